#pragma once
#include "data/Recordset.h"

#include <QString>
#include <QVariantList>

// The statements of the assembly steps, all on the "INTERNOS" connection,
// with bound values.
namespace ArmadoSql {

// Runs a query; the recordset is positioned on the first row (empty when none came back).
EntityStore::Recordset Leer(const QString& sql, const QVariantList& valores = {});
// Runs a command; returns the affected rows.
long Ejecutar(const QString& sql, const QVariantList& valores = {});
// The first column of the first row; an invalid value when no row came back.
QVariant Valor(const QString& sql, const QVariantList& valores = {});
// `expresion` rounded by the database to the decimals of the mask ("00.00" by default).
QString Redondeo(const QString& expresion, const QString& mascara = QStringLiteral("00.00"));

// One unit of work on the INTERNOS data (a savepoint when a transaction is
// already open): undone when it goes out of scope unconfirmed.
class Unidad {
public:
    Unidad();
    ~Unidad();
    Unidad(const Unidad&) = delete;
    Unidad& operator=(const Unidad&) = delete;
    void confirmar();
    void deshacer();

private:
    bool terminada_ = false;
};

} // namespace ArmadoSql
