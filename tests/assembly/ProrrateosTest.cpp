/*
 * Tests the two prorations of `FrmArmarItem`. `ProrratearComExt` spreads a commission over items
 * by `fobtotal` into `itcomext`. `Prorratear_ItemCeroEx` spreads a kilo total over the
 * `groupsubitems` rows that have zero kilos. `items()` and `grupos()` build the fixture, always
 * with an item 0, and the readers return rows ordered by id or `idsub`, turning nulls into -1 or
 * "null" so untouched rows stand out. Each case runs inside a `ScriptedHost`, which records the
 * message boxes and the mouse pointer; the tests check the return value, the messages and the rows
 * left behind.
 */
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "assembly/FrmArmarItem.h"
#include "platform/ScriptedUiHost.h"

#include <QProgressBar>

namespace {

// The interno of every fixture row and every read-back query.
const QString kI = QStringLiteral("P-1");

struct Grupo {
    int item;
    // Held as `QVariant` so a case can insert null kilos.
    QVariant fob, kg;
    const char* estadistica = "07";
    const char* deresp = "";
};

} // namespace

// The two prorations of the assembly run, on small fixtures of items and groups.
class ProrrateosTest : public PruebaConBase {
protected:
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        return base().valor(QStringLiteral("INTERNOS"), sql, v);
    }
    void ejecutar(const QString& sql, const QVariantList& v = {}) {
        base().ejecutar(QStringLiteral("INTERNOS"), sql, v);
    }
    void items(const std::vector<double>& fobs) {
        // Item 0 comes first, so `comisiones()` returns its value ahead of items 1..n.
        ejecutar(QStringLiteral("insert into item (interno, id, totalkneto) values (?, 0, 0)"), {kI});
        int id = 0;
        for (double f : fobs)
            ejecutar(QStringLiteral("insert into item (interno, id, fobtotal) values (?, ?, ?)"), {kI, ++id, f});
    }
    std::vector<double> comisiones() {
        std::vector<double> r;
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select itcomext from item where interno = ? order by id");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {kI});
        for (; !rs.Eof(); rs.MoveNext())
            r.push_back(rs.Fields(0).isNull() ? -1 : rs.Fields(0).toDouble());
        return r;
    }
    // Groups numbered 1, 2, ... in `idsub`, their items and item 0.
    void grupos(const std::vector<Grupo>& gs) {
        // The item rows, item 0 included, are created here; fixtures then delete them before each
        // case.
        ejecutar(QStringLiteral("insert into item (interno, id, totalkneto) values (?, 0, 0)"), {kI});
        std::set<int> hechos;
        int sub = 0;
        for (const Grupo& g : gs) {
            ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub, fob, kgneto, estadistica, deresp, "
                                    "valorrelacionestadistica, valorderesp) values (?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                     {kI, g.item, ++sub, g.fob, g.kg, QLatin1String(g.estadistica), QLatin1String(g.deresp)});
            // `insert(...).second` is true only the first time an item number appears, so each
            // item gets one row, carrying its first group's statistical unit and deresp.
            if (hechos.insert(g.item).second)
                ejecutar(QStringLiteral("insert into item (interno, id, estadistica, deresp) values (?, ?, ?, ?)"),
                         {kI, g.item, QLatin1String(g.estadistica), QLatin1String(g.deresp)});
        }
    }
    std::vector<QVariant> columna(const char* col) {
        std::vector<QVariant> r;
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        // The column name is spliced into the SQL; callers pass only literal names.
        cn->Sql = QStringLiteral("select %1 from groupsubitems where interno = ? order by idsub").arg(QLatin1String(col));
        EntityStore::Recordset rs;
        cn->crearrs(rs, {kI});
        for (; !rs.Eof(); rs.MoveNext())
            r.push_back(rs.Fields(0));
        return r;
    }
    std::vector<double> kilos() {
        std::vector<double> r;
        for (const QVariant& v : columna("kgneto"))
            r.push_back(v.isNull() ? -1 : v.toDouble());
        return r;
    }
    QStringList marcas() {
        QStringList r;
        for (const QVariant& v : columna("flgkg"))
            r << (v.isNull() ? QStringLiteral("null") : v.toString());
        return r;
    }
    double item(int id, const char* col = "totalkneto") {
        return valor(QStringLiteral("select %1 from item where interno = ? and id = ?").arg(QLatin1String(col)),
                     {kI, id})
            .toDouble();
    }
};
QUENDA_EN_AMBOS_MOTORES(ProrrateosTest);

// Commission shares by FOB, the rounding difference on one item, item 0 with the sum.
TEST_P(ProrrateosTest, ComisionPorFob) {
    struct Caso {
        const char* nombre;
        std::vector<double> fobs;
        double comision, fobInterno;
        std::vector<double> esperado; // item 0 first
    };
    // With three FOB 100 items, 100 gives 33.33 each and the spare cent goes to item 1, making it
    // 33.34; item 0 holds the full 100. With 0.02 over three FOB 5 items, each share rounds to
    // 0.01, one cent too many, so item 1 drops to 0. With a FOB of 400, FOB 100 and 100 give 25
    // each and the missing 50 goes to one item, 75.
    const Caso casos[] = {
        {"tres iguales: la menor (la primera) recibe el centavo", {100, 100, 100}, 100, 300, {100, 33.34, 33.33, 33.33}},
        {"FOB 1 y 2", {1, 2}, 100, 3, {100, 33.33, 66.67}},
        {"0.02 en tres: la mayor (la primera) pierde el centavo", {5, 5, 5}, 0.02, 15, {0.02, 0, 0.01, 0.01}},
        {"FOB del interno distinto de la suma: toda la diferencia a un item", {100, 100}, 100, 400, {100, 75, 25}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ejecutar(QStringLiteral("delete from item"));
        items(c.fobs);
        UiHost::ScriptedHost host;
        FrmArmarItem f;
        EXPECT_TRUE(f.ProrratearComExt(kI, c.comision, c.fobInterno));
        EXPECT_TRUE(host.mensajes.empty());
        const auto r = comisiones();
        ASSERT_EQ(r.size(), c.esperado.size());
        for (size_t i = 0; i < r.size(); ++i)
            EXPECT_DOUBLE_EQ(r[i], c.esperado[i]) << "item " << i;
    }
}

// A FOB total of 0 leaves the commission unprorated, with the exclamation report.
TEST_P(ProrrateosTest, ComisionConFobCeroNoSeProrratea) {
    items({100, 100});
    UiHost::ScriptedHost host;
    FrmArmarItem f;
    EXPECT_FALSE(f.ProrratearComExt(kI, 100, 0));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_TRUE(host.mensajes[0].texto.endsWith(QStringLiteral("- seccion [quenda.frmarmaritem.ProrratearComExt]")));
    EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("El FOB total del interno es 0")));
    // Nothing is written: all three items, item 0 included, stay null.
    EXPECT_EQ(comisiones(), (std::vector<double>{-1, -1, -1}));
}

// The Part's worked cases of the kilo proration that end normally.
TEST_P(ProrrateosTest, KilosRepartidosPorFob) {
    struct Caso {
        const char* nombre;
        std::vector<Grupo> grupos;
        double K;
        std::vector<double> esperado;
    };
    // "60 + 10 + 30": K = 100 with 60 already loaded leaves 40, and FOB 100 and 300 give 10 and
    // 30. "tres de 3.33": 10 over three equal FOBs gives 3.33 each, and the spare cent makes the
    // first 3.34. When K equals the loaded kilos, the 0.01 minimum is taken from the heaviest
    // group, 60 to 59.99. In the multi-group case, three FOB 0 groups need 0.01 each, and the 0.03
    // comes out of both loaded groups.
    const Caso casos[] = {
        {"60 + 10 + 30", {{1, 300, 60}, {1, 100, 0}, {2, 300, 0}}, 100, {60, 10, 30}},
        {"tres de 3.33 y el redondeo", {{1, 1, 60}, {1, 1, 0}, {1, 1, 0}, {2, 1, 0}}, 70, {60, 3.34, 3.33, 3.33}},
        {"igual a lo cargado: minimos tomados del mas pesado", {{1, 100, 60}, {2, 10, 0}}, 60, {59.99, 0.01}},
        {"lo que falta tomar abarca varios grupos",
         {{1, 1, 0.03}, {1, 1, 0.03}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}},
         0.06,
         {0.01, 0.02, 0.01, 0.01, 0.01}},
        {"grupos con kilos nulos quedan marcados sin recibir",
         {{1, 100, 60}, {1, 100, QVariant()}, {2, 100, 0}, {2, 200, 0}},
         100,
         {60, -1, 10, 30}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const char* t : {"item", "groupsubitems"})
            ejecutar(QStringLiteral("delete from ") + QLatin1String(t));
        grupos(c.grupos);
        UiHost::ScriptedHost host;
        FrmArmarItem f;
        std::vector<int> avance;
        // Records every value of `Pb1`; every normal run is expected to step through the same
        // sequence.
        QObject::connect(f.Pb1, &QProgressBar::valueChanged, [&](int v) { avance.push_back(v); });
        EXPECT_TRUE(f.Prorratear_ItemCeroEx(kI, c.K));
        EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
        const auto k = kilos();
        ASSERT_EQ(k.size(), c.esperado.size());
        for (size_t i = 0; i < k.size(); ++i)
            EXPECT_NEAR(k[i], c.esperado[i], 1e-9) << "grupo " << i + 1;
        // Item 0's `totalkneto` ends equal to K.
        EXPECT_DOUBLE_EQ(item(0), c.K);
        EXPECT_EQ(avance, (std::vector<int>{10, 20, 30, 40, 50, 70, 80, 100}));
    }
}

// Marks, kilo quantities and item totals after a spread.
TEST_P(ProrrateosTest, KilosMarcasCantidadesEItems) {
    grupos({{1, 300, 60}, {1, 100, 0, "01", ""}, {2, 300, 0, "07", "01"}});
    UiHost::ScriptedHost host;
    FrmArmarItem f;
    ASSERT_TRUE(f.Prorratear_ItemCeroEx(kI, 100));
    // "*" marks groups that received kilos; the group that already had kilos gets an empty mark.
    EXPECT_EQ(marcas(), (QStringList{"", "*", "*"}));
    const auto vre = columna("valorrelacionestadistica");
    const auto vde = columna("valorderesp");
    // Received kilos land in `valorrelacionestadistica` for statistical unit "01" and in
    // `valorderesp` for deresp "01"; the group with "07" keeps 0.
    EXPECT_DOUBLE_EQ(vre[1].toDouble(), 10);
    EXPECT_DOUBLE_EQ(vre[2].toDouble(), 0);
    EXPECT_DOUBLE_EQ(vde[2].toDouble(), 30);
    // Item 1 has groups in two statistical units: the last combination ("07") prevails for its kilos.
    EXPECT_DOUBLE_EQ(item(1), 60);
    EXPECT_DOUBLE_EQ(item(2), 30);
    EXPECT_DOUBLE_EQ(item(2, "valorderesp"), 30);
    EXPECT_DOUBLE_EQ(item(0), 100);
}

// The messages that end the proration: below the kilos present (nothing
// changes), every group with kilos (marks cleared, message), and a total
// that cannot be rounded or a minimum that cannot be covered (all undone).
TEST_P(ProrrateosTest, KilosQueTerminanConMensaje) {
    struct Caso {
        const char* nombre;
        std::vector<Grupo> grupos;
        double K;
        bool resultado;
        int icono;
        QString texto;
        QString titulo;
        QStringList marcas;
    };
    // Only "menor que lo cargado" shows no icon. In the minimum case, five groups each need at
    // least 0.01, so 0.05 is required but only 0.04 exists.
    const Caso casos[] = {
        {"menor que lo cargado", {{1, 100, 60}, {1, 100, 0}}, 50, true, 0,
         "El kilo a prorratear (50) debe ser mayor a 60", "", {"null", "null"}},
        {"todos con kilos", {{1, 100, 60}, {1, 100, 5}}, 70, true, UiHost::vbExclamation,
         "No hay registros para prorratear!\nya que todos los articulos tienen cargado kilo neto.\nSi desea "
         "prorratear debe poner los kilos en 0 (cero)\nEn Carga de Subitems",
         "PRORRATEO DE KILOS NETO..", {"", ""}},
        {"receptores con FOB 0", {{1, 100, 60}, {1, 0, 0}, {2, 0, 0}}, 70, false, UiHost::vbExclamation,
         "Error al redondear prorrateo, no se encontro subitems con kilos mayor a 10\nNo se puede continuar..", "",
         {"null", "null", "null"}},
        {"todo el FOB en 0", {{1, 0, 60}, {1, 0, 0}}, 70, false, UiHost::vbExclamation,
         "Error al redondear prorrateo, no se encontro subitems con kilos mayor a 10\nNo se puede continuar..", "",
         {"null", "null"}},
        {"minimos imposibles de cubrir", {{1, 1, 0.02}, {1, 1, 0.02}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}}, 0.04, false,
         UiHost::vbCritical, "", "", {"null", "null", "null", "null", "null"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const char* t : {"item", "groupsubitems"})
            ejecutar(QStringLiteral("delete from ") + QLatin1String(t));
        grupos(c.grupos);
        const auto antes = kilos();
        UiHost::ScriptedHost host;
        FrmArmarItem f;
        EXPECT_EQ(f.Prorratear_ItemCeroEx(kI, c.K), c.resultado);
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].icono(), c.icono);
        // Where the exact text cannot be fixed in advance, only its section suffix is checked.
        if (!c.texto.isEmpty()) {
            EXPECT_EQ(host.mensajes[0].texto, c.texto);
        }
        else
            EXPECT_TRUE(host.mensajes[0].texto.endsWith(
                QStringLiteral(" - seccion [FrmArmaritem.Prorratear_ItemsEX] linea 11")))
                << host.mensajes[0].texto.toStdString();
        if (!c.titulo.isEmpty()) {
            EXPECT_EQ(host.mensajes[0].titulo, c.titulo);
        }
        // Every ending leaves the kilos as they were, item 0 at 0, and the pointer back to the
        // arrow.
        EXPECT_EQ(kilos(), antes);
        EXPECT_EQ(marcas(), c.marcas);
        EXPECT_DOUBLE_EQ(item(0), 0);
        EXPECT_EQ(host.puntero, UiHost::vbArrow);
    }
}
