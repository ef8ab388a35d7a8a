// The liquidation of a 500-item interno as the item window's item-0 pass
// drives the calculator (header once; per item its properties from rows
// already read, the internal-tax lookup, the two bases, then each concept
// row), on both engines. Floor, in the same run: reading the interno's item
// rows and each item's concept rows twice through a plain QSqlQuery loop.
// Counters: the floor's time, the ratio of the pass to the floor, and the
// statements and per-user settings reads per item.
#include "BaseTemporal.h"

#include "app/Global.h"
#include "liquidation/ClassLiquidacion.h"
#include "platform/UserSettings.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Number of items the fill writes (ids 1 to 500), and the divisor that turns the run's statement
// and settings-read totals into per-item counters.
constexpr int kItems = 500;
const QString kInterno = QStringLiteral("BENCH-1");

// One concept row of an item, filled by aggregate initialisation in the order the concept query
// selects its columns: idconceptos, porcentaje, porcentajeb, baseimp, and valor, which is held as
// manual.
struct Concepto {
    QString codigo, tasa, tasaB;
    double base = 0, manual = 0;
};

// One bench_liq_item row with its concept rows attached; mercosur is derived from lista, not
// stored.
struct Item {
    QString ncm, pais, lista, aec;
    double fob = 0, flete = 0, seguro = 0, derecho = 0, estadistica = 0, cantidad = 0, especifico = 0;
    bool mercosur = false;
    std::vector<Concepto> conceptos;
};

// Item i takes kPosiciones[i % 8], so each code recurs every eight items; the second and third
// entries also get rows in impuestos_internos at the end of the fill.
const char* const kPosiciones[] = {"8703.23.10.100H", "2203.00.00.000A", "2402.20.00.000K",
                                   "8471.30.12.000A", "8471.30.19.000W", "6109.10.00.000C",
                                   "8481.80.99.900K", "8708.29.99.000B"};
const char* const kPaises[] = {"101", "203", "400", "225", "310", "105"};
// About twenty concepts an item carries, some with rates of their own.
const char* const kConceptos[][2] = {{"010", "Vacio"}, {"011", "Vacio"}, {"015", "Vacio"}, {"016", "Vacio"},
                                     {"041", "Vacio"}, {"059", "Vacio"}, {"061", "Vacio"}, {"062", "Vacio"},
                                     {"065", "5"},     {"415", "Vacio"}, {"417", "Vacio"}, {"422", "Vacio"},
                                     {"424", "Vacio"}, {"852", "Vacio"}, {"854", "Vacio"}, {"856", "Vacio"},
                                     {"866", "Vacio"}, {"900", "1,5"},   {"FCV", "0.5"},   {"520", "Vacio"}};

// Creates the two tables only if they are absent, then writes 500 item rows and 10,000 concept
// rows in one transaction on the INTERNOS connection.
void llenar() {
    auto& dam = *Global::gDAM;
    dam.EjecutarScript(QStringLiteral("INTERNOS"), QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS bench_liq_item (interno TEXT, id INTEGER, ncm TEXT, idpais TEXT, lista TEXT,
    fobtotal DOUBLE PRECISION, itflete DOUBLE PRECISION, itseguro DOUBLE PRECISION,
    derecho DOUBLE PRECISION, estadistica DOUBLE PRECISION, valorderesp DOUBLE PRECISION,
    especifico DOUBLE PRECISION, aec TEXT);
CREATE TABLE IF NOT EXISTS bench_liq_itemliq (interno TEXT, iditem INTEGER, idconceptos TEXT,
    porcentaje TEXT, porcentajeb TEXT, baseimp DOUBLE PRECISION, valor DOUBLE PRECISION);
CREATE INDEX IF NOT EXISTS ix_bench_liq_itemliq ON bench_liq_itemliq (interno, iditem);
)"));
    dam.BeginTrans(QStringLiteral("INTERNOS"));
    auto items = dam.getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    items->Sql = QStringLiteral("insert into bench_liq_item values (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    auto filas = dam.getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    // One statement per item carries all twenty concept rows: twenty groups of seven placeholders,
    // 140 bound values.
    QString sql = QStringLiteral("insert into bench_liq_itemliq values ");
    for (size_t k = 0; k < std::size(kConceptos); ++k)
        sql += (k ? QStringLiteral(",") : QString()) + QStringLiteral("(?,?,?,?,?,?,?)");
    filas->Sql = sql;
    for (int i = 1; i <= kItems; ++i) {
        // Values follow the table's column order. For i = 7: position kPosiciones[7], country
        // kPaises[1], lista MERCOSUR, fobtotal 1000 + 7 * 237.5 = 2662.5, flete 42, seguro 5.2,
        // derecho (7 % 4) * 5 = 15, estadistica 0.5, valorderesp 7, especifico 2, and aec empty
        // because 7 % 11 != 0.
        items->Ejecutar({kInterno, i, QLatin1String(kPosiciones[i % 8]), QLatin1String(kPaises[i % 6]),
                         i % 7 == 0 ? QStringLiteral("MERCOSUR") : QString(), 1000.0 + i * 237.5, 35.0 + i,
                         4.5 + i / 10.0, double(i % 4) * 5, i % 5 ? 0.5 : 0.0, double(i % 9), 2.0,
                         i % 11 == 0 ? QStringLiteral("*") : QString()});
        // Seven values per concept, in placeholder order. porcentajeb is always the comma-decimal
        // text 10,5 and baseimp is 0. valor is 1 only for concept 065 on items whose id is a
        // multiple of 13.
        QVariantList v;
        for (const auto& c : kConceptos)
            v << kInterno << i << QLatin1String(c[0]) << QLatin1String(c[1]) << QStringLiteral("10,5") << 0.0
              << (i % 13 == 0 && QLatin1String(c[0]) == QLatin1String("065") ? 1.0 : 0.0);
        filas->Ejecutar(v);
    }
    dam.CommitTrans(QStringLiteral("INTERNOS"));
    // The internal-tax rows go through the USUARIO connection after the commit, as one statement
    // with two rows; items with i % 8 of 1 or 2 carry a position found in it.
    auto internos = dam.getDataConnectionByEntity(QStringLiteral("USUARIO"));
    internos->Sql = QStringLiteral("insert into impuestos_internos (ncm, decreto, tasa_nominal) values "
                                   "(?, 'SINDEC', 20), (?, 'DEC290_00', 8)");
    internos->Ejecutar({QLatin1String(kPosiciones[1]), QLatin1String(kPosiciones[2])});
    // The interno's automotive-regime answer is stored: the pass asks nothing.
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), kInterno, QStringLiteral("R"));
}

// The rows the item window has read before it computes.
std::vector<Item> leerItems() {
    std::vector<Item> r;
    QSqlDatabase db = Global::gDAM->Base(QStringLiteral("INTERNOS"));
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("select ncm, idpais, lista, fobtotal, itflete, itseguro, derecho, estadistica, "
                       "valorderesp, especifico, aec, id from bench_liq_item where interno = ? order by id"));
    q.addBindValue(kInterno);
    q.exec();
    // Ids are kept in step with r, so ids[i] is the id of r[i] for the per-item concept query
    // below.
    std::vector<QVariant> ids;
    while (q.next()) {
        Item it;
        it.ncm = q.value(0).toString();
        it.pais = q.value(1).toString();
        it.lista = q.value(2).toString();
        it.mercosur = it.lista == QStringLiteral("MERCOSUR");
        it.fob = q.value(3).toDouble();
        it.flete = q.value(4).toDouble();
        it.seguro = q.value(5).toDouble();
        it.derecho = q.value(6).toDouble();
        it.estadistica = q.value(7).toDouble();
        it.cantidad = q.value(8).toDouble();
        it.especifico = q.value(9).toDouble();
        it.aec = q.value(10).toString();
        ids.push_back(q.value(11));
        r.push_back(std::move(it));
    }
    // The item result is released before the concept queries run on the same database handle.
    q.finish();
    // One query is prepared and run per item, 500 statements in all; this happens once before the
    // timed loop, so its cost is in neither the floor nor the pass.
    for (size_t i = 0; i < r.size(); ++i) {
        QSqlQuery c(db);
        c.prepare(QStringLiteral("select idconceptos, porcentaje, porcentajeb, baseimp, valor from "
                                 "bench_liq_itemliq where interno = ? and iditem = ? order by idconceptos"));
        c.addBindValue(kInterno);
        c.addBindValue(ids[i]);
        c.exec();
        while (c.next())
            r[i].conceptos.push_back({c.value(0).toString(), c.value(1).toString(), c.value(2).toString(),
                                      c.value(3).toDouble(), c.value(4).toDouble()});
    }
    return r;
}

// The floor: the item rows, then each item's concept rows, read twice (the
// item rows are read to the end first: one connection holds one result at a time).
double piso() {
    QSqlDatabase db = Global::gDAM->Base(QStringLiteral("INTERNOS"));
    double suma = 0;
    // Two passes, each one item query plus one concept query re-run for each of the 500 ids: 1,002
    // executions per call.
    for (int vez = 0; vez < 2; ++vez) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select id, ncm, idpais, lista, fobtotal, itflete, itseguro, derecho, "
                                 "estadistica, valorderesp, especifico, aec from bench_liq_item "
                                 "where interno = ? order by id"));
        q.addBindValue(kInterno);
        q.exec();
        QVariantList ids;
        while (q.next()) {
            ids << q.value(0);
            // Column 0 is the id kept above; only the remaining eleven columns are touched.
            for (int k = 1; k < 12; ++k)
                benchmark::DoNotOptimize(q.value(k));
        }
        q.finish();
        // Prepared once per pass and rebound by position for each id; unlike leerItems, it has no
        // order by.
        QSqlQuery c(db);
        c.setForwardOnly(true);
        c.prepare(QStringLiteral("select idconceptos, porcentaje, porcentajeb, baseimp, valor from "
                                 "bench_liq_itemliq where interno = ? and iditem = ?"));
        for (const QVariant& id : ids) {
            c.bindValue(0, kInterno);
            c.bindValue(1, id);
            c.exec();
            while (c.next()) {
                suma += c.value(3).toDouble();
                for (int k = 0; k < 5; ++k)
                    benchmark::DoNotOptimize(c.value(k));
            }
        }
    }
    return suma;
}

// The item-0 pass of the item window over the rows already read.
double pasada(const std::vector<Item>& items) {
    // A fresh calculator on each call, so nothing carries over from a previous iteration; the
    // header setters run once, before the items.
    ClassLiquidacion l;
    l.FijarInterno(kInterno);
    QString sub = QStringLiteral("IC01");
    l.CaratulaSubRegimen(sub);
    l.CaratulaFobTotal(500000);
    l.CaratulaFleteTotal(20000);
    l.CaratulaSeguroValor(0);
    l.CaratulaSeguroProcent(1.5);
    l.CaratulaDivisasFOB(1.08);
    l.CaratulaDivisasFlete(1);
    l.CaratulaDivisasSeguro(1);
    // Sum of every value the calculator returns, so the pass has a single result for DoNotOptimize
    // to keep alive.
    double total = 0;
    for (const Item& it : items) {
        // Per item, the row values and fixed constants go in first, then the internal-tax lookup,
        // then the taxable base and the VAT base, whose result is added to total.
        l.FOBTotalITEM(it.fob);
        l.FLETETotalITEM(it.flete);
        l.SEGUROTotalITEM(it.seguro);
        l.ItemIdPais(it.pais);
        l.ItemLista(it.lista);
        l.ItemLISTA_MERCOSUR(it.mercosur);
        l.ItemCantidadDerechoEspecifico(it.cantidad);
        l.ncmCantidadDerechoEspecifico(it.especifico);
        l.NcmDerechodeImportacionExtrazona(it.derecho);
        l.NcmTasaEstadistica(it.estadistica);
        l.NcmIndicadorMaximoArancel(1);
        l.NcmDerechoAdicional(QStringLiteral("0"));
        l.ncmExencionReduccionIVA(2);
        l.ncm_AEC(it.aec);
        l.ncmValor_AEC(18);
        l.GetMarcaImpuestosInternos(it.ncm);
        l.ObtenerBaseImponible();
        total += l.ObtenerBaseIVA();
        for (const Concepto& c : it.conceptos) {
            // The concept's fields are copied into locals, and valor starts at 0, so whatever the
            // call does to its arguments never reaches items, which every iteration reuses.
            QString tasa = c.tasa, tasaB = c.tasaB;
            double valor = 0, base = c.base, manual = c.manual;
            total += l.ObtenerValorConcepto(c.codigo, tasa, valor, base, tasaB, manual, false);
            total += l.ObtenerLqPorc();
        }
    }
    return total;
}

// Arg: engine (0 SQLite, 1 PostgreSQL).
void BM_LiquidacionItemCero(benchmark::State& state) {
    // Temporary database for the engine picked by the first argument; if it cannot be installed,
    // the benchmark returns without running.
    BaseTemporal base(motorDe(state));
    if (!base.instalarPara(state)) return;
    llenar();
    const std::vector<Item> items = leerItems();
    Global::gIVARIN = 21;
    Global::gIVARNI = 10.5;
    double nsPiso = 0, nsPasada = 0;
    long sentencias = 0, lecturas = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The floor is timed but not reported as iteration time; with UseManualTime, only the
        // pass's nanoseconds reach SetIterationTime.
        benchmark::DoNotOptimize(piso());
        nsPiso += double(t.nsecsElapsed());
        // The counter snapshots are taken after the floor, so the differences below cover only the
        // pass.
        const long s0 = Global::gDAM->SentenciasEjecutadas();
        const long l0 = UserSettings::Lecturas();
        t.restart();
        benchmark::DoNotOptimize(pasada(items));
        const double ns = double(t.nsecsElapsed());
        nsPasada += ns;
        state.SetIterationTime(ns / 1e9);
        sentencias += Global::gDAM->SentenciasEjecutadas() - s0;
        lecturas += UserSettings::Lecturas() - l0;
    }
    const double n = double(state.iterations());
    state.counters["piso_ms"] = nsPiso / n / 1e6;
    // Ratio of total pass time to total floor time: 300 ms of passes over 150 ms of floors gives
    // 2.
    state.counters["razon"] = nsPasada / nsPiso;
    // Totals are averaged over iterations and items: 10 iterations with 20,000 statements give
    // 20,000 / 10 / 500 = 4 per item.
    state.counters["sentencias_item"] = double(sentencias) / n / kItems;
    state.counters["lecturas_item"] = double(lecturas) / n / kItems;
    Global::gIVARIN = Global::gIVARNI = 0;
}

} // namespace

// Each engine, 0 and 1, runs exactly 10 iterations, timed manually and reported in milliseconds.
BENCHMARK(BM_LiquidacionItemCero)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
