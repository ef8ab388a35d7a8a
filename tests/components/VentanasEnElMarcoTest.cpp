#include "BaseDePrueba.h"

#include "MedidaDelMarco.h"
#include "components/ClientDirectory.h"
#include "components/TempStockLista.h"
#include "platform/ScriptedUiHost.h"

// The components' pickers at 96 dots per inch with the program's fonts are no
// larger than the main window.
class VentanasEnElMarcoTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(VentanasEnElMarcoTest);

TEST_P(VentanasEnElMarcoTest, DirectorioDeClientesCabeComoDialogo) {
    UiHost::ScriptedHost host;
    ClientDirectory::FrmClientes clientes(&broker(), true, nullptr);
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&clientes));
}

// The stock picker with its eight columns as wide as they are asked.
TEST(ListaDeStock, CabeComoDialogo) {
    TempStock::Lista stock(QStringLiteral("FrmStockInsumos"), QStringLiteral("Stock de Importación Temporaria"),
                           {QStringLiteral("Catálogo"), QStringLiteral("Artículo"), QStringLiteral("Descripción"),
                            QStringLiteral("Posición"), QStringLiteral("Unidad"), QStringLiteral("Precio"),
                            QStringLiteral("País"), QStringLiteral("Disponible")},
                           {80, 110, 300, 130, 60, 100, 50, 90},
                           {{"TEMP", "NB14", "NOTEBOOK", "8471.30.12.100W", "07", "450,00", "310", "10,00"}});
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&stock));
}
