/*
 * Tests the sub-item row helper: the column lists of the insert and update statements, how each
 * Forma turns a box's text into a bound value, one row written and rewritten through a real
 * database, and the demo data a new database is seeded with. The database cases get a fresh base
 * per case from PruebaConBase, once per engine, while the column and value cases need none. Values
 * are built in Columnas() or ColumnasModificacion() order, so they line up by position with the
 * placeholders of SentenciaAlta and SentenciaModificacion.
 */
#include "BaseDePrueba.h"
#include "LocalTemporal.h"

#include "subitems/SubItemFila.h"

#include <QLocale>

using SubItemFila::Forma;

namespace {


// Finds a column by exact, case-sensitive name in Columnas() order and gives its position, or -1
// when no column has that name.
int indice(const char* nombre) {
    const auto& c = SubItemFila::Columnas();
    for (size_t i = 0; i < c.size(); ++i)
        if (QLatin1String(c[i].nombre) == QLatin1String(nombre)) return static_cast<int>(i);
    return -1;
}

} // namespace

// The add writes 36 columns; the modify 32: not the catalogue, the article,
// the interno nor the ONCCA columns, and the refund rate besides.
TEST(SubItemFila, ColumnasDelAltaYDeLaModificacion) {
    EXPECT_EQ(SubItemFila::Columnas().size(), 36u);
    ASSERT_EQ(SubItemFila::ColumnasModificacion().size(), 32u);
    QStringList mod;
    for (const auto& c : SubItemFila::ColumnasModificacion())
        mod << QLatin1String(c.nombre);
    for (const char* fuera : {"IdCatalogo", "IdArticulo", "interno", "ONCCACategoria", "ONCCACortes"})
        EXPECT_FALSE(mod.contains(QLatin1String(fuera))) << fuera;
    // The refund rate closes the modify list, so the id and interno bound after Valores fill the
    // placeholders that follow it.
    EXPECT_EQ(mod.last(), QStringLiteral("SBTREI"));
    // The update ends with two placeholders, id and interno, which is why FilaIdaYVuelta appends
    // those two values after Valores.
    EXPECT_TRUE(SubItemFila::SentenciaModificacion().endsWith(QStringLiteral("where id = ? and interno = ?")));
    // One placeholder per added column, so the 36 values of Valores(Columnas(), ...) bind by
    // position.
    EXPECT_EQ(SubItemFila::SentenciaAlta().count(QLatin1Char('?')), 36);
}

// How each form turns a box's text into the bound value.
TEST(SubItemFila, ValoresSegunSuForma) {
    // The cases expect Numero2 to round to two places ("2.675" gives 2.68, "1234,567" gives
    // 1234.57) and Numero to keep all decimals. For Numero, empty, non-numeric and null all give
    // 0. Texto turns null into an empty text, TextoSinComillas turns the quote into a space, and
    // TextoUnaLinea turns the quote, "\r\n", "\n" and "\r" each into one space.
    LocalTemporal local(QLocale(QLocale::Spanish, QLocale::Argentina));
    struct Caso {
        Forma forma;
        QVariant origen;
        QVariant esperado;
    };
    const Caso casos[] = {
        {Forma::Numero2, QStringLiteral("2,5"), 2.5},
        {Forma::Numero2, QStringLiteral("2.675"), 2.68},
        {Forma::Numero2, QStringLiteral("1234,567"), 1234.57},
        {Forma::Numero, QStringLiteral("12,34567"), 12.34567},
        {Forma::Numero, QStringLiteral(""), 0.0},
        {Forma::Numero, QStringLiteral("abc"), 0.0},
        {Forma::Numero, QVariant(), 0.0},
        {Forma::Texto, QVariant(), QString()},
        {Forma::Texto, QStringLiteral("O'Brien"), QStringLiteral("O'Brien")},
        {Forma::TextoSinComillas, QStringLiteral("AA(O'B)-"), QStringLiteral("AA(O B)-")},
        {Forma::TextoUnaLinea, QStringLiteral("UNO'\r\nDOS\nTRES\rCUATRO"), QStringLiteral("UNO  DOS TRES CUATRO")},
    };
    for (const Caso& c : casos) {
        const QVariant v = SubItemFila::Valor(c.forma, c.origen);
        // Expected doubles are compared with EXPECT_DOUBLE_EQ, which allows a few units of
        // rounding in the last place; every other expectation is compared as text.
        if (c.esperado.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.esperado.toDouble()) << c.origen.toString().toStdString();
        else
            EXPECT_EQ(v.toString(), c.esperado.toString()) << c.origen.toString().toStdString();
    }
}

class SubItemFilaBaseTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(SubItemFilaBaseTest);

// A row added and modified through the description keeps its texts as typed
// (a code with a quote, "%" and 40 characters, a description with line breaks)
// and its numbers under a "," locale.
TEST_P(SubItemFilaBaseTest, FilaIdaYVuelta) {
    // Under the "," locale, Valores must read "2,5" and "1,23456" before binding, so the stored
    // numbers come back as 2.5 and 1.23456.
    LocalTemporal local(QLocale(QLocale::Spanish, QLocale::Argentina));
    // Seven characters plus 33 X's give 40. The quote, "%" and "_" must be stored unchanged,
    // because the row is read back by equality on idarticulo.
    const QString codigo = QStringLiteral("AB'C%_D") + QString(33, QLatin1Char('X'));
    ASSERT_EQ(codigo.size(), 40);
    const QString descripcion = QStringLiteral("PRIMERA LINEA\nSEGUNDA\r\nTERCERA");
    QVariantList origen;
    // One value per column in Columnas() order. Columns not named below get a null QVariant, which
    // Valor turns into 0 or an empty text according to the column's form.
    for (const auto& c : SubItemFila::Columnas()) {
        const QString n = QLatin1String(c.nombre);
        if (n == QLatin1String("interno")) origen << QStringLiteral("A-1");
        else if (n == QLatin1String("IdArticulo")) origen << codigo;
        else if (n == QLatin1String("otros")) origen << descripcion;
        else if (n == QLatin1String("Cantidad")) origen << QStringLiteral("2,5");
        else if (n == QLatin1String("Preciounitario")) origen << QStringLiteral("1,23456");
        else if (n == QLatin1String("insumostemp")) origen << QString();
        else origen << QVariant();
    }
    auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = SubItemFila::SentenciaAlta();
    // Ejecutar gives the count of affected rows, and the insert must add exactly one.
    ASSERT_EQ(cn->Ejecutar(SubItemFila::Valores(SubItemFila::Columnas(), origen)), 1);

    EntityStore::Recordset rs;
    cn->Sql = QStringLiteral("select ") + SubItemFila::ListaSeleccion() +
              QStringLiteral(" from subitems where interno = ? and idarticulo = ?");
    ASSERT_TRUE(cn->crearrs(rs, {QStringLiteral("A-1"), codigo}));
    EXPECT_EQ(rs.Fields(QStringLiteral("IdArticulo")).toString(), codigo);
    EXPECT_EQ(rs.Fields(QStringLiteral("otros")).toString(), descripcion);
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("Cantidad")).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("Preciounitario")).toDouble(), 1.23456);
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("insumostemp")).toDouble(), 0);
    // The id comes from the stored row and is needed for the update's where clause.
    const QVariant id = rs.Fields(QStringLiteral("id"));

    // The modify rewrites the row by its id and interno.
    QVariantList mod;
    // Every modify column except Cantidad takes the value just read back, so only the quantity
    // changes; "1234,5" passes through Valores under the "," locale and is stored as 1234.5.
    for (const auto& c : SubItemFila::ColumnasModificacion())
        mod << (QLatin1String(c.nombre) == QLatin1String("Cantidad") ? QVariant(QStringLiteral("1234,5"))
                                                                     : rs.Fields(QLatin1String(c.nombre)));
    QVariantList valores = SubItemFila::Valores(SubItemFila::ColumnasModificacion(), mod);
    // id and interno go last, matching the two placeholders that end SentenciaModificacion.
    valores << id << QStringLiteral("A-1");
    cn->Sql = SubItemFila::SentenciaModificacion();
    EXPECT_EQ(cn->Ejecutar(valores), 1);
    EXPECT_DOUBLE_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select cantidad from subitems where id = ?"),
                                  {id})
                         .toDouble(),
                     1234.5);
    // The description is read back, rebound through its column's form and rewritten, and it still
    // keeps its line breaks.
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select otros from subitems where id = ?"), {id})
                  .toString(),
              descripcion);
    EXPECT_GE(indice("otros"), 0);
}

// Turns on the demo data: PruebaConBase::SetUp passes conDatosDemo to BaseDePrueba, which passes
// it to the broker's setDatosDemo. valor is a shorthand for queries without parameters.
class DemoSubItemsTest : public PruebaConBase {
protected:
    bool conDatosDemo() const override { return true; }
    QVariant valor(const char* entidad, const char* sql) {
        return base().valor(QLatin1String(entidad), QLatin1String(sql));
    }
};
QUENDA_EN_AMBOS_MOTORES(DemoSubItemsTest);

// A new database holds the demo interno's lines (adding up to its header's
// FOB, every line with its kilos, several units, a specific duty), one tax
// row for each concept the liquidation seeding names and a few unit conversions.
TEST_P(DemoSubItemsTest, DatosDeDemostracion) {
    EXPECT_EQ(valor("INTERNOS", "select count(*) from subitems where interno = 'DEMO01'").toInt(), 10);
    EXPECT_DOUBLE_EQ(valor("INTERNOS", "select sum(fob) from subitems where interno = 'DEMO01'").toDouble(), 12500);
    EXPECT_EQ(valor("INTERNOS", "select count(*) from subitems where interno = 'DEMO01' and kgneto = 0").toInt(), 0);
    EXPECT_GE(valor("INTERNOS", "select count(distinct idunidad) from subitems where interno = 'DEMO01'").toInt(), 3);
    EXPECT_GE(valor("INTERNOS", "select count(*) from subitems where interno = 'DEMO01' and deresp <> ''").toInt(), 1);
    // Equal counts of distinct ctax and of rows in tax (25 each) mean that no concept has two
    // rows.
    EXPECT_EQ(valor("INTERNOS", "select count(distinct ctax) from tax").toInt(), 25);
    EXPECT_EQ(valor("INTERNOS", "select count(*) from tax").toInt(), 25);
    // The seeded conversion from 09 to 07 has a factor of 12.
    EXPECT_DOUBLE_EQ(valor("INTERNOS", "select pase from unidrel where unid1 = '09' and unid2 = '07'").toDouble(), 12);
    EXPECT_EQ(valor("SYSTABLAS", "select count(*) from EAN").toInt(), 1);
}
