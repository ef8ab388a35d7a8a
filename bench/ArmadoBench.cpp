// The item assembly run of one interno without its window, on both engines:
// 5,000 sub-items (and 50,000 for the growth check) as an office enters
// them: eight positions of the nomenclature, five origins, a few lines per
// price, units, kilos, suffixes, a buyer's data and one line in fifty that
// cancels supplies held in the ledger. The scripted UI host answers the
// notices; every iteration runs all the steps to the end and must end "SI".
// Floor, in the same run: the groups and items a run leaves, every column,
// written again in one transaction through plain prepared statements of the
// size that writes fastest on the engine. Counters: the floor's time, the
// ratio of the run to the floor, the statements the run sent, the items it
// made and the three slowest steps (QUENDA_BENCH_PASOS set: every step's
// time on the error output).
#include "BaseTemporal.h"

#include "app/Global.h"
#include "assembly/CorridaArmado.h"
#include "assembly/PasosArmado.h"
#include "components/clVerificadorSufijos.h"
#include "data/Transaccion.h"
#include "platform/ScriptedUiHost.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>

namespace {

const QString kInterno = QStringLiteral("BENCH-ARM");
constexpr int kPorGrupo = 5;
// Rows per statement of the floor: few on the embedded engine, whose compiling
// time grows with the square of the placeholders; many on the server, where
// each statement is a round trip.
constexpr int kPisoSQLite = 10;
constexpr int kPisoServidor = 50;

const char* const kPaises[] = {"101", "203", "400", "225", "310"};
// Positions of the demo nomenclature.
const char* const kPosiciones[] = {"8481.80.99.900K", "8482.10.10.000P", "8471.30.12.000A", "8471.30.19.000W",
                                   "8504.40.40.000Y", "6109.10.00.000C", "6203.42.00.100R", "3923.10.90.000E"};

class SinVentana : public ProgresoArmado {
public:
    void Texto(const QString&, const QString&) override {}
    void Barra(const QString&, int, int) override {}
    void MostrarInsumos() override {}

protected:
    void PonerMarca(int, Marca) override {}
    void ProcesarEventos() override {}
};

// Inserts rows of `columnas` values each, several rows per statement: as many
// as the floor writes at once on the engine.
void insertarEnLotes(EntityStore::Connection& cn, const QString& encabezado, int columnas, int filas,
                     const std::function<void(int, QVariantList&)>& fila) {
    QString marcas = QStringLiteral("(") + QStringLiteral("?,").repeated(columnas - 1) + QStringLiteral("?)");
    const int porSentencia = Global::gDAM->motor() == EntityStore::Motor::SQLite ? kPisoSQLite : kPisoServidor;
    for (int desde = 0; desde < filas; desde += porSentencia) {
        const int hasta = std::min(filas, desde + porSentencia);
        QStringList grupos;
        QVariantList v;
        for (int i = desde; i < hasta; ++i) {
            grupos << marcas;
            fila(i, v);
        }
        cn.Sql = encabezado + grupos.join(QLatin1Char(','));
        cn.Ejecutar(v);
    }
}

// Sub-item i belongs with the four others of its price; groups of one position differ in price by 8.
double precio(int i) { return 10.0 + i / kPorGrupo; }
double cantidad(int i) { return 1 + i % 3; }

void llenar(int subitems) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    EntityStore::Transaccion tx(cn);
    double fob = 0;
    for (int i = 0; i < subitems; ++i) fob += precio(i) * cantidad(i);
    cn->Sql = QStringLiteral("insert into caratula (interno, fechaalta, ONCCAHabilitado, idsubreg, idaduana, factura8, "
                             "cuitcliente, fobdivisas, fletedivisas, segurodivisas, valoraprorratear, DCKgNeto, "
                             "DCComExt, datocomprador) values (?, ?, 'N', 'IC06', '001', 'S', '30500000001', ?, 100, "
                             "10, 0, 0, 0, 'DISTRIBUIDORA DEL PLATA S.A.')");
    cn->Ejecutar({kInterno, QDateTime::currentDateTime(), fob});
    insertarEnLotes(*cn,
                    QStringLiteral("insert into subitems (interno, idcatalogo, idarticulo, ncm, idunidad, cantidad, "
                                   "preciounitario, fob, estadistica, valorrelacionestadistica, IdPais, IdPaisProc, "
                                   "estadomerc, sufijos, biendeuso, tipoitem, kgneto, kgbruto, descripcion, "
                                   "cancelaciones) values "),
                    20, subitems, [](int i, QVariantList& v) {
                        const int g = i / kPorGrupo;
                        const double kilos = 0.5 + (i % 4) * 0.25;
                        const QString pais = QLatin1String(kPaises[g % 5]);
                        v << kInterno << QStringLiteral("CAT1") << QStringLiteral("ART%1").arg(g)
                          << QLatin1String(kPosiciones[g % 8]) << QStringLiteral("07") << cantidad(i) << precio(i)
                          << precio(i) * cantidad(i) << QStringLiteral("07") << cantidad(i) << pais << pais
                          << QStringLiteral("1") << QStringLiteral("AA(MARCA)-AB(M%1)-").arg(g)
                          << (g % 10 ? QStringLiteral("N") : QStringLiteral("S")) << QStringLiteral("N") << kilos
                          << kilos * 1.1 << QStringLiteral("ARTICULO %1").arg(g)
                          << (i % 50 == 0 ? QStringLiteral("OK") : QString());
                    });
    // The supplies the cancelling lines hold.
    cn->Sql = QStringLiteral("insert into insconsumo (interno, subitem, catnro, prdnro, cantidad, valor) select "
                             "interno, id, 'CAT1', 'P1', 1, 1 from subitems where interno = ? and cancelaciones = 'OK'");
    cn->Ejecutar({kInterno});
    tx.commit();
}

// Deletes the bench interno's rows from the given tables.
void vaciar(EntityStore::Connection& cn, std::initializer_list<const char*> tablas) {
    for (const char* tabla : tablas) {
        cn.Sql = QStringLiteral("delete from ") + QLatin1String(tabla) + QStringLiteral(" where interno = ?");
        cn.Ejecutar({kInterno});
    }
}

// What a complete run keeps of the benchmark's interno goes with it.
void borrar() {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    EntityStore::Transaccion tx(cn);
    vaciar(*cn, {"subitems", "insconsumo", "descargas", "groupsubitems", "idrel", "item", "itemliq", "itemventaja",
                 "iteminfo", "itemref", "liqcero", "sysflag", "caratula"});
    tx.commit();
}

// The rows a table holds of the benchmark's interno: its columns (all but the
// key the database assigns) and their values as read.
struct Filas {
    QString tabla;
    QStringList columnas;
    std::vector<QVariantList> valores;
};

Filas leerFilas(QSqlDatabase& db, const QString& tabla) {
    Filas f{tabla, {}, {}};
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select * from ") + tabla + QStringLiteral(" where interno = ?"));
    q.addBindValue(kInterno);
    if (!q.exec()) qFatal("floor read failed: %s", qPrintable(q.lastError().text()));
    const QSqlRecord r = q.record();
    std::vector<int> campos;
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(QLatin1String("clave"), Qt::CaseInsensitive) != 0) {
            f.columnas << r.fieldName(i);
            campos.push_back(i);
        }
    while (q.next()) {
        QVariantList fila;
        for (int i : campos) fila << q.value(i);
        f.valores.push_back(std::move(fila));
    }
    return f;
}

// Inserts the rows through plain prepared statements of `porSentencia` rows
// each, every statement prepared once and run again for each block.
void insertarPlano(QSqlDatabase& db, const Filas& f, int porSentencia) {
    const QString marcas =
        QStringLiteral("(") + QStringLiteral("?,").repeated(f.columnas.size() - 1) + QStringLiteral("?)");
    const QString encabezado = QStringLiteral("insert into ") + f.tabla + QStringLiteral(" (") +
                               f.columnas.join(QLatin1Char(',')) + QStringLiteral(") values ");
    const auto preparar = [&](int n) {
        QSqlQuery q(db);
        q.prepare(encabezado + QStringList(n, marcas).join(QLatin1Char(',')));
        return q;
    };
    const int filas = int(f.valores.size());
    QSqlQuery lleno = preparar(porSentencia);
    for (int desde = 0; desde < filas; desde += porSentencia) {
        const int hasta = std::min(filas, desde + porSentencia);
        QSqlQuery resto = hasta - desde < porSentencia ? preparar(hasta - desde) : QSqlQuery();
        QSqlQuery& q = hasta - desde < porSentencia ? resto : lleno;
        int k = 0;
        for (int i = desde; i < hasta; ++i)
            for (const QVariant& v : f.valores[std::size_t(i)]) q.bindValue(k++, v);
        if (!q.exec()) qFatal("floor insert failed: %s", qPrintable(q.lastError().text()));
    }
}

// The floor: the groups and items a complete run left, every column as the
// run wrote it, written again in one transaction the fastest plain way on
// each engine: statements of a few rows on the embedded engine, whose
// compiling time grows with the square of the placeholders, and of many rows
// on the server, where each statement is a round trip.
double piso(const Filas& grupos, const Filas& items, EntityStore::Motor motor) {
    const int porSentencia = motor == EntityStore::Motor::SQLite ? kPisoSQLite : kPisoServidor;
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    vaciar(*cn, {"groupsubitems", "item"});
    QSqlDatabase db = Global::gDAM->Base(QStringLiteral("INTERNOS"));
    QElapsedTimer reloj;
    reloj.start();
    {
        EntityStore::Transaccion tx(cn);
        // The program's connection plans each execution with its values; the
        // floor's inserts are all alike and keep one plan.
        if (motor == EntityStore::Motor::PostgreSQL)
            QSqlQuery(db).exec(QStringLiteral("set local plan_cache_mode = force_generic_plan"));
        insertarPlano(db, grupos, porSentencia);
        insertarPlano(db, items, porSentencia);
        tx.commit();
    }
    const double segundos = reloj.nsecsElapsed() / 1e9;
    vaciar(*cn, {"groupsubitems", "item"});
    return segundos;
}

// Args: engine (0 SQLite, 1 PostgreSQL), sub-items.
void BM_ArmadoItems(benchmark::State& state) {
    const int subitems = int(state.range(1));
    BaseTemporal base(motorDe(state));
    if (!base.instalarPara(state)) return;
    // The suffix checker is an outside component: every pair counts as valid here.
    struct Valido : clVerificadorSufijos {
        short CompararSufijos(const QString&, const QString&) override { return 0; }
    };
    Global::gVerificadorSufijos = std::make_unique<Valido>();
    llenar(subitems);
    // Each step's body timed on its own.
    std::map<int, double> porPaso;
    CorridaArmado::ListaDePasos = [&porPaso] {
        std::vector<PasoArmado> pasos = PasosArmado::Lista();
        for (PasoArmado& p : pasos)
            p.cuerpo = [&porPaso, numero = p.numero, cuerpo = std::move(p.cuerpo)](ValoresArmado& v) {
                QElapsedTimer r;
                r.start();
                cuerpo(v);
                porPaso[numero] += r.nsecsElapsed() / 1e9;
            };
        return pasos;
    };
    UiHost::ScriptedHost host;
    SinVentana progreso;
    double totalPiso = 0, totalCorrida = 0;
    long sentencias = 0;
    bool completa = true;
    // A first run, untimed, leaves the groups and items the floor writes.
    {
        Global::gResultadoArmado = QStringLiteral("SI");
        CorridaArmado corrida(kInterno, progreso);
        corrida.Ejecutar();
        porPaso.clear();
    }
    QSqlDatabase db = Global::gDAM->Base(QStringLiteral("INTERNOS"));
    const Filas grupos = leerFilas(db, QStringLiteral("groupsubitems"));
    const Filas itemsDelPiso = leerFilas(db, QStringLiteral("item"));
    for (auto _ : state) {
        const double p = piso(grupos, itemsDelPiso, Global::gDAM->motor());
        Global::gResultadoArmado = QStringLiteral("SI");
        const long antes = Global::gDAM->SentenciasEjecutadas();
        QElapsedTimer reloj;
        reloj.start();
        CorridaArmado corrida(kInterno, progreso);
        corrida.Ejecutar();
        const double t = reloj.nsecsElapsed() / 1e9;
        sentencias = Global::gDAM->SentenciasEjecutadas() - antes;
        completa = completa && Global::gResultadoArmado == QStringLiteral("SI");
        state.SetIterationTime(t);
        totalPiso += p;
        totalCorrida += t;
    }
    CorridaArmado::ListaDePasos = PasosArmado::Lista;
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select count(*) from item where interno = ? and id > 0");
    EntityStore::Recordset rs;
    cn->crearrs(rs, {kInterno});
    const double items = rs.Fields(0).toDouble();
    borrar();
    if (!completa) {
        static std::string motivo;
        motivo = "the run did not end SI: " + host.textos().join('|').toStdString();
        state.SkipWithError(motivo.c_str());
        return;
    }
    const double n = double(state.iterations());
    state.counters["piso_ms"] = totalPiso * 1000 / n;
    state.counters["razon"] = totalPiso > 0 ? totalCorrida / totalPiso : 0;
    state.counters["sentencias"] = double(sentencias);
    state.counters["items"] = items;
    std::vector<std::pair<double, int>> lentos;
    for (const auto& [numero, segundos] : porPaso) lentos.emplace_back(segundos, numero);
    std::sort(lentos.rbegin(), lentos.rend());
    if (qEnvironmentVariableIsSet("QUENDA_BENCH_PASOS"))
        for (const auto& [segundos, numero] : lentos) fprintf(stderr, "paso %d: %.1f ms\n", numero, segundos * 1000 / n);
    for (std::size_t k = 0; k < std::min<std::size_t>(3, lentos.size()); ++k)
        state.counters["paso" + std::to_string(lentos[k].second) + "_ms"] = lentos[k].first * 1000 / n;
}

} // namespace

BENCHMARK(BM_ArmadoItems)
    ->Args({0, 5000})
    ->Args({1, 5000})
    ->Args({0, 50000})
    ->Args({1, 50000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---------------------------------------------------------------- steps 23-27 alone
// Steps 23-27 (freight and insurance, item 0, lists, liquidation rows, client
// advantages) on an interno whose items are already written, as the item
// steps leave them: 1,000 items (the groups of 5,000 sub-items) and 10,000.
// Each iteration runs the five steps in one transaction and undoes them; the
// cases with a third argument 1 run step 26 (the liquidation rows) alone.
// Counters: each step's time, the seeding step's share of the five, the
// statements, the liquidation rows written.

namespace {

const QString kInternoLiq = QStringLiteral("BENCH-LIQ");
// Above the demo sub-items' ids.
constexpr int kPrimerSubitem = 1000000;

// Items 1..n, one group and one root sub-item each; every tenth item a capital good, every twentieth
// with a list marker; the tax concepts; two advantages of the client.
void llenarItems(int items) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    EntityStore::Transaccion tx(cn);
    insertarEnLotes(
        *cn,
        QStringLiteral(
            "insert into item (interno, id, ncm, fobtotal, biendeuso, estadomerc, itfiller) values "),
        7, items, [](int i, QVariantList& v) {
            v << kInternoLiq << i + 1
              << (i % 3 ? QStringLiteral("8471.30.12.000A") : QStringLiteral("8708.10.00.000A"))
              << 12.5 + i % 7 << (i % 10 ? QStringLiteral("N") : QStringLiteral("S")) << QStringLiteral("1")
              << (i % 20 ? QString() : QStringLiteral("LISTA:306"));
        });
    insertarEnLotes(*cn, QStringLiteral("insert into groupsubitems (interno, id, idsub, itfiller) values "),
                    4, items, [](int i, QVariantList& v) {
                        v << kInternoLiq << i + 1 << kPrimerSubitem + i
                          << (i % 20 ? QString() : QStringLiteral("LISTA:306"));
                    });
    insertarEnLotes(*cn, QStringLiteral("insert into subitems (interno, id, itfiller) values "), 3, items,
                    [](int i, QVariantList& v) {
                        v << kInternoLiq << kPrimerSubitem + i << (i % 20 ? QString() : QStringLiteral("LISTA:306"));
                    });
    QStringList tax;
    for (const char* c :
         {"010", "011", "015", "016", "020", "032", "041", "059", "061", "062", "065", "415", "417",
          "422", "424", "500", "501", "520", "601", "611", "852", "854", "856", "866", "900"})
        tax << QStringLiteral("('%1', 'C%1', 'P', 1)").arg(QLatin1String(c));
    cn->Sql = QStringLiteral("insert into tax (ctax, ltaxabr, CTAXPOG, porcentaje) values ") +
              tax.join(QLatin1Char(','));
    cn->Ejecutar();
    tx.commit();
    auto personal = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
    personal->Sql =
        QStringLiteral("insert into VentajasRel (cuit, idSubRegimen, NCM, idventaja) values ('30500000001', "
                       "'IC04', '', 'OEA'), ('30500000001', '', '8708', 'VEHICULOPARTES')");
    personal->Ejecutar();
}

// The run values of the items' interno: sub-regime IC04, the client of the advantages.
ValoresArmado valoresLiq(ProgresoArmado& progreso) {
    ValoresArmado v;
    v.interno = kInternoLiq;
    v.cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    v.progreso = &progreso;
    v.subregimen = QStringLiteral("IC04");
    v.codigoImpExp = QStringLiteral("I");
    v.cuitClienteTabla = QStringLiteral("30500000001");
    // A client with CVDI, an IVA reduction, an income-tax exemption and gross
    // income; item 1 gets the digitalisation service.
    v.cvdi = true;
    v.reduccionIVA = 50;
    v.exencionGanancias = 25;
    v.ingresosBrutos = 3;
    v.calcularServicioDigitalizacion = true;
    return v;
}

// Args: engine (0 SQLite, 1 PostgreSQL), items, 1 for step 26 alone.
void BM_PasosLiquidacion(benchmark::State& state) {
    const int items = int(state.range(1));
    const bool soloSiembra = state.range(2) == 1;
    BaseTemporal base(motorDe(state));
    if (!base.instalarPara(state)) return;
    llenarItems(items);
    UiHost::ScriptedHost host;
    SinVentana progreso;
    double total = 0;
    double porPaso[5] = {0, 0, 0, 0, 0};
    long sentencias = 0;
    double filas = 0;
    for (auto _ : state) {
        ValoresArmado v = valoresLiq(progreso);
        v.fob = 15 * items;
        v.flete = 100;
        v.seguro = 10;
        v.dcStandard = QStringLiteral("S");
        const long antes = Global::gDAM->SentenciasEjecutadas();
        QElapsedTimer reloj;
        reloj.start();
        {
            EntityStore::Transaccion tx(v.cn);
            int n = 0;
            for (auto paso : {PasosArmado::FleteYSeguro, PasosArmado::ItemCeroYCaratula,
                              PasosArmado::ListasDePreferencia, PasosArmado::RegistrosLiquidacion,
                              PasosArmado::VentajasCliente}) {
                if (soloSiembra && paso != PasosArmado::RegistrosLiquidacion) {
                    ++n;
                    continue;
                }
                QElapsedTimer r;
                r.start();
                paso(v);
                porPaso[n++] += r.nsecsElapsed() / 1e9;
            }
            sentencias = Global::gDAM->SentenciasEjecutadas() - antes;
            v.cn->Sql = QStringLiteral("select count(*) from itemliq where interno = ?");
            EntityStore::Recordset rs;
            v.cn->crearrs(rs, {kInternoLiq});
            filas = rs.Fields(0).toDouble();
        }
        const double t = reloj.nsecsElapsed() / 1e9;
        state.SetIterationTime(t);
        total += t;
    }
    for (int n = 0; n < 5; ++n)
        if (!soloSiembra || n == 3)
            state.counters["paso" + std::to_string(23 + n) + "_ms"] = porPaso[n] * 1000 / double(state.iterations());
    if (!soloSiembra) state.counters["parte_siembra"] = total > 0 ? porPaso[3] / total : 0;
    state.counters["sentencias"] = double(sentencias);
    state.counters["filas_liq"] = filas;
}

} // namespace

BENCHMARK(BM_PasosLiquidacion)
    ->Args({0, 1000, 1})
    ->Args({1, 1000, 1})
    ->Args({0, 1000, 0})
    ->Args({1, 1000, 0})
    ->Args({0, 10000, 0})
    ->Args({1, 10000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
