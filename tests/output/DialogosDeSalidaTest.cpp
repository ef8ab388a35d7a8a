#include "BaseDePrueba.h"
#include "MedidaDelMarco.h"

#include "output/FrmConceptos.h"
#include "output/FrmDatos.h"
#include "output/FrmLstDiv.h"
#include "output/FrmProcesando.h"
#include "output/FrmReferencias.h"
#include "platform/ScriptedUiHost.h"

#include <QLineEdit>
#include <memory>

// The quote's dialogs open no larger than the main window, with nothing in
// them cut.
class DialogosDeSalidaTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(DialogosDeSalidaTest);

TEST_P(DialogosDeSalidaTest, CadaDialogoCabeComoDialogo) {
    UiHost::ScriptedHost host;
    QWidget presupuesto;
    MedidaDelMarco::CadaDialogoCabe({
        {"FrmConceptos", [&] { return std::make_unique<FrmConceptos>(&presupuesto); }},
        {"FrmReferencias", [&] { return std::make_unique<FrmReferencias>(&presupuesto); }},
        {"FrmDatos", [&] { return std::make_unique<FrmDatos>(&presupuesto); }},
        {"FrmLstDiv", [&] { return std::make_unique<FrmLstDiv>(QStringLiteral("P-1"), &presupuesto); }},
        {"FrmProcesando", [&] { return std::make_unique<FrmProcesando>(&presupuesto); }},
    });
}

// The amount box of a quote line shows a large amount whole.
TEST_P(DialogosDeSalidaTest, ImporteDeLaLineaEntero) {
    FrmDatos f;
    f.show();
    EXPECT_TRUE(MedidaDelMarco::MuestraEntero(f.TxtValor, QStringLiteral("99999999,99")));
}
