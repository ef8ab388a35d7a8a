// Steps 15-17 of the assembly run: the client's tax standing, then the
// amounts the declaration prorates over the goods added to the groups' FOB,
// either each proration code's amount over the groups that carry it or the
// carátula's amount to prorate over all groups, each group's share by its FOB.
// Every group takes one share in one set statement; the rounding difference
// goes to one group. Divisions are checked before they run, since the engines
// fail differently on them (one raises, the other stores Null).
#include "assembly/PasosArmado.h"

#include "app/Global.h"
#include "assembly/ArmadoSql.h"
#include "data/Coercer.h"
#include "platform/AppError.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QStringList>
#include <optional>

namespace PasosArmado {

namespace {

double r2(double v) {
    return VbFormat::Redondear(v, 2);
}

// The run stops in the orderly way, "NO", after telling the user why.
void detener(ValoresArmado& v, const QString& motivo) {
    UiHost::MsgBox(motivo, UiHost::vbExclamation);
    v.Detener(QStringLiteral("NO"));
}

// The group that takes a rounding difference: the largest FOB, ties to the
// later group (by its root sub-item), among the groups the condition admits.
struct Receptor {
    QVariant idsub;
    double fob = 0;
    double cantidad = 0;
    QString posicion;
};
std::optional<Receptor> receptor(ValoresArmado& v, const QString& condicion, const QVariantList& valores) {
    v.cn->Sql = QStringLiteral("select idsub, fob, cantidad, ncm from groupsubitems where interno = ? and ") +
                condicion + QStringLiteral(" order by fob desc, idsub desc");
    EntityStore::Recordset rs;
    if (!v.cn->crearrs(rs, QVariantList{v.interno} + valores)) return std::nullopt;
    return Receptor{rs.Fields(QStringLiteral("idsub")), numero(rs, "fob"), numero(rs, "cantidad"), texto(rs, "ncm")};
}

QString sinCantidad(const QString& que, const QString& posicion) {
    return que + QStringLiteral(" no se puede prorratear: un grupo de la posición ") + posicion +
           QStringLiteral(" tiene cantidad 0.");
}

} // namespace

QString MensajeCodigosSinUtilizar(const QStringList& codigos) {
    const QString linea(64, QLatin1Char('-'));
    return linea + QStringLiteral("\nSe encontraron CODIGOS DE PRORRATEOS sin utilizar\nNo se puede continuar con el "
                                  "armado.\n") +
           linea + QLatin1Char('\n') + codigos.join(QString());
}

void ExencionesCliente(ValoresArmado& v) {
    v.Sentencia(1501);
    auto personal = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
    personal->Sql = QStringLiteral("select cuit, eximgan, eximganvalor, eximganvalortemp, ivaareduccion, "
                                   "ivaareduccionvalor, cvdi, ivaareduccionvalortemp, ingbru, ExcepLAPIAEC from "
                                   "clientes where cuit = ?");
    EntityStore::Recordset rs;
    v.cuitClienteTabla.clear();
    v.ingresosBrutos = v.exencionGanancias = v.reduccionIVA = 0;
    v.cvdi = false;
    if (personal->crearrs(rs, {v.cuitCliente})) {
        const bool temporal = v.subregimen.left(2).toUpper() == QStringLiteral("TG");
        v.cuitClienteTabla = texto(rs, "cuit");
        v.ingresosBrutos = numero(rs, "ingbru");
        v.cvdi = texto(rs, "cvdi").toUpper() == QStringLiteral("S");
        if (texto(rs, "eximgan").toUpper() == QStringLiteral("S"))
            v.exencionGanancias = numero(rs, temporal ? "eximganvalortemp" : "eximganvalor");
        if (texto(rs, "ivaareduccion").toUpper() == QStringLiteral("S"))
            v.reduccionIVA = numero(rs, temporal ? "ivaareduccionvalortemp" : "ivaareduccionvalor");
    }
    if (v.subregimen.startsWith(QStringLiteral("EC")) || v.subregimen.startsWith(QStringLiteral("DIR")))
        v.exencionGanancias = v.reduccionIVA = 0;
}

void ProrratearCodigos(ValoresArmado& v) {
    if (v.valorAProrratear != 0) return;
    const double fobCaratula = v.fob;

    // 1. Codes that no group carries stop the run.
    v.Sentencia(1601);
    v.cn->Sql = QStringLiteral("select codigo, descripcion from prorrateo p where interno = ? and not exists (select 1 "
                               "from groupsubitems g where g.interno = p.interno and g.codprorrateo = p.codigo) "
                               "order by codigo");
    EntityStore::Recordset sinUso;
    if (v.cn->crearrs(sinUso, {v.interno})) {
        QStringList lineas;
        for (; !sinUso.Eof(); sinUso.MoveNext())
            lineas << texto(sinUso, "codigo").trimmed() + QStringLiteral(" - ") + texto(sinUso, "descripcion").trimmed() +
                          QLatin1Char('\n');
        detener(v, MensajeCodigosSinUtilizar(lineas));
        return;
    }

    // 2. Each code, in code order, with its groups' FOB and whether one of them has no quantity.
    v.Sentencia(1602);
    v.cn->Sql = QStringLiteral(
        "select p.codigo, p.valor, sum(g.fob) as suma, sum(case when coalesce(g.cantidad, 0) = 0 then 1 else 0 end) "
        "as ceros, max(case when coalesce(g.cantidad, 0) = 0 then coalesce(g.ncm, '') end) as posicion from prorrateo "
        "p left join groupsubitems g on g.interno = p.interno and g.codprorrateo = p.codigo where p.interno = ? "
        "group by p.codigo, p.valor order by p.codigo");
    EntityStore::Recordset codigos;
    const bool hayCodigos = v.cn->crearrs(codigos, {v.interno});
    double totalCodigos = 0;
    for (; hayCodigos && !codigos.Eof(); codigos.MoveNext()) {
        const QString codigo = texto(codigos, "codigo");
        if (codigos.Fields(QStringLiteral("valor")).isNull())
            throw AppError(94,
                           QStringLiteral("Uso no válido de Null: el código de prorrateo ") + codigo +
                               QStringLiteral(" no tiene valor"),
                           QStringLiteral("FrmArmarItem"));
        const double valor = numero(codigos, "valor");
        totalCodigos += valor;
        if (codigos.Fields(QStringLiteral("suma")).isNull()) continue;
        const QString nombre = QStringLiteral("El código de prorrateo ") + codigo;
        if (numero(codigos, "suma") == 0) {
            detener(v, nombre + QStringLiteral(" no se puede prorratear: el FOB de sus grupos suma 0."));
            return;
        }
        if (numero(codigos, "ceros") > 0) {
            detener(v, sinCantidad(nombre, texto(codigos, "posicion")));
            return;
        }
        // The group's share: its FOB to two decimals times the code's amount over the code's FOB;
        // the unit price from the new FOB and the group's own quantity, to five decimals.
        const QString nuevo =
            QStringLiteral("(fob + ((") + ArmadoSql::Redondeo(QStringLiteral("fob")) +
            QStringLiteral(" * cast(? as double precision)) / cast(? as double precision)))");
        v.Sentencia(1603);
        v.cn->Sql = QStringLiteral("update groupsubitems set fob = ") + nuevo + QStringLiteral(", preciounitario = ") +
                    ArmadoSql::Redondeo(nuevo + QStringLiteral(" / cantidad"), QStringLiteral("00.00000")) +
                    QStringLiteral(" where interno = ? and codprorrateo = ?");
        const QVariant suma = numero(codigos, "suma");
        v.cn->Ejecutar({valor, suma, valor, suma, v.interno, codigo});
    }

    // 3. The rounding difference off the coded group with the largest FOB.
    if (hayCodigos) {
        v.Sentencia(1604);
        v.cn->Sql = QStringLiteral("select sum(") + ArmadoSql::Redondeo(QStringLiteral("fob")) +
                    QStringLiteral(") as total from groupsubitems where interno = ?");
        EntityStore::Recordset t;
        v.cn->crearrs(t, {v.interno});
        const double total = numero(t, "total");
        const double esperado = fobCaratula + totalCodigos;
        if (VbFormat::Formato(total, QStringLiteral("00.00")) != VbFormat::Formato(esperado, QStringLiteral("00.00"))) {
            const double diferencia = r2(total - esperado);
            if (diferencia != 0) {
                v.Sentencia(1605);
                const auto r = receptor(v, QStringLiteral("codprorrateo in (select codigo from prorrateo where "
                                                          "prorrateo.interno = groupsubitems.interno)"),
                                        {});
                if (r) {
                    if (r->cantidad == 0) {
                        detener(v, sinCantidad(QStringLiteral("La diferencia de redondeo del prorrateo"), r->posicion));
                        return;
                    }
                    const double fob = r->fob - diferencia;
                    v.Sentencia(1606);
                    v.cn->Sql = QStringLiteral("update groupsubitems set fob = ?, preciounitario = ? where interno = ? "
                                               "and idsub = ?");
                    v.cn->Ejecutar({fob, fob / r->cantidad, v.interno, r->idsub});
                }
            }
        }
    }

    // 4. The run's FOB: the carátula's goods plus every code's amount.
    v.fobProrrateo = fobCaratula;
    v.fob = r2(fobCaratula + totalCodigos);
}

void ProrratearValor(ValoresArmado& v) {
    if (v.valorAProrratear == 0) return;
    const double fobCaratula = v.fobProrrateo;
    const QString nombre = QStringLiteral("El valor a prorratear");
    if (fobCaratula == 0) {
        detener(v, nombre + QStringLiteral(" no se puede prorratear: el FOB de la carátula es 0."));
        return;
    }
    v.Sentencia(1701);
    v.cn->Sql = QStringLiteral("select ncm from groupsubitems where interno = ? and coalesce(cantidad, 0) = 0");
    EntityStore::Recordset ceros;
    if (v.cn->crearrs(ceros, {v.interno})) {
        detener(v, sinCantidad(nombre, texto(ceros, "ncm")));
        return;
    }

    // 1-3. Every group's share of the amount over the carátula FOB; its FOB to two
    //      decimals and its unit price from that FOB to five.
    const QString nuevo = ArmadoSql::Redondeo(QStringLiteral("fob + ((") + ArmadoSql::Redondeo(QStringLiteral("fob")) +
                                              QStringLiteral(" * cast(? as double precision)) / cast(? as double "
                                                             "precision))"));
    v.Sentencia(1702);
    v.cn->Sql = QStringLiteral("update groupsubitems set fob = ") + nuevo + QStringLiteral(", preciounitario = ") +
                ArmadoSql::Redondeo(nuevo + QStringLiteral(" / cantidad"), QStringLiteral("00.00000")) +
                QStringLiteral(" where interno = ?");
    v.cn->Ejecutar({v.valorAProrratear, fobCaratula, v.valorAProrratear, fobCaratula, v.interno});

    // 4-5. The expected total checked; the difference to the largest group above it.
    v.Sentencia(1703);
    v.cn->Sql = QStringLiteral("select sum(fob) as total from groupsubitems where interno = ?");
    EntityStore::Recordset t;
    v.cn->crearrs(t, {v.interno});
    const double total = numero(t, "total");
    const double esperado = fobCaratula + v.valorAProrratear;
    if (VbFormat::Formato(esperado, QStringLiteral("00.00")) != VbFormat::Formato(total, QStringLiteral("00.00"))) {
        const double diferencia = VbFormat::Redondear(r2(esperado) - r2(total), 3);
        const double absoluta = diferencia < 0 ? -diferencia : diferencia;
        v.Sentencia(1704);
        const auto r = receptor(v, QStringLiteral("fob > cast(? as double precision)"), {absoluta});
        if (!r) {
            detener(v, QStringLiteral("La diferencia de redondeo del prorrateo (") +
                           VbFormat::Formato(diferencia, QStringLiteral("00.000")) +
                           QStringLiteral(") no se puede asignar: ningún grupo tiene un FOB mayor."));
            return;
        }
        const double fob = r2(r->fob) + diferencia;
        v.Sentencia(1705);
        v.cn->Sql = QStringLiteral("update groupsubitems set fob = ?, preciounitario = ? where interno = ? and idsub = ?");
        v.cn->Ejecutar({fob, VbFormat::Redondear(fob / r->cantidad, 5), v.interno, r->idsub});
    }

    // 6. The run's FOB: the carátula's goods plus the amount.
    v.fob = r2(esperado);
}

} // namespace PasosArmado
