#include "components/CodeBook.h"

#include "app/Global.h"
#include "data/Broker.h"

namespace CodeBook {
namespace {
QString descripcion(EntityStore::Broker* broker, const QString& sql, const QString& codigo,
                    const QString& entidad = QStringLiteral("SYSTABLAS")) {
    if (!broker || codigo.isEmpty()) return {};
    auto cn = broker->getDataConnectionByEntity(entidad);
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
QString Describer::getUnidadesDescripcion(const QString& codigo) const {
    return descripcion(broker_, QStringLiteral("select descripcion from UNIDADES where id = ?"), codigo);
}

QString Describer::getPaisDescripcion(const QString& codigo) const {
    return descripcion(broker_, QStringLiteral("select descripcion from PAIS where id = ?"), codigo);
}

QString Describer::getEstadoMercaderiaDescripcion(const QString& codigo) const {
    return descripcion(broker_, QStringLiteral("select descripcion from ESTADOMERCADERIA where id = ?"), codigo,
                       QStringLiteral("INTERNOS"));
}

QString Describer::getVentajasListado() const {
    QString codigo, descripcion, extra;
    Global::CargarLista(QStringLiteral("VENTAJAS"), codigo, descripcion, extra);
    return codigo;
}
} // namespace CodeBook
