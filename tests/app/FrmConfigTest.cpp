#include "ConfiguracionDePrueba.h"

#include "app/FrmBase.h"
#include "app/FrmConGen.h"
#include "app/FrmConfig.h"
#include "app/MenuP.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using FrmConfigTest = ConfiguracionDePrueba;

// The start menu's configuration entry: both buttons open their windows, each returns to the parameters
// window, Escape closes it.
TEST_F(FrmConfigTest, AbreLasDosVentanasYCierraConEscape) {
    bool configAbierta = false;
    QString internoMostrado;
    host.modales.push_back([&](QDialog& d) {
        auto& config = dynamic_cast<FrmConfig&>(d);
        EXPECT_EQ(config.windowTitle(), QStringLiteral("Parámetros / Configuración"));
        QTest::mouseClick(config.CmdBase, Qt::LeftButton);
        QTest::mouseClick(config.Command1, Qt::LeftButton);
        configAbierta = config.isVisible();
        QTest::keyClick(config.CmdBase, Qt::Key_Escape);
        EXPECT_FALSE(config.isVisible());
    });
    host.modales.push_back([&](QDialog& d) {
        auto& base = dynamic_cast<FrmBase&>(d);
        internoMostrado = base.txtInterno->text();
        base.TxtPersonal->setText(QStringLiteral("/otra/personal"));
        QTest::keyClick(base.TxtPersonal, Qt::Key_Escape);
    });
    host.modales.push_back([&](QDialog& d) {
        auto& general = dynamic_cast<FrmConGen&>(d);
        general.textIniciales->setText(QStringLiteral("zz"));
        QTest::keyClick(general.textIniciales, Qt::Key_Escape);
        EXPECT_FALSE(general.isVisible());
    });

    MenuP::AbrirConfiguracion();

    EXPECT_EQ(host.modalesMostrados, (QStringList{"FrmConfig", "FrmBase", "FrmConGen"}));
    EXPECT_EQ(host.sinRespuesta, 0);
    EXPECT_TRUE(configAbierta);
    EXPECT_EQ(internoMostrado, QStringLiteral("/datos/internos/"));
    EXPECT_EQ(ini("BASESERVER", "PERSONAL"), QStringLiteral("/otra/personal/"));
    EXPECT_EQ(general("INICIALES"), QStringLiteral("ZZ"));
    EXPECT_TRUE(host.mensajes.empty());
}

// Opened from the start menu, the window is wide enough for a desktop's title bar to show
// "Parámetros / Configuración" whole: the caption in a bold sans title font beside the bar's icon and
// three buttons (openbox cut it to "Parámetr...figuración" at the buttons' width).
TEST_F(FrmConfigTest, TituloEntero) {
    int ancho = 0;
    host.modales.push_back([&](QDialog& d) { ancho = d.width(); });
    MenuP::AbrirConfiguracion();
    QFont titulo(QStringLiteral("Sans Serif"), 9, QFont::Bold);
    titulo.setStyleHint(QFont::SansSerif);
    const QFontMetrics fm(titulo);
    EXPECT_GE(ancho, fm.horizontalAdvance(QStringLiteral("Parámetros / Configuración")) + 4 * fm.height());
    EXPECT_LT(ancho, 400);
}

} // namespace
