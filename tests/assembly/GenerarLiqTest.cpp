/*
 * Tests the static FrmArmarItem::GenerarLiq, which writes an item's liquidation rows into itemliq
 * and its advantage rows into itemventaja. SetUp loads a small tax table into the INTERNOS base
 * and sets five decree flags to "N". Each case empties both output tables with limpiar, makes one
 * or more calls, then reads the rows back as compact strings through filas and ventajas. A
 * ScriptedHost in scope records any message the call shows, so an empty mensajes list means the
 * call reported nothing.
 */
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "assembly/FrmArmarItem.h"
#include "platform/ScriptedUiHost.h"

#include <algorithm>
#include <vector>

namespace {

// Internal number shared by every call and every query below; filas and ventajas filter on it, so
// rows of other internals never show up.
const QString kI = QStringLiteral("L-1");
// The concepts the rules touch, in code order.
const QString kLista = QStringLiteral("415,422,424,852,854,856,900");

} // namespace

// The liquidation rows of one item, each case one call on a small tax table.
class GenerarLiqTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        // A skipped engine has no base to load into, so setup stops here.
        if (IsSkipped()) return;
        // Codes 011 and 016 have more than one tax row so the list tests can check that one row
        // per code is written; 010 and 500 lie outside the rules' concepts, and 500 has rate 0.
        base().cargar(QStringLiteral("INTERNOS"),
                      QStringLiteral(
                          "insert into tax (ctax, ltaxabr, CTAXPOG, porcentaje) values "
                          "('010', 'DIE', 'P', 14), ('011', 'TE', 'P', 0.5), ('011', 'TE', 'P', 3), "
                          "('415', 'IVA', 'P', 21), ('852', 'IVA T', 'P', 21), ('422', 'IVA AD', 'G', 10), "
                          "('854', 'IVA AD T', 'G', 10), ('424', 'GAN', 'G', 3), ('856', 'GAN T', 'G', 3), "
                          "('900', 'IIBB', 'C', 2.5), ('500', 'ARANC', 'P', 0), ('016', 'TASA B', 'P', 1), "
                          "('016', 'TASA A', 'P', 2), ('016', 'TASA', 'G', 0);"));
        // Every case starts with all five flags at "N"; only TasasYVentajasPorCasos turns gD1330A7
        // on, case by case.
        for (QString* f : {&Global::gDto1439, &Global::gDto1439AI, &Global::gD1330A6, &Global::gD1330A7,
                           &Global::gD1330A8})
            *f = QStringLiteral("N");
    }
    void TearDown() override {
        // gD1330A7 is the one flag a test changes, so it is put back before the next fixture
        // reuses the globals.
        Global::gD1330A7 = QStringLiteral("N");
        PruebaConBase::TearDown();
    }
    // The item's rows as "code letter rate rateB base total" joined by "|" (a Null rate as "-").
    QString filas(int item = 1) {
        QStringList r;
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        // The order by code, short name and key fixes the row order, so two runs yield the same
        // string and can be compared exactly.
        cn->Sql = QStringLiteral("select idconceptos, pgc, porcentaje, porcentajeb, baseimp, total, conceptos from "
                                 "itemliq where interno = ? and iditem = ? order by idconceptos, conceptos, clave");
        EntityStore::Recordset rs;
        // If the query cannot open, the loop is skipped and the result is "", the same as an item
        // with no rows.
        if (cn->crearrs(rs, {kI, item}))
            for (; !rs.Eof(); rs.MoveNext()) {
                QStringList c;
                for (int i = 0; i < 4; ++i)
                    c << (rs.Fields(i).isNull() ? QStringLiteral("-")
                                                : i < 2 ? rs.Fields(i).toString()
                                                        : QString::number(rs.Fields(i).toDouble()));
                // Every written row must carry base and total at 0, which is why the string leaves
                // these columns out.
                EXPECT_EQ(rs.Fields(4).toDouble(), 0);
                EXPECT_EQ(rs.Fields(5).toDouble(), 0);
                r << c.join(QLatin1Char(' '));
            }
        return r.join(QLatin1Char('|'));
    }
    // Advantage ids in insertion (key) order, joined by commas; "" when the item has none.
    QString ventajas(int item = 1) {
        QStringList r;
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select idventaja from itemventaja where interno = ? and iditem = ? order by clave");
        EntityStore::Recordset rs;
        if (cn->crearrs(rs, {kI, item}))
            for (; !rs.Eof(); rs.MoveNext())
                r << rs.Fields(0).toString();
        return r.join(QLatin1Char(','));
    }
    // Only the output tables are emptied; the tax table loaded in SetUp stays for every case.
    void limpiar() {
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from itemliq"));
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from itemventaja"));
    }
};
QUENDA_EN_AMBOS_MOTORES(GenerarLiqTest);

// The rates of the rules by client, sub-regime, IVA rate and decree, and the advantage rows they bring.
TEST_P(GenerarLiqTest, TasasYVentajasPorCasos) {
    // One call's inputs and its expected rows and advantage ids; the numbers are passed to
    // GenerarLiq in field order.
    struct Caso {
        const char* nombre;
        QString sub;
        double G, R;
        bool cvdi;
        double iva, ingbru;
        QString filler;
        bool decreto;
        const char* filas;
        const char* ventajas;
    };
    // 415, 422, 424, 852, 854, 856, 900 in that order.
    const Caso casos[] = {
        {"CVDI sin reducción ni exención", "IC01", 0, 0, true, 0, 2.5, "", false,
         "415 P 0 -|422 G 10 5|424 G 3 -|852 P 0 -|854 G 10 5|856 G 3 -|900 C 2.5 -", ""},
        {"sin CVDI: doble y 1.5 de ingresos brutos", "IC01", 0, 0, false, 0, 2.5, "", false,
         "415 P 0 -|422 G 20 10|424 G 6 -|852 P 0 -|854 G 20 10|856 G 6 -|900 C 1.5 -", ""},
        {"sin CVDI y sin ingresos brutos", "IC01", 0, 0, false, 0, 0, "", false,
         "415 P 0 -|422 G 20 10|424 G 6 -|852 P 0 -|854 G 20 10|856 G 6 -|900 C 0 -", ""},
        {"reducción 50 con CVDI", "IC01", 0, 50, true, 0, 0, "", false,
         "415 P 0 -|422 G 5 2.5|424 G 3 -|852 P 0 -|854 G 5 2.5|856 G 3 -|900 C 0 -", "IVAADREDUCCION"},
        {"reducción 50 sin CVDI", "IC01", 0, 50, false, 0, 0, "", false,
         "415 P 0 -|422 G 10 5|424 G 6 -|852 P 0 -|854 G 10 5|856 G 6 -|900 C 0 -", "IVAADREDUCCION"},
        {"reducción 100", "IC01", 0, 100, true, 0, 0, "", false,
         "415 P 0 -|422 G 1e-05 0|424 G 3 -|852 P 0 -|854 G 1e-05 0|856 G 3 -|900 C 0 -", "IVAADREDUCCION"},
        {"reducción 150", "IC01", 0, 150, false, 0, 0, "", false,
         "415 P 0 -|422 G 1e-05 0|424 G 6 -|852 P 0 -|854 G 1e-05 0|856 G 6 -|900 C 0 -", "IVAADREDUCCION"},
        {"exención 25 con CVDI", "IC01", 25, 0, true, 0, 0, "", false,
         "415 P 0 -|422 G 10 5|424 G 2.25 -|852 P 0 -|854 G 10 5|856 G 2.25 -|900 C 0 -", "GANANEXIMICION"},
        {"exención 25 sin CVDI", "IC01", 25, 0, false, 0, 0, "", false,
         "415 P 0 -|422 G 20 10|424 G 4.5 -|852 P 0 -|854 G 20 10|856 G 4.5 -|900 C 0 -", "GANANEXIMICION"},
        {"exención 100: 200, que la liquidación lee como 0", "IC01", 100, 0, true, 0, 0, "", false,
         "415 P 0 -|422 G 10 5|424 G 200 -|852 P 0 -|854 G 10 5|856 G 200 -|900 C 0 -", "GANANEXIMICION"},
        {"exención 150", "IC01", 150, 0, false, 0, 0, "", false,
         "415 P 0 -|422 G 20 10|424 G 200 -|852 P 0 -|854 G 20 10|856 G 200 -|900 C 0 -", "GANANEXIMICION"},
        {"reducción y exención juntas", "IC01", 25, 50, true, 0, 0, "", false,
         "415 P 0 -|422 G 5 2.5|424 G 2.25 -|852 P 0 -|854 G 5 2.5|856 G 2.25 -|900 C 0 -",
         "IVAADREDUCCION,GANANEXIMICION"},
        {"TR: 20 y 20, 424 en 11, todo G", "TR01", 0, 50, false, 0, 0, "", false,
         "415 G 0 -|422 G 20 20|424 G 11 -|852 G 0 -|854 G 20 20|856 G 6 -|900 G 0 -", ""},
        {"IT04: todo G sin tocar tasas", "IT04", 0, 0, true, 0, 0, "", false,
         "415 G 0 -|422 G 10 5|424 G 3 -|852 G 0 -|854 G 10 5|856 G 3 -|900 G 0 -", ""},
        {"IT con reducción: sin reducción", "IT01", 0, 50, false, 0, 0, "", false,
         "415 P 0 -|422 G 20 10|424 G 6 -|852 P 0 -|854 G 20 10|856 G 6 -|900 C 0 -", ""},
        {"DIR: reducción sin ventaja, sin exención", "DIR6", 25, 50, true, 0, 0, "", false,
         "415 P 0 -|422 G 5 2.5|424 G 3 -|852 P 0 -|854 G 5 2.5|856 G 3 -|900 C 0 -", ""},
        {"IDA: igual que DIR", "IDA4", 25, 50, false, 0, 0, "", false,
         "415 P 0 -|422 G 10 5|424 G 6 -|852 P 0 -|854 G 10 5|856 G 6 -|900 C 0 -", ""},
        {"subrégimen en minúsculas: no es DIR", "dir6", 25, 0, true, 0, 0, "", false,
         "415 P 0 -|422 G 10 5|424 G 2.25 -|852 P 0 -|854 G 10 5|856 G 2.25 -|900 C 0 -", "GANANEXIMICION"},
        {"subrégimen vacío: reducción no aplica, exención sí", "", 25, 50, true, 0, 0, "", false,
         "415 P 0 -|422 G 10 5|424 G 2.25 -|852 P 0 -|854 G 10 5|856 G 2.25 -|900 C 0 -", "GANANEXIMICION"},
        {"EC con relleno m", "EC01", 0, 0, true, 0, 0, "m", false,
         "415 P 0 -|422 G 10 5|424 G 3 -|852 P 0 -|854 G 10 5|856 G 3 -|900 C 0 -", "MUESTRAEXPO"},
        {"EC con relleno M", "EC01", 0, 0, true, 0, 0, "M", false,
         "415 P 0 -|422 G 10 5|424 G 3 -|852 P 0 -|854 G 10 5|856 G 3 -|900 C 0 -", "MUESTRAEXPO"},
        {"EC con otro relleno", "EC01", 0, 0, true, 0, 0, "MM", false,
         "415 P 0 -|422 G 10 5|424 G 3 -|852 P 0 -|854 G 10 5|856 G 3 -|900 C 0 -", ""},
        {"decreto: 424 en 11 también exento", "IT01", 100, 0, true, 0, 0, "", true,
         "415 P 0 -|422 G 10 5|424 G 11 -|852 P 0 -|854 G 10 5|856 G 200 -|900 C 0 -", "GANANEXIMICION"},
        {"IVA 10.5", "IC01", 0, 0, true, 10.5, 0, "", false,
         "415 P 10.5 -|422 G 10 5|424 G 3 -|852 P 10.5 -|854 G 10 5|856 G 3 -|900 C 0 -", ""},
        {"IVA 21", "IC01", 0, 0, true, 21, 0, "", false,
         "415 P 0 -|422 G 10 5|424 G 3 -|852 P 0 -|854 G 10 5|856 G 3 -|900 C 0 -", ""},
        // The rounding boundaries: three decimals on 422/854, two on 424/856, half away from zero.
        {"reducción 33.3", "IC01", 0, 33.3, true, 0, 0, "", false,
         "415 P 0 -|422 G 6.67 3.335|424 G 3 -|852 P 0 -|854 G 6.67 3.335|856 G 3 -|900 C 0 -", "IVAADREDUCCION"},
        {"reducción 0.05: 4.9975 a 4.998", "IC01", 0, 0.05, true, 0, 0, "", false,
         "415 P 0 -|422 G 9.995 4.998|424 G 3 -|852 P 0 -|854 G 9.995 4.998|856 G 3 -|900 C 0 -", "IVAADREDUCCION"},
        {"exención 12.5: 2.625 a 2.63", "IC01", 12.5, 0, true, 0, 0, "", false,
         "415 P 0 -|422 G 10 5|424 G 2.63 -|852 P 0 -|854 G 10 5|856 G 2.63 -|900 C 0 -", "GANANEXIMICION"},
        {"exención 0.5: 2.985 a 2.99", "IC01", 0.5, 0, true, 0, 0, "", false,
         "415 P 0 -|422 G 10 5|424 G 2.99 -|852 P 0 -|854 G 10 5|856 G 2.99 -|900 C 0 -", "GANANEXIMICION"},
    };
    // Worked numbers the cases pin: with CVDI 422 reads 10 and rateB 5, without it 20 and 10;
    // "reducción 50" halves both (5 and 2.5); "exención 25" takes 424 from 3 to 2.25; exemptions
    // of 100 or more give 200, reductions of 100 or more give 1e-05 and 0.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiar();
        // The decree flag is set per case; only the "decreto" case turns it on, moving 424 to 11
        // while 856 keeps 200.
        Global::gD1330A7 = QLatin1String(c.decreto ? "S" : "N");
        UiHost::ScriptedHost host;
        // Item "1" and the fixed 7 are the same for every case, so only the case's fields change
        // the result.
        EXPECT_TRUE(FrmArmarItem::GenerarLiq(kLista, QStringLiteral("1"), kI, c.G, c.R, c.cvdi, c.iva, 7, c.ingbru,
                                             c.sub, c.filler));
        // A fresh host per case means mensajes holds only this call's messages.
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_EQ(filas(), QLatin1String(c.filas));
        EXPECT_EQ(ventajas(), QLatin1String(c.ventajas));
    }
}

// What the list holds decides the rows: empty, absent codes, a code with several tax rows (one row, the smallest
// letter's, then short name's), a code listed twice.
TEST_P(GenerarLiqTest, ListasDeConceptos) {
    struct Caso {
        const char* nombre;
        const char* lista;
        const char* filas;
    };
    const Caso casos[] = {
        {"vacía: ninguna fila, la ventaja igual", "", ""},
        {"código ausente", "999", ""},
        {"código con dos filas en tax: una fila", "011,999", "011 P 0 -"},
        {"código con filas de otra letra: la menor", "016", "016 G 0 -"},
        {"código repetido", "415,415,500", "415 P 0 -|500 P 0 -"},
        {"una lista sin los conceptos de las reglas", "010,500", "010 P 0 -|500 P 0 -"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiar();
        UiHost::ScriptedHost host;
        // Every case passes 50 as the reduction argument with CVDI and IC01, so IVAADREDUCCION is
        // written even when the list is empty or names no rule code: advantage rows do not depend
        // on the list.
        EXPECT_TRUE(FrmArmarItem::GenerarLiq(QLatin1String(c.lista), QStringLiteral("3"), kI, 0, 50, true, 0, 0, 0,
                                             QStringLiteral("IC01"), QString()));
        EXPECT_EQ(filas(3), QLatin1String(c.filas));
        EXPECT_EQ(ventajas(3), QStringLiteral("IVAADREDUCCION"));
        // The whole table's count must equal item 3's row count (pipes plus one), so no row went
        // to another item; for "415,415,500" that is 2, not 3.
        EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from itemliq")).toInt(),
                  filas(3).isEmpty() ? 0 : filas(3).count(QLatin1Char('|')) + 1);
    }
}

// A code with several tax rows takes one fixed row, whatever order the rows
// were stored in and whatever other rows the table holds: rows with an empty
// (Null or blank) letter or name after filled ones, then letter and name
// without regard to case, ties of case by the exact text.
TEST_P(GenerarLiqTest, FilaDeTaxFija) {
    struct Fila {
        const char* letra; // nullptr for Null
        const char* nombre;
    };
    struct Caso {
        const char* nombre;
        std::vector<Fila> filas;
        const char* elegida; // "letter|name", Null as "~"
    };
    // Short aliases keep the case table readable; n stores Null, not blank text.
    const char* const n = nullptr;
    const char* const P = "P";
    const Caso casos[] = {
        {"letra Null después de la llena", {{n, "TASA"}, {P, "TASA"}}, "P|TASA"},
        {"letra en blanco después de la llena", {{"  ", "A"}, {"G", "Z"}}, "G|Z"},
        {"nombre Null después del lleno", {{P, n}, {P, "TASA"}}, "P|TASA"},
        {"un vacío pesa más que la letra", {{"C", n}, {P, "X"}}, "P|X"},
        {"IVA e Iva: el texto exacto", {{P, "Iva"}, {P, "IVA"}}, "P|IVA"},
        {"p y P: el texto exacto", {{"p", "IVA"}, {P, "IVA"}}, "P|IVA"},
        {"sin caso antes que el texto exacto", {{P, "IVB"}, {P, "iva"}}, "P|iva"},
        {"todo vacío: en blanco antes que Null", {{n, n}, {"", ""}}, "|"},
    };
    // A nullptr becomes a Null QVariant, so the insert stores Null rather than an empty string; ""
    // stays blank.
    const auto texto = [](const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
    // Item 3's chosen letter and name, with "~" for Null so a Null stays apart from a blank;
    // exactly one row is expected.
    const auto elegida = [&] {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select pgc, conceptos from itemliq where interno = ? and iditem = 3");
        QStringList r;
        EntityStore::Lector l = cn->abrirLector({kI});
        while (l.Siguiente())
            r << (l.EsNulo(0) ? QStringLiteral("~") : l.Texto(0)) + QLatin1Char('|') +
                     (l.EsNulo(1) ? QStringLiteral("~") : l.Texto(1));
        return r;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Stored in both orders, with unrelated rows before, between and after.
        for (bool alReves : {false, true}) {
            limpiar();
            // Clears code 777 left by the previous run before its rows are stored again.
            base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from tax where ctax = '777'"));
            std::vector<Fila> filas = c.filas;
            if (alReves) std::reverse(filas.begin(), filas.end());
            int otra = 0;
            // Adds 20 filler codes per call; with alReves false the first is "7301", with true
            // "7101", so filler codes always have four or more digits and never equal 777.
            const auto otras = [&] {
                for (int i = 0; i < 20; ++i)
                    base().ejecutar(
                        QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into tax (ctax, ltaxabr, CTAXPOG) values (?, 'OTRA', 'P')"),
                        {QStringLiteral("7%1").arg(++otra + (alReves ? 100 : 300))});
            };
            // Filler goes in before, between and after the 777 rows, so the chosen row cannot be
            // the first or last one stored.
            otras();
            for (const Fila& f : filas) {
                base().ejecutar(
                    QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into tax (ctax, ltaxabr, CTAXPOG) values ('777', ?, ?)"),
                    {texto(f.nombre), texto(f.letra)});
                otras();
            }
            UiHost::ScriptedHost host;
            EXPECT_TRUE(FrmArmarItem::GenerarLiq(QStringLiteral("777"), QStringLiteral("3"), kI, 0, 0, true,
                                                 0, 0, 0, QStringLiteral("IC01"), QString()));
            EXPECT_EQ(elegida(), QStringList{QLatin1String(c.elegida)})
                << (alReves ? "al revés" : "en orden");
            // Removes the filler by its short name so the next run starts with only the SetUp
            // rows.
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("delete from tax where ltaxabr = 'OTRA'"));
        }
    }
}

// Item 0's call (no rate, no gross income, empty filler) still gets the client's advantage rows,
// and a later call on the same item changes nothing of the rows an earlier call made.
TEST_P(GenerarLiqTest, ItemCeroYLlamadasSucesivas) {
    UiHost::ScriptedHost host;
    // Item 0 with EC01 and an empty filler: 020 has no tax row and is dropped, 500 and 900 stay,
    // and both advantage ids come from the 25 and 50 arguments without MUESTRAEXPO.
    EXPECT_TRUE(FrmArmarItem::GenerarLiq(QStringLiteral("020,500,900"), QStringLiteral("0"), kI, 25, 50, true, 0, 0, 0,
                                         QStringLiteral("EC01"), QString()));
    EXPECT_EQ(filas(0), QStringLiteral("500 P 0 -|900 C 0 -"));
    EXPECT_EQ(ventajas(0), QStringLiteral("IVAADREDUCCION,GANANEXIMICION"));

    // First call on item 1 writes 422 as 5 and 2.5, the IC01 reduction-50 result with CVDI.
    EXPECT_TRUE(FrmArmarItem::GenerarLiq(QStringLiteral("422"), QStringLiteral("1"), kI, 0, 50, true, 0, 0, 0,
                                         QStringLiteral("IC01"), QString()));
    // Second call under TR01 covers 424 and 415; TR01 turns 415 to letter G, and 10.5 becomes its
    // rate.
    EXPECT_TRUE(FrmArmarItem::GenerarLiq(QStringLiteral("424,415"), QStringLiteral("1"), kI, 0, 0, false, 10.5, 0, 0,
                                         QStringLiteral("TR01"), QString()));
    // 422 keeps the 5 and 2.5 of the first call instead of TR01's 20 and 20, so the second call
    // left the earlier row alone.
    EXPECT_EQ(filas(1), QStringLiteral("415 G 10.5 -|422 G 5 2.5|424 G 11 -"));
    // Calls on item 1 leave item 0's rows as they were.
    EXPECT_EQ(filas(0), QStringLiteral("500 P 0 -|900 C 0 -"));
}

// A failure after the rows are in leaves none of that call's rows; the message holds the
// description alone; the next call works.
TEST_P(GenerarLiqTest, FalloNoDejaFilasDeLaLlamada) {
    UiHost::ScriptedHost host;
    // Baseline: item 1 gets seven rows, one per code in kLista.
    EXPECT_TRUE(FrmArmarItem::GenerarLiq(kLista, QStringLiteral("1"), kI, 0, 0, true, 0, 0, 0, QStringLiteral("IC01"),
                                         QString()));
    // With itemventaja gone, a call that must write an advantage row fails after its liquidation
    // rows are inserted.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("drop table itemventaja"));
    // The 50 argument brings IVAADREDUCCION, so this call reaches the dropped table and returns
    // false.
    EXPECT_FALSE(FrmArmarItem::GenerarLiq(kLista, QStringLiteral("2"), kI, 0, 50, true, 0, 0, 0,
                                          QStringLiteral("IC01"), QString()));
    // The failure produces exactly one message, shown with an OK button only.
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].botones(), UiHost::vbOKOnly);
    EXPECT_FALSE(host.mensajes[0].texto.isEmpty());
    // The text holds the error description without any "seccion" locator.
    EXPECT_FALSE(host.mensajes[0].texto.contains(QStringLiteral("seccion")));
    // None of the failed call's rows remain for item 2.
    EXPECT_EQ(filas(2), QString());
    // Six separators mean item 1 still has its seven rows.
    EXPECT_EQ(filas(1).count(QLatin1Char('|')), 6);
    // With 0 in place of 50 no advantage row is needed, so the call succeeds without the dropped
    // table and writes the same rows as the baseline.
    EXPECT_TRUE(FrmArmarItem::GenerarLiq(kLista, QStringLiteral("2"), kI, 0, 0, true, 0, 0, 0, QStringLiteral("IC01"),
                                         QString()));
    EXPECT_EQ(filas(2), filas(1));
    // The successful call adds no message.
    EXPECT_EQ(host.mensajes.size(), 1u);
    // After these calls the host's pointer is expected to still be the hourglass.
    EXPECT_EQ(host.puntero, UiHost::vbHourglass);
}
