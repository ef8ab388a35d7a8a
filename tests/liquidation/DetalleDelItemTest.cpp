#include "BaseDePrueba.h"
#include "LocalTemporal.h"

#include "app/Global.h"
#include "app/ModeloDeFilas.h"
#include "liquidation/CancelacionesItem.h"
#include "liquidation/DetalleDelItem.h"
#include "platform/ScriptedUiHost.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeView>

// Interno "D-1" with items 0 to 3 (item 2 of type "G", item 3 of a Null
// type), groups of several sub-items, linked sub-items with certificates,
// information rows and advantages; interno "OTRO" holds look-alike rows that
// must never show.
class DetalleDelItemTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        auto x = [this](const char* sql, const QVariantList& v = {}) { base().ejecutar("INTERNOS", sql, v); };
        const char* items = "insert into item (interno, id, tipoitem, fobtotal, itflete, itseguro) values (?, ?, ?, ?, ?, ?)";
        x(items, {"D-1", 0, "N", 999, 0, 0});
        x(items, {"D-1", 1, "N", 100, 10, 1});
        x(items, {"D-1", 2, "G", 200, 20, 2});
        x(items, {"D-1", 3, QVariant(), 300, 30, 3});
        x(items, {"OTRO", 1, "N", 5000, 500, 50});
        const char* sub = "insert into subitems (id, interno, certorig) values (?, ?, ?)";
        x(sub, {101, "D-1", "CO-1"});
        x(sub, {102, "D-1", "CO-2"});
        x(sub, {103, "D-1", "CO-1"});
        x(sub, {104, "D-1", ""});
        x(sub, {105, "D-1", QVariant()});
        x(sub, {106, "D-1", "CO-9"});
        x(sub, {107, "OTRO", "AJENO"});
        const char* grupo = "insert into groupsubitems (interno, id, idsub, idarticulo, descripcion, cantidad, "
                            "preciounitario, fob, sufijos, valorrelacionestadistica) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        x(grupo, {"D-1", 3, 105, "ART-5", "CAJA", 1, 5, 300, "-", 1});
        x(grupo, {"D-1", 1, 104, "ART-4", "TUBO", 3, 10, 30, QVariant(), 12});
        x(grupo, {"D-1", 2, 106, "ART-6", "MUESTRA", 4, 50, 200, "ZZ-", 4});
        x(grupo, {"D-1", 1, 101, QVariant(), "  VALVULA  ", 2.5, 1.234565, 100, "AA(X)-", QVariant()});
        x(grupo, {"OTRO", 1, 107, "ART-7", "AJENO", 1, 1, 1, "-", 1});
        const char* rel = "insert into idrel (interno, idroot, idsub) values (?, ?, ?)";
        x(rel, {"D-1", 101, 103});
        x(rel, {"D-1", 101, 102});
        x(rel, {"OTRO", 101, 107});
        const char* info = "insert into iteminfo (interno, iditem, idinfo, valor) values (?, ?, ?, ?)";
        x(info, {"D-1", 1, "ZETA", "1"});
        x(info, {"D-1", 1, "ALFA", QVariant()});
        x(info, {"D-1", 2, "", "sin codigo"});
        x(info, {"D-1", 2, "COD2", "v2"});
        x(info, {"D-1", 2, "", "otro sin codigo"});
        x(info, {"OTRO", 1, "AJENA", "x"});
        const char* ventaja = "insert into itemventaja (interno, iditem, idventaja) values (?, ?, ?)";
        x(ventaja, {"D-1", 1, "VEHICULOPARTES"});
        x(ventaja, {"D-1", 1, " AUTOLIQLIBREIMP "});
        x(ventaja, {"D-1", 1, "ganaNEXIMICION"});
        x(ventaja, {"D-1", 2, "MUESTRAEXPO"});
        x(ventaja, {"D-1", 0, "AUTOLIQLIBREEXP"});
        x(ventaja, {"OTRO", 3, "AUTOLIQLIBREEXP"});
    }
    static std::string filas(const std::vector<QStringList>& f) {
        QStringList r;
        for (const QStringList& l : f) r << l.join(',');
        return r.join(" | ").toStdString();
    }
    LocalTemporal c{QLocale::c()};
};
QUENDA_EN_AMBOS_MOTORES(DetalleDelItemTest);

// The interno's two FOB sums (a "G" item and a Null type left out of the
// second; item 0's own row counted) and the totals of the items 1 and above;
// an interno without rows gives 0.
TEST_P(DetalleDelItemTest, SumasDelInterno) {
    const auto fob = DetalleDelItem::LeerFobInterno("D-1");
    EXPECT_DOUBLE_EQ(fob.grupos, 630);
    EXPECT_DOUBLE_EQ(fob.itemsSinG, 1099);
    const auto t = DetalleDelItem::LeerTotalesItems("D-1");
    EXPECT_DOUBLE_EQ(t.fob, 600);
    EXPECT_DOUBLE_EQ(t.flete, 60);
    EXPECT_DOUBLE_EQ(t.seguro, 6);
    const auto vacio = DetalleDelItem::LeerFobInterno("NADA");
    EXPECT_DOUBLE_EQ(vacio.grupos, 0);
    EXPECT_DOUBLE_EQ(vacio.itemsSinG, 0);
    EXPECT_DOUBLE_EQ(DetalleDelItem::LeerTotalesItems("NADA").fob, 0);
}

// The lines of an ordinary item and of item 0 (every group) in group order;
// the description only under "DJAI", trimmed; a Null quantity of the statistical
// unit shows 00.00, a Null article and Null suffixes empty.
TEST_P(DetalleDelItemTest, LineasDeSubitems) {
    EXPECT_EQ(filas(DetalleDelItem::LineasSubitems("D-1", 1, "IC04")),
              ",02.50,01.23457,100.00,00.00,,AA(X)- | ,03.00,10.00000,30.00,12.00,ART-4,");
    EXPECT_EQ(filas(DetalleDelItem::LineasSubitems("D-1", 1, "DJAI")),
              "VALVULA,02.50,01.23457,100.00,00.00,,AA(X)- | TUBO,03.00,10.00000,30.00,12.00,ART-4,");
    const auto todas = DetalleDelItem::LineasSubitems("D-1", 0, "DJAI");
    QStringList desc;
    for (const auto& l : todas) desc << l[0];
    EXPECT_EQ(desc.join(',').toStdString(), "VALVULA,TUBO,CAJA,MUESTRA");
    EXPECT_TRUE(DetalleDelItem::LineasSubitems("D-1", 9, "IC04").empty());

    // The list: the description column hidden but titled without "DJAI".
    QTreeView vista;
    ModeloDeFilas modelo(DetalleDelItem::TitulosLineas());
    vista.setModel(&modelo);
    DetalleDelItem::LlenarLineas(&vista, &modelo, "D-1", 1, "IC04");
    EXPECT_EQ(modelo.rowCount(), 2);
    EXPECT_TRUE(vista.isColumnHidden(0));
    EXPECT_EQ(modelo.headerData(0, Qt::Horizontal).toString(), "Descripcion");
    DetalleDelItem::LlenarLineas(&vista, &modelo, "D-1", 0, "DJAI");
    EXPECT_EQ(modelo.rowCount(), 4);
    EXPECT_FALSE(vista.isColumnHidden(0));
}

// The certificates of an item's own sub-items and of those linked to them,
// in sub-item order, a repeat kept; none for an item without them or for item 0.
TEST_P(DetalleDelItemTest, CertificadosDeOrigen) {
    EXPECT_EQ(DetalleDelItem::CertificadosOrigen("D-1", 1).join(',').toStdString(), "CO-1,CO-2,CO-1");
    EXPECT_EQ(DetalleDelItem::CertificadosOrigen("D-1", 2).join(',').toStdString(), "CO-9");
    EXPECT_TRUE(DetalleDelItem::CertificadosOrigen("D-1", 3).isEmpty());
    EXPECT_TRUE(DetalleDelItem::CertificadosOrigen("D-1", 0).isEmpty());
}

// Information in the order entered, a first row without code dropped (a later
// one kept); advantages in code order as stored, the automatic-liquidation
// mark also with blanks around the code; none: header only, no mark.
TEST_P(DetalleDelItemTest, InformacionYVentajas) {
    auto a = DetalleDelItem::LeerInfoYVentajas("D-1", 1);
    ASSERT_EQ(a.info.size(), 2u);
    EXPECT_EQ(a.info[0].first, "ZETA");
    EXPECT_EQ(a.info[1].first, "ALFA");
    EXPECT_EQ(a.info[1].second, "");
    EXPECT_EQ(a.ventajas.join(',').toStdString(), " AUTOLIQLIBREIMP ,ganaNEXIMICION,VEHICULOPARTES");
    EXPECT_TRUE(a.autoliquidacion);

    auto b = DetalleDelItem::LeerInfoYVentajas("D-1", 2);
    ASSERT_EQ(b.info.size(), 2u);
    EXPECT_EQ(b.info[0].first, "COD2");
    EXPECT_EQ(b.info[1].second, "otro sin codigo");
    EXPECT_FALSE(b.autoliquidacion);

    EXPECT_TRUE(DetalleDelItem::LeerInfoYVentajas("D-1", 0).autoliquidacion);

    QTableWidget grid;
    QListWidget lista;
    QLabel marca;
    DetalleDelItem::LlenarInfoYVentajas(&grid, &lista, &marca, a);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "Info");
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Valor");
    EXPECT_EQ(grid.columnWidth(0), 113); // 1700 twips at 96 dpi
    EXPECT_EQ(grid.columnWidth(1), 260); // 3900 twips
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.item(0, 0)->text(), "ZETA");
    EXPECT_EQ(grid.item(0, 1)->text(), "1");
    EXPECT_EQ(lista.count(), 3);
    EXPECT_EQ(lista.item(0)->text(), " AUTOLIQLIBREIMP ");
    EXPECT_FALSE(marca.isHidden());

    const auto ninguna = DetalleDelItem::LeerInfoYVentajas("D-1", 3);
    DetalleDelItem::LlenarInfoYVentajas(&grid, &lista, &marca, ninguna);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "Info");
    EXPECT_EQ(lista.count(), 0);
    EXPECT_TRUE(marca.isHidden());
}

// The cancellations tab's report: the missing component's text, the error
// number and the procedure's section, as the window shows it.
TEST(CancelacionesItemTest, ReporteDelComponenteQueFalta) {
    UiHost::ScriptedHost host;
    CancelacionesItem::Informar("InsertarCancelacion");
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto.toStdString(),
              "El componente Cancelaciones no está instalado en este puesto de trabajo.\n\n"
              "91 - seccion[InsertarCancelacion.FrmVerItem.QUENDA Linea 0 ]::QUENDA");
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_EQ(CancelacionesItem::Reporte("PP_CNL_Eliminar").toStdString(),
              "El componente Cancelaciones no está instalado en este puesto de trabajo.\n\n"
              "91 - seccion[PP_CNL_Eliminar.FrmVerItem.QUENDA Linea 0 ]::QUENDA");
}

// Enter, a double click and Delete on the cancellations list: the report under
// their procedure on a list with rows (Enter and the double click only with
// the manual option off); nothing on an empty list.
TEST(CancelacionesItemTest, TeclasDeLaLista) {
    struct Caso {
        int tecla; // 0 = double click
        int filas;
        bool manual;
        const char* procedimiento; // "" = nothing shown
    };
    const Caso casos[] = {
        {13, 2, false, "PP_CNL_Modificar"}, {13, 2, true, ""},  {13, 0, false, ""},
        {0, 1, false, "PP_CNL_Modificar"},  {0, 1, true, ""},   {0, 0, false, ""},
        {46, 1, false, "PP_CNL_Eliminar"},  {46, 1, true, "PP_CNL_Eliminar"}, {46, 0, false, ""},
    };
    for (const Caso& c : casos) {
        UiHost::ScriptedHost host;
        Global::gCancelManual = c.manual;
        if (c.tecla == 0) {
            CancelacionesItem::DobleClickEnLista(c.filas);
        } else {
            int k = c.tecla;
            CancelacionesItem::TeclaEnLista(k, c.filas);
            EXPECT_EQ(k, 0);
        }
        const QString p = QString::fromLatin1(c.procedimiento);
        EXPECT_EQ(host.textos(), p.isEmpty() ? QStringList() : QStringList{CancelacionesItem::Reporte(p)})
            << c.tecla << " " << c.filas << " " << c.manual;
    }
    Global::gCancelManual = false;
}
