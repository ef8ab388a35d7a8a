/*
 * Runs three steps of the assembly run, `ExencionesCliente`, `ProrratearCodigos` and
 * `ProrratearValor`, over tables of cases on the fixture's database. Each case first rebuilds its
 * rows: `preparar` for groups and codes, or direct deletes and inserts for clients. It then runs
 * the step inside a `UiHost::ScriptedHost`, which records the message boxes shown. Finally it
 * compares the run values left in `v` and the groups read back by `grupos()`. `v` is the state
 * shared by every step: `SetUp` gives it the interno and the connection, and `preparar` resets its
 * FOB, amount and stop before each case.
 */
#include "ArmadoDePrueba.h"

#include "data/Coercer.h"

namespace {

// The interno written on every fixture row and used to filter every read-back query.
const QString kI = QStringLiteral("R-1");

struct Grupo {
    int idsub;
    double fob;
    double cantidad;
    // An empty code means the group carries no prorrateo code.
    const char* codigo = "";
    // Stop messages quote this position; a case overrides it when it needs a distinct one in the
    // text.
    const char* ncm = "8471.30.12.000A";
};

struct Codigo {
    const char* codigo;
    double valor;
    const char* descripcion = "FLETE INTERNO";
};

} // namespace

// Steps 15-17 of the assembly run, each called on a small fixture with the run values it reads.
class ProrrateoArmadoTest : public ArmadoDePrueba {
protected:
    ValoresArmado v;

    void SetUp() override {
        ArmadoDePrueba::SetUp();
        // A skipped fixture returns before touching `Global::gDAM`, so `v.cn` stays unset.
        if (IsSkipped()) return;
        v.interno = kI;
        v.cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    }
    void ejecutar(const QString& entidad, const QString& sql, const QVariantList& valores = {}) {
        base().ejecutar(entidad, sql, valores);
    }
    // Deletes every row of both tables, not only those of `kI`, so no case sees rows left by an
    // earlier one.
    void preparar(const std::vector<Grupo>& grupos, const std::vector<Codigo>& codigos, double fobCaratula,
                  double valor = 0) {
        ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from groupsubitems"));
        ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from prorrateo"));
        for (const Grupo& g : grupos)
            ejecutar(QStringLiteral("INTERNOS"),
                     QStringLiteral("insert into groupsubitems (interno, idsub, fob, cantidad, codprorrateo, ncm, "
                                    "preciounitario) values (?, ?, ?, ?, ?, ?, 7)"),
                     {kI, g.idsub, g.fob, g.cantidad, QLatin1String(g.codigo), QLatin1String(g.ncm)});
        for (const Codigo& c : codigos)
            ejecutar(QStringLiteral("INTERNOS"),
                     QStringLiteral("insert into prorrateo (interno, codigo, descripcion, valor) values (?, ?, ?, ?)"),
                     {kI, QLatin1String(c.codigo), QLatin1String(c.descripcion), c.valor});
        // Both FOB values start at the carátula FOB; the code cases expect `fobProrrateo` to keep
        // it while `fob` grows.
        v.fob = v.fobProrrateo = fobCaratula;
        v.valorAProrratear = valor;
        // Clears any stop left by the previous case, so `has_value()` reflects only the current
        // call.
        v.detencion.reset();
    }
    // The groups as "fob/unit price" by root, two and five decimals.
    QString grupos() {
        QStringList r;
        // Ordered by `idsub`, so the joined text lists groups in fixture order.
        v.cn->Sql = QStringLiteral("select fob, preciounitario from groupsubitems where interno = ? order by idsub");
        EntityStore::Recordset rs;
        // If the query cannot be opened, the result is an empty string.
        if (v.cn->crearrs(rs, {kI}))
            for (; !rs.Eof(); rs.MoveNext())
                r << QString::number(rs.Fields(0).toDouble(), 'f', 5) + "/" +
                         QString::number(rs.Fields(1).toDouble(), 'f', 5);
        return r.join(' ');
    }
};
QUENDA_EN_AMBOS_MOTORES(ProrrateoArmadoTest);

// The client's standing by its marks and the sub-regime.
TEST_P(ProrrateoArmadoTest, ExencionesDelCliente) {
    struct Caso {
        const char* nombre;
        const char* subregimen;
        // The eight values bind to the eight placeholders of the insert, in this order.
        QVariantList fila; // eximgan, eximganvalor, eximganvalortemp, ivaareduccion, ivaareduccionvalor,
                           // ivaareduccionvalortemp, cvdi, ingbru; empty: no client row
        const char* cuit;
        double G, R;
        bool cvdi;
        double ingbru;
    };
    const QVariant nulo;
    // Worked cases: IC01 takes `eximganvalor` 50 and `ivaareduccionvalor` 30. A TG sub-regime in
    // either case takes the temporary 100 and 40. Uppercase EC02 and DIR6 give 0 and 0, while
    // lowercase ec02 keeps 50 and 30. Marks match in either case, so "s" counts as S. Null
    // percentages become 0, a CVDI of "" or Null is false, and with no client row the table cuit
    // is empty and everything is 0.
    const Caso casos[] = {
        {"s en minúscula, IC01", "IC01", {"s", 50, 100, "S", 30, 40, "S", 2.5}, "30500000001", 50, 30, true, 2.5},
        {"TG: porcentajes temporales", "TG01", {"s", 50, 100, "S", 30, 40, "S", 2.5}, "30500000001", 100, 40, true, 2.5},
        {"tg en minúsculas también", "tg01", {"S", 50, 100, "s", 30, 40, "S", 2.5}, "30500000001", 100, 40, true, 2.5},
        {"EC02: ni exención ni reducción", "EC02", {"S", 50, 100, "S", 30, 40, "S", 2.5}, "30500000001", 0, 0, true, 2.5},
        {"DIR6 igual", "DIR6", {"S", 50, 100, "S", 30, 40, "S", 2.5}, "30500000001", 0, 0, true, 2.5},
        {"ec02 en minúsculas conserva", "ec02", {"S", 50, 100, "S", 30, 40, "S", 2.5}, "30500000001", 50, 30, true, 2.5},
        {"reducción marcada N", "IC01", {"N", 50, 100, "N", 30, 40, "s", nulo}, "30500000001", 0, 0, true, 0},
        {"porcentajes y CVDI vacíos o Null", "IC01", {"S", nulo, nulo, "S", nulo, nulo, "", nulo}, "30500000001", 0, 0,
         false, 0},
        {"CVDI Null", "IC01", {"S", 5, 0, "S", 5, 0, nulo, 1}, "30500000001", 5, 5, false, 1},
        {"sin fila del cliente", "IC01", {}, "", 0, 0, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clears `clientes` on every pass, so at most one client row exists per case.
        ejecutar(QStringLiteral("PERSONAL"), QStringLiteral("delete from clientes"));
        if (!c.fila.isEmpty())
            ejecutar(QStringLiteral("PERSONAL"),
                     QStringLiteral("insert into clientes (cuit, eximgan, eximganvalor, eximganvalortemp, "
                                    "ivaareduccion, ivaareduccionvalor, ivaareduccionvalortemp, cvdi, ingbru) values "
                                    "('30500000001', ?, ?, ?, ?, ?, ?, ?, ?)"),
                     c.fila);
        v.cuitCliente = QStringLiteral("30500000001");
        v.subregimen = QLatin1String(c.subregimen);
        // Starts `cvdi` at the opposite of the expected value and the amounts at -1, so each
        // assertion proves the step wrote the field.
        v.cvdi = !c.cvdi;
        v.exencionGanancias = v.reduccionIVA = v.ingresosBrutos = -1;
        PasosArmado::ExencionesCliente(v);
        EXPECT_EQ(v.cuitClienteTabla, QLatin1String(c.cuit));
        EXPECT_EQ(v.exencionGanancias, c.G);
        EXPECT_EQ(v.reduccionIVA, c.R);
        EXPECT_EQ(v.cvdi, c.cvdi);
        EXPECT_EQ(v.ingresosBrutos, c.ingbru);
    }
}

// Each code's amount over the groups that carry it, by their FOB; the rounding difference on the coded
// group with the largest FOB (ties: the later group); the run's FOB.
TEST_P(ProrrateoArmadoTest, CodigosDeProrrateo) {
    struct Caso {
        const char* nombre;
        std::vector<Grupo> grupos;
        std::vector<Codigo> codigos;
        double fobCaratula;
        const char* esperado;
        double fob;
    };
    // "el ejemplo": C1 = 100 over FOB 300 and 100 gives 75 and 25, so 375/3 = 125 and 125/4 =
    // 31.25, and `fob` = 400 + 100 = 500. The expected `fob` is rounded to cents: 400.004 becomes
    // 400, and 300 + 0.02 becomes 300.02.
    const Caso casos[] = {
        {"sin códigos", {{1, 300, 3}, {2, 100.004, 4}}, {}, 400.004, "300.00000/7.00000 100.00400/7.00000", 400},
        {"el ejemplo: un código sobre dos grupos",
         {{1, 300, 3, "C1"}, {2, 100, 4, "C1"}},
         {{"C1", 100}},
         400,
         "375.00000/125.00000 125.00000/31.25000",
         500},
        {"grupos sin código conservan su FOB y cuentan en el total",
         {{1, 300, 3, "C1"}, {2, 100, 4}},
         {{"C1", 30}},
         400,
         "330.00000/110.00000 100.00000/7.00000",
         430},
        {"falta un centavo: lo recibe el último de los iguales",
         {{1, 100, 1, "C1"}, {2, 100, 1, "C1"}, {3, 100, 1, "C1"}},
         {{"C1", 100}},
         300,
         "133.33333/133.33333 133.33333/133.33333 133.34333/133.34333",
         400},
        {"sobra un centavo",
         {{1, 100, 1, "C1"}, {2, 100, 1, "C1"}, {3, 100, 2, "C1"}},
         {{"C1", 0.02}},
         300,
         "100.00667/100.00667 100.00667/100.00667 99.99667/49.99833",
         300.02},
        {"diferencia menor que un centavo: sin corrección",
         {{1, 100.004, 1, "C1"}, {2, 100, 1}},
         {{"C1", 0}},
         200.004,
         "100.00400/100.00400 100.00000/7.00000",
         200},
        {"dos grupos iguales: una parte cada uno",
         {{1, 100, 1, "C1"}, {2, 100, 1, "C1"}},
         {{"C1", 50}},
         200,
         "125.00000/125.00000 125.00000/125.00000",
         250},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        preparar(c.grupos, c.codigos, c.fobCaratula);
        // The host records only messages shown while it is alive, so each case builds a fresh one.
        UiHost::ScriptedHost host;
        PasosArmado::ProrratearCodigos(v);
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_FALSE(v.detencion.has_value());
        EXPECT_EQ(grupos(), QLatin1String(c.esperado));
        EXPECT_EQ(v.fob, c.fob);
        EXPECT_EQ(v.fobProrrateo, c.fobCaratula);
    }
}

// Codes that cannot be spread stop the run in the orderly way, "NO", with nothing changed.
TEST_P(ProrrateoArmadoTest, CodigosQueDetienenElArmado) {
    struct Caso {
        const char* nombre;
        std::vector<Grupo> grupos;
        std::vector<Codigo> codigos;
        QString mensaje;
    };
    // The unused-codes message is framed by two lines of 64 dashes.
    const QString linea(64, QLatin1Char('-'));
    // Unused codes are listed trimmed (" C9 " as "C9", " GASTOS " as "GASTOS") in the order they
    // were inserted. Code A is reported although B is inserted first. The zero-quantity message
    // quotes the group's position.
    const Caso casos[] = {
        {"código sin usar",
         {{1, 300, 3, "C1"}},
         {{"C1", 10}, {" C9 ", 5, " GASTOS "}, {"C8", 5, "SEGURO"}},
         linea + "\nSe encontraron CODIGOS DE PRORRATEOS sin utilizar\nNo se puede continuar con el armado.\n" + linea +
             "\nC9 - GASTOS\nC8 - SEGURO\n"},
        {"FOB de los grupos del código en 0, antes que el código B",
         {{1, 0, 3, "A"}, {2, 100, 1, "B"}},
         {{"B", 10}, {"A", 10}},
         "El código de prorrateo A no se puede prorratear: el FOB de sus grupos suma 0."},
        {"grupo de cantidad 0",
         {{1, 100, 0, "C1", "6109.10.00.000C"}, {2, 100, 1, "C1"}},
         {{"C1", 10}},
         "El código de prorrateo C1 no se puede prorratear: un grupo de la posición 6109.10.00.000C tiene cantidad 0."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        preparar(c.grupos, c.codigos, 400);
        // A snapshot taken before the step, so the final check proves a stop leaves the groups
        // untouched.
        const QString antes = grupos();
        UiHost::ScriptedHost host;
        PasosArmado::ProrratearCodigos(v);
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto, c.mensaje);
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
        EXPECT_EQ(v.detencion.value_or(QString()), QStringLiteral("NO"));
        EXPECT_EQ(grupos(), antes);
    }
}

// The carátula's amount over every group by FOB; the difference to the largest group above it.
TEST_P(ProrrateoArmadoTest, ValorAProrratear) {
    struct Caso {
        const char* nombre;
        std::vector<Grupo> grupos;
        double fobCaratula, valor;
        const char* esperado;
        double fob;
    };
    // "el ejemplo": 100 over FOB 600 and 400 of 1000 gives 60 and 40, so 660/6 = 110 and 440/8 =
    // 55. In the mismatch case, shares 60 and 30 give 660 and 330, and the remaining 1100 − 990 =
    // 110 goes to the largest group, 770/6 = 128.33333. Here shares are rounded to cents
    // (133.33000), unlike code shares.
    const Caso casos[] = {
        {"el ejemplo 1000 + 100", {{1, 600, 6}, {2, 400, 8}}, 1000, 100, "660.00000/110.00000 440.00000/55.00000", 1100},
        {"tres de 100: el centavo al último de los mayores",
         {{1, 100, 3}, {2, 100, 3}, {3, 100, 3}},
         300,
         100,
         "133.33000/44.44333 133.33000/44.44333 133.34000/44.44667",
         400},
        {"valor negativo", {{1, 600, 6}, {2, 400, 8}}, 1000, -100, "540.00000/90.00000 360.00000/45.00000", 900},
        {"los grupos no suman el FOB de la carátula: toda la diferencia a uno",
         {{1, 600, 6}, {2, 300, 3}},
         1000,
         100,
         "770.00000/128.33333 330.00000/110.00000",
         1100},
        {"redondeo en el medio centavo, igual en ambos motores",
         {{1, 1, 3}, {2, 1, 1}},
         2,
         0.01,
         "1.01000/0.33667 1.00000/1.00000",
         2.01},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A code C1 that no group carries.
        preparar(c.grupos, {{"C1", 999}}, c.fobCaratula, c.valor);
        UiHost::ScriptedHost host;
        PasosArmado::ProrratearCodigos(v); // not its form: nothing happens
        PasosArmado::ProrratearValor(v);
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_FALSE(v.detencion.has_value());
        EXPECT_EQ(grupos(), QLatin1String(c.esperado));
        EXPECT_EQ(v.fob, c.fob);
    }
}

// An amount that cannot be spread stops the run in the orderly way, "NO".
TEST_P(ProrrateoArmadoTest, ValorQueDetieneElArmado) {
    struct Caso {
        const char* nombre;
        std::vector<Grupo> grupos;
        double fobCaratula;
        const char* mensaje;
        bool cambia;
    };
    // Only the last case changes groups before stopping. Shares of 100 over 1000 give 1 and 0.5,
    // so the groups hold 11 and 5.5 = 16.5. The difference 1100 − 16.5 = 1083.5 exceeds every
    // group's FOB, so it cannot be placed.
    const Caso casos[] = {
        {"FOB de la carátula 0", {{1, 10, 1}}, 0,
         "El valor a prorratear no se puede prorratear: el FOB de la carátula es 0.", false},
        {"grupo de cantidad 0", {{1, 10, 1}, {2, 10, 0, "", "8481.80.99.900K"}}, 1000,
         "El valor a prorratear no se puede prorratear: un grupo de la posición 8481.80.99.900K tiene cantidad 0.",
         false},
        {"ningún grupo por encima de la diferencia", {{1, 10, 1}, {2, 5, 1}}, 1000,
         "La diferencia de redondeo del prorrateo (1083.500) no se puede asignar: ningún grupo tiene un FOB mayor.",
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The amount is 100 in every case, with no codes.
        preparar(c.grupos, {}, c.fobCaratula, 100);
        const QString antes = grupos();
        UiHost::ScriptedHost host;
        PasosArmado::ProrratearValor(v);
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(v.detencion.value_or(QString()), QStringLiteral("NO"));
        EXPECT_EQ(grupos() != antes, c.cambia);
    }
}
