#include "liquidation/CargaLiquidacion.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "data/Recordset.h"
#include "liquidation/AlimentarLiquidacion.h"

namespace CargaLiquidacion {

bool LeerCaratula(const QString& interno, EntityStore::Recordset& rs) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select * from caratula where interno = ?");
    return cn->crearrs(rs, {interno});
}

void Caratula(const EntityStore::Recordset& rs, ClassLiquidacion& calculo) {
    AlimentarLiquidacion::Caratula(calculo, rs);
}

} // namespace CargaLiquidacion
