#include "components/SupplyLedger.h"

#include "BaseDePrueba.h"
#include "app/Global.h"
#include "components/TempStock.h"
#include "data/Transaccion.h"
#include "platform/ScriptedUiHost.h"

#include <QDialog>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

// The supplies ledger and the temporary-imports stock on two products:
// P1 (10 imported, 2.50 each) and P2 (4 imported, 1.333 each).
class SupplyLedgerTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Companion::Limpiar();
        base().cargar(QStringLiteral("INTERNOS"), QStringLiteral(R"(
insert into insstock (catnro, prdnro, prddes, prdncm, prduni, prdpre, prdpai, prdsuf, prdcan, prdusado)
  values ('C1', 'P1', 'PRODUCTO UNO', '8471.30.12.000A', '07', 2.5, '310', 'AA(X)-', 10, 0);
insert into insstock (catnro, prdnro, prddes, prdncm, prduni, prdpre, prdpai, prdsuf, prdcan, prdusado)
  values ('C1', 'P2', 'PRODUCTO DOS', '6109.10.00.000C', '01', 1.333, '203', '', 4, 4);
)"));
    }
    void TearDown() override {
        Companion::Limpiar();
        PruebaConBase::TearDown();
    }
    // Records `cantidad` of C1/`producto` for sub-item `subitem` of interno "T-1".
    bool agregar(SupplyLedger::Engine& l, const QString& producto, long subitem, double cantidad) {
        l.Interno = QStringLiteral("T-1");
        l.CATNRO = QStringLiteral("C1");
        l.PRDNRO = producto;
        l.SUBITEM = QString::number(subitem);
        l.PRDCAN = cantidad;
        return l.AgregarInsumo();
    }
    double usado(const QString& producto) {
        return base()
            .valor(QStringLiteral("INTERNOS"), QStringLiteral("select prdusado from insstock where prdnro = ?"),
                   {producto})
            .toDouble();
    }
    // "subitem:cantidad:valor" of every record of interno T-1, ordered.
    QStringList registros() {
        QStringList r;
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select subitem, prdnro, cantidad, valor from insconsumo where interno = 'T-1' "
                                 "order by subitem, prdnro");
        EntityStore::Recordset rs;
        for (bool hay = cn->crearrs(rs); hay && !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString() + ":" + rs.Fields(1).toString() + ":" +
                     QString::number(rs.Fields(2).toDouble()) + ":" + QString::number(rs.Fields(3).toDouble());
        return r;
    }
    UiHost::ScriptedHost host;
};
QUENDA_EN_AMBOS_MOTORES(SupplyLedgerTest);

// A quantity within what is left is recorded with its value; one above it, an
// unknown product or a product with nothing left is refused and records nothing.
TEST_P(SupplyLedgerTest, AgregarDentroDeLoQueQueda) {
    SupplyLedger::Engine l;
    EXPECT_TRUE(agregar(l, QStringLiteral("P1"), 5, 3.3));
    EXPECT_DOUBLE_EQ(l.CIFDescontado(), 8.25);
    EXPECT_TRUE(agregar(l, QStringLiteral("P1"), 6, 6.7)); // exactly what is left
    EXPECT_DOUBLE_EQ(l.CIFDescontado(), 16.75);
    EXPECT_FALSE(agregar(l, QStringLiteral("P1"), 7, 0.01));
    EXPECT_DOUBLE_EQ(l.CIFDescontado(), 0);
    EXPECT_FALSE(agregar(l, QStringLiteral("NO-EXISTE"), 7, 1));
    EXPECT_FALSE(agregar(l, QStringLiteral("P2"), 7, 1));
    EXPECT_FALSE(agregar(l, QStringLiteral("P1"), 7, -1));
    EXPECT_NEAR(usado(QStringLiteral("P1")), 10, 1e-9);
    EXPECT_EQ(registros(), (QStringList{"5:P1:3.3:8.25", "6:P1:6.7:16.75"}));
    EXPECT_TRUE(Companion::Llamadas().contains(QStringLiteral("SupplyLedger.Engine.AgregarInsumo")));
}

// Releasing a sub-item gives its quantities back to the stock and removes its
// records only; a sub-item without records is released too.
TEST_P(SupplyLedgerTest, EliminarDevuelveLaCantidad) {
    SupplyLedger::Engine l;
    ASSERT_TRUE(agregar(l, QStringLiteral("P1"), 5, 2));
    ASSERT_TRUE(agregar(l, QStringLiteral("P1"), 5, 1.5));
    ASSERT_TRUE(agregar(l, QStringLiteral("P1"), 8, 4));
    l.SUBITEM = QStringLiteral("5");
    EXPECT_TRUE(l.EliminarInsumo());
    EXPECT_NEAR(usado(QStringLiteral("P1")), 4, 1e-9);
    EXPECT_EQ(registros(), QStringList{"8:P1:4:10"});
    l.SUBITEM = QStringLiteral("99");
    EXPECT_TRUE(l.EliminarInsumo());
    EXPECT_NEAR(usado(QStringLiteral("P1")), 4, 1e-9);
    // What was given back can be taken again.
    EXPECT_TRUE(agregar(l, QStringLiteral("P1"), 9, 6));
}

// A merged group's supplies move onto its root sub-item; other internos' records stay.
TEST_P(SupplyLedgerTest, EnviarGrupoMueveAlRaiz) {
    SupplyLedger::Engine l;
    for (long s : {10, 12, 15, 20})
        ASSERT_TRUE(agregar(l, QStringLiteral("P1"), s, 1));
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into insconsumo (interno, subitem, catnro, prdnro, cantidad, valor) "
                                   "values ('OTRO', 12, 'C1', 'P1', 1, 2.5)"));
    EXPECT_TRUE(l.EnviarGrupoIdSub(QStringLiteral("T-1"), QStringLiteral("10"), QStringLiteral("12|15")));
    EXPECT_EQ(registros(), (QStringList{"10:P1:1:2.5", "10:P1:1:2.5", "10:P1:1:2.5", "20:P1:1:2.5"}));
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"),
                           QStringLiteral("select subitem from insconsumo where interno = 'OTRO'")).toInt(),
              12);
    EXPECT_FALSE(l.EnviarGrupoIdSub(QStringLiteral("T-1"), QStringLiteral("10"), QStringLiteral("12|x")));
    EXPECT_EQ(Companion::Llamadas().filter(QStringLiteral("EnviarGrupoIdSub")).size(), 2);
}

// The item number goes on the supplies of the listed sub-items only (an
// earlier number replaced); a listed sub-item without supplies refuses the
// whole list; an empty list is accepted.
TEST_P(SupplyLedgerTest, EnviarNroItemAnotaElItem) {
    SupplyLedger::Engine l;
    for (long s : {10, 12, 20})
        ASSERT_TRUE(agregar(l, QStringLiteral("P1"), s, 1));
    ASSERT_TRUE(agregar(l, QStringLiteral("P1"), 10, 1));
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into insconsumo (interno, subitem, catnro, prdnro, cantidad, valor, item) "
                                   "values ('OTRO', 12, 'C1', 'P1', 1, 2.5, 9)"));
    auto items = [&] {
        QStringList r;
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select interno, subitem, item from insconsumo order by interno, subitem");
        EntityStore::Recordset rs;
        for (bool hay = cn->crearrs(rs); hay && !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString() + ":" + rs.Fields(1).toString() + ":" +
                     (rs.Fields(2).isNull() ? QStringLiteral("-") : rs.Fields(2).toString());
        return r;
    };
    EXPECT_TRUE(l.EnviarNroItem(QStringLiteral("T-1"), 3, QStringLiteral("10|12")));
    EXPECT_EQ(items(), (QStringList{"OTRO:12:9", "T-1:10:3", "T-1:10:3", "T-1:12:3", "T-1:20:-"}));
    // A later assembly numbers them again.
    EXPECT_TRUE(l.EnviarNroItem(QStringLiteral("T-1"), 1, QStringLiteral("12")));
    EXPECT_EQ(items(), (QStringList{"OTRO:12:9", "T-1:10:3", "T-1:10:3", "T-1:12:1", "T-1:20:-"}));
    // Sub-item 15 holds nothing: refused, nothing recorded (10 keeps 3, 20 stays without).
    EXPECT_FALSE(l.EnviarNroItem(QStringLiteral("T-1"), 2, QStringLiteral("20|15|10")));
    EXPECT_FALSE(l.EnviarNroItem(QStringLiteral("T-1"), 2, QStringLiteral("20|x")));
    EXPECT_EQ(items(), (QStringList{"OTRO:12:9", "T-1:10:3", "T-1:10:3", "T-1:12:1", "T-1:20:-"}));
    EXPECT_TRUE(l.EnviarNroItem(QStringLiteral("T-1"), 4, QString()));
    EXPECT_EQ(Companion::Llamadas().filter(QStringLiteral("EnviarNroItem")).size(), 5);
    EXPECT_TRUE(Companion::Llamadas().contains(QStringLiteral("SupplyLedger.Engine.EnviarNroItem(T-1|3|10|12)")))
        << Companion::Llamadas().join(QLatin1Char(' ')).toStdString();
}

// Inside the caller's transaction the ledger's writes go with the caller's:
// undone when it is undone, kept when it commits.
TEST_P(SupplyLedgerTest, SigueLaTransaccionDelLlamador) {
    SupplyLedger::Engine l;
    auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    {
        EntityStore::Transaccion tx(cn);
        ASSERT_TRUE(agregar(l, QStringLiteral("P1"), 5, 3));
    }
    EXPECT_TRUE(registros().isEmpty());
    EXPECT_NEAR(usado(QStringLiteral("P1")), 0, 1e-9);
    ASSERT_TRUE(agregar(l, QStringLiteral("P1"), 5, 3));
    {
        EntityStore::Transaccion tx(cn);
        l.SUBITEM = QStringLiteral("5");
        ASSERT_TRUE(l.EliminarInsumo());
    }
    EXPECT_EQ(registros(), QStringList{"5:P1:3:7.5"});
    EXPECT_NEAR(usado(QStringLiteral("P1")), 3, 1e-9);
}

// The stock's picker lists the products with quantity left; Enter chooses the
// current row, Escape chooses nothing; the supplies view lists a sub-item's records.
TEST_P(SupplyLedgerTest, PickerYVistaDeInsumos) {
    ASSERT_TRUE(TempStock::Catalog::Alcanzable());
    TempStock::Catalog stock;
    int filas = -1;
    host.modales.push_back([&](QDialog& d) {
        auto* v = d.findChild<QTreeView*>();
        filas = v->model()->rowCount();
        QTest::keyClick(v, Qt::Key_Return);
    });
    stock.Mostrar();
    EXPECT_EQ(filas, 1); // P2 has nothing left
    ASSERT_TRUE(stock.OK());
    EXPECT_EQ((QStringList{stock.CATNRO(), stock.PRDNRO(), stock.PRDDES(), stock.PRDNCM(), stock.PRDUNI(),
                           stock.PRDPAI(), stock.PRDSUF()}),
              (QStringList{"C1", "P1", "PRODUCTO UNO", "8471.30.12.000A", "07", "310", "AA(X)-"}));
    double precio = 0;
    EXPECT_TRUE(ValueKit::Coercer::LeerNumero(stock.PRDPRE(), precio));
    EXPECT_DOUBLE_EQ(precio, 2.5);

    host.modales.push_back([](QDialog& d) { QTest::keyClick(d.findChild<QTreeView*>(), Qt::Key_Escape); });
    stock.Mostrar();
    EXPECT_FALSE(stock.OK());
    EXPECT_EQ(stock.CATNRO(), QString());

    SupplyLedger::Engine l;
    ASSERT_TRUE(agregar(l, QStringLiteral("P1"), 5, 2));
    stock.Interno_Externo = QStringLiteral("T-1");
    stock.IdSub = 5;
    QStringList vista;
    host.modales.push_back([&](QDialog& d) {
        const QAbstractItemModel* m = d.findChild<QTreeView*>()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            vista << m->index(0, c).data().toString();
        vista << QString::number(m->rowCount());
    });
    stock.VerINSxSBT();
    ASSERT_EQ(vista.size(), 6);
    EXPECT_EQ(vista.mid(0, 3), (QStringList{"C1", "P1", "PRODUCTO UNO"}));
    EXPECT_EQ(vista[5], QStringLiteral("1"));
    EXPECT_EQ(host.modalesMostrados,
              (QStringList{"FrmStockInsumos", "FrmStockInsumos", "FrmInsumosSubitem"}));
}

// The start-up's test of the stock: installed when its table answers, not when it cannot be read.
TEST_P(SupplyLedgerTest, StockInstaladoSoloSiResponde) {
    EXPECT_NE(Global::gCrearTempStock(), nullptr);
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("alter table insstock rename to insstock_x"));
    EXPECT_FALSE(TempStock::Catalog::Alcanzable());
    EXPECT_EQ(Global::gCrearTempStock(), nullptr);
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("alter table insstock_x rename to insstock"));
}
