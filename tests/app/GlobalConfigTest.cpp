#include "app/ArchivosINI.h"
#include "app/Global.h"

#include "ProcesoAparte.h"

#include "components/CodeBook.h"
#include "components/TempStock.h"
#include "platform/AppError.h"
#include "platform/CarpetaSegura.h"
#include "platform/IniFile.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Sistema.h"
#include "platform/SistemaDeArchivos.h"
#include "platform/UserSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

// A workstation with its program folder, per-user store and components, and
// a helper to write the configuration file before reading it.
class LeerConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Global::Reiniciar();
        programa = dir.path() + QStringLiteral("/programa/");
        QDir().mkpath(programa);
        Sistema::FijarCarpetaPrograma(programa);
        UserSettings::UsarCarpeta(dir.path() + QStringLiteral("/usuario"));
        Global::gDAM = std::make_unique<EntityStore::Broker>();
        Global::gCodeBook = std::make_unique<CodeBook::Describer>();
        // The temporary-imports stock is reachable on this workstation (this broker has no database).
        Global::gCrearTempStock = [] { return std::make_unique<TempStock::Catalog>(); };
        localeAntes = QLocale();
    }
    void TearDown() override {
        QLocale::setDefault(localeAntes);
        Global::gCrearTempStock = [] { return std::make_unique<TempStock::Catalog>(); };
        Sistema::FijarCarpetaPrograma(std::nullopt);
        Global::Reiniciar();
    }
    QString ini() const { return programa + QStringLiteral("QUENDA.ini"); }
    void escribir(const QString& ruta, const QByteArray& contenido) {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    // Reads the configuration; the error it raised, if any.
    std::optional<AppError> leer() {
        try {
            Global::LeerConfig();
        } catch (const AppError& e) {
            return e;
        }
        return std::nullopt;
    }
    QString bases(const char* clave) {
        return UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"),
                                        QLatin1String(clave), QStringLiteral("<nada>"));
    }

    QTemporaryDir dir;
    QString programa;
    QLocale localeAntes;
    UiHost::ScriptedHost host;
};

const QByteArray completo =
    "[BASESERVER]\r\nINTERNO=/datos/\r\nPERSONAL=/datos/\r\nNCM=/datos/\r\nESTADO=/datos/\r\n"
    "[BASELOCAL]\r\nUSUARIO=/local/\r\n"
    "[GENERAL]\r\nIVARIN=21\r\nIVARNI=10.5\r\n";

} // namespace

// A fresh installation without a configuration file: the file is created with the
// default database folders, every setting gets its default and only the IVA rates are reported.
TEST_F(LeerConfigTest, InstalacionNueva) {
    const auto error = leer();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Number, 11111);
    EXPECT_TRUE(error->Description.contains(QStringLiteral("\"IVARIN\"")));
    EXPECT_TRUE(error->Description.contains(QStringLiteral("\"IVARNI\"")));
    EXPECT_EQ(error->Source, QStringLiteral("QUENDA.Global.LeerConfig::QUENDA (120)"));
    EXPECT_TRUE(host.mensajes.empty());

    EXPECT_EQ(Global::gArchivoINI, ini());
    const QString db = programa + QStringLiteral("db/");
    for (const auto& [seccion, clave] : {std::pair{"BASESERVER", "INTERNO"},
                                         {"BASESERVER", "PERSONAL"},
                                         {"BASESERVER", "NCM"},
                                         {"BASESERVER", "ESTADO"},
                                         {"BASELOCAL", "USUARIO"}})
        EXPECT_EQ(IniFile::LeerCadena(QLatin1String(seccion), QLatin1String(clave), QString(), ini()), db)
            << clave;
    EXPECT_EQ(Global::gBaseInternos, db + QStringLiteral("internos.mdb"));
    EXPECT_EQ(Global::gBaseSysTablas, db + QStringLiteral("systablas.mdb"));
    EXPECT_EQ(Global::gBasePersonal, db + QStringLiteral("personal.mdb"));
    EXPECT_EQ(Global::gBaseNCM, db + QStringLiteral("ncm.mdb"));
    EXPECT_EQ(Global::gBaseEstados, db + QStringLiteral("estados.mdb"));
    EXPECT_EQ(Global::gBaseUsuario, db + QStringLiteral("usuario.mdb"));
    // The per-user copies were taken before the folders were defaulted.
    EXPECT_EQ(bases("INTERNO"), QStringLiteral("/"));
    EXPECT_EQ(bases("PERSONAL"), QString());
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("DEFAULT"),
                                       QStringLiteral("UBICACION")),
              programa);

    EXPECT_DOUBLE_EQ(Global::gDiemChinaIndMaxArancel, 35);
    EXPECT_DOUBLE_EQ(Global::gDiemChinaPrefPorc, 40);
    EXPECT_EQ(Global::gIVARIN, 0);
    EXPECT_EQ(Global::gArmarItem, 2);
    EXPECT_EQ(Global::gModifCat, 1);
    EXPECT_EQ(Global::gVersion, 2);
    EXPECT_TRUE(Global::gSbtFuncionCargaPor);
    EXPECT_EQ(Global::gModArtSub, QStringLiteral("N"));
    EXPECT_EQ(Global::gVrySbtDup, QStringLiteral("N"));
    EXPECT_TRUE(Global::gTempStockInstalado);
    EXPECT_EQ(Global::gCodeBook->DataAccess(), Global::gDAM.get());

    // The next start finds the folders and copies them to the per-user store.
    leer();
    EXPECT_EQ(bases("PERSONAL"), db);
    EXPECT_EQ(Global::gBasePersonal, db + QStringLiteral("personal.mdb"));
}

// Each general option is read with its own encoding and default.
TEST_F(LeerConfigTest, TablaDeClaves) {
    struct Caso {
        const char* linea; // added to the GENERAL section ("" = key missing)
        std::function<bool()> cumple;
        const char* nombre;
    } casos[] = {
        {"", [] { return Global::gModifCat == 1 && Global::gValorCat == 1 && Global::gPrimR100 == 1; },
         "sin claves"},
        {"MODIFCAT=S", [] { return Global::gModifCat == 2; }, "MODIFCAT S"},
        {"MODIFCAT=s", [] { return Global::gModifCat == 1; }, "MODIFCAT s"},
        {"VALORCAT=N", [] { return Global::gValorCat == 1; }, "VALORCAT N"},
        {"VELMORA=S", [] { return Global::gVelmora && !Global::gVelmoraRaf; }, "VELMORA"},
        {"SbtMantCodart= ", [] { return !Global::gSbtMantCodart; }, "blanco"},
        {"SbtFuncionCargaPor=n", [] { return Global::gSbtFuncionCargaPor; }, "CargaPor n"},
        {"SbtFuncionCargaPor=N", [] { return !Global::gSbtFuncionCargaPor; }, "CargaPor N"},
        {"SbtFuncionCargaPor=", [] { return Global::gSbtFuncionCargaPor; }, "CargaPor vacio"},
        {"MODARTSUB=s", [] { return Global::gModArtSub == QStringLiteral("N"); }, "MODARTSUB s"},
        {"VrySbtDup=S", [] { return Global::gVrySbtDup == QStringLiteral("S"); }, "VrySbtDup"},
        {"VERSION=1", [] { return Global::gVersion == 2; }, "VERSION"},
        {"ARMARITEM=0", [] { return Global::gArmarItem == 2; }, "ARMARITEM 0"},
        {"ARMARITEM=1.4", [] { return Global::gArmarItem == 2; }, "ARMARITEM 1.4"},
        {"ARMARITEM=1.0", [] { return Global::gArmarItem == 1; }, "ARMARITEM 1.0"},
        {"ARMARITEM=  1 orden", [] { return Global::gArmarItem == 1; }, "ARMARITEM 1 texto"},
        {"ARMARITEM=1,0", [] { return Global::gArmarItem == 1; }, "ARMARITEM 1,0"},
        {"LISTADO=1.5", [] { return Global::gListado == 2; }, "LISTADO 1.5"},
        {"LISTADO=2.5", [] { return Global::gListado == 2; }, "LISTADO 2.5"},
        {"LISTADO=0.5", [] { return Global::gListado == 0; }, "LISTADO 0.5"},
        {"LISTADO=-1.5", [] { return Global::gListado == -2; }, "LISTADO -1.5"},
        {"LISTADO=fecha", [] { return Global::gListado == 0; }, "LISTADO texto"},
        {"LISTADO=1e2x", [] { return Global::gListado == 100; }, "LISTADO exponente"},
        {"NROSUFIJ=AB 12", [] { return Global::gNroSufij == QStringLiteral("AB 12"); }, "NROSUFIJ"},
        {"DEVICENAME=\"Laser 1\"", [] { return Global::gDeviceName == QStringLiteral("Laser 1"); },
         "DEVICENAME"},
        {"DIEMCHINA-IndMaxArancel=abc", [] { return Global::gDiemChinaIndMaxArancel == 35; },
         "DIEM no numero"},
        {"DIEMCHINA-PrefPorc=x1", [] { return Global::gDiemChinaPrefPorc == 40; }, "DIEM pref no numero"},
        {"DIEMCHINA-PrefPorc=12.5", [] { return Global::gDiemChinaPrefPorc == 12.5; }, "DIEM pref 12.5"},
        {"NoEnviarDescripcionAlITEM=S", [] { return Global::gNoEnviarDescripcionAlITEM; }, "NoEnviar"},
    };
    for (const auto& c : casos) {
        Global::Reiniciar();
        Global::gDAM = std::make_unique<EntityStore::Broker>();
        escribir(ini(), completo + c.linea + "\r\n");
        const auto error = leer();
        EXPECT_FALSE(error.has_value())
            << c.nombre << ": " << (error ? error->Description.toStdString() : "");
        EXPECT_TRUE(c.cumple()) << c.nombre;
        EXPECT_DOUBLE_EQ(Global::gIVARIN, 21) << c.nombre;
        EXPECT_DOUBLE_EQ(Global::gIVARNI, 10.5) << c.nombre;
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// IVA rates are read with either decimal mark, on a "." and on a "," locale;
// one that is not a number is reported by name, and the later keys are still read.
TEST_F(LeerConfigTest, TasasDeIVA) {
    for (const QLocale& l : {QLocale::c(), QLocale(QLocale::Spanish, QLocale::Argentina)}) {
        QLocale::setDefault(l);
        for (const char* valor : {"10.5", "10,5", " 10.5 "}) {
            escribir(ini(), QByteArray("[GENERAL]\r\nIVARIN=") + valor + "\r\nIVARNI=" + valor +
                                "\r\nDIEMCHINA-IndMaxArancel=" +
                                (l.decimalPoint() == QStringLiteral(",") ? "12,5" : "12.5") + "\r\n");
            EXPECT_FALSE(leer().has_value()) << valor;
            EXPECT_DOUBLE_EQ(Global::gIVARIN, 10.5) << valor << " " << l.name().toStdString();
            EXPECT_DOUBLE_EQ(Global::gIVARNI, 10.5) << valor;
            EXPECT_DOUBLE_EQ(Global::gDiemChinaIndMaxArancel, 12.5) << l.name().toStdString();
        }
    }
    Global::Reiniciar();
    Global::gDAM = std::make_unique<EntityStore::Broker>();
    Global::gCodeBook = std::make_unique<CodeBook::Describer>();
    escribir(ini(), "[GENERAL]\r\nIVARIN=21\r\nIVARNI=diez\r\nDEVICENAME=Laser\r\nDIEMCHINA-PrefPorc=50\r\n");
    const auto error = leer();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Number, 11111);
    EXPECT_TRUE(error->Description.contains(QStringLiteral("\"IVARNI\"")));
    EXPECT_FALSE(error->Description.contains(QStringLiteral("\"IVARIN\"")));
    EXPECT_EQ(error->Source, QStringLiteral("QUENDA.Global.LeerConfig::QUENDA (130)"));
    EXPECT_DOUBLE_EQ(Global::gIVARIN, 21);
    EXPECT_EQ(Global::gIVARNI, 0);
    EXPECT_EQ(Global::gDeviceName, QStringLiteral("Laser"));
    EXPECT_DOUBLE_EQ(Global::gDiemChinaPrefPorc, 50);
    EXPECT_DOUBLE_EQ(Global::gDiemChinaIndMaxArancel, 35);
    EXPECT_EQ(Global::gCodeBook->DataAccess(), Global::gDAM.get());
}

// A list order beyond the 16-bit range is reported, keeps its initial value and stops nothing else.
TEST_F(LeerConfigTest, ListadoFueraDeRango) {
    escribir(ini(), completo + "LISTADO=40000\r\nDIEMCHINA-PrefPorc=7\r\n");
    const auto error = leer();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Number, 11111);
    EXPECT_TRUE(error->Description.contains(QStringLiteral("\"LISTADO\"")));
    EXPECT_EQ(error->Source, QStringLiteral("QUENDA.Global.LeerConfig::QUENDA (110)"));
    EXPECT_EQ(Global::gListado, 0);
    EXPECT_DOUBLE_EQ(Global::gIVARIN, 21);
    EXPECT_DOUBLE_EQ(Global::gDiemChinaPrefPorc, 7);
}

// Where the configuration file is: the profile's ".cfg" when it exists, else QUENDA.ini beside the program.
TEST_F(LeerConfigTest, UbicacionDelArchivo) {
    const QString raiz = dir.path();
    escribir(raiz + QStringLiteral("/cfgfiles/perfil.cfg"),
             "[GENERAL]\r\nIVARIN=1\r\nIVARNI=2\r\nNROSUFIJ=cfg\r\n");
    escribir(raiz + QStringLiteral("/PERFIL.INI"),
             "[GENERAL]\r\nIVARIN=1\r\nIVARNI=2\r\nNROSUFIJ=mayusculas\r\n");
    escribir(ini(), "[GENERAL]\r\nIVARIN=1\r\nIVARNI=2\r\nNROSUFIJ=programa\r\n");
    // A link of this account's own that leads nowhere: the file is not there.
    QDir().mkpath(raiz + QStringLiteral("/enlace"));
    ASSERT_TRUE(QFile::link(raiz + QStringLiteral("/no-existe.cfg"), raiz + QStringLiteral("/enlace/perfil.cfg")));
    struct Caso {
        QString perfil, archivo, perfilDespues, sufijo;
    } casos[] = {
        {raiz + QStringLiteral("/inifiles/perfil.ini"), raiz + QStringLiteral("/cfgfiles/perfil.cfg"),
         raiz + QStringLiteral("/cfgfiles/perfil.cfg"), QStringLiteral("cfg")},
        {raiz + QStringLiteral("/PERFIL.INI"), raiz + QStringLiteral("/PERFIL.INI"),
         raiz + QStringLiteral("/PERFIL.INI"), QStringLiteral("mayusculas")},
        {raiz + QStringLiteral("/otro/perfil.ini"), ini(), raiz + QStringLiteral("/otro/perfil.cfg"),
         QStringLiteral("programa")},
        {QString(), ini(), QString(), QStringLiteral("programa")},
        {raiz + QStringLiteral("/enlace/perfil.ini"), ini(), raiz + QStringLiteral("/enlace/perfil.cfg"),
         QStringLiteral("programa")},
    };
    for (const auto& c : casos) {
        Global::gPerfil = c.perfil;
        EXPECT_FALSE(leer().has_value());
        EXPECT_EQ(Global::gArchivoINI, c.archivo);
        EXPECT_EQ(Global::gPerfil, c.perfilDespues);
        EXPECT_EQ(Global::gNroSufij, c.sufijo);
    }
}

// Database folders: paths built by plain concatenation, the per-user copies
// with a trailing "/", and a blank folder defaulted and written back.
TEST_F(LeerConfigTest, CarpetasDeLasBases) {
    escribir(ini(), "[BASESERVER]\r\nINTERNO=/datos\r\nPERSONAL=  \r\nNCM=/ncm/\r\nESTADO=/est/\r\n"
                    "[BASELOCAL]\r\nUSUARIO=/loc/\r\n[GENERAL]\r\nIVARIN=21\r\nIVARNI=10.5\r\n");
    EXPECT_FALSE(leer().has_value());
    EXPECT_EQ(Global::gBaseInternos, QStringLiteral("/datosinternos.mdb"));
    EXPECT_EQ(Global::gBaseSysTablas, QStringLiteral("/datossystablas.mdb"));
    EXPECT_EQ(bases("INTERNO"), QStringLiteral("/datos/"));
    EXPECT_EQ(bases("SYSTABLAS"), QStringLiteral("/datos"));
    EXPECT_EQ(Global::gBasePersonal, programa + QStringLiteral("db/personal.mdb"));
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("BASESERVER"), QStringLiteral("PERSONAL"), QString(), ini()),
              programa + QStringLiteral("db/"));
    EXPECT_EQ(bases("PERSONAL"), QString());
    EXPECT_EQ(Global::gBaseNCM, QStringLiteral("/ncm/ncm.mdb"));
    EXPECT_EQ(Global::gBaseEstados, QStringLiteral("/est/estados.mdb"));
    EXPECT_EQ(Global::gBaseUsuario, QStringLiteral("/loc/usuario.mdb"));
    EXPECT_EQ(bases("USUARIO"), QStringLiteral("/loc/"));
}

// A folder written as a relative path is taken from the program's folder, both for this run's paths and for
// the database files; the per-user copy keeps it as the file writes it.
TEST_F(LeerConfigTest, CarpetaRelativaDesdeElPrograma) {
    escribir(ini(), "[BASESERVER]\r\nINTERNO=db/\r\nPERSONAL=/datos/\r\nNCM=datos/ncm/\r\nESTADO=D:\\datos\\\r\n"
                    "[BASELOCAL]\r\nUSUARIO=db/\r\n[GENERAL]\r\nIVARIN=21\r\nIVARNI=10.5\r\n");
    EXPECT_FALSE(leer().has_value());
    EXPECT_EQ(Global::gBaseInternos, programa + QStringLiteral("db/internos.mdb"));
    EXPECT_EQ(Global::gBaseSysTablas, programa + QStringLiteral("db/systablas.mdb"));
    EXPECT_EQ(Global::gBasePersonal, QStringLiteral("/datos/personal.mdb"));
    EXPECT_EQ(Global::gBaseNCM, programa + QStringLiteral("datos/ncm/ncm.mdb"));
    EXPECT_EQ(Global::gBaseEstados, QStringLiteral("D:\\datos\\estados.mdb"));
    EXPECT_EQ(Global::gBaseUsuario, programa + QStringLiteral("db/usuario.mdb"));
    EXPECT_EQ(bases("INTERNO"), QStringLiteral("db/"));
    EXPECT_EQ(bases("NCM"), QStringLiteral("datos/ncm/"));
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("BASESERVER"), QStringLiteral("INTERNO"), QString(), ini()),
              QStringLiteral("db/"));
    EXPECT_EQ(Global::gDAM->ArchivoEntidad(QStringLiteral("INTERNOS")), programa + QStringLiteral("db/internos.db"));
    EXPECT_EQ(Global::gDAM->ArchivoEntidad(QStringLiteral("NCM")), programa + QStringLiteral("datos/ncm/ncm.db"));
}

// Keys that the options window writes in upper case are found under their mixed-case names.
TEST_F(LeerConfigTest, ClavesEscritasEnMayusculas) {
    escribir(ini(), completo);
    const QString f = ini();
    ASSERT_TRUE(ArchivosINI::EscribirINI(QStringLiteral("GENERAL"), QStringLiteral("VrySbtDup"),
                                         QStringLiteral("S"), f));
    ASSERT_TRUE(ArchivosINI::EscribirINI(QStringLiteral("general"), QStringLiteral("DIEMCHINA-IndMaxArancel"),
                                         QStringLiteral("20"), f));
    ASSERT_TRUE(ArchivosINI::EscribirINI(
        QStringLiteral("GENERAL"), QStringLiteral("Responder_Opciones_Obligatorio"), QStringLiteral("S"), f));
    EXPECT_TRUE(IniFile::LeerCadena(QStringLiteral("GENERAL"), QStringLiteral("VRYSBTDUP"), QString(), f) ==
                QStringLiteral("S"));
    QFile archivo(f);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(archivo.readAll().contains("DIEMCHINA-INDMAXARANCEL=20"));
    EXPECT_FALSE(leer().has_value());
    EXPECT_EQ(Global::gVrySbtDup, QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(Global::gDiemChinaIndMaxArancel, 20);
    EXPECT_TRUE(Global::gResponderOpcionesObligatorio);
}

// Per-user options: manual cancellations, and waste subtraction only with the temporary-stock component.
TEST_F(LeerConfigTest, ValoresPorUsuario) {
    escribir(ini(), completo);
    UserSettings::SaveSetting(QStringLiteral("GENERAL"), QStringLiteral("OBJ"),
                              QStringLiteral("CancelManual"), QStringLiteral("S"));
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("OBJ"),
                              QStringLiteral("INSTMP.RestarPerMer"), QStringLiteral("S"));
    EXPECT_FALSE(leer().has_value());
    EXPECT_TRUE(Global::gCancelManual);
    EXPECT_TRUE(Global::gTempStockInstalado);
    EXPECT_TRUE(Global::gRestarPerMer);

    Global::gCrearTempStock = [] { return std::unique_ptr<TempStock::Catalog>(); };
    EXPECT_FALSE(leer().has_value());
    EXPECT_FALSE(Global::gTempStockInstalado);
    EXPECT_FALSE(Global::gRestarPerMer);
}

// A later start whose folders did not change writes nothing to the per-user store; the first start
// writes its values in one write, and a folder changed in the file is written at the next start.
TEST_F(LeerConfigTest, ArranqueSinCambiosNoEscribe) {
    escribir(ini(), completo);
    const long antes = UserSettings::Escrituras();
    EXPECT_FALSE(leer().has_value());
    EXPECT_EQ(UserSettings::Escrituras(), antes + 1);
    EXPECT_EQ(bases("INTERNO"), QStringLiteral("/datos/"));
    EXPECT_EQ(bases("USUARIO"), QStringLiteral("/local/"));
    const QString almacen = dir.path() + QStringLiteral("/usuario/QUENDA.ini");
    const QDateTime hora = QFileInfo(almacen).lastModified();
    QFile ini0(ini());
    ASSERT_TRUE(ini0.open(QIODevice::ReadOnly));
    const QByteArray configuracion = ini0.readAll();
    ini0.close();

    EXPECT_FALSE(leer().has_value());
    EXPECT_EQ(UserSettings::Escrituras(), antes + 1);
    EXPECT_EQ(QFileInfo(almacen).lastModified(), hora);
    ASSERT_TRUE(ini0.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini0.readAll(), configuracion);
    ini0.close();

    ASSERT_TRUE(ArchivosINI::EscribirINI(QStringLiteral("BASESERVER"), QStringLiteral("NCM"),
                                         QStringLiteral("/ncm/"), ini()));
    EXPECT_FALSE(leer().has_value());
    EXPECT_EQ(UserSettings::Escrituras(), antes + 2);
    EXPECT_EQ(bases("NCM"), QStringLiteral("/ncm/"));
    EXPECT_EQ(bases("PERSONAL"), QStringLiteral("/datos/"));
}

// Blank database folder keys that this account cannot write back, all for one cause: one message, naming the
// file, the first key and its value and saying why, and naming the values after it, none written (INTERNO
// once, though it is read for several databases); the reading goes on with the default folder. Why: this
// account cannot write the file, or the folder that holds it, or the mount that holds the folder refuses this
// account the queue folder that it makes (sshfs with default_permissions, whose mount point the message
// names).
TEST_F(LeerConfigTest, ClavesEnBlancoQueNoSeGrabanUnSoloMensaje) {
    const struct Caso {
        const char* nombre;
        mode_t carpeta, archivo;
        bool montajeQueNiega;
        const char* motivo;
    } casos[] = {
        {"archivo sin permiso", 02775, 0444, false, "no puede escribir el archivo."},
        {"carpeta sin permiso", 0555, 0664, false, "no puede escribir en la carpeta "},
        {"montaje que niega la carpeta de turnos", 02775, 0664, true,
         "QUENDA.ini.cola: la carpeta está en el montaje /srv/red (fuse.sshfs)"},
    };
    const QByteArray blancas = "[BASESERVER]\r\nINTERNO=\r\nPERSONAL=\r\nNCM=\r\nESTADO=\r\n"
                               "[BASELOCAL]\r\nUSUARIO=/loc/\r\n[GENERAL]\r\nIVARIN=21\r\nIVARNI=10.5\r\n";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each row makes its own file: the one before left it read-only, which only root may write anyway.
        QFile::remove(ini());
        escribir(ini(), blancas);
        // The program's folder and the file are the office group's (as root, the group of the account that
        // reads).
        constexpr gid_t grupo = 4242;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        for (const QString& ruta : {programa, ini()})
            ::chown(QFile::encodeName(ruta).constData(), uid_t(-1), ::geteuid() == 0 ? grupo : ::getegid());
        ::chmod(QFile::encodeName(programa).constData(), c.carpeta);
        ::chmod(QFile::encodeName(ini()).constData(), c.archivo);
        struct stat s {};
        ASSERT_EQ(::stat(QFile::encodeName(programa).constData(), &s), 0);
        const ProcesoTerminado hijo = EnProcesoAparte(
            [&](int salida) {
                if (::geteuid() == 0 && !SerCuentaDelGrupo(4243, grupo)) return 2;
                if (c.montajeQueNiega) {
                    CarpetaSegura::FijarMontajeQueNiega(true);
                    SistemaDeArchivos::FijarMontajes(
                        "41 22 " + QByteArray::number(major(s.st_dev)) + ':' +
                        QByteArray::number(minor(s.st_dev)) +
                        " / /srv/red rw - fuse.sshfs srv:/red "
                        "rw,user_id=0,group_id=0,default_permissions,allow_other\n");
                }
                leer();
                for (const auto& m : host.mensajes)
                    Escribir(salida, m.texto.toUtf8() + '\0');
                Escribir(salida, Global::gBaseNCM.toUtf8());
                return 0;
            });
        ::chmod(QFile::encodeName(programa).constData(), 0755);
        ASSERT_EQ(hijo.estado, 0);
        QList<QByteArray> partes = hijo.salida.split('\0');
        EXPECT_EQ(QString::fromUtf8(partes.takeLast()), programa + QStringLiteral("db/ncm.mdb"));
        ASSERT_EQ(partes.size(), 1);
        const QString texto = QString::fromUtf8(partes[0]);
        const QString db = programa + QStringLiteral("db/");
        EXPECT_TRUE(texto.startsWith(QStringLiteral("No se pudo grabar la configuración en el archivo ") +
                                     ini() + QStringLiteral("\n\n[BASESERVER] INTERNO=") + db +
                                     QStringLiteral("\n\n")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.motivo))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("[BASESERVER] PERSONAL=") + db +
                                   QStringLiteral("\n[BASESERVER] NCM=") + db +
                                   QStringLiteral("\n[BASESERVER] ESTADO=") + db))
            << texto.toStdString();
        EXPECT_EQ(texto.count(QStringLiteral("INTERNO=")), 1) << texto.toStdString();
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), blancas);
    }
}

// A configuration file in a folder that every account of the computer may write (1777 as /tmp, or 0777): any of
// them could have put it there, or its writers' lock and queue. The reading is refused with one message naming the
// folder and its mode, before anything is read or written there: a blank folder key is not written back, and no
// file is made when there is none. The office group's folder is read as usual.
TEST_F(LeerConfigTest, ConfiguracionEnUnaCarpetaDeTodos) {
    const struct Caso {
        const char* nombre;
        mode_t carpeta;
        bool archivo;
        bool rechazada;
    } casos[] = {
        {"con sticky", 01777, true, true},
        {"sin sticky", 0777, true, true},
        {"archivo por hacer", 01777, false, true},
        {"carpeta del grupo", 02775, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(ini());
        if (c.archivo) escribir(ini(), "[BASESERVER]\r\nINTERNO=\r\n[GENERAL]\r\nIVARIN=21\r\nIVARNI=10.5\r\n");
        ::chmod(QFile::encodeName(programa).constData(), c.carpeta);
        const QStringList antes = QDir(programa).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QByteArray texto;
        if (QFile f(ini()); f.open(QIODevice::ReadOnly)) texto = f.readAll();
        const auto error = leer();
        const QStringList despues = QDir(programa).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        ::chmod(QFile::encodeName(programa).constData(), 0755);
        // Root refuses the group's folder by its own rule.
        if (::geteuid() == 0 && !c.rechazada) {
            ASSERT_TRUE(error.has_value());
            EXPECT_TRUE(error->Description.contains(QStringLiteral("no trabaja como root")));
            continue;
        }
        if (!c.rechazada) {
            EXPECT_FALSE(error.has_value()) << error->Description.toStdString();
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Number, AppError::BaseInaccesible);
        EXPECT_TRUE(error->Description.startsWith(
            QStringLiteral("No se usa la carpeta ") + programa +
            QStringLiteral(" (modo %1), donde está el archivo de configuración ").arg(c.carpeta, 4, 8, QLatin1Char('0')) +
            ini() + QStringLiteral(": ")))
            << error->Description.toStdString();
        // The folder's owner is told the command; root, the one that root's program needs.
        EXPECT_TRUE(error->Description.contains(
            (::geteuid() == 0 ? QStringLiteral("chmod go-w ") : QStringLiteral("chmod o-w ")) + programa))
            << error->Description.toStdString();
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_EQ(despues, antes);
        QFile f(ini());
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), texto);
    }
}

// Run by root, a configuration file (or a profile) that another account may change, or one that would be made in
// a folder that others may write, would decide where root writes: the reading is refused with a message naming
// it, before anything is written (in a folder that every account may write, the message that every account reads). Root's own files in root's folders are read as usual.
TEST_F(LeerConfigTest, RootNoUsaUnaConfiguracionQueOtrosCambian) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root is refused such a file";
    const struct Caso {
        const char* nombre;
        mode_t carpeta, archivo; // archivo 0: no configuration file
        uid_t dueno;
        const char* motivo; // "" read as usual
    } casos[] = {
        {"archivo de root", 0755, 0644, 0, ""},
        {"archivo que el grupo escribe", 0755, 0664, 0, "puede ser modificado por otras cuentas (modo 0664)"},
        {"archivo de otra cuenta", 0755, 0644, 4243, "es de la cuenta"},
        {"carpeta que el grupo escribe", 02775, 0644, 0, "puede ser modificada por otras cuentas (modo 2775)"},
        {"archivo por hacer en una carpeta de todos", 0777, 0, 0, "(modo 0777), donde está el archivo de configuración"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(ini());
        if (c.archivo) {
            escribir(ini(), completo);
            ::chmod(QFile::encodeName(ini()).constData(), c.archivo);
            ::chown(QFile::encodeName(ini()).constData(), c.dueno, 0);
        }
        ::chmod(QFile::encodeName(programa).constData(), c.carpeta);
        const auto error = leer();
        ::chmod(QFile::encodeName(programa).constData(), 0755);
        if (!*c.motivo) {
            EXPECT_FALSE(error.has_value());
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Number, AppError::BaseInaccesible);
        EXPECT_TRUE(error->Description.contains(QString::fromUtf8(c.motivo))) << error->Description.toStdString();
        // A folder that every account may write is refused to every account alike.
        if (!(c.carpeta & S_IWOTH)) {
            EXPECT_TRUE(error->Description.contains(QStringLiteral("no trabaja como root"))) << error->Description.toStdString();
        }
        EXPECT_EQ(QFileInfo::exists(ini()), c.archivo != 0);
    }
}

// Run by root, a profile and a configuration file reached through a folder of another account are refused, also when
// that account's links there lead to root's own files in root's folders: the start ends on one message and those
// files stay as they were.
TEST_F(LeerConfigTest, RootNoPasaPorLaCarpetaDeOtraCuenta) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root is refused such a path";
    constexpr uid_t otra = 4244;
    QTemporaryDir raiz;
    ::chmod(QFile::encodeName(raiz.path()).constData(), 0755);
    const QString ajena = raiz.path() + QStringLiteral("/ajena/");
    QDir().mkpath(ajena);
    ::chown(QFile::encodeName(ajena).constData(), otra, otra);
    // Root's own files, which the other account's links in its folder lead to.
    const QByteArray perfil = "[PERFIL]\r\nNOMBRE=Oficina\r\n", secreto = "[GENERAL]\r\nIVARIN=21\r\n";
    escribir(raiz.path() + QStringLiteral("/perfil-de-root"), perfil);
    escribir(raiz.path() + QStringLiteral("/secreto"), secreto);
    for (const auto& [enlace, destino] : {std::pair{"p.ini", "/perfil-de-root"}, std::pair{"p.cfg", "/secreto"}}) {
        const QByteArray e = QFile::encodeName(ajena + QLatin1String(enlace));
        ASSERT_EQ(::symlink(QFile::encodeName(raiz.path() + QLatin1String(destino)).constData(), e.constData()), 0);
        ASSERT_EQ(::lchown(e.constData(), otra, otra), 0);
    }
    Global::gPerfil = ajena + QStringLiteral("p.ini");

    const auto error = leer();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Number, AppError::BaseInaccesible);
    EXPECT_TRUE(error->Description.contains(QStringLiteral("/ajena es de la cuenta \"4244\"")))
        << error->Description.toStdString();
    EXPECT_TRUE(error->Description.contains(QStringLiteral("no trabaja como root"))) << error->Description.toStdString();
    QFile p(raiz.path() + QStringLiteral("/perfil-de-root")), c(raiz.path() + QStringLiteral("/secreto"));
    ASSERT_TRUE(p.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
    EXPECT_EQ(p.readAll(), perfil);
    EXPECT_EQ(c.readAll(), secreto);
}

// A configuration file that another account of the group replaced by a link in the shared folder (to a file of
// this account, to nothing, or inside a folder of its own that it put there), or that is another account's link to
// a file of this account in a folder that only that account writes: the reading is refused with one message naming
// the link, before anything is read or written, instead of going on with an empty or another configuration.
TEST_F(LeerConfigTest, ConfiguracionQueEsUnEnlaceDeOtraCuenta) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give links to other accounts and become them";
    constexpr gid_t grupo = 4242;
    constexpr uid_t cuenta = 4243, otra = 4244;
    const struct Caso {
        const char* nombre;
        const char* perfil; // under the test's folder; "" none (QUENDA.ini beside the program)
        const char* destino;
        const char* motivo;
    } casos[] = {
        {"QUENDA.ini a un archivo de la cuenta", "", "victima", "es un enlace de la cuenta"},
        {"archivo del perfil a nada", "compartida/p.ini", "no-existe/p.cfg", "es un enlace de la cuenta"},
        {"archivo del perfil en una carpeta de la otra cuenta", "compartida/suya/p.ini", "victima",
         "dentro de la carpeta"},
        {"archivo del perfil en una carpeta que solo la otra cuenta escribe", "ajena/p.ini", "victima",
         "solo hasta lo que es de esa misma cuenta"},
        // The first save would leave the link leading to a file of this account, not its owner's.
        {"archivo del perfil: enlace de la otra cuenta a un archivo suyo", "deOtra/p.ini", "deOtra/real.cfg",
         "Ponga el enlace a la carpeta que tiene el archivo, no al archivo"},
    };
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755); // the account reaches the program's folder
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir raiz;
        ::chmod(QFile::encodeName(raiz.path()).constData(), 0755);
        const QString compartida = raiz.path() + QStringLiteral("/compartida/");
        QDir().mkpath(compartida + QStringLiteral("suya"));
        ::chown(QFile::encodeName(compartida).constData(), 0, grupo);
        ::chmod(QFile::encodeName(compartida).constData(), 02775);
        ::chown(QFile::encodeName(compartida + QStringLiteral("suya")).constData(), otra, otra);
        QDir().mkpath(raiz.path() + QStringLiteral("/ajena"));
        ::chown(QFile::encodeName(raiz.path() + QStringLiteral("/ajena")).constData(), otra, otra);
        const QString victima = raiz.path() + QStringLiteral("/victima");
        escribir(victima, "intacto\n");
        ::chown(QFile::encodeName(victima).constData(), cuenta, cuenta);
        // deOtra/: the other account's folder that the group writes, with a configuration file of its own.
        const QString deOtra = raiz.path() + QStringLiteral("/deOtra/");
        escribir(deOtra + QStringLiteral("real.cfg"), "[GENERAL]\r\n");
        for (const QString& r : {deOtra, deOtra + QStringLiteral("real.cfg")})
            ::chown(QFile::encodeName(r).constData(), otra, grupo);
        ::chmod(QFile::encodeName(deOtra).constData(), 02775);
        ::chmod(QFile::encodeName(deOtra + QStringLiteral("real.cfg")).constData(), 0664);
        const QString archivo =
            *c.perfil ? raiz.path() + QLatin1Char('/') +
                            QString::fromLatin1(c.perfil).replace(QStringLiteral("ini"), QStringLiteral("cfg"))
                      : ini();
        if (!*c.perfil) {
            QFile::remove(ini());
            ::chown(QFile::encodeName(programa).constData(), 0, grupo);
            ::chmod(QFile::encodeName(programa).constData(), 02775);
        }
        const QByteArray enlace = QFile::encodeName(archivo);
        ASSERT_EQ(::symlink(QFile::encodeName(raiz.path() + QLatin1Char('/') + QLatin1String(c.destino)).constData(),
                            enlace.constData()),
                  0);
        ASSERT_EQ(::lchown(enlace.constData(), otra, otra), 0);
        Global::gPerfil = *c.perfil ? raiz.path() + QLatin1Char('/') + QLatin1String(c.perfil) : QString();

        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            if (!SerCuentaDelGrupo(cuenta, grupo)) return 2;
            const auto error = leer();
            Escribir(salida, error ? QByteArray::number(error->Number) + ' ' + error->Description.toUtf8() : "sin error");
            Escribir(salida, '\0' + QByteArray::number(qint64(host.mensajes.size())));
            return 0;
        });
        ::chmod(QFile::encodeName(programa).constData(), 0755);
        ASSERT_EQ(hijo.estado, 0);
        const QList<QByteArray> partes = hijo.salida.split('\0');
        ASSERT_EQ(partes.size(), 2);
        const QString texto = QString::fromUtf8(partes[0]);
        EXPECT_TRUE(texto.startsWith(QString::number(AppError::BaseInaccesible) + QStringLiteral(" No se usa el archivo de configuración ") + archivo))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.motivo))) << texto.toStdString();
        EXPECT_EQ(partes[1], QByteArray("0")) << "no message besides the refusal";
        QFile v(victima);
        ASSERT_TRUE(v.open(QIODevice::ReadOnly));
        EXPECT_EQ(v.readAll(), QByteArray("intacto\n"));
        QFile suyo(deOtra + QStringLiteral("real.cfg"));
        ASSERT_TRUE(suyo.open(QIODevice::ReadOnly));
        EXPECT_EQ(suyo.readAll(), QByteArray("[GENERAL]\r\n"));
        EXPECT_EQ(QFileInfo(suyo).ownerId(), otra);
        EXPECT_TRUE(QFileInfo(archivo).isSymLink());
    }
}
