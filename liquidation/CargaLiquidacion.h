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

// The carátula row into the calculator: the printout's routine
// (AlimentarLiquidacion::Caratula), one rule for both.
void Caratula(const EntityStore::Recordset& rs, ClassLiquidacion& calculo);

} // namespace CargaLiquidacion
