#include "ArmadoDePrueba.h"

#include "MedidaDelMarco.h"
#include "assembly/FrmABMClientes.h"
#include "assembly/FrmArmarItem.h"
#include "assembly/FrmMostrarDatos.h"
#include "platform/ControlTag.h"

#include <QPlainTextEdit>

// The assembly's windows at 96 dots per inch with the program's fonts are no
// larger than the main window.
class VentanasEnElMarcoTest : public ArmadoDePrueba {
protected:
    UiHost::ScriptedHost host;
};
QUENDA_EN_AMBOS_MOTORES(VentanasEnElMarcoTest);

// The progress window, measured while its run is under way.
TEST_P(VentanasEnElMarcoTest, ProgresoCabeComoDialogo) {
    FrmArmarItem* ventana = nullptr;
    bool medido = false;
    CorridaArmado::ListaDePasos = [&] {
        return std::vector<PasoArmado>{Paso(1, [&](ValoresArmado&) {
            medido = true;
            EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(ventana));
        })};
    };
    FrmArmarItem w(QStringLiteral("A-1"), {});
    ventana = &w;
    host.modales.push_back([&w](QDialog&) {
        for (int i = 0; i < 5 && ControlTag::Tag(&w) == QStringLiteral("0"); ++i)
            QCoreApplication::processEvents();
    });
    UiHost::MostrarModal(w);
    EXPECT_TRUE(medido);
}

// The results window with a long report, and the client's answer window.
TEST_P(VentanasEnElMarcoTest, ResultadosYClienteCabenComoDialogos) {
    FrmMostrarDatos resultados;
    QStringList lineas;
    for (int i = 0; i < 60; ++i)
        lineas << QStringLiteral("Subitem %1 sin kilos brutos: 8471.30.12.100W COMPUTADORA PORTATIL DE CATORCE "
                                 "PULGADAS CON TECLADO EN ESPANOL")
                      .arg(i);
    resultados.Txt->setPlainText(lineas.join(QLatin1Char('\n')));
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&resultados));
    FrmABMClientes cliente(QStringLiteral("A-1"));
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&cliente));
}
