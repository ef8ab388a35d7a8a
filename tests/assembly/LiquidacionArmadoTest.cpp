/*
 * Tests steps 23 to 27 of the assembly run. Most tests call one step function directly on a
 * ValoresArmado; two run the steps through CorridaArmado. Each case rebuilds the item tables with
 * items(), sets the run values in v, calls the step, and reads the rows back through filas() and
 * conceptos(). Those helpers render rows as compact text so they can be compared exactly.
 * SiembraArmadoTest adds a tax table and a default sub-regime for the seeding step. The global
 * decree and fines flags are shared state, so SetUp and TearDown set them back to off and no case
 * leaks into the next.
 */
#include "ArmadoDePrueba.h"

#include <map>

namespace {

// Interno key bound to every query on the tested rows. Rows inserted under 'OTRO' stand for
// another interno, and the tests expect them left untouched.
const QString kI = QStringLiteral("Q-1");
// Null QVariant, used wherever a column or filler must be Null rather than an empty string.
const QVariant kNulo;

// An item as the item steps leave it: number, position, FOB, capital-good mark, goods state, filler.
struct Item {
    int id;
    // The item's FOB, which is the weight of its freight and insurance share in step 23.
    double fob = 0;
    // Default position; step 27 matches client advantage prefixes against the beginning of this
    // text.
    const char* ncm = "8471.30.12.000A";
    const char* biendeuso = "N";
    const char* estadomerc = "1";
    // Filler, Null unless a case sets it; step 25 reads list markers from it.
    QVariant itfiller = QVariant();
};

// Builds the expected concept list in the same form conceptos() returns. It sorts as text to match
// "order by idconceptos" and drops repeats to match "distinct". For example, {"500","020","500"}
// gives "020,500".
QString lista(const QStringList& codigos) {
    QStringList c = codigos;
    c.sort();
    c.removeDuplicates();
    return c.join(QLatin1Char(','));
}

} // namespace

// Steps 23-27 of the assembly run, each called on items and groups inserted as steps 18-22 leave them.
class LiquidacionArmadoTest : public ArmadoDePrueba {
protected:
    // Run values handed to each step; SetUp fills interno, connection and progress, and each case
    // sets the rest before calling.
    ValoresArmado v;
    // Records the progress texts and marks the steps emit, so tests can compare them.
    ProgresoGrabado progreso;

    void SetUp() override {
        ArmadoDePrueba::SetUp();
        // A skipped suite leaves v unset, so nothing after this may run.
        if (IsSkipped()) return;
        v.interno = kI;
        // Connection the steps write through; filas() reads through a separate one from broker().
        v.cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        v.progreso = &progreso;
        // Every test starts with all five decree flags off.
        decretos(QStringLiteral("N"));
    }
    void TearDown() override {
        decretos(QStringLiteral("N"));
        // Tests set the decree flags and gCalcularMultas; resetting them here keeps those values
        // out of later tests.
        Global::gCalcularMultas = false;
        ArmadoDePrueba::TearDown();
    }
    // Sets all five decree flags to the same value, "S" or "N".
    static void decretos(const QString& valor) {
        for (QString* f : {&Global::gDto1439, &Global::gDto1439AI, &Global::gD1330A6, &Global::gD1330A7,
                           &Global::gD1330A8})
            *f = valor;
    }
    // Runs a statement on the INTERNOS store, with positional values for its '?' marks.
    void ejecutar(const QString& sql, const QVariantList& valores = {}) {
        base().ejecutar(QStringLiteral("INTERNOS"), sql, valores);
    }
    // Replaces the item rows with the given list under kI and clears the liquidation and advantage
    // tables.
    void items(const std::vector<Item>& lista) {
        // These deletes have no interno filter, so tests insert their 'OTRO' rows after calling
        // items(), not before.
        ejecutar(QStringLiteral("delete from item"));
        ejecutar(QStringLiteral("delete from itemliq"));
        ejecutar(QStringLiteral("delete from itemventaja"));
        for (const Item& i : lista)
            ejecutar(QStringLiteral("insert into item (interno, id, fobtotal, ncm, biendeuso, estadomerc, itfiller) "
                                    "values (?, ?, ?, ?, ?, ?, ?)"),
                     {kI, i.id, i.fob, QLatin1String(i.ncm), QLatin1String(i.biendeuso), QLatin1String(i.estadomerc),
                      i.itfiller});
        // Clears any stop and progress text from the previous case, so each case checks only what
        // its own call produced.
        v.detencion.reset();
        progreso.textos.clear();
    }
    // The rows of a query on the test's interno, "a b c" joined by "|", Null as "-".
    QString filas(const QString& sql) {
        // Rows are joined by '|' and fields by ' ', so "0 -|1 221" means two rows of which the
        // first has a Null second field.
        QStringList r;
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = sql;
        EntityStore::Recordset rs;
        // kI is bound as the only parameter, so every query passed here needs exactly one '?'. A
        // query that fails to open returns "", the same as one with no rows.
        if (cn->crearrs(rs, {kI}))
            for (; !rs.Eof(); rs.MoveNext()) {
                QStringList c;
                for (int i = 0; i < rs.FieldCount(); ++i)
                    c << (rs.Fields(i).isNull() ? QStringLiteral("-") : rs.Fields(i).toString());
                r << c.join(QLatin1Char(' '));
            }
        return r.join(QLatin1Char('|'));
    }
    // The concepts of one item's liquidation rows, in code order, once each.
    QString conceptos(int item) {
        // The item number is spliced in as text while interno stays bound. The '|' between rows
        // becomes ',', so the result reads "020,500" and is empty when the item has no rows.
        return filas(QStringLiteral("select distinct idconceptos from itemliq where interno = ? and iditem = %1 order "
                                    "by idconceptos")
                         .arg(item))
            .replace(QLatin1Char('|'), QLatin1Char(','));
    }
};
QUENDA_EN_AMBOS_MOTORES(LiquidacionArmadoTest);

// ---------------------------------------------------------------- step 23

// Each item's share of the freight and of the insurance by its FOB, to the cent; the shares' difference from the
// amount, to two decimals, off the largest share (ties: the lowest item number).
TEST_P(LiquidacionArmadoTest, FleteYSeguroPorFob) {
    struct Caso {
        const char* nombre;
        std::vector<Item> items;
        double fob, flete, seguro;
        std::vector<std::pair<double, double>> esperado;
    };
    // Worked example for the first case: 100/3 rounds to 33.33 for each item, the sum is 99.99,
    // and the missing 0.01 goes to the largest share. All three tie, so it goes to item 1 (33.34);
    // insurance follows the same way, giving 3.34. In the fourth case the items total 300 against
    // a FOB of 400: freight gives 10 and 20, and the remaining 10 goes to item 2, giving 30.
    const Caso casos[] = {
        {"tres items iguales: el centavo que falta al primero",
         {{1, 1}, {2, 1}, {3, 1}},
         3,
         100,
         10,
         {{33.34, 3.34}, {33.33, 3.33}, {33.33, 3.33}}},
        {"importes 0: todos 0, sin corrección", {{1, 1}, {2, 1}, {3, 1}}, 3, 0, 0, {{0, 0}, {0, 0}, {0, 0}}},
        {"un solo item lleva todo", {{1, 1234.56}}, 1234.56, 100.5, 20.25, {{100.5, 20.25}}},
        {"los items no suman el FOB: toda la diferencia al mayor",
         {{1, 100}, {2, 200}},
         400,
         40,
         4,
         {{10, 1}, {30, 3}}},
        {"mayores iguales: sobra un centavo, lo devuelve el de menor número",
         {{1, 1}, {2, 3}, {3, 3}},
         7,
         10,
         0.07,
         {{1.43, 0.01}, {4.28, 0.03}, {4.29, 0.03}}},
        {"diferencia menor que medio centavo: la corrección es 0", {{1, 1}}, 1, 10.004, 0, {{10, 0}}},
    };
    // The items are rebuilt for each case, so shares from one case never remain for the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        items(c.items);
        v.fob = c.fob;
        v.flete = c.flete;
        v.seguro = c.seguro;
        UiHost::ScriptedHost host;
        // Worked example for the fifth case: 10/7, 30/7 and 30/7 round to 1.43, 4.29 and 4.29,
        // which sum to 10.01. The extra 0.01 comes off a largest share; items 2 and 3 tie, so item
        // 2 drops to 4.28. In the last case 10.004 leaves a difference of 0.004, which rounds to
        // 0.00, so nothing is corrected.
        PasosArmado::FleteYSeguro(v);
        // The scripted host collects every message the step shows; none is expected when FOB is
        // not zero.
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_FALSE(v.detencion.has_value());
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select itflete, itseguro from item where interno = ? order by id");
        EntityStore::Recordset rs;
        ASSERT_TRUE(cn->crearrs(rs, {kI}));
        // Rows come back ordered by item number, matching the order of the expected pairs.
        for (const auto& [flete, seguro] : c.esperado) {
            ASSERT_FALSE(rs.Eof());
            EXPECT_EQ(rs.Fields(0).toDouble(), flete);
            EXPECT_EQ(rs.Fields(1).toDouble(), seguro);
            rs.MoveNext();
        }
    }
}

// A FOB of 0 cannot spread an amount: the run stops in the orderly way, "NO", with one message and nothing kept;
// with nothing to spread it goes on.
TEST_P(LiquidacionArmadoTest, FobCeroConFleteDetieneElArmado) {
    struct Caso {
        const char* nombre;
        double flete, seguro;
        const char* mensaje; // empty: the run goes on
    };
    const Caso casos[] = {
        {"flete", 10, 0, "El flete no se puede prorratear entre los items: el FOB del interno es 0."},
        {"seguro", 0, 5, "El seguro no se puede prorratear entre los items: el FOB del interno es 0."},
        {"ambos: lo dice el flete", 10, 5, "El flete no se puede prorratear entre los items: el FOB del interno es 0."},
        {"nada que prorratear", 0, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both items have FOB 0, so the step cannot spread a non-zero amount.
        items({{1, 0}, {2, 0}});
        // Setting 7 beforehand shows whether step 23 wrote any share: a written share would
        // replace it.
        ejecutar(QStringLiteral("update item set itflete = 7, itseguro = 7"));
        bool siguiente = false;
        // Replaces the run's step list. Step 5 sets FOB 0 and the case's amounts and deletes item
        // 2 inside the run; step 23 is the real step; step 24 records in siguiente that the run
        // reached it. The run is expected to end stopped in every case, including the case with
        // nothing to spread.
        CorridaArmado::ListaDePasos = [&c, &siguiente] {
            return std::vector<PasoArmado>{Paso(5,
                                                [&c](ValoresArmado& v) {
                                                    v.fob = 0;
                                                    v.flete = c.flete;
                                                    v.seguro = c.seguro;
                                                    v.cn->Sql = QStringLiteral("delete from item where id = 2");
                                                    v.cn->Ejecutar();
                                                }),
                                           {23, QStringLiteral("flete y seguro"), PasosArmado::FleteYSeguro, {}, {}},
                                           Detener(24, &siguiente)};
        };
        UiHost::ScriptedHost host;
        CorridaArmado corrida(kI, progreso);
        const auto fin = corrida.Ejecutar();
        EXPECT_EQ(fin, CorridaArmado::Fin::Detenido);
        EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
        EXPECT_EQ(siguiente, !*c.mensaje); // without a message the run went on to the next step
        ASSERT_EQ(host.mensajes.size(), *c.mensaje ? 1u : 0u);
        if (*c.mensaje) {
            EXPECT_EQ(host.mensajes[0].texto, QLatin1String(c.mensaje));
            EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
        }
        // Item 2 still exists and both items still hold 7 in every case. So step 5's delete is not
        // kept, and step 23 wrote no share.
        EXPECT_EQ(filas(QStringLiteral("select id, itflete, itseguro from item where interno = ? order by id")),
                  QStringLiteral("1 7 7|2 7 7"));
    }
}

// ---------------------------------------------------------------- step 24

// Item 0 for every interno; each header copy under its condition, on the items it reaches.
TEST_P(LiquidacionArmadoTest, ItemCeroYCopiasDeLaCaratula) {
    struct Caso {
        const char* nombre;
        // Sets the carátula values on a fresh ValoresArmado before step 24 runs.
        std::function<void(ValoresArmado&)> caratula;
        const char* columnas;
        // Lists the selected columns for items 0, 1 and 2 in filas() form.
        const char* esperado; // items 0, 1, 2
    };
    const Caso casos[] = {
        {"nada forzado: item 0 vacío, los items con lo suyo", [](ValoresArmado&) {},
         "id, totalkneto, idproc, estadomerc, idpais, standard, regalias", "0 0 - - - - -|1 - 221 3 310 X Y|2 - - 1 - - -"},
        {"destino por defecto: solo donde falta",
         [](ValoresArmado& v) { v.dcPaisDestino = QStringLiteral("203"); }, "id, idproc", "0 203|1 221|2 203"},
        {"estándar y regalías en todos",
         [](ValoresArmado& v) {
             v.dcStandard = QStringLiteral("S");
             v.dcRegalias = QStringLiteral("N");
         },
         "id, standard, regalias", "0 S N|1 S N|2 S N"},
        {"estado y origen sin forzar: nada",
         [](ValoresArmado& v) {
             v.dcEstMerc = QStringLiteral("2");
             v.dcPaisOrigen = QStringLiteral("438");
         },
         "id, estadomerc, idpais", "0 - -|1 3 310|2 1 -"},
        {"estado y origen forzados: solo el item 0",
         [](ValoresArmado& v) {
             v.dcEstMerc = QStringLiteral("2");
             v.dcPaisOrigen = QStringLiteral("438");
             v.dcForzarEstMerc = v.dcForzarPaisOrigen = true;
         },
         "id, estadomerc, idpais", "0 2 438|1 3 310|2 1 -"},
        {"forzados pero vacíos: nada",
         [](ValoresArmado& v) { v.dcForzarEstMerc = v.dcForzarPaisOrigen = true; }, "id, estadomerc, idpais",
         "0 - -|1 3 310|2 1 -"},
        {"acuerdo ONCCA: las ocho columnas, una vacía pisa",
         [](ValoresArmado& v) {
             v.onccaAcuerdo = QStringLiteral("A1");
             v.onccaElaborador = QStringLiteral("E1");
             v.onccaFaneador = QStringLiteral("F1");
             v.onccaMatadero = QStringLiteral("M1");
             v.onccaMeccoorgbio = QStringLiteral("B1");
             v.onccaRes3106 = QStringLiteral("R1");
             v.onccaSisPro = QStringLiteral("S1");
         },
         "id, ONCCAAcuerdo, ONCCAElaborador, '[' || ONCCAEspecie || ']', ONCCAFaneador, ONCCAMatadero, "
         "ONCCAMeccoorgbio, ONCCARes3106, ONCCASisPro",
         "0 A1 E1 [] F1 M1 B1 R1 S1|1 A1 E1 [] F1 M1 B1 R1 S1|2 A1 E1 [] F1 M1 B1 R1 S1"},
        {"sin acuerdo ONCCA: ninguna",
         [](ValoresArmado& v) {
             v.onccaEspecie = QStringLiteral("X");
             v.onccaElaborador = QStringLiteral("E1");
         },
         "id, ONCCAEspecie, ONCCAElaborador", "0 - -|1 ESP -|2 - -"},
        {"opciones de IVA y ganancias",
         [](ValoresArmado& v) {
             v.opcionesIVA = QStringLiteral("IVAAD1");
             v.opcionesGanancias = QStringLiteral("COMERC");
         },
         "id, OpcionesIVA, OpcionesGanancias", "0 IVAAD1 COMERC|1 IVAAD1 COMERC|2 IVAAD1 COMERC"},
        {"descripción DJAI forzada con comillas: items y grupos",
         [](ValoresArmado& v) {
             v.djaiForzarDescripcion = true;
             v.djaiDescripcion = QStringLiteral("TUBOS O'NEILL \"A\"");
         },
         "id, descripcion", "0 TUBOS O'NEILL \"A\"|1 TUBOS O'NEILL \"A\"|2 TUBOS O'NEILL \"A\""},
        {"descripción sin forzar: nada", [](ValoresArmado& v) { v.djaiDescripcion = QStringLiteral("NADA"); },
         "id, descripcion", "0 -|1 PROPIA|2 -"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Item 1 is in goods state 3 and item 2 in the default state 1. Item 1 also gets its own
        // values next, while item 2 keeps Null in those columns.
        items({{1, 10, "8471.30.12.000A", "N", "3"}, {2, 20}});
        ejecutar(QStringLiteral("update item set idproc = '221', idpais = '310', standard = 'X', regalias = 'Y', "
                                "ONCCAEspecie = 'ESP', descripcion = 'PROPIA' where id = 1"));
        ejecutar(QStringLiteral("delete from groupsubitems"));
        // The 'OTRO' group gets description 'AJENA' next to kI's 'PROPIA'; only kI's group is read
        // back.
        ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub, descripcion) values (?, 1, 1, "
                                "'PROPIA'), ('OTRO', 1, 1, 'AJENA')"),
                 {kI});
        // A fresh ValoresArmado per case, so the carátula values of one case never reach the next.
        ValoresArmado w;
        w.interno = kI;
        w.cn = v.cn;
        c.caratula(w);
        PasosArmado::ItemCeroYCaratula(w);
        EXPECT_EQ(filas(QStringLiteral("select ") + QLatin1String(c.columnas) +
                        QStringLiteral(" from item where interno = ? order by id")),
                  QString::fromUtf8(c.esperado));
        // kI has one group, so the expected text is a single row: the forced description, or the
        // group's own 'PROPIA'.
        EXPECT_EQ(filas(QStringLiteral("select descripcion from groupsubitems where interno = ?")),
                  w.djaiForzarDescripcion ? w.djaiDescripcion : QStringLiteral("PROPIA"));
    }
}

// A description typed on two lines reaches items and groups on one, as the carátula snapshot leaves it.
TEST_P(LiquidacionArmadoTest, DescripcionDjaiDeDosLineas) {
    items({{1, 10}});
    ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub) values (?, 1, 1)"), {kI});
    // The carátula row forces the description with 'S' and stores it with surrounding blanks and a
    // CRLF between the two lines.
    ejecutar(QStringLiteral("insert into caratula (interno, fechaalta, idsubreg, idaduana, cuitcliente, "
                            "DC_DJAI_ForzarDescripcionMercaderia, DC_DJAI_DescripcionMercaderia) values (?, ?, "
                            "'DJAI', '001', '1', 'S', ?)"),
             {kI, QDateTime::currentDateTime(), QStringLiteral("  A\r\nB  ")});
    UiHost::ScriptedHost host;
    // LeerCaratula fills v from that row; step 24 then copies the result, trimmed and with the
    // line break turned into one space.
    PasosArmado::LeerCaratula(v);
    PasosArmado::ItemCeroYCaratula(v);
    EXPECT_EQ(filas(QStringLiteral("select id, descripcion from item where interno = ? order by id")),
              QStringLiteral("0 A B|1 A B"));
    EXPECT_EQ(filas(QStringLiteral("select descripcion from groupsubitems where interno = ?")), QStringLiteral("A B"));
    // Leaves the global flag at false for the tests that follow.
    Global::gNoEnviarDescripcionAlITEM = false;
}

// ---------------------------------------------------------------- step 25

// Each marker gives its list: the first three by their beginning, the others whole, case ignored; a whole marker
// that a split extended with its part number keeps its list, one typed with a digit after it gets none.
TEST_P(LiquidacionArmadoTest, ListasPorMarcador) {
    struct Caso {
        QVariant item;  // the item's filler
        QVariant linea; // its goods lines' filler (the split appends the part number to the groups' only)
        const char* lista;
    };
    const Caso casos[] = {
        {"LISTA:314", "LISTA:314", "314/R.AUTOMOTRIZ"},
        {"LISTA:314 ADICIONAL", "LISTA:314 ADICIONAL", "314/R.AUTOMOTRIZ"},
        {"LISTA:3141", "LISTA:314", "314/R.AUTOMOTRIZ"},
        {"LISTA:MERCOSUR", "LISTA:MERCOSUR", "MERCOSUR"},
        {"LISTA:MERCOSUR2", "LISTA:MERCOSUR2", "MERCOSUR"},
        {"LISTA:MERCOSU", "LISTA:MERCOSU", "-"},
        {"LISTA:904/1", "LISTA:904/1", "904/1"},
        {"LISTA:904/12", "LISTA:904/12", "904/1"},
        {"LISTA:306", "LISTA:306", "306"},
        {"LISTA:355", "LISTA:355", "355"},
        {"LISTA:357", "LISTA:357", "357"},
        {"LISTA:359/3", "LISTA:359/3", "359/3"},
        {"LISTA:3061", "LISTA:3061", "-"},  // a digit typed after the marker
        {"LISTA:3061", "LISTA:306", "306"}, // part 1 of a split
        {"LISTA:359/32", "LISTA:359/3", "359/3"},
        {"LISTA:3552", "LISTA:3552", "-"},
        {"lista:306", "lista:306", "306"},
        {"lista:mercosur", "lista:mercosur", "MERCOSUR"},
        {"Lista:314", "Lista:314", "314/R.AUTOMOTRIZ"},
        {"lista:3571", "lista:357", "357"},
        {"LISTA:306 ", "LISTA:306 ", "-"},
        {"X", "X", "-"},
        {"", "", "-"},
        {kNulo, kNulo, "-"},
        {"1", kNulo, "-"}, // a split of goods lines without filler
    };
    // Items are numbered from 1 in case order, so case k becomes item k and the expected rows line
    // up with the cases.
    std::vector<Item> lista;
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        lista.push_back({n, 1, "8471.30.12.000A", "N", "1", c.item});
    }
    items(lista);
    ejecutar(QStringLiteral("delete from groupsubitems"));
    ejecutar(QStringLiteral("delete from subitems"));
    n = 0;
    for (const Caso& c : casos) {
        ++n;
        // Two groups per item, each with its root sub-item.
        for (int k : {0, 1}) {
            // Each item n gets groups with sub-items n and 100+n. For item 3 these are sub-items 3
            // and 103. The group carries the item's filler and the sub-item carries the line
            // filler.
            ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub, itfiller) values (?, ?, ?, ?)"),
                     {kI, n, 100 * k + n, c.item});
            ejecutar(QStringLiteral("insert into subitems (interno, id, itfiller) values (?, ?, ?)"),
                     {kI, 100 * k + n, c.linea});
        }
    }
    // Another interno's item with a marker keeps its list.
    ejecutar(QStringLiteral("insert into item (interno, id, itfiller, lista) values ('OTRO', 1, 'LISTA:306', 'X')"));
    // Step 24 runs first so item 0 exists, which is why the expected rows start with "0 -".
    PasosArmado::ItemCeroYCaratula(v);
    PasosArmado::ListasDePreferencia(v);
    QStringList esperado = {QStringLiteral("0 -")};
    n = 0;
    for (const Caso& c : casos)
        esperado << QStringLiteral("%1 %2").arg(++n).arg(QLatin1String(c.lista));
    EXPECT_EQ(filas(QStringLiteral("select id, lista from item where interno = ? order by id")),
              esperado.join(QLatin1Char('|')));
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select lista from item where interno = 'OTRO'")),
              QStringLiteral("X"));
}

// ---------------------------------------------------------------- step 26

class SiembraArmadoTest : public LiquidacionArmadoTest {
protected:
    void SetUp() override {
        LiquidacionArmadoTest::SetUp();
        if (IsSkipped()) return;
        // Each code becomes a 'P' tax row at rate 1 with abbreviation "C" plus the code; for
        // example, "010" gives ('010', 'C010', 'P', 1).
        QStringList filas;
        for (const char* c : {"010", "011", "015", "016", "020", "032", "041", "059", "061", "062", "065", "415", "417",
                              "422", "424", "500", "501", "520", "601", "611", "852", "854", "856", "866"})
            filas << QStringLiteral("('%1', 'C%1', 'P', 1)").arg(QLatin1String(c));
        // Code 900 is the only 'C' row; its rate is 2.5.
        filas << QStringLiteral("('900', 'IIBB', 'C', 2.5)");
        ejecutar(QStringLiteral("insert into tax (ctax, ltaxabr, CTAXPOG, porcentaje) values ") +
                 filas.join(QStringLiteral(", ")));
        // Defaults for the seeding tests; cases change sub-regime and code as needed.
        v.codigoImpExp = QStringLiteral("I");
        v.subregimen = QStringLiteral("IC01");
    }
    // Items in goods states 1, 2, 4, 6 and another, first not capital goods, then capital goods.
    void itemsDeEstados() {
        // Builds items 1-5 (not capital goods) and items 6-10 (capital goods), in states 1, 2, 4,
        // 6, 3; for example, item 7 is a capital good in state 2.
        std::vector<Item> l;
        int n = 0;
        for (const char* bien : {"N", "S"})
            for (const char* estado : {"1", "2", "4", "6", "3"})
                l.push_back({++n, 10, "8471.30.12.000A", bien, estado});
        items(l);
    }
};
QUENDA_EN_AMBOS_MOTORES(SiembraArmadoTest);

// The decision and import tables choose item 0's concepts and the two lists, by sub-regime and import/export code.
TEST_P(SiembraArmadoTest, ConceptosPorSubregimen) {
    // The three lists are compared through lista(), so their order is free. Repeats also collapse:
    // the IC01 rows append 417, which base already holds.
    const QString base = QStringLiteral("010,015,011,016,032,059,061,062,415,417,422,424,500,852,854,856,866");
    const QString bienes = QStringLiteral("015,010,011,032,415,500,061,062");
    const QString expo = QStringLiteral("020,501,601,611");
    struct Caso {
        const char* sub;
        const char* codigo;
        bool multas;
        // Expected concepts for item 0, for the non-capital item 1 and for the capital-good item
        // 2.
        QString itemCero, items, bienesDeUso;
    };
    const Caso casos[] = {
        {"IC01", "I", false, "020,500", base + ",900,065,417", bienes},
        {"IC01", "I", true, "020,500", base + ",900,065,417,041", bienes + ",041"},
        {"IG04", "I", false, "020,500", base + ",900,065", bienes},
        {"ZFE1", "I", false, "020,500", base + ",900", bienes},
        {"ZFTR", "I", false, "020,500", base + ",900", bienes},
        {"ZFE2", "I", false, "020,500", base, bienes},
        {"IT01", "I", false, "020,500", base, bienes},
        {"ic01", "I", false, "020,500", base, bienes}, // prefixes compare with their case
        {"IC34", "I", false, "501", "501", "501"},
        {"EC02", "E", false, "501", "501", "501"},
        {"RE01", "E", false, "501", "501", "501"},
        {"LAPI", "I", true, "501", "501", "501"},
        {"DJAI", "I", true, "", "", ""},
        {"EC01", "E", false, expo, expo, expo},
        {"XX99", "XX99", false, expo, expo, expo}, // a sub-regime without its row keeps its code
    };
    for (const Caso& c : casos) {
        // Names the case by sub-regime plus a fines mark, because IC01 appears twice.
        SCOPED_TRACE(std::string(c.sub) + (c.multas ? " con multas" : ""));
        // Item 1: not a capital good in state 2; item 2: a capital good in state 2 (no additions).
        items({{1, 10, "8471.30.12.000A", "N", "2"}, {2, 10, "8471.30.12.000A", "S", "2"}});
        v.subregimen = QLatin1String(c.sub);
        v.codigoImpExp = QLatin1String(c.codigo);
        v.calcularMultas = c.multas;
        UiHost::ScriptedHost host;
        PasosArmado::RegistrosLiquidacion(v);
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_FALSE(v.detencion.has_value());
        // SkipEmptyParts turns an empty expected string into an empty list, which lista() renders
        // as "".
        EXPECT_EQ(conceptos(0), lista(c.itemCero.split(QLatin1Char(','), Qt::SkipEmptyParts)));
        EXPECT_EQ(conceptos(1), lista(c.items.split(QLatin1Char(','), Qt::SkipEmptyParts)));
        EXPECT_EQ(conceptos(2), lista(c.bienesDeUso.split(QLatin1Char(','), Qt::SkipEmptyParts)));
    }
}

// Goods states add the export-refund concepts to their item only: 601 and 611 unless in state 2, 4 or 6; 601 on a
// capital good in state 1 only, also after an earlier one.
TEST_P(SiembraArmadoTest, AgregadosPorEstadoDeLaMercaderia) {
    const QString base = QStringLiteral("010,015,011,016,032,059,061,062,415,417,422,424,500,852,854,856,866,900,065");
    // Under DJAI the table lists are empty, so only the state-driven additions remain on each
    // item.
    for (const char* sub : {"IC01", "DJAI"}) {
        SCOPED_TRACE(sub);
        itemsDeEstados();
        // Extra items 11-14 have no FOB or position. Item 13 has a Null state and item 14 a
        // lowercase mark.
        ejecutar(QStringLiteral("insert into item (interno, id, biendeuso, estadomerc) values (?, 11, 'S', '1'), (?, "
                                "12, 'S', '2'), (?, 13, 'N', null), (?, 14, 's', '1')"),
                 {kI, kI, kI, kI});
        v.subregimen = QLatin1String(sub);
        const bool djai = v.subregimen == QStringLiteral("DJAI");
        const QString l1 = djai ? QString() : base;
        const QString l2 = djai ? QString() : QStringLiteral("015,010,011,032,415,500,061,062");
        PasosArmado::RegistrosLiquidacion(v);
        const QString con = QStringLiteral(",601,611");
        // Non-capital items outside states 2, 4 and 6 get 601 and 611. This covers items 1, 5, 13
        // and 14; item 13 qualifies because a Null state counts as outside them. Capital goods in
        // state 1 get 601 only: items 6 and 11, the second after the first.
        const std::map<int, QString> esperado = {
            {1, l1 + con},  {2, l1},          {3, l1},         {4, l1}, {5, l1 + con},
            {6, l2 + ",601"}, {7, l2},        {8, l2},         {9, l2}, {10, l2},
            {11, l2 + ",601"}, {12, l2},      {13, l1 + con},  {14, l1 + con}, // "s" is not a capital good
        };
        for (const auto& [item, l] : esperado) {
            SCOPED_TRACE(item);
            EXPECT_EQ(conceptos(item), lista(l.split(QLatin1Char(','), Qt::SkipEmptyParts)));
        }
        // Item 0 gets no state additions: "020,500" outside DJAI, nothing under it.
        EXPECT_EQ(conceptos(0), djai ? QString() : QStringLiteral("020,500"));
    }
}

// The fines question of an "IDA4" interno: once, before any row; its answer adds 041 to every item's list, never to
// item 0's, and stays in the shared fines option.
TEST_P(SiembraArmadoTest, PreguntaDeMultasIda4) {
    for (int respuesta : {UiHost::vbYes, UiHost::vbNo}) {
        SCOPED_TRACE(respuesta);
        itemsDeEstados();
        v.subregimen = QStringLiteral("IDA4");
        // Fines start opposite to the answer, so the checks below show the answer overwrote both
        // the run value and the global.
        v.calcularMultas = respuesta == UiHost::vbNo;
        Global::gCalcularMultas = v.calcularMultas;
        UiHost::ScriptedHost host;
        host.respuestas = {respuesta};
        PasosArmado::RegistrosLiquidacion(v);
        // Exactly one message, although ten items are seeded, so the question is asked once.
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Desea calcular multas?"));
        EXPECT_EQ(host.mensajes[0].botones(), UiHost::vbYesNo);
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbQuestion);
        const bool si = respuesta == UiHost::vbYes;
        EXPECT_EQ(v.calcularMultas, si);
        EXPECT_EQ(Global::gCalcularMultas, si);
        // 041 sorts before 500, so it leads the hand-written sorted lists below.
        const QString multa = si ? QStringLiteral("041,") : QString();
        EXPECT_EQ(conceptos(0), QStringLiteral("020,500"));
        // Items 1 and 6 are in state 1, so the state additions appear; items 2 and 7 are in state
        // 2 and get only 500.
        EXPECT_EQ(conceptos(1), multa + QStringLiteral("500,601,611"));
        EXPECT_EQ(conceptos(2), multa + QStringLiteral("500"));
        EXPECT_EQ(conceptos(6), multa + QStringLiteral("500,601"));
        EXPECT_EQ(conceptos(7), multa + QStringLiteral("500"));
    }
}

// Item 1 gets the digitalisation service besides its own rows, item 2 not; each item is announced in number order.
TEST_P(SiembraArmadoTest, ServicioDigitalizacionEnElItemUno) {
    for (bool servicio : {true, false}) {
        SCOPED_TRACE(servicio);
        // Items are inserted out of order as 2, 1, 3, so the announcements show that seeding goes
        // by item number, not by insertion.
        items({{2, 10}, {1, 10}, {3, 10, "8471.30.12.000A", "N", "2"}});
        v.calcularServicioDigitalizacion = servicio;
        PasosArmado::RegistrosLiquidacion(v);
        // Only item 1 may carry concept 520; with the service off no row has it, and filas()
        // returns "".
        EXPECT_EQ(filas(QStringLiteral("select iditem from itemliq where interno = ? and idconceptos = '520'")),
                  servicio ? QStringLiteral("1") : QString());
        EXPECT_EQ(progreso.textos,
                  QStringList({QStringLiteral("lbITM=Creando liquidación Item: 1"),
                               QStringLiteral("lbITM=Creando liquidación Item: 2"),
                               QStringLiteral("lbITM=Creando liquidación Item: 3")}));
    }
}

// The client's values reach every call; the item's own gross-income rate, not item 0's; a decree guarantees every
// row but 900 and 500; every row of the interno, a hand-set one included, starts with value 0.
TEST_P(SiembraArmadoTest, ValoresDecretosYValorCero) {
    for (bool decreto : {false, true}) {
        SCOPED_TRACE(decreto);
        items({{1, 10}});
        ejecutar(QStringLiteral("insert into itemliq (interno, iditem, idconceptos, pgc, valor) values (?, 1, '999', "
                                "'P', 1), ('OTRO', 1, '010', 'P', 1)"),
                 {kI});
        // Resets the flags each pass, so only gD1330A7 is on in the decree pass.
        decretos(QStringLiteral("N"));
        if (decreto) Global::gD1330A7 = QStringLiteral("S");
        v.cvdi = true;
        v.ingresosBrutos = 3.5;
        v.exencionGanancias = 50;
        PasosArmado::RegistrosLiquidacion(v);
        // The rate comes from v.ingresosBrutos (3.5), not from the tax table's 2.5.
        EXPECT_EQ(filas(QStringLiteral("select porcentaje from itemliq where interno = ? and idconceptos = '900'")),
                  QStringLiteral("3.5"));
        EXPECT_EQ(filas(QStringLiteral("select porcentaje from itemliq where interno = ? and idconceptos = '856'")),
                  QStringLiteral("1.5"));
        // One exemption advantage row each for item 0 and item 1.
        EXPECT_EQ(filas(QStringLiteral("select iditem, idventaja from itemventaja where interno = ? order by iditem")),
                  QStringLiteral("0 GANANEXIMICION|1 GANANEXIMICION"));
        // A single distinct value of 0 also covers the hand-set 999 row.
        EXPECT_EQ(filas(QStringLiteral("select distinct valor from itemliq where interno = ?")), QStringLiteral("0"));
        EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"),
                               QStringLiteral("select valor from itemliq where interno = 'OTRO'")).toInt(),
                  1);
        // Without a decree every row keeps its tax table mark; under one only 900 and 500 do.
        EXPECT_EQ(filas(QStringLiteral("select distinct idconceptos || pgc from itemliq where interno = ? and pgc <> "
                                       "'G' and (idconceptos in ('900', '500') or pgc <> 'P') order by 1")),
                  QStringLiteral("500P|900C"));
        // Rows marked 'G' exist only under the decree.
        EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"),
                               QStringLiteral("select count(*) from itemliq where interno = ? and pgc = 'G'"), {kI})
                      .toInt() > 0,
                  decreto);
        // Rows marked 'P' other than 900 and 500 disappear exactly when a decree is on.
        EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"),
                               QStringLiteral("select count(*) from itemliq where interno = ? and pgc = 'P' and "
                                              "idconceptos not in ('900', '500')"),
                               {kI})
                          .toInt() == 0,
                  decreto);
        EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select pgc from itemliq where interno = 'OTRO'")),
                  QStringLiteral("P"));
    }
}

// A concept with two tax rows seeds one row per item, the smaller letter's; each call's advantage rows come in call
// order (item 1's digitalisation call and its own each bring theirs); what a call leaves to the next holds: an
// exemption of 100 stays 200 and a client without CVDI pays gross income at 1.5, in the rows and in the run's values.
TEST_P(SiembraArmadoTest, CodigoRepetidoVentajasYEfectosDeLasLlamadas) {
    // A second row for 011, letter 'G' and abbreviation 'TE B', alongside the SetUp row with 'P';
    // 'G' sorts before 'P'.
    ejecutar(QStringLiteral("insert into tax (ctax, ltaxabr, CTAXPOG, porcentaje) values ('011', 'TE B', 'G', 3)"));
    // Item 2 is a capital good in state 1, so it takes the capital-goods list plus 601, which has
    // neither 856 nor 900.
    items({{1, 10}, {2, 10, "8471.30.12.000A", "S", "1"}});
    v.calcularServicioDigitalizacion = true;
    v.exencionGanancias = 100;
    v.reduccionIVA = 50;
    v.cvdi = false;
    v.ingresosBrutos = 2.5;
    UiHost::ScriptedHost host;
    PasosArmado::RegistrosLiquidacion(v);
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(filas(QStringLiteral("select iditem, pgc, conceptos from itemliq where interno = ? and idconceptos = "
                                   "'011' order by iditem")),
              QStringLiteral("1 G TE B|2 G TE B"));
    // No item holds two rows of one concept, whether from the duplicate tax code or from the
    // digitalisation call.
    EXPECT_EQ(filas(QStringLiteral("select iditem, idconceptos, count(*) from itemliq where interno = ? group by "
                                   "iditem, idconceptos having count(*) > 1")),
              QString());
    // Item 1 has two pairs because both its digitalisation call and its own call write advantage
    // rows; the others have one pair each.
    EXPECT_EQ(filas(QStringLiteral("select iditem, idventaja from itemventaja where interno = ? order by clave")),
              QStringLiteral("0 IVAADREDUCCION|0 GANANEXIMICION|1 IVAADREDUCCION|1 GANANEXIMICION|1 IVAADREDUCCION|"
                             "1 GANANEXIMICION|2 IVAADREDUCCION|2 GANANEXIMICION"));
    // Item 1 shows the carried-over exemption of 200 and the gross-income rate of 1.5.
    EXPECT_EQ(filas(QStringLiteral("select iditem, idconceptos, porcentaje from itemliq where interno = ? and "
                                   "idconceptos in ('856', '900') order by iditem, idconceptos")),
              QStringLiteral("1 856 200|1 900 1.5"));
    EXPECT_EQ(filas(QStringLiteral("select iditem from itemliq where interno = ? and idconceptos = '520'")),
              QStringLiteral("1"));
    // The run values also hold the changed amounts after the step, so later steps see 200 and 1.5.
    EXPECT_EQ(v.exencionGanancias, 200);
    EXPECT_EQ(v.ingresosBrutos, 1.5);
}

// Under NOCALCLIQU nothing is seeded and the rows already there keep their value and mark.
TEST_P(SiembraArmadoTest, SinCalculoDeLiquidacion) {
    items({{1, 10}});
    ejecutar(QStringLiteral("insert into itemliq (interno, iditem, idconceptos, pgc, valor) values (?, 1, '010', 'P', "
                            "1)"),
             {kI});
    // A decree flag and the IDA4 sub-regime would both normally act; the test expects neither to
    // act under noCalcLiqu.
    Global::gDto1439 = QStringLiteral("S");
    v.noCalcLiqu = true;
    v.exencionGanancias = 50;
    UiHost::ScriptedHost host;
    v.subregimen = QStringLiteral("IDA4");
    PasosArmado::RegistrosLiquidacion(v);
    // No message, so the IDA4 fines question is not asked either.
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(filas(QStringLiteral("select iditem, idconceptos, pgc, valor from itemliq where interno = ?")),
              QStringLiteral("1 010 P 1"));
    EXPECT_EQ(filas(QStringLiteral("select idventaja from itemventaja where interno = ?")), QString());
    // No item is announced when nothing is seeded.
    EXPECT_TRUE(progreso.textos.isEmpty());
}

// A call that fails reports itself once and stops the run in the orderly way; the later items are not seeded.
TEST_P(SiembraArmadoTest, FallaDeUnItemDetieneElArmado) {
    // Only item 2's call writes an advantage row (an export sample), and the advantages table is gone.
    items({{1, 10}, {2, 10}, {3, 10}});
    ejecutar(QStringLiteral("update item set itfiller = 'm' where id = 2"));
    // Dropping the table makes any write of an advantage row fail; item 2's 'm' filler is what
    // leads its call to write one.
    ejecutar(QStringLiteral("drop table itemventaja"));
    v.subregimen = QStringLiteral("EC01");
    v.codigoImpExp = QStringLiteral("E");
    UiHost::ScriptedHost host;
    PasosArmado::RegistrosLiquidacion(v);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].botones(), UiHost::vbOKOnly);
    // The stop is recorded in v.detencion as "NO" rather than ending the run here.
    EXPECT_EQ(v.detencion.value_or(QString()), QStringLiteral("NO"));
    // Item 0 and item 1 were seeded with the export list before the failure.
    EXPECT_EQ(conceptos(0), QStringLiteral("020,501,601,611"));
    EXPECT_EQ(conceptos(1), QStringLiteral("020,501,601,611"));
    // Item 2, whose call failed, keeps no rows, and item 3 is never reached.
    EXPECT_EQ(conceptos(2), QString());
    EXPECT_EQ(conceptos(3), QString());
    // Two announcements, for items 1 and 2: item 2 was announced before its call failed.
    EXPECT_EQ(progreso.textos.size(), 2);
}

// ---------------------------------------------------------------- step 27

// The client's advantages of the interno's sub-regime or of none, each once on each item it concerns (never item
// 0): all items, or those whose position begins with the trimmed prefix, taken literally.
TEST_P(LiquidacionArmadoTest, VentajasDelCliente) {
    struct Fila {
        const char* cuit;
        // Sub-regime and position may each be Null, empty or text.
        QVariant sub, ncm;
        const char* ventaja;
    };
    struct Caso {
        const char* nombre;
        std::vector<Fila> filas;
        const char* cuit;
        const char* esperado; // "item:advantage" in item and code order
    };
    const Caso casos[] = {
        {"del subrégimen, sin posición: todos una vez",
         {{"30712345678", "IC04", kNulo, "A"}},
         "30712345678",
         "1:A 2:A 3:A 4:A"},
        {"del subrégimen, prefijo 8708", {{"30712345678", "IC04", "8708", "A"}}, "30712345678", "1:A 2:A"},
        {"de otro subrégimen: nada", {{"30712345678", "IC01", kNulo, "A"}}, "30712345678", ""},
        {"sin subrégimen (vacío o Null), sin posición: una vez",
         {{"30712345678", "", "", "A"}, {"30712345678", kNulo, kNulo, "B"}},
         "30712345678",
         "1:A 1:B 2:A 2:B 3:A 3:B 4:A 4:B"},
        {"sin subrégimen con prefijo: una vez, no dos", {{"30712345678", kNulo, "8708", "A"}}, "30712345678", "1:A 2:A"},
        {"prefijo con blancos alrededor", {{"30712345678", "IC04", "  8708.10 ", "A"}}, "30712345678", "1:A"},
        {"prefijo de blancos: todos", {{"30712345678", "IC04", "   ", "A"}}, "30712345678", "1:A 2:A 3:A 4:A"},
        {"% no es comodín", {{"30712345678", "IC04", "87%", "A"}}, "30712345678", "4:A"},
        {"_ no es comodín", {{"30712345678", "IC04", "8_08", "A"}}, "30712345678", ""},
        {"de otro cliente: nada", {{"20234567893", "IC04", kNulo, "A"}}, "30712345678", ""},
        {"CUIT vacío: las guardadas con CUIT vacío", {{"", kNulo, kNulo, "A"}, {"30712345678", kNulo, kNulo, "B"}}, "",
         "1:A 2:A 3:A 4:A"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Item 4's position contains a literal '%'. It tests prefixes such as "87%" that would act
        // as wildcards in a LIKE match.
        items({{1, 1, "8708.10.00.000A"}, {2, 1, "8708.29.99.000B"}, {3, 1, "8471.30.12.000A"}, {4, 1, "87%9.00"}});
        // Item 0 and an 'OTRO' item share the prefix 8708, so any advantage reaching them would
        // show up.
        ejecutar(QStringLiteral("insert into item (interno, id, ncm) values (?, 0, '8708'), ('OTRO', 1, '8708')"), {kI});
        base().ejecutar(QStringLiteral("PERSONAL"), QStringLiteral("delete from VentajasRel"));
        for (const Fila& f : c.filas)
            base().ejecutar(QStringLiteral("PERSONAL"),
                            QStringLiteral("insert into VentajasRel (cuit, idSubRegimen, NCM, idventaja) values (?, ?, "
                                           "?, ?)"),
                            {QLatin1String(f.cuit), f.sub, f.ncm, QLatin1String(f.ventaja)});
        v.subregimen = QStringLiteral("IC04");
        // The CUIT the step matches VentajasRel rows against; the last case uses an empty one.
        v.cuitClienteTabla = QLatin1String(c.cuit);
        PasosArmado::VentajasCliente(v);
        QString obtenido = filas(QStringLiteral("select iditem || ':' || idventaja from itemventaja where interno = ? "
                                                "order by iditem, idventaja"));
        // "1:A 2:A" means item 1 and item 2 each got advantage A.
        EXPECT_EQ(obtenido.replace(QLatin1Char('|'), QLatin1Char(' ')), QLatin1String(c.esperado));
        EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"),
                               QStringLiteral("select count(*) from itemventaja where interno = 'OTRO'")).toInt(),
                  0);
    }
}

// ---------------------------------------------------------------- the steps in the run

// Steps 23-27 send as many statements for three items as for thirty: step 26 seeds all the items at once.
TEST_P(SiembraArmadoTest, SentenciasPorCantidadDeItems) {
    // Two advantage rows for client C: one with empty sub-regime and position, reaching every
    // item, and one for IC01 with prefix 8471.
    base().ejecutar(QStringLiteral("PERSONAL"),
                    QStringLiteral("insert into VentajasRel (cuit, idSubRegimen, NCM, idventaja) values ('C', '', '', "
                                   "'A'), ('C', 'IC01', '8471', 'B')"));
    const auto contar = [&](int cantidad, bool sembrar) {
        std::vector<Item> l;
        for (int i = 1; i <= cantidad; ++i)
            l.push_back({i, double(i), "8471.30.12.000A", i % 2 ? "N" : "S", "1", QStringLiteral("LISTA:306")});
        items(l);
        // The FOB exceeds the items' total by 1, so shares fall short and step 23's correction
        // runs too. For 3 items the total is 6 and the FOB 7; freight gives 14.29, 28.57 and
        // 42.86, and the missing 14.28 goes to item 3. Dividing by 2.0 keeps n(n+1)/2 exact.
        v.fob = cantidad * (cantidad + 1) / 2.0 + 1;
        v.flete = 100;
        v.seguro = 10;
        v.cuitClienteTabla = QStringLiteral("C");
        // The first two checks run without seeding and then with it; the third shows that seeding
        // adds statements.
        v.noCalcLiqu = !sembrar;
        v.dcStandard = QStringLiteral("S");
        v.dcPaisDestino = QStringLiteral("203");
        // The statement counter is read before and after the five steps, so only their statements
        // are counted.
        const long antes = broker().SentenciasEjecutadas();
        for (auto paso : {PasosArmado::FleteYSeguro, PasosArmado::ItemCeroYCaratula, PasosArmado::ListasDePreferencia,
                          PasosArmado::RegistrosLiquidacion, PasosArmado::VentajasCliente})
            paso(v);
        return broker().SentenciasEjecutadas() - antes;
    };
    EXPECT_EQ(contar(3, false), contar(30, false));
    EXPECT_EQ(contar(3, true), contar(30, true));
    EXPECT_GT(contar(3, true), contar(3, false));
}

// Steps 23-27 in the run: the markers of rows 5 to 7 and the items' rows after them.
TEST_P(SiembraArmadoTest, PasosEnLaCorrida) {
    // Item 1 has FOB 60, position 8708 and marker 314. Item 2 has FOB 40 and the defaults. So
    // freight 10 splits into 6 and 4, and only item 1 matches the 8708 advantage.
    items({{1, 60, "8708.10.00.000A", "N", "1", QStringLiteral("LISTA:314")}, {2, 40}});
    base().ejecutar(QStringLiteral("PERSONAL"),
                    QStringLiteral("insert into VentajasRel (cuit, idSubRegimen, NCM, idventaja) values ('30712345678', "
                                   "'IC04', '8708', 'OEA')"));
    CorridaArmado::ListaDePasos = [] {
        std::vector<PasoArmado> r = {Paso(5, [](ValoresArmado& v) {
            v.subregimen = QStringLiteral("IC04");
            v.codigoImpExp = QStringLiteral("I");
            v.cuitClienteTabla = QStringLiteral("30712345678");
            v.fob = 100;
            v.flete = 10;
        })};
        // The item steps as they stand, their bodies replaced: the items are in place.
        for (const PasoArmado& p : PasosArmado::Lista())
            if (p.numero >= 21 && p.numero <= 27) r.push_back(p);
        // Empties the two steps right after step 5, the first two taken from the list.
        r[1].cuerpo = r[2].cuerpo = [](ValoresArmado&) {};
        return r;
    };
    UiHost::ScriptedHost host;
    CorridaArmado corrida(kI, progreso);
    // Marks recorded before Ejecutar are dropped, so only the run's own marks are compared.
    progreso.marcas.clear();
    EXPECT_EQ(corrida.Ejecutar(), CorridaArmado::Fin::Completo);
    using M = ProgresoArmado::Marca;
    // The test expects exactly this sequence, with row 7 left in progress even though the run ends
    // complete.
    const std::vector<std::pair<int, M>> esperadas = {{1, M::EnCurso}, {5, M::EnCurso}, {5, M::Hecha},
                                                      {6, M::EnCurso}, {6, M::Hecha},   {7, M::EnCurso}};
    EXPECT_EQ(progreso.marcas, esperadas);
    EXPECT_EQ(progreso.textos.last(), QStringLiteral("lbITM=Creando liquidación Item: 2"));
    // Item 0 gets no freight and no list; item 1's 314 marker gives its list, and item 2 has none.
    EXPECT_EQ(filas(QStringLiteral("select id, itflete, lista from item where interno = ? order by id")),
              QStringLiteral("0 - -|1 6 314/R.AUTOMOTRIZ|2 4 -"));
    EXPECT_EQ(conceptos(0), QStringLiteral("020,500"));
    EXPECT_EQ(filas(QStringLiteral("select iditem, idventaja from itemventaja where interno = ?")),
              QStringLiteral("1 OEA"));
}
