/*
 * Reads the carátula, item, nomenclature and China-duty rows that feed a ClassLiquidacion, and
 * hands them to AlimentarLiquidacion's routines; it also holds one update that spreads an
 * adjustment over items. Each reader opens its own connection by entity (INTERNOS, NCM or
 * SYSTABLAS). A caller reads with a Leer function first, then passes the recordset to the matching
 * loader.
 */
#include "liquidation/CargaLiquidacion.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "data/Recordset.h"
#include "liquidation/AlimentarLiquidacion.h"
#include "liquidation/ClassLiquidacion.h"
#include "nomenclator/Posicion.h"

namespace CargaLiquidacion {

bool LeerCaratula(const QString& interno, EntityStore::Recordset& rs) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select * from caratula where interno = ?");
    return cn->crearrs(rs, {interno});
}

void Caratula(const EntityStore::Recordset& rs, ClassLiquidacion& calculo) {
    AlimentarLiquidacion::Caratula(calculo, rs);
}

bool LeerItem(const QString& interno, const QString& item, EntityStore::Recordset& rs) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select * from item where id = ? and interno = ?");
    // The item is bound as a number taken from the text; a text that is not a number becomes 0,
    // which selects item 0.
    return cn->crearrs(rs, {item.toInt(), interno});
}

bool LeerPosicion(const QString& posicion, EntityStore::Recordset& ncm) {
    // The shape check runs before any connection is requested.
    if (!AlimentarLiquidacion::FormaDePosicion(posicion)) return false;
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
    return Posicion::LeerExacta(*cn, QStringLiteral("*"), posicion, false, ncm);
}

void Posicion(const EntityStore::Recordset& ncm, const QString& interno, int item, ClassLiquidacion& calculo) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    AlimentarLiquidacion::Posicion(calculo, ncm, AlimentarLiquidacion::LeerTasasPropias(*cn, interno, item));
}

std::optional<double> LeerDiemChina(const QString& posicion) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
    cn->Sql = QStringLiteral("select diem from DIEMCHINA where ncm = ?");
    EntityStore::Recordset rs;
    // Only the first 10 characters are looked up, so positions that share them share one amount. A
    // failed read gives no value, which DiemChina turns into a cleared mark.
    if (!cn->crearrs(rs, {posicion.left(10)})) return std::nullopt;
    return ValueKit::Coercer().EsNumero(rs.Fields(0));
}

void DiemChina(const std::optional<double>& diem, ClassLiquidacion& calculo) {
    calculo.ncmDIEMPREFPorcValor(Global::gDiemChinaPrefPorc);
    calculo.ncmDIEMIndMaxArancelValor(Global::gDiemChinaIndMaxArancel);
    calculo.ncmCalculaDIEMCHINA(diem.has_value());
    if (diem) calculo.ncmDIEMCHINAValor(*diem);
}

bool RepartirAjuste(EntityStore::Connection& cn, const QString& interno, const QString& columna, double monto,
                    double divisor) {
    // Checked before any statement, since the update divides by this value.
    if (divisor == 0) return false;
    // The column is one of the two adjustment columns, never a typed text.
    const QString destino = columna == QStringLiteral("ajusteded") ? QStringLiteral("ajusteded")
                                                                   : QStringLiteral("ajusteinc");
    // Example: monto 100 and divisor 1000 give an item of FOB 250 the amount 250 × 100 / 1000 =
    // 25.00.
    cn.Sql = QStringLiteral("update item set ") + destino + QStringLiteral(" = ") +
             ModGif::FormatearNumeroSQL(QStringLiteral("INTERNOS"), QStringLiteral("((fobtotal * ?) / ?)"),
                                        QStringLiteral("00.00")) +
             QStringLiteral(" where interno = ? and id <> 0 and tipoitem <> 'G'");
    cn.Ejecutar({monto, divisor, interno});
    return true;
}

} // namespace CargaLiquidacion
