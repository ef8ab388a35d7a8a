/*
 * Builds and runs the single detail hub of the current interno: it lays out the summary, the
 * numbered steps, the options and the utilities, and VerDatos decides from the database which of
 * them the interno's state allows. `unica` holds the one hub that Instancia creates and Existente
 * reports; closeEvent and destruction clear it together with the program's current interno. Each
 * button launches a step window or a component for the interno named by the hub's tag, the
 * pending-items state of ModGif chooses between running the item assembly and just showing its
 * result, and the windows that change the interno's data call VerDatos to refresh the panel.
 * Escape typed anywhere in the hub first closes the interno's other windows, then saves the flags
 * and releases the lock, and only then closes the hub.
 */
#include "internos/FrmDetalleInterno.h"

#include "app/FrmPrincipal.h"
#include "app/MenuP.h"
#include "nomenclator/FrmConsultas.h"
#include "nomenclator/Posicion.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "app/ModTablas.h"
#include "assembly/FrmArmarItem.h"
#include "caratula/CargarCaratula.h"
#include "caratula/FrmBultos.h"
#include "caratula/FrmCaratula.h"
#include "components/CodeBook.h"
#include "components/DischargeStock.h"
#include "components/FilingExport.h"
#include "components/OriginCertificates.h"
#include "components/PermitInfo.h"
#include "components/StoreLink.h"
#include "components/SupplyLedger.h"
#include "components/TempStock.h"
#include "components/ValuationSheet.h"
#include "internos/mod_comprobacion.h"
#include "liquidation/FrmVerItem.h"
#include "output/FrmPresupuesto.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/Sistema.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"
#include "subitems/FrmSubItems.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

namespace {

// A QPointer, so it turns null when Qt deletes the hub as well as when closeEvent clears it.
QPointer<FrmDetalleInterno> unica;

// The settings application; kFlags is its section for options that hold across internos.
const QString kApp = QStringLiteral("QUENDA");
const QString kFlags = QStringLiteral("FLAGS");
// The error an interno without assembled items raises (a user-defined number).
constexpr long kSinItems = -2147221503;

// A null name leaves the object name empty, as for the plain caption labels.
QLabel* etiqueta(QWidget* duenio, const char* nombre, const QString& texto = QString()) {
    auto* l = new QLabel(texto, duenio);
    if (nombre) l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

// No auto-default, so a focused button never turns into the default that Enter would press.
QPushButton* boton(QWidget* duenio, const char* nombre, const QString& texto) {
    auto* b = new QPushButton(texto, duenio);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoDefault(false);
    return b;
}

// For any option type built from (text, parent), here check boxes and radio buttons.
template <class T> T* opcion(QWidget* duenio, const char* nombre, const QString& texto) {
    auto* o = new T(texto, duenio);
    o->setObjectName(QString::fromLatin1(nombre));
    return o;
}

} // namespace

// Replaceable static; CmdTransMaria_Click takes true as differences found between the loaded
// operation and what is to be sent.
std::function<bool(QString&)> FrmDetalleInterno::ComprobarInterno = mod_comprobacion::ComprobarInterno;

// Creates the hub on first use and again after the last one closed; it never returns null.
FrmDetalleInterno* FrmDetalleInterno::Instancia() {
    if (!unica) unica = new FrmDetalleInterno;
    return unica;
}

// Never creates: null when no hub is open, which lets abririnterno tell whether another interno is
// shown.
FrmDetalleInterno* FrmDetalleInterno::Existente() {
    return unica;
}

FrmDetalleInterno::FrmDetalleInterno() {
    // Closing deletes the hub, which runs the destructor and nulls `unica`.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FrmDetalleInterno"));
    setWindowTitle(QStringLiteral("Detalles de Interno"));
    // construir must run first: Form_Load sets states on the controls it creates.
    construir();
    Form_Load();
}

FrmDetalleInterno::~FrmDetalleInterno() {
    // The current interno exists only while the hub does.
    Global::FijarInternoActual(QString());
}

QString FrmDetalleInterno::tag() const {
    return ControlTag::Tag(this);
}

// The tag is the interno that every launcher and GuardarEstados use; the program's current interno
// is kept equal to it.
void FrmDetalleInterno::FijarInterno(const QString& interno) {
    ControlTag::SetTag(this, interno);
    Global::FijarInternoActual(interno);
}

void FrmDetalleInterno::construir() {
    auto* raiz = new QVBoxLayout(this);

    // Summary of the interno.
    auto* resumen = new QGridLayout;
    LbInterno = etiqueta(this, "LbInterno");
    LbSubregimen = etiqueta(this, "LbSubregimen");
    LbAduana = etiqueta(this, "LbAduana");
    LbDespa = etiqueta(this, "LbDespa");
    LbCliente = etiqueta(this, "LbCliente");
    LbItem = etiqueta(this, "LbItem");
    LbSubItem = etiqueta(this, "LbSubItem");
    // The interno's code stands out in bold, four points above the labels' size.
    QFont grande = LbInterno->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 4);
    LbInterno->setFont(grande);
    // Three rows, so that the hub fits the main window whole.
    resumen->setVerticalSpacing(1);
    resumen->addWidget(etiqueta(this, nullptr, QStringLiteral("Código de Interno")), 0, 0);
    // The code spans columns 1 to 7, the whole width of the two rows below.
    resumen->addWidget(LbInterno, 0, 1, 1, 7);
    resumen->addWidget(etiqueta(this, nullptr, QStringLiteral("Sub Régimen:")), 1, 0);
    resumen->addWidget(LbSubregimen, 1, 1);
    resumen->addWidget(etiqueta(this, nullptr, QStringLiteral("Aduana:")), 1, 2);
    resumen->addWidget(LbAduana, 1, 3);
    resumen->addWidget(etiqueta(this, nullptr, QStringLiteral("Items:")), 1, 4);
    resumen->addWidget(LbItem, 1, 5);
    resumen->addWidget(etiqueta(this, nullptr, QStringLiteral("SubItems:")), 1, 6);
    resumen->addWidget(LbSubItem, 1, 7);
    resumen->addWidget(etiqueta(this, nullptr, QStringLiteral("Despachante:")), 2, 0);
    resumen->addWidget(LbDespa, 2, 1, 1, 3);
    resumen->addWidget(etiqueta(this, nullptr, QStringLiteral("Cliente:")), 2, 4);
    resumen->addWidget(LbCliente, 2, 5, 1, 3);
    // Long names wrap in the room they have rather than widening the hub.
    for (QLabel* l : {LbDespa, LbCliente, LbAduana}) {
        l->setWordWrap(true);
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // Extra width goes to columns 3 and 7, where the customs office and the sub-item count sit.
    resumen->setColumnStretch(3, 1);
    resumen->setColumnStretch(7, 1);
    raiz->addLayout(resumen);

    auto* cuerpo = new QHBoxLayout;
    raiz->addLayout(cuerpo);

    // The numbered steps of the declaration.
    auto* armado = new QGroupBox(QStringLiteral("Armado del Despacho"), this);
    auto* pasos = new QGridLayout(armado);
    cmdCaratula = boton(armado, "cmdCaratula", QStringLiteral("CARATULA"));
    CmdSubItems = boton(armado, "CmdSubItems", QStringLiteral("CARGA DE SUBITEMS"));
    cmdITEM = boton(armado, "cmdITEM", QStringLiteral("ARMADO DE ITEMS"));
    CmdBultos = boton(armado, "CmdBultos", QStringLiteral("BULTOS"));
    CmdTransMaria = boton(armado, "CmdTransMaria", QStringLiteral("TRANSFERENCIA AL MARIA"));
    CmdPresupuesto = boton(armado, "CmdPresupuesto", QStringLiteral("Presupuesto"));
    LbEstadoCaratula = etiqueta(armado, "LbEstadoCaratula");
    LbEstadoSubItem = etiqueta(armado, "LbEstadoSubItem");
    LbEstadoItem = etiqueta(armado, "LbEstadoItem");
    LbEstadoBultos = etiqueta(armado, "LbEstadoBultos");
    LbEstadoMaria = etiqueta(armado, "LbEstadoMaria");
    // One step: its caption, its button and its status label; step 6 has no status.
    struct Paso {
        QString leyenda;
        QPushButton* boton;
        QLabel* estado;
    };
    const Paso lista[] = {
        {QStringLiteral("1 - Datos generales del despacho"), cmdCaratula, LbEstadoCaratula},
        {QStringLiteral("2 - Carga de los artículos de factura"), CmdSubItems, LbEstadoSubItem},
        {QStringLiteral("3 - Agrupar artículos en Items"), cmdITEM, LbEstadoItem},
        {QStringLiteral("4 - Carga de conocimiento de embarque"), CmdBultos, LbEstadoBultos},
        {QStringLiteral("5 - Generar Archivo de Transferencia"), CmdTransMaria, LbEstadoMaria},
        {QStringLiteral("6 - Generar Presupuesto del despacho"), CmdPresupuesto, nullptr},
    };
    int fila = 0;
    // Each step takes two grid rows, the caption across both columns and then button and status:
    // step k sits in rows 2k and 2k+1, so the six steps fill rows 0 to 11.
    for (const Paso& p : lista) {
        pasos->addWidget(etiqueta(armado, nullptr, p.leyenda), fila, 0, 1, 2);
        pasos->addWidget(p.boton, fila + 1, 0);
        if (p.estado) pasos->addWidget(p.estado, fila + 1, 1);
        fila += 2;
    }
    cuerpo->addWidget(armado);

    // Options of the sub-item window and of the assembly run.
    auto* columna = new QVBoxLayout;
    cuerpo->addLayout(columna);

    auto* ocultar = new QGroupBox(QStringLiteral("Ocultar campos"), this);
    // Two columns of four, so that the hub fits the main window whole.
    auto* capaOcultar = new QGridLayout(ocultar);
    // The order matters: index i is the FLAGi setting and the sub-item window section hidden in
    // CmdSubItems_Click.
    const QString leyendas[8] = {QStringLiteral("Uso de Catálogos"),
                                 QStringLiteral("Cantidad Estadistica"),
                                 QStringLiteral("Pais de Origen"),
                                 QStringLiteral("Estado de la Mercadería"),
                                 QStringLiteral("Códigos de Prorrateo"),
                                 QStringLiteral("Bien de Uso"),
                                 QStringLiteral("Kilos"),
                                 QStringLiteral("Cancelaciones")};
    for (int i = 0; i < 8; ++i) {
        CkFlag[i] = new QCheckBox(leyendas[i], ocultar);
        CkFlag[i]->setObjectName(QStringLiteral("CkFlag_%1").arg(i));
        // Row i % 4, column i / 4: box 5 lands in row 1 of the second column.
        capaOcultar->addWidget(CkFlag[i], i % 4, i / 4);
    }
    columna->addWidget(ocultar);

    auto* opciones = new QGroupBox(QStringLiteral("Opciones del armado del Item"), this);
    auto* capaOpciones = new QVBoxLayout(opciones);
    ChMulta = opcion<QCheckBox>(opciones, "ChMulta", QStringLiteral("Calcular Multa"));
    capaOpciones->addWidget(ChMulta);
    ChCOEF = opcion<QCheckBox>(opciones, "ChCOEF", QStringLiteral("En EXPO calcular Coeficiente"));
    // Never shown, yet VerDatos enables and unchecks it, the run sets it and GuardarEstados and
    // cmdITEM_Click read it.
    ChCOEF->setVisible(false);
    frmOrdenar = new QGroupBox(QStringLiteral("ordenar por:"), opciones);
    frmOrdenar->setObjectName(QStringLiteral("frmOrdenar"));
    auto* capaOrden = new QVBoxLayout(frmOrdenar);
    opOrdenxNCM = opcion<QRadioButton>(frmOrdenar, "opOrdenxNCM", QStringLiteral("por NCM"));
    opOrdenxCarga = opcion<QRadioButton>(frmOrdenar, "opOrdenxCarga", QStringLiteral("por orden de carga"));
    // The digitalisation box sits in the ordering frame, so it hides whenever VerDatos hides that
    // frame.
    chkCalcularServicioDigitalizacion = opcion<QCheckBox>(frmOrdenar, "chkCalcularServicioDigitalizacion",
                                                          QStringLiteral("Calcular Serv de Digitaliz"));
    capaOrden->addWidget(opOrdenxNCM);
    capaOrden->addWidget(opOrdenxCarga);
    capaOrden->addWidget(chkCalcularServicioDigitalizacion);
    capaOpciones->addWidget(frmOrdenar);
    framDJAI = new QGroupBox(QStringLiteral("Descripción Merc. DJAI"), opciones);
    framDJAI->setObjectName(QStringLiteral("framDJAI"));
    auto* capaDjai = new QVBoxLayout(framDJAI);
    opDJAI_No_Usar_Descripcion =
        opcion<QRadioButton>(framDJAI, "opDJAI_No_Usar_Descripcion", QStringLiteral("No usar Descripciones"));
    opDJAI_Usar_Descripcion_Maria = opcion<QRadioButton>(framDJAI, "opDJAI_Usar_Descripcion_Maria",
                                                         QStringLiteral("Usar DescripcionMaria"));
    opDJAI_Usar_Descripcion_Catalogo = opcion<QRadioButton>(framDJAI, "opDJAI_Usar_Descripcion_Catalogo",
                                                            QStringLiteral("Copiar Desc de Catálogo"));
    opDJAI_MezclarDescripciones = opcion<QRadioButton>(framDJAI, "opDJAI_MezclarDescripciones",
                                                       QStringLiteral("Mezclar Descripciones"));
    for (auto* o : {opDJAI_No_Usar_Descripcion, opDJAI_Usar_Descripcion_Maria,
                    opDJAI_Usar_Descripcion_Catalogo, opDJAI_MezclarDescripciones})
        capaDjai->addWidget(o);
    capaOpciones->addWidget(framDJAI);
    // Options hidden after the run leave the rest at the top of the frame.
    capaOpciones->addStretch();
    columna->addWidget(opciones);

    // Utilities and the companions.
    auto* derecha = new QVBoxLayout;
    cuerpo->addLayout(derecha);
    // Pairs each button slot with a name and text by position; `datos` drives the loop, so
    // `botones` must hold at least as many slots.
    auto grupo = [&](const QString& titulo, std::initializer_list<QPushButton**> botones,
                     std::initializer_list<std::pair<const char*, QString>> datos) {
        auto* g = new QGroupBox(titulo, this);
        auto* capa = new QVBoxLayout(g);
        auto b = botones.begin();
        for (const auto& d : datos) {
            **b = boton(g, d.first, d.second);
            capa->addWidget(**b);
            ++b;
        }
        derecha->addWidget(g);
    };
    grupo(QStringLiteral("Utilidades"), {&Command1, &CmdHojaVal, &Command4, &cmdCertOrig},
          {{"Command1", QStringLiteral("Información Extra")},
           {"CmdHojaVal", QStringLiteral("Hoja de Valoración")},
           {"Command4", QStringLiteral("Nomenclador")},
           {"cmdCertOrig", QStringLiteral("Certificado de Origen")}});
    grupo(QStringLiteral("Insumo Temporales"), {&cmdExportINS, &CmdPrint},
          {{"cmdExportINS", QStringLiteral("Exportar Stock")}, {"CmdPrint", QStringLiteral("Impresión")}});
    grupo(QStringLiteral("Cancelaciones"), {&cmdExportar},
          {{"cmdExportar", QStringLiteral("Exportar a Stock")}});
    derecha->addStretch();

    connect(cmdCaratula, &QPushButton::clicked, this, &FrmDetalleInterno::cmdCaratula_Click);
    connect(CmdSubItems, &QPushButton::clicked, this, &FrmDetalleInterno::CmdSubItems_Click);
    connect(cmdITEM, &QPushButton::clicked, this, &FrmDetalleInterno::cmdITEM_Click);
    connect(CmdBultos, &QPushButton::clicked, this, &FrmDetalleInterno::CmdBultos_Click);
    connect(CmdTransMaria, &QPushButton::clicked, this, &FrmDetalleInterno::CmdTransMaria_Click);
    connect(CmdPresupuesto, &QPushButton::clicked, this, &FrmDetalleInterno::CmdPresupuesto_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmDetalleInterno::Command1_Click);
    connect(CmdHojaVal, &QPushButton::clicked, this, &FrmDetalleInterno::CmdHojaVal_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmDetalleInterno::Command4_Click);
    connect(cmdCertOrig, &QPushButton::clicked, this, &FrmDetalleInterno::cmdCertOrig_Click);
    connect(cmdExportINS, &QPushButton::clicked, this, &FrmDetalleInterno::cmdExportINS_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &FrmDetalleInterno::CmdPrint_Click);
    connect(cmdExportar, &QPushButton::clicked, this, &FrmDetalleInterno::cmdExportar_Click);
    connect(opDJAI_MezclarDescripciones, &QRadioButton::clicked, this,
            &FrmDetalleInterno::opDJAI_MezclarDescripciones_Click);
    // `released` comes after the option has taken the click, as a mouse-up does.
    connect(opDJAI_Usar_Descripcion_Catalogo, &QRadioButton::released, this,
            &FrmDetalleInterno::opDJAI_Usar_Descripcion_Catalogo_MouseUp);

    // The window sees the keys typed in any of its controls first.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// ------------------------------------------------------------------ events

void FrmDetalleInterno::Form_Load() {
    // Opening the hub starts with no header changes marked.
    Global::gMarcarCambiosCaratula = false;
    move(1, 1);
    // gArmarItem 1 means order by NCM; any other value selects load order, as cmdITEM_Click stores
    // 1 or 2.
    if (Global::gArmarItem == 1)
        opOrdenxNCM->setChecked(true);
    else
        opOrdenxCarga->setChecked(true);
    const QString digitalizacion = UserSettings::GetSetting(
        kApp, kFlags, QStringLiteral("CALCULAR_SERVICIO_DIGITALIZACION"), QStringLiteral("N"));
    // Only the stored "S" turns the service on; a missing setting reads as "N".
    Global::gCalcularServicioDigitalizacion = digitalizacion == QStringLiteral("S");
    chkCalcularServicioDigitalizacion->setChecked(Global::gCalcularServicioDigitalizacion);

    // States until the first status refresh.
    ChMulta->setChecked(false);
    ChCOEF->setEnabled(false);
    // These stay off until VerDatos decides what the interno allows.
    for (QPushButton* b : {cmdITEM, CmdBultos, CmdTransMaria, CmdPresupuesto, CmdHojaVal})
        b->setEnabled(false);
    frmOrdenar->setVisible(true);
    framDJAI->setVisible(false);
}

// Each activation of the hub clears the export coefficient flag; only a finished item run sets it
// again.
void FrmDetalleInterno::Form_Activate() {
    Global::gCalcularCoefExpo = false;
}

void FrmDetalleInterno::Form_KeyDown(int& KeyCode, int) {
    // Only Escape acts; zeroing the code tells keyPressEvent the key was handled.
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    // Windows still working on this interno close first, saving as their Escape does.
    if (!CerrarVentanasDelInterno()) return;
    // Saving comes after the windows are closed and before the hub goes, so the lock row is
    // released only when nothing of the interno stays open.
    Global::GuardarEstados(*this);
    Global::CerrarVentana(this);
}

void FrmDetalleInterno::Form_Unload() {
    try {
        // Every data connection closes with the hub; an error shows its number and source and the
        // close goes on.
        if (Global::gDAM) Global::gDAM->CloseAllDataConnection();
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                           QStringLiteral(" - ") + e.Source,
                       UiHost::vbCritical);
    }
}

bool FrmDetalleInterno::event(QEvent* e) {
    // Activation runs Form_Activate, then the base handling as usual.
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QWidget::event(e);
}

bool FrmDetalleInterno::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        // Escape in any child is consumed, so the child never handles it as well; other keys go on
        // to the child.
        if (codigo == VbKeys::vbKeyEscape) {
            Form_KeyDown(codigo, VbKeys::Shift(k));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void FrmDetalleInterno::keyPressEvent(QKeyEvent* e) {
    int codigo = VbKeys::KeyCode(e);
    // Escape zeroed by Form_KeyDown is accepted; any other key takes the base handling.
    Form_KeyDown(codigo, VbKeys::Shift(e));
    if (codigo == 0)
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void FrmDetalleInterno::closeEvent(QCloseEvent* e) {
    // A window that will not close keeps the hub open and its interno current.
    if (!CerrarVentanasDelInterno()) {
        e->ignore();
        return;
    }
    Form_Unload();
    Global::FijarInternoActual(QString());
    // From here on the hub counts as unloaded, even before Qt deletes it.
    if (unica == this) unica = nullptr;
    e->accept();
}

bool FrmDetalleInterno::CerrarVentanasDelInterno() {
    // Each entry is one window seen twice, as a widget for its title and visibility and as an
    // interno window for its Escape close; a null entry means that window is not open.
    const std::initializer_list<std::pair<QWidget*, VentanaDelInterno*>> abiertas = {
        {FrmCaratula::Existente(), FrmCaratula::Existente()},
        {FrmSubItems::Existente(), FrmSubItems::Existente()},
        {FrmVerItem::Existente(), FrmVerItem::Existente()},
        {FrmPresupuesto::Existente(), FrmPresupuesto::Existente()},
    };
    for (const auto& [ventana, delInterno] : abiertas) {
        if (!ventana) continue;
        // Tracks whether the close deleted the window, so that a deleted window is never asked
        // whether it is visible.
        QPointer<QWidget> sigue(ventana);
        // Refused, or still on screen after its close: the user is told which window and the
        // remaining ones are left alone.
        if (!delInterno->CerrarComoEscape() || (sigue && sigue->isVisible())) {
            UiHost::MsgBox(QStringLiteral("Cierre primero las ventanas abiertas de este interno (") +
                               ventana->windowTitle() + QStringLiteral(")."),
                           UiHost::vbExclamation);
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------ status

namespace {

// These texts are state as well: the task gating reads the item and package labels back and
// compares them with these.
const QString kIncompleto = QStringLiteral("INCOMPLETO");
const QString kCompletoSigno = QStringLiteral("COMPLETO!");
const QString kCompleto = QStringLiteral("COMPLETO");
const QString kSinGenerar = QStringLiteral("SIN GENERAR");
const QString kGenerado = QStringLiteral("GENERADO!");

void colorear(QLabel* l, Qt::GlobalColor color) {
    // Only the label's text colour changes, through its palette.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
}

void mostrar(QLabel* l, const QString& texto, Qt::GlobalColor color) {
    l->setText(texto);
    colorear(l, color);
}

// The refresh's own report of an error; the refresh then goes on.
void informarVerDatos(const AppError& e) {
    UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description +
                   QStringLiteral("Seccion Verdatos::") + e.Source);
}

// Runs one step; an error is reported and the caller goes on with the next one.
template <class F> void paso(F&& f) {
    try {
        f();
    } catch (const AppError& e) {
        informarVerDatos(e);
    }
}

// Runs one test; an error is reported and counts as the test's guarded branch.
template <class F> bool prueba(F&& f) {
    try {
        return f();
    } catch (const AppError& e) {
        informarVerDatos(e);
        // An error counts as the test's failing branch: in the header checks it marks the interno
        // incomplete, and in the packages test below it means the packages count as sent.
        return true;
    }
}

} // namespace

// The status panel of the interno: the header summary, whether each step of
// the declaration is complete, and which tasks the state allows. It only
// reads; every window that changes the interno's data calls it.
void FrmDetalleInterno::VerDatos(const QString& interno) {
    ValueKit::Coercer& f = *Global::gFormat;
    // Every refresh starts complete; any failing check clears it and the task gating reads it at
    // the end.
    InternoCompleto = true;
    UiHost::MousePointer(UiHost::vbHourglass);

    QString subregimen;
    QString direccion;
    double fob = 0;
    bool marca = false;
    EntityStore::Recordset car;
    bool hayCaratula = false;
    bool caratulaLeida = false;
    // Stopping skips the remaining checks and goes straight to the buttons.
    bool detenido = false;

    // The helpers read the current row of `car`, the interno's header.
    auto campo = [&](const char* nombre) { return car.Fields(QString::fromLatin1(nombre)); };
    auto texto = [&](const char* nombre) { return f.EsNull(campo(nombre)); };
    auto blanco = [&](const char* nombre) { return texto(nombre).isEmpty(); };

    // ---- the header row and its summary
    paso([&] {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select * from caratula where interno = ?");
        hayCaratula = cn->crearrs(car, {interno});
        // Set only when the query ran without an error, so a failed read, already reported, brings
        // no second message.
        caratulaLeida = true;
    });
    if (hayCaratula) {
        paso([&] {
            subregimen = texto("idsubreg");
            LbSubregimen->setText(subregimen);
        });
        paso([&] {
            // "N" stays when the sub-regime has no row; "E" marks an export and "I" an import, and
            // any other first letter is neither.
            direccion = QStringLiteral("N");
            auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
            cn->Sql = QStringLiteral("select cstaimpexp from sta where id = ?");
            EntityStore::Recordset sta;
            if (cn->crearrs(sta, {texto("idsubreg")}))
                direccion = f.EsNull(sta.Fields(QStringLiteral("cstaimpexp"))).left(1);
            sta.Close();
        });
        paso([&] {
            const bool exportacion = direccion == QStringLiteral("E");
            // The coefficient applies to exports only; any other direction also unchecks it.
            ChCOEF->setEnabled(exportacion);
            if (!exportacion) ChCOEF->setChecked(false);
        });
        paso([&] { LbAduana->setText(texto("idaduana")); });
        paso([&] {
            LbDespa->setText(QStringLiteral(" ") +
                             Global::BuscarPersonal(texto("cuitdespaduana"), QStringLiteral("despadu")));
        });
        paso([&] {
            LbCliente->setText(QStringLiteral(" ") +
                               Global::BuscarPersonal(texto("cuitcliente"), QStringLiteral("clientes")));
        });
        paso([&] {
            // Both counts in one statement, whatever the number of items.
            auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
            cn->Sql =
                QStringLiteral("select (select count(*) from item where id <> 0 and interno = ?) as valor, "
                               "(select count(*) from groupsubitems where interno = ?) as grupos");
            EntityStore::Recordset rs;
            cn->crearrs(rs, {interno, interno});
            LbItem->setText(f.EsNull(rs.Fields(QStringLiteral("Valor"))));
            LbSubItem->setText(f.EsNull(rs.Fields(QStringLiteral("grupos"))));
        });
    } else {
        // Without its header the interno cannot be worked on: one message, and
        // nothing of another interno is left on the panel.
        InternoCompleto = false;
        for (QLabel* l : {LbSubregimen, LbAduana, LbDespa, LbCliente, LbItem, LbSubItem})
            l->clear();
        ChCOEF->setEnabled(false);
        ChCOEF->setChecked(false);
        mostrar(LbEstadoCaratula, kIncompleto, Qt::red);
        LbEstadoItem->clear();
        UiHost::MousePointer(UiHost::vbArrow);
        if (caratulaLeida)
            UiHost::MsgBox(QStringLiteral("No se encuentra la carátula del interno ") + interno);
        detenido = true;
    }

    // ---- header completeness
    auto fallar = [&] {
        InternoCompleto = false;
        LbEstadoCaratula->setText(kIncompleto);
    };
    if (!detenido) {
        if (prueba([&] {
                // A zero FOB stops the checks here; the value is kept for the sub-item total
                // below.
                fob = f.EsNumero(campo("fobdivisas"));
                return fob == 0;
            })) {
            fallar();
            colorear(LbEstadoCaratula, Qt::red);
            detenido = true;
        }
    }
    // The sub-regime's field layout: a blank column means the field is in use.
    bool hayDest = false;
    bool destLeido = false;
    QString destVendedor, destCondicion;
    if (!detenido) {
        // The sub-regime's layout row; without it the seller and sale-condition checks below
        // always fail.
        paso([&] {
            auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("USUARIO"));
            cn->Sql = QStringLiteral("select * from dest where subreg = ?");
            EntityStore::Recordset dest;
            if (cn->crearrs(dest, {subregimen})) {
                destVendedor = f.EsNull(dest.Fields(QStringLiteral("Txtidvendedor")));
                destCondicion = f.EsNull(dest.Fields(QStringLiteral("Txtidcondventa")));
                hayDest = true;
            }
            destLeido = true;
        });
        // A blank sub-regime stops the checks; a missing layout row only warns, and the checks go
        // on and fail.
        if (prueba([&] { return subregimen.trimmed().isEmpty(); })) {
            fallar();
            colorear(LbEstadoCaratula, Qt::red);
            detenido = true;
        } else if (destLeido && !hayDest) {
            // The seller and sale-condition checks fail below; one message says why.
            UiHost::MsgBox(
                QStringLiteral("No se encuentra la configuración de la carátula para el subrégimen ") +
                subregimen);
        }
    }
    if (!detenido) {
        const bool djai = subregimen == QStringLiteral("DJAI");
        const bool lapi = subregimen == QStringLiteral("LAPI");
        // Every test runs, none stops the others, so each error met is reported separately.
        const std::vector<std::function<bool()>> fallas = {
            [&] { return subregimen.right(2) == QStringLiteral("06") && blanco("factura5"); },
            [&] { return blanco("idaduana"); },
            [&] { return blanco("cuitcliente"); },
            [&] { return blanco("cuitdespaduana"); },
            [&] { return !hayDest || (blanco("idvendedor") && destVendedor.trimmed().isEmpty() && !djai); },
            [&] { return blanco("fobcoddivisas"); },
            [&] { return f.EsNumero(campo("fobdivcambio")) == 0 || blanco("fobdivcambio"); },
        };
        for (const auto& falla : fallas)
            if (prueba(falla)) fallar();
        // Freight and insurance count only for imports.
        if (direccion == QStringLiteral("I") && !lapi && !djai) {
            const std::vector<std::function<bool()>> flete = {
                [&] {
                    // A null freight amount passes; a freight amount present and zero fails. The
                    // insurance amount below fails on zero or blank alike.
                    const QVariant v = campo("fletedivisas");
                    return !v.isNull() && f.EsNumero(v) == 0;
                },
                [&] { return blanco("fletecoddivisas"); },
                [&] { return f.EsNumero(campo("fletedivcambio")) == 0; },
                [&] { return f.EsNumero(campo("segurodivisas")) == 0 || blanco("segurodivisas"); },
                [&] { return blanco("segurocoddivisas"); },
                [&] { return f.EsNumero(campo("segurodivcambio")) == 0; },
            };
            for (const auto& falla : flete)
                if (prueba(falla)) fallar();
        }
        if (prueba([&] {
                // The sale condition follows the seller's rule, except that DJAI is not excused.
                return !hayDest || (blanco("idcondiciondeventa") && destCondicion.trimmed().isEmpty());
            }))
            fallar();

        // ---- header verdict
        if (InternoCompleto) {
            mostrar(LbEstadoCaratula, kCompletoSigno, Qt::black);
        } else {
            LbEstadoItem->clear();
            colorear(LbEstadoCaratula, Qt::red);
            // An incomplete header stops the sub-item and package checks; the task gating still
            // runs.
            detenido = true;
        }
    }

    if (!detenido) {
        // ---- sub-items: their FOB total, rounded to cents, against the header's amount
        double total = 0;
        // A failed read counts as complete, as a failed test takes its branch.
        const bool completos = prueba([&] {
            auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
            cn->Sql = QStringLiteral("select sum(fob) as total from subitems where interno = ?");
            EntityStore::Recordset rs;
            // No sum row leaves the total at 0, which fails, because the FOB is known not to be
            // zero here.
            if (cn->crearrs(rs, {interno}))
                total = VbFormat::Redondear(f.EsNumero(rs.Fields(QStringLiteral("Total"))), 2);
            return total == fob && VbFormat::Redondear(fob, 2) > 0;
        });
        if (completos) {
            mostrar(LbEstadoSubItem, kCompletoSigno, Qt::black);
            // ---- items
            paso([&] {
                // True while the items still wait for a run: the order options show, and for DJAI
                // so do the description choices.
                marca = ModGif::ProcItemEstablecido();
                if (marca) {
                    LbEstadoItem->setText(kSinGenerar);
                    frmOrdenar->setVisible(true);
                    if (subregimen == QStringLiteral("DJAI")) {
                        framDJAI->setVisible(true);
                        // With mixing unchecked and descriptions not to be sent, "No usar" is
                        // checked; otherwise the saved choice returns, and an unknown saved value
                        // leaves the options as they are.
                        if (!opDJAI_MezclarDescripciones->isChecked() && Global::gNoEnviarDescripcionAlITEM) {
                            opDJAI_No_Usar_Descripcion->setChecked(true);
                        } else {
                            const QString guardado = UserSettings::GetSetting(
                                kApp, kFlags, QStringLiteral("DJAI_USAR_DESCRIPCION"), QString());
                            if (guardado == QStringLiteral("MARIA"))
                                opDJAI_Usar_Descripcion_Maria->setChecked(true);
                            else if (guardado == QStringLiteral("CATALOGO"))
                                opDJAI_Usar_Descripcion_Catalogo->setChecked(true);
                            else if (guardado == QStringLiteral("MEZCLA"))
                                opDJAI_MezclarDescripciones->setChecked(true);
                        }
                    }
                    colorear(LbEstadoItem, Qt::red);
                } else {
                    LbEstadoItem->setText(kGenerado);
                    frmOrdenar->setVisible(false);
                    framDJAI->setVisible(false);
                    colorear(LbEstadoItem, Qt::black);
                }
            });
        } else {
            InternoCompleto = false;
            mostrar(LbEstadoSubItem, kIncompleto, Qt::red);
            // Incomplete sub-items do not stop the package check below.
            LbEstadoItem->clear();
        }

        // ---- packages, for exports only
        if (direccion != QStringLiteral("E")) {
            // Imports and others never need packages or certificates of origin.
            CmdBultos->setEnabled(false);
            cmdCertOrig->setEnabled(false);
        } else {
            // Starts complete; any failing requirement below turns it incomplete.
            mostrar(LbEstadoBultos, kCompleto, Qt::black);
            std::vector<std::function<bool()>> faltan;
            // "1": the packages are not transferred, so nothing is required.
            if (!prueba([&] { return texto("factura9").trimmed() == QStringLiteral("1"); })) {
                // This code and type pair needs only the weight; any other pair needs number,
                // code, type, weight and the second amount.
                if (prueba([&] {
                        return texto("BULCOD") == QStringLiteral("32") &&
                               texto("BULTIP") == QStringLiteral("A");
                    })) {
                    faltan = {[&] { return f.EsNumero(campo("BULPES")) == 0; }};
                } else {
                    faltan = {
                        [&] { return blanco("BULNRO"); },
                        [&] { return blanco("BULCOD"); },
                        [&] { return blanco("BULTIP"); },
                        [&] { return f.EsNumero(campo("BULPES")) == 0; },
                        [&] { return f.EsNumero(campo("BULDES")) == 0; },
                    };
                }
            }
            // No early exit: each failing requirement marks the label again.
            for (const auto& falta : faltan)
                if (prueba(falta)) mostrar(LbEstadoBultos, kIncompleto, Qt::red);
        }
    }
    UiHost::MousePointer(UiHost::vbArrow);

    // ---- which tasks the state allows
    const bool ok = InternoCompleto;
    const bool exportacion = direccion == QStringLiteral("E");
    // Read back from the labels: a label that a stopped refresh left untouched still counts.
    const bool generado = LbEstadoItem->text() == kGenerado;
    const bool bultos = LbEstadoBultos->text() == kCompleto;
    const bool temporal = ModGif::SubregimenTemporal(subregimen);
    const bool grupo2 = ModTablas::SubregimenGrupo2(LbSubregimen->text());
    cmdITEM->setEnabled(ok);
    // The order options show again for items waiting for a run, once the interno is complete.
    if (LbEstadoItem->text() == kSinGenerar && ok) frmOrdenar->setVisible(true);
    if (exportacion) {
        CmdBultos->setEnabled(ok);
        cmdCertOrig->setEnabled(ok);
    }
    // For a complete export the transfer and both exports wait for complete packages.
    if (exportacion && ok) {
        CmdTransMaria->setEnabled(bultos);
        cmdExportar->setEnabled(bultos);
        cmdExportINS->setEnabled(bultos && temporal);
        CmdPrint->setEnabled(grupo2);
        CmdHojaVal->setEnabled(true);
    } else if (subregimen == QStringLiteral("IDA4") && ok) {
        CmdTransMaria->setEnabled(true);
        cmdExportar->setEnabled(generado);
        cmdExportINS->setEnabled(temporal);
        CmdPrint->setEnabled(grupo2);
    } else {
        CmdTransMaria->setEnabled(ok);
        cmdExportar->setEnabled(ok);
        cmdExportINS->setEnabled(temporal && ok);
        CmdPrint->setEnabled(grupo2 && ok);
    }
    CmdPresupuesto->setEnabled(ok);
    // The extra information is for LAPI and DJAI only, once the items are generated.
    Command1->setEnabled((subregimen == QStringLiteral("LAPI") || subregimen == QStringLiteral("DJAI")) &&
                         generado && ok);
    // Items waiting to be assembled again hold back everything built on them.
    if (marca)
        for (QPushButton* b : {CmdTransMaria, CmdBultos, cmdCertOrig, CmdPresupuesto, CmdHojaVal, cmdExportar,
                               cmdExportINS, CmdPrint})
            b->setEnabled(false);
}

// ------------------------------------------------------------------ launchers

void FrmDetalleInterno::lanzar(const std::function<void()>& accion) {
    // An AppError restores the pointer and shows its description and number; other errors pass
    // through.
    try {
        accion();
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number),
                       UiHost::vbCritical);
    }
}

void FrmDetalleInterno::cmdCaratula_Click() {
    lanzar([this] {
        // The interno is taken from the summary label rather than the tag; FijarInterno sets both
        // to the same text.
        QString interno = LbInterno->text();
        Global::CargarCaratula(interno);
    });
}

void FrmDetalleInterno::CmdSubItems_Click() {
    try {
        FrmSubItems* f = FrmSubItems::Instancia();
        // The sub-item window works on the hub's interno through its tag.
        ControlTag::SetTag(f, tag());
        const std::array<std::vector<QWidget*>, 8> secciones = {{
            {f->FramCatalogo},
            {f->FramEstadistica},
            {f->FramPais},
            {f->FramestadoMercaderia},
            {f->LbProrrateo, f->TxtCodProrrateo},
            {f->cboBiendeUso},
            {f->FramInsumos},
            {f->FramCanc},
        }};
        // Only hides: a checked flag leaves its section as the window has it.
        for (int i = 0; i < 8; ++i)
            if (CkFlag[i]->checkState() == Qt::Unchecked)
                for (QWidget* w : secciones[i])
                    w->setVisible(false);
        f->show();
        f->raise();
        UiHost::MousePointer(UiHost::vbArrow);
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" [ CargarSubItems.Load ] ") +
                       e.Description);
    }
}

void FrmDetalleInterno::cmdITEM_Click() {
    int linea = 10;
    try {
        // Assumed a success; the assembly window may change it before it is read below.
        Global::gResultadoArmado = QStringLiteral("SI");
        linea = 20;
        // Mixing descriptions needs the internos connection tagged "SQL"; otherwise nothing runs.
        if (Global::gDAM->getDataConnectionTAG(QStringLiteral("INTERNOS")) != QStringLiteral("SQL") &&
            opDJAI_MezclarDescripciones->isChecked()) {
            UiHost::MsgBox(
                QStringLiteral("No puede usar la opcion DJAI - MEZCLAR DESCRIPCIONES porque no tiene "
                               "Quenda 3 version SQL Server"),
                UiHost::vbExclamation);
            return;
        }
        linea = 30;
        // False when the items are already generated: no run, and the item window just opens
        // below.
        if (ModGif::ProcItemEstablecido()) {
            // A run rebuilds the rows the item window shows: the window closes
            // first through its Escape path, and while it stays open nothing runs.
            if (FrmVerItem* abierta = FrmVerItem::Existente())
                if (!abierta->CerrarComoEscape() || FrmVerItem::Existente()) return;
            linea = 40;
            Global::gCalcularServicioDigitalizacion = chkCalcularServicioDigitalizacion->isChecked();
            UserSettings::SaveSetting(kApp, kFlags, QStringLiteral("CALCULAR_SERVICIO_DIGITALIZACION"),
                                      Global::gCalcularServicioDigitalizacion ? QStringLiteral("S")
                                                                              : QStringLiteral("N"));
            linea = 50;
            // DJAI needs a description choice: 0 none, 1 the stored description, 2 the
            // catalogue's, 3 mixed; "No usar" alone stores no setting.
            if (LbSubregimen->text() == QStringLiteral("DJAI")) {
                const QString clave = QStringLiteral("DJAI_USAR_DESCRIPCION");
                if (opDJAI_No_Usar_Descripcion->isChecked()) {
                    Global::gNoEnviarDescripcionAlITEM = true;
                    Global::gDJAIUsarDescripcion = 0;
                } else if (opDJAI_Usar_Descripcion_Maria->isChecked()) {
                    Global::gNoEnviarDescripcionAlITEM = false;
                    Global::gDJAIUsarDescripcion = 1;
                    UserSettings::SaveSetting(kApp, kFlags, clave, QStringLiteral("MARIA"));
                } else if (opDJAI_Usar_Descripcion_Catalogo->isChecked()) {
                    Global::gNoEnviarDescripcionAlITEM = false;
                    Global::gDJAIUsarDescripcion = 2;
                    UserSettings::SaveSetting(kApp, kFlags, clave, QStringLiteral("CATALOGO"));
                } else if (opDJAI_MezclarDescripciones->isChecked()) {
                    Global::gNoEnviarDescripcionAlITEM = true;
                    Global::gDJAIUsarDescripcion = 3;
                    UserSettings::SaveSetting(kApp, kFlags, clave, QStringLiteral("MEZCLA"));
                } else {
                    UiHost::MsgBox(
                        QStringLiteral(
                            "Debe seleccionar una opción de Descripcion DJAI para el armado de item"),
                        UiHost::vbExclamation);
                    return;
                }
            }
            linea = 60;
            // 1 orders by NCM, 2 by load order, the values Form_Load reads back.
            Global::gArmarItem = opOrdenxNCM->isChecked() ? 1 : 2;
            linea = 70;
            Global::gRecalcularLiquidacion = true;
            Global::gCalcularMultas = ChMulta->isChecked();
            linea = 80;
            {
                // The run reports the coefficient box's state through the callback; the braces end
                // the dialog before the flags are read.
                FrmArmarItem armado(
                    tag(), [this](bool marcado) { ChCOEF->setChecked(marcado); }, this);
                UiHost::MostrarModal(armado);
            }
            linea = 90;
            // The coefficient applies only when the sub-regime starts with "E", in either case,
            // and the box ended checked.
            Global::gCalcularCoefExpo =
                LbSubregimen->text().left(1).toUpper() == QStringLiteral("E") && ChCOEF->isChecked();
        }
        linea = 100;
        // A run that did not end in "SI" marks the items pending again and blanks this interno's
        // AEC setting.
        if (Global::gResultadoArmado != QStringLiteral("SI")) {
            ModGif::ProcItemEstablecer(true);
            UserSettings::SaveSetting(kApp, QStringLiteral("AEC"), tag(), QString());
        } else {
            linea = 110;
            // Shown in the main window's area, or brought forward when open.
            FrmVerItem::Instancia();
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Seccion(e, QStringLiteral("FrmDetalleInterno.cmdITEM_Click"), linea));
    }
}

void FrmDetalleInterno::CmdBultos_Click() {
    lanzar([this] {
        FrmBultos bultos(tag(), this);
        UiHost::MostrarModal(bultos);
    });
}

void FrmDetalleInterno::CmdTransMaria_Click() {
    lanzar([this] {
        QString interno = tag();
        // True means differences were found; only an explicit Yes goes on to the transfer.
        if (ComprobarInterno(interno)) {
            const int r = UiHost::MsgBox(
                QStringLiteral(
                    "ADVERTENCIA IMPORTANTE!!!\n\nSe han encontrado diferencias entre la operacion "
                    "cargada,\ny la informacion a enviar al SIM, ¿desea continuar?"),
                UiHost::vbYesNo | UiHost::vbCritical,
                QStringLiteral("Diferencias en Operacion - Confirmacion de la Operacion"));
            // The user was asked whether to go on: No ends the transfer here.
            if (r != UiHost::vbYes) return;
        }
        FilingExport::Transfer t;
        // The transfer gets the ini path, the data store, the interno and whether external
        // commissions go too.
        t.pasarPathQuendaIni = Global::gArchivoINI;
        t.setEntityStore(*Global::gDAM);
        t.NumeroInterno = interno;
        t.TransferirComsionesExt = Global::gEnviarComExt;
        t.Mostrar();
    });
}

void FrmDetalleInterno::CmdPresupuesto_Click() {
    lanzar([] {
        FrmPresupuesto* p = FrmPresupuesto::Instancia();
        p->show();
        p->raise();
    });
}

void FrmDetalleInterno::Command1_Click() {
    lanzar([this] {
        PermitInfo::Builder b;
        // The permit builder works on the internos and NCM connections for the hub's interno.
        b.setConexionAInternos(Global::gCnnInternos);
        b.setConexionANcm(Global::gCnnNCM);
        b.iniciar(tag());
    });
}

// Import when the text starts with I, T, D or R, is exactly LAPI, or starts with ZF but neither
// ZFTR nor ZFRE: "I123" and "ZF12" are imports, "ZFTR1" and "E123" are not.
bool FrmDetalleInterno::EsImportacionHojaVal(const QString& s) {
    for (const char* inicio : {"I", "T", "D", "R"})
        if (s.startsWith(QLatin1String(inicio))) return true;
    if (s == QStringLiteral("LAPI")) return true;
    return s.startsWith(QStringLiteral("ZF")) && !s.startsWith(QStringLiteral("ZFTR")) &&
           !s.startsWith(QStringLiteral("ZFRE"));
}

void FrmDetalleInterno::CmdHojaVal_Click() {
    lanzar([this] {
        const bool importacion = EsImportacionHojaVal(LbSubregimen->text());
        ValuationSheet::Form f;
        f.coneccion(Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL")),
                    Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS")),
                    Global::gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS")));
        f.IniPath = MenuP::CarpetaFormularios();
        f.NROInte = tag();
        f.Vinculado = 1;
        // 0 for import, 1 for everything else.
        f.TipoDespacho = importacion ? 0 : 1;
        UiHost::MousePointer(UiHost::vbHourglass);
        f.Mostrar();
        UiHost::MousePointer(UiHost::vbArrow);
    });
}

void FrmDetalleInterno::Command4_Click() {
    lanzar([this] { AbrirNomenclador(); });
}

void FrmDetalleInterno::AbrirNomenclador() {
    // Opens the consultation window or brings the open one forward.
    FrmPrincipal::MostrarUnica<FrmConsultas>();
}

void FrmDetalleInterno::cmdCertOrig_Click() {
    try {
        OriginCertificates::Launcher l;
        l.cdodata = tag();
        l.IniciaProyecto();
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number),
                       UiHost::vbCritical);
    }
}

void FrmDetalleInterno::cmdExportINS_Click() {
    try {
        // Each click replaces the global catalogue with a fresh one.
        Global::gTempStock = std::make_unique<TempStock::Catalog>();
        StoreLink::Handle datos, quenda;
        datos.EstadoConexion();
        quenda.EstadoConexion();
        Global::gTempStock->ADUANA = LbAduana->text();
        Global::gTempStock->ConectarDB(datos, nullptr, &quenda);
        Global::gTempStock->Interno_Externo = tag();
        Global::gTempStock->Importar();
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                           QStringLiteral(" - Seccion [Quenda.frmdetalleinterno.cmdExportINS]"),
                       UiHost::vbCritical);
    }
}

void FrmDetalleInterno::CmdPrint_Click() {
    try {
        SupplyLedger::Engine insumos;
        StoreLink::Handle datos, quenda;
        datos.EstadoConexion();
        quenda.EstadoConexion();
        insumos.setVincularDatos(&datos);
        insumos.setVincularDatosQuenda(&quenda);
        // Without the code book the click ends in the catch with a message, before the ledger is
        // generated.
        if (!Global::gCodeBook)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"),
                           QStringLiteral("QUENDA"));
        insumos.SubRegimen = Global::gCodeBook->getSubRegimen(LbSubregimen->text());
        insumos.ADUANA = Global::gCodeBook->getAduanaDescripcion(LbAduana->text());
        insumos.Interno = tag();
        // Forms are read from the forms folder under the program's folder.
        insumos.Dir_Formularios = Sistema::CarpetaPrograma() + QStringLiteral("forms/");
        insumos.GenerarIMP();
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\nSeccion [QUENDA.frmDetalleinterno]"),
                       UiHost::vbCritical);
    }
}

void FrmDetalleInterno::cmdExportar_Click() {
    try {
        // The stock database sits beside the internos database; both are handed over as paths.
        const QString base = Global::gBaseInternos;
        // Case-sensitive: "/datos/internos.db" becomes "/datos/artcanins.db", while "Internos.db"
        // stays as it is and the stock path equals the base.
        QString stock = base;
        stock.replace(QStringLiteral("internos.mdb"), QStringLiteral("artcanins.mdb"), Qt::CaseSensitive);
        stock.replace(QStringLiteral("internos.db"), QStringLiteral("artcanins.db"), Qt::CaseSensitive);
        DischargeStock::Loader l;
        l.Ubicacion_Base_Datos = stock;
        l.Numero_Interno = tag();
        l.ITEM = 0;
        l.Base_Quenda = base;
        // A failed connection shows one message and imports nothing.
        if (!l.Conectar_DB())
            UiHost::MsgBox(QStringLiteral("Error en conectar con base de datos."), UiHost::vbCritical);
        else
            l.Importar();
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description +
                           QStringLiteral("\n\nSeccion [QUENDA.Detalleinterno.cmdExportar]"),
                       UiHost::vbCritical);
    }
}

// ------------------------------------------------------------------ DJAI options

void FrmDetalleInterno::opDJAI_MezclarDescripciones_Click() {
    // Only warns: the choice stays checked, and cmdITEM_Click refuses the run while the connection
    // is not tagged "SQL".
    if (Global::gDAM->getDataConnectionTAG(QStringLiteral("INTERNOS")) != QStringLiteral("SQL"))
        UiHost::MsgBox(
            QStringLiteral("DJAI - MEZCLAR DESCRIPCIONES - Opción valida para Quenda v3 SQL Server"),
            UiHost::vbExclamation);
}

void FrmDetalleInterno::opDJAI_Usar_Descripcion_Catalogo_MouseUp() {
    // Released fires on every release; the warning shows only when the option ends checked.
    if (opDJAI_Usar_Descripcion_Catalogo->isChecked())
        UiHost::MsgBox(QStringLiteral("Esta opción REEMPLAZA el campo DESCRIPCION_MARIA por DESCRIPCION (del "
                                      "catálogo) en la carga de subitems."),
                       UiHost::vbExclamation);
}

// ------------------------------------------------------------------ queries

int FrmDetalleInterno::obternerCampo071DeUnaDeterminadaPA(const QString& posicion) {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
        EntityStore::Recordset rs;
        // -1 when the position has no such field row; the caller compares codes numerically, so -1
        // ranks below every code.
        if (!Posicion::LeerExacta(*cn, QStringLiteral("\"071\""), posicion, true, rs)) return -1;
        const QString codigo = Global::gFormat->EsNull(rs.Fields(0)).trimmed();
        // Only codes 1, 2, 3, 4 and 8 come back as numbers; any other value gives 0, as does an
        // error after its message.
        for (const char* c : {"1", "2", "3", "4", "8"})
            if (codigo == QLatin1String(c)) return codigo.toInt();
        return 0;
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Procedimiento(e, QStringLiteral("obternerCampo071DeUnaDeterminadaPA"),
                                                  QStringLiteral("FrmDetalleInterno")));
        return 0;
    }
}

int FrmDetalleInterno::obtenerPlazoIngresoDeDivisasExpoDias(const QString& interno) {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral(
            "select ncm, fobtotal from item where interno = ? and id <> 0 order by fobtotal desc");
        EntityStore::Recordset rs;
        if (!cn->crearrs(rs, {interno}))
            throw AppError(kSinItems, QStringLiteral("No se encuentra el Interno con sus items armados "),
                           QStringLiteral("Informar NCM de mayor FOB en Items"));
        // The window keeps room for 301 items, as it always did.
        if (rs.RecordCount() > 301)
            throw AppError(9, QStringLiteral("Subscript out of range"), QStringLiteral("QUENDA"));
        // The first row has the largest FOB; rows tied with it can replace it only with a larger
        // code.
        posicionMayorFob = Global::gFormat->EsNull(rs.Fields(QStringLiteral("ncm")));
        int respuesta = obternerCampo071DeUnaDeterminadaPA(posicionMayorFob);
        double fobAnterior = Global::gFormat->EsNumero(rs.Fields(QStringLiteral("fobtotal")));
        for (rs.MoveNext(); !rs.Eof(); rs.MoveNext()) {
            const double fob = Global::gFormat->EsNumero(rs.Fields(QStringLiteral("fobtotal")));
            // Stops at the first FOB below the tie: FOBs 500 (code 2), 500 (code 4), 300 give code
            // 4 and the second item's NCM.
            if (fob != fobAnterior) break;
            const QString posicion = Global::gFormat->EsNull(rs.Fields(QStringLiteral("ncm")));
            const int codigo = obternerCampo071DeUnaDeterminadaPA(posicion);
            if (codigo > respuesta) {
                respuesta = codigo;
                posicionMayorFob = posicion;
            }
            fobAnterior = fob;
        }
        return respuesta;
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Procedimiento(e, QStringLiteral("obtenerPlazoIngresoDeDivisasExpoDias"),
                                                  QStringLiteral("FrmDetalleInterno")));
        // An error, the no-items case included, shows its message and gives 0.
        return 0;
    }
}
