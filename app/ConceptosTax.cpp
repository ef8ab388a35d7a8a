#include "app/ConceptosTax.h"

#include "data/TablasDelArmado.h"
#include "data/TextoExacto.h"

#include <QStringList>

namespace ConceptosTax {

using EntityStore::TextoExacto;

namespace {

// 0 filled, 1 only blanks, 2 Null: the same on both engines, whichever end
// each engine sorts Nulls to.
QString vacio(const QString& columna) {
    return QStringLiteral("case when %1 is null then 2 when trim(%1) = '' then 1 else 0 end").arg(columna);
}

// Without regard to case: on the server folded as `citext` folds and compared
// byte by byte (the database's own collation would order by its locale); on
// the embedded engine the NOCASE comparison, which folds the same letters.
QString sinCaso(EntityStore::Motor motor, const QString& columna) {
    return motor == EntityStore::Motor::PostgreSQL ? TablasDelArmado::Plegado(columna)
                                                   : columna + QStringLiteral(" collate nocase");
}

} // namespace

QString UnaFilaPorCodigo(EntityStore::Motor motor, const QString& condicion) {
    const QString letra = QStringLiteral("CTAXPOG"), nombre = QStringLiteral("ltaxabr");
    const QString vacios = QStringLiteral("case when trim(coalesce(%1, '')) = '' then 1 else 0 end + "
                                          "case when trim(coalesce(%2, '')) = '' then 1 else 0 end")
                               .arg(letra, nombre);
    const QStringList orden = {vacios,
                               vacio(letra),
                               sinCaso(motor, letra),
                               TextoExacto(motor, letra),
                               vacio(nombre),
                               sinCaso(motor, nombre),
                               TextoExacto(motor, nombre),
                               TextoExacto(motor, QStringLiteral("ctax"))};
    return QStringLiteral(
               "(select ctax, CTAXPOG, ltaxabr from (select ctax, CTAXPOG, ltaxabr, row_number() over "
               "(partition by ctax order by ") +
           orden.join(QStringLiteral(", ")) + QStringLiteral(") as n from tax") +
           (condicion.isEmpty() ? QString() : QStringLiteral(" where ") + condicion) +
           QStringLiteral(") tax_orden where n = 1)");
}

QString Obligacion(const QVariant& pgc) {
    return pgc.isNull() ? QStringLiteral("P") : pgc.toString().trimmed().toUpper();
}

} // namespace ConceptosTax
