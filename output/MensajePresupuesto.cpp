/*
 * Builds the two message forms from shared pieces. ParaEnviar and ArchivoSinEnviar concatenate
 * header lines made by Fecha, Direccion and Valor, add the fixed type and encoding lines and a
 * blank line, and end with CuerpoQP's body. Each header helper first turns CR and LF into spaces,
 * so no value can start a header line of its own.
 */
#include "output/MensajePresupuesto.h"

#include <QLocale>
#include <QTimeZone>

namespace MensajePresupuesto {

namespace {

const QByteArray kTipo = "Content-Type: text/html;Charset=\"iso-8859-1\"\r\n";
const QByteArray kCodificacion = "Content-Transfer-Encoding: quoted-printable\r\n";

// Breaks become spaces rather than vanishing, so "a\r\nb" gives "a  b" with both spaces kept.
QString sinSaltos(QString t) {
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// A tab (0x09) fails this test too, so a subject holding one is written as RFC 2047 words.
bool esAscii(const QString& t) {
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

// RFC 2047 "B" words of UTF-8 text, each short enough for a header line.
QByteArray palabras(const QString& texto) {
    QByteArray r;
    QString trozo;
    auto cerrar = [&] {
        if (trozo.isEmpty()) return;
        if (!r.isEmpty()) r += "\r\n ";
        r += "=?UTF-8?B?" + trozo.toUtf8().toBase64() + "?=";
        trozo.clear();
    };
    // Chunks are cut between code points, never inside one, so each chunk's UTF-8 is whole. A
    // chunk closes once it reaches 40 bytes and so holds at most 43. For example, 20 two-byte
    // letters make 40 bytes, which is 56 base64 characters. The words are joined by CRLF and a
    // space, which folds the header.
    for (char32_t c : texto.toUcs4()) {
        trozo += QString::fromUcs4(&c, 1);
        if (trozo.toUtf8().size() >= 40) cerrar();
    }
    cerrar();
    return r;
}

} // namespace

QByteArray CuerpoQP(const QString& documento) {
    QString texto = documento;
    // Every line end becomes LF first, including a lone CR, so each one yields exactly one CRLF
    // below.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bytes = texto.toLatin1();
    QByteArray r;
    int largo = 0;
    auto poner = [&](const QByteArray& pieza) {
        // A soft break "=" CRLF goes before any piece that would take the line past 75, so with
        // the "=" a line stays within 76. An escape such as "=E9" is never split.
        if (largo + pieza.size() > 75) {
            r += "=\r\n";
            largo = 0;
        }
        r += pieza;
        largo += static_cast<int>(pieza.size());
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            r += "\r\n";
            largo = 0;
            continue;
        }
        // A space or tab just before a line end or at the very end is escaped ("=20", "=09"). "="
        // itself always becomes "=3D".
        const bool finDeLinea = i + 1 == bytes.size() || bytes[i + 1] == '\n';
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !finDeLinea);
        if (literal)
            poner(QByteArray(1, static_cast<char>(c)));
        else
            poner("=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0'));
    }
    return r;
}

QByteArray Valor(const QString& texto) {
    const QString t = sinSaltos(texto);
    return esAscii(t) ? t.toLatin1() : palabras(t);
}

QByteArray Direccion(const QString& nombre, const QString& direccion) {
    const QByteArray dir = "<" + sinSaltos(direccion).trimmed().toLatin1() + ">";
    const QString n = sinSaltos(nombre).trimmed();
    if (n.isEmpty()) return dir;
    if (!esAscii(n)) return palabras(n) + " " + dir;
    QString citado = n;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again. For example, Ana "Bo" becomes "Ana \"Bo\"".
    citado.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    citado.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return "\"" + citado.toLatin1() + "\" " + dir;
}

QByteArray Fecha(const QDateTime& momento) {
    const QLocale c = QLocale::c();
    // The offset is in seconds. For example, -10800 gives 180 minutes and "-0300". The C locale
    // keeps the day and month names in English.
    const int segundos = momento.offsetFromUtc();
    const int minutos = std::abs(segundos) / 60;
    const QString zona = QString::asprintf("%c%02d%02d", segundos < 0 ? '-' : '+', minutos / 60, minutos % 60);
    return (c.toString(momento, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zona).toLatin1();
}

QByteArray ParaEnviar(const QString& nombreRemitente, const QString& remitente, const QString& nombreDestinatario,
                      const QString& destinatario, const QString& asunto, const QString& documento,
                      const QDateTime& momento) {
    return "Date: " + Fecha(momento) + "\r\n" + "From: " + Direccion(nombreRemitente, remitente) + "\r\n" +
           "To: " + Direccion(nombreDestinatario, destinatario) + "\r\n" + "Subject: " + Valor(asunto) + "\r\n" +
           "MIME-Version: 1.0\r\n" + kTipo + kCodificacion + "\r\n" + CuerpoQP(documento);
}

// This form has no Date header and no display names. X-Unsent: 1 marks the file as an unsent
// message for the mail program.
QByteArray ArchivoSinEnviar(const QString& remitente, const QString& destinatario, const QString& asunto,
                            const QString& documento) {
    return "From: " + Direccion(QString(), remitente) + "\r\n" + "To: " + Direccion(QString(), destinatario) +
           "\r\n" + "subject: " + Valor(asunto) + "\r\n" + kTipo + kCodificacion + "X-Unsent: 1\r\n" +
           "MIME-Version: 1.0\r\n" + "\r\n" + CuerpoQP(documento);
}

} // namespace MensajePresupuesto
