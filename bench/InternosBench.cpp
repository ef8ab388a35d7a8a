// The internos list against the floor of its engine: the same statement with
// the same values read through a plain QSqlQuery loop, in the same run. The
// 50-row search (each order; no prefix, a prefix that names every interno,
// one that names ten) and the full list, at 5,000, 50,000 and 200,000
// internos on each engine.
#include "InternosBench.h"

#include "app/Global.h"
#include "data/Transaccion.h"
#include "internos/FrmInternoNew.h"
#include "platform/ScriptedUiHost.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int kPorSentencia = 500;
const int kTamanos[] = {5000, 50000, 200000};

// Adds internos "B100000", "B100001", ... up to `hasta`, one hour apart.
void llenar(BaseTemporal& b, int hasta) {
    const char* subregs[] = {"IC01", "EC01", "IC04", "XX99"};
    const char* aduanas[] = {"001", "073", "033"};
    const QDateTime inicio(QDate(2000, 1, 1), QTime(8, 0));
    QString sql =
        QStringLiteral("insert into caratula (interno, fechaalta, idsubreg, idaduana, cuitcliente, factura7, "
                       "cuitdespaduana, factura3, factura2, idcondiciondeventa, fobdivisas, fobcoddivisas, "
                       "fletedivisas, fletecoddivisas) values ");
    for (int i = 0; i < kPorSentencia; ++i)
        sql += (i ? QStringLiteral(",") : QString()) + QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = sql;
    EntityStore::Transaccion tx(cn);
    for (int desde = b.internos; desde < hasta; desde += kPorSentencia) {
        QVariantList v;
        for (int i = desde; i < desde + kPorSentencia; ++i) {
            v << QStringLiteral("B%1").arg(100000 + i) << inicio.addSecs(qint64(i) * 3600) << subregs[i % 4]
              << aduanas[i % 3] << QStringLiteral("30%1").arg(i % 50, 9, 10, QLatin1Char('0'))
              << QStringLiteral("CLIENTE %1 S.A.").arg(i % 50)
              << QStringLiteral("20%1").arg(i % 20, 9, 10, QLatin1Char('0'))
              << QStringLiteral("DESPACHANTE %1").arg(i % 20) << QStringLiteral("VENDEDOR %1 LTD.").arg(i % 30)
              << QStringLiteral("FOB") << 1000.0 + i << QStringLiteral("DOL") << 50.5 << QStringLiteral("DOL");
        }
        cn->Ejecutar(v);
    }
    tx.commit();
    // A database in use has its statistics.
    cn->Sql = QStringLiteral("analyze");
    cn->Ejecutar();
    b.internos = hasta;
}

// The database of an engine installed as the program's, with `n` internos.
BaseTemporal* preparar(Bases& bases, EntityStore::Motor motor, int n) {
    BaseTemporal* b = nullptr;
    for (auto& x : bases)
        if (x->motor() == motor) b = x.get();
    if (!b) {
        bases.push_back(std::make_unique<BaseTemporal>(motor));
        b = bases.back().get();
    }
    if (!b->disponible()) return nullptr;
    if (!b->instalada()) b->instalar();
    if (b->internos < n) llenar(*b, n);
    return b->internos == n ? b : nullptr;
}

// The floor: the statement the list ran, with its values, read through a
// plain QSqlQuery loop that takes every value of every row. Milliseconds.
double piso(const FrmInternoNew::Consulta& c, long& filas) {
    QSqlDatabase db = Global::gDAM->Base(QStringLiteral("INTERNOS"));
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(c.sql);
    for (const QVariant& v : c.valores)
        q.addBindValue(v.typeId() == QMetaType::QDateTime
                           ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                           : v);
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    const int n = q.record().count();
    filas = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(q.value(i));
        ++filas;
    }
    return t.nsecsElapsed() / 1e6;
}

long estadoKb(const char* clave) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(clave)) return linea.mid(qstrlen(clave)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Peak memory the search takes per row, in bytes: the peak resident size
// (reset just before) above what the process held before the search.
double memoriaPorFila(FrmInternoNew& frm) {
    frm.modelo->limpiar();
    malloc_trim(0);
    QFile reinicio(QStringLiteral("/proc/self/clear_refs"));
    if (!reinicio.open(QIODevice::WriteOnly) || reinicio.write("5") != 1) return -1;
    reinicio.close();
    const long antes = estadoKb("VmRSS:");
    frm.BuscarInternos();
    const long pico = estadoKb("VmHWM:");
    const int filas = frm.modelo->totalFilas();
    return filas > 0 ? (pico - antes) * 1024.0 / filas : -1;
}

void medir(benchmark::State& state, Bases& bases, EntityStore::Motor motor, int n, bool todos, int listado,
           const QString& prefijo) {
    if (!preparar(bases, motor, n)) {
        SinServidor(state);
        return;
    }
    // A failed search would show a message: it is recorded and reported instead.
    UiHost::ScriptedHost host;
    Global::gOperacionesMostrarTODO = todos;
    Global::gListado = static_cast<short>(listado);
    FrmInternoNew frm;
    frm.resize(1100, 700);
    frm.cboAgruparPor->setCurrentIndex(0);
    frm.txtInterno->setText(prefijo);
    frm.BuscarInternos(); // warms the caches of both paths alike
    double proyecto = 0, suelo = 0;
    long filas = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        frm.BuscarInternos();
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        proyecto += ms;
        suelo += piso(frm.ultimaConsulta(), filas);
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["proyecto_ms"] = proyecto / it;
    state.counters["piso_ms"] = suelo / it;
    state.counters["razon"] = suelo > 0 ? proyecto / suelo : 0;
    state.counters["filas"] = static_cast<double>(frm.modelo->totalFilas());
    if (filas != frm.modelo->totalFilas()) state.SkipWithError("the floor read another number of rows");
    if (!host.mensajes.empty()) state.SkipWithError(host.mensajes.front().texto.toStdString().c_str());
    if (todos) state.counters["bytes_fila"] = memoriaPorFila(frm);
    Global::gOperacionesMostrarTODO = false;
}

} // namespace

void RegistrarBenchInternos(Bases& bases) {
    struct Busqueda {
        const char* nombre;
        const char* prefijo;
    };
    const Busqueda busquedas[] = {{"sin_prefijo", ""}, {"prefijo_amplio", "B"}, {"prefijo_selectivo", "B10012"}};
    for (auto motor : {EntityStore::Motor::SQLite, EntityStore::Motor::PostgreSQL}) {
        const std::string m = motor == EntityStore::Motor::SQLite ? "SQLite" : "PostgreSQL";
        for (int n : kTamanos) {
            for (int listado : {0, 1})
                for (const Busqueda& b : busquedas) {
                    const std::string nombre = "Busqueda50/" + m + "/" + std::to_string(n) + "/" +
                                               (listado ? "por_fecha/" : "por_numero/") + b.nombre;
                    const QString prefijo = QString::fromLatin1(b.prefijo);
                    benchmark::RegisterBenchmark(nombre.c_str(),
                                                 [&bases, motor, n, listado, prefijo](benchmark::State& s) {
                                                     medir(s, bases, motor, n, false, listado, prefijo);
                                                 })
                        ->UseManualTime()
                        ->Iterations(20)
                        ->Unit(benchmark::kMillisecond);
                }
            const std::string nombre = "ListaCompleta/" + m + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(nombre.c_str(),
                                         [&bases, motor, n](benchmark::State& s) {
                                             medir(s, bases, motor, n, true, 1, QString());
                                         })
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        }
    }
}
