// The item-0 pass of a 500-item interno (about twenty concept rows each, no
// question) on both engines. Floors, in the same run: reading the interno's
// item, liquidation and position rows twice with a plain QSqlQuery loop (for
// the pass up to the summary), and the same 10,000 keyed updates in one
// transaction through a plain prepared QSqlQuery (for the write-back).
#include "BaseTemporal.h"

#include "app/Global.h"
#include "liquidation/AlimentarLiquidacion.h"
#include "liquidation/ClassLiquidacion.h"
#include "liquidation/PasadaItemCero.h"
#include "platform/ScriptedUiHost.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 500;
const QString kInterno = QStringLiteral("BENCH-0");
// Twenty concept codes per item, so 500 items give the 10,000 itemliq rows that the write-back and
// its floor update.
const char* const kConceptos[] = {"010", "011", "015", "016", "041", "059", "061", "062", "065", "415",
                                  "417", "422", "424", "852", "854", "856", "866", "900", "FCV", "520"};

// Header, items and concept rows go in one INTERNOS transaction; the eight ncm rows are written
// after the commit, on the NCM connection.
void llenar() {
    auto& dam = *Global::gDAM;
    auto cn = dam.getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    dam.BeginTrans(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("insert into caratula (interno, idsubreg, fobdivisas, fobdivcambio, fletedivisas, "
                             "fletedivcambio, segurodivisas, segurodivcambio, seguroporcentaje, ajusteincluir, "
                             "ajustededucir, factorconver) values (?, 'IC01', 1000, 1.08, 100, 1, 10, 1, 0, 0, 0, 1)");
    cn->Ejecutar({kInterno});
    for (int i = 1; i <= kItems; ++i) {
        // Sql is set again for each item because the same connection alternates between the item
        // insert and the concept insert.
        cn->Sql = QStringLiteral("insert into item (interno, id, ncm, fobtotal, itflete, itseguro, idpais, lista) "
                                 "values (?, ?, ?, ?, 35, 4.5, '101', ?)");
        // Item i gets position 9992.(i % 8).00.000A; for i = 9, that is 9992.01.00.000A.
        cn->Ejecutar({kInterno, i, QStringLiteral("9992.%1.00.000A").arg(i % 8, 2, 10, QLatin1Char('0')),
                      1000.0 + i * 237.5, i % 7 == 0 ? QStringLiteral("MERCOSUR") : QString()});
        QString sql = QStringLiteral("insert into itemliq (interno, iditem, idconceptos, porcentaje, baseimp, total, "
                                     "valor, pgc) values ");
        QVariantList v;
        for (size_t k = 0; k < std::size(kConceptos); ++k) {
            sql += (k ? QStringLiteral(", ") : QString()) + QStringLiteral("(?, ?, ?, 0, 0, 0, 0, 'P')");
            v << kInterno << i << QLatin1String(kConceptos[k]);
        }
        cn->Sql = sql;
        cn->Ejecutar(v);
    }
    dam.CommitTrans(QStringLiteral("INTERNOS"));
    auto ncm = dam.getDataConnectionByEntity(QStringLiteral("NCM"));
    // One ncm row per code from 9992.00.00 to 9992.07.00, with columns 002 and 003 set to 000 and
    // A, so every item's position has a row.
    for (int p = 0; p < 8; ++p) {
        ncm->Sql = QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"015\", \"016\", \"018\", \"026\", "
                                  "\"048\") values (?, '000', 'A', 14, 0.5, 5, 20, 2)");
        ncm->Ejecutar({QStringLiteral("9992.%1.00").arg(p, 2, 10, QLatin1Char('0'))});
    }
}

double piso() {
    QSqlDatabase internos = Global::gDAM->Base(QStringLiteral("INTERNOS"));
    QSqlDatabase nomenclador = Global::gDAM->Base(QStringLiteral("NCM"));
    double suma = 0;
    for (int vez = 0; vez < 2; ++vez) {
        QSqlQuery q(internos);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select * from item where interno = ? and id <> 0 order by id"));
        q.addBindValue(kInterno);
        q.exec();
        QStringList posiciones;
        while (q.next()) {
            // Positions are collected here for the ncm lookups, which run after the item result is
            // finished.
            posiciones << q.value(QStringLiteral("ncm")).toString();
            for (int k = 0; k < q.record().count(); ++k)
                benchmark::DoNotOptimize(q.value(k));
        }
        q.finish();
        QSqlQuery f(internos);
        f.setForwardOnly(true);
        // All concept rows come from one ordered query, not one per item.
        f.prepare(QStringLiteral("select * from itemliq where interno = ? order by iditem, idconceptos"));
        f.addBindValue(kInterno);
        f.exec();
        while (f.next())
            for (int k = 0; k < f.record().count(); ++k)
                benchmark::DoNotOptimize(f.value(k));
        f.finish();
        QSqlQuery p(nomenclador);
        p.setForwardOnly(true);
        p.prepare(QStringLiteral("select * from ncm where \"001\" = ? and \"002\" = ?"));
        for (const QString& pos : posiciones) {
            // The key is split as the fill wrote it: for 9992.01.00.000A, left(10) is 9992.01.00
            // and mid(11, 3) is 000.
            p.bindValue(0, pos.left(10));
            p.bindValue(1, pos.mid(11, 3));
            p.exec();
            while (p.next())
                suma += p.value(QStringLiteral("015")).toDouble();
        }
    }
    return suma;
}

// The same keyed updates as the write-back, bare.
void pisoEscritura(const std::vector<PasadaItemCero::Fila>& filas) {
    // One transaction and one prepared update, rebound by clave for each row, so its time is the
    // floor for p.Escribir on the same rows.
    QSqlDatabase db = Global::gDAM->Base(QStringLiteral("INTERNOS"));
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update itemliq set baseimp = ?, porcentaje = ?, total = ?, pgc = ?, motivo = ? "
                             "where clave = ?"));
    for (const auto& f : filas) {
        q.bindValue(0, f.baseimp);
        q.bindValue(1, f.porcentaje);
        q.bindValue(2, f.total);
        q.bindValue(3, f.pgc);
        q.bindValue(4, f.motivo);
        q.bindValue(5, f.clave);
        q.exec();
    }
    db.commit();
}

// Arg: engine (0 SQLite, 1 PostgreSQL).
void BM_PasadaItemCero(benchmark::State& state) {
    BaseTemporal base(motorDe(state));
    if (!base.instalarPara(state)) return;
    llenar();
    UiHost::ScriptedHost host;
    Global::gIVARIN = 21;
    Global::gIVARNI = 10.5;
    double nsPiso = 0, nsPasada = 0, nsPisoEscritura = 0, nsEscritura = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(piso());
        nsPiso += double(t.nsecsElapsed());

        // The calculator and header recordset are made before t.restart, so only feeding the
        // header and Calcular count as the pass.
        ClassLiquidacion l;
        l.FijarInterno(kInterno);
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select * from caratula where interno = ?");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {kInterno});
        t.restart();
        AlimentarLiquidacion::Caratula(l, rs);
        PasadaItemCero p(l, kInterno, QStringLiteral("IC01"));
        p.Calcular();
        const double ns = double(t.nsecsElapsed());
        nsPasada += ns;
        // Only the pass reaches SetIterationTime; the floor and both writes are timed into their
        // own totals.
        state.SetIterationTime(ns / 1e9);

        // The floor writes first, then the write-back writes the same rows from p.filas.
        t.restart();
        pisoEscritura(p.filas);
        nsPisoEscritura += double(t.nsecsElapsed());
        t.restart();
        p.Escribir(true);
        nsEscritura += double(t.nsecsElapsed());
    }
    const double n = double(state.iterations());
    state.counters["piso_ms"] = nsPiso / n / 1e6;
    // Ratios of totals: a pass of 40 ms against a 20 ms floor gives razon 2.
    state.counters["razon"] = nsPasada / nsPiso;
    state.counters["escritura_ms"] = nsEscritura / n / 1e6;
    state.counters["razon_escritura"] = nsEscritura / nsPisoEscritura;
    Global::gIVARIN = Global::gIVARNI = 0;
}

} // namespace

// Engines 0 and 1, five manually timed iterations each.
BENCHMARK(BM_PasadaItemCero)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
