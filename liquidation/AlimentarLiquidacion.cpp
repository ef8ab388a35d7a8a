/*
 * Copies a carátula row, an item row and a tariff-position row into a ClassLiquidacion through its
 * setters, reading Null as 0 or empty. The private helpers come in two kinds. The lenient reads
 * (numero, texto, columnaONada) give 0 or empty for anything unreadable. The strict read (exigido,
 * and columnaExigida for position columns) raises error 13 naming the value. The tariff rates
 * combine the position's columns with the item's own concept rates from LeerTasasPropias.
 * SinPosicion clears the same members when the item has no position.
 */
#include "liquidation/AlimentarLiquidacion.h"

#include "data/Coercer.h"
#include "liquidation/ClassLiquidacion.h"
#include "platform/AppError.h"

namespace AlimentarLiquidacion {

namespace {

// The Source given to every error 13 raised here.
const QString kFuente = QStringLiteral("QUENDA.AlimentarLiquidacion");

double numero(const EntityStore::Recordset& rs, const char* campo) {
    return ValueKit::Coercer().EsNumero(rs.Fields(QLatin1String(campo)));
}

QString texto(const EntityStore::Recordset& rs, const char* campo) {
    return ValueKit::Coercer().EsNull(rs.Fields(QLatin1String(campo)));
}

// The value's text with its decimal mark turned into the user's, read as a
// number; false for a Null or a text that is not a number.
bool convertido(ClassLiquidacion& l, const QVariant& v, double& n) {
    // Cleared first, so every failing path reports 0 in `n`.
    n = 0;
    if (v.isNull() || !v.isValid()) return false;
    QString t = ValueKit::Coercer().EsNull(v);
    // Turns the value's decimal mark into the user's, so that a stored number reads the same
    // whichever mark the user's locale uses.
    l.ReemplazarSeparadorDecimal(t);
    return ValueKit::Coercer::LeerNumero(t, n);
}

// A value that must be a number: anything else raises 13 naming it.
double exigido(ClassLiquidacion& l, const QVariant& v, const QString& nombre) {
    double n = 0;
    // Error 13 carries the caller's description of the value, so the message names the field or
    // column that failed.
    if (!convertido(l, v, n))
        throw AppError(13, QStringLiteral("No coinciden los tipos: ") + nombre + QStringLiteral(" no es un número."),
                       kFuente);
    return n;
}

double columnaExigida(ClassLiquidacion& l, const EntityStore::Recordset& ncm, const char* columna) {
    return exigido(l, ncm.Fields(QLatin1String(columna)),
                   QStringLiteral("la columna \"") + QLatin1String(columna) + QStringLiteral("\" de la posición"));
}

// "Converted, then EsNumero": 0 for what is not a number.
double columnaONada(ClassLiquidacion& l, const EntityStore::Recordset& ncm, const char* columna) {
    // Gives 0 whenever the conversion fails, whatever LeerNumero left in `n`.
    double n = 0;
    return convertido(l, ncm.Fields(QLatin1String(columna)), n) ? n : 0;
}

} // namespace

void Caratula(ClassLiquidacion& l, const EntityStore::Recordset& rs) {
    l.CaratulaSubRegimen(texto(rs, "idsubreg"));
    l.CaratulaFobTotal(numero(rs, "fobdivisas"));
    // Both FOB totals start from the same fobdivisas value.
    l.CaratulaFobTotalSinG(numero(rs, "fobdivisas"));
    l.CaratulaFleteTotal(numero(rs, "fletedivisas"));
    l.CaratulaSeguroValor(numero(rs, "segurodivisas"));
    // Set after FOB, freight and insurance: a percentage fills an insurance of 0 from them.
    l.CaratulaSeguroProcent(numero(rs, "seguroporcentaje"));
    l.CaratulaFactordeConvergencia(numero(rs, "factorconver"));
    l.CaratulaAjusteIncluir(numero(rs, "ajusteincluir"));
    l.CaratulaAjusteDeducir(numero(rs, "ajustededucir"));
    // The FOB exchange factor is strict, while freight and insurance fall back to 0. `n` can be
    // reused because convertido clears it on each call.
    l.CaratulaDivisasFOB(exigido(l, rs.Fields(QStringLiteral("fobdivcambio")),
                                 QStringLiteral("el factor de cambio del FOB de la carátula (fobdivcambio)")));
    double n = 0;
    l.CaratulaDivisasFlete(convertido(l, rs.Fields(QStringLiteral("fletedivcambio")), n) ? n : 0);
    l.CaratulaDivisasSeguro(convertido(l, rs.Fields(QStringLiteral("segurodivcambio")), n) ? n : 0);
}

void Item(ClassLiquidacion& l, const EntityStore::Recordset& rs, bool calcularCoeficiente) {
    // Amounts, then item data, then adjustments, matching the item window's order.
    Importes(l, rs);
    DatosItem(l, rs, calcularCoeficiente);
    Ajustes(l, rs);
}

void Importes(ClassLiquidacion& l, const EntityStore::Recordset& rs) {
    l.FOBTotalITEM(numero(rs, "fobtotal"));
    l.FLETETotalITEM(numero(rs, "itflete"));
    l.SEGUROTotalITEM(numero(rs, "itseguro"));
}

void DatosItem(ClassLiquidacion& l, const EntityStore::Recordset& rs, bool calcularCoeficiente) {
    l.ItemEstadoMercaderia(texto(rs, "estadomerc"));
    l.GetMarcaImpuestosInternos(texto(rs, "ncm"));
    l.ItemCantidad(numero(rs, "cantidad"));
    l.ItemIdPais(texto(rs, "idpais"));
    l.ItmComsionesExt(numero(rs, "itcomext"));
    l.ItmImportacionTemporal(numero(rs, "insumostemp"));
    l.ItmImportacionTmpCons(numero(rs, "insumosacons"));
    l.ItemCoeficienteExportacion(numero(rs, "cofexp"));
    l.ItemCalcularCoeficienteExportacion(calcularCoeficiente);
    l.ItemCantidadDerechoEspecifico(numero(rs, "valorderesp"));
    const QString lista = texto(rs, "lista");
    l.ItemLista(lista);
    // The MERCOSUR mark ignores case, so "Mercosur" counts; mining needs exactly "S".
    l.ItemLISTA_MERCOSUR(lista.toUpper() == QStringLiteral("MERCOSUR"));
    l.ItemMineria(texto(rs, "mineria") == QStringLiteral("S"));
    // Every item starts with a mining rate of 1.
    l.ncmMineriaTasaLey(1);
}

void Ajustes(ClassLiquidacion& l, const EntityStore::Recordset& rs) {
    l.AJUSTEDEDUCIRtotalITEM(numero(rs, "ajusteded"));
    l.AJUSTEINCLUIRtotalITEM(numero(rs, "ajusteinc"));
}

// Keeps only the first row of each concept and ignores the rest. Rows (010, 5), (010, 7), (011,
// 0.5) give 5 and 0.5; other codes are skipped.
TasasPropias TasasDeFilas(const std::vector<std::pair<QString, QVariant>>& filas) {
    TasasPropias t;
    for (const auto& [codigo, tasa] : filas) {
        if (codigo == QStringLiteral("010") && !t.hay010) {
            t.hay010 = true;
            t.tasa010 = tasa;
        } else if (codigo == QStringLiteral("011") && !t.hay011) {
            t.hay011 = true;
            t.tasa011 = tasa;
        }
    }
    return t;
}

TasasPropias LeerTasasPropias(EntityStore::Connection& cn, const QString& interno, int item) {
    // Ordering by clave makes the lowest clave the row that counts.
    cn.Sql = QStringLiteral("select idconceptos, porcentaje from itemliq where interno = ? and iditem = ? and "
                            "idconceptos in ('010', '011') order by clave");
    EntityStore::Recordset rs;
    std::vector<std::pair<QString, QVariant>> filas;
    // With no rows, both marks stay false; the columns are read by position.
    if (cn.crearrs(rs, {interno, item}))
        for (; !rs.Eof(); rs.MoveNext())
            filas.emplace_back(rs.Fields(0).toString(), rs.Fields(1));
    return TasasDeFilas(filas);
}

void Posicion(ClassLiquidacion& l, const EntityStore::Recordset& ncm, const TasasPropias& propias) {
    const ValueKit::Coercer c;
    l.NcmUnidadDerechoEspecifico(texto(ncm, "020"));
    l.ncmExencionReduccionIVA(numero(ncm, "048"));

    const double propia010 = c.EsNumero(propias.tasa010);
    // The mark is written on every call. An own "010" rate of 0 or below falls back to column
    // "015", read strictly, with the mark off.
    l.NcmDerechodeImportacionExtrazonaForce(propias.hay010 && propia010 > 0);
    if (propias.hay010 && propia010 > 0)
        l.NcmDerechodeImportacionExtrazona(propia010);
    else if (propias.hay010)
        l.NcmDerechodeImportacionExtrazona(columnaExigida(l, ncm, "015"));
    else
        l.NcmDerechodeImportacionExtrazona(0);

    const double propia011 = c.EsNumero(propias.tasa011);
    // Unlike "010", any non-zero own rate wins here, negative ones included.
    if (propias.hay011 && propia011 != 0)
        l.NcmTasaEstadistica(propia011);
    else if (propias.hay011)
        l.NcmTasaEstadistica(columnaExigida(l, ncm, "016"));
    else
        l.NcmTasaEstadistica(0);

    // "017", "053", "019" and "023" fall back to 0; "018" and "026" raise error 13 instead.
    l.ncmCantidadDerechoEspecifico(columnaONada(l, ncm, "017"));
    l.NcmDerechodeExpo(columnaExigida(l, ncm, "018"));
    l.NcmIndicadorMaximoArancel(columnaONada(l, ncm, "053"));
    l.ncmReintegroFijo(columnaONada(l, ncm, "019"));
    l.ncmReintFijoIntraZona(columnaONada(l, ncm, "023"));
    l.ncm_AEC(texto(ncm, "028"));
    l.ncmValor_AEC(columnaExigida(l, ncm, "026"));
}

void SinPosicion(ClassLiquidacion& l) {
    // Sets every member that Posicion sets, so nothing carries over from the previous item.
    l.NcmUnidadDerechoEspecifico(QString());
    l.ncmExencionReduccionIVA(0);
    l.NcmDerechodeImportacionExtrazonaForce(false);
    l.NcmDerechodeImportacionExtrazona(0);
    l.NcmTasaEstadistica(0);
    l.ncmCantidadDerechoEspecifico(0);
    l.NcmDerechodeExpo(0);
    l.NcmIndicadorMaximoArancel(0);
    l.ncmReintegroFijo(0);
    l.ncmReintFijoIntraZona(0);
    l.ncm_AEC(QString());
    l.ncmValor_AEC(0);
}

bool FormaDePosicion(const QString& posicion) {
    // Only the length is checked, not the characters.
    return posicion.size() == 15 || posicion.size() == 14;
}

} // namespace AlimentarLiquidacion
