/*
 * Tests two routines of FrmArmarItem on both engines: the merge of near-duplicate groups
 * (lp_BuscarDuplicados) and the collapse of link chains (UnificarIdRELbyInterno). Each test works
 * on rows of groupsubitems and idrel for interno kI. The fixture's grupos writes each Grupo with a
 * full set of key columns, and filas and vinculos read the outcome back as strings to compare. A
 * LibroDePrueba set as the global supplies ledger records each linkage call and can refuse chosen
 * ones. A ScriptedHost made per case captures the messages shown.
 */
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "assembly/FrmArmarItem.h"
#include "components/Companion.h"
#include "components/SupplyLedger.h"
#include "platform/ScriptedUiHost.h"

namespace {

// Every insert and every read-back filters on this interno, so all rows a test writes belong to
// it.
const QString kI = QStringLiteral("D-1");

// A group as the run leaves it: every key column filled (texts as '').
struct Grupo {
    // idsub is the row's key and the root named in links. precio, cantidad and fob fill
    // preciounitario, cantidad and fob.
    int idsub;
    double precio, cantidad, fob;
    // Overrides or adds columns by name after the defaults are set; a null QVariant stores a null
    // in that column.
    QVariantMap otros = {};
};

// A ledger that refuses the linkage on the calls numbered in `rechazar` (1 = first).
class LibroDePrueba : public SupplyLedger::Engine {
public:
    // Holds 1-based call numbers. Each is compared with the size of llamadas after the call is
    // appended, so {2} refuses only the second call.
    std::vector<int> rechazar;
    QStringList llamadas;
    bool EnviarGrupoIdSub(const QString& interno, const QString& raiz, const QString& lista) override {
        llamadas << interno + QLatin1Char('|') + raiz + QLatin1Char('|') + lista;
        // Returns false, refusing the linkage, when this call's number appears in rechazar.
        return std::find(rechazar.begin(), rechazar.end(), static_cast<int>(llamadas.size())) == rechazar.end();
    }
};

} // namespace

// Merging near-duplicate groups and collapsing link chains.
class DuplicadosTest : public PruebaConBase {
protected:
    void TearDown() override {
        // Dropping the global ledger before the base teardown keeps a LibroDePrueba from one test
        // out of the next.
        Global::go_SupplyLedger.reset();
        PruebaConBase::TearDown();
    }
    void grupos(const std::vector<Grupo>& gs) {
        for (const Grupo& g : gs) {
            QVariantMap c = {{"interno", kI},          {"idsub", g.idsub},     {"preciounitario", g.precio},
                             {"cantidad", g.cantidad}, {"fob", g.fob},         {"ncm", "8471.30.12.000A"},
                             {"descripcion", ""},      {"idpais", "310"},      {"idpaisproc", "310"},
                             {"sufijos", "AA(X)-"},    {"idunidad", "07"},     {"estadomerc", "1"},
                             {"biendeuso", "N"},       {"estadistica", "07"},  {"deresp", ""},
                             {"lapi", ""},             {"itfiller", ""},       {"cancelaciones", ""},
                             {"codigoean", ""},        {"tipoitem", "N"},      {"ONCCACategoria", ""},
                             {"ONCCACortes", ""},      {"idcatalogo", "C"},    {"idarticulo", "A"},
                             {"kgneto", 1},            {"codprorrateo", "P1"}};
            // Applied after the defaults, so a group can null a key column or change its ncm and
            // so start a separate window.
            for (auto it = g.otros.begin(); it != g.otros.end(); ++it)
                c[it.key()] = it.value();
            // One placeholder per column. QVariantMap keys() and values() both follow the map's
            // sorted key order, so columns and bound values line up.
            QStringList marcas;
            for (int i = 0; i < c.size(); ++i)
                marcas << QStringLiteral("?");
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("insert into groupsubitems (") + c.keys().join(QLatin1Char(',')) +
                                QStringLiteral(") values (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                            c.values());
        }
    }
    // The groups as "idsub:cantidad:fob:precio:catalogo/articulo", in idsub order.
    QStringList filas() {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select idsub, cantidad, fob, preciounitario, idcatalogo, idarticulo from "
                                 "groupsubitems where interno = ? order by idsub");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {kI});
        QStringList r;
        // Doubles go through arg's default 'g' format with six significant digits. So 10/3 prints
        // as 3.33333, 2.0 prints as 2, and 1.00330 prints as 1.0033.
        for (; !rs.Eof(); rs.MoveNext())
            r << QStringLiteral("%1:%2:%3:%4:%5/%6")
                     .arg(rs.Fields(0).toString())
                     .arg(rs.Fields(1).toDouble())
                     .arg(rs.Fields(2).toDouble())
                     .arg(rs.Fields(3).toDouble())
                     .arg(rs.Fields(4).toString(), rs.Fields(5).toString());
        return r;
    }
    QStringList vinculos() {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select idroot, idsub from idrel where interno = ? order by idsub");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {kI});
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString() + QLatin1Char('>') + rs.Fields(1).toString();
        return r;
    }
    // The global takes ownership and deletes any earlier ledger. The returned pointer stays valid
    // until the next libro call or TearDown.
    LibroDePrueba* libro() {
        auto* l = new LibroDePrueba;
        Global::go_SupplyLedger.reset(l);
        return l;
    }
};
QUENDA_EN_AMBOS_MOTORES(DuplicadosTest);

// The Part's cases of the merge, each on a fresh interno's groups.
TEST_P(DuplicadosTest, FusionDeGruposCasiIguales) {
    const QVariantMap ok = {{"cancelaciones", "OK"}};
    struct Caso {
        const char* nombre;
        std::vector<Grupo> grupos;
        bool djai;
        QStringList esperado, links, llamadas;
    };
    // Worked case: prices 1.0 and 1.0099 are merged, giving cantidad 2+1=3, fob 2+1.0099=3.0099
    // and price 3.0099/3=1.0033, plus the link 10>12. With 1.0 and 1.01 the rows stay apart. In
    // the zero-quantity case the first window is left as it was, and the next ncm window still
    // merges.
    const Caso casos[] = {
        {"precios a 0.0099: se fusionan", {{10, 1.0, 2, 2}, {12, 1.0099, 1, 1.0099}}, false,
         {"10:3:3.0099:1.0033:C/A"}, {"10>12"}, {}},
        {"precios a 0.01: no, cada uno se rehace solo", {{10, 1.0, 2, 2}, {12, 1.01, 1, 1.01}}, false,
         {"10:2:2:1:C/A", "12:1:1.01:1.01:C/A"}, {}, {}},
        {"tres filas con OK: vinculos, una llamada, sumas",
         {{10, 2.0, 1, 2, ok}, {12, 2.005, 2, 4.01, ok}, {15, 1.995, 1, 1.995, ok}}, false,
         {"10:4:8.005:2.00125:C/A"}, {"10>12", "10>15"}, {"D-1|10|12|15"}},
        {"tres filas sin OK: sin llamada", {{10, 2.0, 1, 2}, {12, 2.005, 2, 4.01}, {15, 1.995, 1, 1.995}}, false,
         {"10:4:8.005:2.00125:C/A"}, {"10>12", "10>15"}, {}},
        {"dos articulos: agrupado!", {{10, 1.0, 1, 1}, {12, 1.0, 1, 1, {{"idarticulo", "B"}}}}, false,
         {"10:2:2:1:agrupado!/agrupado!"}, {"10>12"}, {}},
        {"mismo articulo de otro catalogo: agrupado!", {{10, 1.0, 1, 1}, {12, 1.0, 1, 1, {{"idcatalogo", "D"}}}},
         false, {"10:2:2:1:agrupado!/agrupado!"}, {"10>12"}, {}},
        {"DJAI: descripciones distintas no se fusionan",
         {{10, 1.0, 1, 1, {{"descripcion", "X"}}}, {12, 1.0, 1, 1, {{"descripcion", "X"}}},
          {14, 1.0, 1, 1, {{"descripcion", "Y"}}}},
         true, {"10:2:2:1:C/A", "14:1:1:1:C/A"}, {"10>12"}, {}},
        {"solo se rehace: precio de FOB y cantidad, articulo recortado",
         {{10, 9.0, 3, 10, {{"idarticulo", " A "}}}, {12, 50.0, 1, 50}}, false, {"10:3:10:3.33333:C/A", "12:1:50:50:C/A"},
         {}, {}},
        {"columna clave nula: queda como estaba",
         {{10, 1.0, 1, 7, {{"estadomerc", QVariant()}}}, {12, 1.0, 1, 7, {{"estadomerc", QVariant()}}}}, false,
         {"10:1:7:1:C/A", "12:1:7:1:C/A"}, {}, {}},
        {"cantidad total 0: la ventana queda y las siguientes se fusionan",
         {{10, 5.0, 0, 0}, {11, 5.005, 0, 0}, {20, 1.0, 1, 1, {{"ncm", "6109.10.00.000C"}}},
          {21, 1.005, 1, 1.005, {{"ncm", "6109.10.00.000C"}}}},
         false, {"10:0:0:5:C/A", "11:0:0:5.005:C/A", "20:2:2.005:1.0025:C/A"}, {"20>21"}, {}},
        {"relleno con comilla", {{10, 1.0, 1, 1, {{"itfiller", "LISTA:O'X"}}}, {12, 1.0, 1, 1, {{"itfiller", "LISTA:O'X"}}}},
         false, {"10:2:2:1:C/A"}, {"10>12"}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clears both tables for every interno, so each case starts with only its own groups and
        // links.
        for (const char* t : {"groupsubitems", "idrel"})
            base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from ") + QLatin1String(t));
        grupos(c.grupos);
        // A fresh ledger per case, so llamadas counts only this case's calls.
        LibroDePrueba* l = libro();
        UiHost::ScriptedHost host;
        FrmArmarItem f;
        // The second argument turns on the DJAI rule, under which rows with different descripcion
        // are never merged.
        EXPECT_TRUE(f.lp_BuscarDuplicados(kI, c.djai));
        EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(filas(), c.esperado);
        EXPECT_EQ(vinculos(), c.links);
        EXPECT_EQ(l->llamadas, c.llamadas);
    }
    // The merged row keeps the texts as read, the quote included.
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select itfiller from groupsubitems")).toString(),
              QStringLiteral("LISTA:O'X"));
}

// A merged row carries the sums and the table's defaults outside its insert.
TEST_P(DuplicadosTest, FilaFusionadaConSumas) {
    // Expected sums: kgneto 1.5+2.25=3.75, kgbruto null plus 3 gives 3, valorrelacionestadistica
    // 2+3=5. codprorrateo and id come back null on the merged row.
    grupos({{10, 1.0, 1, 1, {{"kgneto", 1.5}, {"kgbruto", QVariant()}, {"valorrelacionestadistica", 2}}},
            {12, 1.0, 1, 1, {{"kgneto", 2.25}, {"kgbruto", 3}, {"valorrelacionestadistica", 3}}}});
    UiHost::ScriptedHost host;
    FrmArmarItem f;
    ASSERT_TRUE(f.lp_BuscarDuplicados(kI, false));
    auto v = [&](const char* col) {
        return base().valor(QStringLiteral("INTERNOS"),
                            QStringLiteral("select %1 from groupsubitems where interno = ?").arg(QLatin1String(col)), {kI});
    };
    EXPECT_DOUBLE_EQ(v("kgneto").toDouble(), 3.75);
    EXPECT_DOUBLE_EQ(v("kgbruto").toDouble(), 3);
    EXPECT_DOUBLE_EQ(v("valorrelacionestadistica").toDouble(), 5);
    EXPECT_TRUE(v("codprorrateo").isNull());
    EXPECT_TRUE(v("id").isNull());
}

// The ledger refusing the second of three windows: the first is merged, the
// second and third keep their rows, the second stores no links, report 11101.
TEST_P(DuplicadosTest, LibroQueRechazaLaSegundaVentana) {
    const QVariantMap ok = {{"cancelaciones", "OK"}};
    QVariantMap b = ok, c = ok;
    b["ncm"] = "6109.10.00.000C";
    c["ncm"] = "8481.80.99.900K";
    // Three ncm windows of two OK rows each, so each window asks the ledger to link its rows.
    grupos({{10, 1.0, 1, 1, ok}, {11, 1.0, 1, 1, ok}, {20, 1.0, 1, 1, b}, {21, 1.0, 1, 1, b}, {30, 1.0, 1, 1, c},
            {31, 1.0, 1, 1, c}});
    LibroDePrueba* l = libro();
    l->rechazar = {2};
    UiHost::ScriptedHost host;
    FrmArmarItem f;
    // The refusal of the second call makes the merge report failure. Only two calls are recorded,
    // so the third window never reaches the ledger.
    EXPECT_FALSE(f.lp_BuscarDuplicados(kI, false));
    EXPECT_EQ(filas(), (QStringList{"10:2:2:1:C/A", "20:1:1:1:C/A", "21:1:1:1:C/A", "30:1:1:1:C/A", "31:1:1:1:C/A"}));
    EXPECT_EQ(vinculos(), QStringList{"10>11"});
    EXPECT_EQ(l->llamadas, (QStringList{"D-1|10|11", "D-1|20|21"}));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("11101 - Error en enviar vinculación de subitems a insumos\n\n"
                             "Sección [QUENDA.frmArmarItem.lp_BuscarDuplicados (4)]"));
}

// Without a supplies ledger a window that cancels supplies is an error, reported as the merge reports.
TEST_P(DuplicadosTest, SinLibroEsError) {
    const QVariantMap ok = {{"cancelaciones", "OK"}};
    grupos({{10, 1.0, 1, 1, ok}, {11, 1.0, 1, 1, ok}});
    // With the ledger absent, the window whose rows carry cancelaciones "OK" cannot be linked.
    Global::go_SupplyLedger.reset();
    UiHost::ScriptedHost host;
    FrmArmarItem f;
    EXPECT_FALSE(f.lp_BuscarDuplicados(kI, false));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.endsWith(QStringLiteral("lp_BuscarDuplicados (4)]")));
    // The failure leaves no links stored and both groups in place.
    EXPECT_EQ(vinculos(), QStringList{});
    EXPECT_EQ(filas().size(), 2);
}

// Chains of links end at their final root, whatever the order of the rows; a cycle is reported once.
TEST_P(DuplicadosTest, CadenasDeVinculos) {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<int, int>> links;
        QStringList esperado;
        int mensajes;
    };
    // Each chain collapses onto its final root. For example, 12>14 followed by 10>12 becomes 10>12
    // and 10>14, whatever order the rows were inserted in.
    const Caso casos[] = {
        {"dos, en orden", {{10, 12}, {12, 14}}, {"10>12", "10>14"}, 0},
        {"dos, al reves", {{12, 14}, {10, 12}}, {"10>12", "10>14"}, 0},
        {"tres, en orden", {{10, 12}, {12, 14}, {14, 16}}, {"10>12", "10>14", "10>16"}, 0},
        {"tres, al reves", {{14, 16}, {12, 14}, {10, 12}}, {"10>12", "10>14", "10>16"}, 0},
        {"sin cadenas", {{10, 12}, {10, 14}}, {"10>12", "10>14"}, 0},
        {"sin vinculos", {}, {}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from idrel"));
        for (const auto& [r, s] : c.links)
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("insert into idrel (interno, idroot, idsub) values (?, ?, ?)"), {kI, r, s});
        UiHost::ScriptedHost host;
        FrmArmarItem f;
        EXPECT_TRUE(f.UnificarIdRELbyInterno(kI));
        EXPECT_EQ(vinculos(), c.esperado);
        EXPECT_EQ(static_cast<int>(host.mensajes.size()), c.mensajes);
    }
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from idrel"));
    // Rows 10>12 and 12>10 form a two-row cycle. The call still returns true but shows one
    // exclamation message naming the cycle.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("insert into idrel (interno, idroot, idsub) values (?, 10, 12)"), {kI});
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("insert into idrel (interno, idroot, idsub) values (?, 12, 10)"), {kI});
    UiHost::ScriptedHost host;
    FrmArmarItem f;
    EXPECT_TRUE(f.UnificarIdRELbyInterno(kI));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Los vínculos de subitems del interno forman un ciclo.\n\n"
                                                     "Source: UnificarIdRELbyInterno (0) :: FrmArmarItem"));
}
