#include "BaseDePrueba.h"
#include "MedidaDelMarco.h"

#include "nomenclator/FrmCargaSufijos.h"
#include "nomenclator/FrmPosicion.h"
#include "nomenclator/FrmSufijos.h"
#include "platform/ScriptedUiHost.h"

#include <QLineEdit>
#include <memory>

// The nomenclature's dialogs (the position browser, the suffix windows) open
// no larger than the main window, with nothing in them cut.
class DialogosDelNomencladorTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(DialogosDelNomencladorTest);

TEST_P(DialogosDelNomencladorTest, CadaDialogoCabeComoDialogo) {
    UiHost::ScriptedHost host;
    MedidaDelMarco::CadaDialogoCabe({
        {"FrmPosicion", [] { return std::make_unique<FrmPosicion>(); }},
        {"FrmSufijos", [] { return std::make_unique<FrmSufijos>(); }},
        {"FrmCargaSufijos", [] { return std::make_unique<FrmCargaSufijos>(); }},
    });
}

// The position browser's box shows a whole position with its letter.
TEST_P(DialogosDelNomencladorTest, PosicionEntera) {
    FrmPosicion f;
    f.show();
    EXPECT_TRUE(MedidaDelMarco::MuestraEntero(f.TxtNcm, QStringLiteral("8471.30.12.000A")));
}
