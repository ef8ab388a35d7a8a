#include "app/Global.h"

#include "app/FrmPrincipal.h"
#include "app/MenuP.h"
#include "assembly/FrmABMClientes.h"
#include "components/CodeBook.h"
#include "components/StoreLink.h"
#include "components/UiKit.h"
#include "components/clVerificadorSufijos.h"
#include "liquidation/FrmVerItem.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Programa.h"
#include "platform/Sistema.h"
#include "platform/SistemaDeArchivos.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"

#include <QFileInfo>
#include <functional>

namespace Global {

namespace {

// Using a component that was never created fails as the original did.
AppError SinObjeto() {
    return AppError(91, QStringLiteral("Object variable or With block variable not set"),
                    QStringLiteral("QUENDA"));
}

EntityStore::Broker& dam() {
    if (!gDAM) throw SinObjeto();
    return *gDAM;
}

// One numbered step of start-up: an error shows the start-up report with the
// step's number, and start-up goes on with the next step.
void Paso(int numero, const std::function<void()>& accion) {
    try {
        accion();
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Inicio(e, numero), UiHost::vbCritical);
    }
}

// The per-user values that a start saves are held until it reaches the main
// window: a start that ends on an error before it (a database that cannot be
// written or opened, a failed probe) leaves the account's files as they were.
class EscriturasDelArranque {
public:
    EscriturasDelArranque() { UserSettings::Retener(); }
    ~EscriturasDelArranque() { UserSettings::Soltar(false); }
    EscriturasDelArranque(const EscriturasDelArranque&) = delete;
    EscriturasDelArranque& operator=(const EscriturasDelArranque&) = delete;
    void Confirmar() { UserSettings::Soltar(true); }
};

// Where this account was told that a database folder lies on a network file
// system: one line a folder, "1=/srv/red/quenda/db/", its number as key and
// the folder as written, so that whoever opens the file reads the folder as a
// path. Folders are compared exactly: on Linux "ncm/" and "NCM/" are two.
const QString kAvisosDeRed = QStringLiteral("CARPETAS_EN_RED");

// A database folder on a network file system: this account reads once per
// folder that the embedded files are safe there for one computer only. Only
// a start that goes on tells it, and only of folders that are there; the
// folder is noted first, so the message says whether it will come again.
void AvisarCarpetasEnRed() {
    for (const QString& carpeta : dam().CarpetasDeLaBase()) {
        if (!QFileInfo(carpeta).isDir()) continue;
        const QString red = SistemaDeArchivos::DeRed(SistemaDeArchivos::De(carpeta));
        if (red.isEmpty() || UserSettings::Anotado(QStringLiteral("QUENDA"), kAvisosDeRed, carpeta)) continue;
        // Noted under the store's lock: another start of this account noting
        // another folder at the same moment keeps its line too.
        const bool anotada = UserSettings::Anotar(QStringLiteral("QUENDA"), kAvisosDeRed, carpeta);
        UiHost::MsgBox(
            QStringLiteral("La carpeta de la base de datos ") + carpeta +
                QStringLiteral(" está en un sistema de archivos de red (") + red +
                QStringLiteral(
                    ").\n\nAllí los archivos de la base de datos del programa sirven solo a los puestos de "
                    "trabajo de un mismo equipo (varios usuarios de este equipo pueden compartir la carpeta): "
                    "si los programas de varios equipos los escriben a través de la red, los archivos se "
                    "pueden dañar. Para trabajar desde varios equipos, la base de datos tiene que estar en un "
                    "servidor PostgreSQL; el README del programa indica cómo prepararlo.\n\n") +
                (anotada ? QStringLiteral("Este aviso no se vuelve a mostrar a este usuario para esta carpeta.")
                         : QStringLiteral("Este aviso se vuelve a mostrar en cada inicio: no se pudo anotar en "
                                          "la configuración de este usuario (") +
                               UserSettings::Carpeta() + QStringLiteral("/QUENDA.ini).")),
            UiHost::vbInformation);
    }
}

} // namespace

bool Main() {
    EscriturasDelArranque escrituras;
    // Step 10: every step below runs under the start-up report.
    Paso(20, [] { gDAM = std::make_unique<EntityStore::Broker>(); });
    // A step whose failure leaves nothing to work on (the server's database
    // refused the connection, this account cannot write the database files, a
    // profile, file or folder is refused): its own message says which and
    // what to do, and the start ends.
    bool sinBase = false;
    const auto terminal = [&sinBase](const std::function<void()>& accion) {
        return [&sinBase, accion] {
            try {
                accion();
            } catch (const AppError& e) {
                if (e.Number != AppError::BaseInaccesible) throw;
                UiHost::MousePointer(UiHost::vbArrow);
                UiHost::MsgBox(e.Description, UiHost::vbCritical);
                sinBase = true;
            }
        };
    };
    // A start that ends on one of them ends on an error, and says so to the system.
    const auto terminar = [] {
        Programa::Terminar(Programa::kSalidaConError);
        return false;
    };
    // A per-user store that another account may change is not believed (it
    // would choose this account's profile and database folders): said once,
    // and the start goes on with the program's own configuration.
    if (const QString aviso = UserSettings::NoCreido(); !aviso.isEmpty())
        UiHost::MsgBox(aviso, UiHost::vbExclamation);
    Paso(30, terminal([] { gPerfil = dam().seleccionarPerfil(QStringLiteral("QUENDA3")); }));
    if (sinBase) return terminar();
    Paso(40, [] { dam().LoadParameters(); });
    Paso(50, [] { gCnnNCM = dam().getDataConnectionByEntity(QStringLiteral("NCM")); });
    Paso(60, [] { gCnnInternos = dam().getDataConnectionByEntity(QStringLiteral("INTERNOS")); });
    Paso(70, [] { gCnnCatalogos = dam().getDataConnectionByEntity(QStringLiteral("CATALOGOS")); });
    Paso(71, [] { gCnnSysTablas = dam().getDataConnectionByEntity(QStringLiteral("SYSTABLAS")); });
    Paso(80, [] {
        gFechaHoyEntidad =
            dam().getDateFormatbyEntity(QStringLiteral("INTERNOS"), QDateTime::currentDateTime());
    });
    Paso(90, [] { gFormat = std::make_unique<ValueKit::Coercer>(); });
    Paso(100, [] { gCodeBook = std::make_unique<CodeBook::Describer>(); });
    Paso(120, [] { gStoreLink = std::make_unique<StoreLink::Handle>(); });
    Paso(130, [] { gStoreLink2 = std::make_unique<StoreLink::Handle>(); });
    Paso(140, [] { gToolbox = std::make_unique<UiKit::Toolbox>(); });
    Paso(150, [] {
        if (!gVerificadorSufijos) gVerificadorSufijos = std::make_unique<clVerificadorSufijos>();
        gVerificadorSufijos->VincularDatos(&dam());
    });
    // The item window asks the automotive-regime question through its window.
    FrmVerItem::CrearPreguntaAEC = [](QWidget* padre) { return FrmABMClientes::Pregunta(padre); };
    Paso(190, [] { UiHost::MousePointer(UiHost::vbHourglass); });
    // The configuration reading reports its own failures as error 11111.
    Paso(200, terminal([] { LeerConfig(); }));
    // The databases are prepared once the configuration has named their folders:
    // a folder that is not there, or a change of the schema that the rows refuse,
    // is reported here.
    if (!sinBase) Paso(205, terminal([] { dam().PrepararBases(); }));
    if (sinBase) return terminar();
    Paso(210, [] { VerificarDatos(); });
    if (Programa::Terminado()) return false; // the probe failed and ended the program
    escrituras.Confirmar();
    // The embedded files on a network folder: said once, on a start that goes on.
    Paso(210, [] { AvisarCarpetasEnRed(); });
    Paso(220, [] { UiHost::MousePointer(UiHost::vbArrow); });
    // The start menu lives inside the main window: showing it loads the main
    // window first (workstation name, caption, schema check).
    Paso(230, [] { MenuP::Mostrar(); });
    Paso(240, [] { FrmPrincipal::Principal()->show(); });
    return true;
}

void VerificarDatos() {
    UiHost::MousePointer(UiHost::vbHourglass);
    int paso = 0;
    try {
        paso = 50;
        EntityStore::ConnectionPtr cn = dam().getDataConnectionByEntity(QStringLiteral("NCM"));
        cn->Sql = QStringLiteral("select max(fecha) as vfecha from control_fecha");
        paso = 60;
        EntityStore::Recordset rs;
        cn->crearrs(rs);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\nSeccion Global.VerificarDatos (") +
                           QString::number(paso) + QStringLiteral(")::") + e.Source,
                       UiHost::vbExclamation);
        UiHost::MousePointer(UiHost::vbArrow);
        Programa::Terminar(Programa::kSalidaConError);
        return;
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

QString ObtenerNombrePC() {
    return Sistema::NombreEquipo();
}

QString ObtenerPrefijoPerfil() {
    const QString n = dam().obtenerNombreDePerfilSeleccionado();
    return n.isEmpty() ? QString() : QStringLiteral("[") + n + QStringLiteral("] ");
}

} // namespace Global
