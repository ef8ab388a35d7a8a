/*
 * Answers descriptions of the customs code tables and ONCCA lists by running a one-parameter query
 * through the data-access component, and answers the list members through the program's generic
 * pick list. Every lookup goes through one private helper. It takes a connection for an entity
 * (SYSTABLAS for the customs tables and ONCCA lists, INTERNOS for the tables kept with
 * operations), binds the values and returns the first field. An empty code, an unbound broker or a
 * failed crearrs each give the empty text, so callers can show the result directly.
 */
#include "components/CodeBook.h"

#include "app/Global.h"
#include "data/Broker.h"

namespace CodeBook {
namespace {
// Returns the recordset's first field as text. It answers the empty text when no broker is bound
// or when crearrs returns false.
QString descripcion(EntityStore::Broker* broker, const char* entidad, const QString& sql,
                    const QVariantList& valores) {
    if (!broker) return {};
    auto cn = broker->getDataConnectionByEntity(QLatin1String(entidad));
    cn->Sql = sql;
    EntityStore::Recordset rs;
    if (!cn->crearrs(rs, valores)) return {};
    return rs.Fields(0).toString();
}
QString descripcion(EntityStore::Broker* broker, const QString& sql, const QString& codigo) {
    // An empty code skips the query entirely.
    if (codigo.isEmpty()) return {};
    return descripcion(broker, "SYSTABLAS", sql, {codigo});
}
// The code tables kept with the operations: no statement for an empty code.
QString deInternos(EntityStore::Broker* broker, const char* tabla, const QString& codigo) {
    if (codigo.isEmpty()) return {};
    // The table name is spliced into the statement text and only the code is bound, because a
    // query parameter cannot name a table. The names come only from the fixed literals passed by
    // the members below.
    return descripcion(broker, "INTERNOS",
                       QStringLiteral("select descripcion from %1 where id = ?").arg(QLatin1String(tabla)),
                       {codigo});
}
} // namespace

QString Describer::getSubRegimen(const QString& codigo) const {
    // Sub-regimes, customs offices, units and countries are all read through the SYSTABLAS entity.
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
    return deInternos(broker_, "ESTADOMERCADERIA", codigo);
}

QString Describer::getCodigoEmbarqueDescripcion(const QString& codigo) const {
    return deInternos(broker_, "codemb", codigo);
}

QString Describer::getTipoEmbarqueDescripcion(const QString& codigo) const {
    return deInternos(broker_, "tipoemb", codigo);
}

QString Describer::getVIADescripcion(const QString& codigo) const {
    return deInternos(broker_, "via", codigo);
}

QString Describer::getVentajasListado() const {
    QString codigo, descripcion, extra;
    // Global::CargarLista fills all three outputs, but only the chosen code is returned; the
    // description and extra text are dropped.
    Global::CargarLista(QStringLiteral("VENTAJAS"), codigo, descripcion, extra);
    return codigo;
}

// ---- ONCCA

QString Describer::oncca(const char* lista, const QString& codigo) const {
    // All ONCCA lists share the table codigos_oncca and are told apart by the lista column. For
    // example, oncca("ESPECIE", c) binds "ESPECIE" and c.
    if (codigo.isEmpty()) return {};
    return descripcion(broker_, "SYSTABLAS",
                       QStringLiteral("select descripcion from codigos_oncca where lista = ? and id = ?"),
                       {QString::fromLatin1(lista), codigo});
}

// The list's pick-list key is "ONCCA-" and the list's name.
QString Describer::onccaListado(const char* lista) {
    QString codigo, descripcion, extra;
    // For example, the cuts list opens under the key "ONCCA-CORTES".
    Global::CargarLista(QStringLiteral("ONCCA-") + QLatin1String(lista), codigo, descripcion, extra);
    return codigo;
}

QString Describer::getONCCAAcuerdoListado() const { return onccaListado("ACUERDO"); }
QString Describer::getONCCACategoriaListado() const { return onccaListado("CATEGORIA"); }
// The filter argument is ignored, so the list always offers every cut.
QString Describer::getONCCACortesListado(const QString&) const { return onccaListado("CORTES"); }
QString Describer::getONCCAElaboradorListado() const { return onccaListado("ELABORADOR"); }
QString Describer::getONCCAEspecieListado() const { return onccaListado("ESPECIE"); }
QString Describer::getONCCAFaneadorListado() const { return onccaListado("FANEADOR"); }
QString Describer::getONCCAMecoorgbioListado() const { return onccaListado("MECOORGBIO"); }
QString Describer::getONCCAres3106Listado() const { return onccaListado("RES3106"); }
QString Describer::getONCCASisProListado() const { return onccaListado("SISPRO"); }

QString Describer::getONCCAAcuerdo(const QString& c) const { return oncca("ACUERDO", c); }
QString Describer::getONCCACategoria(const QString& c) const { return oncca("CATEGORIA", c); }
// The second argument is ignored; a cut is looked up by list and code only.
QString Describer::getONCCACortes(const QString& c, const QString&) const { return oncca("CORTES", c); }
QString Describer::getONCCAElaborador(const QString& c) const { return oncca("ELABORADOR", c); }
QString Describer::getONCCAEspecie(const QString& c) const { return oncca("ESPECIE", c); }
QString Describer::getONCCAFaneador(const QString& c) const { return oncca("FANEADOR", c); }
QString Describer::getONCCAMecoorgbio(const QString& c) const { return oncca("MECOORGBIO", c); }
QString Describer::getONCCAres3106(const QString& c) const { return oncca("RES3106", c); }
QString Describer::getONCCASisPro(const QString& c) const { return oncca("SISPRO", c); }
} // namespace CodeBook
