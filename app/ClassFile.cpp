/*
 * Handles one text file at a time. In reading mode the whole file is loaded into contenido_ and
 * posicion_ walks over it; in writing and appending modes archivo_ holds the open QFile. Every
 * open first goes through cerrar, so a previous file is closed and the read state reset. Errors
 * are AppErrors with numbers: opening errors are shown in a message box and leave the object
 * closed, while reading or writing in the wrong mode, or past the end, throws to the caller.
 */
#include "app/ClassFile.h"

#include "platform/AppError.h"
#include "platform/UiHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString fuente = QStringLiteral("ClassFile");

// Checks run in order: a missing folder gives 76, then a permissions error gives 70, and anything
// else gives 75 with Qt's error text.
AppError errorDeApertura(const QFile& f, const QString& ruta) {
    if (!QFileInfo(ruta).absoluteDir().exists())
        return AppError(76, QStringLiteral("No se encontró la ruta de acceso"), ruta);
    if (f.error() == QFileDevice::PermissionsError)
        return AppError(70, QStringLiteral("Permiso denegado"), ruta);
    return AppError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + f.errorString(), ruta);
}

} // namespace

ClassFile::ClassFile() = default;
ClassFile::~ClassFile() {
    cerrar();
}

void ClassFile::cerrar() {
    if (archivo_) archivo_->close();
    archivo_.reset();
    contenido_.clear();
    posicion_ = 0;
    abierto_ = false;
}

void ClassFile::Abrir_Archivo(long modo) {
    cerrar();
    try {
        if (modo == ForReading) {
            QFile f(ruta_);
            // Existence is checked before opening, so a missing file is reported as 53 rather than
            // as an opening error.
            if (!f.exists()) throw AppError(53, QStringLiteral("No se encontró el archivo"), ruta_);
            if (!f.open(QIODevice::ReadOnly)) throw errorDeApertura(f, ruta_);
            // The file is read whole, so later reads never touch the disk.
            contenido_ = f.readAll();
        } else if (modo == ForWriting || modo == ForAppending) {
            auto f = std::make_unique<QFile>(ruta_);
            const auto m = modo == ForWriting ? QIODevice::WriteOnly | QIODevice::Truncate
                                              : QIODevice::WriteOnly | QIODevice::Append;
            if (!f->open(m)) throw errorDeApertura(*f, ruta_);
            archivo_ = std::move(f);
        } else {
            // Any other mode, for example 0, is reported by the handler below.
            throw AppError(5, QStringLiteral("Llamada a procedimiento o argumento no válido"), fuente);
        }
        modo_ = modo;
        abierto_ = true;
    } catch (const AppError& e) {
        // After a failure the object is closed, so Archivo_Estado is false and reads return the
        // empty text.
        cerrar();
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description +
                           QStringLiteral("\n\nSource [QUENDA.CLASSFILE.AbrirArchivo] ") + e.Source,
                       UiHost::vbCritical);
    }
}

void ClassFile::Crear_Archivo() {
    cerrar();
    auto f = std::make_unique<QFile>(ruta_);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const AppError e = errorDeApertura(*f, ruta_);
        // The failure is only shown, without its number; nothing is thrown.
        UiHost::MsgBox(QStringLiteral("[CLASSFILE.CREARARCHIVO] ") + e.Description);
        return;
    }
    archivo_ = std::move(f);
    modo_ = ForWriting;
    abierto_ = true;
}

void ClassFile::Cerrar_Archivo() {
    if (abierto_) cerrar();
}

void ClassFile::exigirLectura() const {
    if (modo_ != ForReading) throw AppError(54, QStringLiteral("Modo de archivo incorrecto"), fuente);
}

bool ClassFile::FindeArchivo() const {
    if (!abierto_) return false;
    exigirLectura();
    // An empty line also answers true: in "a\r\n\r\nb", after "a" is read the position stands on
    // the second "\r", though "b" remains.
    return posicion_ >= contenido_.size() || contenido_.at(posicion_) == '\r' ||
           contenido_.at(posicion_) == '\n';
}

QString ClassFile::LeerLinea() {
    if (!abierto_) return {};
    exigirLectura();
    if (posicion_ >= contenido_.size())
        throw AppError(62, QStringLiteral("La entrada pasó del final del archivo"), fuente);
    qsizetype fin = posicion_;
    while (fin < contenido_.size() && contenido_.at(fin) != '\r' && contenido_.at(fin) != '\n')
        ++fin;
    // Each byte becomes one character (Latin-1).
    const QString linea = QString::fromLatin1(contenido_.mid(posicion_, fin - posicion_));
    posicion_ = fin;
    // "\r\n", a lone "\r" or a lone "\n" each end one line; "\n\r" ends two, the second line being
    // empty.
    if (posicion_ < contenido_.size() && contenido_.at(posicion_) == '\r') ++posicion_;
    if (posicion_ < contenido_.size() && contenido_.at(posicion_) == '\n') ++posicion_;
    return linea;
}

QString ClassFile::LeerTodo() {
    if (!abierto_) return {};
    exigirLectura();
    if (posicion_ >= contenido_.size())
        throw AppError(62, QStringLiteral("La entrada pasó del final del archivo"), fuente);
    const QString resto = QString::fromLatin1(contenido_.mid(posicion_));
    // The position stands at the end afterwards, so another LeerTodo or LeerLinea throws 62.
    posicion_ = contenido_.size();
    return resto;
}

void ClassFile::escribir(const QString& texto) {
    if (!abierto_) return;
    // A file open for reading has no archivo_, so writing to it throws 54.
    if (!archivo_) throw AppError(54, QStringLiteral("Modo de archivo incorrecto"), fuente);
    // Characters outside Latin-1 are written as '?'.
    const QByteArray bytes = texto.toLatin1();
    if (archivo_->write(bytes) != bytes.size())
        throw AppError(57, QStringLiteral("Error de E/S de dispositivo: ") + archivo_->errorString(), fuente);
    // Each write is flushed, so the text is on disk before the call returns.
    archivo_->flush();
}

void ClassFile::EscribirLinea(const QString& texto) {
    escribir(texto);
}

void ClassFile::EscribirCR(const QString& texto) {
    escribir(texto + QStringLiteral("\r\n"));
}

QString ClassFile::ObtenerDirectorio(QWidget* hWndPadre, const QString& sTitulo) {
    (void)hWndPadre; // the host shows the chooser over the active window
    QString carpeta = UiHost::ElegirCarpeta(sTitulo);
    if (carpeta.trimmed().isEmpty()) return {};
    carpeta = QDir::fromNativeSeparators(carpeta);
    // Returned without a closing separator, except the root folder.
    while (carpeta.size() > 1 && carpeta.endsWith(QLatin1Char('/')))
        carpeta.chop(1);
    return carpeta;
}
