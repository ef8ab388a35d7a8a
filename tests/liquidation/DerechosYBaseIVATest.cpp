#include "LiquidacionDePrueba.h"

#include "app/ModTablas.h"
#include "platform/AppError.h"

// ---------------------------------------------------------------- countries

TEST(PaisesTest, PaisMercosur) {
    struct Caso {
        const char* pais;
        const char* zona;
    } casos[] = {{"225", "M"}, {"221", "M"}, {" 221 ", "M"}, {"203", "B"}, {" 203", "B"},
                 {"101", "E"}, {"310", "E"}, {"22", "E"},    {"   ", ""},  {"", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(ModTablas::PaisMercosur(QLatin1String(c.pais)), QLatin1String(c.zona)) << c.pais;
}

// The code's leading number, rounded halves to even: "106.5" is 106 (not
// listed), "103.5" is 104 (listed); "310" is not in the list.
TEST(PaisesTest, PaisEnLista) {
    struct Caso {
        const char* pais;
        bool listado;
    } casos[] = {{"101", true},   {"518", true},  {"203", true},    {"310", false},
                 {"400", false},  {" 101", true}, {"101abc", true}, {"106.5", false},
                 {"103.5", true}, {"", false},    {"abc", false},   {"-101", false}};
    for (const auto& c : casos)
        EXPECT_EQ(ModTablas::PaisEnLista(QLatin1String(c.pais)), c.listado) << c.pais;
    try {
        ModTablas::PaisEnLista(QStringLiteral("99999"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 6);
    }
}

// ------------------------------------------------------------------- duties

// Rate 10 on a customs value of 1000 (ad valorem 100) against the specific duty,
// by origin and maximum-tariff indicator.
TEST_F(LiquidacionTest, DerechosPorOrigenEIndicador) {
    struct Caso {
        const char* nombre;
        const char* pais;
        double indicador, especifico;
        double advalorem, diemImporte, diemTope, aux, tasaPosicion;
    } casos[] = {
        {"no listado paga el especifico", "400", 1, 120, 0, 120, 0, 10, 10},
        {"listado de la zona B no paga", "203", 1, 120, 0, 0, 0, 10, 0},
        {"listado de la zona M no paga", "225", 1, 120, 0, 0, 0, 10, 0},
        {"listado extrazona tope 30 mayor", "101", 1, 120, 0, 0, 120, 30, 10},
        {"listado extrazona tope 30 menor", "101", 1, 500, 0, 0, 300, 30, 10},
        {"listado extrazona indicador 3", "101", 3, 120, 0, 0, 0, 0, 10},
        {"310 cobra el tope", "310", 2, 120, 0, 350, 0, 35, 10},
        {"310 especifico mayor", "310", 2, 500, 0, 0, 350, 35, 10},
        {"importes iguales: ad valorem", "400", 1, 100, 100, 0, 0, 10, 10},
        {"ad valorem mayor", "101", 1, 99.99, 100, 0, 0, 10, 10},
        {"mitad a par: 106.5 es 106", "106.5", 1, 120, 0, 120, 0, 10, 10},
    };
    for (const auto& c : casos) {
        ClassLiquidacion l;
        item(l, 1000);
        l.ItemIdPais(QLatin1String(c.pais));
        l.NcmIndicadorMaximoArancel(c.indicador);
        l.ncmCantidadDerechoEspecifico(c.especifico);
        l.ItemCantidadDerechoEspecifico(1);
        l.ObtenerBaseImponible();
        double tasa = 10;
        l.CalcularDerechos(tasa);
        EXPECT_DOUBLE_EQ(l.DerechoAdValorem(), c.advalorem) << c.nombre;
        EXPECT_DOUBLE_EQ(l.DIEMImporte(), c.diemImporte) << c.nombre;
        EXPECT_DOUBLE_EQ(l.DIEMTope(), c.diemTope) << c.nombre;
        EXPECT_DOUBLE_EQ(l.Aux_PORCENTAJE(), c.aux) << c.nombre;
        EXPECT_DOUBLE_EQ(l.NcmDerechodeImportacionExtrazona(), c.tasaPosicion) << c.nombre;
        EXPECT_DOUBLE_EQ(tasa, 10) << c.nombre;
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// A country code past 16 bits fails in the list: the duty's report, the arrow
// pointer, and the ad valorem amount computed before the failure stays.
TEST_F(LiquidacionTest, PaisFueraDeRangoInformaYConservaImportes) {
    ClassLiquidacion l;
    item(l, 1000);
    l.ItemIdPais(QStringLiteral("99999"));
    l.ncmCantidadDerechoEspecifico(120);
    l.ItemCantidadDerechoEspecifico(1);
    l.ObtenerBaseImponible();
    double tasa = 10;
    l.CalcularDerechos(tasa);
    EXPECT_DOUBLE_EQ(l.DerechoAdValorem(), 100);
    EXPECT_EQ(l.DIEMImporte(), 0);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("6 - Desbordamiento\n\nSección [QUENDA.ClassLiquidacion.CalcularDerechos]"));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
}

// ----------------------------------------------------------------- IVA base

// Customs value 1000, duty 10 % (100), statistical fee 0.5 % (5), common
// external tariff 20 % (75 % of it: 15 %, 150): the IVA base by the stored
// answer, the origin's zone, the automotive mark, the list and the flags.
TEST_F(LiquidacionTest, BaseIVAPorRespuestaZonaYMarca) {
    struct Caso {
        const char* nombre;
        const char* respuesta;
        const char* pais;
        const char* marca;
        const char* lista;
        bool mercosur, forzada;
        double baseIVA, baseAEC, porcentajeAEC, tasaPosicion;
    } casos[] = {
        {"R extrazona toma la tasa AEC", "R", "101", "*", "", false, false, 1205, 0, 0, 20},
        {"R extrazona con tasa forzada", "R", "101", "*", "", false, true, 1105, 0, 0, 10},
        {"R sin pais toma la tasa AEC", "R", "", "*", "", false, false, 1205, 0, 0, 20},
        {"R zona B regla AEC", "R", "203", "*", "", false, false, 1000, 150, 15, 0},
        {"R zona M derecho llano", "R", "225", "*", "", false, false, 1105, 0, 0, 10},
        {"R sin marca derecho llano", "R", "101", "", "", false, false, 1105, 0, 0, 10},
        {"R zona M MERCOSUR", "R", "225", "*", "MERCOSUR", true, false, 1000, 0, 0, 10},
        {"P sin derecho", "P", "101", "*", "", false, false, 1005, 0, 0, 10},
        {"N lista automotriz", "N", "101", "*", "314/R.AUTOMOTRIZ", false, false, 1000, 150, 15, 0},
        {"N otra lista", "N", "101", "*", "MERCOSUR", false, false, 1105, 0, 0, 10},
        {"N MERCOSUR", "N", "101", "*", "MERCOSUR", true, false, 1000, 0, 0, 10},
        {"vacia lista automotriz", "", "101", "", "314/R.AUTOMOTRIZ", false, false, 1000, 150, 15, 0},
        {"vacia derecho llano", "", "101", "", "", false, false, 1105, 0, 0, 10},
    };
    for (const auto& c : casos) {
        UserSettings::DeleteSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"));
        if (*c.respuesta) responder(QStringLiteral("A-1"), QLatin1String(c.respuesta));
        ClassLiquidacion l;
        item(l, 1000);
        l.ItemIdPais(QLatin1String(c.pais));
        l.ncm_AEC(QLatin1String(c.marca));
        l.ItemLista(QLatin1String(c.lista));
        l.ItemLISTA_MERCOSUR(c.mercosur);
        l.NcmDerechodeImportacionExtrazonaForce(c.forzada);
        bases(l);
        EXPECT_DOUBLE_EQ(l.BaseIVA(), c.baseIVA) << c.nombre;
        EXPECT_DOUBLE_EQ(l.BaseAEC(), c.baseAEC) << c.nombre;
        EXPECT_DOUBLE_EQ(l.PorcentajeAEC(), c.porcentajeAEC) << c.nombre;
        EXPECT_DOUBLE_EQ(l.NcmDerechodeImportacionExtrazona(), c.tasaPosicion) << c.nombre;
        EXPECT_EQ(l.CalculoAEC(), QLatin1String(c.respuesta)) << c.nombre;
    }
    EXPECT_TRUE(pregunta.preguntados.isEmpty());
    EXPECT_TRUE(host.mensajes.empty());
}

// The duty term of the IVA base: the capped specific duty of a listed origin,
// but the ad valorem term when an unlisted origin was charged the specific duty.
TEST_F(LiquidacionTest, BaseIVAConDerechoEspecifico) {
    for (auto [pais, esperado] : {std::pair{"101", 1125.0}, {"400", 1105.0}}) {
        ClassLiquidacion l;
        item(l, 1000);
        l.ItemIdPais(QLatin1String(pais));
        l.NcmIndicadorMaximoArancel(1);
        l.ncmCantidadDerechoEspecifico(2);
        l.ItemCantidadDerechoEspecifico(60);
        bases(l);
        EXPECT_DOUBLE_EQ(l.BaseIVA(), esperado) << pais;
    }
}

// Mining clears the duty and the fee and adds the mining rate, unless the item is on the MERCOSUR list.
TEST_F(LiquidacionTest, BaseIVAMineria) {
    for (auto [mercosur, esperado] : {std::pair{false, 1010.0}, {true, 1000.0}}) {
        ClassLiquidacion l;
        item(l, 1000);
        l.ItemMineria(true);
        l.ncmMineriaTasaLey(1);
        l.ItemLISTA_MERCOSUR(mercosur);
        bases(l);
        EXPECT_DOUBLE_EQ(l.BaseIVA(), esperado) << mercosur;
        EXPECT_EQ(l.NcmDerechodeImportacionExtrazona(), 0);
        EXPECT_EQ(l.NcmTasaEstadistica(), 0);
    }
}

// The additional duty (2 %, 20) of the decree options, alone and together;
// options compare with "S" exactly; the MERCOSUR list still takes it.
TEST_F(LiquidacionTest, BaseIVADecretos) {
    struct Caso {
        const char* nombre;
        const char* subregimen;
        const char *dto1439, *dto1439AI, *a6, *a7, *a8;
        bool mercosur;
        double baseIVA;
    } casos[] = {
        {"ninguno", "IC01", "", "", "", "", "", false, 1105},
        {"1439", "IC01", "S", "", "", "", "", false, 1125},
        {"1439 en minuscula", "IC01", "s", "", "", "", "", false, 1105},
        {"1439 AI", "IC01", "N", "S", "", "", "", false, 1125},
        {"subregimen IC81", "IC81", "", "", "", "", "", false, 1125},
        {"1330 sin IT14", "IC01", "", "", "S", "S", "S", false, 1105},
        {"IT14 con A7", "IT14", "", "", "N", "S", "", false, 1125},
        {"IT14 con A8", "IT14", "", "", "", "", "S", false, 1125},
        {"IT14 sin opciones", "IT14", "", "", "N", "N", "N", false, 1105},
        {"1439 e IT14 A6: dos veces", "IT14", "S", "", "S", "", "", false, 1145},
        {"MERCOSUR con 1439", "IC01", "S", "", "", "", "", true, 1020},
    };
    for (const auto& c : casos) {
        Global::gDto1439 = QLatin1String(c.dto1439);
        Global::gDto1439AI = QLatin1String(c.dto1439AI);
        Global::gD1330A6 = QLatin1String(c.a6);
        Global::gD1330A7 = QLatin1String(c.a7);
        Global::gD1330A8 = QLatin1String(c.a8);
        ClassLiquidacion l;
        item(l, 1000);
        l.CaratulaSubRegimen(QLatin1String(c.subregimen));
        l.ItemLISTA_MERCOSUR(c.mercosur);
        bases(l);
        EXPECT_DOUBLE_EQ(l.BaseIVA(), c.baseIVA) << c.nombre;
    }
}

// Statistical fee 0.4 % by customs value, without gaps between the brackets:
// below 80000 the percentage, up to below 100000 400, from 100000 500. The
// bracket of the concepts is the same.
TEST_F(LiquidacionTest, TramosDeTasaEstadisticaSinHuecos) {
    struct Caso {
        double base, tasa;
        short tramo;
    } casos[] = {{50000, 200, 1},  {79999, 320, 1}, {79999.5, 320, 1}, {79999.99, 320, 1},
                 {80000, 400, 2},  {99999, 400, 2}, {99999.5, 400, 2}, {99999.99, 400, 2},
                 {100000, 500, 3}, {250000, 500, 3}};
    for (const auto& c : casos) {
        ClassLiquidacion l;
        item(l, c.base);
        l.NcmDerechodeImportacionExtrazona(0);
        l.NcmTasaEstadistica(0.4);
        bases(l);
        EXPECT_DOUBLE_EQ(l.BaseIVA(), c.base + c.tasa) << c.base;
        QString tasa = QStringLiteral("Vacio"), tasaB;
        double valor = 0, base = 0, manual = 0;
        l.ObtenerValorConcepto(QStringLiteral("999"), tasa, valor, base, tasaB, manual, false);
        EXPECT_EQ(l.TramoTasaEstadistica(), c.tramo) << c.base;
    }
}

// No stored answer on an automotive position: the question comes for every such
// item, under the interno the object was given, while nothing is stored; no
// answer counts as "N". Once stored, the answer is read and nobody is asked.
TEST_F(LiquidacionTest, PreguntaPorItemMientrasNoHayRespuesta) {
    Global::FijarInternoActual(QStringLiteral("OTRO"));
    ClassLiquidacion l;
    item(l, 1000);
    l.ncm_AEC(QStringLiteral("*"));
    bases(l);
    EXPECT_EQ(l.CalculoAEC(), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(l.BaseIVA(), 1105);
    bases(l);
    EXPECT_EQ(pregunta.preguntados, (QStringList{QStringLiteral("A-1"), QStringLiteral("A-1")}));

    l.ncm_AEC(QString());
    bases(l); // an item without the mark is not asked
    EXPECT_EQ(pregunta.preguntados.size(), 2);

    pregunta.respuesta = QStringLiteral("R");
    l.ncm_AEC(QStringLiteral("*"));
    bases(l);
    EXPECT_EQ(l.CalculoAEC(), QStringLiteral("R"));
    EXPECT_DOUBLE_EQ(l.BaseIVA(), 1205);
    EXPECT_EQ(
        UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("A-1")),
        QStringLiteral("R"));
    EXPECT_TRUE(
        UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("OTRO"))
            .isEmpty());
    bases(l);
    EXPECT_EQ(pregunta.preguntados.size(), 3);
    // The answer stored is read again on every item, over what the caller set.
    l.CalculoAEC(QStringLiteral("P"));
    bases(l);
    EXPECT_EQ(l.CalculoAEC(), QStringLiteral("R"));

    // Without a question window the item is computed as "N".
    ClassLiquidacion sinVentana;
    item(sinVentana, 1000);
    sinVentana.FijarInterno(QStringLiteral("B-2"));
    sinVentana.FijarPregunta(nullptr);
    sinVentana.ncm_AEC(QStringLiteral("*"));
    bases(sinVentana);
    EXPECT_EQ(sinVentana.CalculoAEC(), QStringLiteral("N"));
}

// A failure of the question or an overflow ends the IVA base with 0 and the
// error's description; no infinite amount is left.
TEST_F(LiquidacionTest, ErrorEnLaBaseIVADejaCero) {
    struct PreguntaQueFalla : PreguntaAEC {
        void Preguntar(const QString&) override { throw AppError(5, QStringLiteral("Falló la ventana")); }
    } falla;
    ClassLiquidacion l;
    item(l, 1000);
    l.FijarPregunta(&falla);
    l.ncm_AEC(QStringLiteral("*"));
    bases(l);
    EXPECT_EQ(l.BaseIVA(), 0);
    EXPECT_EQ(host.textos(), QStringList{QStringLiteral("Falló la ventana")});

    host.limpiar();
    ClassLiquidacion d;
    item(d, 1000);
    d.NcmDerechodeImportacionExtrazona(1e308);
    bases(d);
    EXPECT_EQ(d.BaseIVA(), 0);
    // The duty reports its own overflow, the IVA base its own.
    ASSERT_EQ(host.mensajes.size(), 2u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(host.mensajes[1].texto, QStringLiteral("Desbordamiento"));
    EXPECT_EQ(host.mensajes[1].estilo, UiHost::vbOKOnly);
}

// 75 % of the common external tariff to two decimals, half away from zero.
TEST_F(LiquidacionTest, PorcentajeAECSetentaYCincoPorCiento) {
    for (auto [aec, esperado] : {std::pair{20.0, 15.0}, {14.33, 10.75}, {14.35, 10.76}}) {
        ClassLiquidacion l;
        item(l, 1000);
        l.ItemLista(QStringLiteral("314/R.AUTOMOTRIZ"));
        l.ncmValor_AEC(aec);
        bases(l);
        EXPECT_DOUBLE_EQ(l.PorcentajeAEC(), esperado) << aec;
    }
}
