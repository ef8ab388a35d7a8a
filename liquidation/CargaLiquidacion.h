#pragma once
#include <QString>
#include <optional>

class ClassLiquidacion;
namespace EntityStore {
class Connection;
class Recordset;
}

// What a calculator is given before it computes an interno's items, read
// from the database rows without any window: the item window and the
// liquidation printout use the same routines.
namespace CargaLiquidacion {

// The carátula row of an interno ("select * from caratula"); false when the
// interno has none.
bool LeerCaratula(const QString& interno, EntityStore::Recordset& rs);

// The carátula row into the calculator: the printout's routine
// (AlimentarLiquidacion::Caratula), one rule for both.
void Caratula(const EntityStore::Recordset& rs, ClassLiquidacion& calculo);

// An item's row ("select * from item"); false when the interno has no such item.
bool LeerItem(const QString& interno, const QString& item, EntityStore::Recordset& rs);

// The row of a position in the nomenclature, looked up without its check
// letter (first 10 characters and characters 12 to 14). False for a position
// that is not 15 or 14 characters long, or that the nomenclature lacks.
bool LeerPosicion(const QString& posicion, EntityStore::Recordset& ncm);

// The position's row and the item's own "010"/"011" rates into the
// calculator (AlimentarLiquidacion::Posicion).
void Posicion(const EntityStore::Recordset& ncm, const QString& interno, int item, ClassLiquidacion& calculo);

// China's minimum specific duty of a position: the amount of its DIEMCHINA
// row (the position's first 10 characters), none without a row.
std::optional<double> LeerDiemChina(const QString& posicion);
// The two settings and the row into the calculator. The mark follows the row:
// set with a row, cleared without one. No computation reads these values.
void DiemChina(const std::optional<double>& diem, ClassLiquidacion& calculo);

// Spreads an adjustment over the interno's items in proportion to their FOB:
// every item other than item 0 whose type is not "G" gets in `columna`
// ("ajusteinc" or "ajusteded") its FOB × `monto` ÷ `divisor`, rounded to two
// decimals (half away from zero) by the database. One statement on the given
// connection; a `divisor` of 0 spreads nothing and answers false. A Null type
// gets no share; the shares are not corrected to add up to `monto`.
bool RepartirAjuste(EntityStore::Connection& cn, const QString& interno, const QString& columna, double monto,
                    double divisor);

} // namespace CargaLiquidacion
