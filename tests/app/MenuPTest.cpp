/*
 * Tests the start menu MenuP: what it loads into its labels and grids, and what each choice opens,
 * calls or reports. The fixture swaps the program's outside effects for recorders. A termination
 * hook counts exits, the scripted host records messages and modal dialogs instead of showing them,
 * the registered launcher records started programs, and Companion records component calls and can
 * be told to fail. Each test seeds or damages the database through base() before cargar(), then
 * drives the grids by keys or by calling handlers directly, and checks what the recorders
 * collected.
 */
#include "BaseDePrueba.h"
#include "MedidaDelMarco.h"

#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "app/MenuP.h"
#include "app/frmActualizacion.h"
#include "catalog/FrmCatArticulos.h"
#include "components/Companion.h"
#include "nomenclator/FrmConsultas.h"
#include "platform/IniFile.h"
#include "platform/Programa.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/VbFormat.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <memory>

// Shared fixture: the recorders below live for one test and are reset in SetUp and TearDown so no
// state leaks between tests.
class MenuPTest : public PruebaConBase {
protected:
    // When the base is skipped SetUp returns before installing the hook, so a skipped test never
    // counts terminations.
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        // Ending the program only bumps the counter, so Escape can be tested without the test
        // process exiting.
        Programa::InstalarTerminacion([this] { ++terminaciones; });
        Companion::Limpiar();
    }
    // Opening MDI entries creates the main frame; deleting it here keeps the next test from
    // finding windows left open.
    void TearDown() override {
        delete FrmPrincipal::Existente();
        // The empty function removes the hook that captures this fixture before the fixture goes
        // away.
        Programa::InstalarTerminacion({});
        Companion::Limpiar();
        PruebaConBase::TearDown();
    }
    // Form_Load must run before show so the labels and grids are filled; the menu is owned by the
    // returned pointer and destroyed when the test ends.
    std::unique_ptr<MenuP> cargar() {
        auto m = std::make_unique<MenuP>();
        m->Form_Load();
        m->show();
        return m;
    }
    // Ends with "/", so the expected calls append "forms/" or "db/database.mdb" directly.
    static QString carpeta() { return Sistema::CarpetaPrograma() + QStringLiteral("TORVANE/Formularios/"); }
    // Collects the caption column (1) row by row; a missing item gives an empty string so the list
    // length still equals rowCount.
    static QStringList filas(const QTableWidget* g) {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i)
            r << (g->item(i, 1) ? g->item(i, 1)->text() : QString());
        return r;
    }
    // Tests call limpiar before each step, so a check sees only the messages and modals of that
    // step.
    UiHost::ScriptedHost host;
    // Records program paths and working folders; setting resultado to false makes the next launch
    // fail.
    Shell::LanzadorRegistrado lanzador;
    int terminaciones = 0;
};
QUENDA_EN_AMBOS_MOTORES(MenuPTest);

// The start menu shows the version, the latest nomenclature date, the licence date and both lists.
TEST_P(MenuPTest, CargaEtiquetasYListas) {
    // The null row must not blank the label; the expected nomenclature text below is the latest of
    // the two real dates.
    base().cargar(QStringLiteral("NCM"),
                  QStringLiteral("insert into control_fecha (fecha) values ('2026-10-01 00:00:00');\n"
                                 "insert into control_fecha (fecha) values (null);\n"
                                 "insert into control_fecha (fecha) values ('2026-11-30 00:00:00');\n"
                                 "insert into LNAPIFechaDeDatos (fecha) values ('2026-11-15 00:00:00');"));
    auto m = cargar();
    EXPECT_EQ(m->lbVersion->text(), QStringLiteral("3.4.72"));
    EXPECT_EQ(m->lbFechaQuenda->text(), QStringLiteral("Generado 14-06-2012"));
    // Built with the same "Long Date" formatting as the menu, so the check does not depend on a
    // fixed spelling of the date.
    EXPECT_EQ(m->lbNomenclador->text(),
              VbFormat::Formato(QDateTime(QDate(2026, 11, 30), QTime(0, 0)), QStringLiteral("Long Date")));
    // The licence date uses its own fixed "Fecha:" prefix and numeric day/month/year layout,
    // unlike the nomenclature label.
    EXPECT_EQ(m->lbFechaDatosLNAPI->text(), QStringLiteral("Fecha:  15/11/2026"));
    EXPECT_EQ(filas(m->GrdMenuMain),
              (QStringList{"Operaciones", "Clientes", "Nomenclador", "Catálogos", "Configuración",
                           "Exportar Operaciones", "Importar Operaciones"}));
    // Column 0 carries one icon per main entry, all seven required.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(m->GrdMenuMain->item(i, 0)->icon().isNull());
    EXPECT_EQ(m->GrdMenuMain->currentRow(), 0);
    // Row 0 of the forms grid is the "Formularios" header, not a form; EnterEnFormularios and
    // Formularios rely on it starting nothing.
    EXPECT_EQ(
        filas(m->GridFormularios),
        (QStringList{"Formularios", "SENASA 19/02", "Boleta de Depósito", "Multinota", "OM-1993", "Minería",
                     "Solicitud Particular", "Hoja de Valoración", "EDCADASSA - IMPO", "EDCADASSA - EXPO"}));
    EXPECT_TRUE(host.mensajes.empty());
}

// Without nomenclature dates or licence data the labels keep their waiting and design texts, silently.
TEST_P(MenuPTest, SinFechasNiLicencias) {
    // Only the licence table goes, so the load stays silent and the main grid still gets its seven
    // rows.
    base().ejecutar(QStringLiteral("NCM"), QStringLiteral("drop table LNAPIFechaDeDatos"));
    auto m = cargar();
    EXPECT_EQ(m->lbNomenclador->text(), QStringLiteral("Leyendo Fecha...."));
    EXPECT_EQ(m->lbFechaDatosLNAPI->text(), QStringLiteral(" No se han cargado!"));
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(m->GrdMenuMain->rowCount(), 7);
}

// A nomenclature database without its dates table: the load's report, and the lists stay empty.
TEST_P(MenuPTest, SinTablaDeFechas) {
    // Without control_fecha the load reports once and the main grid ends with no rows.
    base().ejecutar(QStringLiteral("NCM"), QStringLiteral("drop table control_fecha"));
    auto m = cargar();
    ASSERT_EQ(host.mensajes.size(), 1u);
    // The report ends with a blank line, the error number and a section naming Form_Load, MenuP
    // and QUENDA.
    EXPECT_TRUE(host.mensajes[0].texto.endsWith(
        QStringLiteral("\n\n-2147217865 - seccion[Form_Load.MenuP.QUENDA]::EntityStore.Connection")));
    EXPECT_EQ(host.mensajes[0].icono(), 0);
    EXPECT_EQ(m->GrdMenuMain->rowCount(), 0);
}

// Escape anywhere in the start menu ends the program at once.
TEST_P(MenuPTest, EscapeTermina) {
    // Escape counts as one termination from either grid; an ordinary key such as Down leaves the
    // count unchanged.
    auto m = cargar();
    QTest::keyClick(m->GrdMenuMain, Qt::Key_Escape);
    EXPECT_EQ(terminaciones, 1);
    QTest::keyClick(m->GridFormularios, Qt::Key_Escape);
    EXPECT_EQ(terminaciones, 2);
    QTest::keyClick(m->GrdMenuMain, Qt::Key_Down);
    EXPECT_EQ(terminaciones, 2);
    EXPECT_TRUE(host.mensajes.empty());
}

// Each main entry, chosen with Enter, opens what it names.
TEST_P(MenuPTest, EntradasPrincipales) {
    auto m = cargar();
    // Clears the recorders, then selects the caption cell of the row and presses Return, as a user
    // would.
    auto elegir = [&](int fila) {
        host.limpiar();
        Companion::Limpiar();
        m->GrdMenuMain->setCurrentCell(fila, 1);
        QTest::keyClick(m->GrdMenuMain, Qt::Key_Return);
    };
    elegir(0);
    EXPECT_TRUE(host.mensajes.empty());

    elegir(1);
    EXPECT_EQ(host.modalesMostrados, QStringList{QStringLiteral("FrmClientes")});

    elegir(2);
    elegir(3);
    // Rows 0, 2 and 3 each open an MDI child in the main frame, in the order chosen.
    QStringList hijas;
    for (QMdiSubWindow* s : FrmPrincipal::Existente()->mdiArea->subWindowList())
        hijas << s->widget()->objectName();
    EXPECT_EQ(hijas, (QStringList{"FrmInternoNew", "FrmConsultas", "FrmCatArticulos"}));
    // Choosing an entry whose window is already open must not add a fourth child.
    elegir(2); // the open window comes to the front; no second one
    EXPECT_EQ(FrmPrincipal::Existente()->mdiArea->subWindowList().size(), 3);

    elegir(4);
    EXPECT_EQ(host.modalesMostrados, QStringList{QStringLiteral("FrmConfig")});
    EXPECT_TRUE(host.mensajes.empty());

    // Exporting goes through the OperationExchange component; with it not installed, Companion
    // records the call and the host gets the not-installed text.
    elegir(5);
    EXPECT_EQ(Companion::Llamadas(),
              QStringList{QStringLiteral("OperationExchange.Porter.GuardarInternos(DAMSource=asignado)")});
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              Companion::TextoNoInstalado(QStringLiteral("OperationExchange.Porter")));

    host.limpiar();
    Companion::Limpiar();
    // Importing is tried through the double-click handler called directly rather than by Enter.
    m->GrdMenuMain->setCurrentCell(6, 1);
    m->GrdMenuMain_DblClick();
    EXPECT_EQ(Companion::Llamadas(),
              QStringList{QStringLiteral("OperationExchange.Porter.LeerInternos(DAMSource=asignado)")});
}

// An export failing inside the component: the main list's report with the entry's number.
TEST_P(MenuPTest, ExportacionFallida) {
    auto m = cargar();
    Companion::FallarEn(QStringLiteral("OperationExchange.Porter.GuardarInternos"),
                        AppError(5, QStringLiteral("Sin acceso"), QStringLiteral("OperationExchange")));
    m->GrdMenuMain->setCurrentCell(5, 1);
    m->GrdMenuMain_DblClick();
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(
        host.mensajes[0].texto,
        QStringLiteral(
            "Sin acceso\n\n5 - seccion[QUENDA.MenuP.GrdMenuMain_DblClick Linea 140 ]::OperationExchange"));
    EXPECT_EQ(host.mensajes[0].icono(), 0);
}

// Each form caption starts its component with the calls it needs; other captions start nothing.
TEST_P(MenuPTest, Formularios) {
    // Each case gives a caption, the exact component calls it must produce and the component
    // expected to report not installed.
    auto m = cargar();
    const QString f = carpeta();
    struct Caso {
        QString caption;
        QStringList llamadas;
        QString componente;
    } casos[] = {
        {"Hoja de Valoración",
         {"ValuationSheet.Form.IniPath=" + f, "ValuationSheet.Form.TipoDespacho=1",
          "ValuationSheet.Form.Mostrar"},
         "ValuationSheet.Form"},
        {"Multinota", {"NoteForm.Launcher.IniciaProyecto(frmdir=" + f + "forms/)"}, "NoteForm.Launcher"},
        {"Boleta de Depósito",
         {"DepositSlip.Launcher.setQuendaConn(BOLDEP)",
          "DepositSlip.Launcher.IniciaProyecto(frmdir=" + f + "forms/)"},
         "DepositSlip.Launcher"},
        {"SENASA 19/02", {"SanitaryForm.Launcher.Mostrar(Ubicación=" + f + ")"}, "SanitaryForm.Launcher"},
        {"Solicitud Particular",
         {"RequestForm.Launcher.Show(" + f + "db/database.mdb;" + f + "forms/;True)"},
         "RequestForm.Launcher"},
        {"Minería",
         {"ExtractivesForm.Launcher.squendaconn(INTERNOS)", "ExtractivesForm.Launcher.Main"},
         "ExtractivesForm.Launcher"},
        {"OM-1993", {"StatementForm.Launcher.Mostrar(UbicacionPath=" + f + ")"}, "StatementForm.Launcher"},
        {"EDCADASSA - IMPO",
         {"TerminalLink.ImportForm.setQuendaConn(EDCADASSA)", "TerminalLink.ImportForm.ConectarDB",
          "TerminalLink.ImportForm.Mostrar"},
         "TerminalLink.ImportForm"},
        {"EDCADASSA - EXPO",
         {"TerminalLink.ExportForm.setQuendaConn(EDCADASSA)", "TerminalLink.ExportForm.ConectarDB",
          "TerminalLink.ExportForm.Mostrar"},
         "TerminalLink.ExportForm"},
        {"Formularios", {}, {}},
        {"hoja de valoración", {}, {}},
        {"Hoja de Valoracion", {}, {}},
    };
    // Captions match exactly: the header, a lower-case variant and one without the accent start
    // nothing and show no message.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caption.toStdString());
        host.limpiar();
        Companion::Limpiar();
        m->LlamarFormulario(c.caption);
        EXPECT_EQ(Companion::Llamadas(), c.llamadas);
        // With a component named, the only message is Companion's not-installed text for it.
        if (c.componente.isEmpty()) {
            EXPECT_TRUE(host.mensajes.empty());
        } else {
            ASSERT_EQ(host.mensajes.size(), 1u);
            EXPECT_EQ(host.mensajes[0].texto, Companion::TextoNoInstalado(c.componente));
        }
    }
}

// Enter on the form list starts the current row's form; on the header row nothing starts.
TEST_P(MenuPTest, EnterEnFormularios) {
    // The current row starts on the header, so the first Enter starts nothing; Down moves to row
    // 1, "SENASA 19/02".
    auto m = cargar();
    m->GridFormularios->setFocus();
    QTest::keyClick(m->GridFormularios, Qt::Key_Return);
    EXPECT_TRUE(Companion::Llamadas().isEmpty());
    QTest::keyClick(m->GridFormularios, Qt::Key_Down);
    QTest::keyClick(m->GridFormularios, Qt::Key_Return);
    EXPECT_EQ(Companion::Llamadas(),
              QStringList{"SanitaryForm.Launcher.Mostrar(Ubicación=" + carpeta() + ")"});
}

// A form component that fails reports in its launcher's own shape.
TEST_P(MenuPTest, FormularioFallido) {
    // Each launcher formats the same AppError (5, "Sin forms", "Origen") differently, so every
    // expected text is given whole.
    auto m = cargar();
    struct Caso {
        QString caption, llamada, texto;
    } casos[] = {
        {"Hoja de Valoración", "ValuationSheet.Form.Mostrar",
         "Sin forms\n\n5seccion HojadeValorEXPO en Formulario MenuP :: Origen"},
        {"Minería", "ExtractivesForm.Launcher.squendaconn",
         "Sin forms\n\n5seccion Mineria en Formulario MenuP :: Origen"},
        {"Multinota", "NoteForm.Launcher.IniciaProyecto",
         "Sin forms\n\n11111 - seccion[LlamarFormulario.MenuNew.QUENDA]::QUENDA.MenuP.Multinota::Origen"},
        {"EDCADASSA - IMPO", "TerminalLink.ImportForm.ConectarDB",
         "Error 5 (Sin forms) Function TerminalLink_ImportForm de Formulario MenuP\nOrigen: Origen - Linea: "
         "40"},
        {"EDCADASSA - EXPO", "TerminalLink.ExportForm.Mostrar",
         "Error 5 (Sin forms) Function EDCADASSA_Exportacion de Formulario MenuP\nOrigen: Origen - Linea: "
         "50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caption.toStdString());
        host.limpiar();
        // The failure is set on one call of each launcher; the calls before it still run.
        Companion::FallarEn(c.llamada, AppError(5, QStringLiteral("Sin forms"), QStringLiteral("Origen")));
        m->LlamarFormulario(c.caption);
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto, c.texto);
        EXPECT_EQ(host.mensajes[0].icono(), 0);
    }
}

// The certificates program starts from the forms folder; when it is missing the user is told.
TEST_P(MenuPTest, CertificadosDeOrigen) {
    auto m = cargar();
    const QString c = carpeta() + QStringLiteral("Certificados de Origen/");
    // The program is started with its own folder as the working folder.
    m->CertificadosDeOrigen();
    EXPECT_EQ(lanzador.programas, QStringList{c + QStringLiteral("Certificados.exe")});
    EXPECT_EQ(lanzador.carpetasTrabajo, QStringList{c});
    EXPECT_TRUE(host.mensajes.empty());

    // A failed launch, reached here through the caption path, gives one critical message naming
    // Certificados.exe.
    lanzador.resultado = false;
    m->LlamarFormulario(QStringLiteral("Certificados de Origen"));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("No se encuentra Certificados.exe en la carpeta predeterminada"));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
}

// The update button opens the update check, which reads the version file at the configured address.
TEST_P(MenuPTest, ComprobarActualizacion) {
    // Listening then closing yields a local port nothing listens on, so the update check fails to
    // connect instead of reaching a real server.
    QTcpServer cerrado;
    ASSERT_TRUE(cerrado.listen(QHostAddress::LocalHost));
    const QString direccion = QStringLiteral("http://127.0.0.1:%1/VersionApp.xml").arg(cerrado.serverPort());
    cerrado.close();
    // The address is written to the INI file the menu reads, under GENERAL/URLACTUALIZACION.
    Global::gArchivoINI = base().carpeta() + QStringLiteral("QUENDA.ini");
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("URLACTUALIZACION"),
                                        direccion, Global::gArchivoINI));
    QStringList estado;
    bool botonActivo = true;
    // Runs when the host would show the update dialog, capturing its status list and button state
    // before it is dismissed.
    host.modales.push_back([&](QDialog& d) {
        auto& f = dynamic_cast<frmActualizacion&>(d);
        for (int i = 0; i < f.ListaEstado->count(); ++i)
            estado << f.ListaEstado->item(i)->text();
        botonActivo = f.cmdActualizar->isEnabled();
    });
    auto m = cargar();
    QTest::mouseClick(m->comprobarActualizacion, Qt::LeftButton);
    EXPECT_EQ(host.modalesMostrados, QStringList{QStringLiteral("frmActualizacion")});
    // The failed fetch produces exactly one message, and the update button stays disabled without
    // ending the program.
    EXPECT_EQ(host.textos(), QStringList{QStringLiteral("Error opening Web page")});
    ASSERT_FALSE(estado.isEmpty());
    EXPECT_TRUE(estado[0].startsWith(QStringLiteral("Versión Actual : ")));
    EXPECT_FALSE(botonActivo);
    EXPECT_EQ(terminaciones, 0);
}

// The start menu fits whole in the main window's area at 96 dots per inch with the program's fonts.
TEST_P(MenuPTest, CabeEnElMarco) {
    // MedidaDelMarco checks that the loaded menu fits in the main window area at 96 dots per inch
    // with the program's fonts.
    auto m = cargar();
    EXPECT_TRUE(MedidaDelMarco::CabeEnElMarco(m.get()));
}
