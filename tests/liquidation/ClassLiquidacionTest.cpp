#include "LiquidacionDePrueba.h"

#include "platform/AppError.h"

// ---------------------------------------------------------------- customs value

// The customs value by sub-regime class: export sub-regimes (first character "E",
// compared exactly) leave out freight and insurance; the supplies sub-regimes
// (blanks ignored) take off the temporary imports and add the commissions.
TEST_F(LiquidacionTest, ValorEnAduanaPorClaseDeSubregimen) {
    struct Caso {
        const char* subregimen;
        double esperado;
    } casos[] = {
        {"IC01", 2400}, // 1000×2 + 100×3 + 10×4 + 50×2 − 20×2
        {"EC07", 2060}, // without freight and insurance
        {"IC81", 2377}, // − 30 supplies + 7 commissions
        {"EC02", 2037}, // export and supplies
        {"ec07", 2400}, // "e" is not "E"; not a supplies code either
        {" IC81", 2377},
    };
    for (const auto& c : casos) {
        ClassLiquidacion l;
        l.CaratulaSubRegimen(QLatin1String(c.subregimen));
        l.CaratulaDivisasFOB(2);
        l.CaratulaDivisasFlete(3);
        l.CaratulaDivisasSeguro(4);
        l.FOBTotalITEM(1000);
        l.FLETETotalITEM(100);
        l.SEGUROTotalITEM(10);
        l.AJUSTEINCLUIRtotalITEM(50);
        l.AJUSTEDEDUCIRtotalITEM(20);
        l.ItmImportacionTemporal(30);
        l.ItmComsionesExt(7);
        EXPECT_DOUBLE_EQ(l.ObtenerBaseImponible(), c.esperado) << c.subregimen;
        EXPECT_DOUBLE_EQ(l.BaseImponible(), c.esperado) << c.subregimen;
        // The dollar amounts are plain products.
        EXPECT_DOUBLE_EQ(l.ObtenerFobItemUS(), 2000);
        EXPECT_DOUBLE_EQ(l.ObtenerFLETEItemUs(), 300);
        EXPECT_DOUBLE_EQ(l.ObtenerSEGUROItemUs(), 40);
        EXPECT_DOUBLE_EQ(l.ObtenerAjusteIncUs(), 100);
        EXPECT_DOUBLE_EQ(l.ObtenerAjusteDedUs(), 40);
    }
}

// The coefficient applies once per call, to the freshly computed value; 0 or
// below leaves the value as it is.
TEST_F(LiquidacionTest, CoeficienteDeExportacionUnaVezPorLlamada) {
    ClassLiquidacion l;
    item(l, 1000);
    l.ItemCoeficienteExportacion(0.85);
    EXPECT_DOUBLE_EQ(l.ObtenerBaseImponible(), 850);
    EXPECT_DOUBLE_EQ(l.ObtenerBaseImponible(), 850);
    l.ItemCoeficienteExportacion(-1);
    EXPECT_DOUBLE_EQ(l.ObtenerBaseImponible(), 1000);
    l.ItemCoeficienteExportacion(0);
    EXPECT_DOUBLE_EQ(l.ObtenerBaseImponible(), 1000);
}

// An overflow shows the calculation's message and leaves a customs value of 0.
TEST_F(LiquidacionTest, DesbordeDelValorEnAduanaDejaCero) {
    ClassLiquidacion l;
    item(l, 1e308);
    l.CaratulaDivisasFOB(10);
    EXPECT_EQ(l.ObtenerBaseImponible(), 0);
    ASSERT_EQ(host.textos(), QStringList{QStringLiteral("[clCalcular.BaseImponible] Desbordamiento")});
    EXPECT_EQ(host.mensajes[0].estilo, UiHost::vbOKOnly);
}

// Insurance from the percentage of FOB plus freight only while its value is exactly 0.
TEST_F(LiquidacionTest, SeguroDesdeElPorcentaje) {
    ClassLiquidacion l;
    l.CaratulaFobTotal(1000);
    l.CaratulaFleteTotal(200);
    l.CaratulaSeguroProcent(1.5);
    EXPECT_DOUBLE_EQ(l.CaratulaSeguroValor(), 18);
    EXPECT_DOUBLE_EQ(l.CaratulaSeguroProcent(), 1.5);

    ClassLiquidacion conValor;
    conValor.CaratulaFobTotal(1000);
    conValor.CaratulaFleteTotal(200);
    conValor.CaratulaSeguroValor(5);
    conValor.CaratulaSeguroProcent(3);
    EXPECT_DOUBLE_EQ(conValor.CaratulaSeguroValor(), 5);

    ClassLiquidacion desborde;
    desborde.CaratulaFobTotal(1e308);
    desborde.CaratulaFleteTotal(1e308);
    desborde.CaratulaSeguroProcent(1);
    EXPECT_EQ(desborde.CaratulaSeguroValor(), 0);
    EXPECT_EQ(host.textos(), QStringList{QStringLiteral("Desbordamiento")});
}

// The setters' own rules: one character of the goods state, the exemption
// code rounded halves to even into 16 bits, the additional duty read by the number rule.
TEST_F(LiquidacionTest, SettersConReglaPropia) {
    ClassLiquidacion l;
    l.ItemEstadoMercaderia(QStringLiteral("NUEVO"));
    EXPECT_EQ(l.ItemEstadoMercaderia(), QStringLiteral("N"));
    l.ItemEstadoMercaderia(QString());
    EXPECT_EQ(l.ItemEstadoMercaderia(), QStringLiteral(" "));

    for (auto [v, e] : {std::pair{1.5, 2}, {2.5, 2}, {0.5, 0}, {-0.5, 0}, {1.4999, 1}, {32767.0, 32767}}) {
        l.ncmExencionReduccionIVA(v);
        EXPECT_EQ(l.ncmExencionReduccionIVA(), e) << v;
    }
    try {
        l.ncmExencionReduccionIVA(40000);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 6);
    }

    l.NcmDerechoAdicional(QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(l.NcmDerechoAdicional(), 2.5);
    l.NcmDerechoAdicional(QStringLiteral("1.5"));
    EXPECT_DOUBLE_EQ(l.NcmDerechoAdicional(), 1.5);
    for (const char* t : {"abc", ""}) {
        try {
            l.NcmDerechoAdicional(QLatin1String(t));
            FAIL() << t;
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, 13) << t;
        }
    }
    EXPECT_DOUBLE_EQ(l.NcmDerechoAdicional(), 1.5);

    l.ItemPais(QStringLiteral("203"));
    EXPECT_EQ(l.ItemIdPais(), QStringLiteral("203"));
    EXPECT_EQ(l.CalculoAEC(), QString());
    l.CalculoAEC(QStringLiteral("R"));
    l.ResetAEC();
    EXPECT_EQ(l.CalculoAEC(), QString());
}

// ------------------------------------------------------------------- separator

// Rates typed with either mark take the user's decimal separator, in the argument too.
TEST_F(LiquidacionTest, ReemplazarSeparadorDecimal) {
    ClassLiquidacion liq;
    Sistema::FijarSeparadorDecimal(QStringLiteral(","));
    QString t = QStringLiteral("12.50");
    EXPECT_EQ(liq.ReemplazarSeparadorDecimal(t), QStringLiteral("12,50"));
    EXPECT_EQ(t, QStringLiteral("12,50"));
    t = QStringLiteral("1.234,56");
    EXPECT_EQ(liq.ReemplazarSeparadorDecimal(t), QStringLiteral("1,234,56"));
    EXPECT_EQ(liq.Obtener_Sep_Decim(), QStringLiteral(","));
    Sistema::FijarSeparadorDecimal(QStringLiteral("."));
    t = QStringLiteral("10,5");
    EXPECT_EQ(liq.ReemplazarSeparadorDecimal(t), QStringLiteral("10.5"));
    t = QString();
    EXPECT_EQ(liq.ReemplazarSeparadorDecimal(t), QString());
    EXPECT_TRUE(host.mensajes.empty());
}

// Without a separator from the system every call says so and the marks are removed.
TEST_F(LiquidacionTest, SinSeparadorDecimalSeQuitanLasMarcas) {
    ClassLiquidacion liq;
    Sistema::FijarSeparadorDecimal(QString());
    QString t = QStringLiteral("12.50");
    EXPECT_EQ(liq.ReemplazarSeparadorDecimal(t), QStringLiteral("1250"));
    t = QStringLiteral("1,5");
    EXPECT_EQ(liq.ReemplazarSeparadorDecimal(t), QStringLiteral("15"));
    ASSERT_EQ(host.mensajes.size(), 2u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("No se puedo obtener la información"));
    EXPECT_EQ(host.mensajes[0].estilo, UiHost::vbOKOnly);
}

// ------------------------------------------------------------------ DIEM China

// The minimum specific duty for origin China: rate 44 % of a base of 1000; any
// other origin 0; a base of 0 is the division's error in its own report.
TEST_F(LiquidacionTest, CalcularDiemCHINA) {
    ClassLiquidacion l;
    l.ItemIdPais(QStringLiteral("310"));
    l.ncmCalculaDIEMCHINA(true);
    l.ncmDIEMCHINAValor(5);
    l.ItemCantidadDerechoEspecifico(100);
    l.ncmDIEMIndMaxArancelValor(35);
    l.ncmDIEMPREFPorcValor(40);
    double base = 1000; // equivalent 50 %, excess 15, less 40 % of it: 9 + 35 = 44 %
    EXPECT_DOUBLE_EQ(l.CalcularDiemCHINA(base), 440);
    l.ncmCalculaDIEMCHINA(false);
    EXPECT_EQ(l.CalcularDiemCHINA(base), 0);
    l.ncmCalculaDIEMCHINA(true);
    l.ItemIdPais(QStringLiteral("101"));
    EXPECT_EQ(l.CalcularDiemCHINA(base), 0);
    EXPECT_TRUE(host.mensajes.empty());

    l.ItemIdPais(QStringLiteral("310"));
    base = 0;
    EXPECT_EQ(l.CalcularDiemCHINA(base), 0);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(
        host.mensajes[0].texto,
        QStringLiteral("División por cero\n\n11 - seccion [QUENDA.ClassLiquidacion.CalcularDIEMCHINA]"));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
}
