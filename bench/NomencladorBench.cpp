// The nomenclature's lookups over a generated nomenclature of 12,000
// positions and about 40,000 suffix rows, on both engines.
#include "BaseTemporal.h"

#include "app/Global.h"
#include "nomenclator/FrmConsultas.h"
#include "nomenclator/FrmPosicion.h"
#include "nomenclator/Posicion.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Texto.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// Positions run from 0 to 11,999, so i / 96 stays below 125 and the subheading pair in codigo
// takes one of five values: 01, 11, 21, 31 or 41.
constexpr int kPosiciones = 12000;
// Rows per insert statement; the 12,000 ncm rows take 60 statements.
constexpr int kPorSentencia = 200;

// Position i: 96 chapters, 25 headings each, a few subheadings; unique codes.
QString codigo(int i) {
    // Distinct i give distinct codes, since the chapter fixes i % 96 and heading with subheading
    // fix i / 96. Example: codigo(5000) has chapter 9, resto 52, heading 52 % 25 + 1 = 3,
    // subheading 2 * 10 + 1 = 21 and last pair (5000 % 7) * 10 = 20, giving 0903.21.20.
    const int capitulo = i % 96 + 1;
    const int resto = i / 96;
    return QStringLiteral("%1%2.%3.%4")
        .arg(capitulo, 2, 10, QLatin1Char('0'))
        .arg(resto % 25 + 1, 2, 10, QLatin1Char('0'))
        .arg((resto / 25) * 10 + 1, 2, 10, QLatin1Char('0'))
        .arg((i % 7) * 10, 2, 10, QLatin1Char('0'));
}

// Builds one multi-row insert per batch of up to 200 rows; with three columns, the row marker is
// (?,?,?). The statement text is rebuilt per batch, so a shorter last batch has matching markers;
// an empty filas runs nothing.
void insertarEnLotes(EntityStore::Connection& cn, const QString& cabecera, int columnas,
                     const std::vector<QVariantList>& filas) {
    QString marcas = QStringLiteral("(") + QStringLiteral("?,").repeated(columnas);
    marcas.chop(1);
    marcas += QLatin1Char(')');
    for (size_t desde = 0; desde < filas.size(); desde += kPorSentencia) {
        const size_t hasta = std::min(filas.size(), desde + kPorSentencia);
        QString sql = cabecera;
        QVariantList v;
        for (size_t i = desde; i < hasta; ++i) {
            sql += (i > desde ? QStringLiteral(",") : QString()) + marcas;
            // Appending a QVariantList appends its elements, so v is the flat list of the batch's
            // values in row order.
            v << filas[i];
        }
        cn.Sql = sql;
        cn.Ejecutar(v);
    }
}

void llenar() {
    const char* palabras[] = {"MAQUINAS", "APARATOS", "PARTES", "TEJIDOS", "PRENDAS", "VEHICULOS", "ALGODON"};
    std::vector<QVariantList> ncm, sufidos;
    std::map<QString, int> niveles; // chapter and heading keys already given their groups
    for (int i = 0; i < kPosiciones; ++i) {
        const QString c = codigo(i);
        // Full position: the code, .000 and a letter from i % 26; for i = 5000, 5000 % 26 = 8
        // gives 0903.21.20.000I.
        const QString p = c + QStringLiteral(".000") + QChar(QLatin1Char('A' + i % 26));
        // Nine values in the column order of the insert below; p.right(1) is the letter.
        ncm.push_back({c, QStringLiteral("000"), p.right(1),
                       QStringLiteral("%1 DE LA POSICION %2").arg(QLatin1String(palabras[i % 7])).arg(i),
                       QStringLiteral("LOS DEMAS, %1").arg(QLatin1String(palabras[(i / 7) % 7])),
                       QStringLiteral("07"), 16.0, QStringLiteral(""), QStringLiteral("")});
        const QStringList claves = Posicion::ClavesSufijo(p);
        // Keys 0 and 1 get their group rows only the first time they are seen, two rows for key 0
        // and one for key 1; key 3 gets three rows for every position, 36,000 in all.
        for (int nivel : {0, 1})
            if (niveles.emplace(claves[nivel], 1).second) {
                sufidos.push_back({claves[nivel], QStringLiteral("AA"), QStringLiteral("MARCA")});
                if (nivel == 0) sufidos.push_back({claves[nivel], QStringLiteral("AB"), QStringLiteral("MODELO")});
            }
        sufidos.push_back({claves[3], QStringLiteral("ZA"), QStringLiteral("CANTIDAD")});
        sufidos.push_back({claves[3], QStringLiteral("OP01"), QStringLiteral("PRIMERA")});
        sufidos.push_back({claves[3], QStringLiteral("OP02"), QStringLiteral("SEGUNDA")});
    }
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
    Global::gDAM->BeginTrans(QStringLiteral("NCM"));
    // Existing rows are deleted inside the same transaction before the batches, so the tables hold
    // only the generated data.
    cn->Sql = QStringLiteral("delete from ncm");
    cn->Ejecutar();
    cn->Sql = QStringLiteral("delete from sufidos");
    cn->Ejecutar();
    insertarEnLotes(*cn,
                    QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"010\", \"004\", \"012\", "
                                   "\"015\", \"059\", \"044\") values "),
                    9, ncm);
    insertarEnLotes(*cn, QStringLiteral("insert into sufidos (sim, sufijo, detalle) values "), 3, sufidos);
    Global::gDAM->CommitTrans(QStringLiteral("NCM"));
}

// One filled database per engine, made on first use; installed as the
// program's data-access component for each benchmark.
bool instalar(EntityStore::Motor motor) {
    // Static, so each engine's database is built and filled once for the whole run and shared by
    // every benchmark on that engine.
    static std::map<EntityStore::Motor, std::unique_ptr<BaseTemporal>> bases;
    auto it = bases.find(motor);
    const bool nueva = it == bases.end();
    if (nueva) it = bases.emplace(motor, std::make_unique<BaseTemporal>(motor)).first;
    if (!it->second->disponible()) return false;
    it->second->instalar();
    // Filled only when first created, and only after instalar, since llenar writes through
    // Global::gDAM.
    if (nueva) llenar();
    return true;
}

// Returns from the calling benchmark after SinServidor when the engine's database is not
// available.
#define QUENDA_BASE_O_SALIR(state)                                                                           \
    if (!instalar(motorDe(state))) {                                                                         \
        SinServidor(state);                                                                                  \
        return;                                                                                              \
    }

// Args: engine, with the letter (0/1).
void BM_NcmExacta(benchmark::State& state) {
    QUENDA_BASE_O_SALIR(state);
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
    int i = 0;
    for (auto _ : state) {
        // Steps through the positions in strides of 37; 37 and 12,000 share no factor, so all
        // 12,000 codes come up before any repeats, each with the letter llenar gave it.
        const QString p = codigo(i * 37 % kPosiciones) + QStringLiteral(".000") +
                          QChar(QLatin1Char('A' + (i * 37 % kPosiciones) % 26));
        EntityStore::Recordset rs;
        benchmark::DoNotOptimize(Posicion::LeerExacta(*cn, QStringLiteral("*"), p, state.range(1) != 0, rs));
        ++i;
    }
}

void BM_NcmSufijos(benchmark::State& state) {
    QUENDA_BASE_O_SALIR(state);
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
    int i = 0;
    long filas = 0;
    for (auto _ : state) {
        const QString p = codigo(i * 37 % kPosiciones) + QStringLiteral(".000A");
        EntityStore::Recordset rs;
        Posicion::LeerSufijos(*cn, QStringLiteral("*"), p, rs);
        // The row count kept is that of the last iteration's recordset.
        filas = rs.RecordCount();
        ++i;
    }
    state.counters["filas"] = filas;
}

// Args: engine, length of the typed beginning (2, 4, 8).
void BM_NcmComienzo(benchmark::State& state) {
    QUENDA_BASE_O_SALIR(state);
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
    // With codigo(5000) = 0903.21.20, the beginnings are 09, 0903 and 0903.21. for 2, 4 and 8.
    const QString tipeado = codigo(5000).left(static_cast<int>(state.range(1)));
    long filas = 0;
    for (auto _ : state) {
        EntityStore::Recordset rs;
        Posicion::LeerPorComienzo(*cn, Posicion::ExpresionPosicion() + QStringLiteral(" as ncm, \"010\", \"004\""),
                                  Texto::PatronLike(tipeado, Texto::Like::Comienzo), rs);
        filas = rs.RecordCount();
    }
    state.counters["filas"] = filas;
}

void BM_NcmDescripcion(benchmark::State& state) {
    QUENDA_BASE_O_SALIR(state);
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
    long filas = 0;
    for (auto _ : state) {
        EntityStore::Recordset rs;
        Posicion::LeerPorDescripcion(*cn, Posicion::ExpresionPosicion() + QStringLiteral(" as ncm, \"010\", \"004\""),
                                     Texto::PatronLike(QStringLiteral("algodon"), Texto::Like::Contiene), rs);
        filas = rs.RecordCount();
    }
    state.counters["filas"] = filas;
}

// The browser's list for a typed beginning. Args: engine, beginning (0 ".", 1-4 its first characters).
void BM_NcmVentanaPosicion(benchmark::State& state) {
    QUENDA_BASE_O_SALIR(state);
    UiHost::ScriptedHost host;
    FrmPosicion frm;
    frm.show();
    // Argument 0 types a single dot; 1, 2 and 4 type 0, 09 and 0903.
    frm.TxtNcm->setText(state.range(1) == 0 ? QStringLiteral(".") : codigo(5000).left(static_cast<int>(state.range(1))));
    for (auto _ : state) {
        frm.BuscarNCM();
        // grab renders the window, so each iteration's time includes drawing the list.
        benchmark::DoNotOptimize(frm.grab());
    }
    state.counters["filas"] = frm.Cantidad();
}

// The search window's list. Args: engine, by heading (0) or by a common description word (1).
void BM_NcmVentanaConsultas(benchmark::State& state) {
    QUENDA_BASE_O_SALIR(state);
    UiHost::ScriptedHost host;
    FrmConsultas frm;
    frm.resize(900, 600);
    frm.show();
    // Both fields are set once, before the loop; the second argument picks which button each
    // iteration clicks.
    frm.TxtSIM->setText(codigo(5000).left(4));
    frm.TxtDescripcion->setText(QStringLiteral("algodon"));
    for (auto _ : state) {
        if (state.range(1) == 0)
            frm.CmdBuscar_Click();
        else
            frm.Command1_Click();
        benchmark::DoNotOptimize(frm.grab());
    }
    state.counters["filas"] = frm.Filas();
}

} // namespace

// ArgsProduct gives eight runs for the browser window and four for the search window, across both
// engines.
BENCHMARK(BM_NcmVentanaPosicion)->ArgsProduct({{0, 1}, {0, 1, 2, 4}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NcmVentanaConsultas)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NcmExacta)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
// DenseRange(0, 1) runs engines 0 and 1 with no second argument.
BENCHMARK(BM_NcmSufijos)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NcmComienzo)->ArgsProduct({{0, 1}, {2, 4, 8}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NcmDescripcion)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
