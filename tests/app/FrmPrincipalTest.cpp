#include "BaseDePrueba.h"

#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "app/MenuP.h"
#include "internos/FrmDetalleInterno.h"
#include "internos/mod_comprobacion.h"
#include "platform/ControlTag.h"
#include "platform/Programa.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

namespace {
const QString kActualizar = QStringLiteral("Se necesita actualizar la base de datos");

// A close request as the window system delivers it: the frame's close
// button or the window manager's keys.
bool cerrarDesdeElMarco(QWidget* w) {
    QCloseEvent e;
    QCoreApplication::sendEvent(w->windowHandle(), &e);
    return e.isAccepted();
}
} // namespace

class FrmPrincipalTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        Programa::InstalarTerminacion([this] { ++terminaciones; });
    }
    void TearDown() override {
        FrmDetalleInterno::ComprobarInterno = mod_comprobacion::ComprobarInterno;
        delete FrmPrincipal::Existente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Programa::InstalarTerminacion({});
        PruebaConBase::TearDown();
    }
    std::unique_ptr<FrmPrincipal> cargar() {
        auto w = std::make_unique<FrmPrincipal>();
        w->MDIForm_Load();
        return w;
    }
    UiHost::ScriptedHost host;
    Shell::LanzadorRegistrado lanzador;
    int terminaciones = 0;
};
QUENDA_EN_AMBOS_MOTORES(FrmPrincipalTest);

// The caption names the selected profile, the version and the workstation.
TEST_P(FrmPrincipalTest, TituloConYSinPerfil) {
    struct Caso {
        QString perfil, equipo, titulo;
    } casos[] = {
        {QString(), QStringLiteral("PC-PRUEBA"),
         QStringLiteral("QUENDA Windows - v3.4.072 - PC [PC-PRUEBA]")},
        {QStringLiteral("Casa central"), QStringLiteral("PC-PRUEBA"),
         QStringLiteral("[Casa central] QUENDA Windows - v3.4.072 - PC [PC-PRUEBA]")},
        {QString(), QString(), QStringLiteral("QUENDA Windows - v3.4.072 - PC []")},
    };
    for (const Caso& c : casos) {
        EntityStore::Perfil p = broker().PerfilActual();
        p.nombre = c.perfil;
        broker().UsarPerfil(p);
        Sistema::FijarNombreEquipo(c.equipo);
        auto w = cargar();
        EXPECT_EQ(w->windowTitle(), c.titulo);
        EXPECT_EQ(Global::gMaquina, c.equipo);
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// The schema check: a current schema says nothing; an old or missing one asks for the updater.
TEST_P(FrmPrincipalTest, ComprobacionDeVersion) {
    struct Caso {
        const char* nombre;
        QString preparar; // statement on INTERNOS, or empty
        bool actualiza;
    } casos[] = {
        {"330", QString(), false},
        {"329", QStringLiteral("update version set valor = '329' where propiedad = 'version'"), true},
        {"sin fila", QStringLiteral("delete from version"), true},
        {"sin tabla", QStringLiteral("drop table version"), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (!c.preparar.isEmpty()) base().ejecutar(QStringLiteral("INTERNOS"), c.preparar);
        host.limpiar();
        lanzador.programas.clear();
        auto w = cargar();
        if (c.actualiza) {
            ASSERT_EQ(host.mensajes.size(), 1u);
            EXPECT_EQ(host.mensajes[0].texto, kActualizar);
            EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbInformation);
            EXPECT_EQ(lanzador.programas, QStringList{Sistema::CarpetaPrograma() + "QUENDA/Actualizar3.exe"});
        } else {
            EXPECT_TRUE(host.mensajes.empty());
            EXPECT_TRUE(lanzador.programas.isEmpty());
        }
    }
}

// A version that is not a number, or an updater that cannot be started, gives the check's error report.
TEST_P(FrmPrincipalTest, ErroresDeLaComprobacion) {
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update version set valor = 'abc'"));
    cargar();
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("Error 13 (Type mismatch) in procedure "
                             "comprobarVersionYOfrecerActualizar of Formulario FrmPrincipal"));
    EXPECT_EQ(host.mensajes[0].icono(), 0);
    EXPECT_TRUE(lanzador.programas.isEmpty());

    // No table of versions and no updater beside the program.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("drop table version"));
    host.limpiar();
    lanzador.resultado = false;
    cargar();
    ASSERT_EQ(host.mensajes.size(), 2u);
    EXPECT_EQ(host.mensajes[0].texto, kActualizar);
    EXPECT_TRUE(host.mensajes[1].texto.startsWith(QStringLiteral("Error 53 (File not found: ")));
    EXPECT_TRUE(host.mensajes[1].texto.endsWith(
        QStringLiteral(") in procedure comprobarVersionYOfrecerActualizar of Formulario FrmPrincipal")));
}

// The window keeps its size, offers no maximise or close command, and its menu opens the internos list.
TEST_P(FrmPrincipalTest, TamanoFijoYMenu) {
    auto w = cargar();
    w->show();
    w->resize(1000, 700);
    EXPECT_EQ(w->frameGeometry().size(), QSize(800, 563));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w->mnuopciones->title(), QStringLiteral("Opciones"));
    EXPECT_EQ(w->mnuinternos->text(), QStringLiteral("Internos"));
    w->mnuinternos->trigger();
    EXPECT_TRUE(host.mensajes.empty());
    ASSERT_FALSE(w->mdiArea->subWindowList().isEmpty());
    EXPECT_EQ(w->mdiArea->subWindowList().last()->widget()->objectName(), QStringLiteral("FrmInternoNew"));
}

// A task window taller than the fixed main window can be scrolled into view
// instead of being cut off.
TEST_P(FrmPrincipalTest, VentanaAltaSeDesplaza) {
    auto w = cargar();
    w->show();
    auto* alta = new QWidget;
    alta->setMinimumSize(300, 1200);
    FrmPrincipal::MostrarTarea(alta);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->mdiArea->verticalScrollBar()->isVisible());
    EXPECT_GT(w->mdiArea->verticalScrollBar()->maximum(), 0);
}

// Closing a task window brings forward the window used before it, not the first one opened: the menu,
// then the hub, then a window the hub opened; closing that one leaves the hub in front.
TEST_P(FrmPrincipalTest, AlCerrarVuelveLaVentanaAnterior) {
    auto w = cargar();
    w->show();
    QWidget* ventanas[3];
    for (QWidget*& v : ventanas) {
        v = new QWidget;
        v->resize(200, 100);
        FrmPrincipal::MostrarTarea(v);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(w->mdiArea->activeSubWindow()->widget(), ventanas[2]);
    w->mdiArea->activeSubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_NE(w->mdiArea->activeSubWindow(), nullptr);
    EXPECT_EQ(w->mdiArea->activeSubWindow()->widget(), ventanas[1]);
}

// When the system closes the main window it releases the kept connections and ends the program.
TEST_P(FrmPrincipalTest, DescargaTermina) {
    Global::gCnnNCM = broker().getDataConnectionByEntity(QStringLiteral("NCM"));
    Global::gCnnCatalogos = broker().getDataConnectionByEntity(QStringLiteral("CATALOGOS"));
    Global::gCnnInternos = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    auto w = cargar();
    w->show();
    w->close();
    EXPECT_EQ(terminaciones, 1);
    EXPECT_FALSE(Global::gCnnNCM);
    EXPECT_FALSE(Global::gCnnCatalogos);
    EXPECT_TRUE(Global::gCnnInternos);
}

// The user asks the frame to close the running program (its close button, the manager's keys): refused. The
// main window, the start menu and the open hub stay, the interno keeps its lock row and nothing ends; Escape
// in the start menu still ends the run.
TEST_P(FrmPrincipalTest, CierreDesdeElMarcoSeRechaza) {
    base().ejecutar(
        QStringLiteral("INTERNOS"),
        QStringLiteral("insert into caratula (interno, fechaalta, ONCCAHabilitado) values (?, ?, 'N')"),
        {QStringLiteral("A-100"), QDateTime::currentDateTime()});
    FrmDetalleInterno::ComprobarInterno = [](QString&) { return false; };
    MenuP::Mostrar();
    FrmPrincipal* w = FrmPrincipal::Principal();
    w->show();
    Global::abririnterno(QStringLiteral("A-100"));
    FrmDetalleInterno* hub = FrmDetalleInterno::Existente();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(host.mensajes.empty()) << host.textos().join(QStringLiteral(" | ")).toStdString();

    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_FALSE(cerrarDesdeElMarco(w));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(FrmPrincipal::Existente(), w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(terminaciones, 0);
        ASSERT_EQ(FrmDetalleInterno::Existente(), hub);
        EXPECT_TRUE(hub->isVisible());
        EXPECT_EQ(ControlTag::Tag(hub), QStringLiteral("A-100"));
        EXPECT_EQ(base()
                      .valor(QStringLiteral("INTERNOS"),
                             QStringLiteral("select count(*) from interno where interno = ?"),
                             {QStringLiteral("A-100")})
                      .toInt(),
                  1);
    }
    EXPECT_TRUE(host.mensajes.empty());

    ASSERT_NE(MenuP::Instancia(), nullptr);
    QTest::keyClick(MenuP::Instancia()->GrdMenuMain, Qt::Key_Escape);
    EXPECT_EQ(terminaciones, 1);
}

// The end of the system's session, or the application's own quit (which closes every window), unloads the
// main window: the kept connections go and the program ends.
TEST_P(FrmPrincipalTest, FinDeSesionYSalidaTerminan) {
    struct Caso {
        const char* nombre;
        std::function<bool(FrmPrincipal*)> cerrar;
    } casos[] = {
        {"fin de sesion",
         [](FrmPrincipal* w) {
             w->FinDeSesion();
             return cerrarDesdeElMarco(w);
         }},
        {"salida de la aplicacion",
         [](FrmPrincipal* w) {
             QApplication::closeAllWindows();
             return !w->isVisible();
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        terminaciones = 0;
        Global::gCnnNCM = broker().getDataConnectionByEntity(QStringLiteral("NCM"));
        Global::gCnnCatalogos = broker().getDataConnectionByEntity(QStringLiteral("CATALOGOS"));
        auto w = cargar();
        w->show();
        EXPECT_TRUE(c.cerrar(w.get()));
        EXPECT_EQ(terminaciones, 1);
        EXPECT_FALSE(Global::gCnnNCM);
        EXPECT_FALSE(Global::gCnnCatalogos);
    }
}
