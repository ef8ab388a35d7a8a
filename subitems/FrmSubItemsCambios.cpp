// The sub-item window's bulk changes, its report and its printout.
#include "subitems/FrmSubItems.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "components/ItemReports.h"
#include "components/SubItemPrinter.h"
#include "components/UiKit.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/ImpresorasInstaladas.h"
#include "platform/UiHost.h"
#include "subitems/CambiosMasivos.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using CambiosMasivos::Cambio;

namespace {

// A change that empties or zeroes a field: asked, then run; its own report on failure.
void confirmarYAplicar(const QString& interno, Cambio cambio, const QString& pregunta,
                       const QString& procedimiento) {
    // Any answer but Yes returns before the store is touched.
    if (UiHost::MsgBox(pregunta, UiHost::vbYesNo | UiHost::vbQuestion) != UiHost::vbYes) return;
    try {
        int sentencia = 0;
        // The value is empty for these changes; the Cambio alone selects the field that is emptied
        // or zeroed.
        CambiosMasivos::Aplicar(interno, cambio, QString(), sentencia);
    } catch (const AppError& e) {
        // The report names the procedure passed in, for example "SetearKilosCero".
        UiHost::MsgBox(ErrorReport::ConFuente(
            e, QStringLiteral("seccion ") + procedimiento + QStringLiteral(" en Formulario FrmSubItems :: ")));
    }
}

// A change that sets a typed value: nothing happens when the answer is blank
// or the box is cancelled; the value is stored as typed, blanks kept.
void pedirYAplicar(const QString& interno, Cambio cambio, const QString& titulo, const QString& mensaje,
                   const std::function<QString(const AppError&, int linea)>& informe) {
    // linea records the step reached: 10 up to the input box, and 20 once a value is being
    // applied. A failure in Aplicar is therefore reported with 20.
    int linea = 10;
    try {
        // Without the toolbox, the call throws at once and is reported at step 10.
        if (!Global::gToolbox) throw AppError::ObjetoNoEstablecido(QStringLiteral("UiKit.Toolbox"));
        const QString valor =
            Global::gToolbox->ExInputBox(titulo, mensaje, 20, QStringLiteral("2"), QString(), false);
        // Only the emptiness test trims. The untrimmed answer goes to Aplicar, so " AR " is stored
        // with its blanks.
        if (valor.trimmed().isEmpty()) return;
        linea = 20;
        int sentencia = 0;
        CambiosMasivos::Aplicar(interno, cambio, valor, sentencia);
    } catch (const AppError& e) {
        UiHost::MsgBox(informe(e, linea));
    }
}

// Builds a report function that ignores the step number and names only the procedure and the form.
// EstablecerFiller uses its own report function, which keeps the step.
std::function<QString(const AppError&, int)> enProcedimiento(const QString& procedimiento) {
    return [procedimiento](const AppError& e, int) {
        return ErrorReport::Procedimiento(e, procedimiento, QStringLiteral("FrmSubItems"));
    };
}

} // namespace

// Must run only once: each call adds another connection, so a second call would make every click
// run its change twice. Menu entries are matched by their exact visible text, and an entry whose
// text differs stays unconnected.
void FrmSubItems::conectarUtilidades() {
    const std::pair<const char*, void (FrmSubItems::*)()> utilidades[] = {
        {"Establecer Kilos en cero", &FrmSubItems::SetearKilosCero},
        {"Vaciar Pais Origen", &FrmSubItems::VariarPaisOrigen},
        {"Vaciar Filler", &FrmSubItems::VaciarFiller},
        {"Establecer Filler", &FrmSubItems::EstablecerFiller},
        {"Vaciar Id Prorrateo", &FrmSubItems::VaciarIdProrrateo},
        {"Establecer País de Origen", &FrmSubItems::EstablecerPaisDeOrigen},
        {"Establecer País de Procedencia", &FrmSubItems::EstablecerPaisDeProcedencia},
    };
    // fromUtf8 lets the accented texts, such as "País", compare equal to the menu's text.
    for (QAction* a : btnUtilidades->menu()->actions())
        for (const auto& [texto, procedimiento] : utilidades)
            if (a->text() == QString::fromUtf8(texto))
                connect(a, &QAction::triggered, this, [this, p = procedimiento] { (this->*p)(); });
    // Only these two report entries are connected: the detailed one saves to a file and the
    // summarized one prints.
    for (QAction* a : btnReportes->menu()->actions()) {
        if (a->text() == QLatin1String("Archivo (Detallado)"))
            connect(a, &QAction::triggered, this, [this] { GenerarReportes(true); });
        else if (a->text() == QLatin1String("Impresora (Resumido)"))
            connect(a, &QAction::triggered, this, [this] { GenerarReportes(false); });
    }
}

void FrmSubItems::SetearKilosCero() {
    // confirmarYAplicar catches its own errors, so the arrow is always restored after it, whether
    // the answer was No or the change failed.
    UiHost::MousePointer(UiHost::vbHourglass);
    confirmarYAplicar(interno_, Cambio::KilosCero,
                      QStringLiteral("CONFIRMA DEJAR EN 0 (cero), KG NETO, ESTADISTICA, ESPECIFICO en todos los "
                                     "subitems"),
                      QStringLiteral("SetearKilosCero"));
    UiHost::MousePointer(UiHost::vbArrow);
}

void FrmSubItems::VariarPaisOrigen() {
    confirmarYAplicar(interno_, Cambio::VaciarPaisOrigen,
                      QStringLiteral("Confirma vaciar el campo Pais Origen en todos los articulos cargados?"),
                      QStringLiteral("VariarPaisOrigen"));
}

void FrmSubItems::VaciarFiller() {
    confirmarYAplicar(interno_, Cambio::VaciarFiller,
                      QStringLiteral("Confirma vaciar el campo Filler en todos los articulos cargados?"),
                      QStringLiteral("VaciarFiller"));
}

void FrmSubItems::VaciarIdProrrateo() {
    confirmarYAplicar(interno_, Cambio::VaciarIdProrrateo,
                      QStringLiteral("Confirma vaciar el campo Id Prorrateo en todos los articulos cargados?"),
                      QStringLiteral("VaciarIdProrrateo"));
}

void FrmSubItems::EstablecerFiller() {
    pedirYAplicar(interno_, Cambio::Filler, QStringLiteral("Establecer Filler"),
                  QStringLiteral("Ingrese el valor de filler para todos los subitems:"),
                  [](const AppError& e, int linea) {
                      return ErrorReport::Seccion(e, QStringLiteral("FrmSubItems.EstablecerFiller"), linea);
                  });
}

void FrmSubItems::EstablecerPaisDeOrigen() {
    pedirYAplicar(interno_, Cambio::PaisOrigen, QStringLiteral("Establecer País De Origen"),
                  QStringLiteral("Ingrese el valor (código) de País De Origen para todos los subitems:"),
                  enProcedimiento(QStringLiteral("EstablecerPaisDeOrigen")));
}

void FrmSubItems::EstablecerPaisDeProcedencia() {
    pedirYAplicar(interno_, Cambio::PaisProcedencia, QStringLiteral("Establecer País De Procedencia"),
                  QStringLiteral("Ingrese el valor (código) de País De Procedencia para todos los subitems:"),
                  enProcedimiento(QStringLiteral("EstablecerPaisDeProcedencia")));
}

void FrmSubItems::GenerarReportes(bool detallado) {
    // linea steps from 10 to 50, and the message ends with the last step reached. For example, 40
    // means the recordset was read but handing it to the engine failed.
    int linea = 10;
    try {
        ItemReports::Engine motor;
        linea = 20;
        motor.setConexionANcm(Global::gCnnNCM);
        linea = 30;
        EntityStore::Recordset rs;
        // When GetRsSubtiems returns false, no report is produced and no message is shown.
        if (GetRsSubtiems(rs)) {
            linea = 40;
            motor.SetHWND(static_cast<qint64>(effectiveWinId()));
            motor.SetRecordset(rs);
            linea = 50;
            // The detailed report is saved to a file; the summarized one goes to the printer.
            if (detallado)
                motor.GuardarEnArchivo();
            else
                motor.Imprimir();
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Procedimiento(e, QStringLiteral("GenerarReportes"), QStringLiteral("FrmSubItems")) +
                       QString::number(linea));
    }
}

void FrmSubItems::lpImprimir() {
    try {
        SubItemPrinter::Dialog impresion;
        // The dialog receives the system's default printer, the interno, the database path and the
        // application path before Mostrar shows it.
        impresion.Nombre_Impresora = ImpresorasInstaladas::Predeterminada();
        impresion.Numero_Interno = interno_;
        // The configured path of the internos database; no connection detail goes to a component.
        impresion.UbicacionDB = Global::gBaseInternos;
        impresion.UbicacionParent = ModGif::RutaAplicacion();
        impresion.Mostrar();
    } catch (const AppError& e) {
        // Errors from building or showing the dialog are reported with their number and this
        // section label.
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral("Sección [QUENDA.frmSubitems.lpImprimir]")),
                       UiHost::vbCritical);
    }
}
