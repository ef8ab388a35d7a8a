#include "ConfiguracionDePrueba.h"

#include "app/FrmBase.h"

#include <QLineEdit>
#include <QTest>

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

} // namespace
