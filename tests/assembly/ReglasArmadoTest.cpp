/*
 * Checks ReglasArmado::Verificar against fixtures loaded into the INTERNOS database for interno
 * R-1. consistente() loads a fixture whose item totals agree with their group rows, plus a broken
 * row of interno OTRO. The first test expects Verificar to report no faults for it. The second
 * test repeats the same steps for each case: clear the tables, reload the fixture, apply one SQL
 * change, then verify. It expects the case's rule number among those that ReglasArmado::Reglas
 * extracts from the faults.
 */
#include "BaseDePrueba.h"
#include "ReglasArmado.h"

#include <functional>

// The rules check of an interno's assembled rows: a consistent fixture
// passes, and each broken fixture names the rule it breaks.
class ReglasArmadoTest : public PruebaConBase {
protected:
    // Runs one raw SQL statement against INTERNOS; the text is read as Latin-1, so the case
    // strings must stay plain ASCII.
    void ejecutar(const char* sql) { base().ejecutar(QStringLiteral("INTERNOS"), QString::fromLatin1(sql)); }

    // Item 1 of two groups (sub-items 10 and 20, sub-item 30 linked to 20), item 2 of one group, item 0.
    void consistente() {
        // Item 1's totals are the sums of its two group rows: quantity 2+3=5, net kilos
        // 1.004+2.006=3.01, FOB 100+50.5=150.5. Sub-item 30 is in no group and reaches one only
        // through its idrel link to 20.
        base().cargar(QStringLiteral("INTERNOS"),
                      QStringLiteral(
                          "insert into caratula (interno) values ('R-1');\n"
                          "insert into subitems (id, interno) values (10, 'R-1');\n"
                          "insert into subitems (id, interno) values (20, 'R-1');\n"
                          "insert into subitems (id, interno) values (30, 'R-1');\n"
                          "insert into subitems (id, interno) values (40, 'R-1');\n"
                          "insert into groupsubitems (interno, id, idsub, ncm, idpais, idpaisproc, cantidad, kgneto, fob) "
                          "values ('R-1', 1, 10, '8471.30.12.000A', '310', '310', 2, 1.004, 100);\n"
                          "insert into groupsubitems (interno, id, idsub, ncm, idpais, idpaisproc, cantidad, kgneto, fob) "
                          "values ('R-1', 1, 20, '8471.30.12.000A', '310', '310', 3, 2.006, 50.5);\n"
                          "insert into groupsubitems (interno, id, idsub, ncm, idpais, cantidad, kgneto, fob) "
                          "values ('R-1', 2, 40, '6109.10.00.000C', '203', 1, 0.5, 10);\n"
                          "insert into idrel (interno, idroot, idsub) values ('R-1', 20, 30);\n"
                          "insert into item (interno, id, ncm, idpais, idproc, cantidad, totalkneto, fobtotal) "
                          "values ('R-1', 1, '8471.30.12.000A', '310', '310', 5, 3.01, 150.5);\n"
                          "insert into item (interno, id, ncm, idpais, cantidad, totalkneto, fobtotal) "
                          "values ('R-1', 2, '6109.10.00.000C', '203', 1, 0.5, 10);\n"
                          "insert into item (interno, id, totalkneto) values ('R-1', 0, 0);\n"
                          "insert into itemliq (interno, iditem, idconceptos) values ('R-1', 0, '011');\n"
                          "insert into itemliq (interno, iditem, idconceptos) values ('R-1', 2, '010');\n"
                          "insert into itemventaja (interno, iditem, idventaja) values ('R-1', 1, 'X');\n"
                          "insert into iteminfo (interno, iditem, idinfo, valor) values ('R-1', 2, 'DATO', 'V');\n"
                          // Another interno's rows, broken, never count.
                          "insert into groupsubitems (interno, idsub) values ('OTRO', 99);"));
    }
};
QUENDA_EN_AMBOS_MOTORES(ReglasArmadoTest);

TEST_P(ReglasArmadoTest, FixtureConsistentePasa) {
    consistente();
    // Every fault is reported with its rule and detail, so a failure shows all broken rules at
    // once instead of a bare count.
    const auto faltas = ReglasArmado::Verificar(broker(), QStringLiteral("R-1"));
    for (const auto& f : faltas)
        ADD_FAILURE() << f.regla << " " << f.detalle.toStdString();
}

TEST_P(ReglasArmadoTest, CadaFaltaNombraSuRegla) {
    struct Caso {
        const char* cambio;
        int regla;
    };
    // For example, item 1's FOB set to 150 against the groups' 150.5 must give rule 2, and itemliq
    // pointing at item 5, which has no item row, must give rule 9.
    const Caso casos[] = {
        {"update groupsubitems set id = null where idsub = 40", 1},
        {"insert into item (interno, id, totalkneto) values ('R-1', 3, 0)", 1},
        {"update item set fobtotal = 150 where interno = 'R-1' and id = 1", 2},
        {"update item set totalkneto = 3.00 where interno = 'R-1' and id = 1", 2},
        {"update groupsubitems set idpais = '212' where idsub = 20", 3},
        {"update groupsubitems set idpaisproc = '' where idsub = 20", 3},
        {"insert into subitems (id, interno) values (50, 'R-1')", 6},
        {"insert into idrel (interno, idroot, idsub) values ('R-1', 10, 40)", 6},
        {"insert into idrel (interno, idroot, idsub) values ('R-1', 77, 50)", 6},
        {"insert into idrel (interno, idroot, idsub) values ('R-1', 30, 60)", 7},
        {"delete from item where interno = 'R-1' and id = 0", 8},
        {"insert into itemliq (interno, iditem, idconceptos) values ('R-1', 5, '010')", 9},
        {"insert into itemventaja (interno, iditem, idventaja) values ('R-1', 4, 'X')", 9},
        {"insert into iteminfo (interno, iditem, idinfo) values ('R-1', 9, 'X')", 9},
    };
    for (const Caso& c : casos) {
        // Tags any failure in this iteration with the SQL change that caused it.
        SCOPED_TRACE(c.cambio);
        // Clearing every fixture table first keeps cases independent; otherwise consistente()
        // would add duplicate rows and the previous change would linger.
        for (const char* t : {"caratula", "subitems", "groupsubitems", "idrel", "item", "itemliq", "itemventaja",
                              "iteminfo"})
            base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from ") + QLatin1String(t));
        consistente();
        ejecutar(c.cambio);
        // Only membership is checked, so a change that also breaks other rules still passes.
        const auto reglas = ReglasArmado::Reglas(ReglasArmado::Verificar(broker(), QStringLiteral("R-1")));
        // An empty result aborts the whole test, not just this case, since ASSERT returns from the
        // test body.
        ASSERT_FALSE(reglas.empty());
        EXPECT_NE(std::find(reglas.begin(), reglas.end(), c.regla), reglas.end()) << "regla " << c.regla;
    }
}
