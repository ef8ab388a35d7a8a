/*
 * Tests sending a quote by mail. A scripted SMTP peer on loopback answers the commands of the
 * conversation that FrmProcesando runs from the Global mail fields, and the tests compare the
 * bytes it received, the window's log and the boxes recorded by host. SetUp fixes the clock, the
 * data folder and every mail field, so each test changes only what it checks. Further tests cover
 * failures before connecting, refusal of line breaks, the quote window's F11 and F12 keys,
 * quoted-printable encoding with dot-stuffing, and a real aiosmtpd server started through python3.
 * The conversation runs asynchronously, so the tests spin the event loop with esperar until Fin()
 * holds.
 */
#include "PresupuestoDePrueba.h"

#include "output/FrmProcesando.h"
#include "output/MensajePresupuesto.h"
#include "platform/ConversacionSmtp.h"
#include "platform/Shell.h"
#include "platform/VbFormat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

// Spins the event loop until the condition holds or the time runs out.
bool esperar(const std::function<bool()>& condicion, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    // The condition is checked before the timer, so it is always evaluated at least once. qWait
    // processes events between checks, which lets sockets and timers advance; the result is false
    // only after more than ms milliseconds without success.
    while (!condicion()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// A scripted SMTP peer on loopback: it sends the greeting, then one reply per
// command line (after DATA, once the message's final "." arrived). A reply may
// be sent in pieces. It records every byte it received.
class PeerSmtp : public QObject {
public:
    // Each outer element of guion is one reply and its inner elements are the pieces of that
    // reply. Port 0 lets the system pick a free port, which puerto() reports.
    explicit PeerSmtp(std::vector<std::vector<QByteArray>> guion) : guion_(std::move(guion)) {
        servidor.listen(QHostAddress::LocalHost, 0);
        connect(&servidor, &QTcpServer::newConnection, this, [this] {
            cliente_ = servidor.nextPendingConnection();
            connect(cliente_, &QTcpSocket::readyRead, this, [this] { leer(); });
            // The first script entry is the greeting, sent as soon as the client connects and
            // before any command; an empty script therefore sends nothing at all.
            responder();
        });
    }
    quint16 puerto() const { return servidor.serverPort(); }

    // Public so that tests can attach their own newConnection handlers and read every received
    // byte, the DATA body included, exactly as sent.
    QTcpServer servidor;
    QByteArray recibido;

private:
    void responder() {
        // With the script used up, later commands get no reply.
        if (siguiente_ >= guion_.size()) return;
        // Pieces go out 20 ms apart, without blocking the loop.
        const std::vector<QByteArray>& piezas = guion_[siguiente_++];
        int demora = 0;
        for (const QByteArray& pieza : piezas) {
            // The piece is captured by value so each timer owns its bytes after the loop ends;
            // with this as context, a timer still pending when the peer is destroyed does not
            // fire. Three pieces go out at 0, 20 and 40 ms.
            QTimer::singleShot(demora, this, [this, pieza] {
                cliente_->write(pieza);
                cliente_->flush();
            });
            demora += 20;
        }
    }
    void leer() {
        const QByteArray datos = cliente_->readAll();
        recibido += datos;
        pendiente_ += datos;
        // Every complete line in pendiente_ is handled in one call; a partial line stays buffered
        // until the next readyRead completes it.
        for (;;) {
            if (enDatos_) {
                // In data mode only the end marker matters; removing through fin + 5 drops the
                // body and the CRLF.CRLF, then the next entry answers the end of the message.
                const qsizetype fin = pendiente_.indexOf("\r\n.\r\n");
                if (fin < 0) return;
                pendiente_.remove(0, fin + 5);
                enDatos_ = false;
                responder();
                continue;
            }
            const qsizetype fin = pendiente_.indexOf("\r\n");
            if (fin < 0) return;
            const QByteArray linea = pendiente_.left(fin);
            pendiente_.remove(0, fin + 2);
            // Data mode starts only when the entry about to be sent starts with 354, so a script
            // that refuses DATA keeps reading command lines. front() needs that entry to have at
            // least one piece.
            if (linea == "DATA" && siguiente_ < guion_.size() && guion_[siguiente_].front().startsWith("354"))
                enDatos_ = true;
            // Every command line uses up exactly one entry, whatever it says, so a script must
            // list replies in the client's order: in kNormal the second entry answers EHLO and the
            // sixth answers the end of data.
            responder();
        }
    }
    std::vector<std::vector<QByteArray>> guion_;
    size_t siguiente_ = 0;
    QTcpSocket* cliente_ = nullptr;
    QByteArray pendiente_;
    bool enDatos_ = false;
};

// Seven entries: greeting, EHLO, MAIL FROM, RCPT TO, DATA with 354, end of data, and QUIT.
const std::vector<std::vector<QByteArray>> kNormal = {
    {"220 srv ESMTP\r\n"}, {"250 srv\r\n"}, {"250 2.1.0 Ok\r\n"}, {"250 2.1.5 Ok\r\n"},
    {"354 End data with <CR><LF>.<CR><LF>\r\n"}, {"250 2.0.0 Ok: queued\r\n"}, {"221 2.0.0 Bye\r\n"}};

} // namespace

class EnvioPresupuestoTest : public PresupuestoDePrueba {
protected:
    void SetUp() override {
        PresupuestoDePrueba::SetUp();
        // A skipped or fatally failed base set-up leaves nothing to configure.
        if (IsSkipped() || HasFatalFailure()) return;
        // A fixed clock and UTC offset make the Date header and the subject predictable;
        // ConversacionCompleta checks the Date header byte for byte.
        Sistema::FijarAhora(QDateTime(QDate(2026, 3, 7), QTime(10, 0), QTimeZone(-3 * 3600)));
        Sistema::FijarCarpetaDatos(base().carpeta() + QStringLiteral("datos"));
        Global::gMailRemitente = QStringLiteral("oficina@example.com");
        Global::gMailNombreRemitente = QStringLiteral("PEREZ MARIA");
        Global::gMailDestinatario = QStringLiteral("compras@example.com");
        Global::gMailNombreDestinatario = QStringLiteral("DISTRIBUIDORA SA");
        Global::gMailAsunto = QStringLiteral("Presupuesto sábado");
        // The body holds a non-ASCII letter and lines "." and ".x", so every send exercises
        // quoted-printable encoding and dot-stuffing.
        Global::gMailCuerpo = QStringLiteral("<p>línea</p>\r\n.\r\n.x\r\n");
    }
    void TearDown() override {
        Sistema::FijarCarpetaDatos(std::nullopt);
        PresupuestoDePrueba::TearDown();
    }
    QByteArray mensaje() const {
        // Builds the expected message from the same globals and clock the window uses, so tests
        // compare against it instead of fixed bytes.
        return MensajePresupuesto::ParaEnviar(Global::gMailNombreRemitente, Global::gMailRemitente,
                                              Global::gMailNombreDestinatario, Global::gMailDestinatario,
                                              Global::gMailAsunto, Global::gMailCuerpo, Sistema::Ahora());
    }
    QString log(const FrmProcesando& f) const { return f.TxtMen->toPlainText(); }
    // The quote's templates beside the program.
    void plantillas() {
        // Copies each .cpl file into seccion/ beside the program, creating the folder first;
        // QFile::copy leaves any file already there untouched.
        const QString carpeta = Sistema::CarpetaPrograma() + QStringLiteral("seccion/");
        QDir().mkpath(carpeta);
        for (const QString& n : QDir(QStringLiteral(QUENDA_SECCION_DIR)).entryList({QStringLiteral("*.cpl")}))
            QFile::copy(QStringLiteral(QUENDA_SECCION_DIR "/") + n, carpeta + n);
    }
};
QUENDA_EN_AMBOS_MOTORES(EnvioPresupuestoTest);

// The exact bytes of a plain conversation: EHLO with this workstation, the envelope in angle
// brackets, the message dot-stuffed and ended by "."; "Datos enviados." at the end; Escape closes.
TEST_P(EnvioPresupuestoTest, ConversacionCompleta) {
    PeerSmtp peer(kNormal);
    // The leading spaces show that the server address is trimmed before use, since the connection
    // still reaches the peer.
    Global::gMailServidor = QStringLiteral("  127.0.0.1:") + QString::number(peer.puerto());
    FrmProcesando f;
    // On a timeout the failure prints the window's log and what the peer received, separated by a
    // dashed line.
    ASSERT_TRUE(esperar([&] { return f.Fin(); })) << log(f).toStdString() << "\n---\n" << peer.recibido.toStdString();
    const QByteArray datos = mensaje();
    // The whole client side of the dialogue; Rellenar both doubles the leading dots and appends
    // the final ".".
    EXPECT_EQ(peer.recibido, "EHLO PC-PRUEBA\r\nMAIL FROM:<oficina@example.com>\r\nRCPT TO:<compras@example.com>\r\n"
                             "DATA\r\n" +
                                 ConversacionSmtp::Rellenar(datos) + "QUIT\r\n");
    // The body's "." and ".x" lines reach the server with their dot doubled.
    EXPECT_TRUE(peer.recibido.contains("\r\n..\r\n..x\r\n"));
    EXPECT_TRUE(datos.startsWith("Date: Sat, 07 Mar 2026 10:00:00 -0300\r\nFrom: \"PEREZ MARIA\" "
                                 "<oficina@example.com>\r\nTo: \"DISTRIBUIDORA SA\" <compras@example.com>\r\n"
                                 "Subject: =?UTF-8?B?"));
    // With iso-8859-1 and quoted-printable, the accented letter of the body becomes =ED.
    EXPECT_TRUE(datos.contains("\r\nMIME-Version: 1.0\r\nContent-Type: text/html;Charset=\"iso-8859-1\"\r\n"
                               "Content-Transfer-Encoding: quoted-printable\r\n\r\n<p>l=EDnea</p>\r\n"));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Datos enviados."));
    EXPECT_EQ(host->mensajes[0].titulo, QStringLiteral("QUENDA/W"));
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbInformation);
    // With a port: no opening entries, only the conversation.
    EXPECT_TRUE(log(f).startsWith(QStringLiteral("220 srv ESMTP\nEHLO PC-PRUEBA\n250 srv\n")));
    EXPECT_TRUE(log(f).contains(QStringLiteral("\nSubject: Presupuesto sábado\n.\n250 2.0.0 Ok: queued\nQUIT\n")));
    EXPECT_TRUE(log(f).endsWith(QStringLiteral("Datos enviados.")));
    // Escape once the work has ended accepts the dialog.
    f.show();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// Replies in pieces and of several lines are read whole; EHLO refused falls back to HELO; a
// display name with a line break stays on its header line.
TEST_P(EnvioPresupuestoTest, RespuestasPartidasYMultilinea) {
    // The greeting comes in three pieces over three lines, so the client must wait for the "220 "
    // line; EHLO gets 502, the HELO reply is multi-line and split mid-line, and RCPT gets 251.
    // That makes eight entries for eight steps.
    PeerSmtp peer({{"220-srv", " hola\r\n220-", "segunda\r\n220 listo\r\n"},
                   {"502 5.5.2 no EHLO\r\n"},
                   {"250-srv\r\n250-SIZE 1000", "\r\n250 HELP\r\n"},
                   {"250 ok\r\n"}, {"251 forwarded\r\n"}, {"354 go\r\n"}, {"250 queued\r\n"}, {"221 bye\r\n"}});
    Global::gMailServidor = QStringLiteral("127.0.0.1:") + QString::number(peer.puerto());
    // The CR and the LF each become a space, which gives the two spaces in the expected To line
    // and keeps any Bcc line out of the header.
    Global::gMailNombreDestinatario = QStringLiteral("Juan\r\nBcc: otro@example.com");
    FrmProcesando f;
    ASSERT_TRUE(esperar([&] { return f.Fin(); }));
    EXPECT_TRUE(peer.recibido.startsWith("EHLO PC-PRUEBA\r\nHELO PC-PRUEBA\r\nMAIL FROM:"));
    EXPECT_TRUE(peer.recibido.contains("\r\nTo: \"Juan  Bcc: otro@example.com\" <compras@example.com>\r\n"));
    EXPECT_FALSE(peer.recibido.contains("\r\nBcc:"));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Datos enviados."));
}

// A recipient refused: the server's text, no DATA, the end flag.
TEST_P(EnvioPresupuestoTest, DestinatarioRechazado) {
    // The script stops after the 550 to RCPT, so a DATA command would get no answer; the server
    // text is shown after "Error de SMTP: ".
    PeerSmtp peer({{"220 srv\r\n"}, {"250 srv\r\n"}, {"250 ok\r\n"}, {"550 5.1.1 no such user\r\n"}});
    Global::gMailServidor = QStringLiteral("127.0.0.1:") + QString::number(peer.puerto());
    FrmProcesando f;
    ASSERT_TRUE(esperar([&] { return f.Fin(); }));
    EXPECT_FALSE(peer.recibido.contains("DATA"));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Error de SMTP: 550 5.1.1 no such user"));
    EXPECT_EQ(host->mensajes[0].titulo, QStringLiteral("Error de SMTP"));
    EXPECT_TRUE(log(f).endsWith(QStringLiteral("Error de SMTP: 550 5.1.1 no such user")));
}

// A server that never answers ends at the time limit; Escape does nothing until then.
TEST_P(EnvioPresupuestoTest, SilencioTerminaPorTiempo) {
    // An empty script means no greeting is ever sent.
    PeerSmtp peer({});
    Global::gMailServidor = QStringLiteral("127.0.0.1:") + QString::number(peer.puerto());
    // The message reports 1 second even though 30 is restored right after, so the value in force
    // when the window is built is the one it uses.
    ConversacionSmtp::SegundosPorRespuesta = 1;
    FrmProcesando f;
    ConversacionSmtp::SegundosPorRespuesta = 30;
    f.show();
    // Escape while the conversation is pending neither ends it nor closes the dialog, so result
    // stays 0.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.Fin());
    EXPECT_EQ(f.result(), 0);
    ASSERT_TRUE(esperar([&] { return f.Fin(); }, 5000));
    ASSERT_FALSE(host->mensajes.empty());
    EXPECT_EQ(host->mensajes.back().texto,
              QStringLiteral("El servidor de correo no respondió en 1 segundos: el mensaje no se envió."));
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// A refused connection, a port that is no port, a sender without exactly one "@", missing data:
// each is reported and ends the window's work.
TEST_P(EnvioPresupuestoTest, FallasAntesDeConversar) {
    // Listening on port 0 and closing the server right away yields a port that refuses the
    // connection.
    quint16 cerrado;
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        cerrado = s.serverPort();
    }
    Global::gMailServidor = QStringLiteral("127.0.0.1:") + QString::number(cerrado);
    {
        FrmProcesando f;
        ASSERT_TRUE(esperar([&] { return f.Fin(); }));
        ASSERT_EQ(host->mensajes.size(), 1u);
        EXPECT_TRUE(host->mensajes[0].texto.startsWith(QStringLiteral("Winsock Error número 0\n")));
        EXPECT_EQ(host->mensajes[0].titulo, QStringLiteral("Error de Winsock"));
        EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbExclamation);
    }
    struct Caso {
        QString servidor, remitente, destinatario, clave;
    };
    // Out-of-range and non-numeric ports, a sender with no "@" or with two, and an empty recipient
    // or server. Fin already holds right after construction, so these checks need no event loop.
    const Caso casos[] = {
        {"mail:99999", "oficina@example.com", "a@example.com", "clave SERVER"},
        {"mail:abc", "oficina@example.com", "a@example.com", "clave SERVER"},
        {"mail", "oficina", "a@example.com", "clave EMAIL"},
        {"mail", "a@b@example.com", "a@example.com", "clave EMAIL"},
        {"mail", "oficina@example.com", "", "Datos incompletos."},
        {"", "oficina@example.com", "a@example.com", "Datos incompletos."},
    };
    for (const Caso& c : casos) {
        host->limpiar();
        Global::gMailServidor = c.servidor;
        Global::gMailRemitente = c.remitente;
        Global::gMailDestinatario = c.destinatario;
        FrmProcesando f;
        EXPECT_TRUE(f.Fin());
        ASSERT_EQ(host->mensajes.size(), 1u) << c.servidor.toStdString();
        EXPECT_TRUE(host->mensajes[0].texto.contains(c.clave)) << host->mensajes[0].texto.toStdString();
        EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbCritical);
    }
}

// An envelope address or the subject holding a CR or LF never reaches the server: the conversation refuses it
// before connecting, with its reason in the log and a critical box; the quote's values stay as they were.
TEST_P(EnvioPresupuestoTest, SaltoDeLineaSeRechazaAntesDeConectar) {
    // Each case sets one field through its pointer and restores the old value at the end of the
    // iteration, so later cases and tests see SetUp's values.
    const struct {
        QString* variable;
        QString valor, motivo;
    } casos[] = {
        {&Global::gMailDestinatario, QStringLiteral("compras@example.com\r\nRCPT TO:<otro@example.com>"),
         QStringLiteral("la dirección del destinatario tiene un salto de línea")},
        {&Global::gMailRemitente, QStringLiteral("oficina@example.com\nX-Otro: 1"),
         QStringLiteral("la dirección del remitente tiene un salto de línea")},
        {&Global::gMailAsunto, QStringLiteral("Presupuesto\rBcc: otro@example.com"),
         QStringLiteral("el asunto tiene un salto de línea")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo.toStdString());
        host->limpiar();
        PeerSmtp peer(kNormal);
        bool conectado = false;
        // Records any connection attempt; the 50 ms wait below gives one time to arrive before it
        // is checked.
        QObject::connect(&peer.servidor, &QTcpServer::newConnection, [&] { conectado = true; });
        Global::gMailServidor = QStringLiteral("127.0.0.1:") + QString::number(peer.puerto());
        const QString antes = *c.variable;
        *c.variable = c.valor;
        {
            FrmProcesando f;
            EXPECT_TRUE(f.Fin());
            const QString texto = QStringLiteral("No se envió el mensaje: ") + c.motivo + QLatin1Char('.');
            EXPECT_EQ(log(f), texto);
            ASSERT_EQ(host->mensajes.size(), 1u);
            EXPECT_EQ(host->mensajes[0].texto, texto);
            EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbCritical);
            QTest::qWait(50);
            EXPECT_FALSE(conectado);
            EXPECT_TRUE(peer.recibido.isEmpty());
        }
        // The refused value stays in the global: the window does not clean or clear it.
        EXPECT_EQ(*c.variable, c.valor);
        *c.variable = antes;
    }

    // A message whose header a bare line end splits into a header line of its own.
    PeerSmtp peer(kNormal);
    bool conectado = false;
    QObject::connect(&peer.servidor, &QTcpServer::newConnection, [&] { conectado = true; });
    // Drives ConversacionSmtp directly with a header whose bare LF starts a separate Bcc line,
    // something the window's fields cannot produce.
    ConversacionSmtp conversacion;
    QStringList lineas;
    std::optional<ConversacionSmtp::Fin> fin;
    QObject::connect(&conversacion, &ConversacionSmtp::linea, [&](const QString& l) { lineas << l; });
    QObject::connect(&conversacion, &ConversacionSmtp::terminada,
                     [&](ConversacionSmtp::Fin f, const QString&, int) { fin = f; });
    conversacion.Iniciar(QStringLiteral("127.0.0.1"), peer.puerto(), QStringLiteral("PC-PRUEBA"),
                         QStringLiteral("oficina@example.com"), QStringLiteral("compras@example.com"),
                         "To: <compras@example.com>\nBcc: <otro@example.com>\r\nSubject: x\r\n\r\ncuerpo\r\n",
                         QStringLiteral("x"));
    // No wait is needed: terminada has fired by the time Iniciar returns, after emitting exactly
    // one log line.
    ASSERT_TRUE(fin.has_value());
    EXPECT_EQ(*fin, ConversacionSmtp::Fin::DatosNoValidos);
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_TRUE(lineas[0].startsWith(QStringLiteral("No se envió el mensaje: una línea del encabezado")))
        << lineas[0].toStdString();
    QTest::qWait(50);
    EXPECT_FALSE(conectado);
    EXPECT_TRUE(peer.recibido.isEmpty());
}

// F12 writes the preview to the user's data folder and marks it only when the desktop opened it;
// F11 asks before a preview only with "x SMTP"; a rate that is no number and refused addresses stop
// both; "x Outlook" writes the message file and hands it to the desktop, naming the file when the desktop
// cannot open it.
TEST_P(EnvioPresupuestoTest, VistaPreviaYEnvioDesdeElPresupuesto) {
    // The templates must be in place before the quote window is opened.
    plantillas();
    Shell::LanzadorRegistrado shell;
    FrmPresupuesto* p = abrir();
    const QString vista = base().carpeta() + QStringLiteral("datos/vista.htm");
    // With the desktop reporting failure, F12 still writes the file, leaves VistaPrevia false and
    // names the file's path in a box.
    shell.resultado = false;
    QTest::keyClick(p, Qt::Key_F12);
    EXPECT_EQ(shell.documentos, QStringList{vista});
    EXPECT_FALSE(p->VistaPrevia());
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_TRUE(host->mensajes[0].texto.endsWith(vista));
    EXPECT_TRUE(QFile::exists(vista));

    // "x SMTP" before a preview asks; No ends there.
    host->limpiar();
    p->opSMTP->setChecked(true);
    // The queued No answers the question, so no window is shown.
    host->respuestas = {UiHost::vbNo};
    QTest::keyClick(p, Qt::Key_F11);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Desea enviar el mail, antes de la vista preliminar (F12)?"));
    EXPECT_TRUE(host->modalesMostrados.isEmpty());

    host->limpiar();
    shell.resultado = true;
    QFile::remove(vista);
    QTest::keyClick(p, Qt::Key_F12);
    EXPECT_TRUE(p->VistaPrevia());
    EXPECT_TRUE(QFile::exists(vista));
    EXPECT_TRUE(host->mensajes.empty());
    // After a preview: no question; the SMTP window gets the trimmed address and the document.
    Global::gMailServidor.clear();
    QTest::keyClick(p, Qt::Key_F11);
    EXPECT_EQ(host->modalesMostrados, QStringList{"FrmProcesando"});
    EXPECT_EQ(Global::gMailDestinatario, QStringLiteral("compras@example.com"));
    EXPECT_TRUE(Global::gMailAsunto.startsWith(QStringLiteral("Presupuesto ")));
    EXPECT_EQ(Global::gMailCuerpo, p->LP_ArmarRep(QString(), 2));

    struct Caso {
        QString pase, email, mensaje;
    };
    // A non-numeric pase or a refused address stops F11 with a single box; a leading space makes
    // the address invalid here.
    const Caso casos[] = {
        {"abc", "compras@example.com", "Debe ingresar el tipo pase"},
        {"1.4", "compras@example", "Dirección de Correo no válido (Email)"},
        {"1.4", "a@@example.com", "Dirección de Correo no válido (Email)"},
        {"1.4", "compras.@example.com", "Dirección de Correo no válido (Email)"},
        {"1.4", " compras@example.com", "Dirección de Correo no válido (Email)"},
    };
    for (const Caso& c : casos) {
        host->limpiar();
        p->TxtPase->setText(c.pase);
        p->TxtEmail->setText(c.email);
        QTest::keyClick(p, Qt::Key_F11);
        ASSERT_EQ(host->mensajes.size(), 1u);
        EXPECT_EQ(host->mensajes[0].texto, c.mensaje);
        EXPECT_TRUE(host->modalesMostrados.isEmpty());
    }
    host->limpiar();
    p->TxtPase->setText(QStringLiteral("abc"));
    // F12 checks the pase the same way before writing the preview.
    QTest::keyClick(p, Qt::Key_F12);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Debe ingresar el tipo pase"));

    // The message file: its header lines in order, a blank line, the encoded document.
    host->limpiar();
    shell.documentos.clear();
    p->TxtPase->setText(QStringLiteral("1.4"));
    p->TxtEmail->setText(QStringLiteral("compras@example.com"));
    // With the Outlook option, F11 writes Presupuesto.eml into the data folder and hands it to the
    // desktop instead of opening a window.
    p->opOutLook->setChecked(true);
    Global::gMailRemitente = QStringLiteral("oficina@example.com");
    QTest::keyClick(p, Qt::Key_F11);
    const QString eml = base().carpeta() + QStringLiteral("datos/Presupuesto.eml");
    EXPECT_EQ(shell.documentos, QStringList{eml});
    QFile f(eml);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The subject is "Presupuesto " followed by the fixed clock in Long Date format, as the quote
    // builds it.
    const QString asunto = QStringLiteral("Presupuesto ") + VbFormat::Formato(Sistema::Ahora(), QStringLiteral("Long Date"));
    EXPECT_EQ(bytes, MensajePresupuesto::ArchivoSinEnviar(QStringLiteral("oficina@example.com"),
                                                          QStringLiteral("compras@example.com"), asunto,
                                                          p->LP_ArmarRep(QString(), 2)));
    // The file starts with From, To and a lowercase "subject:" line and carries X-Unsent: 1 before
    // the blank line.
    EXPECT_TRUE(bytes.startsWith("From: <oficina@example.com>\r\nTo: <compras@example.com>\r\nsubject: Presupuesto "));
    EXPECT_TRUE(bytes.contains("\r\nContent-Type: text/html;Charset=\"iso-8859-1\"\r\nContent-Transfer-Encoding: "
                               "quoted-printable\r\nX-Unsent: 1\r\nMIME-Version: 1.0\r\n\r\n<!DOCTYPE html>"));
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_TRUE(host->modalesMostrados.isEmpty());

    // A desktop that cannot open the message file: the user is told where it was written, as with F12.
    host->limpiar();
    // When the desktop cannot open it, the file is still written and an exclamation box gives its
    // path.
    shell.resultado = false;
    QFile::remove(eml);
    QTest::keyClick(p, Qt::Key_F11);
    EXPECT_TRUE(QFile::exists(eml));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("No se pudo abrir el mensaje. El presupuesto quedó en ") + eml);
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbExclamation);
}

// Quoted-printable keeps every line short and every byte recoverable.
TEST(MensajePresupuesto, CuerpoQPLineasCortas) {
    // 200 letters force soft line breaks; ñ, "=", é and the trailing space come out as =F1, =3D,
    // =E9 and =20 in Latin-1.
    const QString largo = QString(200, QLatin1Char('a')) + QStringLiteral(" ñ=é ");
    const QByteArray qp = MensajePresupuesto::CuerpoQP(largo + QStringLiteral("\n.\nfin"));
    // Lines are split on LF, so each length includes its CR: 76 characters plus CR at most.
    for (const QByteArray& l : qp.split('\n'))
        EXPECT_LE(l.size(), 77);
    // The "." line is left as it is; doubling dots is Rellenar's job, not CuerpoQP's.
    EXPECT_TRUE(qp.contains("=F1=3D=E9=20\r\n.\r\nfin"));
    // A dot is doubled at the start of every line, the first included, and the terminator is
    // appended.
    EXPECT_EQ(ConversacionSmtp::Rellenar(".a\r\nb\r\n.\r\n"), QByteArray("..a\r\nb\r\n..\r\n.\r\n"));
    // Input that lacks a final CRLF gets one before the ".".
    EXPECT_EQ(ConversacionSmtp::Rellenar("x"), QByteArray("x\r\n.\r\n"));
}

// A real SMTP server on loopback (aiosmtpd, installed by the set-up script) receives exactly the
// message that was built: non-ASCII text, a line "." and a long line included.
TEST_P(EnvioPresupuestoTest, ServidorRealRecibeElMensaje) {
    // Runs an aiosmtpd controller on the given port, writes each message's original content to the
    // file named by the second argument, prints "listo" and stops when stdin closes.
    const char* guion = "import sys\n"
                        "from aiosmtpd.controller import Controller\n"
                        "class H:\n"
                        "    async def handle_DATA(self, server, session, envelope):\n"
                        "        open(sys.argv[2], 'wb').write(envelope.original_content)\n"
                        "        return '250 OK'\n"
                        "c = Controller(H(), hostname='127.0.0.1', port=int(sys.argv[1]))\n"
                        "c.start()\n"
                        "print('listo', flush=True)\n"
                        "sys.stdin.read()\n"
                        "c.stop()\n";
    // Finds a free port the same way as for the refused connection.
    quint16 puerto;
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        puerto = s.serverPort();
    }
    const QString recibido = base().carpeta() + QStringLiteral("recibido.eml");
    QProcess servidor;
    servidor.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QString::fromLatin1(guion), QString::number(puerto), recibido});
    // Fails when python3 cannot start from that path.
    ASSERT_TRUE(servidor.waitForStarted(10000)) << "python3 is missing";
    ASSERT_TRUE(servidor.waitForReadyRead(20000) && servidor.readAllStandardOutput().contains("listo"))
        << "aiosmtpd did not start: " << servidor.readAllStandardError().toStdString();
    Global::gMailServidor = QStringLiteral("127.0.0.1:") + QString::number(puerto);
    // The body mixes non-ASCII text, a "." line and a 300-character line.
    Global::gMailCuerpo = QStringLiteral("<p>Año, línea ñ € 5</p>\r\n.\r\n<p>") + QString(300, QLatin1Char('x')) +
                          QStringLiteral("</p>");
    {
        FrmProcesando f;
        ASSERT_TRUE(esperar([&] { return f.Fin(); }, 20000));
        ASSERT_FALSE(host->mensajes.empty());
        EXPECT_EQ(host->mensajes.back().texto, QStringLiteral("Datos enviados.")) << log(f).toStdString();
    }
    // Closing stdin ends the script's read, so it stops the controller and exits.
    servidor.closeWriteChannel();
    servidor.waitForFinished(10000);
    QFile f(recibido);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    QByteArray esperado = mensaje();
    // Both sides get a final CRLF when it is missing, so only a difference in the trailing line
    // end is ignored.
    if (!esperado.endsWith("\r\n")) esperado += "\r\n";
    if (!bytes.endsWith("\r\n")) bytes += "\r\n";
    EXPECT_EQ(bytes, esperado);
    // The "." line arrives single again: the server undid the dot-stuffing, so the stored message
    // equals the one that was built.
    EXPECT_TRUE(bytes.contains("\r\n.\r\n"));
}
