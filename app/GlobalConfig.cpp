#include "app/ArchivosINI.h"
#include "app/Global.h"

#include "components/CodeBook.h"
#include "components/TempStock.h"
#include "liquidation/ClassLiquidacion.h"
#include "platform/AppError.h"
#include "platform/CarpetaSegura.h"
#include "platform/QuienEscribe.h"
#include "platform/Sistema.h"
#include "platform/SistemaDeArchivos.h"
#include "platform/UserSettings.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <optional>
#include <unistd.h>

namespace Global {

// The stock is there when its table answers on the program's database.
std::function<std::unique_ptr<TempStock::Catalog>()> gCrearTempStock = []() -> std::unique_ptr<TempStock::Catalog> {
    if (!TempStock::Catalog::Alcanzable()) return nullptr;
    return std::make_unique<TempStock::Catalog>();
};

namespace {

const QString GENERAL = QStringLiteral("GENERAL");
const QString BASESERVER = QStringLiteral("BASESERVER");
const QString BASELOCAL = QStringLiteral("BASELOCAL");
const QString QUENDA = QStringLiteral("QUENDA");

// The configuration file as one reading of the settings read it: the file is
// parsed once for all its keys, and again after the reading writes to it.
std::optional<IniFile::Lector> leido;

QString leer(const QString& seccion, const QString& clave) {
    if (!leido) leido.emplace(gArchivoINI);
    return ArchivosINI::LeerINI(seccion, clave, *leido);
}
QString leer(const QString& clave) {
    return leer(GENERAL, clave);
}
bool si(const QString& clave) {
    return leer(clave) == QStringLiteral("S");
}

// A number in the user's regional format.
std::optional<double> numeroRegional(const QString& texto) {
    bool ok = false;
    const double d = QLocale().toDouble(texto.trimmed(), &ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// An IVA rate: "." and "," stand for the user's decimal separator.
std::optional<double> tasaIVA(QString texto) {
    ClassLiquidacion liquidacion;
    return numeroRegional(liquidacion.ReemplazarSeparadorDecimal(texto));
}

struct Carpeta {
    QString seccion, clave, archivo;
    QString* destino;
};

} // namespace

// The number written at the start of a text (a point as decimal separator,
// leading blanks skipped, up to the first character that cannot continue it);
// 0 when the text starts with none.
double NumeroInicial(const QString& texto) {
    const auto n = texto.size();
    qsizetype i = 0;
    auto en = [&](qsizetype k, QStringView caracteres) { return k < n && caracteres.contains(texto.at(k)); };
    auto digitos = [&](qsizetype& k, QString& s) {
        bool alguno = false;
        while (en(k, u"0123456789"))
            s += texto.at(k++), alguno = true;
        return alguno;
    };
    while (en(i, u" \t"))
        ++i;
    QString s;
    if (en(i, u"+-")) s += texto.at(i++);
    bool hay = digitos(i, s);
    if (en(i, u".")) {
        s += QLatin1Char('.');
        ++i;
        hay = digitos(i, s) || hay;
    }
    if (!hay) return 0;
    if (en(i, u"eEdD")) {
        qsizetype j = i + 1;
        QString e = QStringLiteral("e");
        if (en(j, u"+-")) e += texto.at(j++);
        if (digitos(j, e)) s += e;
    }
    const double d = QLocale::c().toDouble(s);
    return std::isfinite(d) ? d : 0;
}

namespace {

// The nearest 16-bit integer, a half going to the even one; none when out of range.
std::optional<short> EnteroCorto(double valor) {
    const int modo = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(valor);
    std::fesetround(modo);
    if (!(r >= -32768 && r <= 32767)) return std::nullopt;
    return static_cast<short>(r);
}

// The profile's path with "ini" turned into "cfg" when that file exists,
// otherwise "QUENDA.ini" in the program's folder.
QString UbicarArchivoINI() {
    if (!gPerfil.isEmpty()) {
        gPerfil.replace(QStringLiteral("ini"), QStringLiteral("cfg"), Qt::CaseSensitive);
        // A link there that this account does not follow is not passed over
        // for another file: the reading refuses it, naming it.
        // Nor is one on a mount that is not there passed over, nor one whose
        // folder a leaving of the office holds (moved aside, or made again
        // empty by hand meanwhile): the reading says so.
        const QString carpeta = QFileInfo(gPerfil).absolutePath();
        if (SistemaDeArchivos::SinMontar(carpeta)) return gPerfil;
        const CarpetaSegura::Ubicacion cfg = CarpetaSegura::Resolver(gPerfil);
        if (cfg.existe || cfg.rechazada() || QuienEscribe::SinMontarPorEnlaces(cfg) ||
            QuienEscribe::EnUnaBaja(carpeta))
            return gPerfil;
    }
    return AgregarBarra(Sistema::CarpetaPrograma()) + QStringLiteral("QUENDA.ini");
}

} // namespace

void LeerConfig() {
    // Each reading starts from the file as it is now, and keeps no copy of it.
    struct Lectura {
        Lectura() { leido.reset(); }
        ~Lectura() { leido.reset(); }
    } lectura;
    int paso = 10;
    // Settings that cannot be read are reported together once every other
    // setting has been loaded and the code-description service is bound.
    std::optional<AppError> pendiente;
    auto pospuesto = [&](const QString& descripcion) {
        if (!pendiente)
            pendiente = AppError(11111, descripcion,
                                 QStringLiteral("QUENDA.Global.LeerConfig::QUENDA (") +
                                     QString::number(paso) + QStringLiteral(")"));
        else
            pendiente->Description += QStringLiteral("\n") + descripcion;
    };
    try {
        paso = 20;
        const QString perfil = gPerfil;
        gArchivoINI = UbicarArchivoINI();
        const QString carpetaINI = QFileInfo(gArchivoINI).absolutePath();
        const QString enCarpetaINI = QStringLiteral("donde está el archivo de configuración ") + gArchivoINI;
        // While a leaving of the office holds the file's folder, nothing is
        // read, made or written there, whatever the folder is like now (root
        // may have made it again by hand, or opened a half-filled one): the
        // leaving's own way on.
        if (const QString r = QuienEscribe::PorUnaBaja(carpetaINI, enCarpetaINI); !r.isEmpty())
            throw AppError(AppError::BaseInaccesible, r, QStringLiteral("Global.LeerConfig"));
        // A configuration file on a mount that is not there: what lies there
        // is this computer's bare folder, where a save would make a new file.
        // So is one whose folder a link leads onto such a mount.
        const CarpetaSegura::Ubicacion archivoINI = CarpetaSegura::Resolver(gArchivoINI);
        std::optional<QString> punto = SistemaDeArchivos::SinMontar(carpetaINI);
        if (!punto) punto = QuienEscribe::SinMontarPorEnlaces(archivoINI);
        if (punto)
            throw AppError(AppError::BaseInaccesible,
                           QuienEscribe::SinMontar(carpetaINI, *punto, enCarpetaINI),
                           QStringLiteral("Global.LeerConfig"));
        // A configuration file in a folder that every account may write is
        // refused, by every account and by root: anyone could put the file
        // there (it is made there when missing), or its writers' lock and
        // queue, which would stop every save.
        // Nor is one in a folder that an account outside the office made or
        // reaches, or a file that every account may write.
        for (const QString& r :
             {QuienEscribe::Carpeta(archivoINI, gArchivoINI, false, enCarpetaINI),
              QuienEscribe::Archivo(archivoINI, QStringLiteral("el archivo de configuración"))})
            if (!r.isEmpty())
                throw AppError(AppError::BaseInaccesible, r, QStringLiteral("Global.LeerConfig"));
        // A configuration file reached through a link that this account does
        // not follow (or that is no file) is refused once, and nothing of it is
        // read or written: the start ends on that message. Run by root, the
        // profile and the configuration file decide where root writes: one that
        // another account may change, or reached through anything that another
        // account may change, is refused the same way.
        const auto rechazoDeRoot = [](const QString& archivo, const CarpetaSegura::Ubicacion& u) {
            if (u.porRoot)
                throw AppError(AppError::BaseInaccesible,
                               QStringLiteral("No se usa el archivo ") + archivo + QStringLiteral(": ") + u.error +
                                   QStringLiteral("\n\nEl programa no trabaja como root con un perfil o un archivo de "
                                                  "configuración que otras cuentas pueden cambiar, porque decidirían "
                                                  "dónde escribe root: ") +
                                   u.queHacer,
                               QStringLiteral("Global.LeerConfig"));
        };
        if (!perfil.isEmpty()) rechazoDeRoot(perfil, CarpetaSegura::Resolver(perfil));
        rechazoDeRoot(gArchivoINI, archivoINI);
        // Its folder closed as a leaving closes one, with no leaving: who
        // closed it is not known, and root opens it again.
        if (!archivoINI.valida() && !archivoINI.porRoot && archivoINI.codigo == EACCES)
            if (const QString r = QuienEscribe::Cerrada(carpetaINI, enCarpetaINI); !r.isEmpty())
                throw AppError(AppError::BaseInaccesible, r, QStringLiteral("Global.LeerConfig"));
        // A folder on the way that this account may not enter (the office's
        // group folder, to an account outside the group): the group's way in.
        if (!archivoINI.valida() && !archivoINI.porRoot && archivoINI.codigo == EACCES && !archivoINI.camino.empty())
            throw AppError(AppError::BaseInaccesible,
                           QuienEscribe::SinEntrada(AgregarBarra(archivoINI.camino.back().ruta),
                                                    QStringLiteral("al archivo de configuración ") + gArchivoINI,
                                                    archivoINI.camino.back().datos),
                           QStringLiteral("Global.LeerConfig"));
        // Nor is one that another account's link leads to: this account's
        // first save would leave that link leading to a file that is not its
        // owner's, and every later start and save of this account would fail.
        const QString enlaceAlArchivo = archivoINI.valida() ? IniFile::MotivoEnlaceAlArchivo(archivoINI) : QString();
        if (archivoINI.rechazada() || (archivoINI.existe && !S_ISREG(archivoINI.datos.st_mode)) ||
            !enlaceAlArchivo.isEmpty())
            throw AppError(AppError::BaseInaccesible,
                           QStringLiteral("No se usa el archivo de configuración ") + gArchivoINI + QStringLiteral(": ") +
                               (!archivoINI.valida()          ? archivoINI.error
                                : !enlaceAlArchivo.isEmpty() ? enlaceAlArchivo
                                                              : archivoINI.ruta + QStringLiteral(" no es un archivo.")),
                           QStringLiteral("Global.LeerConfig"));

        paso = 30;
        const QString programa = AgregarBarra(Sistema::CarpetaPrograma());

        paso = 40;
        gBaseInternos = leer(BASESERVER, QStringLiteral("INTERNO"));

        paso = 50;
        gVelmora = si(QStringLiteral("VELMORA"));
        gVelmoraRaf = si(QStringLiteral("VELMORARAF"));
        gNroSufij = leer(QStringLiteral("NROSUFIJ"));

        paso = 60;
        gBaseSysTablas = leer(BASESERVER, QStringLiteral("INTERNO"));
        gBasePersonal = leer(BASESERVER, QStringLiteral("PERSONAL"));
        gBaseNCM = leer(BASESERVER, QStringLiteral("NCM"));
        gBaseEstados = leer(BASESERVER, QStringLiteral("ESTADO"));
        gBaseUsuario = leer(BASELOCAL, QStringLiteral("USUARIO"));
        // The program folder and the database folders as the file holds them,
        // copied to the per-user store in one write, and only when one of
        // them changed since the last start.
        const QString BASES = QStringLiteral("BASES");
        UserSettings::SaveSettings(QUENDA,
                                   {{QStringLiteral("DEFAULT"), QStringLiteral("UBICACION"), programa},
                                    {BASES, QStringLiteral("INTERNO"), AgregarBarra(gBaseInternos)},
                                    {BASES, QStringLiteral("SYSTABLAS"), gBaseSysTablas},
                                    {BASES, QStringLiteral("PERSONAL"), gBasePersonal},
                                    {BASES, QStringLiteral("NCM"), gBaseNCM},
                                    {BASES, QStringLiteral("ESTADO"), gBaseEstados},
                                    {BASES, QStringLiteral("USUARIO"), gBaseUsuario}});

        paso = 70;
        gModifCat = si(QStringLiteral("MODIFCAT")) ? 2 : 1;
        gValorCat = si(QStringLiteral("VALORCAT")) ? 2 : 1;

        paso = 80;
        // A blank folder becomes the program's "db/" folder, written back to the
        // file; a relative one is taken from the program's folder.
        const Carpeta carpetas[] = {
            {BASESERVER, QStringLiteral("INTERNO"), QStringLiteral("internos.mdb"), &gBaseInternos},
            {BASESERVER, QStringLiteral("INTERNO"), QStringLiteral("systablas.mdb"), &gBaseSysTablas},
            {BASESERVER, QStringLiteral("PERSONAL"), QStringLiteral("personal.mdb"), &gBasePersonal},
            {BASESERVER, QStringLiteral("NCM"), QStringLiteral("ncm.mdb"), &gBaseNCM},
            {BASELOCAL, QStringLiteral("USUARIO"), QStringLiteral("usuario.mdb"), &gBaseUsuario},
            {BASESERVER, QStringLiteral("ESTADO"), QStringLiteral("estados.mdb"), &gBaseEstados},
        };
        // A key read for several databases is written once. The blank keys
        // are written in one save, whose failure is told once: the keys
        // after the one that failed would fail for the same cause, and its
        // message names them.
        QList<ArchivosINI::Valor> blancas;
        for (const Carpeta& c : carpetas) {
            if (c.destino->trimmed().isEmpty()) {
                *c.destino = programa + QStringLiteral("db/");
                if (std::none_of(blancas.cbegin(), blancas.cend(), [&](const ArchivosINI::Valor& v) {
                        return v.seccion == c.seccion && v.clave == c.clave;
                    }))
                    blancas.append({c.seccion, c.clave, *c.destino});
            }
            *c.destino = Sistema::CarpetaDesdePrograma(*c.destino) + c.archivo;
        }
        if (!blancas.isEmpty()) {
            ArchivosINI::EscribirINI(blancas, gArchivoINI);
            leido.reset();
        }

        paso = 90;
        gPrimR100 = si(QStringLiteral("PRIMR100")) ? 2 : 1;
        gGroupByArt = si(QStringLiteral("GROUPBYART"));
        gArmarItem = NumeroInicial(leer(QStringLiteral("ARMARITEM"))) == 1 ? 1 : 2;
        gModArtSub = si(QStringLiteral("MODARTSUB")) ? QStringLiteral("S") : QStringLiteral("N");
        leer(QStringLiteral("VERSION")); // read without effect: the version is always 2
        gVersion = 2;
        gVrySbtDup = si(QStringLiteral("VrySbtDup")) ? QStringLiteral("S") : QStringLiteral("N");
        gSbtMantCodart = si(QStringLiteral("SbtMantCodart"));
        gSbtMantDatos = si(QStringLiteral("SbtMantDatos"));
        gSbtMostrarAsc = si(QStringLiteral("SbtMostrarAsc"));
        gFlgIdArtTOOtros = si(QStringLiteral("FlgIdArtTOOtros"));
        gSbtNroArtAI = si(QStringLiteral("SbtNroArtAI"));
        gNoCalcLiqu = si(QStringLiteral("NOCALCLIQU"));
        gEnviarComExt = si(QStringLiteral("EnviarComExt"));
        gSbtForzarNroArtAI = si(QStringLiteral("SbtForzarNroArtAI"));
        gVendedorOrderxNombre = si(QStringLiteral("VendedorOrderxNombre"));
        gSbtFuncionCargaPor = leer(QStringLiteral("SbtFuncionCargaPor")) != QStringLiteral("N");
        gResponderOpcionesObligatorio = si(QStringLiteral("Responder_Opciones_Obligatorio"));
        gOperacionesMostrarTODO = si(QStringLiteral("OperacionesMostrarTODO"));
        gNoEnviarDescripcionAlITEM = si(QStringLiteral("NoEnviarDescripcionAlITEM"));

        paso = 100;
        gCancelManual =
            UserSettings::GetSetting(GENERAL, QStringLiteral("OBJ"), QStringLiteral("CancelManual"),
                                     QStringLiteral("N")) == QStringLiteral("S");

        paso = 110;
        const QString listado = leer(QStringLiteral("LISTADO"));
        if (const auto l = EnteroCorto(NumeroInicial(listado)))
            gListado = *l;
        else
            pospuesto(
                QStringLiteral("Desbordamiento: el valor \"") + listado +
                QStringLiteral("\" de la clave \"LISTADO\" (sección GENERAL) no es un número entero válido"));

        // The IVA rates must be numbers; a bad one is set aside and reported at the end.
        const auto leerTasa = [&](const QString& clave, double& destino) {
            if (const auto t = tasaIVA(leer(clave)))
                destino = *t;
            else
                pospuesto(QStringLiteral("No coinciden los tipos: la clave \"") + clave +
                          QStringLiteral("\" (sección GENERAL) del archivo de configuración ") + gArchivoINI +
                          QStringLiteral(" no tiene una tasa de IVA válida"));
        };
        paso = 120;
        leerTasa(QStringLiteral("IVARIN"), gIVARIN);
        paso = 130;
        leerTasa(QStringLiteral("IVARNI"), gIVARNI);

        paso = 140;
        gDeviceName = leer(QStringLiteral("DEVICENAME"));
        gDriverName = leer(QStringLiteral("DRIVERNAME"));
        gPort = leer(QStringLiteral("PORT"));

        paso = 150;
        gDiemChinaIndMaxArancel =
            numeroRegional(leer(QStringLiteral("DIEMCHINA-IndMaxArancel"))).value_or(35);
        paso = 160;
        gDiemChinaPrefPorc = numeroRegional(leer(QStringLiteral("DIEMCHINA-PrefPorc"))).value_or(40);
    } catch (const AppError& e) {
        if (e.Number == AppError::BaseInaccesible) throw; // ends the start, as its own message says
        throw AppError(11111, e.Description,
                       QStringLiteral("QUENDA.Global.LeerConfig::") + e.Source + QStringLiteral(" (") +
                           QString::number(paso) + QStringLiteral(")"));
    }

    // What follows never stops the reading.
    try {
        gTempStockInstalado = gCrearTempStock && gCrearTempStock() != nullptr;
    } catch (...) {
        gTempStockInstalado = false;
    }
    gRestarPerMer =
        gTempStockInstalado &&
        UserSettings::GetSetting(QUENDA, QStringLiteral("OBJ"), QStringLiteral("INSTMP.RestarPerMer"),
                                 QStringLiteral("N")) == QStringLiteral("S");
    if (gCodeBook) gCodeBook->SetDataAccess(gDAM.get());

    if (pendiente) throw *pendiente;
}

} // namespace Global
