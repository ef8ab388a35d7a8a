// The liquidation rows of items: one row per listed concept of the tax table,
// with the rates that the item liquidation later reads, and the items'
// advantage rows. The rates depend only on the concept and on the call's
// values, so they are computed here, rounded half away from zero, and written
// with the rows: every rule reaches exactly the rows its call creates, and
// both engines store the same numbers. The calls of a whole run go in a few
// statements, one per distinct list and rates.
#include "assembly/FrmArmarItem.h"

#include "app/ConceptosTax.h"
#include "app/Global.h"
#include "assembly/ArmadoSql.h"
#include "data/EnBloques.h"
#include "data/Transaccion.h"
#include "platform/AppError.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString kReduccionIVA = QStringLiteral("IVAADREDUCCION");
const QString kExencionGanancias = QStringLiteral("GANANEXIMICION");
const QString kMuestraExportacion = QStringLiteral("MUESTRAEXPO");

// The stored income-tax rate of a client fully exempt from the perception:
// the item liquidation reads 200 on 424 and 856 as 0.
constexpr double kExentoTotal = 200;

bool decretoVigente() {
    for (const QString* f : {&Global::gDto1439, &Global::gDto1439AI, &Global::gD1330A6, &Global::gD1330A7,
                             &Global::gD1330A8})
        if (*f == QStringLiteral("S")) return true;
    return false;
}

// The rates of the seeded rows, by concept; concepts without a rule get 0.
struct Tasas {
    double iva415 = 0;             // 415 and 852
    double ingresosBrutos = 0;     // 900
    double adicional = 0;          // 422 and 854
    double adicionalB = 0;
    double ganancias424 = 0;
    double ganancias856 = 0;
    bool todoGarantizado = false;  // every row of the call "G"
    QStringList ventajas;

    bool mismasTasas(const Tasas& o) const {
        return iva415 == o.iva415 && ingresosBrutos == o.ingresosBrutos && adicional == o.adicional &&
               adicionalB == o.adicionalB && ganancias424 == o.ganancias424 && ganancias856 == o.ganancias856 &&
               todoGarantizado == o.todoGarantizado;
    }
};

Tasas calcular(double G, double R, bool cvdi, double tasaIVA, double ingresosBrutos, const QString& sub,
               const QString& filler) {
    Tasas t;
    const bool tr = sub.startsWith(QStringLiteral("TR"));
    const bool dirOIda = sub.startsWith(QStringLiteral("DIR")) || sub.startsWith(QStringLiteral("IDA"));
    if (tasaIVA == 10.5) t.iva415 = 10.5;
    if (ingresosBrutos > 0) t.ingresosBrutos = cvdi ? ingresosBrutos : 1.5;
    const double F = cvdi ? 1 : 2;

    // Additional IVA: 10 and 5 times F, less the client's reduction.
    if (R > 0 && !sub.isEmpty() && !tr && !sub.startsWith(QStringLiteral("IT"))) {
        if (R >= 100) {
            t.adicional = 0.00001;
            t.adicionalB = 0;
        } else {
            t.adicional = VbFormat::Redondear((10 * F) - ((R * (10 * F)) / 100), 3);
            t.adicionalB = VbFormat::Redondear((5 * F) - ((R * (5 * F)) / 100), 3);
        }
        if (!dirOIda) t.ventajas << kReduccionIVA;
    } else if (tr) {
        t.adicional = t.adicionalB = 20;
    } else {
        t.adicional = 10 * F;
        t.adicionalB = 5 * F;
    }

    // Income tax: 3 times F, less the client's exemption.
    if (!dirOIda && G > 0) {
        t.ganancias424 = t.ganancias856 = G >= 100 ? kExentoTotal : VbFormat::Redondear((3 * F) - ((G * 3 * F) / 100), 2);
        t.ventajas << kExencionGanancias;
    } else {
        t.ganancias424 = t.ganancias856 = 3 * F;
    }
    if (decretoVigente() || tr) t.ganancias424 = 11;
    t.todoGarantizado = tr || sub == QStringLiteral("IT04");
    if (sub.startsWith(QStringLiteral("EC")) && filler.toUpper() == QStringLiteral("M")) t.ventajas << kMuestraExportacion;
    return t;
}

} // namespace

void FrmArmarItem::SembrarLiq(const QString& interno, const std::vector<LlamadaLiq>& llamadas,
                             double exencionGanancias, double reduccionIVA, bool cvdi, const QString& subregimen) {
    const EntityStore::Motor motor = Global::gDAM->motor();
    // The calls that seed the same concepts with the same rates share one
    // statement, in the order of their first call.
    struct Grupo {
        QString conceptos;
        Tasas tasas;
        QVariantList items;
    };
    std::vector<Grupo> grupos;
    QVariantList ventajas; // (item, advantage) pairs, in call order
    for (const LlamadaLiq& l : llamadas) {
        const Tasas t = calcular(exencionGanancias, reduccionIVA, cvdi, l.tasaIVA, l.ingresosBrutos, subregimen,
                                 l.filler);
        const auto mismo = [&](const Grupo& g) {
            return g.conceptos == l.conceptos && g.tasas.mismasTasas(t);
        };
        auto g = std::find_if(grupos.begin(), grupos.end(), mismo);
        if (g == grupos.end()) g = grupos.insert(grupos.end(), Grupo{l.conceptos, t, {}});
        g->items << l.item;
        for (const QString& ventaja : t.ventajas) ventajas << QVariant(QVariantList{l.item, ventaja});
    }

    for (const Grupo& g : grupos) {
        const Tasas& t = g.tasas;
        const QStringList codigos = g.conceptos.split(QLatin1Char(','));
        QVariantList valores = {t.todoGarantizado ? 1 : 0, t.iva415,       t.ingresosBrutos, t.adicional,
                                t.ganancias424,            t.ganancias856, t.adicionalB};
        for (const QString& c : codigos) valores << c;
        valores << interno << EntityStore::ListaLigada(g.items);
        // One row per listed concept and item: a concept with several rows in
        // the tax table takes the row ConceptosTax chooses. Base, total and
        // value 0; the second rate only on 422 and 854. The concepts' letters
        // and rates are worked out once, before they are repeated for every
        // item.
        ArmadoSql::Ejecutar(
            QStringLiteral(
                "with t as materialized (select ctax, case when cast(? as integer) = 1 then 'G' else CTAXPOG end "
                "as pgc, ltaxabr, case when ctax in ('415', '852') then cast(? as double precision) "
                "when ctax = '900' then cast(? as double precision) "
                "when ctax in ('422', '854') then cast(? as double precision) "
                "when ctax = '424' then cast(? as double precision) "
                "when ctax = '856' then cast(? as double precision) else 0 end as porcentaje, "
                "case when ctax in ('422', '854') then cast(? as double precision) end as porcentajeb "
                "from ") +
                ConceptosTax::UnaFilaPorCodigo(motor, QStringLiteral("ctax in (") + EntityStore::Marcas(codigos.size()) +
                                                          QLatin1Char(')')) +
                QStringLiteral(
                    " u) insert into itemliq (PGC, iditem, idconceptos, interno, conceptos, "
                    "porcentaje, porcentajeb, baseimp, total, valor) select t.pgc, i.valor, t.ctax, "
                    "cast(? as text), t.ltaxabr, t.porcentaje, t.porcentajeb, 0, 0, 0 from ") +
                EntityStore::FilasDeLista(motor, EntityStore::TipoLista::Entero) +
                QStringLiteral(" i cross join t order by i.posicion"),
            valores);
    }
    if (!ventajas.isEmpty())
        ArmadoSql::Ejecutar(QStringLiteral("insert into itemventaja (iditem, interno, idventaja) select v.valor, "
                                           "cast(? as text), v.valor2 from ") +
                                EntityStore::FilasDePares(motor) + QStringLiteral(" v order by v.posicion"),
                            {interno, EntityStore::ListaLigada(ventajas)});
}

bool FrmArmarItem::GenerarLiq(const QString& conceptos, const QString& item, const QString& interno,
                              double exencionGanancias, double reduccionIVA, bool cvdi, double tasaIVA,
                              double /*reintegro*/, double ingresosBrutos, const QString& subregimen,
                              const QString& filler) {
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        EntityStore::Transaccion unidad(ArmadoSql::Conexion());
        SembrarLiq(interno, {{conceptos, item.trimmed().toLongLong(), tasaIVA, ingresosBrutos, filler}},
                   exencionGanancias, reduccionIVA, cvdi, subregimen);
        unidad.commit();
        return true;
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description, UiHost::vbOKOnly);
        return false;
    }
}
