/*
 * Runs one SMTP exchange over a QTcpSocket. Iniciar checks the input, stores the envelope and the
 * message, starts the timer and connects. alLeer cuts the incoming bytes into CRLF lines and
 * passes each finished reply to respuesta, which checks the code for the current paso_ and sends
 * the next command. Every end goes through terminar, which reports only the first end. The timer
 * restarts with each reply, so the limit applies to each reply rather than the whole exchange;
 * once the message has been accepted (enviado_), a timeout or socket error still ends as Enviado.
 */
#include "platform/ConversacionSmtp.h"

#include <QNetworkProxy>

ConversacionSmtp::ConversacionSmtp(QObject* parent) : QObject(parent) {
    // Connects straight to the relay, whatever proxy the application has set.
    socket_.setProxy(QNetworkProxy::NoProxy);
    reloj_.setSingleShot(true);
    connect(&socket_, &QTcpSocket::readyRead, this, &ConversacionSmtp::alLeer);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &ConversacionSmtp::alError);
    connect(&reloj_, &QTimer::timeout, this, [this] {
        // A time limit reached while waiting for QUIT's reply, after the message was accepted,
        // still counts as sent.
        if (enviado_)
            terminar(Fin::Enviado, QString());
        else
            terminar(Fin::TiempoAgotado, QString());
    });
}

void ConversacionSmtp::Iniciar(const QString& host, quint16 puerto, const QString& equipo, const QString& remitente,
                               const QString& destinatario, const QByteArray& datos, const QString& asunto) {
    // The check runs before anything is stored or any connection is attempted.
    const QString motivo = MotivoRechazo(remitente, destinatario, equipo, asunto, datos);
    if (!motivo.isEmpty()) {
        const QString texto = QStringLiteral("No se envió el mensaje: ") + motivo + QLatin1Char('.');
        emit linea(texto);
        // paso_ may still be Fin (its initial value, or left by a previous end), and terminar
        // ignores calls in Fin; leaving Fin lets terminada be emitted.
        paso_ = Paso::Saludo;
        terminar(Fin::DatosNoValidos, texto);
        return;
    }
    equipo_ = equipo;
    remitente_ = remitente;
    destinatario_ = destinatario;
    datos_ = datos;
    asunto_ = asunto;
    // Reset so that a second Iniciar on the same object does not inherit bytes, a half reply or
    // the sent flag.
    enviado_ = false;
    pendiente_.clear();
    respuesta_.clear();
    paso_ = Paso::Saludo;
    // Started before connecting, so the connection and the greeting share the first reply's limit.
    reloj_.start(segundosPorRespuesta * 1000);
    socket_.connectToHost(host, puerto);
}

QString ConversacionSmtp::MotivoRechazo(const QString& remitente, const QString& destinatario,
                                        const QString& equipo, const QString& asunto, const QByteArray& datos) {
    // References to the four parameters, each paired with the name used in the refusal text.
    const std::pair<const QString&, const char*> valores[] = {
        {remitente, "la dirección del remitente"},
        {destinatario, "la dirección del destinatario"},
        {equipo, "el nombre de este equipo"},
        {asunto, "el asunto"},
    };
    for (const auto& [valor, nombre] : valores)
        if (valor.contains(QLatin1Char('\r')) || valor.contains(QLatin1Char('\n')))
            return QString::fromUtf8(nombre) + QStringLiteral(" tiene un salto de línea");
    // The header ends at the first empty line: each of its lines is a field
    // ("Name: value") or the folded rest of one (it begins with a blank), and
    // a CR or LF stands only in the CR LF that ends a line.
    const qsizetype fin = datos.indexOf("\r\n\r\n");
    // With no blank line, the whole data is treated as header.
    const QByteArray encabezado = fin < 0 ? datos : datos.left(fin);
    for (qsizetype desde = 0; desde < encabezado.size();) {
        qsizetype hasta = encabezado.indexOf("\r\n", desde);
        if (hasta < 0) hasta = encabezado.size();
        const QByteArray linea = encabezado.mid(desde, hasta - desde);
        // On the last line hasta is the size, so desde goes past the end and the loop stops.
        desde = hasta + 2;
        const qsizetype dosPuntos = linea.indexOf(':');
        // A field name is the text before the first colon: not empty, printable ASCII, no blanks;
        // "Sub ject: x" fails, "Subject: x" passes.
        bool campo = dosPuntos > 0;
        for (qsizetype i = 0; campo && i < dosPuntos; ++i)
            campo = linea[i] > ' ' && linea[i] < 127;
        const bool continuacion = linea.startsWith(' ') || linea.startsWith('\t');
        // A lone CR or LF inside a line fails, and so does an empty line (data beginning with a
        // single CRLF).
        if (linea.contains('\r') || linea.contains('\n') || !(campo || continuacion))
            return QStringLiteral("una línea del encabezado del mensaje no es un campo: ") +
                   QString::fromLatin1(linea).replace(QLatin1Char('\r'), QStringLiteral("\\r"))
                       .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    }
    return {};
}

// Example: "a\r\n.b" becomes "a\r\n..b\r\n.\r\n"; a dot at the very start is doubled as well, and
// a bare LF also starts a new line.
QByteArray ConversacionSmtp::Rellenar(const QByteArray& datos) {
    QByteArray r;
    r.reserve(datos.size() + 16);
    bool inicio = true;
    for (char c : datos) {
        if (inicio && c == '.') r += '.';
        r += c;
        inicio = c == '\n';
    }
    // This keeps the final dot on a line of its own; empty data gives "\r\n.\r\n".
    if (!r.endsWith("\r\n")) r += "\r\n";
    r += ".\r\n";
    return r;
}

// Whole lines only; a reply of several lines ("250-...") ends at its line with a blank after the code.
void ConversacionSmtp::alLeer() {
    // A read may hold part of a line or several lines, so bytes are kept until a CRLF arrives.
    pendiente_ += socket_.readAll();
    qsizetype fin;
    // Stops once the exchange has ended, so lines already buffered never reach respuesta.
    while (paso_ != Paso::Fin && (fin = pendiente_.indexOf("\r\n")) >= 0) {
        const QString texto = QString::fromLatin1(pendiente_.left(fin));
        pendiente_.remove(0, fin + 2);
        emit linea(texto);
        respuesta_ += (respuesta_.isEmpty() ? QString() : QStringLiteral("\n")) + texto;
        // "250-..." is not the last line: keep collecting.
        if (texto.size() >= 4 && texto.at(3) == QLatin1Char('-')) continue;
        bool ok = false;
        // "250 OK" gives 250; a non-numeric start gives 0, which every step except Quit refuses.
        const int codigo = texto.left(3).toInt(&ok);
        const QString completa = respuesta_;
        // Cleared before the call so that the next reply starts fresh.
        respuesta_.clear();
        respuesta(ok ? codigo : 0, completa);
    }
}

void ConversacionSmtp::respuesta(int codigo, const QString& texto) {
    // Each reply renews the time limit for the next one.
    reloj_.start(segundosPorRespuesta * 1000);
    // A refusal carries the whole reply, every line of it, as its detail.
    auto rechazo = [&] { terminar(Fin::RechazoSmtp, texto); };
    switch (paso_) {
    case Paso::Saludo:
        if (codigo != 220) return rechazo();
        paso_ = Paso::Ehlo;
        enviar(QStringLiteral("EHLO ") + equipo_);
        break;
    case Paso::Ehlo:
    case Paso::Helo:
        if (codigo != 250) {
            // A server that does not know EHLO is greeted the old way.
            if (paso_ == Paso::Ehlo && codigo >= 500 && codigo <= 504) {
                paso_ = Paso::Helo;
                enviar(QStringLiteral("HELO ") + equipo_);
                return;
            }
            return rechazo();
        }
        paso_ = Paso::Mail;
        enviar(QStringLiteral("MAIL FROM:<") + remitente_ + QLatin1Char('>'));
        break;
    case Paso::Mail:
        if (codigo != 250) return rechazo();
        paso_ = Paso::Rcpt;
        enviar(QStringLiteral("RCPT TO:<") + destinatario_ + QLatin1Char('>'));
        break;
    case Paso::Rcpt:
        // 251 (the recipient will be forwarded) is accepted too.
        if (codigo != 250 && codigo != 251) return rechazo();
        paso_ = Paso::Data;
        enviar(QStringLiteral("DATA"));
        break;
    case Paso::Data:
        if (codigo != 354) return rechazo();
        paso_ = Paso::Mensaje;
        // The log shows only the subject, not the message; the data is written without going
        // through enviar.
        emit linea(QStringLiteral("Subject: ") + asunto_);
        // The server replies once it reads the final ".", and that reply is handled in the Mensaje
        // step.
        socket_.write(Rellenar(datos_));
        emit linea(QStringLiteral("."));
        break;
    case Paso::Mensaje:
        if (codigo != 250) return rechazo();
        // Sent: the farewell's answer no longer matters.
        enviado_ = true;
        paso_ = Paso::Quit;
        enviar(QStringLiteral("QUIT"));
        break;
    case Paso::Quit:
        // Any reply to QUIT, even a negative one, ends as Enviado.
        terminar(Fin::Enviado, QString());
        break;
    default:
        break;
    }
}

void ConversacionSmtp::enviar(const QString& comando) {
    emit linea(comando);
    // Commands go out as Latin-1 text followed by CRLF.
    socket_.write(comando.toLatin1() + "\r\n");
}

void ConversacionSmtp::alError(QAbstractSocket::SocketError error) {
    // Errors after the end, including any raised by terminar's own abort, are ignored.
    if (paso_ == Paso::Fin) return;
    // The server dropping the connection after accepting the message still counts as sent.
    if (enviado_) {
        terminar(Fin::Enviado, QString());
        return;
    }
    // The socket error's code travels as numero next to its description.
    terminar(Fin::ErrorSocket, socket_.errorString(), static_cast<int>(error));
}

void ConversacionSmtp::terminar(Fin fin, const QString& detalle, int numero) {
    // The timer, a reply and a socket error can each reach this point; the guard makes only the
    // first one report.
    if (paso_ == Paso::Fin) return;
    paso_ = Paso::Fin;
    reloj_.stop();
    // Closes at once, discarding any data not yet sent.
    socket_.abort();
    emit terminada(fin, detalle, numero);
}
