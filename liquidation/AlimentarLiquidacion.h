#pragma once
#include "data/Broker.h"

#include <QString>
#include <utility>
#include <vector>

class ClassLiquidacion;

// What the item liquidation run gives the calculator, without any window: the
// carátula row, an item row and the item's tariff position. The item window and
// the liquidation printout feed their calculators through these routines, so
// that both compute the same bases for the same item.
namespace AlimentarLiquidacion {

// The carátula row (a "select *" of caratula) into the header members. Null
// amounts read as 0 and a Null sub-regime as empty; the exchange factors are
// read with either decimal mark. A FOB factor that is Null or not a number
// raises 13 naming the field; a freight or insurance factor that is not a
// number gives 0.
void Caratula(ClassLiquidacion& l, const EntityStore::Recordset& caratula);

// The item row (a "select *" of item) into the item members, in the item
// window's order: amounts, goods state, the position's internal-tax mark,
// quantity, country, commissions, supplies, export coefficient (computed when
// `calcularCoeficiente`), specific-duty quantity, list and its MERCOSUR mark,
// mining, and the two adjustments. Nulls read as 0 or empty.
void Item(ClassLiquidacion& l, const EntityStore::Recordset& item, bool calcularCoeficiente);
// The same in the three stretches the item window loads at its own moments:
// the amounts (FOB, freight, insurance), the item's data from the goods state
// to the mining rate, and the two adjustments.
void Importes(ClassLiquidacion& l, const EntityStore::Recordset& item);
void DatosItem(ClassLiquidacion& l, const EntityStore::Recordset& item, bool calcularCoeficiente);
void Ajustes(ClassLiquidacion& l, const EntityStore::Recordset& item);

// The item's own import-duty ("010") and statistical-fee ("011") rates, as its
// liquidation rows hold them (the first row of each concept).
struct TasasPropias {
    bool hay010 = false;
    QVariant tasa010;
    bool hay011 = false;
    QVariant tasa011;
};
TasasPropias LeerTasasPropias(EntityStore::Connection& internos, const QString& interno, int item);
// The same from rows already read (concept code, rate), in the order they were stored.
TasasPropias TasasDeFilas(const std::vector<std::pair<QString, QVariant>>& filas);

// The position's row of ncm (found by Posicion::LeerExacta) into the tariff
// members. The import-duty rate is the item's own "010" rate when above 0 (the
// rate then marked as forced), else the nomenclature's when the item has the
// row, else 0; the statistical fee is the item's own "011" rate when not 0,
// else the nomenclature's when the item has the row, else 0. The forced mark is
// set for every item, so one item's own rate never carries over to the next.
// A rate column read as a number ("015" and "016" when used, "018", "026") that
// is Null or not a number raises 13 naming the column.
void Posicion(ClassLiquidacion& l, const EntityStore::Recordset& ncm, const TasasPropias& propias);

// A position missing from the nomenclature: the tariff members cleared (rates
// 0, no marks), so the item never borrows the previous item's rates.
void SinPosicion(ClassLiquidacion& l);

// Whether the position has the form the nomenclature is looked up with (15
// characters, or 14 without the check letter).
bool FormaDePosicion(const QString& posicion);

} // namespace AlimentarLiquidacion
