#include "BaseDePrueba.h"
#include "Grupos.h"
#include "ProcesoAparte.h"

#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "app/MenuP.h"
#include "components/clVerificadorSufijos.h"
#include "liquidation/FrmVerItem.h"
#include "platform/IniFile.h"
#include "platform/Programa.h"
#include "platform/QuienEscribe.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/SistemaDeArchivos.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Start-up as the program runs it, with the ending and the desktop replaced.
class Arranque {
public:
    Arranque() {
        Programa::InstalarTerminacion([this] { ++terminaciones; });
    }
    ~Arranque() {
        delete FrmPrincipal::Existente();
        Programa::InstalarTerminacion({});
        qunsetenv("QUENDA_PERFIL");
    }
    // Selects a profile file for the next start-up.
    void perfil(const QString& archivo, const QString& contenido) {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido.toUtf8());
        f.close();
        qputenv("QUENDA_PERFIL", archivo.toUtf8());
    }
    UiHost::ScriptedHost host;
    Shell::LanzadorRegistrado lanzador;
    int terminaciones = 0;
};

QString textoPerfil(const EntityStore::Perfil& p, const QString& nombre) {
    QString t = QStringLiteral("[PERFIL]\nNOMBRE=") + nombre + QLatin1Char('\n');
    if (p.motor == EntityStore::Motor::SQLite)
        return t + QStringLiteral("MOTOR=SQLITE\nCARPETA=") + p.carpeta + QLatin1Char('\n');
    return t + QStringLiteral("MOTOR=POSTGRESQL\nSERVIDOR=") + p.servidor + QStringLiteral("\nPUERTO=") +
           QString::number(p.puerto) + QStringLiteral("\nBASE=") + p.baseDatos +
           QStringLiteral("\nUSUARIO=") + p.usuario + QLatin1Char('\n');
}

} // namespace

class GlobalMainTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(GlobalMainTest);

// Start-up with a named profile on a database whose nomenclature dates are empty: both windows appear.
TEST_P(GlobalMainTest, ArranqueConPerfil) {
    base().valor(QStringLiteral("NCM"),
                 QStringLiteral("select count(*) from control_fecha")); // tables, no demo rows
    Arranque a;
    const QString archivo = base().carpeta() + QStringLiteral("casa.ini");
    a.perfil(archivo, textoPerfil(broker().PerfilActual(), QStringLiteral("Casa central")));
    // The profile's own configuration file, beside it with "ini" turned into "cfg".
    QString configuracion = archivo;
    configuracion.replace(QStringLiteral("ini"), QStringLiteral("cfg"));
    IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"), QStringLiteral("21"),
                            configuracion);
    IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARNI"), QStringLiteral("10.5"),
                            configuracion);

    ASSERT_TRUE(Global::Main());
    EXPECT_EQ(a.terminaciones, 0);
    EXPECT_EQ(Global::gPerfil, configuracion);
    EXPECT_EQ(Global::gArchivoINI, configuracion);
    EXPECT_TRUE(Global::gCnnNCM && Global::gCnnInternos && Global::gCnnCatalogos && Global::gCnnSysTablas);
    EXPECT_FALSE(Global::gFechaHoyEntidad.isEmpty());
    EXPECT_TRUE(Global::gFormat && Global::gCodeBook && Global::gStoreLink && Global::gStoreLink2 &&
                Global::gToolbox);
    ASSERT_TRUE(Global::gVerificadorSufijos);
    EXPECT_EQ(Global::gVerificadorSufijos->Datos(), Global::gDAM.get());
    EXPECT_TRUE(FrmVerItem::CrearPreguntaAEC);
    EXPECT_EQ(a.host.puntero, UiHost::vbArrow);

    FrmPrincipal* w = FrmPrincipal::Existente();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("[Casa central] QUENDA Windows - v3.4.072 - PC [PC-PRUEBA]"));
    MenuP* m = MenuP::Instancia();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isVisible());
    ASSERT_EQ(w->mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(w->mdiArea->subWindowList().first()->widget(), m);
    EXPECT_EQ(m->lbNomenclador->text(), QStringLiteral("Leyendo Fecha...."));
    EXPECT_EQ(m->lbFechaDatosLNAPI->text(), QStringLiteral(" No se han cargado!"));
    EXPECT_TRUE(a.host.mensajes.empty()) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
}

// A new user without a profile: the database is created beside the program with its reference data.
TEST(GlobalMainNuevo, BaseNuevaSinPerfil) {
    BaseDePrueba base(EntityStore::Motor::SQLite);
    Arranque a;
    ASSERT_TRUE(Global::Main());
    EXPECT_TRUE(Global::gPerfil.isEmpty());
    EXPECT_TRUE(QFile::exists(Sistema::CarpetaPrograma() + QStringLiteral("db/ncm.db")));
    FrmPrincipal* w = FrmPrincipal::Existente();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("QUENDA Windows - v3.4.072 - PC [PC-PRUEBA]"));
    MenuP* m = MenuP::Instancia();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->lbVersion->text(), QStringLiteral("3.4.72"));
    EXPECT_EQ(m->lbNomenclador->text(),
              VbFormat::Formato(QDateTime(QDate(2026, 11, 30), QTime(0, 0)), QStringLiteral("Long Date")));
    EXPECT_EQ(m->lbFechaDatosLNAPI->text(), QStringLiteral("Fecha:  15/11/2026"));
    // A fresh configuration file gets the default folders; the only report is the missing IVA rates'.
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("BASESERVER"), QStringLiteral("INTERNO"), QString(),
                                  Sistema::CarpetaPrograma() + QStringLiteral("QUENDA.ini")),
              Sistema::CarpetaPrograma() + QStringLiteral("db/"));
    ASSERT_EQ(a.host.mensajes.size(), 1u) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(a.host.mensajes[0].texto.startsWith(QStringLiteral("11111 / ")));
    EXPECT_TRUE(a.host.mensajes[0].texto.contains(QStringLiteral("IVARIN")));
    EXPECT_TRUE(a.host.mensajes[0].texto.endsWith(QStringLiteral("] 200")));
    EXPECT_TRUE(a.lanzador.programas.isEmpty());
}

// The nomenclature database cannot be read: the probe's report, and the program ends before any window.
TEST(GlobalMainNuevo, SondaFallidaTermina) {
    BaseDePrueba base(EntityStore::Motor::SQLite);
    ASSERT_TRUE(base.ponerConfiguracionDemo());
    // The nomenclature's dates table is gone: a new start does not make it again.
    base.ejecutar(QStringLiteral("NCM"), QStringLiteral("drop table control_fecha"));
    const QString carpeta = base.broker().PerfilActual().carpeta;
    base.broker().CloseAllDataConnection();
    Arranque a;
    a.perfil(base.carpeta() + QStringLiteral("p.ini"),
             QStringLiteral("[PERFIL]\nMOTOR=SQLITE\nCARPETA=") + carpeta + QLatin1Char('\n'));

    EXPECT_FALSE(Global::Main());
    EXPECT_EQ(a.terminaciones, 1);
    EXPECT_EQ(Programa::EstadoDeSalida(), Programa::kSalidaConError);
    ASSERT_EQ(a.host.mensajes.size(), 1u) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
    const auto& ultimo = a.host.mensajes.back();
    EXPECT_TRUE(ultimo.texto.contains(QStringLiteral("\n\nSeccion Global.VerificarDatos (60)::")));
    EXPECT_EQ(ultimo.icono(), UiHost::vbExclamation);
    EXPECT_EQ(a.host.puntero, UiHost::vbArrow);
    EXPECT_EQ(FrmPrincipal::Existente(), nullptr);
    EXPECT_EQ(MenuP::Instancia(), nullptr);
}

// The probe: an empty dates table passes; a missing one, or no data-access component, ends the program.
TEST_P(GlobalMainTest, VerificarDatos) {
    Arranque a;
    Global::VerificarDatos();
    EXPECT_EQ(a.terminaciones, 0);
    EXPECT_TRUE(a.host.mensajes.empty());

    base().ejecutar(QStringLiteral("NCM"), QStringLiteral("drop table control_fecha"));
    Global::VerificarDatos();
    EXPECT_EQ(a.terminaciones, 1);
    EXPECT_EQ(Programa::EstadoDeSalida(), Programa::kSalidaConError);
    ASSERT_EQ(a.host.mensajes.size(), 1u);
    EXPECT_TRUE(a.host.mensajes[0].texto.endsWith(
        QStringLiteral("\n\nSeccion Global.VerificarDatos (60)::EntityStore.Connection")));
    EXPECT_EQ(a.host.mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_EQ(a.host.puntero, UiHost::vbArrow);

    Global::gDAM.reset();
    Global::VerificarDatos();
    EXPECT_EQ(a.terminaciones, 2);
    EXPECT_EQ(
        a.host.mensajes.back().texto,
        QStringLiteral(
            "Object variable or With block variable not set\n\nSeccion Global.VerificarDatos (50)::QUENDA"));
}

// A new start never re-creates the tables the start-up checks look for, nor their rows: a dropped
// version table and a deleted 'version' row each reach the update message; a dropped dates table of
// the nomenclature reaches the probe's report and the end.
TEST_P(GlobalMainTest, TablasComprobadasNoSeRecrean) {
    struct Caso {
        const char* nombre;
        QString entidad, preparar;
        bool actualiza, termina;
    } casos[] = {
        {"sin tabla version", QStringLiteral("INTERNOS"), QStringLiteral("drop table version"), true, false},
        {"sin fila version", QStringLiteral("INTERNOS"), QStringLiteral("delete from version"), true, false},
        {"sin control_fecha", QStringLiteral("NCM"), QStringLiteral("drop table control_fecha"), false, true},
    };
    const EntityStore::Perfil perfil = broker().PerfilActual();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from a current database (the dates table is dropped by the last case only).
        Global::gDAM = std::make_unique<EntityStore::Broker>();
        Global::gDAM->UsarPerfil(perfil);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("drop table if exists version"));
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("create table version (propiedad varchar(40), valor varchar(40))"));
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into version (propiedad, valor) values ('version', '330')"));
        base().ejecutar(c.entidad, c.preparar);
        broker().CloseAllDataConnection();

        Arranque a;
        Global::gDAM = std::make_unique<EntityStore::Broker>();
        Global::gDAM->UsarPerfil(perfil);
        Global::gDAM->setDatosDemo(true);
        EXPECT_NO_THROW(Global::gDAM->PrepararBases());
        Global::VerificarDatos();
        EXPECT_EQ(a.terminaciones, c.termina ? 1 : 0);
        if (c.termina) {
            ASSERT_EQ(a.host.mensajes.size(), 1u);
            EXPECT_TRUE(
                a.host.mensajes[0].texto.contains(QStringLiteral("Seccion Global.VerificarDatos (60)::")));
            continue;
        }
        auto w = std::make_unique<FrmPrincipal>();
        w->MDIForm_Load();
        ASSERT_EQ(a.host.mensajes.size(), c.actualiza ? 1u : 0u) << a.host.textos().join(" | ").toStdString();
        EXPECT_EQ(a.host.mensajes[0].texto, QStringLiteral("Se necesita actualizar la base de datos"));
    }
}

// A configured database folder that does not exist (a typing slip in its key) is reported at start-up in one
// message, naming the folder and its key and what to do; nothing is created, neither there nor in the default
// folder.
TEST(GlobalMainNuevo, CarpetaConfiguradaQueNoExiste) {
    BaseDePrueba base(EntityStore::Motor::SQLite);
    Arranque a;
    const QString ausente = base.carpeta() + QStringLiteral("servidor/compartida/");
    const QString ini = Sistema::CarpetaPrograma() + QStringLiteral("QUENDA.ini");
    IniFile::EscribirCadena(QStringLiteral("BASESERVER"), QStringLiteral("NCM"), ausente, ini);
    IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"), QStringLiteral("21"), ini);
    IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARNI"), QStringLiteral("10.5"), ini);

    EXPECT_FALSE(Global::Main());
    ASSERT_EQ(a.host.mensajes.size(), 1u) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
    const QString& informe = a.host.mensajes[0].texto;
    EXPECT_TRUE(informe.startsWith(QStringLiteral("No se encuentra la carpeta de la base de datos ") + ausente +
                                   QStringLiteral(" (clave NCM de la sección BASESERVER")))
        << informe.toStdString();
    EXPECT_TRUE(informe.contains(QStringLiteral("\n\n    install -d -g quenda -m 2770 ") + ausente + QStringLiteral("\n")))
        << informe.toStdString();
    EXPECT_TRUE(informe.contains(QStringLiteral("Configuración → Base de Datos"))) << informe.toStdString();
    EXPECT_FALSE(informe.contains(QStringLiteral("205"))) << informe.toStdString();
    EXPECT_EQ(a.host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(a.terminaciones, 1);
    EXPECT_EQ(Programa::EstadoDeSalida(), Programa::kSalidaConError);
    EXPECT_FALSE(QFileInfo::exists(ausente));
    EXPECT_FALSE(QFileInfo::exists(Sistema::CarpetaPrograma() + QStringLiteral("db")));
}

// A new install: the demo office's configuration file that the build puts beside the program starts
// without any report, on databases made in the folder beside the program, with the Argentine IVA rates.
TEST(GlobalMainNuevo, ConfiguracionDeDemostracionArrancaLimpio) {
    BaseDePrueba base(EntityStore::Motor::SQLite);
    Arranque a;
    ASSERT_TRUE(base.ponerConfiguracionDemo());

    ASSERT_TRUE(Global::Main());
    EXPECT_TRUE(a.host.mensajes.empty()) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Global::gIVARIN, 21);
    EXPECT_EQ(Global::gIVARNI, 10.5);
    EXPECT_EQ(Global::gBaseInternos, Sistema::CarpetaPrograma() + QStringLiteral("db/internos.mdb"));
    EXPECT_TRUE(QFile::exists(Sistema::CarpetaPrograma() + QStringLiteral("db/internos.db")));
    EXPECT_TRUE(Global::gDAM->InformeDelEsquema().nueva);
    ASSERT_TRUE(FrmPrincipal::Existente());
    EXPECT_TRUE(FrmPrincipal::Existente()->isVisible());
}

namespace {
// Whether this process has loaded any of the toolkit's image-format plugins.
bool complementosDeImagenCargados() {
    QFile mapas(QStringLiteral("/proc/self/maps"));
    return mapas.open(QIODevice::ReadOnly) && mapas.readAll().contains("/imageformats/");
}

// The threads this process has now.
int hilos() {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linea : estado.readAll().split('\n'))
        if (linea.startsWith("Threads:")) return linea.mid(8).trimmed().toInt();
    return -1;
}
} // namespace

// The main window of a start is built and drawn without reading a picture
// file (which loads every image-format plugin) and without worker threads.
TEST(GlobalMainNuevo, VentanaPrincipalSinArchivosDeImagenNiHilos) {
    if (complementosDeImagenCargados())
        GTEST_SKIP() << "another test of this program already loaded them; run this test alone";
    BaseDePrueba base(EntityStore::Motor::SQLite);
    Arranque a;
    ASSERT_TRUE(base.ponerConfiguracionDemo());
    const int antes = hilos();

    ASSERT_TRUE(Global::Main());
    ASSERT_TRUE(FrmPrincipal::Existente());
    const QImage dibujo = FrmPrincipal::Existente()->grab().toImage();
    EXPECT_FALSE(dibujo.isNull());
    EXPECT_TRUE(a.host.mensajes.empty()) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(complementosDeImagenCargados());
    EXPECT_LE(hilos(), antes);
}

namespace {
// Copies a folder with everything in it.
bool copiarCarpeta(const QString& origen, const QString& destino) {
    QDirIterator it(origen, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    if (!QDir().mkpath(destino)) return false;
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString copia = destino + QLatin1Char('/') + QDir(origen).relativeFilePath(ruta);
        if (it.fileInfo().isDir() ? !QDir().mkpath(copia) : !QFile::copy(ruta, copia)) return false;
    }
    return true;
}
} // namespace

// The program folder of a demo install, started once and then copied elsewhere (the original removed): the
// copy starts without any report on the databases it carries in its own "db/", not new ones.
TEST(GlobalMainNuevo, CarpetaDelProgramaCopiadaUsaSuDb) {
    BaseDePrueba base(EntityStore::Motor::SQLite);
    const QString original = Sistema::CarpetaPrograma();
    ASSERT_TRUE(base.ponerConfiguracionDemo());
    {
        Arranque a;
        ASSERT_TRUE(Global::Main());
        ASSERT_TRUE(a.host.mensajes.empty()) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(Global::gDAM->InformeDelEsquema().nueva);
    }
    Global::Reiniciar();
    const QString copia = base.carpeta() + QStringLiteral("copia/");
    ASSERT_TRUE(copiarCarpeta(original, copia));
    ASSERT_TRUE(QDir(original).removeRecursively());
    Sistema::FijarCarpetaPrograma(copia);

    Arranque a;
    ASSERT_TRUE(Global::Main());
    EXPECT_TRUE(a.host.mensajes.empty()) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(Global::gDAM->InformeDelEsquema().nueva);
    EXPECT_EQ(Global::gBaseInternos, copia + QStringLiteral("db/internos.mdb"));
    EXPECT_EQ(Global::gDAM->ArchivoEntidad(QStringLiteral("INTERNOS")), copia + QStringLiteral("db/internos.db"));
    EXPECT_FALSE(QFileInfo::exists(original));
}

// A configuration file saved by an editor as UTF-8 with the byte-order mark, its folders in an office's shared
// folder named with an accent: the start works there, makes no database beside the program, and leaves the
// file with its mark and one section of each name.
TEST(GlobalMainNuevo, ArchivoConMarcaUsaLaCarpetaCompartida) {
    BaseDePrueba base(EntityStore::Motor::SQLite);
    const QString compartida = base.carpeta() + QStringLiteral("oficina/Año/");
    ASSERT_TRUE(QDir().mkpath(compartida));
    const QByteArray carpeta = compartida.toUtf8();
    const QString ini = Sistema::CarpetaPrograma() + QStringLiteral("QUENDA.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF[BASESERVER]\r\nINTERNO=" + carpeta + "\r\nPERSONAL=" + carpeta + "\r\nNCM=" + carpeta +
                "\r\nESTADO=" + carpeta + "\r\n\r\n[BASELOCAL]\r\nUSUARIO=" + carpeta +
                "\r\n\r\n[GENERAL]\r\nIVARIN=21\r\nIVARNI=10.5\r\n");
    }
    Arranque a;
    ASSERT_TRUE(Global::Main());
    EXPECT_TRUE(a.host.mensajes.empty()) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Global::gBaseInternos, compartida + QStringLiteral("internos.mdb"));
    for (const char* archivo : {"internos.db", "systablas.db", "personal.db", "ncm.db", "estados.db", "usuario.db"})
        EXPECT_TRUE(QFile::exists(compartida + QLatin1String(archivo))) << archivo;
    EXPECT_FALSE(QFileInfo::exists(Sistema::CarpetaPrograma() + QStringLiteral("db")));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray despues = f.readAll();
    EXPECT_TRUE(despues.startsWith("\xEF\xBB\xBF[BASESERVER]"));
    EXPECT_EQ(despues.count("[BASESERVER]"), 1);
    EXPECT_EQ(despues.count("[BASELOCAL]"), 1);
}

// A PostgreSQL profile whose server database cannot be opened, as a new office meets it: a database not
// created yet, a user the server does not accept, a database that its pg_hba.conf turns away, a server that
// is not there. One message in Spanish names
// the server and the database and says what to do, the driver's text only after it as detail; then the
// program ends, before any window.
TEST(GlobalMainNuevo, BaseDelServidorInaccesible) {
    BaseDePrueba base(EntityStore::Motor::PostgreSQL);
    if (!base.disponible()) {
        if (qEnvironmentVariableIsSet("QUENDA_PG_OBLIGATORIO")) FAIL() << base.motivo().toStdString();
        GTEST_SKIP() << base.motivo().toStdString();
    }
    const EntityStore::Perfil servidor = base.broker().PerfilActual();
    const QString sinServidor = base.carpeta() + QStringLiteral("sin-servidor");
    ASSERT_TRUE(QDir().mkpath(sinServidor));
    const QString puerto = QStringLiteral(" (puerto ") + QString::number(servidor.puerto) + QLatin1Char(')');
    struct Caso {
        const char* nombre;
        EntityStore::Perfil perfil;
        QString comienzo;
        QString remedio;
    };
    EntityStore::Perfil sinBase = servidor, sinRol = servidor, apagado = servidor;
    sinBase.baseDatos = QStringLiteral("quenda_no_creada");
    sinRol.usuario = QStringLiteral("rol_no_creado");
    apagado.servidor = sinServidor;
    std::vector<Caso> casos = {
        {"base no creada", sinBase,
         QStringLiteral("No existe la base de datos \"quenda_no_creada\" en el servidor \"") +
             servidor.servidor + QLatin1Char('"') + puerto +
             QStringLiteral(".\n\nAntes del primer inicio hay que crearla en el servidor"),
         QStringLiteral("extensión citext, como indica el README del programa")},
        {"usuario no aceptado", sinRol,
         QStringLiteral("El servidor \"") + servidor.servidor + QLatin1Char('"') + puerto +
             QStringLiteral(" no aceptó el ingreso del usuario \"rol_no_creado\" a la base de datos \"") +
             servidor.baseDatos + QStringLiteral("\".\n\n"),
         QStringLiteral("PGPASSWORD o del archivo ~/.pgpass")},
        {"servidor ausente", apagado,
         QStringLiteral("No se pudo abrir la base de datos \"") + servidor.baseDatos +
             QStringLiteral("\" en el servidor \"") + sinServidor + QLatin1Char('"') + puerto,
         QStringLiteral(
             "créela como indica el README del programa; si el servidor rechaza el ingreso, revise la "
             "contraseña en PGPASSWORD o en ~/.pgpass")},
    };
    // A database that a line of the server's pg_hba.conf turns away (the test command's server has one).
    if (const QString base = qEnvironmentVariable("QUENDA_PG_BASE_NO_ADMITIDA"); !base.isEmpty()) {
        EntityStore::Perfil noAdmitida = servidor;
        noAdmitida.baseDatos = base;
        casos.push_back({"base no admitida", noAdmitida,
                         QStringLiteral("Una línea del archivo pg_hba.conf del servidor \"") + servidor.servidor +
                             QLatin1Char('"') + puerto +
                             QStringLiteral(" rechaza las conexiones desde este equipo para el usuario \"") +
                             servidor.usuario + QStringLiteral("\" y la base de datos \"") + base +
                             QStringLiteral("\".\n\n"),
                         QStringLiteral("quita o cambia esa línea (o pone antes de ella la línea que admite")});
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Global::Reiniciar();
        QFile::remove(Sistema::CarpetaPrograma() + QStringLiteral("QUENDA.ini"));
        ASSERT_TRUE(base.ponerConfiguracionDemo());
        Arranque a;
        const QString archivo = base.carpeta() + QStringLiteral("oficina.ini");
        a.perfil(archivo, textoPerfil(c.perfil, QStringLiteral("Oficina")));

        EXPECT_FALSE(Global::Main());
        EXPECT_EQ(a.terminaciones, 1);
        EXPECT_EQ(Programa::EstadoDeSalida(), Programa::kSalidaConError);
        ASSERT_EQ(a.host.mensajes.size(), 1u) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
        const QString& texto = a.host.mensajes[0].texto;
        EXPECT_TRUE(texto.startsWith(c.comienzo)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.remedio)) << texto.toStdString();
        EXPECT_TRUE(
            texto.contains(QStringLiteral("\n\nPerfil: ") + archivo + QStringLiteral("\n\nDetalle: ")))
            << texto.toStdString();
        EXPECT_EQ(a.host.mensajes[0].icono(), UiHost::vbCritical);
        EXPECT_EQ(a.host.puntero, UiHost::vbArrow);
        EXPECT_EQ(FrmPrincipal::Existente(), nullptr);
        EXPECT_EQ(MenuP::Instancia(), nullptr);
    }
}

// A server database made with a locale whose LC_CTYPE does not lower accented capitals (as a cluster made
// where LANG was unset gives): the start is refused with one message that names the server, the database and
// its LC_CTYPE and says how to make and move the database, and nothing is made in it. The same database made
// with a UTF-8 locale starts.
TEST(GlobalMainNuevo, BaseDelServidorQueNoPasaAMinusculas) {
    BaseDePrueba base(EntityStore::Motor::PostgreSQL);
    if (!base.disponible()) {
        if (qEnvironmentVariableIsSet("QUENDA_PG_OBLIGATORIO")) FAIL() << base.motivo().toStdString();
        GTEST_SKIP() << base.motivo().toStdString();
    }
    const EntityStore::Perfil servidor = base.broker().PerfilActual();
    const QString puerto = QStringLiteral(" (puerto ") + QString::number(servidor.puerto) + QLatin1Char(')');
    QSqlDatabase admin = base.otraConexion(QStringLiteral("administrar-locale"));
    // Runs one statement on database `nombre`, through a connection of its own: the first value it gives.
    const auto enLaBase = [&](const QString& nombre, const QString& sql, const QVariantList& valores = {}) {
        QVariant valor;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("en-la-base"));
            db.setHostName(servidor.servidor);
            db.setPort(servidor.puerto);
            db.setUserName(servidor.usuario);
            db.setDatabaseName(nombre);
            QSqlQuery q(db);
            bool hecho = db.open() && q.prepare(sql);
            for (const QVariant& v : valores)
                q.addBindValue(v);
            hecho = hecho && q.exec();
            EXPECT_TRUE(hecho) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            if (q.next()) valor = q.value(0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("en-la-base"));
        return valor;
    };
    // A database whose search_path puts first a schema with a lower() of its own, one that does lower accented
    // capitals: the server's own folding (what citext uses) is still C's, and an unqualified check would pass.
    const struct Caso {
        const char* locale;
        const char* sufijo;
        bool rechazada;
        bool lowerPropio = false;
    } casos[] = {{"C", "c", true}, {"C.UTF-8", "c_utf8", false}, {"C", "c_sombra", true, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sufijo);
        Global::Reiniciar();
        const QString nombre =
            QStringLiteral("prueba_locale_%1_%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(c.sufijo));
        QSqlQuery crear(admin);
        ASSERT_TRUE(crear.exec(QStringLiteral("CREATE DATABASE ") + nombre +
                               QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE '") +
                               QLatin1String(c.locale) + QStringLiteral("' LC_CTYPE '") + QLatin1String(c.locale) +
                               QLatin1Char('\'')))
            << crear.lastError().text().toStdString();
        enLaBase(nombre, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        if (c.lowerPropio) {
            enLaBase(nombre, QStringLiteral("CREATE SCHEMA sombra"));
            enLaBase(nombre, QStringLiteral("CREATE FUNCTION sombra.lower(text) RETURNS text LANGUAGE sql IMMUTABLE "
                                            "AS 'SELECT pg_catalog.lower($1 COLLATE \"und-x-icu\")'"));
            enLaBase(nombre, QStringLiteral("ALTER DATABASE ") + nombre +
                                 QStringLiteral(" SET search_path = sombra, pg_catalog, public"));
            // What the old check asked passes there, while citext does not fold.
            EXPECT_TRUE(enLaBase(nombre, QStringLiteral("SELECT lower(CAST(? AS text)) = CAST(? AS text)"),
                                 {QStringLiteral("ÑANDÚ"), QStringLiteral("ñandú")})
                            .toBool());
            EXPECT_FALSE(enLaBase(nombre, QStringLiteral("SELECT CAST(? AS citext) = CAST(? AS citext)"),
                                  {QStringLiteral("ÑANDÚ"), QStringLiteral("ñandú")})
                             .toBool());
        }
        EntityStore::Perfil perfil = servidor;
        perfil.baseDatos = nombre;
        ASSERT_TRUE(base.ponerConfiguracionDemo());
        {
            Arranque a;
            const QString archivo = base.carpeta() + QStringLiteral("oficina.ini");
            a.perfil(archivo, textoPerfil(perfil, QStringLiteral("Oficina")));
            EXPECT_EQ(Global::Main(), !c.rechazada);
            EXPECT_EQ(FrmPrincipal::Existente() != nullptr, !c.rechazada);
            if (c.rechazada) {
                EXPECT_EQ(a.terminaciones, 1);
                EXPECT_EQ(Programa::EstadoDeSalida(), Programa::kSalidaConError);
                ASSERT_EQ(a.host.mensajes.size(), 1u) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
                const QString& texto = a.host.mensajes[0].texto;
                EXPECT_TRUE(texto.startsWith(QStringLiteral("La base de datos \"") + nombre +
                                             QStringLiteral("\" del servidor \"") + servidor.servidor +
                                             QLatin1Char('"') + puerto + QStringLiteral(" tiene LC_CTYPE \"C\"")))
                    << texto.toStdString();
                for (const char* remedio : {"createdb --locale=C.UTF-8 --template=template0", "pg_dump", "README"})
                    EXPECT_TRUE(texto.contains(QLatin1String(remedio))) << remedio << ": " << texto.toStdString();
                EXPECT_TRUE(texto.endsWith(QStringLiteral("\n\nPerfil: ") + archivo)) << texto.toStdString();
                EXPECT_EQ(a.host.mensajes[0].icono(), UiHost::vbCritical);
            } else {
                EXPECT_EQ(a.terminaciones, 0);
                EXPECT_TRUE(a.host.mensajes.empty()) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
            }
        }
        Global::Reiniciar();
        // The refused database holds nothing of the program's, in any schema.
        const int tablas = enLaBase(nombre,
                                    QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname NOT IN (?, ?)"),
                                    {QStringLiteral("pg_catalog"), QStringLiteral("information_schema")})
                               .toInt();
        EXPECT_EQ(tablas == 0, c.rechazada) << tablas;
        QSqlQuery borrar(admin);
        EXPECT_TRUE(borrar.exec(QStringLiteral("DROP DATABASE ") + nombre + QStringLiteral(" WITH (FORCE)")))
            << borrar.lastError().text().toStdString();
    }
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("administrar-locale"));
}

namespace {

// Every file and folder below a folder, each file with a digest of its bytes.
QStringList arbol(const QString& carpeta) {
    QStringList r;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        QString linea = QDir(carpeta).relativeFilePath(ruta);
        QFile f(ruta);
        if (!it.fileInfo().isDir() && f.open(QIODevice::ReadOnly))
            linea += QLatin1Char(' ') +
                     QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
        r << linea;
    }
    r.sort();
    return r;
}

// A scripted host that also hands every message, with its style, to the test that started its process.
class HostQueInforma : public UiHost::ScriptedHost {
public:
    explicit HostQueInforma(int salida) : salida_(salida) {}
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override {
        Escribir(salida_, QByteArray::number(estilo) + ' ' + texto.toUtf8() + '\0');
        return ScriptedHost::MsgBox(texto, estilo, titulo);
    }

private:
    int salida_;
};

// The accounts of the shared-folder cases when the tests run as root: the office's group and an account of it.
constexpr gid_t kGrupo = 4242;
constexpr uid_t kCuenta = 4243;
// A group that the office's account shares with the account outside the office (as Debian's "users").
constexpr gid_t kCompartido = 4246;

// The group of an office's folder: kGrupo when the tests run as root, this account's own primary group
// otherwise.
gid_t grupoDeLaOficina() {
    return ::geteuid() == 0 ? kGrupo : ::getegid();
}

// Gives a file or folder and everything in it to the office's group, as the README's set-up does: folders
// 2775, files 0664.
void darAlGrupo(const QString& ruta) {
    const auto dar = [](const QString& r, bool carpeta) {
        ::chown(QFile::encodeName(r).constData(), uid_t(-1), grupoDeLaOficina());
        ::chmod(QFile::encodeName(r).constData(), carpeta ? 02775 : 0664);
    };
    dar(ruta, QFileInfo(ruta).isDir());
    QDirIterator it(ruta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString r = it.next();
        dar(r, it.fileInfo().isDir());
    }
}

// In a child process: becomes the office's account of the group when the tests run as root; stays this
// account otherwise. False when it could not.
bool serDeLaOficina() {
    return ::geteuid() != 0 || SerCuentaDelGrupo(kCuenta, kGrupo, kCompartido);
}

} // namespace

// The process that runs the program ends with a status that a script or a desktop launcher can read: not 0
// when the start ends on an error before the main window (the nomenclature database cannot be read; a
// database file that this account cannot write, which gets one message in Spanish naming it and what to
// do), 0 when the user ends the program from the start menu. A start that ends on an error leaves the
// account's home as it was; one that reaches the main window keeps the account's settings there.
TEST(GlobalMainNuevo, EstadoDeSalidaSegunComoTermina) {
    const QStringList sonda = {QStringLiteral("\n\nSeccion Global.VerificarDatos (60)::")};
    const QStringList sinEscritura = {
        QStringLiteral(" no puede escribir en el archivo de la base de datos %1programa/db/ncm.db.\n\n")};
    const struct Caso {
        const char* nombre;
        bool otraCuenta;      // an account of the office's group, which cannot write one database file
        bool sinFechas;       // the nomenclature's dates table is gone
        bool escape;          // Escape in the start menu once the main window is up
        int estado;           // the process's exit status
        QStringList mensajes; // a part of each message shown, in order
    } casos[] = {
        {"sonda fallida", false, true, false, Programa::kSalidaConError, sonda},
        {"archivo de otra cuenta", true, false, false, Programa::kSalidaConError, sinEscritura},
        {"Escape en el menú", false, false, true, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BaseDePrueba base(EntityStore::Motor::SQLite);
        const QString programa = Sistema::CarpetaPrograma();
        ASSERT_TRUE(base.ponerConfiguracionDemo());
        {
            // The databases as a first start of the program made them.
            EntityStore::Broker b;
            EntityStore::Perfil p;
            p.carpeta = programa + QStringLiteral("db/");
            ASSERT_TRUE(QDir().mkpath(p.carpeta));
            b.UsarPerfil(p);
            b.setDatosDemo(true);
            ASSERT_NO_THROW(b.PrepararBases());
            if (c.sinFechas) {
                ASSERT_NO_THROW(b.EjecutarScript(QStringLiteral("NCM"), QStringLiteral("drop table control_fecha")));
            }
        }
        const QString casa = base.carpeta() + QStringLiteral("casa");
        ASSERT_TRUE(QDir().mkpath(casa));
        if (c.otraCuenta) {
            // The program's and the databases' folders are the office group's, and one file is only read.
            darAlGrupo(programa);
            ASSERT_EQ(::chmod(QFile::encodeName(programa + QStringLiteral("db/ncm.db")).constData(), 0444),
                      0);
            // The account's home is its own, as a real one is, in a folder that keeps what each account
            // put there (as /tmp does): a home that others may write holds no settings to believe.
            ASSERT_EQ(::chmod(QFile::encodeName(base.carpeta()).constData(), 01777), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(casa).constData(), 0700), 0);
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(casa).constData(), kCuenta, kGrupo), 0);
            }
        }

        const ProcesoTerminado hijo = EnProcesoAparte(
            [&](int salida) {
                if (c.otraCuenta && !serDeLaOficina()) return 102;
                HostQueInforma host(salida);
                Shell::LanzadorRegistrado lanzador;
                Programa::InstalarTerminacion({}); // the program's own ending
                // The account's own settings, where the program keeps them.
                qputenv("HOME", QFile::encodeName(casa));
                qunsetenv("XDG_CONFIG_HOME");
                UserSettings::UsarCarpeta(QString());
                if (!Global::Main()) return 100; // the ending did not end the process
                if (c.escape) QTest::keyClick(MenuP::Instancia()->GrdMenuMain, Qt::Key_Escape);
                return 101; // the program did not end
            });

        EXPECT_EQ(hijo.estado, c.estado);
        const QStringList enCasa = arbol(casa);
        if (c.estado == 0)
            EXPECT_TRUE(enCasa.filter(QStringLiteral(".config/QUENDA/QUENDA.ini ")).size() == 1)
                << enCasa.join(QStringLiteral(" | ")).toStdString();
        else
            EXPECT_TRUE(enCasa.isEmpty()) << enCasa.join(QStringLiteral(" | ")).toStdString();
        QStringList mostrados = QString::fromUtf8(hijo.salida).split(QLatin1Char('\0'));
        mostrados.removeLast(); // after the last message's end
        ASSERT_EQ(mostrados.size(), c.mensajes.size()) << mostrados.join(QStringLiteral(" | ")).toStdString();
        for (int i = 0; i < c.mensajes.size(); ++i)
            EXPECT_TRUE(
                mostrados[i].contains(QString(c.mensajes[i]).replace(QStringLiteral("%1"), base.carpeta())))
                << mostrados[i].toStdString();
        if (c.otraCuenta) {
            // One critical message that says what to do; nothing of the engine's own text.
            EXPECT_TRUE(mostrados[0].startsWith(QString::number(UiHost::vbCritical) + QLatin1Char(' ')));
            EXPECT_TRUE(mostrados[0].contains(
                QStringLiteral("el administrador del equipo les da un grupo en común")));
            EXPECT_FALSE(mostrados[0].contains(QStringLiteral("readonly"), Qt::CaseInsensitive));
        }
    }
}

namespace {

// A start of the program in a process of its own, as `cuenta` (the tests' own account, or the office's account
// of the group when the tests run as root), with its settings in `almacen`: the messages shown, each with its
// style first, and the exit status (0 when the main window came up).
struct Inicio {
    int estado = -1;
    QStringList mensajes;
};
// `ser` makes the child the account that starts (false: it could not).
Inicio iniciarAparte(const std::function<bool()>& ser, const QString& almacen, const QString& perfil) {
    const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
        if (!ser()) return 102;
        HostQueInforma host(salida);
        Shell::LanzadorRegistrado lanzador;
        Programa::InstalarTerminacion({}); // the program's own ending
        UserSettings::UsarCarpeta(almacen);
        if (perfil.isEmpty())
            qunsetenv("QUENDA_PERFIL");
        else
            qputenv("QUENDA_PERFIL", perfil.toUtf8());
        if (!Global::Main()) return 100; // the ending did not end the process
        return FrmPrincipal::Existente() && FrmPrincipal::Existente()->isVisible() ? 0 : 101;
    });
    Inicio r;
    r.estado = hijo.estado;
    r.mensajes = QString::fromUtf8(hijo.salida).split(QLatin1Char('\0'));
    r.mensajes.removeLast(); // after the last message's end
    return r;
}
Inicio iniciarAparte(bool deLaOficina, const QString& almacen, const QString& perfil) {
    return iniciarAparte([deLaOficina] { return !deLaOficina || serDeLaOficina(); }, almacen, perfil);
}

// The same start as account `cuenta` of group `grupo` when the tests run as root; as this account otherwise.
Inicio iniciarComo(uid_t cuenta, gid_t grupo, const QString& almacen, const QString& perfil) {
    return iniciarAparte([=] { return ::geteuid() != 0 || SerCuentaDelGrupo(cuenta, grupo); }, almacen, perfil);
}

// A folder of its own for the settings of whoever starts the program.
QString almacenDe(const QString& carpeta, bool deLaOficina) {
    const QString almacen = carpeta + QStringLiteral("almacen-") + (deLaOficina ? QStringLiteral("oficina") : QStringLiteral("propio"));
    QDir().mkpath(almacen);
    ::chmod(QFile::encodeName(almacen).constData(), 0700);
    if (deLaOficina && ::geteuid() == 0) ::chown(QFile::encodeName(almacen).constData(), kCuenta, kGrupo);
    return almacen;
}

} // namespace

// A database folder, the folder of the configuration file or the folder of the profile that every account of the
// computer may write (mode 1777 as /tmp, or 0777): the start, by root as by any account, ends on one message that
// names the folder and its mode, says why and what to do, with an error status; nothing is made there. The office
// group's folder (2775, in a folder with the sticky bit) works as before.
TEST(GlobalMainNuevo, CarpetaQueTodasLasCuentasEscribenSeRechaza) {
    const struct Caso {
        const char* nombre;
        const char* abierta; // the folder under the test's folder that every account writes, "" none
        mode_t modo;
        const char* carpetaDeLaBase;   // the profile's CARPETA, under the test's folder; "" none
        const char* claveNcm;          // the configuration file's NCM folder, under the test's folder; "" as it is
        bool configuracionDelPerfil;   // the profile has its own configuration file (ini/ turned into cfg/)
    } casos[] = {
        {"carpeta de la base 1777 del perfil", "abierta/", 01777, "abierta/", "", false},
        {"carpeta de la base 0777 del perfil", "abierta/", 0777, "abierta/", "", false},
        {"carpeta de la base 1777 de la configuración", "abierta/", 01777, "", "abierta/", false},
        {"carpeta de la configuración 1777", "cfg/", 01777, "oficina/", "", true},
        {"carpeta del perfil 1777", "ini/", 01777, "oficina/", "", false},
        {"carpeta del perfil 0777", "ini/", 0777, "oficina/", "", false},
        {"carpeta del grupo", "", 0, "oficina/", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BaseDePrueba base(EntityStore::Motor::SQLite);
        ASSERT_TRUE(base.ponerConfiguracionDemo());
        const QString r = base.carpeta();
        // Above the folders, one with the sticky bit (as /tmp holds an office's folder).
        ASSERT_EQ(::chmod(QFile::encodeName(r).constData(), 01777), 0);
        for (const char* carpeta : {"ini", "oficina", "abierta"})
            ASSERT_TRUE(QDir().mkpath(r + QLatin1String(carpeta)));
        darAlGrupo(r + QStringLiteral("oficina"));
        const QString perfil = r + QStringLiteral("ini/oficina.ini");
        {
            QFile f(perfil);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[PERFIL]\nNOMBRE=Oficina\nMOTOR=SQLITE\n");
            if (*c.carpetaDeLaBase) f.write("CARPETA=" + QFile::encodeName(r + QLatin1String(c.carpetaDeLaBase)) + '\n');
        }
        const QString ini = Sistema::CarpetaPrograma() + QStringLiteral("QUENDA.ini");
        if (*c.claveNcm)
            IniFile::EscribirCadena(QStringLiteral("BASESERVER"), QStringLiteral("NCM"), r + QLatin1String(c.claveNcm), ini);
        if (c.configuracionDelPerfil) {
            // The office's folder of the configuration; its file, which no start here writes, only its owner's.
            ASSERT_TRUE(QDir().mkpath(r + QStringLiteral("cfg")));
            darAlGrupo(r + QStringLiteral("cfg"));
            ASSERT_TRUE(QFile::copy(ini, r + QStringLiteral("cfg/oficina.cfg")));
            ::chmod(QFile::encodeName(r + QStringLiteral("cfg/oficina.cfg")).constData(), 0644);
        }
        const QString abierta = r + QLatin1String(c.abierta);
        if (*c.abierta) {
            ASSERT_EQ(::chmod(QFile::encodeName(abierta).constData(), c.modo), 0);
        }
        // The configuration file's folder key is the one beside the program, read without a profile.
        const QString usado = *c.claveNcm ? QString() : perfil;
        // The tests' own account (root, when they run as root) and, as root, an account of the office's group.
        for (const bool deLaOficina : {false, true}) {
            if (deLaOficina && ::geteuid() != 0) continue;
            SCOPED_TRACE(deLaOficina ? "cuenta de la oficina" : "esta cuenta");
            const QStringList antes = arbol(abierta);
            const Inicio inicio = iniciarAparte(deLaOficina, almacenDe(r, deLaOficina), usado);
            if (!*c.abierta) {
                // The office's folder: its accounts work there; root is refused a folder that others change.
                if (::geteuid() == 0 && !deLaOficina) {
                    EXPECT_EQ(inicio.estado, Programa::kSalidaConError);
                    continue;
                }
                EXPECT_EQ(inicio.estado, 0) << inicio.mensajes.join(QStringLiteral(" | ")).toStdString();
                EXPECT_TRUE(inicio.mensajes.isEmpty()) << inicio.mensajes.join(QStringLiteral(" | ")).toStdString();
                EXPECT_TRUE(QFileInfo(r + QStringLiteral("oficina/internos.db")).isFile());
                continue;
            }
            EXPECT_EQ(inicio.estado, Programa::kSalidaConError);
            ASSERT_EQ(inicio.mensajes.size(), 1) << inicio.mensajes.join(QStringLiteral(" | ")).toStdString();
            const QString& texto = inicio.mensajes[0];
            EXPECT_TRUE(texto.startsWith(QString::number(UiHost::vbCritical) + QLatin1Char(' '))) << texto.toStdString();
            const QString modo = QStringLiteral("(modo %1)").arg(c.modo, 4, 8, QLatin1Char('0'));
            EXPECT_TRUE(texto.contains(QStringLiteral(" No se usa la carpeta ") + abierta + QLatin1Char(' ') + modo))
                << texto.toStdString();
            // Advice that works for its reader: root, a folder of root's; the folder's owner, chmod o-w; an
            // account of the office, who may change it and the office's folder.
            const QStringList partes =
                ::geteuid() != 0 ? QStringList{QStringLiteral("chmod o-w ")}
                : deLaOficina
                    ? QStringList{QStringLiteral("Several accounts of one computer"),
                                  QStringLiteral("una carpeta propia"), QStringLiteral("Solo root puede")}
                    : QStringList{QStringLiteral("chmod go-w ")};
            EXPECT_TRUE(texto.contains(QStringLiteral("todas las cuentas de este equipo pueden escribir")))
                << texto.toStdString();
            for (const QString& parte : partes)
                EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << ": " << texto.toStdString();
            if (deLaOficina) {
                EXPECT_FALSE(texto.contains(QStringLiteral("    chmod"))) << texto.toStdString();
            }
            EXPECT_EQ(arbol(abierta), antes);
        }
    }
}

// An account of the office that starts without a profile where the program's folder is root's, so the default
// database folder beside it cannot be made: one message, with no internal codes, that says why and the way on
// (the office's profile; the stored one once the account's settings are believed again, when they are not), and
// an error status.
TEST(GlobalMainNuevo, SinPerfilNiCarpetaPorDefectoUnSoloMensaje) {
    for (const bool almacenCreido : {true, false}) {
        SCOPED_TRACE(almacenCreido ? "ajustes creídos" : "ajustes que otros pueden cambiar");
        BaseDePrueba base(EntityStore::Motor::SQLite);
        ASSERT_TRUE(base.ponerConfiguracionDemo());
        const QString programa = Sistema::CarpetaPrograma();
        ASSERT_EQ(::chmod(QFile::encodeName(base.carpeta()).constData(), 0755), 0);
        // The program's folder is written by no account of the office (as a plain account: not even its own).
        ASSERT_EQ(::chmod(QFile::encodeName(programa).constData(), ::geteuid() == 0 ? 0755 : 0555), 0);
        const QString almacen = almacenDe(base.carpeta(), true);
        if (!almacenCreido) {
            ASSERT_EQ(::chmod(QFile::encodeName(almacen).constData(), 0777), 0);
        }
        const QStringList antes = arbol(programa);

        const Inicio inicio = iniciarAparte(true, almacen, QString());
        ::chmod(QFile::encodeName(programa).constData(), 0755);

        EXPECT_EQ(inicio.estado, Programa::kSalidaConError);
        ASSERT_EQ(inicio.mensajes.size(), almacenCreido ? 1 : 2) << inicio.mensajes.join(QStringLiteral(" | ")).toStdString();
        const QString& texto = inicio.mensajes.last();
        EXPECT_TRUE(texto.startsWith(QString::number(UiHost::vbCritical) +
                                     QStringLiteral(" No se pudo crear la carpeta de la base de datos ") + programa +
                                     QStringLiteral("db/: este usuario no tiene permiso.\n\n")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("QUENDA_PERFIL="))) << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("El perfil guardado en la configuración de este usuario")), !almacenCreido)
            << texto.toStdString();
        for (const char* interno : {"76 / ", "seccion [", "Seccion "})
            EXPECT_FALSE(texto.contains(QLatin1String(interno))) << texto.toStdString();
        EXPECT_EQ(arbol(programa), antes);
    }
}

// Another account that may write this account's settings names a file of this account's (its ~/.bashrc) as
// the profile to use: the start does not believe the store, says so once, naming what others may write and
// what to do, and goes on with the program's own configuration beside the program, up to the main window;
// the named file and the store stay as they were. A store of this account's alone is believed. A group that
// may write stands for one with another member, left out where the test cannot give one.
TEST(GlobalMainNuevo, AlmacenQueOtrosPuedenCambiarNoEligeElPerfil) {
    const struct Caso {
        const char* nombre;
        mode_t carpeta, archivo; // the store's folder and EntityStore.ini
        const char* nombrado;    // what the message names, below the store's folder ("" believed)
        bool compartido;         // they belong to a group with another member
    } casos[] = {
        {"solo de esta cuenta", 0700, 0600, nullptr, false},
        {"carpeta abierta a todos", 0777, 0666, "", false},
        {"carpeta del grupo", 0770, 0660, "", true},
        {"archivo abierto a todos", 0700, 0666, "/EntityStore.ini", false},
    };
    const auto grupo = GrupoConOtraCuenta(OtroMiembro::Primario, ::geteuid());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.compartido && !grupo) continue; // this account is in no group with another member
        BaseDePrueba base(EntityStore::Motor::SQLite);
        Arranque a;
        const QString programa = Sistema::CarpetaPrograma();
        ASSERT_TRUE(base.ponerConfiguracionDemo());
        const QString casa = base.carpeta() + QStringLiteral("victima");
        const QString bashrc = casa + QStringLiteral("/.bashrc");
        ASSERT_TRUE(QDir().mkpath(casa));
        {
            QFile f(bashrc);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("alias ll='ls -l'\n");
        }
        const QString almacen = UserSettings::Carpeta();
        ASSERT_TRUE(QDir().mkpath(almacen));
        {
            QFile f(almacen + QStringLiteral("/EntityStore.ini"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[QUENDA3]\nPerfil=" + bashrc.toUtf8() + "\n");
        }
        for (const QString& ruta : {almacen, almacen + QStringLiteral("/EntityStore.ini")}) {
            if (c.compartido) {
                ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), uid_t(-1), *grupo), 0);
            }
        }
        ASSERT_EQ(
            ::chmod(QFile::encodeName(almacen + QStringLiteral("/EntityStore.ini")).constData(), c.archivo),
            0);
        ASSERT_EQ(::chmod(QFile::encodeName(almacen).constData(), c.carpeta), 0);
        UserSettings::UsarCarpeta(almacen);
        const QStringList antesCasa = arbol(casa), antesAlmacen = arbol(almacen);

        const bool arranco = Global::Main();
        if (!c.nombrado) {
            // Believed: the profile that it names is read (the account's own choice).
            EXPECT_FALSE(Global::gPerfil.isEmpty());
            EXPECT_FALSE(a.host.textos().join(QLatin1Char(' ')).contains(almacen));
            continue;
        }
        EXPECT_TRUE(arranco);
        EXPECT_TRUE(Global::gPerfil.isEmpty()) << Global::gPerfil.toStdString();
        EXPECT_EQ(Global::gArchivoINI, programa + QStringLiteral("QUENDA.ini"));
        ASSERT_EQ(a.host.mensajes.size(), 1u) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
        const QString& texto = a.host.mensajes[0].texto;
        EXPECT_TRUE(texto.contains(QStringLiteral("\n- ") + almacen + QString::fromLatin1(c.nombrado) +
                                   QStringLiteral(": ")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("chmod "))) << texto.toStdString();
        EXPECT_EQ(a.host.mensajes[0].icono(), UiHost::vbExclamation);
        EXPECT_EQ(arbol(casa), antesCasa);
        // The store not believed is not written (a file of this account's alone beside it is, and the stores'
        // lock file with it).
        EXPECT_EQ(arbol(almacen).filter(QStringLiteral("EntityStore.ini")), antesAlmacen);
        EXPECT_EQ(arbol(almacen).size(), *c.nombrado ? 3 : 1);
        ASSERT_TRUE(FrmPrincipal::Existente());
        EXPECT_TRUE(FrmPrincipal::Existente()->isVisible());
        ::chmod(QFile::encodeName(almacen).constData(), 0700);
    }
}

namespace {

// The file system that every folder is said to lie on, for the life of the object.
class TipoFijado {
public:
    explicit TipoFijado(std::optional<SistemaDeArchivos::Tipo> tipo) {
        if (tipo) SistemaDeArchivos::FijarLectura([t = *tipo](const QString&) { return t; });
    }
    ~TipoFijado() { SistemaDeArchivos::FijarLectura({}); }
    TipoFijado(const TipoFijado&) = delete;
    TipoFijado& operator=(const TipoFijado&) = delete;
};

} // namespace

// The embedded database files in a folder of a network file system: the start says so once to this account
// (naming the folder and the kind of file system, and that several computers need the server), then goes on;
// the next start says nothing. A local file system, tmpfs or an overlay gets no message, and on this computer's
// own folder a start that changes nothing writes no file at all.
TEST(GlobalMainNuevo, CarpetaEnRedSeAvisaUnaVez) {
    using Tipo = SistemaDeArchivos::Tipo;
    const struct Caso {
        const char* nombre;
        std::optional<Tipo> tipo; // none: as the system tells it
        QString red;              // the kind that the message names ("" no message)
    } casos[] = {
        {"NFS", Tipo{0x6969, QStringLiteral("nfs4")}, QStringLiteral("NFS")},
        {"CIFS", Tipo{0xFF534D42, QStringLiteral("cifs")}, QStringLiteral("SMB/CIFS")},
        {"SMB3", Tipo{0xFE534D42, QStringLiteral("smb3")}, QStringLiteral("SMB/CIFS")},
        {"sshfs", Tipo{0x65735546, QStringLiteral("fuse.sshfs")}, QStringLiteral("sshfs")},
        {"ext4", Tipo{0xEF53, QStringLiteral("ext4")}, QString()},
        {"xfs", Tipo{0x58465342, QStringLiteral("xfs")}, QString()},
        {"btrfs", Tipo{0x9123683E, QStringLiteral("btrfs")}, QString()},
        {"tmpfs", Tipo{0x01021994, QStringLiteral("tmpfs")}, QString()},
        {"overlay", Tipo{0x794C7630, QStringLiteral("overlay")}, QString()},
        {"disco por FUSE", Tipo{0x65735546, QStringLiteral("fuseblk")}, QString()},
        {"desconocido", Tipo{}, QString()},
        {"este equipo", std::nullopt, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BaseDePrueba base(EntityStore::Motor::SQLite);
        const TipoFijado tipo(c.tipo);
        const QString programa = Sistema::CarpetaPrograma();
        ASSERT_TRUE(base.ponerConfiguracionDemo());
        {
            Arranque a;
            ASSERT_TRUE(Global::Main());
            ASSERT_EQ(a.host.mensajes.size(), c.red.isEmpty() ? 0u : 1u)
                << a.host.textos().join(QStringLiteral(" | ")).toStdString();
            if (!c.red.isEmpty()) {
                const auto& m = a.host.mensajes[0];
                EXPECT_TRUE(m.texto.startsWith(QStringLiteral("La carpeta de la base de datos ") + programa +
                                               QStringLiteral("db/ está en un sistema de archivos de red (") +
                                               c.red + QStringLiteral(").\n\n")))
                    << m.texto.toStdString();
                EXPECT_TRUE(m.texto.contains(QStringLiteral("sirven solo a los puestos de trabajo de un mismo equipo")));
                EXPECT_TRUE(m.texto.contains(QStringLiteral("Para trabajar desde varios equipos, la base de datos "
                                                            "tiene que estar en un servidor PostgreSQL")));
                EXPECT_TRUE(m.texto.endsWith(
                    QStringLiteral("\n\nEste aviso no se vuelve a mostrar a este usuario para esta carpeta.")));
                EXPECT_EQ(m.icono(), UiHost::vbInformation);
            }
            EXPECT_TRUE(FrmPrincipal::Existente() && FrmPrincipal::Existente()->isVisible());
        }
        Global::Reiniciar();
        const QStringList antes = arbol(base.carpeta());
        const long escrituras = UserSettings::Escrituras();

        Arranque a;
        ASSERT_TRUE(Global::Main());
        EXPECT_TRUE(a.host.mensajes.empty()) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(UserSettings::Escrituras(), escrituras);
        EXPECT_EQ(arbol(base.carpeta()), antes);
    }
}

namespace {

// The network notices that a start showed, by folder.
QStringList carpetasAvisadas(const UiHost::ScriptedHost& host) {
    static const QString inicio = QStringLiteral("La carpeta de la base de datos ");
    static const QString fin = QStringLiteral(" está en un sistema de archivos de red (sshfs)");
    QStringList r;
    for (const auto& m : host.mensajes)
        if (m.texto.startsWith(inicio) && m.texto.contains(fin))
            r << m.texto.mid(inicio.size(), m.texto.indexOf(fin) - inicio.size());
    r.sort();
    return r;
}

} // namespace

// The network notice comes only on a start that goes on, and only for folders that are there: a missing
// folder ends the start on its own errors, with no notice and nothing remembered. The next start that goes
// on tells each folder once; a folder whose name differs only in case is another folder. Each folder told is
// one readable line of the account's settings, and a folder that an earlier version remembered as a key is
// not told again; when the settings cannot be written, the message says that it will come again.
TEST(GlobalMainNuevo, CarpetaEnRedSoloEnUnArranqueQueSigue) {
    BaseDePrueba base(EntityStore::Motor::SQLite);
    const TipoFijado tipo(SistemaDeArchivos::Tipo{0x65735546, QStringLiteral("fuse.sshfs")});
    const QString programa = Sistema::CarpetaPrograma();
    const QString ini = programa + QStringLiteral("QUENDA.ini");
    ASSERT_TRUE(base.ponerConfiguracionDemo());
    const QString db = programa + QStringLiteral("db/");
    const QString ncm = base.carpeta() + QStringLiteral("red/ncm/");
    const QString NCM = base.carpeta() + QStringLiteral("red/NCM/");
    const QString ajustes = UserSettings::Carpeta() + QStringLiteral("/QUENDA.ini");
    const auto arrancar = [&](const QString& carpetaNcm, bool sigue) {
        Global::Reiniciar();
        IniFile::EscribirCadena(QStringLiteral("BASESERVER"), QStringLiteral("NCM"), carpetaNcm, ini);
        auto a = std::make_unique<Arranque>();
        EXPECT_EQ(Global::Main(), sigue);
        return a;
    };

    {
        SCOPED_TRACE("carpeta que no está");
        const auto a = arrancar(ncm, false);
        ASSERT_EQ(a->host.mensajes.size(), 1u) << a->host.textos().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(a->host.mensajes[0].texto.contains(ncm));
        EXPECT_FALSE(QFileInfo::exists(ajustes));
    }
    ASSERT_TRUE(QDir().mkpath(ncm));
    {
        SCOPED_TRACE("primer arranque que sigue");
        const auto a = arrancar(ncm, true);
        EXPECT_EQ(carpetasAvisadas(a->host), QStringList({db, ncm}));
        EXPECT_EQ(a->host.mensajes.size(), 2u) << a->host.textos().join(QStringLiteral(" | ")).toStdString();
    }
    {
        SCOPED_TRACE("segundo arranque");
        const auto a = arrancar(ncm, true);
        EXPECT_TRUE(a->host.mensajes.empty()) << a->host.textos().join(QStringLiteral(" | ")).toStdString();
    }
    ASSERT_TRUE(QDir().mkpath(NCM));
    {
        SCOPED_TRACE("otra carpeta por la caja");
        const auto a = arrancar(NCM, true);
        EXPECT_EQ(carpetasAvisadas(a->host), QStringList({NCM}));
    }
    {
        // Each folder as a path, one line each, in the order told.
        QFile f(ajustes);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        const int seccion = lineas.indexOf(QStringLiteral("[CARPETAS_EN_RED]"));
        ASSERT_GE(seccion, 0) << lineas.join(QLatin1Char('\n')).toStdString();
        const QStringList avisadas = lineas.mid(seccion + 1, 3);
        EXPECT_TRUE(avisadas == QStringList({QStringLiteral("1=") + db, QStringLiteral("2=") + ncm,
                                             QStringLiteral("3=") + NCM}) ||
                    avisadas == QStringList({QStringLiteral("1=") + ncm, QStringLiteral("2=") + db,
                                             QStringLiteral("3=") + NCM}))
            << lineas.join(QLatin1Char('\n')).toStdString();
    }
    {
        SCOPED_TRACE("recordada por una versión anterior");
        UserSettings::UsarCarpeta(base.carpeta() + QStringLiteral("otro-usuario"));
        ASSERT_TRUE(UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("CARPETAS_EN_RED"), NCM,
                                              QStringLiteral("sshfs")));
        const auto a = arrancar(NCM, true);
        EXPECT_EQ(carpetasAvisadas(a->host), QStringList({db}));
    }
    {
        // The message says that it comes again when the account's settings cannot be written.
        SCOPED_TRACE("ajustes que no se pueden escribir");
        QFile archivo(base.carpeta() + QStringLiteral("un-archivo"));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.close();
        UserSettings::UsarCarpeta(archivo.fileName() + QStringLiteral("/usuario"));
        const auto a = arrancar(NCM, true);
        EXPECT_EQ(carpetasAvisadas(a->host), QStringList({db, NCM}));
        for (const auto& m : a->host.mensajes)
            EXPECT_TRUE(m.texto.endsWith(QStringLiteral("\n\nEste aviso se vuelve a mostrar en cada inicio: no se pudo "
                                                        "anotar en la configuración de este usuario (") +
                                         archivo.fileName() + QStringLiteral("/usuario/QUENDA.ini).")))
                << m.texto.toStdString();
    }
}

namespace {

// The account outside the office when the tests run as root: in no group of the office.
constexpr uid_t kDeAfuera = 4245;
// Another account of the office's group.
constexpr uid_t kOtraCuenta = 4244;

// Every file and folder below `carpeta` but the start's own settings (the "almacen-" folders).
QStringList arbolDeLaOficina(const QString& carpeta) {
    QStringList r;
    for (const QString& linea : arbol(carpeta))
        if (!linea.startsWith(QStringLiteral("almacen-"))) r << linea;
    return r;
}

// A folder of its own for the settings of account `cuenta` of group `grupo` (the tests' own account when they do
// not run as root).
QString almacenDeLaCuenta(const QString& carpeta, uid_t cuenta, gid_t grupo) {
    const QString almacen = carpeta + QStringLiteral("almacen-") + QString::number(cuenta);
    QDir().mkpath(almacen);
    ::chmod(QFile::encodeName(almacen).constData(), 0700);
    if (::geteuid() == 0) ::chown(QFile::encodeName(almacen).constData(), cuenta, grupo);
    return almacen;
}

} // namespace

// What an account outside the office reaches: a database folder, a profile's folder or a configuration file's
// folder that such an account made (its own, opened to the office's group through an ACL, so that the office's
// accounts work in it), the office's folder inside a folder that every account may write without the sticky bit
// (any account could put its own folder in its place), a database file that such an account put in the office's
// folder, and a profile, configuration file or database file that every account may write. An account of the office that starts there ends on one message that names the folder
// or the file, says why and what to do, with an error status, and nothing is made or written there. The folder
// of another account of the office's group, and files that the group writes, work.
TEST(GlobalMainNuevo, LoQueAlcanzaUnaCuentaDeAfueraSeRechaza) {
    const struct Caso {
        const char* nombre;
        const char* ajena;       // an office's folder made by another account ("" none)
        uid_t dueno;             // that account
        gid_t grupo;             // the folder's group
        bool acl;                // an ACL lets the office's group in (the folder's group is the account's own)
        const char* cambiado;    // a folder or file given the mode below ("" none)
        mode_t modo;
        const char* base;        // the profile's CARPETA
        const char* dice;        // the message's start after its style ("@" the test's folder); nullptr: it starts
        const char* queHacer;    // a part of what it says to do
        mode_t arriba = 0755;    // the mode of the test's folder, which holds the office's folders
    } casos[] = {
        // The tests' outsider is in no account database: the message says that no account has its number.
        {"carpeta de la base de una cuenta de afuera", "oficina/", kDeAfuera, kDeAfuera, true, "", 0, "oficina/",
         "No se usa la carpeta @oficina/, donde están los archivos de la base de datos: es de la cuenta número 4245, "
         "que no existe en este equipo",
         "chown -R root @oficina/\n"},
        {"carpeta del perfil de una cuenta de afuera", "ini/", kDeAfuera, kDeAfuera, true, "", 0, "oficina/",
         "No se usa la carpeta @ini/, donde está el perfil @ini/oficina.ini: es de la cuenta número 4245, que no "
         "existe en este equipo",
         "chown -R root @ini/\n"},
        {"carpeta de la configuración de una cuenta de afuera", "cfg/", kDeAfuera, kDeAfuera, true, "", 0,
         "oficina/",
         "No se usa la carpeta @cfg/, donde está el archivo de configuración @cfg/oficina.cfg: es de la cuenta "
         "número 4245, que no existe en este equipo",
         "chown -R root @cfg/\n"},
        // A group that the office's accounts share with accounts outside it proves nothing where a name is whoever
        // made it first's: directly in a folder that every account may write.
        {"carpeta de una cuenta de afuera en un grupo compartido, en una carpeta con sticky", "oficina/", kDeAfuera,
         kCompartido, false, "", 0, "oficina/",
         "No se usa la carpeta @oficina/, donde están los archivos de la base de datos: es de la cuenta \"4245\" y "
         "del grupo \"4246\", y está directamente en la carpeta @ (modo 1777)",
         "y setfacl -R -b @oficina/). O root hace una carpeta nueva", 01777},
        {"carpeta de otra cuenta de la oficina", "oficina/", kOtraCuenta, kGrupo, false, "", 0, "oficina/",
         nullptr, ""},
        // What an account that an ACL lets into the office's folder puts there: the folder's group, not its own;
        // or its own group, shared with the office's accounts, which the office's folder never gives.
        {"archivo de la base de una cuenta de afuera", "oficina/personal.db", kDeAfuera, kGrupo, false, "", 0,
         "oficina/",
         "No se usa el archivo @oficina/personal.db, un archivo de la base de datos: es de la cuenta número 4245, que "
         "no existe en este equipo",
         "chown -R root @oficina/\n"},
        {"archivo de la base de una cuenta de afuera en un grupo compartido", "oficina/personal.db", kDeAfuera,
         kCompartido, false, "", 0, "oficina/",
         "No se usa el archivo @oficina/personal.db, un archivo de la base de datos: es de la cuenta \"4245\" y del "
         "grupo \"4246\", no del grupo \"4242\" de la carpeta @oficina/ que lo tiene, y esa cuenta no es del grupo "
         "\"4242\"",
         "    rm @oficina/personal.db\n"},
        {"archivo de la base de otra cuenta de la oficina", "oficina/personal.db", kOtraCuenta, kGrupo, false, "", 0,
         "oficina/", nullptr, ""},
        {"carpeta de la oficina dentro de una que todas las cuentas escriben", "", 0, 0, false, "abierta/", 0777,
         "abierta/datos/",
         "No se usa la carpeta @abierta/datos/, donde están los archivos de la base de datos: está dentro de la "
         "carpeta @abierta/ (modo 0777), en la que todas las cuentas de este equipo pueden escribir",
         "chmod o-w @abierta/"},
        {"perfil que todas las cuentas escriben", "", 0, 0, false, "ini/oficina.ini", 0666, "oficina/",
         "No se usa el archivo @ini/oficina.ini (modo 0666), el perfil: todas las cuentas de este equipo pueden "
         "escribirlo",
         "chmod o-w @ini/oficina.ini"},
        {"archivo de configuración que todas las cuentas escriben", "", 0, 0, false, "cfg/oficina.cfg", 0666,
         "oficina/",
         "No se usa el archivo @cfg/oficina.cfg (modo 0666), el archivo de configuración: todas las cuentas de "
         "este equipo pueden escribirlo",
         "chmod o-w @cfg/oficina.cfg"},
        {"archivo de la base que todas las cuentas escriben", "", 0, 0, false, "oficina/personal.db", 0666,
         "oficina/",
         "No se usa el archivo @oficina/personal.db (modo 0666), un archivo de la base de datos: todas las cuentas "
         "de este equipo pueden escribirlo",
         "chmod o-w @oficina/personal.db"},
        {"archivos que el grupo escribe", "", 0, 0, false, "", 0, "oficina/", nullptr, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A folder of another account needs root, who gives it to that account.
        if (*c.ajena && ::geteuid() != 0) continue;
        BaseDePrueba base(EntityStore::Motor::SQLite);
        ASSERT_TRUE(base.ponerConfiguracionDemo());
        const QString r = base.carpeta();
        ASSERT_EQ(::chmod(QFile::encodeName(r).constData(), c.arriba), 0);
        // The office's folders as the README's set-up makes them: the profile's, the configuration file's
        // (the profile's name with "ini" turned into "cfg"), the databases' with a file already there, and the
        // office's folder in a folder of root's.
        for (const char* carpeta : {"ini", "cfg", "oficina", "abierta/datos"})
            ASSERT_TRUE(QDir().mkpath(r + QLatin1String(carpeta)));
        const QString perfil = r + QStringLiteral("ini/oficina.ini");
        {
            QFile f(perfil);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[PERFIL]\nNOMBRE=Oficina\nMOTOR=SQLITE\nCARPETA=" +
                    QFile::encodeName(r + QLatin1String(c.base)) + '\n');
        }
        ASSERT_TRUE(QFile::copy(Sistema::CarpetaPrograma() + QStringLiteral("QUENDA.ini"),
                                r + QStringLiteral("cfg/oficina.cfg")));
        {
            QFile f(r + QStringLiteral("oficina/personal.db"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        for (const char* carpeta : {"ini", "cfg", "oficina", "abierta/datos"})
            darAlGrupo(r + QLatin1String(carpeta));
        if (*c.ajena) {
            // Made by that account, its own (what root put in it stays the group's, as the office's accounts
            // would make it).
            const QByteArray ajena = QFile::encodeName(r + QLatin1String(c.ajena));
            ASSERT_EQ(::chown(ajena.constData(), c.dueno, c.grupo), 0);
            ASSERT_EQ(::chmod(ajena.constData(), QFileInfo(r + QLatin1String(c.ajena)).isDir() ? 02770 : 0664), 0);
            if (c.acl) {
                if (const QString motivo = AgregarAcl(r + QLatin1String(c.ajena),
                                                      QStringLiteral("g:%1:rwx").arg(kGrupo));
                    !motivo.isEmpty()) {
                    std::cout << "[ SALTEADO ] " << c.nombre << ": " << motivo.toStdString() << std::endl;
                    continue;
                }
            }
        }
        if (*c.cambiado) {
            ASSERT_EQ(::chmod(QFile::encodeName(r + QLatin1String(c.cambiado)).constData(), c.modo), 0);
        }
        const QStringList antes = arbolDeLaOficina(r);

        const Inicio inicio = iniciarAparte(true, almacenDe(r, true), perfil);
        if (!c.dice) {
            EXPECT_EQ(inicio.estado, 0) << inicio.mensajes.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(inicio.mensajes.isEmpty()) << inicio.mensajes.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(QFileInfo(r + QLatin1String(c.base) + QStringLiteral("internos.db")).isFile());
            continue;
        }
        EXPECT_EQ(inicio.estado, Programa::kSalidaConError);
        ASSERT_EQ(inicio.mensajes.size(), 1) << inicio.mensajes.join(QStringLiteral(" | ")).toStdString();
        const QString& texto = inicio.mensajes[0];
        EXPECT_TRUE(texto.startsWith(QString::number(UiHost::vbCritical) + QLatin1Char(' ') +
                                     QString::fromUtf8(c.dice).replace(QStringLiteral("@"), r)))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.queHacer).replace(QStringLiteral("@"), r)))
            << texto.toStdString();
        EXPECT_EQ(arbolDeLaOficina(r), antes);
    }
}

namespace {

// An account that made the office's files and then left the office: in no account database, and no member of
// the office's group there (its session still had the group when it made them).
constexpr uid_t kSeFue = 4247;

// Runs `comando` with the shell, as the one who reads the advice would: its exit status.
int seguirConsejo(const QString& comando) {
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), comando});
}

} // namespace

// When the account whose starts made the office's files leaves the office, every other member is refused them
// (that account could still change the office's data), with a message that says that its owner is no longer of
// the office and gives root the command that gives the whole folder to root, keeping its group; after root runs
// it, the next start works.
TEST(GlobalMainNuevo, ArchivosDeQuienDejaLaOficina) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can be the accounts of the office's group";
    BaseDePrueba base(EntityStore::Motor::SQLite);
    ASSERT_TRUE(base.ponerConfiguracionDemo());
    const QString r = base.carpeta();
    ASSERT_EQ(::chmod(QFile::encodeName(r).constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(r + QStringLiteral("oficina")));
    darAlGrupo(r + QStringLiteral("oficina"));
    const QString perfil = r + QStringLiteral("oficina.ini");
    {
        QFile f(perfil);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[PERFIL]\nNOMBRE=Oficina\nMOTOR=SQLITE\nCARPETA=" + QFile::encodeName(r) + "oficina/\n");
    }
    const Inicio primero = iniciarComo(kSeFue, kGrupo, almacenDeLaCuenta(r, kSeFue, kGrupo), perfil);
    ASSERT_EQ(primero.estado, 0) << primero.mensajes.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(QFileInfo(r + QStringLiteral("oficina/internos.db")).ownerId(), kSeFue);

    const Inicio despues = iniciarAparte(true, almacenDe(r, true), perfil);
    EXPECT_EQ(despues.estado, Programa::kSalidaConError);
    ASSERT_EQ(despues.mensajes.size(), 1) << despues.mensajes.join(QStringLiteral(" | ")).toStdString();
    const QString& texto = despues.mensajes[0];
    for (const QString& parte :
         {QStringLiteral("No se usa el archivo ") + r + QStringLiteral("oficina/"),
          QStringLiteral("es de la cuenta número 4247, que no existe en este equipo"),
          QStringLiteral("Si es de una cuenta que dejó la oficina"),
          QStringLiteral("\n\n    chown -R root ") + r + QStringLiteral("oficina/\n\n")})
        EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << ": " << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("chgrp"))) << texto.toStdString();

    // Root follows the advice.
    ASSERT_EQ(seguirConsejo(QStringLiteral("chown -R root ") + r + QStringLiteral("oficina/")), 0);
    const Inicio luego = iniciarAparte(true, almacenDe(r, true), perfil);
    EXPECT_EQ(luego.estado, 0) << luego.mensajes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(luego.mensajes.isEmpty()) << luego.mensajes.join(QStringLiteral(" | ")).toStdString();
}

// A folder that the administrator shares with the office's group by an ACL, without the group and the setgid
// bit, serves only the first member: his files keep his own group. The second member is told to give the
// folder the group and that bit (and the files the group and its right to write); after root runs that, the
// start works.
TEST(GlobalMainNuevo, CarpetaDelGrupoSinBitSetgid) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can be the accounts of the office's group";
    BaseDePrueba base(EntityStore::Motor::SQLite);
    ASSERT_TRUE(base.ponerConfiguracionDemo());
    const QString r = base.carpeta();
    ASSERT_EQ(::chmod(QFile::encodeName(r).constData(), 0755), 0);
    const QString oficina = r + QStringLiteral("oficina/");
    ASSERT_TRUE(QDir().mkpath(oficina));
    ASSERT_EQ(::chmod(QFile::encodeName(oficina).constData(), 0755), 0);
    if (const QString motivo = AgregarAcl(oficina, QStringLiteral("g:%1:rwx").arg(kGrupo)); !motivo.isEmpty())
        GTEST_SKIP() << motivo.toStdString();
    const QString perfil = r + QStringLiteral("oficina.ini");
    {
        QFile f(perfil);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[PERFIL]\nNOMBRE=Oficina\nMOTOR=SQLITE\nCARPETA=" + QFile::encodeName(oficina) + '\n');
    }
    const Inicio primero = iniciarComo(kOtraCuenta, kGrupo, almacenDeLaCuenta(r, kOtraCuenta, kGrupo), perfil);
    ASSERT_EQ(primero.estado, 0) << primero.mensajes.join(QStringLiteral(" | ")).toStdString();

    const Inicio segundo = iniciarAparte(true, almacenDe(r, true), perfil);
    EXPECT_EQ(segundo.estado, Programa::kSalidaConError);
    ASSERT_EQ(segundo.mensajes.size(), 1) << segundo.mensajes.join(QStringLiteral(" | ")).toStdString();
    const QString& texto = segundo.mensajes[0];
    const QString comandos = QStringLiteral("chgrp -R quenda ") + oficina + QStringLiteral("\n    chmod -R g+w ") +
                             oficina + QStringLiteral("\n    chmod g+s ") + oficina;
    EXPECT_TRUE(texto.contains(QStringLiteral("no tiene el bit setgid"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("\n\n    ") + comandos + QStringLiteral("\n\n"))) << texto.toStdString();

    // Root follows the advice, with the tests' group for the office's.
    ASSERT_EQ(seguirConsejo(QString(comandos).replace(QStringLiteral("quenda"), QString::number(kGrupo))
                                .replace(QStringLiteral("\n    "), QStringLiteral(" && "))),
              0);
    const Inicio luego = iniciarAparte(true, almacenDe(r, true), perfil);
    EXPECT_EQ(luego.estado, 0) << luego.mensajes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(luego.mensajes.isEmpty()) << luego.mensajes.join(QStringLiteral(" | ")).toStdString();
}

// What every account may write, refused at a start, comes with the command that its reader can run: root gets
// chmod go-w on a folder on the way, a profile or a database file of root's (not a way back to the accounts, which
// are refused the same), the owner chmod o-w; and the start after it works.
TEST(GlobalMainNuevo, ConsejoQueSuLectorSigue) {
    const struct Caso {
        const char* nombre;
        const char* abierto; // what every account may write, under the test's folder
        mode_t modo;
    } casos[] = {
        {"carpeta 0777 sin sticky en el camino a la carpeta de la base", "abierta/", 0777},
        {"perfil 0666", "ini/oficina.ini", 0666},
        {"archivo de la base 0666", "abierta/datos/personal.db", 0666},
    };
    const QString comando = ::geteuid() == 0 ? QStringLiteral("chmod go-w ") : QStringLiteral("chmod o-w ");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BaseDePrueba base(EntityStore::Motor::SQLite);
        ASSERT_TRUE(base.ponerConfiguracionDemo());
        const QString r = base.carpeta();
        ASSERT_EQ(::chmod(QFile::encodeName(r).constData(), 0755), 0);
        for (const char* carpeta : {"ini", "abierta/datos"})
            ASSERT_TRUE(QDir().mkpath(r + QLatin1String(carpeta)));
        const QString perfil = r + QStringLiteral("ini/oficina.ini");
        {
            QFile f(perfil);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[PERFIL]\nNOMBRE=Oficina\nMOTOR=SQLITE\nCARPETA=" + QFile::encodeName(r) + "abierta/datos/\n");
        }
        {
            QFile f(r + QStringLiteral("abierta/datos/personal.db"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const QString abierto = r + QLatin1String(c.abierto);
        ASSERT_EQ(::chmod(QFile::encodeName(abierto).constData(), c.modo), 0);

        const Inicio inicio = iniciarAparte(false, almacenDe(r, false), perfil);
        EXPECT_EQ(inicio.estado, Programa::kSalidaConError);
        ASSERT_EQ(inicio.mensajes.size(), 1) << inicio.mensajes.join(QStringLiteral(" | ")).toStdString();
        const QString& texto = inicio.mensajes[0];
        // Root's names a folder as its resolution reached it, without the closing "/".
        EXPECT_TRUE(texto.contains(QStringLiteral("\n\n    ") + comando + abierto + QStringLiteral("\n\n")) ||
                    texto.contains(QStringLiteral("\n\n    ") + comando + QDir::cleanPath(abierto) +
                                   QStringLiteral("\n\n")))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("inicie el programa con"))) << texto.toStdString();

        ASSERT_EQ(seguirConsejo(comando + abierto), 0);
        const Inicio luego = iniciarAparte(false, almacenDe(r, false), perfil);
        EXPECT_EQ(luego.estado, 0) << luego.mensajes.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(luego.mensajes.isEmpty()) << luego.mensajes.join(QStringLiteral(" | ")).toStdString();
    }
}

namespace {

// A listening socket at `ruta` (as a server makes its ".s.PGSQL.<port>"; in the abstract namespace when
// `abstracto`, the name after its first "@"), which takes each connection that reaches it, reads what the client
// sends at once, and closes it; it counts the connections and the bytes.
class SocketQueEscucha {
public:
    explicit SocketQueEscucha(const QString& ruta, bool abstracto = false) {
        QByteArray nombre = QFile::encodeName(ruta);
        if (abstracto) nombre[0] = '\0';
        sockaddr_un direccion{};
        direccion.sun_family = AF_UNIX;
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || size_t(nombre.size()) >= sizeof direccion.sun_path) return;
        std::memcpy(direccion.sun_path, nombre.constData(), size_t(nombre.size()));
        const socklen_t largo =
            abstracto ? socklen_t(offsetof(sockaddr_un, sun_path) + size_t(nombre.size())) : socklen_t(sizeof direccion);
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&direccion), largo) != 0 ||
            (!abstracto && ::chmod(nombre.constData(), 0777) != 0) || ::listen(fd_, 16) != 0)
            return;
        hilo_ = std::thread([this] {
            while (!fin_) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) tomar();
            }
        });
    }
    ~SocketQueEscucha() {
        terminar();
        if (fd_ >= 0) ::close(fd_);
    }
    SocketQueEscucha(const SocketQueEscucha&) = delete;
    SocketQueEscucha& operator=(const SocketQueEscucha&) = delete;
    bool escucha() const { return hilo_.joinable(); }
    // Stops listening; the connections that reached it, those still waiting too.
    int conexiones() {
        terminar();
        tomar();
        return conexiones_;
    }
    // The bytes that the connections sent (the client's first message holds the user's name; a password
    // would follow).
    qint64 recibido() {
        terminar();
        tomar();
        return recibido_;
    }

private:
    void terminar() {
        fin_ = true;
        if (hilo_.joinable()) hilo_.join();
    }
    void tomar() {
        for (int c; (c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            ++conexiones_;
            // A client sends its first message as soon as it is connected, then waits for an answer; one that
            // checks first whose the socket is and does not like it closes the connection instead. Up to 5 s
            // for the first bytes, on a busy machine.
            char buf[4096];
            for (pollfd p{c, POLLIN, 0}; ::poll(&p, 1, recibido_ > 0 ? 100 : 5000) > 0;) {
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                recibido_ += n;
            }
            ::close(c);
        }
    }
    int fd_ = -1;
    std::atomic<bool> fin_{false};
    std::atomic<int> conexiones_{0};
    std::atomic<qint64> recibido_{0};
    std::thread hilo_;
};

} // namespace

// The server's password goes to no listener that another account may have put where the client library looks:
// a PostgreSQL profile whose SERVIDOR is a socket folder that every account may write (1777 as /tmp, or 0777),
// one inside a folder that every account may write without the sticky bit (root's start too), one that another
// account made directly in a folder with the sticky bit (before the server made it), a list of hosts with such a
// folder among them, or an abstract socket name. The start ends on one message that names the host and the
// profile, says why and what to write instead, with an error status, and no connection reaches the listener.
// Where the folder is another account's (the server's), the client library checks that this account listens
// there: a listener of another account gets nothing. In a folder of this account, as the server's own, the
// start does reach it.
TEST(GlobalMainNuevo, SocketQueOtraCuentaPuedePonerNoRecibeNada) {
    const passwd* nadie = ::getpwnam("nobody");
    const uid_t kDelServidor = nadie ? nadie->pw_uid : 65534; // the server's account, which a listener is not
    const struct Caso {
        const char* nombre;
        const char* servidor; // SERVIDOR: "$" the socket folder, "%" a folder of this account without a socket
        mode_t arriba;        // the folder that holds the socket folder
        mode_t modo;          // the socket folder's
        std::optional<uid_t> dueno; // the socket folder's owner (none: this account)
        bool abstracto;       // the listener's name is abstract: "@quenda-<pid>"
        const char* dice;     // the message's start, "$" and "%" as above, "&" the profile; nullptr: the start
                              // reaches the listener
        bool pghost = false;  // SERVIDOR is blank and PGHOST holds `servidor`
    } casos[] = {
        {"carpeta 1777", "$", 0755, 01777, std::nullopt, false,
         "No se usa la carpeta $/ (modo 1777), que la clave SERVIDOR del perfil & nombra como la carpeta del socket "
         "del servidor: todas las cuentas de este equipo pueden escribir en ella"},
        {"carpeta 0777", "$", 0755, 0777, std::nullopt, false,
         "No se usa la carpeta $/ (modo 0777), que la clave SERVIDOR del perfil & nombra como la carpeta del socket "
         "del servidor: todas las cuentas de este equipo pueden escribir en ella"},
        {"carpeta dentro de una 0777 sin sticky", "$", 0777, 0755, std::nullopt, false,
         "No se usa la carpeta $/, que la clave SERVIDOR del perfil & nombra como la carpeta del socket del "
         "servidor: está dentro de la carpeta"},
        {"carpeta de otra cuenta directamente en una con sticky", "$", 01777, 0755, kDeAfuera, false,
         "No se usa la carpeta $/, que la clave SERVIDOR del perfil & nombra como la carpeta del socket del "
         "servidor: es de la cuenta \"4245\" y del grupo"},
        {"lista de carpetas", "%,$", 0755, 01777, std::nullopt, false,
         "No se usa la carpeta $/ (modo 1777), que la clave SERVIDOR del perfil & nombra, en la lista %,$, como "
         "una carpeta del socket del servidor"},
        {"socket abstracto", "@quenda-$", 0755, 0755, std::nullopt, true,
         "No se usa el servidor \"@quenda-$\" que la clave SERVIDOR del perfil & nombra: es un socket abstracto"},
        {"escucha otra cuenta que la dueña de la carpeta", "$", 0755, 0755, kDelServidor, false,
         "No se envió la contraseña al servidor"},
        {"carpeta de esta cuenta", "$", 0755, 0755, std::nullopt, false, nullptr},
        {"carpeta 1777 de PGHOST con SERVIDOR en blanco", "$", 0755, 01777, std::nullopt, false,
         "No se usa la carpeta $/ (modo 1777), que la variable PGHOST (la clave SERVIDOR del perfil & está en blanco) "
         "nombra como la carpeta del socket del servidor",
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.dueno && ::geteuid() != 0) {
            std::cout << "[ SALTEADO ] " << c.nombre << ": only root can give a folder to another account" << std::endl;
            continue;
        }
        if ((!c.dice || c.dueno == kDelServidor) && !QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            std::cout << "[ SALTEADO ] " << c.nombre << ": no PostgreSQL driver of Qt here" << std::endl;
            continue;
        }
        BaseDePrueba base(EntityStore::Motor::SQLite);
        ASSERT_TRUE(base.ponerConfiguracionDemo());
        const QString arriba = base.carpeta() + QStringLiteral("arriba");
        const QString carpeta = arriba + QStringLiteral("/pg");
        const QString sano = base.carpeta() + QStringLiteral("sano");
        for (const QString& ruta : {carpeta, sano})
            ASSERT_TRUE(QDir().mkpath(ruta));
        if (c.dueno) {
            ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), *c.dueno, *c.dueno == kDeAfuera ? kCompartido : 0),
                      0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), c.modo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(arriba).constData(), c.arriba), 0);
        const QString propio = QStringLiteral("quenda-%1").arg(::getpid());
        const auto poner = [&](QString t) {
            return t.replace(QStringLiteral("@quenda-$"), QStringLiteral("@") + propio)
                .replace(QLatin1Char('$'), carpeta)
                .replace(QLatin1Char('%'), sano);
        };
        EntityStore::Perfil servidor;
        servidor.motor = EntityStore::Motor::PostgreSQL;
        servidor.servidor = c.pghost ? QString() : poner(QString::fromUtf8(c.servidor));
        struct Pghost {
            explicit Pghost(const QString& valor) : puesto(!valor.isEmpty()) {
                if (puesto) qputenv("PGHOST", valor.toUtf8());
            }
            ~Pghost() {
                if (puesto) qunsetenv("PGHOST");
            }
            bool puesto;
        } pghost(c.pghost ? poner(QString::fromUtf8(c.servidor)) : QString());
        servidor.puerto = 54329;
        servidor.baseDatos = QStringLiteral("oficina");
        servidor.usuario = QStringLiteral("quenda");
        SocketQueEscucha socket(
            (c.abstracto ? QStringLiteral("@") + propio : carpeta) + QStringLiteral("/.s.PGSQL.54329"), c.abstracto);
        ASSERT_TRUE(socket.escucha());
        Arranque a;
        const QString archivo = base.carpeta() + QStringLiteral("oficina.ini");
        a.perfil(archivo, textoPerfil(servidor, QStringLiteral("Oficina")));

        EXPECT_FALSE(Global::Main());
        EXPECT_EQ(a.terminaciones, 1);
        EXPECT_EQ(Programa::EstadoDeSalida(), Programa::kSalidaConError);
        EXPECT_EQ(FrmPrincipal::Existente(), nullptr);
        ASSERT_EQ(a.host.mensajes.size(), 1u) << a.host.textos().join(QStringLiteral(" | ")).toStdString();
        const QString& texto = a.host.mensajes[0].texto;
        EXPECT_EQ(a.host.mensajes[0].icono(), UiHost::vbCritical);
        if (!c.dice) {
            EXPECT_GT(socket.recibido(), 0);
            EXPECT_FALSE(texto.contains(QStringLiteral("No se usa"))) << texto.toStdString();
            continue;
        }
        EXPECT_EQ(socket.recibido(), 0);
        const QString dice = poner(QString::fromUtf8(c.dice)).replace(QLatin1Char('&'), archivo);
        EXPECT_TRUE(texto.startsWith(dice)) << texto.toStdString();
        if (c.dueno == kDelServidor) continue; // the client library refused the listener
        EXPECT_EQ(socket.conexiones(), 0);
        // Root may close a folder of its own on the way; PGHOST is its reader's own to leave unset.
        if (c.arriba == 0777 && ::geteuid() == 0) {
            EXPECT_TRUE(texto.contains(QStringLiteral("\n\n    chmod go-w ") + arriba + QStringLiteral("/\n\n")))
                << texto.toStdString();
        }
        EXPECT_EQ(texto.contains(QStringLiteral("(unset PGHOST)")), c.pghost) << texto.toStdString();
        // What to write instead.
        EXPECT_TRUE(texto.contains(QStringLiteral("/var/run/postgresql"))) << texto.toStdString();
    }
}

// Advice that fits the one who reads it when a start cannot write the database folder: an account of the
// office that starts without a profile where root's start already made db/ beside the program (root's, 0755)
// is told to start with the office's profile, not to get a group in common, which it has; an account whose own
// copy of the program is in a folder whose write right it took away, with no db/ yet, is told the command that
// gives it back; an account outside the office's group whose profile names the group's database folder (2770,
// which it cannot even enter, or 2775) is told that the folder is the group's and to be added to it, the same
// message for both. Each start ends on that one message, with an error status.
TEST(GlobalMainNuevo, SinEscrituraEnLaCarpetaDeLaBaseConsejoParaQuienLee) {
    const uid_t propia = CuentaSinUso();
    const gid_t grupoPropio = GrupoSinUso();
    const struct Caso {
        const char* nombre;
        uid_t cuenta;          // who starts, when the tests run as root
        gid_t grupo;           // its group
        bool programaPropio;   // the program's folder is that account's, and it took its write right away (0555)
        bool dbDeRoot;         // root's start made db/ beside the program first
        mode_t carpetaDelGrupo; // the profile's database folder, root's and the office group's (0: no profile)
        const char* dice;      // the message's start after its style, or a part of it ("@" the test's folder)
        const char* queHacer;  // a part of what it says to do
        const char* noDice;    // advice that does not fit the reader
        bool detrasDeCerrada = false; // the group's folder lies in a 0750 folder of root's and the group (as above a
                                      // network mount): the account, once added to the group, starts
    } casos[] = {
        {"cuenta de la oficina sin perfil, db/ de root", kCuenta, kGrupo, false, true, 0,
         "No se puede escribir en la carpeta de la base de datos @programa/db/: ",
         "QUENDA_PERFIL=/ruta/del/perfil.ini", "grupo en común"},
        {"copia propia del programa sin permiso de escribir", propia, grupoPropio, true, false, 0,
         "No se pudo crear la carpeta de la base de datos @programa/db/: ", "    chmod u+w @programa/\n",
         "una copia del programa en una carpeta propia"},
        {"cuenta de afuera, carpeta del grupo 2770", kDeAfuera, kDeAfuera, false, false, 02770,
         " no puede escribir en la carpeta de la base de datos @oficina/, donde el programa crea sus archivos",
         "la carpeta es del grupo \"4242\", que puede escribir en ella; el administrador del equipo agrega este "
         "usuario a ese grupo (usermod -aG 4242 ",
         "No se puede abrir"},
        {"cuenta de afuera, carpeta del grupo 2775", kDeAfuera, kDeAfuera, false, false, 02775,
         " no puede escribir en la carpeta de la base de datos @oficina/, donde el programa crea sus archivos",
         "la carpeta es del grupo \"4242\", que puede escribir en ella; el administrador del equipo agrega este "
         "usuario a ese grupo (usermod -aG 4242 ",
         "No se puede abrir"},
        {"cuenta de afuera, carpeta 0750 del grupo en el camino", kDeAfuera, kDeAfuera, false, false, 02775,
         " no puede entrar en la carpeta @red/ (modo 0750), en el camino a la carpeta de la base de datos "
         "@red/oficina/.",
         "la carpeta es del grupo \"4242\", que puede entrar en ella; el administrador del equipo agrega este "
         "usuario a ese grupo (usermod -aG 4242 ",
         "No se puede abrir", true},
    };
    QStringList paraLaCuentaDeAfuera; // the outsider's messages, the test's folder as "@"
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Another account than the tests' own needs root; an account's own copy is the tests' own account's.
        if (!c.programaPropio && ::geteuid() != 0) continue;
        BaseDePrueba base(EntityStore::Motor::SQLite);
        ASSERT_TRUE(base.ponerConfiguracionDemo());
        const QString r = base.carpeta();
        const QString programa = Sistema::CarpetaPrograma();
        ASSERT_EQ(::chmod(QFile::encodeName(r).constData(), 0755), 0);
        if (c.dbDeRoot) {
            const Inicio deRoot = iniciarAparte(false, almacenDe(r, false), QString());
            ASSERT_EQ(deRoot.estado, 0) << deRoot.mensajes.join(QStringLiteral(" | ")).toStdString();
            ASSERT_TRUE(QFileInfo(programa + QStringLiteral("db/internos.db")).isFile());
        }
        QString perfil;
        if (c.carpetaDelGrupo) {
            const QString oficina = r + (c.detrasDeCerrada ? QStringLiteral("red/oficina") : QStringLiteral("oficina"));
            ASSERT_TRUE(QDir().mkpath(oficina));
            ASSERT_EQ(::chown(QFile::encodeName(oficina).constData(), 0, kGrupo), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(oficina).constData(), c.carpetaDelGrupo), 0);
            if (c.detrasDeCerrada) {
                ASSERT_EQ(::chown(QFile::encodeName(r + QStringLiteral("red")).constData(), 0, kGrupo), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(r + QStringLiteral("red")).constData(), 0750), 0);
            }
            perfil = r + QStringLiteral("oficina.ini");
            QFile f(perfil);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[PERFIL]\nNOMBRE=Oficina\nMOTOR=SQLITE\nCARPETA=" + QFile::encodeName(oficina) + "/\n");
        }
        if (c.programaPropio) {
            if (::geteuid() == 0) {
                for (const QString& ruta : {programa, programa + QStringLiteral("QUENDA.ini")})
                    ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), c.cuenta, c.grupo), 0);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(programa).constData(), 0555), 0);
        }
        const QStringList antes = arbolDeLaOficina(r);

        const Inicio inicio = iniciarComo(c.cuenta, c.grupo, almacenDeLaCuenta(r, c.cuenta, c.grupo), perfil);
        ::chmod(QFile::encodeName(programa).constData(), 0755);

        EXPECT_EQ(inicio.estado, Programa::kSalidaConError);
        ASSERT_EQ(inicio.mensajes.size(), 1) << inicio.mensajes.join(QStringLiteral(" | ")).toStdString();
        const QString& texto = inicio.mensajes[0];
        const QString dice = QString::fromUtf8(c.dice).replace(QStringLiteral("@"), r);
        EXPECT_TRUE(texto.startsWith(QString::number(UiHost::vbCritical) + QLatin1Char(' ')))
            << texto.toStdString();
        EXPECT_TRUE(c.carpetaDelGrupo ? texto.contains(dice)
                                      : texto.startsWith(QString::number(UiHost::vbCritical) + QLatin1Char(' ') + dice))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.queHacer).replace(QStringLiteral("@"), r)))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains(QString::fromUtf8(c.noDice))) << texto.toStdString();
        EXPECT_EQ(arbolDeLaOficina(r), antes);
        if (c.carpetaDelGrupo && !c.detrasDeCerrada)
            paraLaCuentaDeAfuera << QString(texto).replace(r, QStringLiteral("@"));
        if (c.detrasDeCerrada) {
            // The advice followed: the account in the group.
            const Inicio luego = iniciarComo(c.cuenta, kGrupo, almacenDeLaCuenta(r, c.cuenta, c.grupo), perfil);
            EXPECT_EQ(luego.estado, 0) << luego.mensajes.join(QStringLiteral(" | ")).toStdString();
        }
    }
    // The folder that the account cannot enter gets the message of the one that it cannot write.
    if (paraLaCuentaDeAfuera.size() == 2) {
        EXPECT_EQ(paraLaCuentaDeAfuera[0], paraLaCuentaDeAfuera[1]);
    }
}

namespace {

// The test's folder, 0755 (it holds the office's folders), with the demo configuration beside the program;
// empty when it could not be set up.
QString carpetaDeLaPrueba(BaseDePrueba& base) {
    if (!base.ponerConfiguracionDemo()) return {};
    const QString r = base.carpeta();
    return ::chmod(QFile::encodeName(r).constData(), 0755) == 0 ? r : QString();
}

// Writes a profile that puts the databases in `carpeta`.
void escribirPerfil(const QString& perfil, const QString& carpeta) {
    QFile f(perfil);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[PERFIL]\nNOMBRE=Oficina\nMOTOR=SQLITE\nCARPETA=" + QFile::encodeName(carpeta) + '\n');
}

QString juntos(const Inicio& i) {
    return i.mensajes.join(QStringLiteral(" | "));
}

// A start that reached the main window with no message.
void esperarArranqueLimpio(const Inicio& i) {
    EXPECT_EQ(i.estado, 0) << juntos(i).toStdString();
    EXPECT_TRUE(i.mensajes.isEmpty()) << juntos(i).toStdString();
}

// The one critical message that a start ended on, with its style first; empty, and a failure, otherwise.
QString mensajeFinal(const Inicio& i) {
    EXPECT_EQ(i.estado, Programa::kSalidaConError);
    EXPECT_EQ(i.mensajes.size(), 1) << juntos(i).toStdString();
    if (i.mensajes.size() != 1) return {};
    EXPECT_TRUE(i.mensajes[0].startsWith(QString::number(UiHost::vbCritical) + QLatin1Char(' ')))
        << i.mensajes[0].toStdString();
    return i.mensajes[0];
}

// The file-system table that the program reads while it lives: one line that mounts the file server's folder
// at `punto`, as the README's set-up does; written as the line holds it (\040 for a blank).
class TablaDeMontajes {
public:
    explicit TablaDeMontajes(const QByteArray& punto) {
        SistemaDeArchivos::FijarTablaDeMontajes("quenda@servidor:/srv/quenda " + punto +
                                                " fuse.sshfs allow_other,idmap=user,_netdev 0 0\n");
    }
    ~TablaDeMontajes() { SistemaDeArchivos::FijarTablaDeMontajes(std::nullopt); }
    TablaDeMontajes(const TablaDeMontajes&) = delete;
    TablaDeMontajes& operator=(const TablaDeMontajes&) = delete;
};

// The arguments that bash gives the command of `linea`, a command line as a message prints it, one a line:
// the line pasted into bash with its command word replaced by printf.
QString argumentosEnBash(const QString& linea) {
    QProcess bash;
    const QString argumentos = linea.section(QLatin1Char(' '), 1);
    bash.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + argumentos});
    EXPECT_TRUE(bash.waitForFinished(30000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    return QString::fromUtf8(bash.readAllStandardOutput());
}

} // namespace

// A morning when the file server was down at boot: nothing is mounted at the point that /etc/fstab names, and the
// bare folder of this computer's disk is what lies there. A start whose database folder, configuration file's
// folder or profile's folder lies there (named directly or through a link onto the point) ends on one message that
// says so (root: mount; an account: ask root), with nothing made there nor beside the program, also once root gave
// the bare point the office's group; it never gets the advice of a folder it cannot write. Its mount line, pasted
// into bash as printed, gives mount one argument, the point, also one with a blank or the shell's characters. Once
// something is mounted there, the start works.
TEST(GlobalMainNuevo, CarpetaDeUnMontajeQueNoEsta) {
    const struct Caso {
        const char* nombre;
        const char* punto;     // the mount point that the table names, under the test's folder; "" the mount that
                               // holds the test's folder, which is there
        bool conGrupo;         // root gave the bare point the office's group and 2775
        bool deRoot;           // root starts (an account of the office when the tests do not run as root)
        const char* carpeta;   // the profile's CARPETA
        const char* dice;      // the message's start ("@" the test's folder); nullptr: the start works
        const char* enlace = nullptr;   // where a link in place of folder `enlazada` leads, under the test's folder:
                                        // there once mounted, missing on the bare point
        const char* enlazada = "cfg";
        const char* tabla = nullptr;    // how the table names `punto`, under the test's folder: a link there to it
                                        // (\040 a blank in its name); nullptr: `punto` itself
        const char* enLaLinea = nullptr; // how root's mount line writes `punto` ("@" the test's folder);
                                         // nullptr: as it is
    } casos[] = {
        {"carpeta de la base", "red/datos", false, false, "red/datos/",
         "No se usa la carpeta @red/datos/, donde están los archivos de la base de datos: está en @red/datos, un "
         "punto de montaje que /etc/fstab nombra, y allí no hay nada montado"},
        {"carpeta de la base tras chgrp y chmod 2775 del punto", "red/datos", true, false, "red/datos/",
         "No se usa la carpeta @red/datos/, donde están los archivos de la base de datos: está en @red/datos"},
        {"carpeta del archivo de configuración", "cfg", false, true, "oficina/",
         "No se usa la carpeta @cfg/, donde está el archivo de configuración @cfg/oficina.cfg: está en @cfg, un "
         "punto de montaje que /etc/fstab nombra"},
        // The configuration file's folder linked onto the mount, as the notes allow: missing there, as the
        // mount that is not there leaves it, and never passed over for the program's own file.
        {"carpeta del archivo de configuración por un enlace", "red", false, false, "oficina/",
         "No se usa la carpeta @cfg/, donde está el archivo de configuración @cfg/oficina.cfg: está en @red, un "
         "punto de montaje que /etc/fstab nombra",
         "red/cfg"},
        {"montado", "", false, false, "red/datos/", nullptr},
        // The profile's folder linked onto the mount: not taken for no profile, which would start on the program's
        // own configuration and make db/ beside the program.
        {"carpeta del perfil por un enlace", "red", false, false, "oficina/",
         "No se usa la carpeta @ini/, donde está el perfil @ini/oficina.ini: está en @red, un punto de montaje que "
         "/etc/fstab nombra, y allí no hay nada montado",
         "red/ini", "ini"},
        {"carpeta del perfil por un enlace, root", "red", false, true, "oficina/",
         "No se usa la carpeta @ini/, donde está el perfil @ini/oficina.ini: está en @red, un punto de montaje que "
         "/etc/fstab nombra, y allí no hay nada montado",
         "red/ini", "ini"},
        {"carpeta del perfil por un enlace, montado", "", false, false, "oficina/", nullptr, "red/ini", "ini"},
        // The table names the point through a link: the program takes it where the mount puts it, and names it
        // so in root's line, as mount finds the table's line through it.
        {"punto nombrado por un enlace", "red/datos", false, false, "red/datos/",
         "No se usa la carpeta @red/datos/, donde están los archivos de la base de datos: está en @red/datos, un "
         "punto de montaje que /etc/fstab nombra, y allí no hay nada montado",
         nullptr, "cfg", "enlace-red"},
        {"punto nombrado por un enlace con un blanco, tras chgrp y chmod 2775 del punto", "red/datos", true, false,
         "red/datos/",
         "No se usa la carpeta @red/datos/, donde están los archivos de la base de datos: está en @red/datos, un "
         "punto de montaje que /etc/fstab nombra",
         nullptr, "cfg", "enlace\\040red/"},
        {"punto nombrado por un enlace, root", "red/datos", false, true, "red/datos/oficina/",
         "No se usa la carpeta @red/datos/oficina/, donde están los archivos de la base de datos: está en "
         "@red/datos",
         nullptr, "cfg", "/enlace-red"},
        // A point whose name has a blank (\040 in the table), or characters that the shell reads: root's line
        // names it quoted, as one word.
        {"punto con un blanco", "red datos", false, false, "red datos/",
         "No se usa la carpeta @red datos/, donde están los archivos de la base de datos: está en "
         "@red datos, un punto de montaje que /etc/fstab nombra, y allí no hay nada montado",
         nullptr, "cfg", nullptr, "@red\\ datos"},
        {"punto con un blanco, root", "red datos", false, true, "red datos/oficina/",
         "No se usa la carpeta @red datos/oficina/, donde están los archivos de la base de datos: está en "
         "@red datos, un punto de montaje que /etc/fstab nombra",
         nullptr, "cfg", nullptr, "@red\\ datos"},
        {"punto con comillas y signos del shell, root", "d'Ana & $x (red)", false, true,
         "d'Ana & $x (red)/oficina/",
         "No se usa la carpeta @d'Ana & $x (red)/oficina/, donde están los archivos de la base de datos: "
         "está en @d'Ana & $x (red), un punto de montaje que /etc/fstab nombra",
         nullptr, "cfg", nullptr, "@d\\'Ana\\ \\&\\ \\$x\\ \\(red\\)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BaseDePrueba base(EntityStore::Motor::SQLite);
        const QString prueba = carpetaDeLaPrueba(base);
        ASSERT_FALSE(prueba.isEmpty());
        // Without links, as the program names the mount point.
        const QString r = QFileInfo(prueba).canonicalFilePath() + QLatin1Char('/');
        for (const char* carpeta : {"ini", "cfg", "oficina", "red/datos"}) {
            if (c.enlace && QLatin1String(carpeta) == QLatin1String(c.enlazada)) {
                if (!*c.punto) {
                    ASSERT_TRUE(QDir().mkpath(r + QLatin1String(c.enlace)));
                }
                ASSERT_EQ(::symlink(QFile::encodeName(r + QLatin1String(c.enlace)).constData(),
                                    QFile::encodeName(r + QLatin1String(carpeta)).constData()),
                          0);
            } else {
                ASSERT_TRUE(QDir().mkpath(r + QLatin1String(carpeta)));
            }
        }
        if (*c.punto) {
            ASSERT_TRUE(QDir().mkpath(r + QLatin1String(c.punto)));
        }
        // The office's folders as the set-up makes them; the bare mount points as install -d made them.
        darAlGrupo(r + QStringLiteral("oficina"));
        if (!*c.punto || c.conGrupo) darAlGrupo(r + QStringLiteral("red/datos"));
        // The profile, unless its folder is missing on the bare point.
        const QString perfil = r + QStringLiteral("ini/oficina.ini");
        if (QFileInfo(r + QStringLiteral("ini")).isDir()) escribirPerfil(perfil, r + QLatin1String(c.carpeta));
        QString punto = r + QLatin1String(c.punto);
        if (!*c.punto) {
            struct stat s {};
            ASSERT_EQ(::stat(QFile::encodeName(r).constData(), &s), 0);
            const auto m = SistemaDeArchivos::MontajeDe(s.st_dev);
            ASSERT_TRUE(m);
            punto = m->punto;
        }
        QByteArray escrito = QFile::encodeName(punto).replace(" ", "\\040");
        if (c.tabla) {
            const QString nombre = QString::fromUtf8(c.tabla).replace(QStringLiteral("\\040"), QChar(' '));
            const QString enlace = QDir::cleanPath(r + nombre);
            ASSERT_EQ(::symlink(escrito.constData(), QFile::encodeName(enlace).constData()), 0);
            escrito = QFile::encodeName(r) + c.tabla;
        }
        const TablaDeMontajes tabla(escrito);
        const QStringList antes = arbolDeLaOficina(r);

        const bool root = c.deRoot && ::geteuid() == 0;
        const Inicio inicio = iniciarAparte(!c.deRoot, almacenDe(r, !c.deRoot), perfil);
        if (!c.dice) {
            esperarArranqueLimpio(inicio);
            continue;
        }
        const QString texto = mensajeFinal(inicio);
        EXPECT_TRUE(texto.startsWith(QString::number(UiHost::vbCritical) + QLatin1Char(' ') +
                                     QString::fromUtf8(c.dice).replace(QLatin1Char('@'), r)))
            << texto.toStdString();
        const QString mount =
            QStringLiteral("mount ") +
            (c.enLaLinea ? QString::fromUtf8(c.enLaLinea).replace(QLatin1Char('@'), r) : punto);
        EXPECT_TRUE(texto.contains(root ? QStringLiteral("\n\n    ") + mount + QStringLiteral("\n\n")
                                        : QStringLiteral("Pida a root, el administrador del equipo, que la monte (") +
                                              mount + QLatin1Char(')')))
            << texto.toStdString();
        // Root's line as printed, pasted into bash: one argument, the point.
        const QRegularExpressionMatch linea =
            QRegularExpression(root ? QStringLiteral("\n\n    (mount .*)\n\n")
                                    : QStringLiteral("que la monte \\((mount .*)\\), y luego vuelva"))
                .match(texto);
        ASSERT_TRUE(linea.hasMatch()) << texto.toStdString();
        EXPECT_EQ(argumentosEnBash(linea.captured(1)), punto + QLatin1Char('\n'));
        EXPECT_FALSE(texto.contains(QStringLiteral("no puede escribir"))) << texto.toStdString();
        EXPECT_EQ(arbolDeLaOficina(r), antes);
        EXPECT_FALSE(QFileInfo::exists(Sistema::CarpetaPrograma() + QStringLiteral("db")));
    }
}

namespace {

// The office as the README's set-up makes it in the test's folder `r`: the configuration file's folder cfg/
// and the database folder `datos` root's and the office group's (2770), the configuration file in the first
// (0660), and the profile ini/oficina.ini that names the second.
void ponerOficina(const QString& r, const QString& datos) {
    ASSERT_TRUE(QDir().mkpath(r + QStringLiteral("ini")));
    for (const QString& carpeta : {r + QStringLiteral("cfg"), datos}) {
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), 0, kGrupo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 02770), 0);
    }
    const QString cfg = r + QStringLiteral("cfg/oficina.cfg");
    ASSERT_TRUE(QFile::copy(Sistema::CarpetaPrograma() + QStringLiteral("QUENDA.ini"), cfg));
    ASSERT_EQ(::chown(QFile::encodeName(cfg).constData(), 0, kGrupo), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(cfg).constData(), 0660), 0);
    escribirPerfil(r + QStringLiteral("ini/oficina.ini"), datos + QLatin1Char('/'));
}

} // namespace

// The README's set-up keeps the office's data from the accounts outside its group: the configuration file's and the
// databases' folders are 2770. An account outside the group that starts with the office's profile is told which
// folder keeps it out and how the administrator adds it to the group, not that it may not open a file; it reads
// none of the office's files, which a member's start made.
TEST(GlobalMainNuevo, DatosDeLaOficinaSoloParaSuGrupo) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can be an account outside the office's group";
    BaseDePrueba base(EntityStore::Motor::SQLite);
    const QString r = carpetaDeLaPrueba(base);
    ASSERT_FALSE(r.isEmpty());
    ASSERT_NO_FATAL_FAILURE(ponerOficina(r, r + QStringLiteral("datos")));
    const QString cfg = r + QStringLiteral("cfg/oficina.cfg");
    const QString perfil = r + QStringLiteral("ini/oficina.ini");

    const Inicio miembro = iniciarAparte(true, almacenDe(r, true), perfil);
    ASSERT_EQ(miembro.estado, 0) << juntos(miembro).toStdString();

    const Inicio deAfuera = iniciarComo(kDeAfuera, kDeAfuera, almacenDeLaCuenta(r, kDeAfuera, kDeAfuera), perfil);
    const QString texto = mensajeFinal(deAfuera);
    for (const QString& parte :
         {QStringLiteral(" no puede entrar en la carpeta ") + r +
              QStringLiteral("cfg/ (modo 2770), en el camino al archivo de configuración ") + cfg,
          QStringLiteral("la carpeta es del grupo \"4242\", que puede entrar en ella; el administrador del equipo "
                         "agrega este usuario a ese grupo (usermod -aG 4242 "),
          QStringLiteral("y este usuario vuelve a iniciar su sesión")})
        EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << ": " << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("No se puede abrir"))) << texto.toStdString();

    // What the office's start made, and its configuration file, are not the outsider's to read.
    const ProcesoTerminado leidos = EnProcesoAparte([&](int salida) {
        if (!SerCuentaDelGrupo(kDeAfuera, kDeAfuera)) return 2;
        for (const QString& archivo : {cfg, r + QStringLiteral("datos/personal.db"), r + QStringLiteral("datos/internos.db")})
            if (QFile f(archivo); f.open(QIODevice::ReadOnly)) Escribir(salida, QFile::encodeName(archivo) + ' ');
        return 0;
    });
    EXPECT_EQ(leidos.estado, 0);
    EXPECT_TRUE(leidos.salida.isEmpty()) << leidos.salida.toStdString();
    EXPECT_TRUE(QFileInfo(r + QStringLiteral("datos/personal.db")).isFile());
}

// After an account left, the office's group (4242, "quenda") has a new number, and its old one stays with a group of
// no member, "quenda-<old number>"; a folder that the leaving line did not name still carries it. A member whose
// session has the group as it is now starts with the profile: whether the database folder is root's and shuts it out
// (2770), lets it in but not write (2775), or is its own or another member's, or the folder on the way to it is one
// that only that group enters (0750), the start ends on one message that names the group that keeps the old number,
// root's chgrp to the office's group and the leaving line, never usermod -aG into that group. With the chgrp done,
// the start works.
TEST(GlobalMainNuevo, CarpetaQueGuardaElNumeroViejoDeLaOficina) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder the old number and be the office's account";
    const gid_t viejo = GrupoSinUso();
    const QString guardian = QStringLiteral("quenda-%1").arg(viejo);
    QuienEscribe::FijarGrupo(viejo, guardian);
    QuienEscribe::FijarGrupo(kGrupo, QStringLiteral("quenda"));
    // The later tests know both groups by their numbers again, whatever stops this one.
    const struct Olvidar {
        gid_t viejo;
        ~Olvidar() {
            QuienEscribe::FijarGrupo(viejo, QString());
            QuienEscribe::FijarGrupo(kGrupo, QString());
        }
    } olvidar{viejo};
    const struct Caso {
        const char* nombre;
        const char* vieja; // the folder with the old number: "red" (on the way) or "red/datos" (the database's)
        uid_t dueno;
        mode_t modo;
        const char* dice; // the message's start after the test's folder
    } casos[] = {
        {"de root, 2770", "red/datos", 0, 02770, "red/datos/, donde están los archivos de la base de datos: es de "
                                                 "la cuenta \"root\" y del grupo \""},
        {"de root, 2775", "red/datos", 0, 02775, "red/datos/, donde están los archivos de la base de datos: es de "
                                                 "la cuenta \"root\" y del grupo \""},
        {"propia", "red/datos", kCuenta, 02770, "red/datos/, donde están los archivos de la base de datos: es de "
                                                "la cuenta \"4243\" y del grupo \""},
        {"de otro socio", "red/datos", kOtraCuenta, 02775, "red/datos/, donde están los archivos de la base de "
                                                           "datos: es de la cuenta \"4244\" y del grupo \""},
        {"en el camino, 0750", "red", 0, 0750, "red/ (modo 0750), en el camino a la carpeta de la base de datos @"
                                               "red/datos/.\n\nSolo entran en ella su dueño y las cuentas de su "
                                               "grupo: la carpeta es del grupo \""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BaseDePrueba base(EntityStore::Motor::SQLite);
        const QString r = carpetaDeLaPrueba(base);
        ASSERT_FALSE(r.isEmpty());
        const QString datos = r + QStringLiteral("red/datos");
        ASSERT_TRUE(QDir().mkpath(datos));
        ASSERT_EQ(::chown(QFile::encodeName(datos).constData(), 0, kGrupo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(datos).constData(), 02770), 0);
        const QString vieja = r + QLatin1String(c.vieja);
        ASSERT_EQ(::chown(QFile::encodeName(vieja).constData(), c.dueno, viejo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(vieja).constData(), c.modo), 0);
        const QString perfil = r + QStringLiteral("oficina.ini");
        escribirPerfil(perfil, datos + QLatin1Char('/'));
        const QString almacen = almacenDeLaCuenta(r, kCuenta, kGrupo);

        const QString texto = mensajeFinal(iniciarComo(kCuenta, kGrupo, almacen, perfil));
        const QString dice = QString::fromUtf8(c.dice).replace(QLatin1Char('@'), r);
        EXPECT_TRUE(texto.contains(QStringLiteral(" la carpeta ") + r + dice + guardian +
                                   QStringLiteral("\", que guarda el número viejo %1 del grupo \"quenda\" desde que "
                                                  "una cuenta dejó la oficina")
                                       .arg(viejo)))
            << texto.toStdString();
        for (const QString& parte :
             {QStringLiteral("a ese grupo no se agrega a nadie"), QStringLiteral("(chgrp -R quenda ") + vieja + QStringLiteral("/)"),
              QStringLiteral("scripts/baja.sh CUENTA PERFIL..."), QStringLiteral("Luego vuelva a iniciar el programa.")})
            EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << ": " << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("usermod"))) << texto.toStdString();
        // The advice followed.
        ASSERT_EQ(::chown(QFile::encodeName(vieja).constData(), uid_t(-1), kGrupo), 0);
        const Inicio luego = iniciarComo(kCuenta, kGrupo, almacen, perfil);
        EXPECT_EQ(luego.estado, 0) << juntos(luego).toStdString();
    }
}

// A leaving of the office that runs, or was cut short, as a member's start meets it: a mark of root's beside the
// configuration file's folder, the database folder or the folder around the database folder's mount
// ("<folder>.baja-beto-<date>", root's line in it), and that folder closed (root's, group root, 0700), moved aside
// to "<folder>.anterior-beto-<date>" and not made again, or made again by root by hand as the set-up does
// (install -d -g quenda -m 2770), or the new one opened half filled with a chmod; the folder around the mount
// closed or opened again, mounted or not at that moment. The start ends on one message that says so, naming the
// account, when the leaving began and root's line from the mark; never a permission, a group or a folder made by
// hand; and nothing is made or written in the office's folders (nor is the program folder's QUENDA.ini taken in
// place of the configuration file). With no mark there is no leaving: a folder that is only missing keeps its own
// advice (the configuration file's: the program folder's file; the database's: install -d), a closed folder of
// another account too, a folder closed as a leaving closes one is told as closed by someone unknown, which root
// opens, and a finished leaving's folders moved aside do not stop a start; nor does a mark that is not root's.
TEST(GlobalMainNuevo, CarpetaDeUnaBajaSinTerminar) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can close folders as a leaving does and be the office's account";
    const QString apartada = QStringLiteral(".anterior-beto-20261216-101500");
    const QString cerrada = QStringLiteral("está cerrada (de root y del grupo root, modo 0700)");
    const QString deBeto =
        QStringLiteral("la baja de la cuenta \"beto\" de la oficina, empezada el 16/12/2026 10:15:00");
    const QString configuracion =
        QStringLiteral("cfg/, donde está el archivo de configuración @cfg/oficina.cfg: ");
    const QString base = QStringLiteral("datos/, donde están los archivos de la base de datos: ");
    const QString sinBaja = QStringLiteral(", y no por una baja de la oficina");
    const QString abierta = QStringLiteral("está abierta, pero ") + deBeto + QStringLiteral(", no terminó");
    const QString cerradaPorBeto = cerrada + QStringLiteral(" por ") + deBeto + QLatin1Char('.');
    const QByteArray linea = "/srv/quenda/programa/scripts/baja.sh beto /srv/quenda/ini/oficina.ini";
    enum class Estado {
        Apartada,       // closed and moved aside, the new one not made yet
        Llenandose,     // moved aside, the new one closed while it is filled
        Cerrada,        // closed before its move
        HechaAMano,     // moved aside, and made again by root as the set-up makes it (the folder around a mount:
                        // opened again)
        AbiertaAMedias, // moved aside, the new one half filled and opened with a chmod
        Terminada,      // as the office works in it, the folder moved aside by a finished leaving beside it
        Falta,          // missing, with nothing moved aside
        DeOtraCuenta,
    };
    // Beside the case's folder: root's mark, one that another account made, or none.
    enum class Marca { DeRoot, DeOtraCuenta, Ninguna };
    // What the start ends on.
    enum class Fin { Baja, Cerrada, Otro, Arranca };
    const struct Caso {
        const char* nombre;
        const char* carpeta; // "cfg", "datos", or "red" around the mount at red/datos
        Estado estado;
        Marca marca;
        Fin fin;
        QString dice = {};        // the message's start after "No se usa la carpeta @" ("@" the test's folder)
        const char* montaje = ""; // "montado" or "sin montar": /etc/fstab names red/datos
    } casos[] = {
        {"configuración apartada", "cfg", Estado::Apartada, Marca::DeRoot, Fin::Baja,
         configuracion + QStringLiteral("no está, porque ") + deBeto + QStringLiteral(", la apartó a @cfg") +
             apartada},
        {"configuración cerrada", "cfg", Estado::Cerrada, Marca::DeRoot, Fin::Baja,
         configuracion + cerradaPorBeto},
        {"configuración hecha de nuevo a mano", "cfg", Estado::HechaAMano, Marca::DeRoot, Fin::Baja,
         configuracion + abierta + QStringLiteral(", y a su lado está @cfg") + apartada +
             QStringLiteral("/, donde esa baja apartó la carpeta de antes.")},
        {"base apartada", "datos", Estado::Apartada, Marca::DeRoot, Fin::Baja,
         base + QStringLiteral("no está, porque ") + deBeto + QStringLiteral(", la apartó a @datos") +
             apartada},
        {"base llenándose", "datos", Estado::Llenandose, Marca::DeRoot, Fin::Baja,
         base + cerrada + QStringLiteral(", y a su lado está @datos") + apartada +
             QStringLiteral("/, donde ") + deBeto},
        {"base cerrada", "datos", Estado::Cerrada, Marca::DeRoot, Fin::Baja,
         base + cerradaPorBeto},
        {"base hecha de nuevo a mano", "datos", Estado::HechaAMano, Marca::DeRoot, Fin::Baja,
         base + abierta + QStringLiteral(", y a su lado está @datos") + apartada +
             QStringLiteral("/, donde esa baja apartó la carpeta de antes.")},
        {"base a medio llenar, abierta con chmod", "datos", Estado::AbiertaAMedias, Marca::DeRoot, Fin::Baja,
         base + abierta + QStringLiteral(", y a su lado está @datos") + apartada},
        {"montaje en su carpeta cerrada", "red", Estado::Cerrada, Marca::DeRoot, Fin::Baja,
         QStringLiteral("red/") + base + QStringLiteral("la carpeta @red/, en la que está montada, ") + cerradaPorBeto,
         "montado"},
        {"montaje quitado en su carpeta cerrada", "red", Estado::Cerrada, Marca::DeRoot, Fin::Baja,
         QStringLiteral("red/") + base + QStringLiteral("la carpeta @red/, en la que está montada, ") + cerradaPorBeto,
         "sin montar"},
        {"montaje en su carpeta abierta de nuevo a mano", "red", Estado::HechaAMano, Marca::DeRoot, Fin::Baja,
         QStringLiteral("red/") + base + QStringLiteral("la carpeta @red/, en la que está montada, ") + abierta +
             QLatin1Char('.'),
         "montado"},
        {"configuración cerrada sin marca", "cfg", Estado::Cerrada, Marca::Ninguna, Fin::Cerrada,
         configuracion + cerrada + sinBaja},
        {"base cerrada sin marca, con la apartada de una baja que terminó", "datos", Estado::Llenandose,
         Marca::Ninguna, Fin::Cerrada, base + cerrada + sinBaja},
        {"base cerrada con la marca de otra cuenta", "datos", Estado::Cerrada, Marca::DeOtraCuenta, Fin::Cerrada,
         base + cerrada + sinBaja},
        {"montaje en su carpeta cerrada, sin marca", "red", Estado::Cerrada, Marca::Ninguna, Fin::Cerrada,
         QStringLiteral("red/") + base + QStringLiteral("la carpeta @red/, en la que está montada, ") + cerrada +
             sinBaja,
         "montado"},
        {"base de una baja que terminó", "datos", Estado::Terminada, Marca::Ninguna, Fin::Arranca},
        {"configuración de una baja que terminó", "cfg", Estado::Terminada, Marca::Ninguna, Fin::Arranca},
        {"base con la marca de otra cuenta", "datos", Estado::Terminada, Marca::DeOtraCuenta, Fin::Arranca},
        {"configuración que falta", "cfg", Estado::Falta, Marca::Ninguna, Fin::Arranca},
        {"base que falta", "datos", Estado::Falta, Marca::Ninguna, Fin::Otro},
        {"base 0700 de otra cuenta", "datos", Estado::DeOtraCuenta, Marca::Ninguna, Fin::Otro},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BaseDePrueba baseDePrueba(EntityStore::Motor::SQLite);
        const QString r = carpetaDeLaPrueba(baseDePrueba);
        ASSERT_FALSE(r.isEmpty());
        const bool enRed = *c.montaje;
        const QString datos = r + (enRed ? QStringLiteral("red/datos") : QStringLiteral("datos"));
        ASSERT_NO_FATAL_FAILURE(ponerOficina(r, datos));
        // The folder around the mount, as the README's set-up makes it.
        const QByteArray red = QFile::encodeName(r + QStringLiteral("red"));
        if (enRed) {
            ASSERT_EQ(::chown(red.constData(), 0, kGrupo), 0);
            ASSERT_EQ(::chmod(red.constData(), 0750), 0);
        }
        const QString perfil = r + QStringLiteral("ini/oficina.ini");
        const QString almacen = almacenDe(r, true);
        // The office's databases, as the first member's start made them.
        if (c.estado == Estado::AbiertaAMedias) {
            ASSERT_NO_FATAL_FAILURE(esperarArranqueLimpio(iniciarAparte(true, almacen, perfil)));
        }

        // The leaving's work on the folder, or what else happened to it.
        const QString carpeta = r + QLatin1String(c.carpeta);
        const QByteArray ruta = QFile::encodeName(carpeta);
        const QByteArray aparte = QFile::encodeName(carpeta + apartada);
        const auto cerrar = [](const QByteArray& cual) {
            ASSERT_EQ(::chown(cual.constData(), 0, 0), 0);
            ASSERT_EQ(::chmod(cual.constData(), 0700), 0);
        };
        switch (c.estado) {
        case Estado::Apartada:
        case Estado::Llenandose:
        case Estado::Cerrada:
        case Estado::HechaAMano:
        case Estado::AbiertaAMedias:
            ASSERT_NO_FATAL_FAILURE(cerrar(ruta));
            if (c.estado == Estado::Cerrada) break;
            if (enRed) {
                // The folder around the mount stays; root opens it again as the set-up made it.
                ASSERT_EQ(::chown(red.constData(), 0, kGrupo), 0);
                ASSERT_EQ(::chmod(red.constData(), 0750), 0);
                break;
            }
            ASSERT_EQ(::rename(ruta.constData(), aparte.constData()), 0);
            if (c.estado == Estado::Apartada) break;
            ASSERT_EQ(::mkdir(ruta.constData(), 0700), 0);
            if (c.estado == Estado::AbiertaAMedias) {
                // Half of its files copied in, then root's chmod and chgrp open it.
                const QStringList archivos = QDir(carpeta + apartada).entryList(QDir::Files, QDir::Name);
                ASSERT_GE(archivos.size(), 2);
                for (qsizetype i = 0; i < archivos.size() / 2; ++i)
                    ASSERT_TRUE(QFile::copy(carpeta + apartada + QLatin1Char('/') + archivos[i],
                                            carpeta + QLatin1Char('/') + archivos[i]));
            }
            if (c.estado == Estado::HechaAMano || c.estado == Estado::AbiertaAMedias) {
                ASSERT_EQ(::chown(ruta.constData(), 0, kGrupo), 0);
                ASSERT_EQ(::chmod(ruta.constData(), 02770), 0);
            }
            break;
        case Estado::Terminada:
            ASSERT_TRUE(QDir().mkpath(carpeta + apartada));
            ASSERT_NO_FATAL_FAILURE(cerrar(aparte));
            break;
        case Estado::Falta:
            ASSERT_TRUE(QDir(carpeta).removeRecursively());
            break;
        case Estado::DeOtraCuenta:
            ASSERT_EQ(::chown(ruta.constData(), kOtraCuenta, 0), 0);
            ASSERT_EQ(::chmod(ruta.constData(), 0700), 0);
            ASSERT_TRUE(QDir().mkpath(carpeta + apartada));
            break;
        }
        // The mark, made as the leaving makes it.
        const QString marca = carpeta + QStringLiteral(".baja-beto-20261216-101500");
        if (c.marca != Marca::Ninguna) {
            QFile f(marca);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(linea + '\n'), linea.size() + 1);
            f.close();
            ASSERT_EQ(::chown(QFile::encodeName(marca).constData(), c.marca == Marca::DeRoot ? 0 : kOtraCuenta, 0),
                      0);
            ASSERT_EQ(::chmod(QFile::encodeName(marca).constData(), 0644), 0);
        }
        std::optional<TablaDeMontajes> tabla;
        if (enRed) tabla.emplace(QFile::encodeName(datos));
        // The system's mounts, with the file server's at red/datos when it is mounted.
        if (QLatin1String(c.montaje) == QLatin1String("montado")) {
            QFile montajes(QStringLiteral("/proc/self/mountinfo"));
            ASSERT_TRUE(montajes.open(QIODevice::ReadOnly));
            SistemaDeArchivos::FijarMontajes(montajes.readAll() + "999 1 0:999 / " +
                                             QFile::encodeName(datos) +
                                             " rw - fuse.sshfs quenda@servidor:/srv/quenda rw,allow_other\n");
        }

        const QStringList antes = arbolDeLaOficina(r);
        const Inicio inicio = iniciarAparte(true, almacen, perfil);
        SistemaDeArchivos::FijarMontajes(std::nullopt);
        if (c.fin == Fin::Arranca) {
            // As before: the program folder's configuration file when the configuration's folder is missing.
            esperarArranqueLimpio(inicio);
            continue;
        }
        const QString texto = mensajeFinal(inicio);
        if (c.fin == Fin::Otro) {
            EXPECT_FALSE(texto.contains(QStringLiteral("baja.sh"))) << texto.toStdString();
            if (c.estado == Estado::Falta) {
                EXPECT_TRUE(texto.contains(QStringLiteral("No se encuentra la carpeta de la base de datos ") +
                                           carpeta + QStringLiteral("/ (clave CARPETA del perfil ")))
                    << texto.toStdString();
                EXPECT_TRUE(texto.contains(QStringLiteral("\n\n    install -d -g quenda -m 2770 ") + carpeta))
                    << texto.toStdString();
            }
            continue;
        }
        // Nothing made or written in the office's folders, nor beside the program.
        EXPECT_EQ(arbolDeLaOficina(r), antes);
        EXPECT_TRUE(texto.startsWith(QString::number(UiHost::vbCritical) +
                                     QStringLiteral(" No se usa la carpeta ") + r +
                                     QString(c.dice).replace(QLatin1Char('@'), r)))
            << texto.toStdString();
        if (c.fin == Fin::Cerrada) {
            // Closed by someone unknown: root opens it as the set-up made it.
            for (const QString& parte :
                 {QStringLiteral("El programa no sabe quién la cerró ni por qué."),
                  QStringLiteral("\n\n    chgrp quenda ") + carpeta + QStringLiteral(" && chmod ") +
                      (enRed ? QStringLiteral("0750 ") : QStringLiteral("2770 ")) + carpeta +
                      QStringLiteral("\n\nLuego vuelva a iniciar el programa.")})
                EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << ": " << texto.toStdString();
            EXPECT_FALSE(texto.contains(QStringLiteral("baja.sh"))) << texto.toStdString();
            continue;
        }
        for (const QString& parte :
             {QStringLiteral("La línea es\n\n    ") + QString::fromUtf8(linea) +
                  QStringLiteral("\n\n(la baja la dejó escrita al empezar, en ") + marca + QStringLiteral("; "),
              QStringLiteral("find /var/lib/quenda/baja -name 'cuenta-*'"),
              QStringLiteral("La misma línea la termina aunque la cuenta ya no esté en el equipo"),
              QStringLiteral(
                  "Si la baja todavía corre, espere a que termine. Luego vuelva a iniciar el programa.")})
            EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << ": " << texto.toStdString();
        for (const char* nunca : {"que le dé ese permiso", "install -d", "chmod", "chgrp", "usermod", "montaje que",
                                  "la escribió entera", "CUENTA"})
            EXPECT_FALSE(texto.contains(QLatin1String(nunca))) << nunca << ": " << texto.toStdString();
    }
}

// A new employee's first start meets the configuration file that a member's save left his own, with the
// office's group: an account not in the group is told how the administrator adds it, one that the account
// database has in the group but whose session does not hold it (begun before the account was added, or before
// the group got a new number) is told to log in again; neither is told to remove the office's file. Once its
// session has the group, the start works.
TEST(GlobalMainNuevo, ArchivoDeUnMiembroParaQuienNoEsDelGrupo) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can be the accounts of the office's group";
    BaseDePrueba base(EntityStore::Motor::SQLite);
    const QString r = carpetaDeLaPrueba(base);
    ASSERT_FALSE(r.isEmpty());
    for (const char* carpeta : {"ini", "cfg", "datos"})
        ASSERT_TRUE(QDir().mkpath(r + QLatin1String(carpeta)));
    darAlGrupo(r + QStringLiteral("cfg"));
    darAlGrupo(r + QStringLiteral("datos"));
    const QString cfg = r + QStringLiteral("cfg/oficina.cfg");
    ASSERT_TRUE(QFile::copy(Sistema::CarpetaPrograma() + QStringLiteral("QUENDA.ini"), cfg));
    ASSERT_EQ(::chown(QFile::encodeName(cfg).constData(), kOtraCuenta, kGrupo), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(cfg).constData(), 0664), 0);
    const QString perfil = r + QStringLiteral("ini/oficina.ini");
    escribirPerfil(perfil, r + QStringLiteral("datos/"));
    const struct Caso {
        const char* nombre;
        uid_t cuenta;
        gid_t grupo;         // the group its session has
        const char* motivo;  // after the file's owner and group
        const char* consejo; // a part of what to do
        const char* noDice;
    } casos[] = {
        {"cuenta que no es del grupo", kDeAfuera, kDeAfuera, ", al que este usuario no pertenece",
         "agrega este usuario a ese grupo (usermod -aG 4242 ", "cierre la sesión"},
        {"cuenta del grupo en una sesión de antes", kCuenta, kCompartido,
         ", del que este usuario es, pero no en esta sesión",
         "o antes de que el grupo cambiara de número: cierre la sesión y vuelva a iniciarla", "usermod"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Inicio inicio = iniciarComo(c.cuenta, c.grupo, almacenDeLaCuenta(r, c.cuenta, c.grupo), perfil);
        const QString texto = mensajeFinal(inicio);
        EXPECT_TRUE(texto.contains(QStringLiteral("No se usa el archivo ") + cfg +
                                   QStringLiteral(", el archivo de configuración: es de la cuenta \"4244\" y de su "
                                                  "grupo \"4242\"") +
                                   QString::fromUtf8(c.motivo)))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.consejo))) << texto.toStdString();
        for (const char* noDice : {c.noDice, "Quítelo", "rm "})
            EXPECT_FALSE(texto.contains(QString::fromUtf8(noDice))) << noDice << ": " << texto.toStdString();
    }
    // The new login.
    const Inicio luego = iniciarComo(kCuenta, kGrupo, almacenDeLaCuenta(r, kCuenta, kGrupo), perfil);
    EXPECT_EQ(luego.estado, 0) << juntos(luego).toStdString();
}

// A file whose ACL lets an account or a group outside the office write it (what an account that left may have set
// on the files its starts made, and chown keeps) is refused like one that every account may write, with the command
// that removes the entries; once run, the start works. Entries for the office's group or its members, or that only
// let read, are fine.
TEST(GlobalMainNuevo, AclQueDejaEscribirAAlguienDeAfuera) {
    const struct Caso {
        const char* nombre;
        const char* archivo; // under the test's folder
        QString entrada;     // the ACL entry
        bool rechazado;
        bool soloRoot = false; // the entry names a member, which the tests' own account's group has not
    } casos[] = {
        {"cuenta de afuera en un archivo de la base", "oficina/personal.db", QStringLiteral("u:4245:rw"), true},
        {"otro grupo en el archivo de configuración", "cfg/oficina.cfg", QStringLiteral("g:4246:rw"), true},
        {"cuenta de afuera que solo lee", "oficina/personal.db", QStringLiteral("u:4245:r"), false},
        {"grupo de la oficina", "oficina/catalogos.db", QStringLiteral("g:%1:rw").arg(grupoDeLaOficina()), false},
        {"cuenta de la oficina", "oficina/catalogos.db", QStringLiteral("u:4244:rw"), false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.soloRoot && ::geteuid() != 0) continue;
        BaseDePrueba base(EntityStore::Motor::SQLite);
        const QString r = carpetaDeLaPrueba(base);
        ASSERT_FALSE(r.isEmpty());
        for (const char* carpeta : {"ini", "cfg", "oficina"})
            ASSERT_TRUE(QDir().mkpath(r + QLatin1String(carpeta)));
        ASSERT_TRUE(QFile::copy(Sistema::CarpetaPrograma() + QStringLiteral("QUENDA.ini"),
                                r + QStringLiteral("cfg/oficina.cfg")));
        for (const char* archivo : {"oficina/personal.db", "oficina/catalogos.db"}) {
            QFile f(r + QLatin1String(archivo));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        darAlGrupo(r + QStringLiteral("cfg"));
        darAlGrupo(r + QStringLiteral("oficina"));
        const QString perfil = r + QStringLiteral("ini/oficina.ini");
        escribirPerfil(perfil, r + QStringLiteral("oficina/"));
        const QString archivo = r + QLatin1String(c.archivo);
        if (const QString motivo = AgregarAcl(archivo, c.entrada); !motivo.isEmpty()) GTEST_SKIP() << motivo.toStdString();

        const Inicio inicio = iniciarAparte(true, almacenDe(r, true), perfil);
        if (!c.rechazado) {
            esperarArranqueLimpio(inicio);
            continue;
        }
        const QString texto = mensajeFinal(inicio);
        EXPECT_TRUE(texto.contains(QStringLiteral("No se usa el archivo ") + archivo)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral(": su lista de control de acceso (ACL) deja escribirlo ") +
                                   (c.entrada.startsWith(QLatin1Char('u')) ? QStringLiteral("a la cuenta \"")
                                                                           : QStringLiteral("al grupo \""))))
            << texto.toStdString();
        const QString comando = QStringLiteral("setfacl -b ") + archivo;
        EXPECT_TRUE(texto.contains(QStringLiteral("\n\n    ") + comando + QStringLiteral("\n\n"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("setfacl -R -b ") + r + QStringLiteral("oficina/")) ||
                    texto.contains(QStringLiteral("setfacl -R -b ") + r + QStringLiteral("cfg/")))
            << texto.toStdString();

        // Whoever may follows the advice.
        ASSERT_EQ(seguirConsejo(comando), 0);
        const Inicio luego = iniciarAparte(true, almacenDe(r, true), perfil);
        esperarArranqueLimpio(luego);
    }
}

// Advice that works in one step for the one who reads it: a database folder that the profile names and that is
// missing (removed, or a typing slip) gets one message with no internal codes, and root's command that makes it
// the office's; an outsider's file in the office's folder is offered its removal or root's chown, and a member's
// file of another group chgrp. After each command the start works.
TEST(GlobalMainNuevo, ConsejoQueFuncionaEnUnPaso) {
    const struct Caso {
        const char* nombre;
        uid_t dueno;         // the owner of the office's personal.db (0: no file, the folder is missing)
        gid_t grupo;         // its group
        const char* dice;    // a part of the message ("@" the test's folder)
        QStringList comandos; // the advice followed, in the message as given ("quenda" the office's group)
        const char* noDice;
    } casos[] = {
        {"carpeta que falta", 0, 0,
         "No se encuentra la carpeta de la base de datos @oficina/ (clave CARPETA del perfil @ini/oficina.ini).",
         {QStringLiteral("install -d -g quenda -m 2770 @oficina/")}, "Seccion"},
        {"archivo de una cuenta de afuera", kDeAfuera, kCompartido,
         "es de la cuenta \"4245\" y del grupo \"4246\", no del grupo \"4242\" de la carpeta @oficina/ que lo tiene, y "
         "esa cuenta no es del grupo \"4242\"",
         {QStringLiteral("chown root:4242 @oficina/personal.db"), QStringLiteral("chmod g+w @oficina/personal.db")},
         "chgrp"},
        {"archivo de otro miembro con otro grupo", kOtraCuenta, kCompartido,
         "es de la cuenta \"4244\" y del grupo \"4246\", no del grupo \"4242\" de la carpeta @oficina/ que lo tiene",
         {QStringLiteral("chgrp 4242 @oficina/personal.db"), QStringLiteral("chmod g+w @oficina/personal.db")}, "chown"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.dueno && ::geteuid() != 0) continue; // another account's file needs root
        BaseDePrueba base(EntityStore::Motor::SQLite);
        const QString r = carpetaDeLaPrueba(base);
        ASSERT_FALSE(r.isEmpty());
        ASSERT_TRUE(QDir().mkpath(r + QStringLiteral("ini")));
        const QString perfil = r + QStringLiteral("ini/oficina.ini");
        escribirPerfil(perfil, r + QStringLiteral("oficina/"));
        if (c.dueno) {
            ASSERT_TRUE(QDir().mkpath(r + QStringLiteral("oficina")));
            darAlGrupo(r + QStringLiteral("oficina"));
            const QByteArray archivo = QFile::encodeName(r + QStringLiteral("oficina/personal.db"));
            {
                QFile f(r + QStringLiteral("oficina/personal.db"));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
            ASSERT_EQ(::chown(archivo.constData(), c.dueno, c.grupo), 0);
            ASSERT_EQ(::chmod(archivo.constData(), 0644), 0);
        }

        const Inicio inicio = iniciarAparte(true, almacenDe(r, true), perfil);
        const QString texto = mensajeFinal(inicio);
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.dice).replace(QLatin1Char('@'), r))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QString::fromUtf8(c.noDice))) << texto.toStdString();
        for (QString comando : c.comandos) {
            comando.replace(QLatin1Char('@'), r);
            EXPECT_TRUE(texto.contains(QStringLiteral("    ") + comando + QLatin1Char('\n'))) << texto.toStdString();
            ASSERT_EQ(seguirConsejo(comando.replace(QStringLiteral("quenda"), QString::number(grupoDeLaOficina()))), 0);
        }
        const Inicio luego = iniciarAparte(true, almacenDe(r, true), perfil);
        esperarArranqueLimpio(luego);
    }
}

// A folder on the way to the office's that is an account's own place: a member's home (its home in the account
// database, whatever its mode), a folder inside it, or a folder of the account's own group in a folder that only
// root changes. That own group is the account's primary group, nobody else's, whatever its name (here not the
// account's, as after usermod -l). A member who meets it reads it named as that account's, and that the office's
// folder goes in a folder of root's as the README sets it up; never to remove it or give it to root, nor to join
// that group. Such a folder in a folder that a group with outsiders writes keeps the outsider's advice.
TEST(GlobalMainNuevo, CarpetaPropiaDeUnaCuentaQuedaSuya) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give folders to other accounts";
    // The member "4249", and her primary group "4250", in no database of this computer's.
    constexpr uid_t kAna = 4249;
    constexpr gid_t kDeAna = 4250;
    const struct Caso {
        const char* nombre;
        mode_t casa;          // the mode of her home, @home/ana
        const char* carpeta;  // another folder of hers and her group ("" none), under the test's folder
        mode_t modo;
        const char* base;     // the profile's CARPETA, under the test's folder
        const char* dice;     // what the message says ("@" the test's folder)
        bool ajena = false;   // in a shared folder: an outsider's, which gets rm -r and chown -R
    } casos[] = {
        {"carpeta personal 0750 en el camino", 0750, "", 0, "home/ana/quenda/",
         "La carpeta @home/ana/ es la carpeta personal de la cuenta \"4249\" (su carpeta de inicio): es de esa "
         "cuenta y no de la oficina"},
        {"carpeta personal 0700 en el camino", 0700, "", 0, "home/ana/quenda/",
         "La carpeta @home/ana/ es la carpeta personal de la cuenta \"4249\""},
        {"carpeta dentro de la personal", 0755, "home/ana/quenda", 02775, "home/ana/quenda/",
         "La carpeta @home/ana/quenda/ está dentro de @home/ana/, la carpeta personal de la cuenta \"4249\""},
        {"carpeta de su grupo en una carpeta de root", 0750, "datos", 02770, "datos/",
         "La carpeta @datos/ es una carpeta propia de la cuenta \"4249\", de su grupo propio \"4250\""},
        {"carpeta de su grupo en una carpeta compartida", 0750, "compartida/datos", 02770, "compartida/datos/",
         "es de la cuenta \"4249\" y de su grupo propio \"4250\", que no se comparte con otras cuentas. Lo de la "
         "oficina se comparte por un grupo de la oficina: esa carpeta pudo hacerla una cuenta que no es de la oficina",
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BaseDePrueba base(EntityStore::Motor::SQLite);
        const QString r = carpetaDeLaPrueba(base);
        ASSERT_FALSE(r.isEmpty());
        const auto dar = [](const QString& ruta, uid_t dueno, gid_t grupo, mode_t modo) {
            ASSERT_TRUE(QDir().mkpath(ruta));
            ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), dueno, grupo), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), modo), 0);
        };
        // A share of a group that the office's account has with accounts outside the office.
        dar(r + QStringLiteral("compartida"), 0, kCompartido, 02775);
        if (*c.carpeta) dar(r + QLatin1String(c.carpeta), kAna, kDeAna, c.modo);
        dar(r + QStringLiteral("home/ana"), kAna, kDeAna, c.casa);
        const QString perfil = r + QStringLiteral("oficina.ini");
        escribirPerfil(perfil, r + QLatin1String(c.base));
        const QStringList antes = arbolDeLaOficina(r);

        const Inicio inicio = iniciarAparte(
            [&] {
                QuienEscribe::FijarCuenta(kAna, kDeAna, r + QStringLiteral("home/ana"));
                return serDeLaOficina();
            },
            almacenDe(r, true), perfil);
        const QString texto = mensajeFinal(inicio);
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.dice).replace(QLatin1Char('@'), r))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("usermod"))) << texto.toStdString();
        for (const char* comando : {"rm -r ", "chown -R "})
            EXPECT_EQ(texto.contains(QLatin1String(comando)), c.ajena) << comando << ": " << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("install -d -g quenda -m 2770 /srv/quenda/datos")), !c.ajena)
            << texto.toStdString();
        EXPECT_EQ(arbolDeLaOficina(r), antes);
    }
}
