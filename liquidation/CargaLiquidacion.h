#pragma once
#include <QString>

class ClassLiquidacion;
namespace EntityStore {
class Recordset;
}

// What a calculator is given before it computes an interno's items, read
// from the database rows without any window: the item window and the
// liquidation printout use the same routines.
namespace CargaLiquidacion {

// The carátula row of an interno ("select * from caratula"); false when the
// interno has none.
bool LeerCaratula(const QString& interno, EntityStore::Recordset& rs);

// The carátula row's amounts, currencies' factors and adjustments into the
// calculator, in the order the calculator needs them (the insurance
// percentage after FOB, freight and insurance amount). A Null amount reads
// as 0 and a Null sub-regime as empty; the FOB factor must be a number
// (either decimal separator): Null or any other text raises AppError 13
// naming the column, after the values before it were set. A freight or
// insurance factor that is not a number gives 0.
void Caratula(const EntityStore::Recordset& rs, ClassLiquidacion& calculo);

} // namespace CargaLiquidacion
