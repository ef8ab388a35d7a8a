#include "ImpresionDePrueba.h"

#include "liquidation/ClassLiquidacion.h"

namespace {

class BloqueImpresionTest : public ImpresionTest {
protected:
    // Item 1: a MERCOSUR item with three liquidation rows (and one of total 0),
    // one advantage, two information rows and two sub-item groups.
    void itemCompleto() {
        ItemDePrueba i;
        i.lista = QStringLiteral("MERCOSUR");
        item(i);
        concepto(1, QStringLiteral("415"), QStringLiteral("IMPUESTO AL VALOR AGREGADO GENERAL"), QStringLiteral("C"),
                 QVariant(), QVariant(), 1268.81, 266.45);
        concepto(1, QStringLiteral("010"), QStringLiteral("DERECHOS DE IMPORTACION"), QStringLiteral("P"),
                 QString(), 14.0, 1112.5, 155.75);
        concepto(1, QStringLiteral("016"), QStringLiteral("ARANCEL"), QStringLiteral("P"), QString(), 2.0, 1112.5, 0.0);
        concepto(1, QStringLiteral("011"), QStringLiteral("TASA DE ESTADISTICA"), QStringLiteral("G"),
                 QStringLiteral("12"), 0.5, 1112.5, 5.56);
        ventaja(1, QStringLiteral("AUTOLIQLIBREIMP"));
        informacion(1, QStringLiteral("  COD'1 "), QStringLiteral(" VAL'OR "));
        informacion(1, QStringLiteral("CODIGO-DE-INFORMACION-LARGO-27"), QString(35, QLatin1Char('V')));
        grupo(1, 2, 4.0, 125.123456, 500.5, QVariant(), 0.0, QStringLiteral("AA(1)'X' BB(2)"));
        grupo(1, 1, 6.0, 83.25, 499.5, 6.0, 0.0, QVariant());
    }
};

// The whole block of an item, line by line as stored in tabla: the head with
// its fitted columns, the bases, the list, the liquidation rows in code order
// with their fillers, the advantage with its fillers, the information lines with
// back-quotes (a long code and value written whole), the sub-item groups in
// their order with their suffixes as typed.
TEST_P(BloqueImpresionTest, BloqueCompletoLineaPorLinea) {
    itemCompleto();
    FrmPrintItem f(QStringLiteral("P-1"));
    ASSERT_TRUE(imprimir(f, 1, 1));
    const QString guiones15(15, QLatin1Char('-'));
    const QStringList esperado{
        b(1),
        QString(79, QLatin1Char('.')),
        b(1),
        QStringLiteral("     ITEM 001"),
        QStringLiteral("      NCM 8471.30.12.100A -  UNID ESTA 01"),
        QStringLiteral(" CANTIDAD ") + b(10) + QStringLiteral("10.00"),
        b(1),
        QStringLiteral("      FOB ") + b(8) + QStringLiteral("1000.00 -  AJUS INC ") + b(10) + QStringLiteral("05.00"),
        QStringLiteral("    FLETE ") + b(9) + QStringLiteral("100.00 -  AJUS DED ") + b(10) + QStringLiteral("02.50"),
        QStringLiteral("   SEGURO ") + b(10) + QStringLiteral("10.00 -  KG NETO ") + b(10) + QStringLiteral("12.75"),
        b(1),
        QStringLiteral(" EST MERC N"),
        b(1),
        QStringLiteral("PAIS ORIG 203"),
        b(1),
        QStringLiteral("PAIS PROC 203"),
        b(1),
        QStringLiteral("Base Imponible: 1112.50 - Base Iva: 1112.50"),
        b(1),
        QStringLiteral("      LISTA: MERCOSUR"),
        b(1),
        QStringLiteral("------------"),
        QStringLiteral("LIQUIDACION:"),
        b(21) + QStringLiteral("Conceptos ") + b(8) + QStringLiteral("Porc. % P/C/G ") + b(1) +
            QStringLiteral("Base Imponible  ") + b(8) + QStringLiteral("Importe ") + b(3) + QStringLiteral("Motivos"),
        QString(30, QLatin1Char('-')) + b(1) + guiones15 + QStringLiteral(" ----- ") + guiones15 + b(2) + guiones15 +
            b(1) + QString(10, QLatin1Char('-')),
        QStringLiteral(" DERECHOS DE IMPORTACION (010) ") + b(10) + QStringLiteral("14.00   P   ") + b(9) +
            QStringLiteral("1112.5  ") + b(9) + QStringLiteral("155.75 ") + b(10),
        b(5) + QStringLiteral("TASA DE ESTADISTICA (011) ") + b(10) + QStringLiteral("00.50   G   ") + b(9) +
            QStringLiteral("1112.5  ") + b(10) + QStringLiteral("05.56 ") + b(8) + QStringLiteral("12"),
        QStringLiteral("IMPUESTO AL VALOR AGREGADO GEN ") + b(15) + QStringLiteral("   C   ") + b(8) +
            QStringLiteral("1268.81  ") + b(9) + QStringLiteral("266.45 ") + b(10),
        b(1), b(1), b(1), b(1),
        b(1),
        QStringLiteral("---------"),
        QStringLiteral("VENTAJAS:"),
        b(1),
        QStringLiteral("AUTOLIQLIBREIMP"),
        b(1), b(1), b(1),
        QStringLiteral("----------------------"),
        QStringLiteral("INFORMACIÓN ADICIONAL:"),
        b(1),
        QStringLiteral("Información") + b(15) + QStringLiteral("Valor"),
        QString(25, QLatin1Char('-')) + b(1) + QString(30, QLatin1Char('-')),
        QStringLiteral("COD`1") + b(21) + QStringLiteral("VAL`OR") + b(24),
        QStringLiteral("CODIGO-DE-INFORMACION-LARGO-27 ") + QString(35, QLatin1Char('V')),
        b(1),
        QStringLiteral("---------"),
        QStringLiteral("SUBITEMS:"),
        QStringLiteral("---------"),
        b(1),
        b(7) + b(7) + QStringLiteral("Cantidad ") + b(7) + QStringLiteral("Unitario ") + b(7) +
            QStringLiteral("FobTotal ") + b(4) + QStringLiteral("Estadistica Cant. Especific"),
        b(7) + guiones15 + b(1) + guiones15 + b(1) + guiones15 + b(1) + guiones15 + b(1) + guiones15,
        QStringLiteral("0001.- ") + b(10) + QStringLiteral("06.00 ") + b(7) + QStringLiteral("83.25000 ") + b(9) +
            QStringLiteral("499.50 ") + b(10) + QStringLiteral("06.00 ") + b(10) + QStringLiteral("00.00 "),
        QStringLiteral("SUFIJO: "),
        b(1),
        QStringLiteral("0002.- ") + b(10) + QStringLiteral("04.00 ") + b(6) + QStringLiteral("125.12346 ") + b(9) +
            QStringLiteral("500.50 ") + b(15) + b(1) + b(10) + QStringLiteral("00.00 "),
        QStringLiteral("SUFIJO: AA(1)'X' BB(2)"),
        b(1),
    };
    EXPECT_EQ(tabla(), esperado);
    EXPECT_EQ(f.Listado(), esperado);
    // The header, its underline and the rows with a one-letter obligation are 96 characters.
    for (int k = 23; k <= 27; ++k)
        EXPECT_EQ(esperado[k].size(), 96) << k;
    EXPECT_TRUE(f.Liquidacion()->ItemLISTA_MERCOSUR());
}

// The liquidation section appears only with a row of total above 0; its row
// lines are followed by blank lines up to seven lines in all.
TEST_P(BloqueImpresionTest, FilasDeLiquidacionConRelleno) {
    for (int filas : {0, 3, 7, 9}) {
        SCOPED_TRACE(filas);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from item"));
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from itemliq"));
        item(ItemDePrueba{});
        concepto(1, QStringLiteral("999"), QStringLiteral("CERO"), QStringLiteral("P"), QString(), 1.0, 10.0, 0.0);
        for (int k = 0; k < filas; ++k)
            concepto(1, QStringLiteral("%1").arg(100 + k), QStringLiteral("C"), QStringLiteral("P"), QString(), 1.0,
                     10.0, 1.0);
        FrmPrintItem f(QStringLiteral("P-1"));
        ASSERT_TRUE(imprimir(f, 1, 1));
        const QStringList l = tabla();
        if (filas == 0) {
            EXPECT_EQ(l.size(), 16);
            EXPECT_FALSE(l.contains(QStringLiteral("LIQUIDACION:")));
            continue;
        }
        ASSERT_EQ(l.size(), 16 + 7 + std::max(filas, 7));
        const int inicio = static_cast<int>(l.indexOf(QStringLiteral("LIQUIDACION:"))) + 3;
        for (int k = 0; k < std::max(filas, 7); ++k)
            EXPECT_EQ(l[inicio + k] == b(1), k >= filas) << k;
    }
}

// Advantages: none, no section; one, three blank lines after it; five, none.
TEST_P(BloqueImpresionTest, VentajasConRelleno) {
    item(ItemDePrueba{});
    struct Caso {
        int ventajas;
        int lineas;
    };
    int escritas = 0;
    for (const Caso caso : {Caso{0, 16}, Caso{1, 16 + 8}, Caso{5, 16 + 9}}) {
        SCOPED_TRACE(caso.ventajas);
        for (; escritas < caso.ventajas; ++escritas)
            ventaja(1, QStringLiteral("V%1").arg(escritas));
        FrmPrintItem f(QStringLiteral("P-1"));
        ASSERT_TRUE(imprimir(f, 1, 1));
        const QStringList l = tabla();
        ASSERT_EQ(l.size(), caso.lineas);
        if (caso.ventajas == 1) {
            EXPECT_EQ(l.mid(16), (QStringList{b(1), QStringLiteral("---------"), QStringLiteral("VENTAJAS:"), b(1),
                                              QStringLiteral("V0"), b(1), b(1), b(1)}));
        }
        if (caso.ventajas == 5) {
            EXPECT_EQ(l.last(), QStringLiteral("V4"));
        }
    }
}

// The LISTA line and its blank line only for an item with a list; the
// calculator's MERCOSUR flag follows the list read in capitals.
TEST_P(BloqueImpresionTest, ListaSoloConLista) {
    struct Caso {
        QVariant lista;
        bool linea, mercosur;
    };
    const Caso casos[] = {{QStringLiteral("mercosur"), true, true},
                          {QStringLiteral("314/R.AUTOMOTRIZ"), true, false},
                          {QVariant(), false, false}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.lista.toString().toStdString());
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from item"));
        ItemDePrueba i;
        i.lista = caso.lista;
        item(i);
        concepto(1, QStringLiteral("010"), QStringLiteral("D"), QStringLiteral("P"), QString(), 1.0, 10.0, 1.0);
        FrmPrintItem f(QStringLiteral("P-1"));
        ASSERT_TRUE(imprimir(f, 1, 1));
        const QStringList l = tabla();
        const auto guiones = l.indexOf(QStringLiteral("------------"));
        if (caso.linea)
            EXPECT_EQ(l.mid(guiones - 3, 3),
                      (QStringList{b(1), QStringLiteral("      LISTA: ") + caso.lista.toString(), b(1)}));
        else
            EXPECT_TRUE(l[guiones - 2].startsWith(QStringLiteral("Base Imponible: ")));
        EXPECT_EQ(f.Liquidacion()->ItemLISTA_MERCOSUR(), caso.mercosur);
    }
}

// Sub-item groups only with the option on and for an item that has groups.
TEST_P(BloqueImpresionTest, SubitemsSegunOpcionYGrupos) {
    item(ItemDePrueba{});
    ItemDePrueba dos;
    dos.id = 2;
    item(dos);
    grupo(1, 1, 1.0, 1.0, 1.0, 1.0, 1.0, QStringLiteral("S"));
    FrmPrintItem f(QStringLiteral("P-1"));
    ASSERT_TRUE(imprimir(f, 1, 2, 0));
    EXPECT_FALSE(tabla().contains(QStringLiteral("SUBITEMS:")));
    ASSERT_TRUE(imprimir(f, 1, 2, 1));
    const QStringList l = tabla();
    EXPECT_EQ(l.count(QStringLiteral("SUBITEMS:")), 1);
    EXPECT_LT(l.indexOf(QStringLiteral("SUBITEMS:")), l.indexOf(QStringLiteral("     ITEM 002")));
    EXPECT_EQ(l.size(), 16 + 10 + 16);
}

// A Null position: the NCM line shows only its labels and the unit, and the
// item is computed without rates (no duty, no statistical fee in the IVA base).
TEST_P(BloqueImpresionTest, PosicionNulaSinTasas) {
    ItemDePrueba i;
    i.ncm = QVariant();
    item(i);
    concepto(1, QStringLiteral("010"), QStringLiteral("D"), QStringLiteral("P"), QString(), 0.0, 10.0, 1.0);
    concepto(1, QStringLiteral("011"), QStringLiteral("T"), QStringLiteral("P"), QString(), 0.0, 10.0, 1.0);
    FrmPrintItem f(QStringLiteral("P-1"));
    ASSERT_TRUE(imprimir(f, 1, 1));
    const QStringList l = tabla();
    EXPECT_EQ(l[4], QStringLiteral("      NCM  -  UNID ESTA 01"));
    EXPECT_EQ(l[17], QStringLiteral("Base Imponible: 1112.50 - Base Iva: 1112.50"));
}

// With the regional comma every amount takes the comma, the base "as stored"
// included, and the columns keep their widths.
TEST_P(BloqueImpresionTest, SeparadorComa) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    item(ItemDePrueba{});
    concepto(1, QStringLiteral("010"), QStringLiteral("DERECHOS DE IMPORTACION"), QStringLiteral("P"), QString(),
             14.0, 1112.5, 155.75);
    FrmPrintItem f(QStringLiteral("P-1"));
    ASSERT_TRUE(imprimir(f, 1, 1));
    const QStringList l = tabla();
    EXPECT_EQ(l[7], QStringLiteral("      FOB ") + b(8) + QStringLiteral("1000,00 -  AJUS INC ") + b(10) +
                        QStringLiteral("05,00"));
    EXPECT_EQ(l[9], QStringLiteral("   SEGURO ") + b(10) + QStringLiteral("10,00 -  KG NETO ") + b(10) +
                        QStringLiteral("12,75"));
    EXPECT_EQ(l[17], QStringLiteral("Base Imponible: 1112,50 - Base Iva: 1268,25"));
    EXPECT_EQ(l[23], QStringLiteral(" DERECHOS DE IMPORTACION (010) ") + b(10) + QStringLiteral("14,00   P   ") + b(9) +
                         QStringLiteral("1112,5  ") + b(9) + QStringLiteral("155,75 ") + b(10));
}

// The bases printed are the item window's: an export item's customs value has
// no freight or insurance; an import item's IVA base adds the nomenclature's
// duty and statistical fee when its own rows hold 0 and its own duty rate when
// above 0; an item whose position is missing after one with rates computes
// with rates 0.
TEST_P(BloqueImpresionTest, BasesComoLaVentanaDeItems) {
    struct Caso {
        const char* subregimen;
        const char* ncm;
        double propia010;
        const char* linea;
    };
    const Caso casos[] = {
        {"EC01", "8471.30.12.100A", 0, "Base Imponible: 1002.50 - Base Iva: 1147.86"},
        {"IC01", "8471.30.12.100A", 0, "Base Imponible: 1112.50 - Base Iva: 1273.81"},
        {"IC01", "8471.30.12.100A", 10, "Base Imponible: 1112.50 - Base Iva: 1229.31"},
        {"IC01", "8471.30.19.000W", 0, "Base Imponible: 1112.50 - Base Iva: 1323.88"},
        {"IC01", "9999.99.99.999Z", 0, "Base Imponible: 1112.50 - Base Iva: 1112.50"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.linea);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from item"));
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from itemliq"));
        caratula(QLatin1String(caso.subregimen));
        // Item 1 always has rates; item 2 is the case.
        item(ItemDePrueba{});
        concepto(1, QStringLiteral("010"), QStringLiteral("D"), QStringLiteral("P"), QString(), 20.0, 1.0, 1.0);
        ItemDePrueba dos;
        dos.id = 2;
        dos.ncm = QLatin1String(caso.ncm);
        item(dos);
        concepto(2, QStringLiteral("010"), QStringLiteral("D"), QStringLiteral("P"), QString(), caso.propia010, 1.0,
                 1.0);
        concepto(2, QStringLiteral("011"), QStringLiteral("T"), QStringLiteral("P"), QString(), 0.0, 1.0, 1.0);
        FrmPrintItem f(QStringLiteral("P-1"));
        ASSERT_TRUE(imprimir(f, 1, 2));
        const QStringList l = tabla();
        const auto segundo = l.indexOf(QStringLiteral("     ITEM 002"));
        EXPECT_EQ(l[segundo + 14], QLatin1String(caso.linea));
    }
}

QUENDA_EN_AMBOS_MOTORES(BloqueImpresionTest);

} // namespace
