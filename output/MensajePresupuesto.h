#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

// The quote as an e-mail message: the HTML document in Latin-1,
// quoted-printable with short CRLF lines, under its headers. One builder for
// the message the SMTP client sends and for the message file the desktop's
// mail program opens. Header values lose their line breaks; names and a
// subject that are not plain ASCII are written as RFC 2047 words.
namespace MensajePresupuesto {

// The document's bytes (Latin-1) in quoted-printable, CRLF line ends, lines of at most 76 characters.
QByteArray CuerpoQP(const QString& documento);
// "Name" <address> (the name quoted, or encoded when it is not ASCII); <address> alone without a name.
QByteArray Direccion(const QString& nombre, const QString& direccion);
// A header value: as it is when ASCII, else one or more RFC 2047 words; no line breaks.
QByteArray Valor(const QString& texto);
// The date in the RFC 5322 form ("Sat, 07 Mar 2026 10:00:00 -0300").
QByteArray Fecha(const QDateTime& momento);

// The message the SMTP client sends (after DATA, before dot-stuffing).
QByteArray ParaEnviar(const QString& nombreRemitente, const QString& remitente, const QString& nombreDestinatario,
                      const QString& destinatario, const QString& asunto, const QString& documento,
                      const QDateTime& momento);
// The unsent message file: the lines of the quote's file (From, To, subject, Content-Type,
// Content-Transfer-Encoding, X-Unsent, MIME-Version), a blank line and the same body.
QByteArray ArchivoSinEnviar(const QString& remitente, const QString& destinatario, const QString& asunto,
                            const QString& documento);

} // namespace MensajePresupuesto
