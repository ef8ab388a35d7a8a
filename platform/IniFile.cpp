#include "platform/IniFile.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>

namespace IniFile {

namespace {

QStringList leerLineas(const QString& archivo, bool* existe) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        if (existe) *existe = false;
        return {};
    }
    if (existe) *existe = true;
    const QString texto = QString::fromLatin1(f.readAll());
    QStringList lineas = texto.split(QLatin1Char('\n'));
    for (QString& l : lineas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

// The section name of a "[name]" line, or a null text for any other line.
QString nombreSeccion(const QString& linea) {
    const QString t = linea.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return {};
    const auto fin = t.indexOf(QLatin1Char(']'));
    if (fin < 0) return {};
    return t.mid(1, fin - 1).trimmed();
}

// The key of a "key=value" line (empty when the line holds none).
QString nombreClave(const QString& linea) {
    const auto igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0) return {};
    return linea.left(igual).trimmed();
}

QString valor(const QString& linea) {
    QString v = linea.mid(linea.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool mismo(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::function<bool()> antesDeReemplazar;

// How long a writer waits for another process's write before giving up.
constexpr int kEsperaBloqueoMs = 10000;

} // namespace

QString LeerCadena(const QString& seccion, const QString& clave, const QString& porDefecto,
                   const QString& archivo, int tamanoBuffer) {
    const QStringList lineas = leerLineas(archivo, nullptr);
    bool enSeccion = false;
    QString r = porDefecto;
    for (const QString& l : lineas) {
        const QString s = nombreSeccion(l);
        if (!s.isNull()) {
            enSeccion = mismo(s, seccion.trimmed());
            continue;
        }
        if (enSeccion && !l.trimmed().startsWith(QLatin1Char(';')) &&
            mismo(nombreClave(l), clave.trimmed())) {
            r = valor(l);
            break;
        }
    }
    if (tamanoBuffer > 0 && r.size() > tamanoBuffer - 1) r.truncate(tamanoBuffer - 1);
    return r;
}

QString MotivoRechazo(const QString& valor) {
    for (const QChar c : valor) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return QStringLiteral("tiene un salto de línea");
        if (c.unicode() > 0xFF)
            return QStringLiteral("tiene el carácter \"") + QString(c) +
                   QStringLiteral("\", que el archivo de configuración no admite");
    }
    return {};
}

void FijarAntesDeReemplazar(std::function<bool()> accion) {
    antesDeReemplazar = std::move(accion);
}

bool EscribirCadena(const QString& seccion, const QString& clave, const QString& valorNuevo,
                    const QString& archivo) {
    if (!MotivoRechazo(valorNuevo).isEmpty()) return false;

    // Read, change and write under the lock: another workstation's write in
    // between would otherwise be lost.
    QLockFile bloqueo(archivo + QStringLiteral(".lock"));
    if (!bloqueo.tryLock(kEsperaBloqueoMs)) return false;

    bool existe = false;
    QStringList lineas = leerLineas(archivo, &existe);

    int inicio = -1; // line of the section's header
    int ultima = -1; // last non-blank line of the section
    bool escrita = false;
    for (int i = 0; i < lineas.size() && !escrita; ++i) {
        const QString s = nombreSeccion(lineas[i]);
        if (!s.isNull()) {
            if (inicio >= 0) break; // the section ended
            if (mismo(s, seccion.trimmed())) inicio = ultima = i;
            continue;
        }
        if (inicio < 0) continue;
        if (!lineas[i].trimmed().isEmpty()) ultima = i;
        if (!lineas[i].trimmed().startsWith(QLatin1Char(';')) &&
            mismo(nombreClave(lineas[i]), clave.trimmed())) {
            // The key keeps its spelling: only the value changes.
            QString nombre = lineas[i].left(lineas[i].indexOf(QLatin1Char('=')));
            while (nombre.endsWith(QLatin1Char(' ')) || nombre.endsWith(QLatin1Char('\t')))
                nombre.chop(1);
            lineas[i] = nombre + QLatin1Char('=') + valorNuevo;
            escrita = true;
        }
    }
    if (!escrita) {
        const QString nueva = clave + QLatin1Char('=') + valorNuevo;
        if (inicio < 0) {
            if (!lineas.isEmpty() && !lineas.last().trimmed().isEmpty()) lineas << QString();
            lineas << QLatin1Char('[') + seccion + QLatin1Char(']') << nueva;
        } else {
            lineas.insert(ultima + 1, nueva);
        }
    }

    // The new text goes to a file beside this one, which then replaces it.
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write((lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    if (antesDeReemplazar && !antesDeReemplazar()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace IniFile
