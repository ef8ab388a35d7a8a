#include "BaseDePrueba.h"

#include "app/Global.h"
#include "liquidation/AnotacionesItem.h"
#include "liquidation/FrmVentajas.h"
#include "platform/ScriptedUiHost.h"

#include <QListWidget>
#include <QTest>

using AnotacionesItem::Resultado;

// Interno "V-1" with items 0 to 3: item 2 has its own "NRO-SERIE", item 3 a
// "MARCA-MODELO" stored with blanks around it, item 1 the advantage
// "VEHICULOPARTES"; interno "OTRO" has look-alike rows no call may touch.
class AnotacionesItemTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        auto x = [this](const char* sql, const QVariantList& v = {}) { base().ejecutar("INTERNOS", sql, v); };
        for (int id = 0; id <= 3; ++id) x("insert into item (interno, id, lman) values ('V-1', ?, '')", {id});
        x("insert into item (interno, id, lman) values ('OTRO', 1, '')");
        x("insert into iteminfo (interno, iditem, idinfo, valor) values ('V-1', 2, 'NRO-SERIE', 'S2')");
        x("insert into iteminfo (interno, iditem, idinfo, valor) values ('V-1', 3, '  MARCA-MODELO  ', 'M3')");
        x("insert into iteminfo (interno, iditem, idinfo, valor) values ('OTRO', 1, 'NRO-SERIE', 'AJENO')");
        x("insert into itemventaja (interno, iditem, idventaja) values ('V-1', 1, 'VEHICULOPARTES')");
        x("insert into itemventaja (interno, iditem, idventaja) values ('OTRO', 1, 'AUTOLIQLIBREIMP')");
    }
    void TearDown() override {
        AnotacionesItem::AlEscribir = nullptr;
        PruebaConBase::TearDown();
    }
    // The interno's information rows: "item:code=value" in item and code order.
    std::string info(const QString& interno = "V-1") {
        return lista("select iditem, idinfo, valor from iteminfo where interno = ? order by iditem, idinfo", interno);
    }
    std::string ventajas(const QString& interno = "V-1") {
        return lista("select iditem, idventaja, '' from itemventaja where interno = ? order by iditem, idventaja",
                     interno);
    }
    // The autoliquidation marks of the items 0 to 3: "M" or "-".
    std::string marcas() {
        auto cn = broker().getDataConnectionByEntity("INTERNOS");
        cn->Sql = "select lman from item where interno = 'V-1' order by id";
        EntityStore::Recordset rs;
        cn->crearrs(rs);
        std::string r;
        for (; !rs.Eof(); rs.MoveNext()) r += rs.Fields(0).toString() == "M" ? "M" : "-";
        return r;
    }
    std::string lista(const char* sql, const QString& interno) {
        auto cn = broker().getDataConnectionByEntity("INTERNOS");
        cn->Sql = sql;
        EntityStore::Recordset rs;
        cn->crearrs(rs, {interno});
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) {
            QString f = rs.Fields(0).toString() + ":" + rs.Fields(1).toString();
            if (!rs.Fields(2).toString().isEmpty()) f += "=" + rs.Fields(2).toString();
            r << f;
        }
        return r.join(' ').toStdString();
    }
};
QUENDA_EN_AMBOS_MOTORES(AnotacionesItemTest);

// Information: item 0's addition reaches the items without the code (item 2
// keeps its own value), a second one is refused; an item's own addition with
// a quote; item 0's deletion reaches every item; an item cannot delete what
// item 0 holds; a code stored with blanks is found; a code absent changes nothing.
TEST_P(AnotacionesItemTest, InformacionDelItemYDelItemCero) {
    EXPECT_EQ(AnotacionesItem::AgregarInformacion("V-1", 0, "NRO-SERIE       ", "X"), Resultado::Hecho);
    EXPECT_EQ(info(), "0:NRO-SERIE=X 1:NRO-SERIE=X 2:NRO-SERIE=S2 3:  MARCA-MODELO  =M3 3:NRO-SERIE=X");
    EXPECT_TRUE(AnotacionesItem::InformacionIngresada("V-1", 0, "NRO-SERIE"));
    EXPECT_EQ(AnotacionesItem::AgregarInformacion("V-1", 0, "NRO-SERIE", "Y"), Resultado::YaIngresado);
    EXPECT_EQ(AnotacionesItem::AgregarInformacion("V-1", 1, "DATO-COMPRADOR", "O'Brien S.A."), Resultado::Hecho);
    EXPECT_EQ(info(), "0:NRO-SERIE=X 1:DATO-COMPRADOR=O'Brien S.A. 1:NRO-SERIE=X 2:NRO-SERIE=S2 "
                      "3:  MARCA-MODELO  =M3 3:NRO-SERIE=X");
    EXPECT_EQ(AnotacionesItem::EliminarInformacion("V-1", 3, "NRO-SERIE"), Resultado::EnItemCero);
    EXPECT_EQ(AnotacionesItem::EliminarInformacion("V-1", 3, "MARCA-MODELO"), Resultado::Hecho);
    EXPECT_EQ(AnotacionesItem::EliminarInformacion("V-1", 1, "MARCA-MODELO"), Resultado::SinCambio);
    EXPECT_EQ(AnotacionesItem::EliminarInformacion("V-1", 0, "NRO-SERIE"), Resultado::Hecho);
    EXPECT_EQ(info(), "1:DATO-COMPRADOR=O'Brien S.A.");
    EXPECT_EQ(info("OTRO"), "1:NRO-SERIE=AJENO");
}

// Advantages: the autoliquidation codes mark every item from item 0 and one
// item from an item, and their deletion clears the marks; item 0's
// deletion reaches every item; an item cannot delete what item 0 holds.
TEST_P(AnotacionesItemTest, VentajasYMarcaDeAutoliquidacion) {
    EXPECT_EQ(AnotacionesItem::AgregarVentaja("V-1", 0, "AUTOLIQLIBREIMP"), Resultado::Hecho);
    EXPECT_EQ(ventajas(), "0:AUTOLIQLIBREIMP 1:AUTOLIQLIBREIMP 1:VEHICULOPARTES 2:AUTOLIQLIBREIMP 3:AUTOLIQLIBREIMP");
    EXPECT_EQ(marcas(), "MMMM");
    EXPECT_EQ(AnotacionesItem::EliminarVentaja("V-1", 2, "AUTOLIQLIBREIMP"), Resultado::EnItemCero);
    EXPECT_EQ(AnotacionesItem::EliminarVentaja("V-1", 0, " AUTOLIQLIBREIMP "), Resultado::Hecho);
    EXPECT_EQ(ventajas(), "1:VEHICULOPARTES");
    EXPECT_EQ(marcas(), "----");

    EXPECT_EQ(AnotacionesItem::AgregarVentaja("V-1", 2, "AUTOLIQLIBREEXP"), Resultado::Hecho);
    EXPECT_EQ(AnotacionesItem::AgregarVentaja("V-1", 2, "AUTOLIQLIBREEXP"), Resultado::YaIngresado);
    EXPECT_EQ(marcas(), "--M-");
    EXPECT_EQ(AnotacionesItem::EliminarVentaja("V-1", 1, "VEHICULOPARTES"), Resultado::Hecho);
    EXPECT_EQ(marcas(), "--M-");
    EXPECT_EQ(AnotacionesItem::EliminarVentaja("V-1", 2, "AUTOLIQLIBREEXP"), Resultado::Hecho);
    EXPECT_EQ(marcas(), "----");
    EXPECT_EQ(ventajas(), "");
    EXPECT_EQ(ventajas("OTRO"), "1:AUTOLIQLIBREIMP");
}

// A failure halfway through item 0's addition (after item 0's own row)
// leaves nothing written, on both tables.
TEST_P(AnotacionesItemTest, FallaAMitadDeUnaAltaEnItemCero) {
    AnotacionesItem::AlEscribir = [](int n) {
        if (n == 2) throw AppError(51, "falla de prueba", "prueba");
    };
    EXPECT_THROW(AnotacionesItem::AgregarInformacion("V-1", 0, "DATO-COMPRADOR", "X"), AppError);
    EXPECT_THROW(AnotacionesItem::AgregarVentaja("V-1", 0, "AUTOLIQLIBREEXP"), AppError);
    EXPECT_EQ(info(), "2:NRO-SERIE=S2 3:  MARCA-MODELO  =M3");
    EXPECT_EQ(ventajas(), "1:VEHICULOPARTES");
    EXPECT_EQ(marcas(), "----");
}

// The picker: code padded to column 18 and the description in capitals,
// first row selected; Enter and a double click choose the code without its
// blanks; Escape and an empty table choose nothing.
TEST_P(AnotacionesItemTest, SelectorDeCodigos) {
    base().ejecutar("SYSTABLAS", "insert into informacion (id, descripcion) values ('NRO-SERIE', 'numero de serie')");
    base().ejecutar("SYSTABLAS", "insert into informacion (id, descripcion) values ('DATO-COMPRADOR', 'Comprador')");
    UiHost::ScriptedHost host;
    QStringList filas;
    host.modales.push_back([&](QDialog& d) {
        auto& f = static_cast<FrmVentajas&>(d);
        for (int i = 0; i < f.Lst->count(); ++i) filas << f.Lst->item(i)->text();
        EXPECT_EQ(f.Lst->currentRow(), 0);
        QTest::keyClick(f.Lst, Qt::Key_Down);
        QTest::keyClick(f.Lst, Qt::Key_Return);
    });
    QWidget ventanaItem;
    EXPECT_EQ(FrmVentajas::Elegir(&ventanaItem, FrmVentajas::Tabla::Informacion), "NRO-SERIE");
    EXPECT_EQ(filas, (QStringList{"DATO-COMPRADOR   COMPRADOR", "NRO-SERIE        NUMERO DE SERIE"}));
    host.modales.push_back([](QDialog& d) {
        auto& f = static_cast<FrmVentajas&>(d);
        const QPoint p = f.Lst->visualItemRect(f.Lst->item(0)).center();
        QTest::mouseClick(f.Lst->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(f.Lst->viewport(), Qt::LeftButton, {}, p);
    });
    EXPECT_EQ(FrmVentajas::Elegir(&ventanaItem, FrmVentajas::Tabla::Informacion), "DATO-COMPRADOR");
    host.modales.push_back([](QDialog& d) { QTest::keyClick(static_cast<FrmVentajas&>(d).Lst, Qt::Key_Escape); });
    EXPECT_EQ(FrmVentajas::Elegir(&ventanaItem, FrmVentajas::Tabla::Informacion), "");
    host.modales.push_back([](QDialog& d) { QTest::keyClick(static_cast<FrmVentajas&>(d).Lst, Qt::Key_Return); });
    EXPECT_EQ(FrmVentajas::Elegir(&ventanaItem, FrmVentajas::Tabla::Ventajas), "");
    EXPECT_TRUE(host.mensajes.empty());
}

#include "liquidation/EdicionAnotaciones.h"

#include <QLabel>
#include <QTableWidget>

// The item window's buttons over a grid and a list: the picker, the value
// prompt that only an entry ends, the duplicate message, the refusal on an
// item of what item 0 holds, the last row leaving one empty row, the mark.
TEST_P(AnotacionesItemTest, BotonesDeInformacionYVentajas) {
    base().ejecutar("SYSTABLAS", "insert into informacion (id, descripcion) values ('NRO-SERIE', 'numero de serie')");
    UiHost::ScriptedHost host;
    QWidget ventanaItem;
    QTableWidget grid(0, 2);
    QListWidget lista;
    QLabel marca;
    marca.setVisible(false);
    auto elegirPrimero = [](QDialog& d) { QTest::keyClick(static_cast<FrmVentajas&>(d).Lst, Qt::Key_Return); };

    host.modales.push_back(elegirPrimero);
    host.entradas = {std::nullopt, QString(""), QString("X")};
    EdicionAnotaciones::AgregarInformacion(&ventanaItem, "V-1", 0, &grid);
    EXPECT_EQ(host.entradasPedidas, QStringList(3, "Ingrese el Valor de: NRO-SERIE"));
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.item(0, 0)->text(), "NRO-SERIE");
    EXPECT_EQ(grid.item(0, 1)->text(), "X");
    EXPECT_EQ(info(), "0:NRO-SERIE=X 1:NRO-SERIE=X 2:NRO-SERIE=S2 3:  MARCA-MODELO  =M3 3:NRO-SERIE=X");

    host.limpiar();
    host.modales.push_back(elegirPrimero);
    EdicionAnotaciones::AgregarInformacion(&ventanaItem, "V-1", 0, &grid);
    EXPECT_EQ(host.textos(), QStringList{"Este item ya esta ingresado."});
    EXPECT_TRUE(host.entradasPedidas.isEmpty());

    host.limpiar();
    host.modales.push_back([](QDialog& d) { QTest::keyClick(static_cast<FrmVentajas&>(d).Lst, Qt::Key_Escape); });
    EdicionAnotaciones::AgregarInformacion(&ventanaItem, "V-1", 1, &grid);
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(grid.rowCount(), 1);

    // On item 3 the code item 0 holds cannot go; the last row leaves one empty row.
    QTableWidget grid3(0, 2);
    grid3.setRowCount(1);
    grid3.setItem(0, 0, new QTableWidgetItem("NRO-SERIE"));
    grid3.setCurrentCell(0, 0);
    EdicionAnotaciones::EliminarInformacion("V-1", 3, &grid3);
    EXPECT_EQ(host.textos(), QStringList{"No se puede eliminar esta Información. Debe eliminar el mismo en el ITEM 0 (cero)"});
    EXPECT_EQ(grid3.item(0, 0)->text(), "NRO-SERIE");
    grid.setCurrentCell(0, 0);
    EdicionAnotaciones::EliminarInformacion("V-1", 0, &grid);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.item(0, 0), nullptr);
    EXPECT_EQ(info(), "3:  MARCA-MODELO  =M3");

    // An autoliquidation advantage shows the mark; its deletion hides it.
    base().ejecutar("SYSTABLAS", "delete from ventajas");
    base().ejecutar("SYSTABLAS", "insert into ventajas (id, descripcion) values ('AUTOLIQLIBREIMP', 'libre')");
    host.limpiar();
    host.modales.push_back(elegirPrimero);
    EdicionAnotaciones::AgregarVentaja(&ventanaItem, "V-1", 2, &lista, &marca);
    EXPECT_TRUE(host.mensajes.empty());
    ASSERT_EQ(lista.count(), 1);
    EXPECT_FALSE(marca.isHidden());
    EXPECT_EQ(marcas(), "--M-");
    lista.setCurrentRow(0);
    EdicionAnotaciones::EliminarVentaja("V-1", 2, &lista, &marca);
    EXPECT_EQ(lista.count(), 0);
    EXPECT_TRUE(marca.isHidden());
    EXPECT_EQ(marcas(), "----");
}
