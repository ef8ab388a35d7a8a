/*
 * Drives the general configuration window through its load and its Escape save against a temporary
 * copy of the fixture file. The tests check the window's controls, the GENERAL keys written, the
 * per-user store and the shared Global settings. Before each test the fixture marks the
 * temporary-stock component installed, seeds three per-user values and installs three printers.
 * abrir loads and shows a fresh window, and escape triggers the save. Failure cases swap in a
 * throwing printer source, an unreachable file or a write hook that refuses writes.
 */
#include "ConfiguracionDePrueba.h"

#include "app/FrmConGen.h"
#include "platform/AppError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

class FrmConGenTest : public ConfiguracionDePrueba {
protected:
    void SetUp() override {
        ConfiguracionDePrueba::SetUp();
        // Returns before touching the shared settings when the base setup has skipped the test.
        if (IsSkipped()) return;
        // Marks the temporary-stock component installed, which enables the two supplies boxes;
        // SinComponenteDeInsumos clears it to test the disabled case.
        Global::gTempStockInstalado = true;
        Global::gModArtSub = QStringLiteral("S");
        // Seeds the per-user values behind chCANCSinStock, chINSTEMPPerMer and chINSTEMPVDE, so
        // loading checks all three and a save to N is visible.
        UserSettings::SaveSetting(QStringLiteral("GENERAL"), QStringLiteral("OBJ"),
                                  QStringLiteral("CancelManual"), QStringLiteral("S"));
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("OBJ"),
                                  QStringLiteral("INSTMP.RestarPerMer"), QStringLiteral("S"));
        UserSettings::SaveSetting(QStringLiteral("SupplyLedger"), QStringLiteral("CONFIG"),
                                  QStringLiteral("opVDE"), QStringLiteral("S"));
        impresoras(
            {QStringLiteral("HP LaserJet"), QStringLiteral("Laser Oficina"), QStringLiteral("laser2")});
    }
    static void impresoras(const QStringList& nombres) {
        // The names are captured by value, so the source keeps returning this list after the
        // argument is gone; the base TearDown clears it.
        ImpresorasInstaladas::Fijar([nombres] { return nombres; });
    }
    std::unique_ptr<FrmConGen> abrir() {
        auto f = std::make_unique<FrmConGen>();
        f->Form_Load();
        f->show();
        return f;
    }
    // Escape sent to a box runs the window's save; on success the window hides, while a failed
    // write or a bad DIEM-CHINA number keeps it open.
    static void escape(FrmConGen& f) { QTest::keyClick(f.textIniciales, Qt::Key_Escape); }
    static QStringList elementos(const QComboBox* c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    // Truncating to zero bytes empties the whole file, every section and not just GENERAL, so
    // every key falls back to its default.
    void vaciarGeneral() {
        QFile f(Global::gArchivoINI);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
};

// Opening the window shows the file's options and the per-user values, and sets the shared settings from
// them.
TEST_F(FrmConGenTest, CargaDelArchivoYDelUsuario) {
    auto f = abrir();
    EXPECT_EQ(f->rutaLabel->text(), Global::gArchivoINI);
    EXPECT_EQ(f->textIniciales->text(), QStringLiteral("jp"));
    EXPECT_EQ(f->cboListado->currentText(), QStringLiteral("Fecha de Creación"));
    EXPECT_EQ(f->txtRIN->text(), QStringLiteral("21"));
    EXPECT_EQ(f->TxtRNI->text(), QStringLiteral("10.5"));
    EXPECT_EQ(f->txtIndMaxArancel->text(), QStringLiteral("30"));
    EXPECT_EQ(f->txtPrefPorc->text(), QStringLiteral("40"));
    EXPECT_TRUE(f->opARMARITEM2->isChecked());
    EXPECT_EQ(elementos(f->LstImpresoras), (QStringList{"HP LaserJet", "Laser Oficina", "laser2"}));
    // A saved device name that matches an entry selects it; MuchasImpresoras covers a name that
    // matches none.
    EXPECT_EQ(f->LstImpresoras->currentText(), QStringLiteral("Laser Oficina"));

    // One row per checkbox with its expected state; the loop reports a failing box by its
    // objectName.
    const struct {
        QCheckBox* casilla;
        bool marcada;
    } casillas[] = {
        {f->Check1, true},
        {f->Check2, false},
        {f->Check3, true},
        {f->Check4, true},
        {f->Check5, false},
        {f->chByArt, true},
        {f->chFlgArtModSub, true},
        {f->chVfySbtDup, true},
        {f->Chk_NoCalcularLiquidacion, false},
        {f->chSbtMantCodart, true},
        {f->chSbtMantDatos, false},
        {f->chSbtMostrarAsc, true},
        {f->chSbtNroArtAI, false},
        {f->chkSBTForzarARTenAI, true},
        {f->chSbtFuncionCargaPor, false},
        {f->chkNoMandarDescripcionenITEM, true},
        {f->chkEnviarComExt, false},
        {f->chVendedorxNombre, true},
        {f->chCANCSinStock, true},
        {f->chkMostrarOperaciones, true},
        {f->chResponderOpcionesObligatorio, false},
        {f->chINSTEMPPerMer, true},
        {f->chINSTEMPVDE, true},
    };
    for (const auto& c : casillas)
        EXPECT_EQ(c.casilla->isChecked(), c.marcada) << c.casilla->objectName().toStdString();
    EXPECT_TRUE(f->chINSTEMPVDE->isEnabled());

    // Loading alone sets these shared settings from the file and the per-user store, before any
    // save.
    EXPECT_TRUE(Global::gFlgIdArtTOOtros);
    EXPECT_TRUE(Global::gGroupByArt);
    EXPECT_EQ(Global::gVrySbtDup, QStringLiteral("S"));
    EXPECT_FALSE(Global::gSbtFuncionCargaPor);
    EXPECT_TRUE(Global::gCancelManual);
    EXPECT_TRUE(Global::gRestarPerMer);
    EXPECT_EQ(Global::gDiemChinaIndMaxArancel, 30);
    EXPECT_EQ(Global::gDiemChinaPrefPorc, 40);
    EXPECT_TRUE(Global::gOperacionesMostrarTODO);
    EXPECT_TRUE(host.mensajes.empty());
}

// Escape writes every option back, to the file and the per-user store, sets the shared settings and closes.
TEST_F(FrmConGenTest, EscapeGuardaTodo) {
    auto f = abrir();
    f->textIniciales->setText(QStringLiteral("ab"));
    f->cboListado->setCurrentIndex(0);
    f->Check1->setChecked(false);
    f->Check2->setChecked(true);
    f->opARMARITEM1->setChecked(true);
    f->chFlgArtModSub->setChecked(false);
    f->chSbtFuncionCargaPor->setChecked(true);
    f->chCANCSinStock->setChecked(false);
    f->chINSTEMPVDE->setChecked(false);
    f->Check5->setChecked(true);
    f->LstImpresoras->setCurrentIndex(2);
    f->txtRIN->setText(QStringLiteral("27"));
    // A rate box that is not a number is skipped on save, so IVARNI keeps the file's 10.5.
    f->TxtRNI->setText(QStringLiteral("diez"));
    f->txtIndMaxArancel->setText(QStringLiteral("33.5"));
    // A stale driver name shows that the save clears gDriverName and leaves no DRIVERNAME key in
    // the file.
    Global::gDriverName = QStringLiteral("viejo");
    escape(*f);

    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(host.mensajes.empty());
    // INICIALES is upper-cased from ab, OTRA is a key the window does not manage and must survive,
    // and <nada> means the key is absent.
    const struct {
        const char* clave;
        QString valor;
    } claves[] = {
        {"INICIALES", "AB"},
        {"LISTADO", "0"},
        {"GROUPBYART", "S"},
        {"MODIFCAT", "N"},
        {"PRIMR100", "S"},
        {"VALORCAT", "S"},
        {"FlgIdArtTOOtros", "S"},
        {"ARMARITEM", "1"},
        {"VrySbtDup", "S"},
        {"SbtNroArtAI", "N"},
        {"NOCALCLIQU", "N"},
        {"DEVICENAME", "laser2"},
        {"IVARIN", "27"},
        {"IVARNI", "10.5"}, // not a number: left alone
        {"MODARTSUB", "N"},
        {"SbtMantCodart", "S"},
        {"SbtMantDatos", "N"},
        {"SbtMostrarAsc", "S"},
        {"EnviarComExt", "N"},
        {"SbtForzarNroArtAI", "S"},
        {"VendedorOrderxNombre", "S"},
        {"SbtFuncionCargaPor", "S"},
        {"OperacionesMostrarTODO", "S"},
        {"Responder_Opciones_Obligatorio", "N"},
        {"NoEnviarDescripcionAlITEM", "S"},
        {"DIEMCHINA-IndMaxArancel", "33.5"},
        {"DIEMCHINA-PrefPorc", "40"},
        {"DRIVERNAME", "<nada>"},
        {"OTRA", "se conserva"},
    };
    for (const auto& c : claves)
        EXPECT_EQ(general(c.clave), c.valor) << c.clave;
    // CancelManual follows chCANCSinStock and opVDE follows chINSTEMPVDE, both unchecked here;
    // RestarPerMer was left checked and stays S.
    EXPECT_EQ(usuario("GENERAL", "OBJ", "CancelManual"), QStringLiteral("N"));
    EXPECT_EQ(usuario("QUENDA", "OBJ", "INSTMP.RestarPerMer"), QStringLiteral("S"));
    EXPECT_EQ(usuario("SupplyLedger", "CONFIG", "opVDE"), QStringLiteral("N"));

    EXPECT_EQ(Global::gListado, 0);
    // The expected globals pair N with 1 and S with 2 for MODIFCAT, PRIMR100 and VALORCAT.
    EXPECT_EQ(Global::gModifCat, 1);
    EXPECT_EQ(Global::gPrimR100, 2);
    EXPECT_EQ(Global::gValorCat, 2);
    EXPECT_EQ(Global::gArmarItem, 1);
    EXPECT_EQ(Global::gModArtSub, QStringLiteral("N"));
    EXPECT_TRUE(Global::gSbtFuncionCargaPor);
    EXPECT_FALSE(Global::gCancelManual);
    EXPECT_EQ(Global::gDeviceName, QStringLiteral("laser2"));
    EXPECT_TRUE(Global::gDriverName.isEmpty());
    // The DIEM-CHINA index is parsed to the double 33.5, while the file keeps the text as typed.
    EXPECT_EQ(Global::gDiemChinaIndMaxArancel, 33.5);
    // gIVARIN keeps the 0 left by Global::Reiniciar; the save writes the rate but does not apply
    // it.
    EXPECT_EQ(Global::gIVARIN, 0); // the rates take effect at the next start
}

// A DIEM-CHINA box without a number keeps the window open with its message; everything else is already saved.
TEST_F(FrmConGenTest, DiemChinaDebeSerNumero) {
    // The index box is checked before the preference box, so with both invalid only the index
    // message shows; an empty box counts as not numeric.
    const struct {
        QString indice, preferencia, mensaje;
    } casos[] = {
        {"x", "40", "El campo Indice Maximo Arancel debe tener un valor númerico"},
        {"", "1", "El campo Indice Maximo Arancel debe tener un valor númerico"},
        {"35", "4a", "El campo Preferencia Porcentual debe tener un valor númerico"},
        {"x", "y", "El campo Indice Maximo Arancel debe tener un valor númerico"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        host.limpiar();
        // Captured per case because earlier iterations changed the file; the failed save must
        // leave both DIEM-CHINA keys exactly as they were.
        const QString indiceAntes = general("DIEMCHINA-IndMaxArancel");
        const QString preferenciaAntes = general("DIEMCHINA-PrefPorc");
        auto f = abrir();
        f->textIniciales->setText(QStringLiteral("qq"));
        f->txtIndMaxArancel->setText(c.indice);
        f->txtPrefPorc->setText(c.preferencia);
        escape(*f);
        EXPECT_TRUE(f->isVisible());
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto, c.mensaje);
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
        // Options written before the DIEM-CHINA check are already saved although the window stays
        // open.
        EXPECT_EQ(general("INICIALES"), QStringLiteral("QQ"));
        EXPECT_EQ(general("DIEMCHINA-IndMaxArancel"), indiceAntes);
        EXPECT_EQ(general("DIEMCHINA-PrefPorc"), preferenciaAntes);

        // Fixing both boxes and pressing Escape again completes the save and closes the window.
        f->txtIndMaxArancel->setText(QStringLiteral("36"));
        f->txtPrefPorc->setText(QStringLiteral("41"));
        escape(*f);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(general("DIEMCHINA-PrefPorc"), QStringLiteral("41"));
        EXPECT_EQ(Global::gDiemChinaPrefPorc, 41);
        // A non-numeric preference makes the next case's preferenciaAntes differ from any valid
        // value; case two types 1, which a failed save must not write over abc.
        ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("DIEMCHINA-PrefPorc"),
                                            QStringLiteral("abc"), Global::gArchivoINI));
    }
}

// With a comma as decimal separator the IVA rates show with a comma and are saved with a point; DIEM-CHINA
// keeps the comma.
TEST_F(FrmConGenTest, SeparadorDecimalComa) {
    // Spanish (Argentina) uses a comma as decimal separator, so the stored 10.5 shows as 10,5.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    auto f = abrir();
    EXPECT_EQ(f->TxtRNI->text(), QStringLiteral("10,5"));
    f->txtRIN->setText(QStringLiteral("21,25"));
    f->txtPrefPorc->setText(QStringLiteral("12,5"));
    escape(*f);
    EXPECT_FALSE(f->isVisible());
    // IVARNI was not edited, yet the save parses 10,5 under the locale and writes it back with a
    // point.
    EXPECT_EQ(general("IVARNI"), QStringLiteral("10.5"));
    EXPECT_EQ(general("IVARIN"), QStringLiteral("21.25"));
    // The DIEM-CHINA preference is stored as typed, comma and all, while its global is parsed to
    // 12.5.
    EXPECT_EQ(general("DIEMCHINA-PrefPorc"), QStringLiteral("12,5"));
    EXPECT_EQ(Global::gDiemChinaPrefPorc, 12.5);
}

// An empty file: the defaults show, and saving writes them ("SbtFuncionCargaPor" S, "ARMARITEM" 1).
TEST_F(FrmConGenTest, ArchivoSinClaves) {
    vaciarGeneral();
    impresoras({});
    // A non-default gArmarItem shows that the selected option comes from the missing key, not from
    // the global.
    Global::gArmarItem = 2;
    auto f = abrir();
    EXPECT_TRUE(f->chSbtFuncionCargaPor->isChecked());
    EXPECT_TRUE(f->opARMARITEM1->isChecked());
    EXPECT_EQ(f->cboListado->currentIndex(), 0);
    EXPECT_EQ(f->txtIndMaxArancel->text(), QStringLiteral("35"));
    EXPECT_EQ(f->LstImpresoras->count(), 0);
    escape(*f);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(general("SbtFuncionCargaPor"), QStringLiteral("S"));
    EXPECT_EQ(general("ARMARITEM"), QStringLiteral("1"));
    EXPECT_EQ(Global::gArmarItem, 1);
    // The rate boxes load empty, which is not a number, so like diez they write nothing and IVARIN
    // stays absent.
    EXPECT_EQ(general("IVARIN"), QStringLiteral("<nada>"));
    EXPECT_EQ(general("DEVICENAME"), QStringLiteral("<nada>"));
    // The default 35 shown in the box is written on save.
    EXPECT_EQ(general("DIEMCHINA-IndMaxArancel"), QStringLiteral("35"));
}

// A "LISTADO" position that is no entry leaves the list unselected; saving writes -1.
TEST_F(FrmConGenTest, ListadoFueraDeRango) {
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("LISTADO"),
                                        QStringLiteral("7"), Global::gArchivoINI));
    auto f = abrir();
    EXPECT_EQ(f->cboListado->currentIndex(), -1);
    escape(*f);
    // The save writes currentIndex as is, so the -1 of no selection reaches both the file and
    // gListado.
    EXPECT_EQ(general("LISTADO"), QStringLiteral("-1"));
    EXPECT_EQ(Global::gListado, -1);
}

// Without the temporary-stock component both supplies boxes are disabled and saving writes "N" to both
// values.
TEST_F(FrmConGenTest, SinComponenteDeInsumos) {
    Global::gTempStockInstalado = false;
    Global::gRestarPerMer = true;
    auto f = abrir();
    EXPECT_FALSE(f->chINSTEMPPerMer->isEnabled());
    EXPECT_FALSE(f->chINSTEMPVDE->isEnabled());
    EXPECT_FALSE(f->chINSTEMPPerMer->isChecked());
    // Set true above, yet loading without the component clears it.
    EXPECT_FALSE(Global::gRestarPerMer);
    escape(*f);
    // Both per-user values become N, replacing the S seeded in SetUp.
    EXPECT_EQ(usuario("QUENDA", "OBJ", "INSTMP.RestarPerMer"), QStringLiteral("N"));
    EXPECT_EQ(usuario("SupplyLedger", "CONFIG", "opVDE"), QStringLiteral("N"));
}

// Every installed printer is listed, however many; a saved name that matches none selects the first.
TEST_F(FrmConGenTest, MuchasImpresoras) {
    QStringList nombres;
    // Fourteen names, none matching the saved device name, so the first entry is selected.
    for (int i = 1; i <= 14; ++i)
        nombres << QStringLiteral("Impresora %1").arg(i);
    impresoras(nombres);
    auto f = abrir();
    EXPECT_EQ(elementos(f->LstImpresoras), nombres);
    EXPECT_EQ(f->LstImpresoras->currentIndex(), 0);
    EXPECT_TRUE(host.mensajes.empty());
}

// A printer system that fails is reported in the list's own shape; the window still opens.
TEST_F(FrmConGenTest, ImpresorasFallidas) {
    // The printer source throws AppError 482; the window catches it and reports it as number, text
    // and the section that failed.
    ImpresorasInstaladas::Fijar([]() -> QStringList {
        throw AppError(482, QStringLiteral("Error de impresora"), QStringLiteral("QUENDA"));
    });
    auto f = abrir();
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("482 - Error de impresora\n\nSeccion [QUENDA.frmConGen.LeeImpresoras]"));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(f->LstImpresoras->count(), 0);
    EXPECT_EQ(f->textIniciales->text(), QStringLiteral("jp"));
}

// A configuration file that cannot be written is reported once and the window stays open.
TEST_F(FrmConGenTest, EscrituraFallidaSeInforma) {
    // The configuration path now lies under a regular file, so reading and writing it both fail.
    archivoInaccesible();
    auto f = abrir();
    escape(*f);
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.contains(Global::gArchivoINI));
}

// A save that stops taking writes after its first value names in its one message every value it did not
// write, up to the last one, and the window stays open.
TEST_F(FrmConGenTest, EscrituraFallidaNombraCadaValorNoGrabado) {
    auto f = abrir();
    f->txtIndMaxArancel->setText(QStringLiteral("33.5"));
    f->txtRIN->setText(QStringLiteral("27"));
    int escrituras = 0;
    // The hook runs before each write and returns true only on its first call, so INICIALES is
    // written and every later value is refused.
    IniFile::FijarAntesDeReemplazar([&] { return ++escrituras < 2; });
    escape(*f);
    // The hook is cleared before any assertion, so a failing ASSERT cannot leave it set for later
    // tests.
    IniFile::FijarAntesDeReemplazar({});
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(host.mensajes.size(), 1u);
    const QString& texto = host.mensajes[0].texto;
    // The message lists keys upper-cased in [GENERAL] KEY= form, from LISTADO through the last
    // DIEM-CHINA value, each with the value typed.
    for (const char* clave : {"LISTADO", "GROUPBYART", "DEVICENAME", "IVARIN", "NoEnviarDescripcionAlITEM",
                              "DIEMCHINA-IndMaxArancel", "DIEMCHINA-PrefPorc"})
        EXPECT_TRUE(texto.contains(QStringLiteral("[GENERAL] ") + QString::fromLatin1(clave).toUpper() +
                                   QLatin1Char('=')))
            << clave << "\n"
            << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("[GENERAL] DIEMCHINA-INDMAXARANCEL=33.5")));
    // The first value went through, so INICIALES is not named.
    EXPECT_FALSE(texto.contains(QStringLiteral("INICIALES")));
}

} // namespace
