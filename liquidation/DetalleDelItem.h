#pragma once
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class ModeloDeFilas;
class QLabel;
class QListWidget;
class QTableWidget;
class QTreeView;

// What the item window shows of an item beside its liquidation: the interno's
// FOB totals, the sub-item lines behind the item (behind every item for item
// 0), the certificates of origin of its sub-items, the item totals of item 0,
// and the item's additional information and advantages. Each list is read
// with one statement in a defined order, the same on both engines.
namespace DetalleDelItem {

// The interno's FOB over its groups, and over its items whose type is not "G"
// (a Null type is left out, as the comparison leaves it).
struct FobInterno {
    double grupos = 0;
    double itemsSinG = 0;
};
FobInterno LeerFobInterno(const QString& interno);

// The titles of the sub-item lines: "Descripcion", "Cantidad", "Unitario",
// "FOB Total", "Cant Est", "Articulo", "Sufijos".
QStringList TitulosLineas();
// The sub-item lines of an item (every group of the interno for item 0) in
// group order; the description only under the sub-regime "DJAI".
std::vector<QStringList> LineasSubitems(const QString& interno, int item, const QString& subregimen);
// Fills the list of sub-item lines; the description column shows only under "DJAI".
void LlenarLineas(QTreeView* vista, ModeloDeFilas* modelo, const QString& interno, int item,
                  const QString& subregimen);

// The certificate numbers of the sub-items that form an ordinary item (its
// groups' own sub-items and every sub-item linked to them), in sub-item order,
// repeats kept; none for item 0.
QStringList CertificadosOrigen(const QString& interno, int item);

// The FOB, freight and insurance of the items 1 and above.
struct TotalesItems {
    double fob = 0;
    double flete = 0;
    double seguro = 0;
};
TotalesItems LeerTotalesItems(const QString& interno);

// An item's additional information (code, value) in the order it was entered,
// a first row without code left out; its advantage codes as stored, in code
// order; whether one of them asks for the automatic liquidation.
struct InfoYVentajas {
    std::vector<std::pair<QString, QString>> info;
    QStringList ventajas;
    bool autoliquidacion = false;
};
InfoYVentajas LeerInfoYVentajas(const QString& interno, int item);
// Whether an advantage code, blanks around it ignored, asks for the automatic liquidation.
bool EsAutoliquidacion(const QString& codigo);
// Lays out the information grid (header "Info" / "Valor", 1700 and 3900 twips)
// and fills it; fills the advantage list and shows or hides the mark.
void LlenarInfoYVentajas(QTableWidget* grid, QListWidget* ventajas, QLabel* marca, const InfoYVentajas& datos);
// Appends one information row to the grid: the code, the value aligned left.
void AgregarFilaInfo(QTableWidget* grid, const QString& codigo, const QString& valor);

} // namespace DetalleDelItem
