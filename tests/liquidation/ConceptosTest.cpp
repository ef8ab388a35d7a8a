/*
 * Tests ObtenerValorConcepto one concept code at a time and the state its calls leave for later
 * calls. Each case builds a fresh ClassLiquidacion in a fixed order: item(), the case's
 * adjustments, bases(), then the concept through the concepto helper. The later tests chain
 * concepts on one object, because 020 leaves a coefficient, a customs value and a commissions
 * verdict that 010, 601 and 611 read. The bracket that 011 sets is read by 061. The refunds also
 * raise the shared flag Global::gRecalcularLiquidacion.
 */
#include "LiquidacionDePrueba.h"

#include "platform/AppError.h"

#include <functional>

namespace {

// One call of ObtenerValorConcepto and what it gave back.
struct Resultado {
    // importe is ObtenerValorConcepto's return value; base is read back after the call because the
    // method takes it by reference and may overwrite it with the base it applied.
    double importe = 0, base = 0, porcentaje = 0;
    QString tasa;
};

// Defaults describe a computed row (manual 0) with no B rate; valor, the B rate copy and the
// manual copy are locals whose changes are discarded, so only the rate text and the base are
// observed.
Resultado concepto(ClassLiquidacion& l, const QString& codigo, const QString& tasa, double base = 0,
                   double manual = 0, const QString& tasaB = QString(), bool talCual = false) {
    Resultado r;
    r.tasa = tasa;
    r.base = base;
    QString b = tasaB;
    double valor = 0, m = manual;
    // ObtenerLqPorc must be read after this call, since it reports the percentage the call just
    // applied.
    r.importe = l.ObtenerValorConcepto(codigo, r.tasa, valor, r.base, b, m, talCual);
    r.porcentaje = l.ObtenerLqPorc();
    return r;
}

using Ajuste = std::function<void(ClassLiquidacion&)>;

} // namespace

// Every concept rule over the standard item (customs value 1000, IVA base
// 1105): computed rows (manual mark 0) and hand rows (mark 1), "Vacio" and
// given rates; the amount, the base and rate applied, and the rate text after.
TEST_F(LiquidacionTest, ConceptosPorRegla) {
    // Adjustments run after item() and before bases(), so they change the item the bases are
    // computed from; each case starts from an untouched object.
    const Ajuste nada = [](ClassLiquidacion&) {};
    const Ajuste mercosur = [](ClassLiquidacion& l) { l.ItemLISTA_MERCOSUR(true); };
    const Ajuste automotriz = [](ClassLiquidacion& l) { l.ItemLista(QStringLiteral("314/R.AUTOMOTRIZ")); };
    const Ajuste mineria = [](ClassLiquidacion& l) {
        l.ItemMineria(true);
        l.ncmMineriaTasaLey(1);
    };
    // Returns a fresh Ajuste capturing the exemption code by value, so one table row can use
    // exencion(1) and another exencion(0).
    const auto exencion = [](double codigo) {
        return Ajuste([codigo](ClassLiquidacion& l) { l.ncmExencionReduccionIVA(codigo); });
    };
    const auto valorAduana = [](double v) { return Ajuste([v](ClassLiquidacion& l) { l.FOBTotalITEM(v); }); };
    const Ajuste noListado = [](ClassLiquidacion& l) {
        l.ItemIdPais(QStringLiteral("400"));
        l.ncmCantidadDerechoEspecifico(2);
        l.ItemCantidadDerechoEspecifico(60);
    };
    const Ajuste listado = [](ClassLiquidacion& l) {
        l.NcmIndicadorMaximoArancel(1);
        l.ncmCantidadDerechoEspecifico(2);
        l.ItemCantidadDerechoEspecifico(60);
    };
    const Ajuste it04 = [](ClassLiquidacion& l) { l.CaratulaSubRegimen(QStringLiteral("IT04")); };
    const auto coeficiente = [](double c) {
        return Ajuste([c](ClassLiquidacion& l) { l.ItemCoeficienteExportacion(c); });
    };
    // Only turns on the computed coefficient; concept 020 then derives it from its own rate, which
    // is why the case expects base 952.38 (1000 / 1.05) and 47.62 at 5 %.
    const Ajuste calcularCoeficiente = [](ClassLiquidacion& l) {
        l.ItemCalcularCoeficienteExportacion(true);
    };
    // A deduction of 10 gives the 601 case its base of 1010, at 3 % 30.3, and 1.5 % (15.15) for an
    // origin of zone B.
    const Ajuste deduccion = [](ClassLiquidacion& l) { l.AJUSTEDEDUCIRtotalITEM(10); };
    const Ajuste consumo = [](ClassLiquidacion& l) {
        l.ItemCoeficienteExportacion(0.9);
        l.ItmImportacionTmpCons(50);
    };
    const Ajuste zonaB = [](ClassLiquidacion& l) { l.ItemIdPais(QStringLiteral("203")); };

    // manual is the row's hand mark, 0 computed and 1 typed by hand; tasaDespues is the rate text
    // left in the by-reference argument, which computed rows with "Vacio" replace by the rate
    // used.
    struct Caso {
        const char* nombre;
        Ajuste ajuste;
        const char* codigo;
        const char* tasa;
        double base, manual;
        const char* tasaB;
        double importe, baseAplicada, porcentaje;
        const char* tasaDespues;
    } casos[] = {
        // import duty
        {"010 vacio", nada, "010", "Vacio", 0, 0, "", 100, 1000, 10, "10"},
        {"010 tasa dada", nada, "010", "7", 0, 0, "", 70, 1000, 7, "7"},
        {"010 MERCOSUR", mercosur, "010", "Vacio", 55, 0, "", 0, 0, 0, "Vacio"},
        {"010 lista automotriz", automotriz, "010", "Vacio", 55, 0, "", 0, 0, 0, "Vacio"},
        {"010 a mano en MERCOSUR", mercosur, "010", "10", 500, 1, "", 50, 500, 10, "10"},
        {"010 mineria", mineria, "010", "Vacio", 0, 0, "", 0, 0, 0, "0"},
        {"010 a mano mineria", mineria, "010", "10", 500, 1, "", 0, 0, 0, "10"},
        // specific duty and its cap
        {"015 especifico cobrado", noListado, "015", "Vacio", 7, 0, "", 120, 120, 0, "Vacio"},
        {"015 rige ad valorem", nada, "015", "Vacio", 7, 0, "", 0, 7, 0, "Vacio"},
        {"059 tope", listado, "059", "Vacio", 7, 0, "", 120, 1000, 30, "Vacio"},
        {"059 sin tope", nada, "059", "Vacio", 7, 0, "", 0, 0, 0, "Vacio"},
        {"059 MERCOSUR", [&](ClassLiquidacion& l) { listado(l); mercosur(l); }, "059", "Vacio", 7, 0, "", 0, 0, 0,
         "Vacio"},
        // additional duty
        {"016 vacio", nada, "016", "Vacio", 0, 0, "", 20, 1000, 2, "2"},
        {"016 a mano", nada, "016", "4", 500, 1, "", 20, 500, 4, "4"},
        // statistical fee
        {"011 vacio", nada, "011", "Vacio", 0, 0, "", 5, 1000, 0.5, "0.5"},
        {"011 tramo 2", valorAduana(80000), "011", "Vacio", 3, 0, "", 0, 0, 0, "Vacio"},
        {"011 MERCOSUR", mercosur, "011", "Vacio", 3, 0, "", 0, 0, 0, "Vacio"},
        {"011 a mano", automotriz, "011", "1", 300, 1, "", 3, 300, 1, "1"},
        {"011 mineria", mineria, "011", "Vacio", 3, 0, "", 0, 0, 0, "0"},
        {"061 tramo 2", valorAduana(80000), "061", "Vacio", 3, 0, "", 400, 0, 0, "Vacio"},
        {"061 tramo 1 base dada", nada, "061", "3", 200, 0, "", 6, 200, 3, "3"},
        {"061 tramo 1 sin base", nada, "061", "3", 0, 0, "", 0, 0, 0, "3"},
        {"061 tramo 1 vacio", nada, "061", "Vacio", 200, 0, "", 0, 200, 0, "Vacio"},
        {"061 sin tasa estadistica", [](ClassLiquidacion& l) { l.NcmTasaEstadistica(0); }, "061", "3", 200, 0,
         "", 0, 0, 0, "3"},
        {"062 tramo 3", valorAduana(100000), "062", "Vacio", 3, 0, "", 500, 0, 0, "Vacio"},
        {"062 tramo 2 base 0", valorAduana(80000), "062", "Vacio", 0, 0, "", 0, 0, 0, "Vacio"},
        {"062 MERCOSUR", [&](ClassLiquidacion& l) { valorAduana(100000)(l); mercosur(l); }, "062", "Vacio", 3, 0,
         "", 0, 0, 0, "Vacio"},
        // export duty
        {"020 vacio", nada, "020", "Vacio", 0, 0, "", 50, 1000, 5, "5"},
        {"020 coeficiente calculado", calcularCoeficiente, "020", "Vacio", 0, 0, "", 47.62, 952.38, 5, "5"},
        // mining, bank fee, refunds of hand rows
        {"032 mineria", mineria, "032", "Vacio", 0, 0, "", 10, 1000, 1, "1"},
        {"032 sin mineria", nada, "032", "Vacio", 5, 0, "", 0, 0, 0, "Vacio"},
        {"041 vacio", nada, "041", "Vacio", 0, 0, "", 10, 1000, 1, "1"},
        {"065 calculada", nada, "065", "5", 100, 0, "", 0, 0, 0, "5"},
        {"065 a mano", nada, "065", "5", 100, 1, "", 5, 100, 5, "5"},
        // IVA by exemption code
        {"415 exencion 0", exencion(0), "415", "Vacio", 0, 0, "", 0, 1105, 0, "0"},
        {"415 exencion 1", exencion(1), "415", "Vacio", 0, 0, "", 116.03, 1105, 10.5, "10.5"},
        {"415 exencion 2", nada, "415", "Vacio", 0, 0, "", 232.05, 1105, 21, "21"},
        {"415 tasa dada", nada, "415", "27", 0, 0, "", 298.35, 1105, 27, "27"},
        {"415 a mano", nada, "415", "Vacio", 100, 1, "", 21, 100, 21, "21"},
        {"422 exencion 1", exencion(1), "422", "Vacio", 0, 0, "10.5", 116.03, 1105, 10.5, "10.5"},
        {"422 exencion 2 vacio", nada, "422", "Vacio", 0, 0, "10.5", 0, 1105, 0, "0"},
        {"422 exencion 2 tasa", nada, "422", "5", 0, 0, "10.5", 55.25, 1105, 5, "5"},
        {"422 exencion 0", exencion(0), "422", "5", 0, 0, "10.5", 0, 1105, 0, "0"},
        {"422 exencion 1 B no numerica", exencion(1), "422", "5", 0, 0, "x", 0, 1105, 0, "0"},
        {"424 vacio", nada, "424", "Vacio", 0, 0, "", 33.15, 1105, 3, "3"},
        {"424 IT04", it04, "424", "5", 0, 0, "", 121.55, 1105, 11, "11"},
        {"424 IT04 a mano", it04, "424", "5", 100, 1, "", 5, 100, 5, "5"},
        {"424 tasa 200", nada, "424", "200", 0, 0, "", 0, 1105, 0, "0"},
        // internal tax without a decree, other taxes on the IVA base
        {"417 sin decreto", nada, "417", "Vacio", 77, 0, "", 0, 77, 0, "Vacio"},
        {"417 a mano", nada, "417", "8", 100, 1, "", 8, 100, 8, "8"},
        {"900 vacio", nada, "900", "Vacio", 0, 0, "", 0, 1105, 0, "0"},
        {"900 tasa dada", nada, "900", "1.5", 0, 0, "", 16.58, 1105, 1.5, "1.5"},
        {"900 a mano", nada, "900", "1.5", 200, 1, "", 3, 200, 1.5, "1.5"},
        // common external tariff (list 314: customs value 1000, AEC base 150, AEC rate 15)
        {"852 exencion 2", automotriz, "852", "Vacio", 0, 0, "", 31.5, 150, 21, "21"},
        {"852 a mano", automotriz, "852", "10", 40, 1, "", 4, 40, 10, "10"},
        {"854 exencion 1", [&](ClassLiquidacion& l) { automotriz(l); exencion(1)(l); }, "854", "Vacio", 999, 1,
         "10.5", 15.75, 150, 10.5, "10.5"},
        {"856 vacio", automotriz, "856", "Vacio", 0, 0, "", 4.5, 150, 3, "3"},
        {"856 tasa 200", automotriz, "856", "200", 0, 0, "", 0, 150, 0, "0"},
        {"866 vacio", automotriz, "866", "Vacio", 0, 0, "", 150, 1000, 15, "15"},
        {"866 MERCOSUR", [&](ClassLiquidacion& l) { automotriz(l); mercosur(l); }, "866", "Vacio", 0, 0, "", 0,
         1000, 0, "0"},
        // fixed values
        {"520", nada, "520", "Vacio", 0, 0, "", 22.14, 22.14, 100, "100"},
        {"500", nada, "500", "7", 9, 0, "", 0, 0, 0, "0"},
        {"501", nada, "501", "Vacio", 9, 1, "", 0, 0, 0, "0"},
        // export refunds
        {"601 coeficiente 0", deduccion, "601", "Vacio", 0, 0, "", 30.3, 1010, 3, "Vacio"},
        {"601 zona B", [&](ClassLiquidacion& l) { deduccion(l); zonaB(l); }, "601", "Vacio", 0, 0, "", 15.15,
         1010, 1.5, "Vacio"},
        {"601 con coeficiente", coeficiente(0.9), "601", "Vacio", 5, 0, "", 0, 0, 0, "Vacio"},
        {"611 coeficiente 0.9", consumo, "611", "Vacio", 0, 0, "", 27, 900, 3, "Vacio"},
        {"611 sin coeficiente", nada, "611", "Vacio", 5, 0, "", 0, 0, 0, "Vacio"},
        // others
        {"FCV vacio", nada, "FCV", "Vacio", 0, 0, "", 0, 1000, 0, "0"},
        {"FCV a mano", nada, "FCV", "2", 300, 1, "", 20, 1000, 2, "2"},
        {"sin regla vacio", nada, "999", "Vacio", 0, 0, "", 0, 1000, 0, "0"},
        {"sin regla a mano", nada, "999", "2", 300, 1, "", 6, 300, 2, "2"},
    };
    // A new object per case keeps the coefficient, bracket and commissions verdict of one case out
    // of the next. For example, "415 exencion 1" applies 10.5 % to the IVA base of 1105, giving
    // 116.025, which rounds to 116.03.
    for (const auto& c : casos) {
        ClassLiquidacion l;
        item(l, 1000);
        c.ajuste(l);
        bases(l);
        const Resultado r = concepto(l, QLatin1String(c.codigo), QLatin1String(c.tasa), c.base, c.manual,
                                     QLatin1String(c.tasaB));
        EXPECT_DOUBLE_EQ(r.importe, c.importe) << c.nombre;
        EXPECT_DOUBLE_EQ(r.base, c.baseAplicada) << c.nombre;
        EXPECT_DOUBLE_EQ(r.porcentaje, c.porcentaje) << c.nombre;
        EXPECT_EQ(r.tasa, QLatin1String(c.tasaDespues)) << c.nombre;
    }
    // Every failure in these rules must reach the caller as an exception; none may appear as a
    // message.
    EXPECT_TRUE(host.mensajes.empty());
}

// The export refunds raise the liquidation's dirty flag: 611 on every
// valuation, 601 only when it applies.
TEST_F(LiquidacionTest, ReintegrosLevantanLaMarcaDeRecalculo) {
    ClassLiquidacion l;
    item(l, 1000);
    // With a coefficient of 0.9 and no prior 020, 601 does not apply, so the flag stays down until
    // 611 runs.
    l.ItemCoeficienteExportacion(0.9);
    bases(l);
    concepto(l, QStringLiteral("601"), QStringLiteral("Vacio"));
    EXPECT_FALSE(Global::gRecalcularLiquidacion);
    concepto(l, QStringLiteral("611"), QStringLiteral("Vacio"));
    EXPECT_TRUE(Global::gRecalcularLiquidacion);

    // The flag is global, so it is cleared by hand before each check to see which call raised it.
    Global::gRecalcularLiquidacion = false;
    // A coefficient of 0 makes 611 give nothing but still raise the flag, and makes 601 apply and
    // raise it.
    l.ItemCoeficienteExportacion(0);
    EXPECT_EQ(concepto(l, QStringLiteral("611"), QStringLiteral("Vacio")).importe, 0);
    EXPECT_TRUE(Global::gRecalcularLiquidacion);
    Global::gRecalcularLiquidacion = false;
    concepto(l, QStringLiteral("601"), QStringLiteral("Vacio"));
    EXPECT_TRUE(Global::gRecalcularLiquidacion);
}

// 020 leaves its verdict on the commissions for 601 and 611: with commissions
// of 60 over an export duty of 45, 601 applies on the net base and 611 gives
// nothing; without them, 611 applies and 601 gives nothing.
TEST_F(LiquidacionTest, ExportacionYReintegrosConYSinComisiones) {
    ClassLiquidacion l;
    item(l, 1000);
    // The customs value becomes 900 (1000 × 0.9), and 020 applies 0.9 again, giving 810 and 40.5
    // at 5 %.
    l.ItemCoeficienteExportacion(0.9);
    l.ItmComsionesExt(60);
    bases(l); // customs value 900 (commissions only enter for the supplies sub-regimes)
    Resultado r = concepto(l, QStringLiteral("020"), QStringLiteral("Vacio"));
    EXPECT_DOUBLE_EQ(r.base, 810); // the coefficient again over the kept customs value
    EXPECT_DOUBLE_EQ(r.importe, 40.5);
    EXPECT_TRUE(l.ComisionesSuperanExpo());
    EXPECT_DOUBLE_EQ(l.BaseImponible(), 810);
    // With the verdict from 020 true, 601 takes 940 as its base, which is 28.2 at 3 %.
    r = concepto(l, QStringLiteral("601"), QStringLiteral("Vacio"));
    EXPECT_DOUBLE_EQ(r.base, 940);
    EXPECT_DOUBLE_EQ(r.importe, 28.2);
    EXPECT_EQ(concepto(l, QStringLiteral("611"), QStringLiteral("Vacio")).importe, 0);

    // Commissions are cleared and bases() rerun before 020, because the verdict is recomputed only
    // by 020.
    l.ItmComsionesExt(0);
    bases(l);
    concepto(l, QStringLiteral("020"), QStringLiteral("Vacio"));
    EXPECT_FALSE(l.ComisionesSuperanExpo());
    EXPECT_EQ(concepto(l, QStringLiteral("601"), QStringLiteral("Vacio")).importe, 0);
    r = concepto(l, QStringLiteral("611"), QStringLiteral("Vacio"));
    EXPECT_DOUBLE_EQ(r.base, 900);
    EXPECT_DOUBLE_EQ(r.importe, 27);

    // With the base taken as it is, the customs value stays.
    bases(l);
    // The last argument asks for the base as it is, so 020 does not reapply the coefficient and
    // BaseImponible keeps 900.
    r = concepto(l, QStringLiteral("020"), QStringLiteral("Vacio"), 0, 0, QString(), true);
    EXPECT_DOUBLE_EQ(r.base, 900);
    EXPECT_DOUBLE_EQ(l.BaseImponible(), 900);
}

// The coefficient 020 computes is rounded at its fifth decimal and the later
// concepts use the customs value it left; 010 reruns the duties, replacing the
// cap that 059 then reads.
TEST_F(LiquidacionTest, SecuenciasQueArrastranEstado) {
    ClassLiquidacion l;
    item(l, 1000);
    l.ItemCalcularCoeficienteExportacion(true);
    bases(l);
    // The expected coefficients equal 1 / (1 + rate / 100) rounded to five decimals: 1 / 1.05 =
    // 0.952381 gives 0.95238, and 1 / 1.005 = 0.995025 gives 0.99502.
    concepto(l, QStringLiteral("020"), QStringLiteral("Vacio"));
    EXPECT_DOUBLE_EQ(l.ItemCoeficienteExportacion(), 0.95238);
    // 010 then uses the customs value 020 left, 952.38, so 10 % is 95.238, which rounds to 95.24.
    EXPECT_DOUBLE_EQ(concepto(l, QStringLiteral("010"), QStringLiteral("Vacio")).importe, 95.24);
    concepto(l, QStringLiteral("020"), QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(l.ItemCoeficienteExportacion(), 0.99502);

    ClassLiquidacion t;
    item(t, 1000);
    t.NcmIndicadorMaximoArancel(1);
    // A specific duty of 120 × 1 beats the ad valorem 100 (10 % of 1000), so 059 charges 120.
    t.ncmCantidadDerechoEspecifico(120);
    t.ItemCantidadDerechoEspecifico(1);
    bases(t);
    EXPECT_DOUBLE_EQ(concepto(t, QStringLiteral("059"), QStringLiteral("Vacio")).importe, 120);
    // Rerunning 010 at 20 % makes the ad valorem 200, above 120, so the cap that 059 reads drops
    // to 0 and Aux_PORCENTAJE becomes 20.
    const Resultado r = concepto(t, QStringLiteral("010"), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(r.importe, 200);
    EXPECT_EQ(concepto(t, QStringLiteral("059"), QStringLiteral("Vacio")).importe, 0);
    EXPECT_DOUBLE_EQ(t.Aux_PORCENTAJE(), 20);
}

// The bracket belongs to each item's own customs value: 79999.50 after an item
// of 90000 (or of 50000) takes the percentage, and 061 then gives nothing.
TEST_F(LiquidacionTest, TramoNoSeHeredaDelItemAnterior) {
    // Both earlier values set a bracket first: 90000 falls in bracket 2 and 50000 in bracket 1.
    // The second item must still get bracket 1 from its own 79999.5, where 0.5 % is 399.9975,
    // which rounds to 400.
    for (double anterior : {90000.0, 50000.0}) {
        ClassLiquidacion l;
        item(l, anterior);
        bases(l);
        concepto(l, QStringLiteral("011"), QStringLiteral("Vacio"));
        concepto(l, QStringLiteral("061"), QStringLiteral("Vacio"));
        l.FOBTotalITEM(79999.5);
        bases(l);
        const Resultado r011 = concepto(l, QStringLiteral("011"), QStringLiteral("0.5"));
        EXPECT_DOUBLE_EQ(r011.importe, 400) << anterior; // 399.9975
        EXPECT_EQ(l.TramoTasaEstadistica(), 1);
        EXPECT_EQ(concepto(l, QStringLiteral("061"), QStringLiteral("Vacio")).importe, 0) << anterior;
    }
    // An item of 90000 on its own is in bracket 2, so 011 gives nothing and 061 gives the fixed
    // 400.
    ClassLiquidacion l;
    item(l, 90000);
    bases(l);
    EXPECT_EQ(concepto(l, QStringLiteral("011"), QStringLiteral("Vacio")).importe, 0);
    EXPECT_EQ(concepto(l, QStringLiteral("061"), QStringLiteral("Vacio")).importe, 400);
}

// Rounding at the half of every percentage: 0.5 % of 535 is 2.68, of -535 -2.68.
TEST_F(LiquidacionTest, RedondeoALaMitad) {
    // 0.5 % of 535 is 2.675, a half that a double holds only approximately, so 2.68 shows rounding
    // away from zero, mirrored for the negative value.
    for (auto [valor, esperado] : {std::pair{535.0, 2.68}, {-535.0, -2.68}}) {
        ClassLiquidacion l;
        item(l, valor);
        bases(l);
        EXPECT_DOUBLE_EQ(concepto(l, QStringLiteral("FCV"), QStringLiteral("0.5")).importe, esperado)
            << valor;
    }
}

// A rate that is not a number, a division by zero and an overflow reach the
// caller as the runtime's errors; no infinite amount is returned.
TEST_F(LiquidacionTest, ErroresLleganAlLlamador) {
    struct Caso {
        const char* nombre;
        const char* codigo;
        const char* tasa;
        double manual;
        double valorAduana;
        // The expected AppError numbers are 13 for a rate that is not a number, 11 for division by
        // zero and 6 for overflow.
        long numero;
    } casos[] = {
        {"016 no numerica", "016", "abc", 0, 1000, 13},
        {"sin regla vacio a mano", "999", "Vacio", 1, 1000, 13},
        {"424 no numerica", "424", "x", 0, 1000, 13},
        {"020 a -100", "020", "-100", 0, 1000, 11},
        {"desborde", "041", "1e300", 0, 1e300, 6},
    };
    for (const auto& c : casos) {
        ClassLiquidacion l;
        item(l, c.valorAduana);
        // Computing the coefficient lets the rate of -100 reach a division: 1 + (-100) / 100 is 0.
        l.ItemCalcularCoeficienteExportacion(true);
        // The customs value is computed before the concept so that the overflow case fails inside
        // 041 with the 1e300 value, not earlier.
        l.ObtenerBaseImponible();
        try {
            concepto(l, QLatin1String(c.codigo), QLatin1String(c.tasa), 100, c.manual);
            ADD_FAILURE() << c.nombre;
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, c.numero) << c.nombre;
        }
    }
    // Failures are thrown to the caller, so the host must have shown no message.
    EXPECT_TRUE(host.mensajes.empty());
}
