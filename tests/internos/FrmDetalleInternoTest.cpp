/*
 * Tests the window that manages an open interno, once per database engine the suite macro
 * supplies. It covers the launcher buttons that pass values to outside components, the DJAI
 * description options and the item-assembly run, the sub-item and other windows, the options read
 * at load time, and the currency-term lookup by tariff position. Each test opens an interno
 * through the fixture and installs a ScriptedHost, which records messages and modal dialogs and
 * supplies scripted answers; Companion keeps the calls made on components. Globals and
 * UserSettings carry values between the hub and the windows it opens, so tests set them before a
 * click and read them afterwards. Static hooks such as ComprobarInterno, AlEntrarEnPaso and
 * ListaDePasos are replaced for a test, and the last two are put back once the click returns.
 */
#include "HubDePrueba.h"

#include "assembly/CorridaArmado.h"

#include "caratula/FrmBultos.h"
#include "components/CodeBook.h"
#include "components/DischargeStock.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Sistema.h"
#include "platform/UserSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Fixture over HubDePrueba, parameterised by EntityStore::Motor through GetParam; it adds a helper
// that opens an interno and a check for the server engine.
class FrmDetalleInternoTest : public HubDePrueba {
protected:
    // Opens an interno in the hub; the hub must be there afterwards.
    FrmDetalleInterno* abrir(const QString& interno, const QString& subregimen = QStringLiteral("IC04"),
                             const QString& marca = QStringLiteral("N")) {
        // The interno's rows must exist before Global::abririnterno runs, because opening reads
        // them; subregimen and marca go into the new interno.
        crearInterno(interno, subregimen, marca);
        // This host is only in scope while the interno opens. Anything the open raises is scripted
        // here, and each test then installs its own host for the actions it checks.
        UiHost::ScriptedHost host;
        Global::abririnterno(interno);
        // hub() can be null when the open fails, so tasks are enabled only when it exists; callers
        // ASSERT on the returned pointer.
        if (hub()) habilitarTareas(hub());
        return hub();
    }
    // Tests whose expected messages differ by engine branch on this.
    bool esSql() const { return GetParam() == EntityStore::Motor::PostgreSQL; }
};
// Registers the parameterised suite, so every TEST_P below runs once for each engine the macro
// supplies.
QUENDA_EN_AMBOS_MOTORES(FrmDetalleInternoTest);

namespace {
// Application and section names under which UserSettings stores the hub's flags.
const QString kApp = QStringLiteral("QUENDA");
const QString kFlags = QStringLiteral("FLAGS");
} // namespace

// Each companion button hands the component exactly the values and calls of its launcher, in order.
TEST_P(FrmDetalleInternoTest, LanzadoresLlamanALosComponentes) {
    // IC04 resolves to IMPORTACION and aduana 001 to BUENOS AIRES; those descriptions reappear in
    // the SupplyLedger calls expected below.
    base().cargar(
        QStringLiteral("SYSTABLAS"),
        QStringLiteral("insert into sta (id, descripcion, cstaimpexp) values ('IC04', 'IMPORTACION', 'I');\n"
                       "insert into aduana (id, descripcion) values ('001', 'BUENOS AIRES');"));
    FrmDetalleInterno* h = abrir(QStringLiteral("A-100"));
    ASSERT_NE(h, nullptr);
    // Globals read by the launchers; each comes back verbatim in a call string, e.g. gArchivoINI
    // in pasarPathQuendaIni and gEnviarComExt as TransferirComsionesExt=True.
    Global::gArchivoINI = QStringLiteral("/etc/quenda/QUENDA.ini");
    Global::gEnviarComExt = true;
    Global::gBaseInternos = QStringLiteral("/datos/db/internos.mdb");
    // The INTERNOS and NCM connections are the values PermitInfo.Builder is expected to receive by
    // entity name.
    Global::gCnnInternos = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    Global::gCnnNCM = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
    // A code-description service is installed here. Without it, printing only reports an error
    // (see ImpresionSinServicioDeCodigos), and the CmdPrint case could not reach its component.
    Global::gCodeBook = std::make_unique<CodeBook::Describer>();
    Global::gCodeBook->SetDataAccess(Global::gDAM.get());
    // Expected IniPath for the valuation sheet: the program folder plus this subfolder.
    const QString formularios = Sistema::CarpetaPrograma() + QStringLiteral("TORVANE/Formularios/");

    // One launcher button with the exact, ordered list of calls it must make on its component.
    struct Caso {
        QPushButton* boton;
        QStringList llamadas;
    };
    // In the cmdExportar case the lower-case internos.mdb path arrives as artcanins.mdb.
    // ExportarAStock shows that a capitalised path arrives unchanged.
    const Caso casos[] = {
        {h->CmdTransMaria,
         {"FilingExport.Transfer.pasarPathQuendaIni=/etc/quenda/QUENDA.ini",
          "FilingExport.Transfer.setEntityStore=EntityStore.Broker",
          "FilingExport.Transfer.NumeroInterno=A-100", "FilingExport.Transfer.TransferirComsionesExt=True",
          "FilingExport.Transfer.Mostrar"}},
        {h->CmdHojaVal,
         {"ValuationSheet.Form.coneccion=PERSONAL,INTERNOS,SYSTABLAS",
          "ValuationSheet.Form.IniPath=" + formularios, "ValuationSheet.Form.NROInte=A-100",
          "ValuationSheet.Form.Vinculado=1", "ValuationSheet.Form.TipoDespacho=0",
          "ValuationSheet.Form.Mostrar"}},
        {h->cmdCertOrig,
         {"OriginCertificates.Launcher.cdodata=A-100", "OriginCertificates.Launcher.IniciaProyecto"}},
        {h->Command1,
         {"PermitInfo.Builder.setConexionAInternos=INTERNOS", "PermitInfo.Builder.setConexionANcm=NCM",
          "PermitInfo.Builder.iniciar=A-100"}},
        {h->cmdExportar,
         {"DischargeStock.Loader.Ubicacion_Base_Datos=/datos/db/artcanins.mdb",
          "DischargeStock.Loader.Numero_Interno=A-100", "DischargeStock.Loader.ITEM=0",
          "DischargeStock.Loader.Base_Quenda=/datos/db/internos.mdb", "DischargeStock.Loader.Conectar_DB",
          "DischargeStock.Loader.Importar"}},
        {h->cmdExportINS,
         {"StoreLink.Handle.EstadoConexion", "StoreLink.Handle.EstadoConexion",
          "TempStock.Catalog.ADUANA=001",
          "TempStock.Catalog.ConectarDB=StoreLink.Handle,Null,StoreLink.Handle",
          "TempStock.Catalog.Interno_Externo=A-100", "TempStock.Catalog.Importar"}},
        {h->CmdPrint,
         {"StoreLink.Handle.EstadoConexion", "StoreLink.Handle.EstadoConexion",
          "SupplyLedger.Engine.VincularDatos=StoreLink.Handle",
          "SupplyLedger.Engine.VincularDatosQuenda=StoreLink.Handle",
          "SupplyLedger.Engine.SubRegimen=IMPORTACION", "SupplyLedger.Engine.ADUANA=BUENOS AIRES",
          "SupplyLedger.Engine.Interno=A-100",
          "SupplyLedger.Engine.Dir_Formularios=" + Sistema::CarpetaPrograma() + "forms/",
          "SupplyLedger.Engine.GenerarIMP"}},
    };
    // Each case gets a fresh host and an empty call log, so the comparison sees only that button's
    // calls and message.
    for (const Caso& c : casos) {
        UiHost::ScriptedHost host;
        Companion::Limpiar();
        // A disabled button ignores the click, so this is asserted first; the object name labels
        // every failure.
        ASSERT_TRUE(c.boton->isEnabled()) << c.boton->objectName().toStdString();
        QTest::mouseClick(c.boton, Qt::LeftButton);
        EXPECT_EQ(Companion::Llamadas(), c.llamadas) << c.boton->objectName().toStdString();
        // The component is not installed here: the user is told so, once.
        ASSERT_EQ(host.mensajes.size(), 1u) << c.boton->objectName().toStdString();
        EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("no está instalado")));
    }
    // At least one launcher leaves the global temporary-stock catalogue set after the loop.
    EXPECT_NE(Global::gTempStock, nullptr);
}

// The value sheet treats imports, temporary and free-zone entries as imports, everything else as exports.
TEST(HojaDeValoracion, ReglaDeImportacion) {
    // Import side: IC, IT and TR prefixes plus DJAI, DIR6, LAPI and ZFE1.
    for (const char* s : {"IC01", "IT14", "TR06", "DJAI", "DIR6", "LAPI", "ZFE1"})
        EXPECT_TRUE(FrmDetalleInterno::EsImportacionHojaVal(QString::fromLatin1(s))) << s;
    // LAPX and the free-zone codes ZFTR and ZFRE count as exports even though LAPI and ZFE1 do
    // not; an empty subregimen is an export too.
    for (const char* s : {"EC02", "ET01", "ZFTR", "ZFRE", "LAPX", ""})
        EXPECT_FALSE(FrmDetalleInterno::EsImportacionHojaVal(QString::fromLatin1(s))) << s;
}

// Stock export: a path in capitals is handed over unchanged, and a failed connection is reported without
// importing.
TEST_P(FrmDetalleInternoTest, ExportarAStock) {
    FrmDetalleInterno* h = abrir(QStringLiteral("A-100"));
    Global::gBaseInternos = QStringLiteral("/datos/INTERNOS.MDB");
    // Makes the Loader's connect answer false, so the export must stop after Conectar_DB.
    DischargeStock::Loader::respuestaConectar = false;
    UiHost::ScriptedHost host;
    h->cmdExportar_Click();
    // The static is restored right after the click, before any ASSERT can end the test early and
    // leave it false for later tests.
    DischargeStock::Loader::respuestaConectar = true;
    EXPECT_TRUE(Companion::Llamadas().contains(
        QStringLiteral("DischargeStock.Loader.Ubicacion_Base_Datos=/datos/INTERNOS.MDB")));
    // A failed connection must not be followed by Importar.
    EXPECT_FALSE(Companion::Llamadas().contains(QStringLiteral("DischargeStock.Loader.Importar")));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Error en conectar con base de datos."));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
}

// The official forms need the code-description service; without it the trap reports and the hub stays.
TEST_P(FrmDetalleInternoTest, ImpresionSinServicioDeCodigos) {
    // No code-description service is installed in this test, which is the condition being checked.
    FrmDetalleInterno* h = abrir(QStringLiteral("A-100"));
    UiHost::ScriptedHost host;
    h->CmdPrint_Click();
    ASSERT_EQ(host.mensajes.size(), 1u);
    // The error text ends with the section that raised it, after a blank line.
    EXPECT_TRUE(host.mensajes[0].texto.endsWith(QStringLiteral("\n\nSeccion [QUENDA.frmDetalleinterno]")));
    // The error is trapped inside the form and the hub stays open.
    EXPECT_NE(hub(), nullptr);
}

// Transfer after the consistency check found differences: No ends it, Yes goes on to the transfer component.
TEST_P(FrmDetalleInternoTest, TransferenciaConDiferencias) {
    FrmDetalleInterno* h = abrir(QStringLiteral("A-100"));
    QString revisado;
    // Replaces the consistency check: it records which interno was checked and returns true,
    // meaning differences were found.
    FrmDetalleInterno::ComprobarInterno = [&](QString& i) {
        revisado = i;
        return true;
    };
    UiHost::ScriptedHost host;
    // The one scripted answer is No, which ends the transfer after the warning.
    host.respuestas = {UiHost::vbNo};
    h->CmdTransMaria_Click();
    EXPECT_EQ(revisado, QStringLiteral("A-100"));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral(
                  "ADVERTENCIA IMPORTANTE!!!\n\nSe han encontrado diferencias entre la operacion cargada,\n"
                  "y la informacion a enviar al SIM, ¿desea continuar?"));
    EXPECT_EQ(host.mensajes[0].titulo,
              QStringLiteral("Diferencias en Operacion - Confirmacion de la Operacion"));
    EXPECT_EQ(host.mensajes[0].estilo, UiHost::vbYesNo | UiHost::vbCritical);
    // Answering No makes no call on the transfer component.
    EXPECT_TRUE(Companion::Llamadas().isEmpty());

    // The call log is not cleared between the clicks, so only the presence of Mostrar is checked.
    host.respuestas = {UiHost::vbYes};
    h->CmdTransMaria_Click();
    EXPECT_TRUE(Companion::Llamadas().contains(QStringLiteral("FilingExport.Transfer.Mostrar")));
}

// "Mezclar Descripciones" needs the server database: refused on the embedded one (also with items assembled),
// accepted on PostgreSQL.
TEST_P(FrmDetalleInternoTest, MezclarDescripcionesSoloEnSql) {
    // DJAI interno with marca N, so the option can be tried before any assembly is pending.
    FrmDetalleInterno* h = abrir(QStringLiteral("D-1"), QStringLiteral("DJAI"), QStringLiteral("N"));
    // The item window's display needs the carátula's FOB factor.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set fobdivcambio = 1"));
    UiHost::ScriptedHost host;
    // A real mouse click, so the radio's release handler runs. On the embedded engine it warns but
    // leaves the option checked.
    QTest::mouseClick(h->opDJAI_MezclarDescripciones, Qt::LeftButton);
    EXPECT_TRUE(h->opDJAI_MezclarDescripciones->isChecked());
    if (esSql()) {
        EXPECT_TRUE(host.mensajes.empty());
    } else {
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto,
                  QStringLiteral("DJAI - MEZCLAR DESCRIPCIONES - Opción valida para Quenda v3 SQL Server"));
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    }

    // factura8 holds the interno's mark. Both values are tried: the embedded engine refuses either
    // way, while PostgreSQL opens the assembly window only for S.
    for (const QString& marca : {QStringLiteral("N"), QStringLiteral("S")}) {
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set factura8 = ?"),
                        {marca});
        // Clears earlier messages so each mark is judged on its own.
        host.limpiar();
        h->cmdITEM_Click();
        if (esSql()) {
            EXPECT_TRUE(host.mensajes.empty());
            if (marca == QStringLiteral("S")) {
                EXPECT_EQ(host.modalesMostrados, QStringList{QStringLiteral("FrmArmarItem")});
                // MEZCLA is stored as 3. OpcionesDjai shows the other codes: MARIA 1, CATALOGO 2,
                // no description 0.
                EXPECT_EQ(Global::gDJAIUsarDescripcion, 3);
                EXPECT_TRUE(Global::gNoEnviarDescripcionAlITEM);
                EXPECT_EQ(UserSettings::GetSetting(kApp, kFlags, QStringLiteral("DJAI_USAR_DESCRIPCION")),
                          QStringLiteral("MEZCLA"));
            }
        } else {
            ASSERT_EQ(host.mensajes.size(), 1u);
            EXPECT_EQ(host.mensajes[0].texto,
                      QStringLiteral("No puede usar la opcion DJAI - MEZCLAR DESCRIPCIONES "
                                     "porque no tiene Quenda 3 version SQL Server"));
            EXPECT_TRUE(host.modalesMostrados.isEmpty());
            // After the refusal no item window is created.
            EXPECT_EQ(FrmVerItem::Existente(), nullptr);
        }
    }
}

// A DJAI interno without a description option: refused, but the digitalisation choice is already saved.
TEST_P(FrmDetalleInternoTest, DjaiSinOpcion) {
    // Mark S with no DJAI option chosen.
    FrmDetalleInterno* h = abrir(QStringLiteral("D-1"), QStringLiteral("DJAI"), QStringLiteral("S"));
    h->chkCalcularServicioDigitalizacion->setChecked(true);
    UiHost::ScriptedHost host;
    // Clicked through the mouse, so the button must be enabled for the refusal to be reached.
    QTest::mouseClick(h->cmdITEM, Qt::LeftButton);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("Debe seleccionar una opción de Descripcion DJAI para el armado de item"));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    // The digitalisation choice is saved and put into the global before the missing option is
    // reported.
    EXPECT_EQ(UserSettings::GetSetting(kApp, kFlags, QStringLiteral("CALCULAR_SERVICIO_DIGITALIZACION")),
              QStringLiteral("S"));
    EXPECT_TRUE(Global::gCalcularServicioDigitalizacion);
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
}

// Each DJAI option sets what the run reads; "No usar Descripciones" leaves the stored choice alone.
TEST_P(FrmDetalleInternoTest, OpcionesDjai) {
    FrmDetalleInterno* h = abrir(QStringLiteral("D-1"), QStringLiteral("DJAI"), QStringLiteral("S"));
    struct Caso {
        QRadioButton* opcion;
        bool noEnviar;
        int usar;
        QString guardado;
    };
    // Cases run in order. The third leaves the stored value at CATALOGO from the second, which is
    // how the test shows that "no usar" writes nothing.
    const Caso casos[] = {{h->opDJAI_Usar_Descripcion_Maria, false, 1, QStringLiteral("MARIA")},
                          {h->opDJAI_Usar_Descripcion_Catalogo, false, 2, QStringLiteral("CATALOGO")},
                          {h->opDJAI_No_Usar_Descripcion, true, 0, QStringLiteral("CATALOGO")}};
    for (const Caso& c : casos) {
        // setChecked skips the mouse-release handler, so the catalogue warning seen in
        // AvisoDescripcionDeCatalogo is not raised here.
        c.opcion->setChecked(true);
        UiHost::ScriptedHost host;
        h->cmdITEM_Click();
        EXPECT_EQ(Global::gNoEnviarDescripcionAlITEM, c.noEnviar);
        EXPECT_EQ(Global::gDJAIUsarDescripcion, c.usar);
        EXPECT_EQ(UserSettings::GetSetting(kApp, kFlags, QStringLiteral("DJAI_USAR_DESCRIPCION")),
                  c.guardado);
        // With no modal callback scripted, the assembly window is still shown once for each
        // option.
        EXPECT_EQ(host.modalesMostrados, QStringList{QStringLiteral("FrmArmarItem")});
    }
}

// The catalogue option warns when the mouse is released over it.
TEST_P(FrmDetalleInternoTest, AvisoDescripcionDeCatalogo) {
    FrmDetalleInterno* h = abrir(QStringLiteral("D-1"), QStringLiteral("DJAI"));
    UiHost::ScriptedHost host;
    // The warning comes from the mouse release over the option.
    QTest::mouseClick(h->opDJAI_Usar_Descripcion_Catalogo, Qt::LeftButton);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("Esta opción REEMPLAZA el campo DESCRIPCION_MARIA por DESCRIPCION "
                             "(del catálogo) en la carga de subitems."));
}

// A run that does not finish keeps the interno marked, clears its common-external-tariff answer and opens no
// item window.
TEST_P(FrmDetalleInternoTest, ArmadoFallido) {
    FrmDetalleInterno* h = abrir(QStringLiteral("A-100"), QStringLiteral("IC04"), QStringLiteral("S"));
    // Stores an AEC answer for this interno so the test can see a failed run clear it.
    UserSettings::SaveSetting(kApp, QStringLiteral("AEC"), QStringLiteral("A-100"), QStringLiteral("SI"));
    UiHost::ScriptedHost host;
    h->cmdITEM_Click(); // the assembly window closes before its run starts: "NO"
    EXPECT_EQ(host.modalesMostrados, QStringList{QStringLiteral("FrmArmarItem")});
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
    // The mark stays S, so the interno is still pending assembly.
    EXPECT_EQ(
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select factura8 from caratula")).toString(),
        QStringLiteral("S"));
    // Asked with default x and expected empty, so the answer must read back as empty rather than
    // as SI.
    EXPECT_EQ(
        UserSettings::GetSetting(kApp, QStringLiteral("AEC"), QStringLiteral("A-100"), QStringLiteral("x")),
        QString());
    EXPECT_EQ(FrmVerItem::Existente(), nullptr);
    EXPECT_TRUE(host.mensajes.empty());
}

// A successful run hands over the options and opens the item window; the export coefficient follows the run's
// answer.
TEST_P(FrmDetalleInternoTest, ArmadoExitoso) {
    // Export interno E-1 with mark S, so clicking runs the assembly.
    FrmDetalleInterno* h = abrir(QStringLiteral("E-1"), QStringLiteral("EC01"), QStringLiteral("S"));
    h->opOrdenxNCM->setChecked(true);
    h->ChMulta->setChecked(true);
    // S is saved and the box is then unchecked, so reading N inside the modal proves the hub saved
    // the current choice first.
    UserSettings::SaveSetting(kApp, kFlags, QStringLiteral("CALCULAR_SERVICIO_DIGITALIZACION"),
                              QStringLiteral("S"));
    h->chkCalcularServicioDigitalizacion->setChecked(false);
    // Enabled so the modal callback can tick it, standing in for the run's answer.
    h->ChCOEF->setEnabled(true);
    UiHost::ScriptedHost host;
    // Stands in for the run: after checking the saved choice it closes the dialog, reports SI and
    // ticks the export coefficient.
    host.modales.push_back([h](QDialog& d) {
        // The digitalisation choice is stored before the run starts.
        EXPECT_EQ(UserSettings::GetSetting(kApp, kFlags, QStringLiteral("CALCULAR_SERVICIO_DIGITALIZACION")),
                  QStringLiteral("N"));
        EXPECT_FALSE(Global::gCalcularServicioDigitalizacion);
        d.close();
        Global::gResultadoArmado = QStringLiteral("SI");
        h->ChCOEF->setChecked(true);
    });
    std::vector<bool> coeficiente;
    // Records gCalcularCoefExpo each time the item window enters its Inicio step.
    FrmVerItem::AlEntrarEnPaso = [&](FrmVerItem&, const QString& paso) {
        if (paso == QStringLiteral("Inicio")) coeficiente.push_back(Global::gCalcularCoefExpo);
    };
    h->cmdITEM_Click();
    // The hook is static and is reset so later tests run without it.
    FrmVerItem::AlEntrarEnPaso = nullptr;
    // The NCM order option becomes 1; CargaDeOpciones maps 1 back to NCM order and 2 to load
    // order.
    EXPECT_EQ(Global::gArmarItem, 1);
    // The Calcular Multa box becomes gCalcularMultas.
    EXPECT_TRUE(Global::gCalcularMultas);
    EXPECT_TRUE(Global::gRecalcularLiquidacion);
    // The item window's first display computes with the coefficient; its activation then clears it.
    EXPECT_EQ(coeficiente, std::vector<bool>{true});
    EXPECT_FALSE(Global::gCalcularCoefExpo);
    ASSERT_NE(FrmVerItem::Existente(), nullptr);
    EXPECT_TRUE(FrmVerItem::Existente()->isVisible());

    // Becoming the active window again resets the coefficient flag.
    Global::gCalcularCoefExpo = true;
    // Calls the activation handler directly.
    h->Form_Activate();
    EXPECT_FALSE(Global::gCalcularCoefExpo);
}

// Through the real assembly window: a run ending "SI" keeps what it wrote, may tick the export-coefficient box
// and opens the item window; a run that stops leaves the interno marked, clears its stored answer and opens
// nothing.
TEST_P(FrmDetalleInternoTest, ArmadoConLaVentanaReal) {
    FrmDetalleInterno* h = abrir(QStringLiteral("E-1"), QStringLiteral("EC01"), QStringLiteral("S"));
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set fobdivcambio = 1"));
    // Three endings: "No" and "NO" both stop the run and differ only in case, and "SI" lets it
    // finish.
    for (const QString& fin : {QStringLiteral("No"), QStringLiteral("NO"), QStringLiteral("SI")}) {
        SCOPED_TRACE(fin.toStdString());
        // Each pass first puts back the mark S, an AEC answer R and an unticked coefficient box,
        // so earlier passes do not leak into it.
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set factura8 = 'S'"));
        UserSettings::SaveSetting(kApp, QStringLiteral("AEC"), QStringLiteral("E-1"), QStringLiteral("R"));
        h->ChCOEF->setChecked(false);
        QString internoDelPaso;
        // Replaces the run with one step that records the interno it received, clears the mark,
        // sets the export coefficient and stops unless the ending is SI.
        CorridaArmado::ListaDePasos = [&] {
            return std::vector<PasoArmado>{
                {29, QStringLiteral("marca"),
                 [&](ValoresArmado& v) {
                     internoDelPaso = v.interno;
                     // The step writes N through the run's own connection; on a stopped run the
                     // mark still ends as S.
                     v.cn->Sql = QStringLiteral("update caratula set factura8 = 'N' where interno = ?");
                     v.cn->Ejecutar({v.interno});
                     v.fijarCoefExpo(true);
                     if (fin != QStringLiteral("SI")) v.Detener(fin);
                 },
                 {},
                 {}}};
        };
        UiHost::ScriptedHost host;
        // Uses the real assembly window. It pumps events at most five times while the dialog's tag
        // still reads "0", which lets the run go ahead.
        host.modales.push_back([](QDialog& d) {
            for (int i = 0; i < 5 && ControlTag::Tag(&d) == QStringLiteral("0"); ++i)
                QCoreApplication::processEvents();
        });
        std::vector<bool> coeficiente;
        FrmVerItem::AlEntrarEnPaso = [&](FrmVerItem&, const QString& paso) {
            if (paso == QStringLiteral("Inicio")) coeficiente.push_back(Global::gCalcularCoefExpo);
        };
        h->cmdITEM_Click();
        FrmVerItem::AlEntrarEnPaso = nullptr;
        // Puts back the default step list so later passes and tests use the real steps.
        CorridaArmado::ListaDePasos = PasosArmado::Lista;
        EXPECT_EQ(internoDelPaso, QStringLiteral("E-1"));
        EXPECT_EQ(Global::gResultadoArmado, fin);
        // The step's fijarCoefExpo ticks the box on every ending, even when the run stops.
        EXPECT_TRUE(h->ChCOEF->isChecked());
        // Set by the run; the item window's first display sees it, then its activation clears it.
        const bool abierta = fin == QStringLiteral("SI");
        // Only an opened item window clears the flag. On SI the Inicio step sees true and
        // activation then resets it; on a stop the flag stays true and the hook never fires.
        EXPECT_EQ(Global::gCalcularCoefExpo, !abierta);
        EXPECT_EQ(coeficiente, abierta ? std::vector<bool>{true} : std::vector<bool>{});
        const QString marca =
            base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select factura8 from caratula")).toString();
        const QString aec =
            UserSettings::GetSetting(kApp, QStringLiteral("AEC"), QStringLiteral("E-1"), QStringLiteral("x"));
        // A finished run keeps its N and the answer R; a stopped run ends with the mark S, an
        // empty answer and no item window.
        if (fin == QStringLiteral("SI")) {
            EXPECT_EQ(marca, QStringLiteral("N"));
            EXPECT_EQ(aec, QStringLiteral("R"));
            ASSERT_NE(FrmVerItem::Existente(), nullptr);
            EXPECT_TRUE(FrmVerItem::Existente()->isVisible());
        } else {
            EXPECT_EQ(marca, QStringLiteral("S"));
            EXPECT_EQ(aec, QString());
            EXPECT_EQ(FrmVerItem::Existente(), nullptr);
        }
        // None of the three endings shows a message.
        EXPECT_TRUE(host.mensajes.empty());
    }
}

// Items already assembled: the item window opens at once and nothing about the run is read or saved.
TEST_P(FrmDetalleInternoTest, ItemsYaArmados) {
    FrmDetalleInterno* h = abrir(QStringLiteral("A-100"), QStringLiteral("IC04"), QStringLiteral("N"));
    // gArmarItem is 7 with mark N, so the item window opens directly without a run.
    Global::gArmarItem = 7;
    h->chkCalcularServicioDigitalizacion->setChecked(true);
    UiHost::ScriptedHost host;
    h->cmdITEM_Click();
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    ASSERT_NE(FrmVerItem::Existente(), nullptr);
    EXPECT_EQ(Global::gArmarItem, 7);
    // The "-" default comes back, so checking the box saved nothing on this path.
    EXPECT_EQ(UserSettings::GetSetting(kApp, kFlags, QStringLiteral("CALCULAR_SERVICIO_DIGITALIZACION"), "-"),
              QStringLiteral("-"));
}

// The sub-item window gets the interno and loses the sections whose boxes are unchecked; a checked box shows
// nothing again.
TEST_P(FrmDetalleInternoTest, SubItemsOcultaSecciones) {
    FrmDetalleInterno* h = abrir(QStringLiteral("A-100"));
    // Unchecks flags 0 and 4. Reopening below with flag 0 checked brings back the catalogue frame,
    // which ties flag 0 to it; the prorating label and field follow flag 4.
    h->CkFlag[0]->setChecked(false);
    h->CkFlag[4]->setChecked(false);
    UiHost::ScriptedHost host;
    QTest::mouseClick(h->CmdSubItems, Qt::LeftButton);
    FrmSubItems* s = FrmSubItems::Existente();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    // The sub-item window's tag carries the hub's interno.
    EXPECT_EQ(ControlTag::Tag(s), QStringLiteral("A-100"));
    EXPECT_TRUE(s->FramCatalogo->isHidden());
    EXPECT_TRUE(s->LbProrrateo->isHidden());
    EXPECT_TRUE(s->TxtCodProrrateo->isHidden());
    // Statistics and cancellation frames stay visible because their flags are still checked.
    EXPECT_FALSE(s->FramEstadistica->isHidden());
    EXPECT_FALSE(s->FramCanc->isHidden());

    h->CkFlag[0]->setChecked(true);
    h->CmdSubItems_Click();
    // While open, the same window is returned and not laid out again, so the catalogue stays
    // hidden despite the rechecked flag.
    EXPECT_EQ(FrmSubItems::Existente(), s);
    EXPECT_TRUE(s->FramCatalogo->isHidden());

    // Closing it makes the next click build a new window, which now shows the catalogue.
    s->close();
    h->CmdSubItems_Click();
    ASSERT_NE(FrmSubItems::Existente(), nullptr);
    EXPECT_FALSE(FrmSubItems::Existente()->FramCatalogo->isHidden());
}

// The windows are reached through their entry points; those built later say that they are not ready.
TEST_P(FrmDetalleInternoTest, VentanasPendientes) {
    FrmDetalleInterno* h = abrir(QStringLiteral("A-100"));
    UiHost::ScriptedHost host;
    QTest::mouseClick(h->cmdCaratula, Qt::LeftButton);
    ASSERT_NE(FrmCaratula::Existente(), nullptr);
    EXPECT_EQ(FrmCaratula::Existente()->interno, QStringLiteral("A-100"));
    EXPECT_TRUE(FrmCaratula::Existente()->isVisible());
    // The carátula is the real window now: its lookups of this fixture's codes
    // answer for themselves (its own tests cover them).
    host.limpiar();
    // The packages window is the real one, for the hub's interno; a valid expiry lets Escape save and close it.
    conServicioDeCodigos();
    host.modales.push_back([](QDialog& d) {
        auto& b = static_cast<FrmBultos&>(d);
        EXPECT_EQ(b.interno, QStringLiteral("A-100"));
        // Tomorrow in dd/MM/yyyy is a valid expiry, so Escape saves and closes rather than
        // complaining.
        b.TxtVencimiento->setText(QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        QTest::keyClick(b.TxtMarcaBul, Qt::Key_Escape);
        EXPECT_FALSE(b.isVisible());
    });
    QTest::mouseClick(h->CmdBultos, Qt::LeftButton);
    EXPECT_EQ(host.modalesMostrados, QStringList{QStringLiteral("FrmBultos")});
    // No message was left without a scripted answer.
    EXPECT_EQ(host.sinRespuesta, 0);
    // The save refreshed the status panel, which keeps this incomplete interno's tasks off.
    EXPECT_FALSE(h->CmdPresupuesto->isEnabled());
    // Re-enables the tasks so the budget button can be clicked.
    habilitarTareas(h);
    QTest::mouseClick(h->CmdPresupuesto, Qt::LeftButton);
    ASSERT_NE(FrmPresupuesto::Existente(), nullptr);
    EXPECT_EQ(FrmPresupuesto::Existente()->windowTitle(), QStringLiteral("Presupuesto"));
    EXPECT_TRUE(host.mensajes.empty());
    // Command4 opens the queries window, which is found below by object name among all widgets.
    QTest::mouseClick(h->Command4, Qt::LeftButton);
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_NE(QApplication::topLevelWidgets().size(), 0);
    bool consultas = false;
    for (QWidget* w : QApplication::allWidgets())
        consultas |= w->objectName() == QStringLiteral("FrmConsultas");
    EXPECT_TRUE(consultas);

    // A carátula that is not in the database is reported and shows nothing.
    FrmCaratula::Existente()->close();
    host.limpiar();
    // cmdCaratula reads the interno from this label, so an unknown value leads to the not-found
    // message.
    h->LbInterno->setText(QStringLiteral("NO-EXISTE"));
    h->cmdCaratula_Click();
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("No se encontro Interno en base de datos"));
    EXPECT_EQ(host.mensajes[0].icono(), 0);
    EXPECT_EQ(FrmCaratula::Existente(), nullptr);
}

// Loading: the order option follows the configuration, the digitalisation box the user's last choice, and
// "Calcular Multa" starts unchecked.
TEST_P(FrmDetalleInternoTest, CargaDeOpciones) {
    struct Caso {
        short armar;
        QString digitalizacion;
        bool porNcm, digital;
    };
    const Caso casos[] = {{1, QStringLiteral("S"), true, true},
                          {2, QStringLiteral("N"), false, false},
                          {1, QStringLiteral("s"), true, false}};
    for (const Caso& c : casos) {
        // Deleting the hub makes Instancia build a new one, which reads the current global and
        // setting while it loads.
        delete FrmDetalleInterno::Existente();
        Global::gArmarItem = c.armar;
        UserSettings::SaveSetting(kApp, kFlags, QStringLiteral("CALCULAR_SERVICIO_DIGITALIZACION"),
                                  c.digitalizacion);
        FrmDetalleInterno* h = FrmDetalleInterno::Instancia();
        EXPECT_EQ(h->opOrdenxNCM->isChecked(), c.porNcm);
        EXPECT_EQ(h->opOrdenxCarga->isChecked(), !c.porNcm);
        EXPECT_EQ(h->chkCalcularServicioDigitalizacion->isChecked(), c.digital);
        EXPECT_EQ(Global::gCalcularServicioDigitalizacion, c.digital);
        EXPECT_FALSE(h->ChMulta->isChecked());
        // No interno is open, so items are disabled, the carátula button is enabled and the DJAI
        // frame is hidden.
        EXPECT_FALSE(h->cmdITEM->isEnabled());
        EXPECT_TRUE(h->cmdCaratula->isEnabled());
        EXPECT_TRUE(h->framDJAI->isHidden());
        EXPECT_FALSE(h->frmOrdenar->isHidden());
    }
}

// Term code of a tariff position, and the code of the items with the highest FOB total.
TEST_P(FrmDetalleInternoTest, PlazoDeDivisas) {
    // Columns 001, 002 and 003 hold the parts of a position, and 071 holds the term code being
    // looked up.
    base().cargar(
        QStringLiteral("NCM"),
        QStringLiteral(
            "insert into ncm (\"001\", \"002\", \"003\", \"071\") values ('8471.30.12', '100', 'A', '2');\n"
            "insert into ncm (\"001\", \"002\", \"003\", \"071\") values ('8471.30.19', '000', 'W', '4');\n"
            "insert into ncm (\"001\", \"002\", \"003\", \"071\") values ('0101.21.00', '100', 'K', '9');"));
    // E-1 has items on three positions; the two 8471.30.19.000W rows carry FOB 900 and 500, more
    // than the others.
    base().cargar(
        QStringLiteral("INTERNOS"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS item (interno TEXT, id INTEGER, ncm TEXT, fobtotal DOUBLE "
            "PRECISION);\n"
            "insert into item (interno, id, ncm, fobtotal) values ('E-1', 0, '8471.30.19.000W', 900);\n"
            "insert into item (interno, id, ncm, fobtotal) values ('E-1', 1, '8471.30.12.100A', 500);\n"
            "insert into item (interno, id, ncm, fobtotal) values ('E-1', 2, '8471.30.19.000W', 500);\n"
            "insert into item (interno, id, ncm, fobtotal) values ('E-1', 3, '0101.21.00.100K', 100);"));
    FrmDetalleInterno* h = FrmDetalleInterno::Instancia();
    UiHost::ScriptedHost host;
    // 8471.30.12.100A splits into 8471.30.12, 100 and A, which matches the first row, whose 071 is
    // 2.
    EXPECT_EQ(h->obternerCampo071DeUnaDeterminadaPA(QStringLiteral("8471.30.12.100A")), 2);
    // The matching row stores 071 as 9, but the result expected is 0.
    EXPECT_EQ(h->obternerCampo071DeUnaDeterminadaPA(QStringLiteral("0101.21.00.100K")), 0);
    // A position with no row gives -1.
    EXPECT_EQ(h->obternerCampo071DeUnaDeterminadaPA(QStringLiteral("9999.99.99.999Z")), -1);
    // 8471.30.19.000W has the highest FOB, so its 071 value 4 is returned and the position is kept
    // in posicionMayorFob.
    EXPECT_EQ(h->obtenerPlazoIngresoDeDivisasExpoDias(QStringLiteral("E-1")), 4);
    EXPECT_EQ(h->posicionMayorFob, QStringLiteral("8471.30.19.000W"));
    EXPECT_TRUE(host.mensajes.empty());

    // An interno with no items returns 0 and shows one error naming the procedure and the form.
    EXPECT_EQ(h->obtenerPlazoIngresoDeDivisasExpoDias(QStringLiteral("SIN-ITEMS")), 0);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.endsWith(
        QStringLiteral(" (No se encuentra el Interno con sus items armados ) in procedure "
                       "obtenerPlazoIngresoDeDivisasExpoDias of Formulario FrmDetalleInterno")));
}
