// The liquidation printout of a 300-item interno (three sub-item groups, five
// liquidation rows, two advantages and two information rows each) run to a
// PDF file, on both engines. Floor, in the same run: the same reads through a
// plain QSqlQuery loop, plus a bare QPainter loop drawing as many lines on a
// PDF printer. Counters: the floor's time, the ratio of the run to the floor,
// and the statements per item.
#include "BaseTemporal.h"

#include "app/Global.h"
#include "output/FrmPrintItem.h"
#include "platform/Impresora.h"
#include "platform/ScriptedUiHost.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Number of items written by llenar and read back by lecturas; it also divides the statement count
// into the per-item counter.
constexpr int kItems = 300;
const QString kInterno = QStringLiteral("BENCH-P");

// Fills one interno inside a single transaction on the INTERNOS connection, then adds the two
// nomenclature rows on the NCM connection. Items alternate by parity between two NCM codes, and
// each of those codes has exactly one matching ncm row; every seventh item carries the list
// "MERCOSUR".
void llenar() {
    auto& dam = *Global::gDAM;
    auto cn = dam.getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    // Opened through the broker, not a Transaccion object, and closed by CommitTrans once every
    // item's rows are written.
    dam.BeginTrans(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("insert into caratula (interno, idsubreg, fobdivisas, fobdivcambio, fletedivisas, "
                             "fletedivcambio, segurodivisas, segurodivcambio, seguroporcentaje, valoraprorratear, "
                             "ajusteincluir, ajustededucir, factorconver) values (?, 'IC01', 1000, 1.08, 100, 1, "
                             "10, 1, 0, 0, 0, 0, 1)");
    cn->Ejecutar({kInterno});
    for (int i = 1; i <= kItems; ++i) {
        cn->Sql = QStringLiteral("insert into item (interno, id, ncm, fobtotal, itflete, itseguro, ajusteinc, "
                                 "ajusteded, cantidad, totalkneto, estadistica, estadomerc, idpais, idproc, lista, "
                                 "valorderesp) values (?, ?, ?, ?, 35, 4.5, 0, 0, 10, 12.5, '01', 'N', '203', "
                                 "'203', ?, 0)");
        // The FOB total grows with the item number: item 2 gets 1000 + 2 × 237.5 = 1475.
        cn->Ejecutar({kInterno, i, i % 2 ? QStringLiteral("9991.30.12.100A") : QStringLiteral("9991.30.19.000W"),
                      1000.0 + i * 237.5, i % 7 == 0 ? QStringLiteral("MERCOSUR") : QString()});
        QString sql = QStringLiteral("insert into itemliq (interno, iditem, idconceptos, conceptos, pgc, motivo, "
                                     "porcentaje, baseimp, total, valor) values ");
        QVariantList v;
        for (int k = 0; k < 5; ++k) {
            // Five tuples go in one statement, so 25 values are bound. The concept ids are padded
            // to three digits, from "010" for k=0 to "014" for k=4.
            sql += (k ? QStringLiteral(", ") : QString()) + QStringLiteral("(?, ?, ?, ?, 'P', '', 10, 1000, ?, 0)");
            v << kInterno << i << QStringLiteral("%1").arg(10 + k, 3, 10, QLatin1Char('0'))
              << QStringLiteral("CONCEPTO %1").arg(k) << 100.0 + k;
        }
        cn->Sql = sql;
        cn->Ejecutar(v);
        cn->Sql = QStringLiteral("insert into itemventaja (interno, iditem, idventaja) values (?, ?, 'V1'), (?, ?, 'V2')");
        cn->Ejecutar({kInterno, i, kInterno, i});
        cn->Sql = QStringLiteral("insert into iteminfo (interno, iditem, idinfo, valor) values "
                                 "(?, ?, 'INFO1', 'VALOR 1'), (?, ?, 'INFO2', 'VALOR 2')");
        cn->Ejecutar({kInterno, i, kInterno, i});
        cn->Sql = QStringLiteral("insert into groupsubitems (interno, id, idsub, cantidad, preciounitario, fob, "
                                 "valorrelacionestadistica, valorderesp, sufijos) values "
                                 "(?, ?, ?, 1, 2, 3, 4, 5, 'AA(1) BB(2)'), (?, ?, ?, 1, 2, 3, 4, 5, 'AA(1)'), "
                                 "(?, ?, ?, 1, 2, 3, 4, 5, 'CC(3)')");
        // The group ids 3i, 3i+1 and 3i+2 never repeat across items: item 1 gets 3, 4 and 5, and
        // item 2 gets 6, 7 and 8.
        cn->Ejecutar({kInterno, i, 3 * i, kInterno, i, 3 * i + 1, kInterno, i, 3 * i + 2});
    }
    dam.CommitTrans(QStringLiteral("INTERNOS"));
    // This insert runs after the commit, on the separate NCM connection, and outside the INTERNOS
    // transaction.
    auto ncm = dam.getDataConnectionByEntity(QStringLiteral("NCM"));
    ncm->Sql = QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"015\", \"016\", \"018\", \"026\") values "
                              "('9991.30.12', '100', 'A', 14, 0.5, 5, 20), ('9991.30.19', '000', 'W', 16, 3, 0, 20)");
    ncm->Ejecutar();
}

// The run's reads, bare: per item its row, its position, its rows, advantages,
// information and groups.
long lecturas() {
    // Item rows come from the INTERNOS connection and nomenclature rows from the NCM one, matching
    // the two connections llenar wrote to.
    QSqlDatabase internos = Global::gDAM->Base(QStringLiteral("INTERNOS"));
    QSqlDatabase nomenclador = Global::gDAM->Base(QStringLiteral("NCM"));
    const char* const consultas[] = {
        "select * from itemliq where total > 0 and interno = ? and iditem = ? order by idconceptos",
        "select idventaja from itemventaja where interno = ? and iditem = ?",
        "select idinfo, valor from iteminfo where interno = ? and iditem = ?",
        "select fob, sufijos, ncm, idunidad, cantidad, preciounitario, valorrelacionestadistica, valorderesp "
        "from groupsubitems where interno = ? and id = ? order by idsub"};
    // Counts only the rows of the four queries in consultas. Item and ncm rows are not counted.
    // With the fill above, each item yields 5 + 2 + 2 + 3 = 12 rows, so 300 items return 3,600.
    long n = 0;
    for (int i = 1; i <= kItems; ++i) {
        QSqlQuery q(internos);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select * from item where interno = ? and id = ?"));
        q.addBindValue(kInterno);
        q.addBindValue(i);
        q.exec();
        QString ncm;
        while (q.next()) {
            // The item's NCM is kept so the next query can look up its nomenclature row.
            ncm = q.value(QStringLiteral("ncm")).toString();
            for (int k = 0; k < q.record().count(); ++k)
                benchmark::DoNotOptimize(q.value(k));
        }
        QSqlQuery p(nomenclador);
        p.setForwardOnly(true);
        p.prepare(QStringLiteral("select * from ncm where \"001\" = ? and \"002\" = ?"));
        // Splits the code the way the ncm columns hold it: "9991.30.12.100A" gives "9991.30.12"
        // from left(10) and "100" from mid(11, 3).
        p.addBindValue(ncm.left(10));
        p.addBindValue(ncm.mid(11, 3));
        p.exec();
        while (p.next())
            benchmark::DoNotOptimize(p.value(0));
        for (const char* sql : consultas) {
            QSqlQuery c(internos);
            c.setForwardOnly(true);
            c.prepare(QLatin1String(sql));
            c.addBindValue(kInterno);
            c.addBindValue(i);
            c.exec();
            while (c.next()) {
                ++n;
                for (int k = 0; k < c.record().count(); ++k)
                    benchmark::DoNotOptimize(c.value(k));
            }
        }
    }
    return n;
}

// As many lines drawn one by one in a fixed-pitch font on a PDF printer.
void dibujo(const QString& archivo, qsizetype lineas) {
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(archivo);
    QPainter pintor(&p);
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSizeF(9);
    pintor.setFont(f);
    // Measured against the printer so that the spacing is in the same device pixels that the page
    // rectangle uses.
    const double alto = QFontMetricsF(f, &p).lineSpacing();
    const QString linea = QStringLiteral("     TASA DE ESTADISTICA (011)           00.50   G            1112.5");
    // drawText places the baseline at y, so the first line starts one line height down.
    double y = alto;
    for (qsizetype k = 0; k < lineas; ++k) {
        // Opens a new page once another line would no longer fit above the bottom edge.
        if (y > p.pageRect(QPrinter::DevicePixel).height() - alto) {
            p.newPage();
            y = alto;
        }
        pintor.drawText(QPointF(0, y), linea);
        y += alto;
    }
}

// Arg: engine (0 SQLite, 1 PostgreSQL).
void BM_ImpresionLiquidacion(benchmark::State& state) {
    // Each case makes its own temporary database, separate from the shared ones in basesDeBanco,
    // so llenar always writes into an empty one.
    BaseTemporal base(motorDe(state));
    if (!base.instalarPara(state)) return;
    llenar();
    UiHost::ScriptedHost host;
    Global::gMaquina = QStringLiteral("BENCH");
    QTemporaryDir dir;
    QPrinter& impresora = Impresora::Actual();
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(dir.filePath(QStringLiteral("listado.pdf")));
    // The window is built once; every iteration prints again from the same window.
    FrmPrintItem ventana(kInterno);
    double nsPiso = 0, nsCorrida = 0;
    long sentencias = 0;
    for (auto _ : state) {
        const long s0 = Global::gDAM->SentenciasEjecutadas();
        QElapsedTimer t;
        t.start();
        if (!ventana.pr_ImprimirLiq(1, kItems, kInterno, 1, false)) {
            state.SkipWithError("the run failed");
            break;
        }
        // Only the printout goes into the manual iteration time. The floor (reads plus drawing) is
        // timed after the restart and is kept only in nsPiso.
        const double ns = double(t.nsecsElapsed());
        nsCorrida += ns;
        state.SetIterationTime(ns / 1e9);
        sentencias += Global::gDAM->SentenciasEjecutadas() - s0;
        t.restart();
        benchmark::DoNotOptimize(lecturas());
        // The floor draws exactly as many lines as the printout's listing holds, so both sides
        // produce the same amount of output.
        dibujo(dir.filePath(QStringLiteral("piso.pdf")), ventana.Listado().size());
        nsPiso += double(t.nsecsElapsed());
    }
    const double n = double(state.iterations());
    state.counters["piso_ms"] = nsPiso / n / 1e6;
    // Ratio of the total run time to the total floor time: 300 ms of printing against 100 ms of
    // floor gives 3.
    state.counters["razon"] = nsCorrida / nsPiso;
    // Statements per iteration divided by items: 2,400 statements in one iteration gives 2,400 /
    // 300 = 8.
    state.counters["sentencias_item"] = double(sentencias) / n / kItems;
    state.counters["lineas"] = double(ventana.Listado().size());
    impresora.setOutputFileName(QString());
    impresora.setOutputFormat(QPrinter::NativeFormat);
    Global::gMaquina.clear();
}

} // namespace

// Three iterations for each engine; argument 0 is SQLite and 1 is PostgreSQL, and the times come
// from SetIterationTime.
BENCHMARK(BM_ImpresionLiquidacion)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
