#include "ProcesoAparte.h"
#include "data/Broker.h"
#include "platform/AppError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

EntityStore::Perfil enCarpeta(const QString& carpeta) {
    EntityStore::Perfil p;
    p.carpeta = carpeta;
    return p;
}

mode_t modo(const QString& ruta) {
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? datos.st_mode & 07777 : 0;
}

bool cambiarModo(const QString& ruta, mode_t nuevo) {
    return ::chmod(QFile::encodeName(ruta).constData(), nuevo) == 0;
}

// Each file of a folder with a digest of its bytes.
QStringList contenido(const QString& carpeta) {
    QStringList r;
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Files, QDir::Name)) {
        QFile f(carpeta + nombre);
        r << nombre + QLatin1Char(' ') +
                 (f.open(QIODevice::ReadOnly)
                      ? QString::fromLatin1(
                            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex())
                      : QStringLiteral("?"));
    }
    return r;
}

// The process's umask for the life of the object.
class Mascara {
public:
    explicit Mascara(mode_t m) : antes_(::umask(m)) {}
    ~Mascara() { ::umask(antes_); }
    Mascara(const Mascara&) = delete;
    Mascara& operator=(const Mascara&) = delete;

private:
    mode_t antes_;
};

} // namespace

// The database files the program makes can be written through their group when their folder's group can
// write it (a folder that several accounts of one computer share), by their owner only otherwise, and never
// by others, whatever the umask takes away.
TEST(ArchivosDeLaBase, ModoSegunLaCarpeta) {
    const struct Caso {
        mode_t carpeta, archivos;
    } casos[] = {{02775, 0664}, {0775, 0664}, {0777, 0664}, {0755, 0644}, {0700, 0644}};
    const Mascara mascara(022);
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::number(c.carpeta, 8).toStdString());
        QTemporaryDir dir;
        const QString carpeta = dir.path() + QStringLiteral("/db/");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_TRUE(cambiarModo(carpeta, c.carpeta));
        EntityStore::Broker b;
        b.UsarPerfil(enCarpeta(carpeta));
        EXPECT_NO_THROW(b.PrepararBases());
        for (const QString& e : EntityStore::Broker::Entidades()) {
            const QString archivo = b.ArchivoEntidad(e);
            EXPECT_EQ(QString::number(modo(archivo), 8), QString::number(c.archivos, 8))
                << archivo.toStdString();
        }
    }
}

// A database file or folder that this account cannot write (another account made them, for itself): the
// opening says so in Spanish, naming the file or the folder and what to do, instead of the engine's refusal
// at the first change; and nothing is written (a file missing from the folder is not made either).
TEST(ArchivosDeLaBase, SinPermisoDeEscrituraNoSeEscribeNada) {
    const struct Caso {
        const char* nombre;
        mode_t carpeta;
        QString soloLectura; // the file that this account cannot write ("" none)
        QString nombrado;    // what the message names
    } casos[] = {
        {"archivo de otra cuenta", 0777, QStringLiteral("ncm.db"),
         QStringLiteral("no puede escribir en el archivo de la base de datos %1ncm.db.")},
        {"carpeta de otra cuenta", 0555, QString(),
         QStringLiteral("no puede escribir en la carpeta de la base de datos %1, donde")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        ASSERT_TRUE(cambiarModo(dir.path(), 0755)); // the other account reaches the folder
        const QString carpeta = dir.path() + QStringLiteral("/db/");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        {
            EntityStore::Broker b;
            b.UsarPerfil(enCarpeta(carpeta));
            ASSERT_NO_THROW(b.PrepararBases());
        }
        // A file to make at the next opening, and every other file writable by anyone but the one of the
        // case.
        ASSERT_TRUE(QFile::remove(carpeta + QStringLiteral("catalogos.db")));
        for (const QString& nombre : QDir(carpeta).entryList(QDir::Files))
            ASSERT_TRUE(cambiarModo(carpeta + nombre, nombre == c.soloLectura ? 0444 : 0666));
        ASSERT_TRUE(cambiarModo(carpeta, c.carpeta));
        const QStringList antes = contenido(carpeta);

        const ProcesoTerminado hijo = EnProcesoAparte(
            [&](int salida) {
                EntityStore::Broker b;
                b.UsarPerfil(enCarpeta(carpeta));
                try {
                    b.PrepararBases();
                    Escribir(salida, "sin error");
                } catch (const AppError& e) {
                    Escribir(salida, QByteArray::number(qint64(e.Number)) + '\n' + e.Description.toUtf8());
                }
                return 0;
            },
            true);
        cambiarModo(carpeta, 0755);

        ASSERT_EQ(hijo.estado, 0);
        const QString texto = QString::fromUtf8(hijo.salida);
        EXPECT_TRUE(texto.startsWith(QString::number(AppError::BaseInaccesible) + QLatin1Char('\n')))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.nombrado.arg(carpeta))) << texto.toStdString();
        EXPECT_TRUE(
            texto.contains(QStringLiteral("tienen que poder ser escritos por cada usuario del equipo")))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("readonly"), Qt::CaseInsensitive)) << texto.toStdString();
        EXPECT_EQ(contenido(carpeta), antes);
    }
}
