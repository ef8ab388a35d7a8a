#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

// One plain SMTP conversation with a mail relay, asynchronous on the caller's
// thread: greeting, EHLO (HELO when EHLO is refused), MAIL FROM, RCPT TO, DATA,
// the message (dot-stuffed, ended by "."), QUIT. Replies are read as whole
// CRLF lines, multi-line replies awaited to their last line; each step takes
// only its positive replies. No proxy, no TLS, no login. Every line sent and
// received is reported through `linea`; the end through `terminada`.
class ConversacionSmtp : public QObject {
    Q_OBJECT
public:
    // DatosNoValidos: refused before connecting (an envelope address or a
    // header that a line break would split into commands or headers of its own).
    enum class Fin { Enviado, RechazoSmtp, ErrorSocket, TiempoAgotado, DatosNoValidos };

    explicit ConversacionSmtp(QObject* parent = nullptr);

    // Seconds each reply (the connection included) may take; a conversation
    // takes the value in force when it is created.
    static inline int SegundosPorRespuesta = 30;
    int segundosPorRespuesta = SegundosPorRespuesta;

    // Starts the conversation. `datos` is the message (headers, a blank line,
    // the body) with CRLF line ends; `asunto` only names it in the log. An
    // address, the workstation's name or the subject holding a CR or LF, or a
    // header line that is neither a field nor the folded rest of one, ends it
    // at once, before connecting: a line of the log says why, nothing is sent.
    void Iniciar(const QString& host, quint16 puerto, const QString& equipo, const QString& remitente,
                 const QString& destinatario, const QByteArray& datos, const QString& asunto);

    // Why the envelope or the message's header cannot be sent as given; an
    // empty text when it can.
    static QString MotivoRechazo(const QString& remitente, const QString& destinatario, const QString& equipo,
                                 const QString& asunto, const QByteArray& datos);

    // The message as it travels after DATA: lines beginning with "." get another
    // one, the text ends with CRLF, then ".".
    static QByteArray Rellenar(const QByteArray& datos);

signals:
    // A line of the log (a reply as received, or a command as sent).
    void linea(const QString& texto);
    // The end: how it ended and, for a refusal, socket failure or time limit, its text
    // (the server's reply, or the socket error's number and description).
    void terminada(ConversacionSmtp::Fin fin, const QString& detalle, int numero);

private:
    enum class Paso { Saludo, Ehlo, Helo, Mail, Rcpt, Data, Mensaje, Quit, Fin };

    void alLeer();
    void respuesta(int codigo, const QString& texto);
    void enviar(const QString& comando);
    void terminar(Fin fin, const QString& detalle, int numero = 0);
    void alError(QAbstractSocket::SocketError error);

    QTcpSocket socket_;
    QTimer reloj_;
    QByteArray pendiente_;
    QString respuesta_;
    Paso paso_ = Paso::Fin;
    bool enviado_ = false;
    QString equipo_, remitente_, destinatario_, asunto_;
    QByteArray datos_;
};
