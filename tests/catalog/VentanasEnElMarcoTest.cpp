/*
 * Checks that the catalogue window fits the main window's area, and that its pick list and both
 * article filters fit as dialogs. Each test gets a fresh scripted host.
 */
#include "BaseDePrueba.h"

#include "MedidaDelMarco.h"
#include "catalog/FilasModelo.h"
#include "catalog/FrmArticulos.h"
#include "catalog/FrmCatArticulos.h"
#include "catalog/FrmCatArticulosBuscar.h"
#include "catalog/FrmbArticulos.h"
#include "components/Companion.h"
#include "platform/ScriptedUiHost.h"

#include <memory>

// The catalogue's windows at 96 dots per inch with the program's fonts: the
// catalogue in the main window's area, its pick list and filters no larger
// than the main window.
class VentanasEnElMarcoTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Companion::Limpiar();
        host = std::make_unique<UiHost::ScriptedHost>();
    }
    void TearDown() override {
        host.reset();
        PruebaConBase::TearDown();
    }
    std::unique_ptr<UiHost::ScriptedHost> host;
};
QUENDA_EN_AMBOS_MOTORES(VentanasEnElMarcoTest);

TEST_P(VentanasEnElMarcoTest, CatalogoCabeEnElMarco) {
    // Deleted by hand after the check; a failed EXPECT does not return, so the delete still runs.
    auto* catalogo = new FrmCatArticulos;
    EXPECT_TRUE(MedidaDelMarco::CabeEnElMarco(catalogo));
    delete catalogo;
}

TEST_P(VentanasEnElMarcoTest, ListaYFiltrosCabenComoDialogos) {
    // The filters are given target models, one with six columns and one with four.
    FilasModelo destino({"a", "b", "c", "d", "e", "f"});
    FrmCatArticulosBuscar lista(QStringLiteral("REP"));
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&lista));
    FrmArticulos filtro(QStringLiteral("REP"), &destino);
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&filtro));
    FilasModelo destino2({"a", "b", "c", "d"});
    FrmbArticulos filtroDeLista(QStringLiteral("REP"), &destino2);
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&filtroDeLista));
}
