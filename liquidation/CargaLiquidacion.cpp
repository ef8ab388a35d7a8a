#include "liquidation/CargaLiquidacion.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "data/Recordset.h"
#include "liquidation/ClassLiquidacion.h"
#include "platform/AppError.h"

namespace CargaLiquidacion {

namespace {

const QString kFuente = QStringLiteral("QUENDA.CargaLiquidacion");

// A factor read by the number rule; absent when Null or not a number.
bool factor(const QVariant& v, double& numero) {
    if (v.isNull() || !v.isValid()) return false;
    return ValueKit::Coercer::LeerNumero(ValueKit::Coercer().EsNull(v), numero);
}

} // namespace

bool LeerCaratula(const QString& interno, EntityStore::Recordset& rs) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select * from caratula where interno = ?");
    return cn->crearrs(rs, {interno});
}

void Caratula(const EntityStore::Recordset& rs, ClassLiquidacion& calculo) {
    const ValueKit::Coercer c;
    auto numero = [&](const char* columna) { return c.EsNumero(rs.Fields(QLatin1String(columna))); };
    calculo.CaratulaSubRegimen(c.EsNull(rs.Fields(QStringLiteral("idsubreg"))));
    calculo.CaratulaFobTotal(numero("fobdivisas"));
    calculo.CaratulaFobTotalSinG(numero("fobdivisas"));
    calculo.CaratulaFleteTotal(numero("fletedivisas"));
    calculo.CaratulaSeguroValor(numero("segurodivisas"));
    // Derives the insurance amount from FOB and freight when the amount is 0.
    calculo.CaratulaSeguroProcent(numero("seguroporcentaje"));
    calculo.CaratulaFactordeConvergencia(numero("factorconver"));
    calculo.CaratulaAjusteIncluir(numero("ajusteincluir"));
    calculo.CaratulaAjusteDeducir(numero("ajustededucir"));
    double f = 0;
    if (!factor(rs.Fields(QStringLiteral("fobdivcambio")), f))
        throw AppError(13,
                       QStringLiteral("El factor de conversión de la divisa FOB de la carátula (fobdivcambio) "
                                      "no es un número"),
                       kFuente);
    calculo.CaratulaDivisasFOB(f);
    calculo.CaratulaDivisasFlete(factor(rs.Fields(QStringLiteral("fletedivcambio")), f) ? f : 0);
    calculo.CaratulaDivisasSeguro(factor(rs.Fields(QStringLiteral("segurodivcambio")), f) ? f : 0);
}

} // namespace CargaLiquidacion
