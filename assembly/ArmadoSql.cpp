/*
 * Helpers that run the assembly's statements on the connection of entity "INTERNOS" and build the
 * SQL fragments that differ between PostgreSQL and the embedded engine. Each helper that runs SQL
 * fetches the connection anew from the global data manager, sets its Sql text and runs it with the
 * bound values. The fragment builders test EnServidor on every call and, off the server, return
 * the column unchanged.
 */
#include "assembly/ArmadoSql.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "data/Broker.h"
#include "data/TablasDelArmado.h"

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
    // Only the first column of the row Leer left the recordset on is read; any further rows and
    // columns are ignored.
    return rs.RecordCount() > 0 ? rs.Fields(0) : QVariant();
}

QString Redondeo(const QString& expresion, const QString& mascara) {
    return ModGif::FormatearNumeroSQL(kEntidad, expresion, mascara);
}

bool EnServidor() {
    return Global::gDAM->motor() == EntityStore::Motor::PostgreSQL;
}

QString SinCaso(const QString& columna) {
    // For a column "descripcion" on the server this yields lower(cast(descripcion as text)).
    return EnServidor() ? QStringLiteral("lower(cast(") + columna + QStringLiteral(" as text))") : columna;
}

QString Clave(const QString& columna) {
    return EnServidor() ? TablasDelArmado::Plegado(columna) : columna;
}

QString Clave(const QStringList& columnas, const QStringList& sinTexto) {
    QStringList c;
    // Columns listed in sinTexto pass through bare, since the folding is meant for text; the rest
    // go through the single-column Clave.
    for (const QString& col : columnas) c << (sinTexto.contains(col) ? col : Clave(col));
    return c.join(QStringLiteral(", "));
}

QString DelGrupo(const QString& columna) {
    // With collate "C", min compares bytes, so among "abc" and "ABC" it picks "ABC", because
    // capital letters have lower byte values.
    return EnServidor() ? QStringLiteral("min(cast(") + columna + QStringLiteral(" as text) collate \"C\")") : columna;
}

QString DelInterno(const QString& tabla, const QString& columna) {
    return TablasDelArmado::InternoIgual(Global::gDAM->motor(), tabla, columna);
}

EntityStore::ConnectionPtr Conexion() {
    return Global::gDAM->getDataConnectionByEntity(kEntidad);
}

void SinBuclesAnidados(EntityStore::Connection& cn, bool activo) {
    if (!EnServidor()) return;
    // A set local lasts only to the end of the current transaction, so a call made outside one
    // leaves the server's setting as it was.
    cn.Sql = activo ? QStringLiteral("set local enable_nestloop = off")
                    : QStringLiteral("set local enable_nestloop to default");
    cn.Ejecutar();
}

void MemoriaDeLaCorrida(EntityStore::Connection& cn) {
    if (!EnServidor()) return;
    cn.Sql = QStringLiteral("set local work_mem = '64MB'");
    cn.Ejecutar();
}

} // namespace ArmadoSql
