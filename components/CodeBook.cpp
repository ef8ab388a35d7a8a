#include "components/CodeBook.h"

#include "app/Global.h"
#include "data/Broker.h"

namespace CodeBook {
namespace {
QString descripcion(EntityStore::Broker* broker, const QString& sql, const QString& codigo) {
    if (!broker) return {};
    auto cn = broker->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
    cn->Sql = sql;
    EntityStore::Recordset rs;
    if (!cn->crearrs(rs, {codigo})) return {};
    return rs.Fields(0).toString();
}
} // namespace

QString Describer::getSubRegimen(const QString& codigo) const {
    return descripcion(broker_, QStringLiteral("select descripcion from sta where id = ?"), codigo);
}

QString Describer::getAduanaDescripcion(const QString& codigo) const {
    return descripcion(broker_, QStringLiteral("select descripcion from aduana where id = ?"), codigo);
}
QString Describer::getVentajasListado() const {
    QString codigo, descripcion, extra;
    Global::CargarLista(QStringLiteral("VENTAJAS"), codigo, descripcion, extra);
    return codigo;
}
} // namespace CodeBook
