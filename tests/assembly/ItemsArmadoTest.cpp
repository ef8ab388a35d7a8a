#include "ArmadoDePrueba.h"

#include "ReglasArmado.h"
#include "assembly/FrmArmarItem.h"
#include "components/clVerificadorSufijos.h"
#include "data/Transaccion.h"

#include <QLocale>
#include <map>

namespace {

const QString kI = QStringLiteral("I-1");
const QVariant kNulo;

using Cols = std::map<QString, QVariant>;

// A supplies ledger that accepts everything and records nothing.
struct LedgerQueAcepta : SupplyLedger::Engine {
    bool EnviarGrupoIdSub(const QString&, const QString&, const QString&) override { return true; }
};

} // namespace

// Steps 18-22 of the assembly run, each called on a small fixture of groups
// with the run values it reads; and the run through step 22 on mixed sub-items.
class ItemsArmadoTest : public ArmadoDePrueba {
protected:
    ValoresArmado v;

    void SetUp() override {
        ArmadoDePrueba::SetUp();
        if (IsSkipped()) return;
        v.interno = kI;
        v.cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        v.subregimen = QStringLiteral("IC01");
    }
    void ejecutar(const QString& sql, const QVariantList& valores = {}) {
        base().ejecutar(QStringLiteral("INTERNOS"), sql, valores);
    }
    QVariant valor(const QString& sql, const QVariantList& valores = {}) {
        return base().valor(QStringLiteral("INTERNOS"), sql, valores);
    }
    void limpiar() {
        for (const char* t : {"groupsubitems", "item", "iteminfo", "idrel", "caratula"})
            ejecutar(QStringLiteral("delete from ") + QLatin1String(t));
        v.detencion.reset();
        v.items = 0;
        v.marcadorAntesDeLaParticion.clear();
    }
    // One group as the earlier steps leave it, changed by the pairs given (a QVariant() is Null).
    static Cols grupoBase() {
        return {{"ncm", "8471.30.12.000A"}, {"descripcion", ""},  {"preciounitario", 10.0}, {"idpais", "310"},
                {"idpaisproc", "310"},      {"sufijos", "AA(1)-"}, {"idunidad", "07"},       {"estadomerc", "1"},
                {"biendeuso", "N"},         {"cantidad", 1.0},    {"estadistica", "07"},    {"valorrelacionestadistica", 1.0},
                {"deresp", ""},             {"valorderesp", 0.0}, {"lapi", ""},             {"kgneto", 1.0},
                {"kgbruto", 2.0},           {"fob", 10.0},        {"itfiller", ""},         {"insumostemp", 0.0},
                {"insumosacons", 0.0},      {"cancelaciones", ""}, {"codigoean", ""},       {"tipoitem", "N"},
                {"ONCCACategoria", ""},     {"ONCCACortes", ""},  {"ajusteincluir", 0.0},   {"ajustededucir", 0.0},
                {"idcatalogo", "CAT"},      {"idarticulo", "A"},  {"codprorrateo", "P"}};
    }
    void grupo(int idsub, const Cols& cambios = {}) {
        v.cn->Sql = insercion(cambios);
        v.cn->Ejecutar(valores(idsub, cambios));
    }
    // The insert of one group with these columns changed, and its values.
    QString insercion(const Cols& cambios) {
        Cols c = grupoBase();
        for (const auto& [k, x] : cambios)
            c[k] = x;
        QStringList cols = {QStringLiteral("interno"), QStringLiteral("idsub")};
        for (const auto& [k, x] : c)
            cols << k;
        return QStringLiteral("insert into groupsubitems (") + cols.join(QLatin1Char(',')) + QStringLiteral(") values (") +
               QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    }
    QVariantList valores(int idsub, const Cols& cambios) {
        Cols c = grupoBase();
        for (const auto& [k, x] : cambios)
            c[k] = x;
        QVariantList vals = {kI, idsub};
        for (const auto& [k, x] : c)
            vals << x;
        return vals;
    }
    // Many groups alike, in one transaction: idsub from `desde`, `cuantos` of them, columns as `cambios` says.
    void grupos(int desde, int cuantos, const Cols& cambios = {}) {
        EntityStore::Transaccion tx(v.cn);
        for (int i = 0; i < cuantos; ++i)
            grupo(desde + i, cambios);
        tx.commit();
    }
    // The rows of a query (interno bound once) as "a b c" joined by "|"; Null as "null".
    QString filas(const QString& sql) { return filasDe(sql, kI); }
    // Steps 21 and 22 in the order given.
    void items(short orden) {
        v.armarItem = orden;
        PasosArmado::GenerarItems(v);
        PasosArmado::DatosCompradorItems(v);
    }
    // The item of each group, in idsub order: "idsub:item".
    QString numeros() {
        return filas(QStringLiteral("select idsub, id from groupsubitems where interno = ? order by idsub"))
            .replace(QLatin1Char(' '), QLatin1Char(':'));
    }
    // The number of groups of the interno's largest item.
    int mayorItem() {
        return valor(QStringLiteral("select max(n) from (select count(*) as n from groupsubitems where interno = ? "
                                    "group by id) x"),
                     {kI})
            .toInt();
    }
};
QUENDA_EN_AMBOS_MOTORES(ItemsArmadoTest);

// The eight default commands with their conditions.
TEST_P(ItemsArmadoTest, ValoresPorDefectoDeLaCaratula) {
    struct Caso {
        const char* nombre;
        bool forzar;
        QVariant enElGrupo;
        const char* esperado;
    };
    const Caso casos[] = {
        {"forzado pisa un valor", true, "2", "9"},   {"forzado pisa el vacio", true, "", "9"},
        {"sin forzar respeta el valor", false, "2", "2"}, {"sin forzar llena el vacio", false, "", "9"},
        {"sin forzar llena el Null", false, kNulo, "9"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiar();
        grupo(1, {{"estadomerc", c.enElGrupo}, {"idpais", c.enElGrupo}, {"idpaisproc", c.enElGrupo},
                  {"ONCCACategoria", c.enElGrupo}, {"ONCCACortes", c.enElGrupo}});
        v.dcEstMerc = v.dcPaisOrigen = v.dcPaisDestino = v.onccaCategoria = v.onccaCortes = QStringLiteral("9");
        v.dcForzarEstMerc = v.dcForzarPaisOrigen = c.forzar;
        PasosArmado::ValoresPorDefectoGrupos(v);
        const QString e = QLatin1String(c.esperado);
        // The destination country has no forced form: it fills only what is empty.
        const QString destino = c.enElGrupo.toString() == QStringLiteral("2") ? QStringLiteral("2") : QStringLiteral("9");
        EXPECT_EQ(filas(QStringLiteral("select estadomerc, idpais, idpaisproc, ONCCACategoria, ONCCACortes, "
                                       "codprorrateo from groupsubitems where interno = ?")),
                  e + " " + e + " " + destino + " " + destino + " " + destino + " ");
    }
    // Empty carátula values: no country or goods-state command; the ONCCA commands still turn Null into ''.
    limpiar();
    grupo(1, {{"estadomerc", kNulo}, {"idpais", kNulo}, {"ONCCACategoria", kNulo}, {"ONCCACortes", kNulo}});
    v.dcEstMerc = v.dcPaisOrigen = v.dcPaisDestino = v.onccaCategoria = v.onccaCortes = QString();
    v.dcForzarEstMerc = v.dcForzarPaisOrigen = true;
    PasosArmado::ValoresPorDefectoGrupos(v);
    EXPECT_EQ(filas(QStringLiteral("select estadomerc, idpais, ONCCACategoria, ONCCACortes from groupsubitems where "
                                   "interno = ?")),
              QStringLiteral("null null  "));
    // Only an interno whose sub-regime is exactly "DJAI" keeps its descriptions; Null ones become ''.
    for (const char* sub : {"DJAI", "djai", "IC01"}) {
        SCOPED_TRACE(sub);
        limpiar();
        grupo(1, {{"descripcion", "MESA"}});
        grupo(2, {{"descripcion", kNulo}});
        v.subregimen = QLatin1String(sub);
        PasosArmado::ValoresPorDefectoGrupos(v);
        EXPECT_EQ(filas(QStringLiteral("select descripcion from groupsubitems where interno = ? order by idsub")),
                  QString(sub) == QStringLiteral("DJAI") ? QStringLiteral("MESA|") : QStringLiteral("|"));
    }
}

// The merge runs only under the setting; the chains are collapsed in every run.
TEST_P(ItemsArmadoTest, FusionSegunLaConfiguracionYCadenasSiempre) {
    Global::go_SupplyLedger = std::make_unique<LedgerQueAcepta>();
    for (const char* dup : {"S", "N", ""}) {
        SCOPED_TRACE(dup);
        limpiar();
        grupo(10, {{"preciounitario", 1.0}, {"fob", 1.0}});
        grupo(12, {{"preciounitario", 1.005}, {"fob", 1.005}});
        ejecutar(QStringLiteral("insert into idrel (interno, idroot, idsub) values (?, 12, 14)"), {kI});
        v.vrySbtDup = QLatin1String(dup);
        UiHost::ScriptedHost host;
        PasosArmado::UnificarGrupos(v);
        EXPECT_FALSE(v.detencion.has_value());
        const bool fusion = QString(dup) == QStringLiteral("S");
        EXPECT_EQ(filas(QStringLiteral("select idsub from groupsubitems where interno = ? order by idsub")),
                  fusion ? QStringLiteral("10") : QStringLiteral("10|12"));
        EXPECT_EQ(filas(QStringLiteral("select idroot, idsub from idrel where interno = ? order by idsub")),
                  fusion ? QStringLiteral("10 12|10 14") : QStringLiteral("12 14"));
    }
    // A merge that fails reports itself and stops the run.
    limpiar();
    grupo(10, {{"cancelaciones", "OK"}});
    grupo(12, {{"cancelaciones", "OK"}});
    Global::go_SupplyLedger.reset();
    v.vrySbtDup = QStringLiteral("S");
    UiHost::ScriptedHost host;
    PasosArmado::UnificarGrupos(v);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(v.detencion, QStringLiteral("NO"));
}

// Links as the grouping leaves them have no chains: without the merge the step sends nothing; after a merge
// the chains it makes are collapsed as in any run.
TEST_P(ItemsArmadoTest, CadenasSoloTrasLaFusion) {
    Global::go_SupplyLedger = std::make_unique<LedgerQueAcepta>();
    for (const char* dup : {"N", "S"}) {
        SCOPED_TRACE(dup);
        limpiar();
        grupo(10, {{"preciounitario", 1.0}, {"fob", 1.0}});
        grupo(12, {{"preciounitario", 1.005}, {"fob", 1.005}});
        ejecutar(QStringLiteral("insert into idrel (interno, idroot, idsub) values (?, 12, 14)"), {kI});
        v.vinculosSinCadenas = true;
        v.vrySbtDup = QLatin1String(dup);
        UiHost::ScriptedHost host;
        const long antes = broker().SentenciasEjecutadas();
        PasosArmado::UnificarGrupos(v);
        const bool fusion = QString(dup) == QStringLiteral("S");
        if (!fusion) {
            EXPECT_EQ(broker().SentenciasEjecutadas(), antes);
        }
        EXPECT_EQ(filas(QStringLiteral("select idroot, idsub from idrel where interno = ? order by idsub")),
                  fusion ? QStringLiteral("10 12|10 14") : QStringLiteral("12 14"));
        EXPECT_EQ(v.vinculosSinCadenas, !fusion);
    }
}

// The merge and the collapse send the same statements for two sets as for twenty.
TEST_P(ItemsArmadoTest, FusionConSentenciasFijas) {
    Global::go_SupplyLedger = std::make_unique<LedgerQueAcepta>();
    long cuenta[2] = {0, 0};
    for (int conjuntos : {2, 20}) {
        limpiar();
        for (int k = 0; k < conjuntos; ++k)
            for (int j = 0; j < 3; ++j) {
                const int idsub = 100 * (k + 1) + j;
                grupo(idsub, {{"ncm", QStringLiteral("N%1").arg(k)}, {"preciounitario", 1.0 + 0.004 * j},
                              {"fob", 1.0 + 0.004 * j}, {"cancelaciones", "OK"}});
                ejecutar(QStringLiteral("insert into idrel (interno, idroot, idsub) values (?, ?, ?)"),
                         {kI, idsub, idsub + 50});
            }
        v.vrySbtDup = QStringLiteral("S");
        UiHost::ScriptedHost host;
        const long antes = broker().SentenciasEjecutadas();
        PasosArmado::UnificarGrupos(v);
        cuenta[conjuntos == 2 ? 0 : 1] = broker().SentenciasEjecutadas() - antes;
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_EQ(valor(QStringLiteral("select count(*) from groupsubitems where interno = ?"), {kI}).toInt(), conjuntos);
        // Every link ends at a set's root: three members and two merged groups per set.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from idrel r where r.interno = ? and exists (select 1 from "
                                       "groupsubitems g where g.interno = r.interno and g.idsub = r.idroot)"),
                        {kI})
                      .toInt(),
                  5 * conjuntos);
    }
    EXPECT_EQ(cuenta[0], cuenta[1]);
}

// Sets are runs of prices that step by at most 0.0099, whatever the order of the groups.
TEST_P(ItemsArmadoTest, FusionPorEscalonesDePrecio) {
    Global::go_SupplyLedger = std::make_unique<LedgerQueAcepta>();
    struct Caso {
        const char* nombre;
        std::vector<std::pair<int, double>> precios; // idsub, price (quantity 1, FOB = price)
        const char* esperado;                        // idsub:quantity of the groups left
    };
    const Caso casos[] = {
        {"escalones de 0.008 se encadenan", {{10, 1.0}, {11, 1.008}, {12, 1.016}}, "10:3"},
        {"el mismo escalon en otro orden", {{10, 1.016}, {11, 1.0}, {12, 1.008}}, "10:3"},
        {"un salto de 0.01 corta", {{10, 1.0}, {11, 1.008}, {12, 1.018}}, "10:2|12:1"},
        {"la raiz es el menor idsub del conjunto", {{12, 1.0}, {11, 1.5}, {10, 1.005}}, "10:2|11:1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiar();
        for (const auto& [idsub, precio] : c.precios)
            grupo(idsub, {{"preciounitario", precio}, {"fob", precio}});
        UiHost::ScriptedHost host;
        ASSERT_TRUE(FrmArmarItem::lp_BuscarDuplicados(kI, false));
        EXPECT_EQ(filas(QStringLiteral("select idsub, cantidad from groupsubitems where interno = ? order by idsub"))
                      .replace(QLatin1Char(' '), QLatin1Char(':')),
                  QLatin1String(c.esperado));
    }
}

// BULPES from the groups' gross kilos: their sum, 0, or the notice with BULPES untouched.
TEST_P(ItemsArmadoTest, KilosBrutos) {
    struct Caso {
        const char* nombre;
        std::vector<QVariant> kilos;
        double bulpes; // -1: untouched (the notice)
    };
    const Caso casos[] = {
        {"todos positivos", {2.5, 3.25}, 5.75},
        {"todos 0", {0.0, 0.0}, 0},
        {"mezcla", {2.0, 0.0}, -1},
        {"solo Null o negativos", {kNulo, -1.0}, -1},
        {"positivo y negativo: la suma de todos", {5.0, -1.0}, 4},
        {"sin grupos", {}, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiar();
        ejecutar(QStringLiteral("insert into caratula (interno, BULPES) values (?, 77)"), {kI});
        int idsub = 1;
        for (const QVariant& k : c.kilos)
            grupo(idsub++, {{"kgbruto", k}});
        UiHost::ScriptedHost host;
        PasosArmado::KilosBrutos(v);
        const double bulpes = valor(QStringLiteral("select BULPES from caratula where interno = ?"), {kI}).toDouble();
        if (c.bulpes < 0) {
            EXPECT_EQ(bulpes, 77);
            ASSERT_EQ(host.mensajes.size(), 1u);
            EXPECT_EQ(host.mensajes[0].titulo, QStringLiteral("KG BRUTOS (BULTOS)"));
            EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbInformation);
            EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Hay Subitem's que no tiene ingresado el KG Bruto.\n\n"
                                                             "Por favor verifique los mismos en la opcion CARGA DE "
                                                             "SUBITEMS"));
        } else {
            EXPECT_DOUBLE_EQ(bulpes, c.bulpes);
            EXPECT_TRUE(host.mensajes.empty());
        }
        EXPECT_FALSE(v.detencion.has_value());
    }
}

// Keys of more than 300 groups are cut into parts of 300 in idsub order, under each order.
TEST_P(ItemsArmadoTest, ParticionEnPartesDeTrescientos) {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<int, Cols>> conjuntos; // how many groups, with which columns
        const char* partes; // "itfiller:groups" of the interno, ordered
    };
    const Caso casos[] = {
        {"300: sin partir", {{300, {}}}, ":300"},
        {"301 con relleno Null", {{301, {{"itfiller", kNulo}}}}, "1:300|2:1"},
        {"601 con relleno X", {{601, {{"itfiller", "X"}}}}, "X1:300|X2:300|X3:1"},
        {"dos claves grandes cuentan desde 1",
         {{301, {}}, {302, {{"ncm", "6109.10.00.000C"}}}}, "1:600|2:3"},
        {"dos de 200 que difieren en EAN", {{200, {{"codigoean", "A"}}}, {200, {{"codigoean", "B"}}}}, "1:300|2:100"},
    };
    for (short orden : {1, 2}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (orden == 2 ? " (subitems)" : " (posicion)"));
            limpiar();
            int idsub = 1;
            for (const auto& [n, cols] : c.conjuntos) {
                grupos(idsub, n, cols);
                idsub += n;
            }
            items(orden);
            EXPECT_EQ(filas(QStringLiteral("select itfiller, count(*) from groupsubitems where interno = ? group by "
                                           "itfiller order by itfiller"))
                          .replace(QLatin1Char(' '), QLatin1Char(':')),
                      QLatin1String(c.partes));
            EXPECT_LE(mayorItem(), 300);
        }
        // The first part takes the lowest idsubs; the split groups keep their former marker in the run values.
        limpiar();
        grupos(1000, 301, {{"itfiller", "LISTA:306"}});
        items(orden);
        EXPECT_EQ(valor(QStringLiteral("select itfiller from groupsubitems where interno = ? and idsub = 1300"), {kI})
                      .toString(),
                  QStringLiteral("LISTA:3062"));
        EXPECT_EQ(v.marcadorAntesDeLaParticion.size(), 301u);
        EXPECT_EQ(v.marcadorAntesDeLaParticion[1300], QStringLiteral("LISTA:306"));
    }
    // A key of 301 beside groups that differ only in statistical unit: the sub-item order counts them
    // together (one key there), the tariff order apart; no item above 300 groups in either.
    for (short orden : {1, 2}) {
        limpiar();
        grupos(1, 301);
        grupos(400, 5, {{"estadistica", "10"}});
        items(orden);
        EXPECT_LE(mayorItem(), 300);
        EXPECT_EQ(v.items, 2 + (orden == 2 ? 0 : 1));
    }
}

// The sub-item order: items in the order of each key's lowest idsub; copied columns from that group.
TEST_P(ItemsArmadoTest, OrdenDeSubitems) {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<int, Cols>> grupos;
        const char* numeros;
        const char* subregimen = "IC01";
    };
    const Caso casos[] = {
        {"tres grupos del ejemplo", {{5, {{"ncm", "6109.10.00.000C"}}}, {2, {}}, {9, {}}}, "2:1|5:2|9:1"},
        {"una clave con dos tipos", {{3, {{"tipoitem", "G"}}}, {4, {{"tipoitem", "N"}, {"estadistica", "10"}}}}, "3:1|4:1"},
        {"pais Null: su propio item", {{1, {}}, {2, {{"idpais", kNulo}}}, {3, {{"idpais", kNulo}}}, {4, {}}},
         "1:1|2:2|3:2|4:1"},
        {"posicion Null", {{1, {}}, {2, {{"ncm", kNulo}}}, {3, {}}}, "1:1|2:2|3:1"},
        {"unidad Null", {{1, {}}, {2, {{"idunidad", kNulo}}}}, "1:1|2:2"},
        {"descripcion DJAI con blancos delante",
         {{1, {{"descripcion", "MESA"}}}, {2, {{"descripcion", "  MESA"}}}, {3, {{"descripcion", "mesa"}}}},
         "1:1|2:2|3:1", "DJAI"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiar();
        for (const auto& [idsub, cols] : c.grupos)
            grupo(idsub, cols);
        v.subregimen = QLatin1String(c.subregimen);
        UiHost::ScriptedHost host;
        items(2);
        EXPECT_EQ(numeros(), QLatin1String(c.numeros));
        EXPECT_TRUE(host.mensajes.empty());
        // An item may hold groups of other types or units (the item copies them from its first group).
        std::vector<int> reglas = ReglasArmado::Reglas(ReglasArmado::Verificar(broker(), kI));
        std::erase(reglas, 3);
        EXPECT_EQ(reglas, std::vector<int>{});
    }
    // The item of two types takes the type and statistical unit of its lower group.
    EXPECT_EQ(filas(QStringLiteral("select id, descripcion from item where interno = ? order by id")),
              QStringLiteral("1 MESA|2   MESA"));
    limpiar();
    grupo(4, {{"tipoitem", "N"}, {"estadistica", "10"}});
    grupo(3, {{"tipoitem", "G"}});
    items(2);
    EXPECT_EQ(filas(QStringLiteral("select id, tipoitem, estadistica from item where interno = ?")),
              QStringLiteral("1 G 07"));
}

// The order by tariff position: types N, G, D, '' and Null; positions and markers ascending.
TEST_P(ItemsArmadoTest, OrdenPorPosicion) {
    limpiar();
    grupo(1, {{"tipoitem", kNulo}});
    grupo(2, {{"tipoitem", ""}});
    grupo(3, {{"tipoitem", "D"}});
    grupo(4, {{"tipoitem", "G"}});
    grupo(5, {{"tipoitem", "N"}, {"ncm", "8471.30.12.000A"}, {"itfiller", "B"}});
    grupo(6, {{"tipoitem", "N"}, {"ncm", "8471.30.12.000A"}, {"itfiller", kNulo}});
    grupo(7, {{"tipoitem", "N"}, {"ncm", "6109.10.00.000C"}});
    grupo(8, {{"tipoitem", "N"}, {"ncm", "8471.30.12.000A"}, {"itfiller", "B"}, {"idpais", kNulo}});
    grupo(9, {{"tipoitem", "N"}, {"ncm", "6109.10.00.000C"}});
    UiHost::ScriptedHost host;
    items(1);
    // Ties on type, position and marker go by the rest of the key (a Null country first).
    EXPECT_EQ(numeros(), QStringLiteral("1:8|2:7|3:6|4:5|5:4|6:2|7:1|8:3|9:1"));
    EXPECT_TRUE(host.mensajes.empty());
    for (const auto& f : ReglasArmado::Verificar(broker(), kI))
        ADD_FAILURE() << f.regla << " " << f.detalle.toStdString();
    // No groups: no items, and the notice; the run goes on.
    limpiar();
    UiHost::ScriptedHost vacio;
    items(1);
    EXPECT_EQ(v.items, 0);
    ASSERT_EQ(vacio.mensajes.size(), 1u);
    EXPECT_EQ(vacio.mensajes[0].texto, QStringLiteral("Error en Agrupar Subitems"));
    EXPECT_EQ(vacio.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_FALSE(v.detencion.has_value());
    // The sub-item order says nothing when there are no groups.
    UiHost::ScriptedHost subitems;
    items(2);
    EXPECT_TRUE(subitems.mensajes.empty());
}

// The buyer data: one row per item in either order; blank writes none; a quote becomes a blank.
TEST_P(ItemsArmadoTest, DatosDelComprador) {
    struct Caso {
        const char* dato;
        short orden;
        const char* filas;
    };
    const Caso casos[] = {
        {"", 1, ""},
        {"ACME S.A.", 1, "1 DATO-COMPRADOR ACME S.A.|2 DATO-COMPRADOR ACME S.A."},
        {"O'BRIEN", 2, "1 DATO-COMPRADOR O BRIEN|2 DATO-COMPRADOR O BRIEN"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dato);
        limpiar();
        grupo(1);
        grupo(2, {{"ncm", "6109.10.00.000C"}});
        v.datoComprador = QLatin1String(c.dato);
        items(c.orden);
        EXPECT_EQ(filas(QStringLiteral("select iditem, idinfo, valor from iteminfo where interno = ? order by iditem")),
                  QLatin1String(c.filas));
    }
}

// The item row: texts Null as '', sums Null as 0, quantities and net kilos rounded group by group.
TEST_P(ItemsArmadoTest, FilaDelItem) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    for (short orden : {1, 2}) {
        SCOPED_TRACE(orden);
        limpiar();
        grupo(1, {{"kgneto", 0.005}, {"valorrelacionestadistica", 0.125}, {"valorderesp", 0.015}, {"fob", 1234.5},
                  {"lapi", kNulo}, {"biendeuso", kNulo}, {"insumostemp", kNulo}, {"ajusteincluir", kNulo},
                  {"itfiller", "O'X"}});
        grupo(2, {{"kgneto", 0.005}, {"valorrelacionestadistica", 0.125}, {"valorderesp", 0.015}, {"fob", 0.0},
                  {"lapi", kNulo}, {"biendeuso", kNulo}, {"insumostemp", kNulo}, {"ajusteincluir", kNulo},
                  {"itfiller", "O'X"}});
        items(orden);
        EXPECT_EQ(filas(QStringLiteral("select id, fobtotal, totalkneto, valorrelacionestadistica, valorderesp, "
                                       "cantidad, totalkbruto, lapi, biendeuso, insumostemp, ajusteinc, itfiller, "
                                       "descripcion from item where interno = ?")),
                  QStringLiteral("1 1234.5 0.02 0.26 0.04 2 4   0 0 O'X "));
    }
    QLocale::setDefault(antes);
}

// Through step 22 on forty mixed sub-items: the rules between sub-items, groups, links and items hold.
TEST_P(ItemsArmadoTest, ReglasTrasElPasoVeintidos) {
    struct Valido : clVerificadorSufijos {
        short CompararSufijos(const QString&, const QString&) override { return 0; }
    };
    Global::gVerificadorSufijos = std::make_unique<Valido>();
    CorridaArmado::CrearLedger = [] { return std::make_unique<LedgerQueAcepta>(); };
    for (short orden : {1, 2}) {
        SCOPED_TRACE(orden);
        for (const char* t : {"subitems", "groupsubitems", "idrel", "item", "iteminfo", "caratula"})
            ejecutar(QStringLiteral("delete from ") + QLatin1String(t));
        ejecutar(QStringLiteral("insert into caratula (interno, fechaalta, idsubreg, idaduana, factura8, cuitcliente, "
                                "fobdivisas, fletedivisas, segurodivisas, valoraprorratear, datocomprador) values "
                                "(?, ?, 'IC01', '001', 'S', '30500000001', 1000, 0, 0, 0, 'COMPRADOR')"),
                 {kI, QDateTime::currentDateTime()});
        for (int i = 1; i <= 40; ++i)
            ejecutar(QStringLiteral("insert into subitems (id, interno, ncm, preciounitario, cantidad, fob, idunidad, "
                                    "estadistica, idpais, idpaisproc, tipoitem, idarticulo, kgneto, kgbruto, "
                                    "cancelaciones) values (?, ?, ?, ?, ?, ?, '07', ?, ?, '310', ?, ?, ?, 1, '')"),
                     {i * 3, kI, QStringLiteral("N%1").arg(i % 3), i % 4 == 0 ? 1.5 : 1.505, 1.0 + i % 2,
                      (1.0 + i % 2) * (i % 4 == 0 ? 1.5 : 1.505), i % 7 == 0 ? "10" : "07",
                      i % 5 == 0 ? "203" : "310", i % 6 == 0 ? "G" : "N", QStringLiteral("A%1").arg(i % 2),
                      0.333 * i});
        Global::gArmarItem = orden;
        Global::gVrySbtDup = QStringLiteral("S");
        ProgresoGrabado progreso;
        UiHost::ScriptedHost host;
        CorridaArmado c(kI, progreso);
        c.pasos.resize(22);
        EXPECT_EQ(c.Ejecutar(), CorridaArmado::Fin::Completo);
        std::vector<int> esperadas = {};
        std::vector<int> reglas = ReglasArmado::Reglas(ReglasArmado::Verificar(broker(), kI));
        // Item 0 and the liquidation are later steps; the sub-item order copies columns from the first group.
        std::erase(reglas, 8);
        if (orden == 2) std::erase(reglas, 3);
        EXPECT_EQ(reglas, esperadas);
        EXPECT_GT(valor(QStringLiteral("select count(*) from item where interno = ?"), {kI}).toInt(), 3);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from iteminfo where interno = ?"), {kI}).toInt(),
                  valor(QStringLiteral("select count(*) from item where interno = ?"), {kI}).toInt());
        // The merge reached the groups that differ only in a price within 0.0099.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from (select ncm from groupsubitems where interno = ? group by "
                                       "ncm, estadistica, idpais, tipoitem having count(*) > 1) x"),
                        {kI})
                      .toInt(),
                  0);
    }
    Global::gVerificadorSufijos.reset();
    Global::gVrySbtDup.clear();
    Global::gArmarItem = 0;
}

// Steps 18-22 send as many statements for three items as for thirty.
TEST_P(ItemsArmadoTest, ItemsConSentenciasFijas) {
    long cuenta[2] = {0, 0};
    for (short orden : {1, 2})
        for (int n : {3, 30}) {
            limpiar();
            ejecutar(QStringLiteral("insert into caratula (interno, BULPES) values (?, 0)"), {kI});
            for (int i = 0; i < n; ++i)
                grupo(i + 1, {{"ncm", QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0'))}});
            // A key of 301 groups whose prices are too far apart to merge: split in two items.
            EntityStore::Transaccion tx(v.cn);
            for (int i = 0; i < 301; ++i)
                grupo(1000 + i, {{"ncm", "ZZ"}, {"preciounitario", 10.0 + i}, {"fob", 10.0 + i}});
            tx.commit();
            v.armarItem = orden;
            v.vrySbtDup = QStringLiteral("S");
            v.dcEstMerc = v.dcPaisOrigen = v.dcPaisDestino = QStringLiteral("1");
            Global::go_SupplyLedger = std::make_unique<LedgerQueAcepta>();
            UiHost::ScriptedHost host;
            const long antes = broker().SentenciasEjecutadas();
            PasosArmado::ValoresPorDefectoGrupos(v);
            PasosArmado::UnificarGrupos(v);
            PasosArmado::KilosBrutos(v);
            PasosArmado::GenerarItems(v);
            PasosArmado::DatosCompradorItems(v);
            cuenta[n == 3 ? 0 : 1] = broker().SentenciasEjecutadas() - antes;
            EXPECT_EQ(v.items, n + 2);
            EXPECT_FALSE(v.detencion.has_value());
            if (n == 30) {
                EXPECT_EQ(cuenta[0], cuenta[1]) << "orden " << orden;
            }
        }
}

// From the grouping to the items the server joins whole sets, never loops over the interno once per group; the
// steps after the items get its usual plans back. Same transaction, as in a run.
TEST_P(ItemsArmadoTest, SinBuclesAnidadosDeLaAgrupacionALosItems) {
    if (GetParam() != EntityStore::Motor::PostgreSQL) GTEST_SKIP() << "a setting of the database server";
    limpiar();
    auto ajuste = [&] {
        v.cn->Sql = QStringLiteral("select current_setting('enable_nestloop')");
        EntityStore::Recordset rs;
        v.cn->crearrs(rs);
        return rs.Fields(0).toString();
    };
    {
        EntityStore::Transaccion tx(v.cn);
        PasosArmado::AgruparSubitems(v);
        EXPECT_EQ(ajuste(), QStringLiteral("off"));
        v.armarItem = 1;
        PasosArmado::GenerarItems(v);
        EXPECT_EQ(ajuste(), QStringLiteral("on"));
        PasosArmado::AgruparSubitems(v);
    }
    // A run that stops between them leaves the connection as it was.
    EXPECT_EQ(ajuste(), QStringLiteral("on"));
}
