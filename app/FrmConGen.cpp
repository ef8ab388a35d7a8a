/*
 * Builds the general options window and moves its values between the controls, the shared Global
 * settings, the "GENERAL" section of the configuration file and a per-user settings store.
 * Form_Load runs cargar, which first takes the file path from Global and then fills each control,
 * setting many shared settings along the way; afterwards it installs eventFilter on the window and
 * its child widgets. Every key press goes through eventFilter to Form_KeyDown, and only Escape
 * acts. Escape runs guardar, which sets the shared settings from the controls, queues each file
 * value through escribir and writes the whole queue in one call through grabar. Per-user values
 * are saved directly, outside that queue, and a failed file write surfaces as EscrituraFallida,
 * which Form_KeyDown absorbs.
 */
#include "app/FrmConGen.h"

#include "app/ArchivosINI.h"
#include "app/ClCntrl.h"
#include "app/Global.h"
#include "data/Coercer.h"
#include "liquidation/ClassLiquidacion.h"
#include "platform/AppError.h"
#include "platform/ImpresorasInstaladas.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {

// GENERAL names both the configuration file section that leer reads and a per-user store group
// (used with OBJ and CANCEL_MANUAL); QUENDA, OBJ and RESTAR_PER_MER form the per-user path for the
// "Restar Mermas y Pérdidas" flag.
const QString GENERAL = QStringLiteral("GENERAL");
const QString QUENDA = QStringLiteral("QUENDA");
const QString OBJ = QStringLiteral("OBJ");
const QString RESTAR_PER_MER = QStringLiteral("INSTMP.RestarPerMer");
const QString CANCEL_MANUAL = QStringLiteral("CancelManual");
// The supplies component keeps its own extended decimal value mode here.
const QString SUPPLY_LEDGER = QStringLiteral("SupplyLedger");
// CONFIG and OP_VDE, under SUPPLY_LEDGER, address the per-user extended decimal value flag shown
// in chINSTEMPVDE.
const QString CONFIG = QStringLiteral("CONFIG");
const QString OP_VDE = QStringLiteral("opVDE");

// A write to the configuration file that failed; ArchivosINI has told the user.
struct EscrituraFallida {};

// The file and the per-user store hold flags as "S" or "N"; the readers below treat anything but
// an exact "S" as false.
QString SN(bool si) {
    return si ? QStringLiteral("S") : QStringLiteral("N");
}

// A number typed with the user's decimal separator (or a point).
bool EsNumero(const QString& texto, double& numero) {
    return ValueKit::Coercer::LeerNumero(texto, numero);
}
bool EsNumero(const QString& texto) {
    double d = 0;
    return EsNumero(texto, d);
}

// A number written in the user's number format.
QString FormatoRegional(double numero) {
    // The default locale is used without group separators and with up to 15 significant digits, so
    // 35 becomes "35" and 35.5 becomes "35,5" under a comma-decimal locale.
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(numero, 'g', 15);
}

// Uses the shared format object when one exists; otherwise a temporary Coercer does the
// conversion.
QString PuntoDecimal(const QString& texto) {
    if (Global::gFormat) return Global::gFormat->PonerPuntoDecimal(texto);
    return ValueKit::Coercer().PonerPuntoDecimal(texto);
}

} // namespace

// Every widget is parented to the window, so Qt owns and deletes them; the layouts below only
// reparent them into their group boxes and pages.
FrmConGen::FrmConGen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmConGen"));
    setWindowTitle(QStringLiteral("Configuración General"));

    auto casilla = [this](const char* nombre, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QLatin1String(nombre));
        return c;
    };
    auto caja = [this](const char* nombre, int ancho) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QLatin1String(nombre));
        t->setFixedWidth(ancho);
        return t;
    };
    auto combo = [this](const char* nombre) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(nombre));
        return c;
    };
    auto grupo = [this](const QString& titulo) { return new QGroupBox(titulo, this); };

    cboListado = combo("cboListado");
    cboListado->addItems({QStringLiteral("Numero de Interno"), QStringLiteral("Fecha de Creación")});
    // No entry is selected until cargar runs; it stays that way if the stored LISTADO is a number
    // outside the two entries.
    cboListado->setCurrentIndex(-1);
    chkMostrarOperaciones = casilla("chkMostrarOperaciones", QStringLiteral("Mostrar todas las operaciones"));

    chResponderOpcionesObligatorio =
        casilla("chResponderOpcionesObligatorio", QStringLiteral("Responder Opciones - Obligatorio"));
    chVendedorxNombre = casilla("chVendedorxNombre", QStringLiteral("Buscar Vendedor por Nombre"));

    textIniciales = caja("textIniciales", 40);
    // INICIALES is capped at two characters here, and guardar upper-cases it before writing.
    textIniciales->setMaxLength(2);
    chkEnviarComExt =
        casilla("chkEnviarComExt",
                QStringLiteral("Comisiones al Exterior: Cuando no posea, transferir valor 0 (CERO)"));
    chCANCSinStock = casilla("chCANCSinStock", QStringLiteral("Carga manual sin Stock"));
    txtIndMaxArancel = caja("txtIndMaxArancel", 70);
    txtPrefPorc = caja("txtPrefPorc", 70);
    chINSTEMPVDE =
        casilla("chINSTEMPVDE", QStringLiteral("Habilitar Modo: Valor Decimal Extendido, valido si "
                                               "tiene que descargar valores muy chicos"));
    chINSTEMPPerMer = casilla("chINSTEMPPerMer", QStringLiteral("Restar Mermas y Pérdidas"));
    rutaLabel = new QLabel(this);
    rutaLabel->setObjectName(QStringLiteral("rutaLabel"));
    rutaLabel->setWordWrap(true);

    Check5 = casilla("Check5", QStringLiteral("No borrar sufijos al cambiar NCM"));
    chSbtFuncionCargaPor =
        casilla("chSbtFuncionCargaPor", QStringLiteral("Habilitar carga Cantidad/Unitario - Cantidad/FOB"));
    Check1 = casilla("Check1", QStringLiteral("Agregar Artículo nuevo en Catálogo"));
    Check2 = casilla("Check2", QStringLiteral("Mostrar los 100 primeros artículos"));
    Check3 = casilla("Check3", QStringLiteral("Guardar FOB y Kg Neto Unitario en Catálogo"));
    chFlgArtModSub =
        casilla("chFlgArtModSub", QStringLiteral("Modificar los cambios del articulo en Catálogo"));
    Check4 = casilla("Check4", QStringLiteral("En armado cambiar \"Cod Art.\" por \"Otros\""));
    chkSBTForzarARTenAI =
        casilla("chkSBTForzarARTenAI", QStringLiteral("Forzar Código Artículo en Sufijo AI"));
    chSbtNroArtAI =
        casilla("chSbtNroArtAI", QStringLiteral("Al insertar subit en sufijo (AI) colocar el Nro. Artículo"));
    chSbtMostrarAsc =
        casilla("chSbtMostrarAsc", QStringLiteral("Mostrar los subitem's en forma descendente"));
    chSbtMantDatos = casilla("chSbtMantDatos", QStringLiteral("Mantener todos los datos al grabar"));
    chSbtMantCodart = casilla("chSbtMantCodart", QStringLiteral("Mantener Código de Artículo al grabar"));

    chkNoMandarDescripcionenITEM =
        casilla("chkNoMandarDescripcionenITEM", QStringLiteral("No mandar descripcion de articulos en DJAI"));
    Chk_NoCalcularLiquidacion = casilla("Chk_NoCalcularLiquidacion",
                                        QStringLiteral("No Calcular LIQUIDACION (Agiliza armado de items)"));
    chVfySbtDup = casilla(
        "chVfySbtDup", QStringLiteral("Verificar Subitem's duplicados por problemas de redondeo en factura"));
    chByArt = casilla("chByArt", QStringLiteral("en el armado tener en cuenta Código de Artículo"));
    // Both radio buttons end up in the same "Armado de Item's" box, so as auto-exclusive siblings
    // they exclude one another; cargar always checks exactly one.
    opARMARITEM1 =
        new QRadioButton(QStringLiteral("Ordenar Item's por Posición Arancelaria Ascendente"), this);
    opARMARITEM1->setObjectName(QStringLiteral("opARMARITEM1"));
    opARMARITEM2 = new QRadioButton(QStringLiteral("Ordenar Item's por orden de cargar en subitem's"), this);
    opARMARITEM2->setObjectName(QStringLiteral("opARMARITEM2"));

    txtRIN = caja("txtRIN", 70);
    TxtRNI = caja("TxtRNI", 70);
    LstImpresoras = combo("LstImpresoras");
    LstImpresoras->setMinimumWidth(180);

    // Layout.
    auto* titulo = new QLabel(QStringLiteral("Configuración General - QUENDA Windows"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);

    auto* arriba = new QGridLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Ordenar internos por:"), this), 0, 0);
    arriba->addWidget(cboListado, 0, 1);
    arriba->addWidget(chkMostrarOperaciones, 0, 2);

    auto* caratula = grupo(QStringLiteral("Carátula"));
    auto* lc = new QVBoxLayout(caratula);
    lc->addWidget(chResponderOpcionesObligatorio);
    lc->addWidget(chVendedorxNombre);

    auto* otros = grupo(QStringLiteral("Otros"));
    auto* lo = new QGridLayout(otros);
    int fila = 0;
    lo->addWidget(new QLabel(QStringLiteral("INICIALES:"), otros), fila, 0);
    lo->addWidget(textIniciales, fila, 1);
    lo->addWidget(new QLabel(QStringLiteral("Máximo 2 letras"), otros), fila++, 2);
    lo->addWidget(chkEnviarComExt, fila++, 0, 1, 4);
    lo->addWidget(new QLabel(QStringLiteral("CANCELACIONES"), otros), fila++, 0, 1, 4);
    lo->addWidget(chCANCSinStock, fila++, 0, 1, 4);
    lo->addWidget(new QLabel(QStringLiteral("DIEM-CHINA"), otros), fila++, 0, 1, 4);
    lo->addWidget(new QLabel(QStringLiteral("Ind. Max. Arancel"), otros), fila, 0);
    lo->addWidget(txtIndMaxArancel, fila, 1);
    lo->addWidget(new QLabel(QStringLiteral("Preferencia Porcentual"), otros), fila, 2);
    lo->addWidget(txtPrefPorc, fila++, 3);
    lo->addWidget(new QLabel(QStringLiteral("INSUMOS TEMPORALES"), otros), fila++, 0, 1, 4);
    lo->addWidget(chINSTEMPVDE, fila++, 0, 1, 4);
    lo->addWidget(chINSTEMPPerMer, fila++, 0, 1, 4);
    lo->addWidget(new QLabel(QStringLiteral("UBICACION QUENDA.INI:"), otros), fila++, 0, 1, 4);
    lo->addWidget(rutaLabel, fila++, 0, 1, 4);

    auto* subitems = grupo(QStringLiteral("Carga Subitem's"));
    auto* ls = new QVBoxLayout(subitems);
    for (QCheckBox* c :
         {Check5, chSbtFuncionCargaPor, Check1, Check2, Check3, chFlgArtModSub, Check4, chkSBTForzarARTenAI,
          chSbtNroArtAI, chSbtMostrarAsc, chSbtMantDatos, chSbtMantCodart})
        ls->addWidget(c);

    auto* armado = grupo(QStringLiteral("Armado de Item's"));
    auto* la = new QVBoxLayout(armado);
    for (QCheckBox* c : {chkNoMandarDescripcionenITEM, Chk_NoCalcularLiquidacion, chVfySbtDup, chByArt})
        la->addWidget(c);
    la->addWidget(opARMARITEM1);
    la->addWidget(opARMARITEM2);

    auto* iva = grupo(QStringLiteral("Valores IVA"));
    auto* li = new QGridLayout(iva);
    li->addWidget(new QLabel(QStringLiteral("Inscripto"), iva), 0, 0);
    li->addWidget(txtRIN, 0, 1);
    li->addWidget(new QLabel(QStringLiteral("No Inscripto"), iva), 1, 0);
    li->addWidget(TxtRNI, 1, 1);

    auto* impresoras = grupo(QStringLiteral("Impresoras"));
    auto* lp = new QVBoxLayout(impresoras);
    lp->addWidget(LstImpresoras);

    // Two pages, so that the window fits the main window: the general options,
    // and those of the sub-item window and of the assembly run.
    auto* paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    auto* general = new QWidget(paginas);
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(caratula);
    izquierda->addWidget(iva);
    izquierda->addWidget(impresoras);
    izquierda->addStretch();
    auto* lg = new QHBoxLayout(general);
    lg->addLayout(izquierda);
    lg->addWidget(otros, 1, Qt::AlignTop);
    paginas->addTab(general, QStringLiteral("General"));
    auto* carga = new QWidget(paginas);
    auto* lca = new QHBoxLayout(carga);
    lca->addWidget(subitems, 0, Qt::AlignTop);
    lca->addWidget(armado, 0, Qt::AlignTop);
    paginas->addTab(carga, QStringLiteral("Subitem's y Armado de Item's"));

    auto* l = new QVBoxLayout(this);
    l->addWidget(titulo);
    l->addLayout(arriba);
    l->addWidget(paginas);
    l->addWidget(new QLabel(QStringLiteral("ESC [Salir]"), this), 0, Qt::AlignRight);
}

// Reads only the GENERAL section, and only from archivoINI_, so cargar must set that path before
// its first call.
QString FrmConGen::leer(const QString& clave) const {
    return ArchivosINI::LeerINI(GENERAL, clave, archivoINI_);
}

// Only queues the value; nothing reaches the file until grabar runs.
void FrmConGen::escribir(const QString& clave, const QString& valor) {
    porGrabar_.push_back({GENERAL, clave, valor});
}

// Writes the values of the save so far in one go, so that a failure names
// every value it did not write.
void FrmConGen::grabar() {
    // std::exchange empties the queue before writing, so a failed write leaves no stale values for
    // the next save.
    const QList<ArchivosINI::Valor> valores = std::exchange(porGrabar_, {});
    // A failure is only signalled here; the user has already been told, and Form_KeyDown absorbs
    // the exception.
    if (!ArchivosINI::EscribirINI(valores, archivoINI_)) throw EscrituraFallida{};
}

void FrmConGen::Form_Load() {
    try {
        // An AppError from reading stops the filling where it happened, reports it, and still lets
        // the key handling below be installed.
        cargar();
    } catch (const AppError& e) {
        UiHost::MsgBox(QStringLiteral("[Leer Config] ") + QString::number(e.Number) +
                       QStringLiteral("  -  ") + e.Description);
    }
    // The window sees every key before its controls do.
    installEventFilter(this);
    // findChildren is recursive and runs after cargar, so widgets created during loading are
    // filtered too; only widgets that exist at this moment get the filter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Creates ClCntrl objects and adds printers on each call, so it expects to run once per window.
void FrmConGen::cargar() {
    using namespace Global;
    chINSTEMPPerMer->setEnabled(gTempStockInstalado);
    chINSTEMPVDE->setEnabled(gTempStockInstalado);
    // Without the temporary stock component both boxes are disabled and the shared flag is forced
    // off; the VDE box is left as constructed, unchecked.
    if (!gTempStockInstalado) {
        gRestarPerMer = false;
        chINSTEMPPerMer->setChecked(false);
    } else {
        gRestarPerMer =
            UserSettings::GetSetting(QUENDA, OBJ, RESTAR_PER_MER, QStringLiteral("N")) == QStringLiteral("S");
        chINSTEMPPerMer->setChecked(gRestarPerMer);
        chINSTEMPVDE->setChecked(UserSettings::GetSetting(SUPPLY_LEDGER, CONFIG, OP_VDE,
                                                          QStringLiteral("N")) == QStringLiteral("S"));
    }

    // The path must be copied before any leer call below, since leer reads from archivoINI_.
    archivoINI_ = gArchivoINI;
    rutaLabel->setText(archivoINI_);

    textIniciales->setText(leer(QStringLiteral("INICIALES")));

    // The IVA boxes are linked to their ClCntrl objects before the stored rates are put in them.
    oRIN = new ClCntrl(this);
    oRIN->sLinkText(txtRIN);
    oRNI = new ClCntrl(this);
    oRNI->sLinkText(TxtRNI);
    txtRIN->setText(leer(QStringLiteral("IVARIN")));
    TxtRNI->setText(leer(QStringLiteral("IVARNI")));
    {
        // Only text that reads as a number is passed through ReemplazarSeparadorDecimal; any other
        // stored text is shown as read. The block limits the liquidation object's lifetime to this
        // step.
        ClassLiquidacion liquidacion;
        for (QLineEdit* t : {txtRIN, TxtRNI}) {
            if (!EsNumero(t->text())) continue;
            QString texto = t->text();
            t->setText(liquidacion.ReemplazarSeparadorDecimal(texto));
        }
    }

    // A position that is no entry leaves nothing selected, without a message.
    double listado = 0;
    // Text that is not a number selects the first entry. A number is rounded first, so "1" selects
    // "Fecha de Creación", "2" or "-1" selects nothing, and "-0.4" rounds to -0, which passes p >=
    // 0 and selects entry 0.
    if (!EsNumero(leer(QStringLiteral("LISTADO")), listado))
        cboListado->setCurrentIndex(0);
    else if (const double p = std::nearbyint(listado); p >= 0 && p < cboListado->count())
        cboListado->setCurrentIndex(static_cast<int>(p));

    // The comparison is exact, so a missing key, "N" or a lowercase "s" all give false.
    auto si = [this](const char* clave) { return leer(QLatin1String(clave)) == QStringLiteral("S"); };
    Check1->setChecked(si("MODIFCAT"));
    Check2->setChecked(si("PRIMR100"));
    Check3->setChecked(si("VALORCAT"));
    gFlgIdArtTOOtros = si("FlgIdArtTOOtros");
    Check4->setChecked(gFlgIdArtTOOtros);
    // Any value that NumeroInicial does not read as 2, including a missing key, falls back to the
    // first ordering.
    if (NumeroInicial(leer(QStringLiteral("ARMARITEM"))) == 2)
        opARMARITEM2->setChecked(true);
    else
        opARMARITEM1->setChecked(true);
    gGroupByArt = si("GROUPBYART");
    chByArt->setChecked(gGroupByArt);
    // MODARTSUB is not read from the file here; the box reflects the shared value as it already
    // stands, although guardar writes it back.
    chFlgArtModSub->setChecked(gModArtSub == QStringLiteral("S"));
    // gVrySbtDup is kept as the string "S" or "N", not a bool, both here and in guardar.
    gVrySbtDup = SN(si("VrySbtDup"));
    chVfySbtDup->setChecked(gVrySbtDup == QStringLiteral("S"));

    // Each row ties a file key to its box and its shared flag; the loop sets the flag first and
    // then copies it into the box.
    const struct {
        const char* clave;
        QCheckBox* casilla;
        bool* valor;
    } casillas[] = {
        {"NOCALCLIQU", Chk_NoCalcularLiquidacion, &gNoCalcLiqu},
        {"SbtMantCodart", chSbtMantCodart, &gSbtMantCodart},
        {"SbtMantDatos", chSbtMantDatos, &gSbtMantDatos},
        {"SbtMostrarAsc", chSbtMostrarAsc, &gSbtMostrarAsc},
        {"SbtNroArtAI", chSbtNroArtAI, &gSbtNroArtAI},
        {"SbtForzarNroArtAI", chkSBTForzarARTenAI, &gSbtForzarNroArtAI},
    };
    for (const auto& c : casillas) {
        *c.valor = si(c.clave);
        c.casilla->setChecked(*c.valor);
    }
    // Unlike the other flags, this one defaults to on: only an exact "N" turns it off, so a
    // missing key enables it.
    gSbtFuncionCargaPor = leer(QStringLiteral("SbtFuncionCargaPor")) != QStringLiteral("N");
    chSbtFuncionCargaPor->setChecked(gSbtFuncionCargaPor);
    gNoEnviarDescripcionAlITEM = si("NoEnviarDescripcionAlITEM");
    chkNoMandarDescripcionenITEM->setChecked(gNoEnviarDescripcionAlITEM);
    gEnviarComExt = si("EnviarComExt");
    chkEnviarComExt->setChecked(gEnviarComExt);
    gVendedorOrderxNombre = si("VendedorOrderxNombre");
    chVendedorxNombre->setChecked(gVendedorOrderxNombre);
    // This flag comes from the per-user store, not the file, with "N" as its default.
    gCancelManual =
        UserSettings::GetSetting(GENERAL, OBJ, CANCEL_MANUAL, QStringLiteral("N")) == QStringLiteral("S");
    chCANCSinStock->setChecked(gCancelManual);

    // DIEM-CHINA values with their defaults of 35 and 40, used whenever the stored text does not
    // read as a number.
    const struct {
        const char* clave;
        QLineEdit* caja;
        double porDefecto;
        double* valor;
    } diem[] = {
        {"DIEMCHINA-IndMaxArancel", txtIndMaxArancel, 35, &gDiemChinaIndMaxArancel},
        {"DIEMCHINA-PrefPorc", txtPrefPorc, 40, &gDiemChinaPrefPorc},
    };
    for (const auto& d : diem) {
        const QString texto = leer(QLatin1String(d.clave));
        double numero = 0;
        // A stored number is shown exactly as written, not reformatted, while the shared value
        // gets the parsed number.
        if (EsNumero(texto, numero)) {
            d.caja->setText(texto);
            *d.valor = numero;
        } else {
            // The default is shown in the user's format, so 35 appears as "35".
            d.caja->setText(FormatoRegional(d.porDefecto));
            *d.valor = d.porDefecto;
        }
    }

    gOperacionesMostrarTODO = si("OperacionesMostrarTODO");
    chkMostrarOperaciones->setChecked(gOperacionesMostrarTODO);
    gResponderOpcionesObligatorio = si("Responder_Opciones_Obligatorio");
    chResponderOpcionesObligatorio->setChecked(gResponderOpcionesObligatorio);

    // Must run before the check below, which tests whether any printer was found.
    LeeImpresoras();

    if (LstImpresoras->count() > 0) {
        const QString impresora = leer(QStringLiteral("DEVICENAME"));
        oImpresoras = new ClCntrl(this);
        oImpresoras->sLinkCBoBox(LstImpresoras);
        // BuscarCBO may leave nothing selected when the stored DEVICENAME is not installed, in
        // which case the first printer is selected instead; oImpresoras is created only when at
        // least one printer exists.
        oImpresoras->BuscarCBO(impresora);
        if (LstImpresoras->currentIndex() < 0) LstImpresoras->setCurrentIndex(0);
    }
}

void FrmConGen::LeeImpresoras() {
    try {
        // Every installed printer, however many there are.
        for (const QString& nombre : ImpresorasInstaladas::Nombres())
            LstImpresoras->addItem(nombre);
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description +
                           QStringLiteral("\n\nSeccion [QUENDA.frmConGen.LeeImpresoras]"),
                       UiHost::vbCritical);
    }
    // With no printers the list stays empty and unselected, which makes guardar skip DEVICENAME.
    if (LstImpresoras->count() > 0) LstImpresoras->setCurrentIndex(0);
}

void FrmConGen::Form_KeyDown(int& KeyCode, int) {
    // Every other key is left untouched, so eventFilter passes it on.
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // Zeroing the code tells eventFilter to consume Escape, which keeps QDialog's own Escape
    // handling from rejecting the window without saving.
    KeyCode = 0;
    try {
        guardar();
    } catch (const EscrituraFallida&) {
        // Already reported; the window stays open so that Escape can try again.
    }
}

void FrmConGen::guardar() {
    using namespace Global;
    // Drops anything left in the queue from an earlier save that did not reach grabar.
    porGrabar_.clear();
    escribir(QStringLiteral("INICIALES"), textIniciales->text().toUpper());

    // With nothing selected the index is -1 and "-1" is written; the next cargar reads it as a
    // number out of range and again selects nothing.
    gListado = static_cast<short>(cboListado->currentIndex());
    escribir(QStringLiteral("LISTADO"), QString::number(gListado));

    gGroupByArt = chByArt->isChecked();
    escribir(QStringLiteral("GROUPBYART"), SN(gGroupByArt));
    // The shared catalogue settings take 2 for checked and 1 for unchecked, while the file gets
    // "S" or "N".
    gModifCat = Check1->isChecked() ? 2 : 1;
    escribir(QStringLiteral("MODIFCAT"), SN(Check1->isChecked()));
    gPrimR100 = Check2->isChecked() ? 2 : 1;
    escribir(QStringLiteral("PRIMR100"), SN(Check2->isChecked()));
    gValorCat = Check3->isChecked() ? 2 : 1;
    escribir(QStringLiteral("VALORCAT"), SN(Check3->isChecked()));
    gFlgIdArtTOOtros = Check4->isChecked();
    escribir(QStringLiteral("FlgIdArtTOOtros"), SN(gFlgIdArtTOOtros));
    // Written as 1 or 2, which the NumeroInicial test in cargar reads back.
    gArmarItem = opARMARITEM2->isChecked() ? 2 : 1;
    escribir(QStringLiteral("ARMARITEM"), QString::number(gArmarItem));
    gVrySbtDup = SN(chVfySbtDup->isChecked());
    escribir(QStringLiteral("VrySbtDup"), gVrySbtDup);
    gSbtNroArtAI = chSbtNroArtAI->isChecked();
    escribir(QStringLiteral("SbtNroArtAI"), SN(gSbtNroArtAI));
    gNoCalcLiqu = Chk_NoCalcularLiquidacion->isChecked();
    escribir(QStringLiteral("NOCALCLIQU"), SN(gNoCalcLiqu));

    QString vde;
    // Per-user values are saved at once, outside the queue, so they persist even if grabar fails
    // later; without the temporary stock component both are stored as "N", whatever the boxes
    // show.
    if (gTempStockInstalado) {
        gRestarPerMer = chINSTEMPPerMer->isChecked();
        UserSettings::SaveSetting(QUENDA, OBJ, RESTAR_PER_MER, SN(gRestarPerMer));
        vde = SN(chINSTEMPVDE->isChecked());
    } else {
        gRestarPerMer = false;
        UserSettings::SaveSetting(QUENDA, OBJ, RESTAR_PER_MER, QStringLiteral("N"));
        vde = QStringLiteral("N");
    }
    UserSettings::SaveSetting(SUPPLY_LEDGER, CONFIG, OP_VDE, vde);

    // DEVICENAME and the shared printer name change only when a printer is selected; the driver
    // and port are cleared so nothing stale is paired with the new name.
    if (LstImpresoras->currentIndex() >= 0) {
        escribir(QStringLiteral("DEVICENAME"), LstImpresoras->currentText());
        gDeviceName = LstImpresoras->currentText();
        gDriverName.clear();
        gPort.clear();
    }

    // The IVA rates take effect at the next start; a box without a number leaves its key alone.
    if (EsNumero(txtRIN->text())) escribir(QStringLiteral("IVARIN"), PuntoDecimal(txtRIN->text()));
    if (EsNumero(TxtRNI->text())) escribir(QStringLiteral("IVARNI"), PuntoDecimal(TxtRNI->text()));

    // Shared settings are set as each value is queued, so a failed write leaves this run's
    // settings changed while the file keeps its old values.
    gModArtSub = SN(chFlgArtModSub->isChecked());
    escribir(QStringLiteral("MODARTSUB"), gModArtSub);
    gSbtMantCodart = chSbtMantCodart->isChecked();
    escribir(QStringLiteral("SbtMantCodart"), SN(gSbtMantCodart));
    gSbtMantDatos = chSbtMantDatos->isChecked();
    escribir(QStringLiteral("SbtMantDatos"), SN(gSbtMantDatos));
    gSbtMostrarAsc = chSbtMostrarAsc->isChecked();
    escribir(QStringLiteral("SbtMostrarAsc"), SN(gSbtMostrarAsc));
    gEnviarComExt = chkEnviarComExt->isChecked();
    escribir(QStringLiteral("EnviarComExt"), SN(gEnviarComExt));
    gSbtForzarNroArtAI = chkSBTForzarARTenAI->isChecked();
    escribir(QStringLiteral("SbtForzarNroArtAI"), SN(gSbtForzarNroArtAI));
    gVendedorOrderxNombre = chVendedorxNombre->isChecked();
    escribir(QStringLiteral("VendedorOrderxNombre"), SN(gVendedorOrderxNombre));
    gCancelManual = chCANCSinStock->isChecked();
    UserSettings::SaveSetting(GENERAL, OBJ, CANCEL_MANUAL, SN(gCancelManual));
    gSbtFuncionCargaPor = chSbtFuncionCargaPor->isChecked();
    escribir(QStringLiteral("SbtFuncionCargaPor"), SN(gSbtFuncionCargaPor));
    gOperacionesMostrarTODO = chkMostrarOperaciones->isChecked();
    escribir(QStringLiteral("OperacionesMostrarTODO"), SN(gOperacionesMostrarTODO));
    gResponderOpcionesObligatorio = chResponderOpcionesObligatorio->isChecked();
    escribir(QStringLiteral("Responder_Opciones_Obligatorio"), SN(gResponderOpcionesObligatorio));
    gNoEnviarDescripcionAlITEM = chkNoMandarDescripcionenITEM->isChecked();
    escribir(QStringLiteral("NoEnviarDescripcionAlITEM"), SN(gNoEnviarDescripcionAlITEM));

    // A DIEM-CHINA box without a number keeps the window open; everything else is saved.
    double indice = 0, preferencia = 0;
    // The && short-circuits, so an invalid index is reported without parsing the preference, and
    // only one message appears even when both boxes are invalid.
    const bool indiceNumero = EsNumero(txtIndMaxArancel->text(), indice);
    const bool preferenciaNumero = indiceNumero && EsNumero(txtPrefPorc->text(), preferencia);
    if (!preferenciaNumero) {
        // Writes every queued value except the two DIEM-CHINA keys, and leaves their shared values
        // unchanged. If this write throws, the message below is not shown.
        grabar();
        UiHost::MsgBox(indiceNumero
                           ? QStringLiteral("El campo Preferencia Porcentual debe tener un valor númerico")
                           : QStringLiteral("El campo Indice Maximo Arancel debe tener un valor númerico"),
                       UiHost::vbExclamation);
        return;
    }
    // The stored text is re-formatted from the parsed number, so "35.5" typed under a
    // comma-decimal locale is written as "35,5".
    escribir(QStringLiteral("DIEMCHINA-IndMaxArancel"), FormatoRegional(indice));
    escribir(QStringLiteral("DIEMCHINA-PrefPorc"), FormatoRegional(preferencia));
    grabar();
    // Set only after grabar returns, so a failed write keeps the previous DIEM-CHINA values for
    // this run.
    gDiemChinaPrefPorc = preferencia;
    gDiemChinaIndMaxArancel = indice;
    // Reached only after every value has been written.
    DescargarFormulario(this);
}

// Runs for the window and every filtered child, so Escape acts wherever the focus is.
bool FrmConGen::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const int original = VbKeys::KeyCode(k);
        int codigo = original;
        Form_KeyDown(codigo, VbKeys::Shift(k));
        // A key is consumed only when Form_KeyDown zeroed a nonzero code; with code 0 from the
        // start, or any key other than Escape, the event passes on to the control.
        if (original != 0 && codigo == 0) return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
