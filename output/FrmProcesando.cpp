/*
 * Sends the mail quote prepared in the Global::gMail* values and shows the SMTP conversation in a
 * read-only log. The constructor lays out the window, connects the conversation's linea and
 * terminada signals, and runs Form_Load at once. Form_Load checks the configuration, splits the
 * server into host and port, builds the message with MensajePresupuesto::ParaEnviar and starts the
 * conversation. fin_ is the state the methods share: it is set when the configuration is refused
 * and when terminada arrives, and until then closeEvent and reject refuse to close the window.
 */
#include "output/FrmProcesando.h"

#include "app/Global.h"
#include "app/Version.h"
#include "output/MensajePresupuesto.h"
#include "platform/Sistema.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// Two digits with a leading zero: 3 gives "03", 12 stays "12".
QString dosCifras(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

FrmProcesando::FrmProcesando(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmProcesando"));
    setWindowTitle(QStringLiteral("QUENDA"));
    auto* raiz = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("  Proceso de envío"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    TxtMen = new QPlainTextEdit(this);
    TxtMen->setObjectName(QStringLiteral("TxtMen"));
    TxtMen->setReadOnly(true);
    raiz->addWidget(Label1);
    raiz->addWidget(TxtMen, 1);
    Winsock1 = new ConversacionSmtp(this);
    connect(Winsock1, &ConversacionSmtp::linea, this, &FrmProcesando::registrar);
    connect(Winsock1, &ConversacionSmtp::terminada, this, &FrmProcesando::alTerminar);
    resize(520, 360);
    // Form_Load runs from the constructor, so Iniciar is called before the window is shown.
    Form_Load();
}

void FrmProcesando::registrar(const QString& texto) {
    TxtMen->appendPlainText(texto);
}

// A configuration that cannot be used: said in the log and in a box; the window's work ends.
void FrmProcesando::noEnviar(const QString& texto) {
    registrar(texto);
    UiHost::MsgBox(texto, UiHost::vbCritical);
    // Setting fin_ lets the user close a window whose conversation was never started.
    fin_ = true;
}

void FrmProcesando::Form_Load() {
    fin_ = false;
    const QString destinatario = Global::gMailDestinatario.trimmed();
    const QString remitente = Global::gMailRemitente.trimmed();
    // Emptiness is tested on the untrimmed values. A sender of only spaces passes here and is
    // refused by the "@" check below, because its trimmed form has no "@".
    if (Global::gMailDestinatario.isEmpty() || Global::gMailRemitente.isEmpty() || Global::gMailServidor.isEmpty()) {
        UiHost::MsgBox(QStringLiteral("Datos incompletos.\n\nVerifique los datos como e-mail de su cliente o "
                                      "configuración del sistema."),
                       UiHost::vbCritical);
        fin_ = true;
        return;
    }
    // The sender names the office in the greeting and the envelope: exactly one "@".
    if (remitente.count(QLatin1Char('@')) != 1 || remitente.startsWith(QLatin1Char('@')) ||
        remitente.endsWith(QLatin1Char('@'))) {
        return noEnviar(QStringLiteral("La dirección del remitente (clave EMAIL de la sección [SMTP] de la "
                                       "configuración) no es válida: ") +
                        remitente);
    }
    const QString servidor = Global::gMailServidor.trimmed();
    QString host = servidor;
    int puerto = 25;
    // A colon splits host and port: "correo:587" gives host "correo" and port 587, and without a
    // colon the port stays 25. Everything after the first colon is the port text, so "correo:25:1"
    // is refused.
    if (servidor.contains(QLatin1Char(':'))) {
        host = servidor.section(QLatin1Char(':'), 0, 0);
        bool ok = false;
        puerto = servidor.section(QLatin1Char(':'), 1).trimmed().toInt(&ok);
        // The range check keeps the cast to quint16 below from wrapping a value such as 70000.
        if (!ok || puerto < 1 || puerto > 65535) {
            return noEnviar(QStringLiteral("El puerto del servidor (clave SERVER de la sección [SMTP] de la "
                                           "configuración) debe ser un número entero de 1 a 65535: ") +
                            servidor);
        }
    } else {
        // The opening lines of the log are written only when the server has no port, and
        // setPlainText replaces anything already in the log.
        TxtMen->setPlainText(QStringLiteral("Enviando mail a : ") + Global::gMailDestinatario + QStringLiteral("\n"));
        registrar(QStringLiteral("Fecha sistema : ") +
                  VbFormat::Formato(Sistema::Ahora(), QStringLiteral("Long Date")) + QStringLiteral("\n"));
        registrar(QStringLiteral("QUENDA SMTP v.") + dosCifras(Version::Major) + QLatin1Char('.') +
                  dosCifras(Version::Minor) + QLatin1Char('.') + dosCifras(Version::Revision) + QStringLiteral("\n"));
        registrar(QStringLiteral("Conectando...  (espere for favor)\n"));
    }
    // The greeting names this workstation as a host name can be written.
    QString equipo = Sistema::NombreEquipo();
    // Every character except letters, digits, dot and hyphen is removed, so "PC_OFICINA 2" becomes
    // "PCOFICINA2". A name with none of them left is replaced by "localhost".
    equipo.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")));
    if (equipo.isEmpty()) equipo = QStringLiteral("localhost");
    // The message bytes are built once here from the trimmed addresses and the current time, then
    // handed whole to Iniciar.
    const QByteArray mensaje = MensajePresupuesto::ParaEnviar(
        Global::gMailNombreRemitente, remitente, Global::gMailNombreDestinatario, destinatario, Global::gMailAsunto,
        Global::gMailCuerpo, Sistema::Ahora());
    Winsock1->Iniciar(host, static_cast<quint16>(puerto), equipo, remitente, destinatario, mensaje,
                      Global::gMailAsunto);
}

void FrmProcesando::alTerminar(ConversacionSmtp::Fin fin, const QString& detalle, int numero) {
    // fin_ is set first, whatever the outcome, so the window can be closed after any ending.
    fin_ = true;
    switch (fin) {
    case ConversacionSmtp::Fin::Enviado:
        registrar(QStringLiteral("Datos enviados."));
        UiHost::MsgBox(QStringLiteral("Datos enviados."), UiHost::vbInformation, QStringLiteral("QUENDA/W"));
        break;
    case ConversacionSmtp::Fin::RechazoSmtp:
        registrar(QStringLiteral("Error de SMTP: ") + detalle);
        UiHost::MsgBox(QStringLiteral("Error de SMTP: ") + detalle, UiHost::vbInformation,
                       QStringLiteral("Error de SMTP"));
        break;
    case ConversacionSmtp::Fin::ErrorSocket: {
        const QString texto = QStringLiteral("Winsock Error número ") + QString::number(numero) +
                              QStringLiteral("\n") + detalle;
        registrar(texto);
        UiHost::MsgBox(texto, UiHost::vbExclamation, QStringLiteral("Error de Winsock"));
        break;
    }
    case ConversacionSmtp::Fin::DatosNoValidos:
        // The conversation has written the reason in the log.
        UiHost::MsgBox(detalle, UiHost::vbCritical);
        break;
    case ConversacionSmtp::Fin::TiempoAgotado: {
        // The text names the limit read from Winsock1->segundosPorRespuesta at the moment the
        // timeout is reported.
        const QString texto = QStringLiteral("El servidor de correo no respondió en ") +
                              QString::number(Winsock1->segundosPorRespuesta) +
                              QStringLiteral(" segundos: el mensaje no se envió.");
        registrar(texto);
        UiHost::MsgBox(texto, UiHost::vbExclamation, QStringLiteral("Error de SMTP"));
        break;
    }
    }
}

void FrmProcesando::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // Escape is always consumed, so it never reaches the dialog's default handling; while the
    // conversation runs it does nothing.
    KeyCode = 0;
    if (fin_) accept();
}

void FrmProcesando::keyPressEvent(QKeyEvent* e) {
    if (VbKeys::TeclaDelDialogo(e, [this](int& c, int s) { Form_KeyDown(c, s); })) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// While the conversation runs the window stays.
void FrmProcesando::closeEvent(QCloseEvent* e) {
    if (!fin_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Every reject is ignored until fin_ is set.
void FrmProcesando::reject() {
    if (fin_) QDialog::reject();
}
