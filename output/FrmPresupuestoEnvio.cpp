// The quote's preview (F12) and e-mail (F11): the document written for the
// browser, a message file for the desktop's mail program, or the SMTP client.
// The files go to the user's own data folder of the program.
#include "output/FrmPresupuesto.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "data/Coercer.h"
#include "output/FrmProcesando.h"
#include "output/MensajePresupuesto.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSaveFile>

namespace {

bool paseValido(const QLineEdit* pase) {
    double n = 0;
    if (ValueKit::Coercer::LeerNumero(pase->text(), n)) return true;
    UiHost::MsgBox(QStringLiteral("Debe ingresar el tipo pase"), UiHost::vbCritical);
    return false;
}

// A file of the user's data folder (created when missing).
QString archivoDelUsuario(const QString& nombre) {
    const QString carpeta = Sistema::CarpetaDatos();
    QDir().mkpath(carpeta);
    return carpeta + nombre;
}

// Hands a file written for the user to the desktop; when the desktop cannot
// open it the user is told where it was left. Answers whether it opened.
bool abrirOIndicar(const QString& ruta, const QString& queNoSeAbrio) {
    if (Shell::AbrirDocumento(ruta)) return true;
    UiHost::MsgBox(QStringLiteral("No se pudo abrir ") + queNoSeAbrio + QStringLiteral(". El presupuesto quedó en ") +
                       ruta,
                   UiHost::vbExclamation);
    return false;
}

QString asunto() {
    return QStringLiteral("Presupuesto ") + VbFormat::Formato(Sistema::Ahora(), QStringLiteral("Long Date"));
}

} // namespace

void FrmPresupuesto::SENDPREVW() {
    try {
        if (!paseValido(TxtPase)) return;
        const QString vista = archivoDelUsuario(QStringLiteral("vista.htm"));
        if (LP_ArmarRep(vista, 1) != QLatin1String("NO")) {
            // The mark only when the desktop opened the preview.
            if (abrirOIndicar(vista, QStringLiteral("la vista previa"))) mVistaPrevia = true;
        }
        UiHost::MousePointer(UiHost::vbArrow);
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral("Seccion [QUENDA.frmpresupuesto.SENDPREVW] ") + e.Source),
                       UiHost::vbCritical);
        UiHost::MousePointer(UiHost::vbArrow);
    }
}

void FrmPresupuesto::SENDEMAIL() {
    if (opSMTP->isChecked() && !mVistaPrevia &&
        UiHost::MsgBox(QStringLiteral("Desea enviar el mail, antes de la vista preliminar (F12)?"),
                       UiHost::vbYesNo | UiHost::vbQuestion) != UiHost::vbYes)
        return;
    if (!paseValido(TxtPase)) return;
    if (!ModGif::ValidarEmail(TxtEmail->text())) {
        UiHost::MsgBox(QStringLiteral("Dirección de Correo no válido (Email)"), UiHost::vbExclamation);
        return;
    }
    const QString documento = LP_ArmarRep(QString(), 2);
    if (documento == QLatin1String("NO")) return;

    if (!opOutLook->isChecked()) {
        Global::gMailDestinatario = TxtEmail->text().trimmed();
        Global::gMailAsunto = asunto();
        Global::gMailCuerpo = documento;
        FrmProcesando envio(this);
        UiHost::MostrarModal(envio);
        return;
    }
    // The unsent message for the desktop's mail program, replaced whole.
    const QString eml = archivoDelUsuario(QStringLiteral("Presupuesto.eml"));
    QSaveFile f(eml);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(MensajePresupuesto::ArchivoSinEnviar(Global::gMailRemitente, TxtEmail->text(), asunto(), documento)) <
            0 ||
        !f.commit()) {
        UiHost::MsgBox(QStringLiteral("No se pudo escribir ") + eml + QStringLiteral(": ") + f.errorString(),
                       UiHost::vbCritical);
        return;
    }
    abrirOIndicar(eml, QStringLiteral("el mensaje"));
}
