#include "assembly/ArmadoSql.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "data/Broker.h"

namespace ArmadoSql {

namespace {
const QString kEntidad = QStringLiteral("INTERNOS");
}

EntityStore::Recordset Leer(const QString& sql, const QVariantList& valores) {
    auto cn = Global::gDAM->getDataConnectionByEntity(kEntidad);
    cn->Sql = sql;
    EntityStore::Recordset rs;
    cn->crearrs(rs, valores);
    return rs;
}

long Ejecutar(const QString& sql, const QVariantList& valores) {
    auto cn = Global::gDAM->getDataConnectionByEntity(kEntidad);
    cn->Sql = sql;
    return cn->Ejecutar(valores);
}

QVariant Valor(const QString& sql, const QVariantList& valores) {
    EntityStore::Recordset rs = Leer(sql, valores);
    return rs.RecordCount() > 0 ? rs.Fields(0) : QVariant();
}

QString Redondeo(const QString& expresion, const QString& mascara) {
    return ModGif::FormatearNumeroSQL(kEntidad, expresion, mascara);
}

EntityStore::ConnectionPtr Conexion() {
    return Global::gDAM->getDataConnectionByEntity(kEntidad);
}

void SinBuclesAnidados(EntityStore::Connection& cn, bool activo) {
    if (Global::gDAM->motor() != EntityStore::Motor::PostgreSQL) return;
    cn.Sql = activo ? QStringLiteral("set local enable_nestloop = off")
                    : QStringLiteral("set local enable_nestloop to default");
    cn.Ejecutar();
}

} // namespace ArmadoSql
