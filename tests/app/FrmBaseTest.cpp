#include "ConfiguracionDePrueba.h"

#include "app/FrmBase.h"

#include <QLineEdit>
#include <QTest>
#include <vector>

namespace {

class FrmBaseTest : public ConfiguracionDePrueba {
protected:
    std::unique_ptr<FrmBase> abrir() {
        auto f = std::make_unique<FrmBase>();
        f->Form_Load();
        f->show();
        return f;
    }
    QString porDefecto() const { return programa + QStringLiteral("db/"); }
};

// The folders window shows the file's folders as they are written.
TEST_F(FrmBaseTest, MuestraLasCarpetasDelArchivo) {
    auto f = abrir();
    EXPECT_EQ(f->txtInterno->text(), QStringLiteral("/datos/internos/"));
    EXPECT_EQ(f->TxtPersonal->text(), QStringLiteral("/datos/personal"));
    EXPECT_EQ(f->TxtNcm->text(), QStringLiteral("/datos/ncm/"));
    EXPECT_EQ(f->TxtEstado->text(), QString());
    EXPECT_EQ(f->TxtUsuario->text(), QStringLiteral("/local/usuario/"));
    EXPECT_TRUE(host.mensajes.empty());
}

// Escape saves the folders with a trailing "/", blanks trimmed, an emptied box blank, and rebuilds this run's
// paths.
TEST_F(FrmBaseTest, EscapeGuardaYReconstruyeLasRutas) {
    Global::gBaseSysTablas = QStringLiteral("/viejo/systablas.mdb");
    auto f = abrir();
    f->txtInterno->setText(QStringLiteral("  /srv/datos  "));
    f->TxtUsuario->clear();
    f->txtInterno->setFocus();
    QTest::keyClick(f->txtInterno, Qt::Key_Escape);

    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(ini("BASESERVER", "INTERNO"), QStringLiteral("/srv/datos/"));
    EXPECT_EQ(ini("BASESERVER", "PERSONAL"), QStringLiteral("/datos/personal/"));
    EXPECT_EQ(ini("BASESERVER", "NCM"), QStringLiteral("/datos/ncm/"));
    EXPECT_EQ(ini("BASESERVER", "ESTADO"), QString());
    EXPECT_EQ(ini("BASELOCAL", "USUARIO"), QString());
    EXPECT_EQ(general("OTRA"), QStringLiteral("se conserva"));
    EXPECT_EQ(f->txtInterno->text(), QStringLiteral("/srv/datos/"));

    EXPECT_EQ(Global::gBaseInternos, QStringLiteral("/srv/datos/internos.mdb"));
    EXPECT_EQ(Global::gBasePersonal, QStringLiteral("/datos/personal/personal.mdb"));
    EXPECT_EQ(Global::gBaseNCM, QStringLiteral("/datos/ncm/ncm.mdb"));
    EXPECT_EQ(Global::gBaseEstados, porDefecto() + QStringLiteral("estados.mdb"));
    EXPECT_EQ(Global::gBaseUsuario, porDefecto() + QStringLiteral("usuario.mdb"));
    EXPECT_EQ(Global::gBaseSysTablas, QStringLiteral("/viejo/systablas.mdb")); // until the next start
    EXPECT_EQ(host.punteros, (std::vector<int>{UiHost::vbHourglass, UiHost::vbArrow}));
    EXPECT_TRUE(host.mensajes.empty());
}

// A folder written relative to the program's folder is shown and written as it is; this run's path is taken
// from the program's folder.
TEST_F(FrmBaseTest, CarpetaRelativaTalComoEsta) {
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("BASESERVER"), QStringLiteral("INTERNO"),
                                        QStringLiteral("db/"), Global::gArchivoINI));
    auto f = abrir();
    EXPECT_EQ(f->txtInterno->text(), QStringLiteral("db/"));
    f->TxtNcm->setText(QStringLiteral("datos/ncm"));
    QTest::keyClick(f->txtInterno, Qt::Key_Escape);
    EXPECT_EQ(ini("BASESERVER", "INTERNO"), QStringLiteral("db/"));
    EXPECT_EQ(ini("BASESERVER", "NCM"), QStringLiteral("datos/ncm/"));
    EXPECT_EQ(Global::gBaseInternos, programa + QStringLiteral("db/internos.mdb"));
    EXPECT_EQ(Global::gBaseNCM, programa + QStringLiteral("datos/ncm/ncm.mdb"));
    EXPECT_TRUE(host.mensajes.empty());
}

// F6 in a box puts the chosen folder in it; a cancelled chooser leaves the box alone.
TEST_F(FrmBaseTest, F6EligeCarpeta) {
    const struct {
        QString elegida, queda, guardada;
    } casos[] = {
        {QStringLiteral("/mnt/nuevo/"), QStringLiteral("/mnt/nuevo"), QStringLiteral("/mnt/nuevo/")},
        {QString(), QStringLiteral("/datos/ncm/"), QStringLiteral("/datos/ncm/")},
        {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.elegida.toStdString());
        host.carpetas.push_back(c.elegida);
        auto f = abrir();
        f->TxtNcm->setFocus();
        QTest::keyClick(f->TxtNcm, Qt::Key_F6);
        EXPECT_EQ(f->TxtNcm->text(), c.queda);
        EXPECT_TRUE(host.carpetas.empty());
        f->close();
        EXPECT_EQ(ini("BASESERVER", "NCM"), c.guardada);
        ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("BASESERVER"), QStringLiteral("NCM"),
                                            QStringLiteral("/datos/ncm/"), Global::gArchivoINI));
    }
}

// Closing the window any other way saves too, once.
TEST_F(FrmBaseTest, CerrarDeOtraFormaTambienGuarda) {
    auto f = abrir();
    f->reject();
    EXPECT_EQ(ini("BASESERVER", "PERSONAL"), QStringLiteral("/datos/personal/"));
    EXPECT_EQ(host.punteros.size(), 2u);
    f->close();
    EXPECT_EQ(host.punteros.size(), 2u);
}

// A configuration file that cannot be written is reported once, and this run's paths stay as they were.
TEST_F(FrmBaseTest, EscrituraFallidaSeInforma) {
    Global::gBaseInternos = QStringLiteral("/antes/internos.mdb");
    archivoInaccesible();
    auto f = abrir();
    f->txtInterno->setText(QStringLiteral("/srv/datos"));
    QTest::keyClick(f->txtInterno, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.contains(Global::gArchivoINI));
    EXPECT_EQ(Global::gBaseInternos, QStringLiteral("/antes/internos.mdb"));
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
}

// A save that fails names, in its one message, every folder it did not write: all five when the file cannot
// be written at all, the one that failed and those after it when the file stops taking writes after the first
// (as when another account's link leads to it), saying that those before it were written.
TEST_F(FrmBaseTest, EscrituraFallidaNombraCadaValorNoGrabado) {
    const struct Caso {
        const char* nombre;
        int falla; // the write that fails, from 1; 0: the file cannot be written at all
        std::vector<const char*> noGrabados;
        bool anteriores;
    } casos[] = {
        {"archivo que no se puede escribir",
         0,
         {"[BASESERVER] INTERNO=/srv/datos/", "[BASESERVER] PERSONAL=/datos/personal/",
          "[BASESERVER] NCM=/datos/ncm/", "[BASELOCAL] USUARIO=/local/usuario/", "[BASESERVER] ESTADO="},
         false},
        {"archivo que falla tras la primera clave",
         2,
         {"[BASESERVER] PERSONAL=/datos/personal/", "[BASESERVER] NCM=/datos/ncm/",
          "[BASELOCAL] USUARIO=/local/usuario/", "[BASESERVER] ESTADO="},
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        host.limpiar();
        const QString archivo = Global::gArchivoINI;
        auto f = abrir();
        if (c.falla == 0) archivoInaccesible();
        int escrituras = 0;
        IniFile::FijarAntesDeReemplazar([&] { return ++escrituras != c.falla; });
        f->txtInterno->setText(QStringLiteral("/srv/datos"));
        QTest::keyClick(f->txtInterno, Qt::Key_Escape);
        IniFile::FijarAntesDeReemplazar({});
        Global::gArchivoINI = archivo;
        ASSERT_EQ(host.mensajes.size(), 1u);
        const QString& texto = host.mensajes[0].texto;
        for (const char* valor : c.noGrabados)
            EXPECT_TRUE(texto.contains(QLatin1String(valor) + QLatin1Char('\n')) ||
                        texto.endsWith(QLatin1String(valor)))
                << valor << "\n"
                << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("[BASESERVER] INTERNO=")), !c.anteriores)
            << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("Los valores anteriores se grabaron.")), c.anteriores);
        if (c.anteriores) {
            EXPECT_EQ(ini("BASESERVER", "INTERNO"), QStringLiteral("/srv/datos/"));
        }
    }
}

} // namespace
