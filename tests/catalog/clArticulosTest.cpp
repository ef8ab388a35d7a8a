/*
 * Tests the article store against the database: saving new and modified articles, refusals that
 * leave rows unchanged, listing by code, deleting, catalogue lookups and the catalogue chooser. A
 * second fixture starts from demo data and checks the demo catalogues, their articles and their
 * suffix strings. SetUp connects the store to the test broker and sets the user name that saved
 * rows carry.
 */
#include "BaseDePrueba.h"

#include "app/FrmListado.h"
#include "app/Global.h"
#include "catalog/clArticulos.h"
#include "nomenclator/GlobalNomenclador.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Sistema.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <QDateTime>

namespace {

// Every field gets its own non-empty value, so a read-back catches a field stored in the wrong
// column; only catalogue, code and description vary per call.
ArticuloRec articulo(const QString& catalogo, const QString& codigo, const QString& descripcion = "TORNILLO") {
    ArticuloRec a;
    a.idcatalogo = catalogo;
    a.idarticulo = codigo;
    a.descripcion = descripcion;
    a.Descripcion_Maria = "DJAI";
    a.Idpais = "203";
    a.idpaisproc = "310";
    a.idunidad = "07";
    a.preciounitario = 12.5;
    a.kgneto = 0.25;
    a.estadomerc = "1";
    a.biendeuso = "S";
    a.filler = "F";
    a.otros = "OTROS";
    a.naladisa = "NAL";
    a.codigoean = "7790001";
    a.ncm = "8481.80.99.900K";
    a.sufijos = "AA(X)-";
    return a;
}

} // namespace

class clArticulosTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        // Saves record this name; TearDown clears it so no later test sees it.
        Sistema::FijarNombreUsuario(QStringLiteral("ana"));
        store.Conectar(&broker());
    }
    void TearDown() override {
        Sistema::FijarNombreUsuario(std::nullopt);
        PruebaConBase::TearDown();
    }
    clArticulos store;
};
QUENDA_EN_AMBOS_MOTORES(clArticulosTest);

// A saved article reads back field by field, with who saved it and when;
// a modification replaces the fields and keeps one row.
TEST_P(clArticulosTest, GuardaLeeYModifica) {
    ArticuloRec a = articulo("C1", "A1");
    bool ok = false;
    // One second back, so a time stored with less precision still compares as not earlier.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    // true marks a new article; the record is passed by reference and comes back with its user and
    // date filled in.
    store.GuardarArticulo(a, true, false, ok);
    ASSERT_TRUE(ok) << store.UltimoMotivo().toStdString();
    EXPECT_EQ(a.usuario, "ana");

    ArticuloRec leido;
    bool encontrado = false;
    store.ObtenerArticulo("C1", "A1", leido, encontrado);
    ASSERT_TRUE(encontrado);
    const ArticuloRec e = articulo("C1", "A1");
    EXPECT_EQ(leido.descripcion, e.descripcion);
    EXPECT_EQ(leido.Descripcion_Maria, e.Descripcion_Maria);
    EXPECT_EQ(leido.Idpais, e.Idpais);
    EXPECT_EQ(leido.idpaisproc, e.idpaisproc);
    EXPECT_EQ(leido.idunidad, e.idunidad);
    EXPECT_DOUBLE_EQ(leido.preciounitario, 12.5);
    EXPECT_DOUBLE_EQ(leido.kgneto, 0.25);
    EXPECT_EQ(leido.estadomerc, e.estadomerc);
    EXPECT_EQ(leido.biendeuso, "S");
    EXPECT_EQ(leido.filler, e.filler);
    EXPECT_EQ(leido.otros, e.otros);
    EXPECT_EQ(leido.naladisa, e.naladisa);
    EXPECT_EQ(leido.codigoean, e.codigoean);
    EXPECT_EQ(leido.ncm, e.ncm);
    EXPECT_EQ(leido.sufijos, e.sufijos);
    EXPECT_EQ(leido.usuario, "ana");
    // The date written back into the record equals the one read from the table.
    EXPECT_EQ(leido.fecha, a.fecha);
    const QDateTime fecha = base().valor("CATALOGOS", "select fecha from catarticulos").toDateTime();
    EXPECT_GE(fecha, antes);
    EXPECT_LE(fecha, QDateTime::currentDateTime());

    // Case-insensitive codes find the same article.
    store.ObtenerArticulo("c1", "a1", leido, encontrado);
    EXPECT_TRUE(encontrado);

    // A different user for the modification shows that the user field is replaced too.
    Sistema::FijarNombreUsuario(QStringLiteral("beto"));
    ArticuloRec m = articulo("C1", "A1", "TUERCA");
    m.preciounitario = 3;
    // false makes this a modification of the existing A1.
    store.GuardarArticulo(m, false, false, ok);
    ASSERT_TRUE(ok);
    store.ObtenerArticulo("C1", "A1", leido, encontrado);
    EXPECT_EQ(leido.descripcion, "TUERCA");
    EXPECT_DOUBLE_EQ(leido.preciounitario, 3);
    EXPECT_EQ(leido.usuario, "beto");
    // Still one row, because the modification replaced it.
    EXPECT_EQ(base().valor("CATALOGOS", "select count(*) from catarticulos").toInt(), 1);
}

// Each refusal leaves the stored rows as they were and says why.
TEST_P(clArticulosTest, RechazosNoCambianNada) {
    ArticuloRec a = articulo("C1", "A1");
    bool ok = false;
    store.GuardarArticulo(a, true, false, ok);
    ASSERT_TRUE(ok);

    struct Caso {
        const char* nombre;
        ArticuloRec rec;
        bool nuevo;
    };
    // "a1" collides with the stored A1, so codes compare without case; a catalogue or code made
    // only of spaces is refused.
    const Caso casos[] = {
        {"nuevo con un código que el catálogo ya tiene", articulo("C1", "a1", "OTRO"), true},
        {"modificación de un artículo que no existe", articulo("C1", "A9", "OTRO"), false},
        {"catálogo vacío", articulo("  ", "A2"), true},
        {"artículo vacío", articulo("C1", " "), true},
    };
    // Each refusal must leave ok false and give a reason.
    for (Caso c : casos) {
        store.GuardarArticulo(c.rec, c.nuevo, false, ok);
        EXPECT_FALSE(ok) << c.nombre;
        EXPECT_FALSE(store.UltimoMotivo().isEmpty()) << c.nombre;
    }
    // Still one article with its description unchanged and one catalogue, so the blank-catalogue
    // case created no catalogue row.
    EXPECT_EQ(base().valor("CATALOGOS", "select count(*) from catarticulos").toInt(), 1);
    EXPECT_EQ(base().valor("CATALOGOS", "select descripcion from catarticulos").toString(), "TORNILLO");
    EXPECT_EQ(base().valor("CATALOGOS", "select count(*) from catalogos").toInt(), 1);

    // The same code in another catalogue is another article; from sub-items
    // stores just the same.
    ArticuloRec otro = articulo("C2", "A1");
    // The same code in catalogue C2 saves, here with the third argument true.
    store.GuardarArticulo(otro, true, true, ok);
    EXPECT_TRUE(ok);
}

// The list comes by article code; an empty catalogue lists nothing; a delete
// removes only that catalogue's article and reports a missing one.
TEST_P(clArticulosTest, ListaEnOrdenYBorra) {
    bool ok = false;
    // Saved out of order, so the listing has to sort.
    for (const char* c : {"B2", "A10", "B1", "A2"}) {
        ArticuloRec a = articulo("C1", c);
        store.GuardarArticulo(a, true, false, ok);
        ASSERT_TRUE(ok);
    }
    // The same code B1 in C2 shows that a delete keeps other catalogues' articles.
    ArticuloRec a = articulo("C2", "B1");
    store.GuardarArticulo(a, true, false, ok);

    std::vector<ArticuloRec> lista;
    bool encontrado = false;
    store.ListarArticulos("C1", lista, encontrado);
    ASSERT_TRUE(encontrado);
    QStringList codigos;
    for (const auto& r : lista)
        codigos << r.idarticulo;
    // Text order: A10 comes before A2 because "1" sorts before "2".
    EXPECT_EQ(codigos, (QStringList{"A10", "A2", "B1", "B2"}));

    // An unknown catalogue gives found false and an empty list.
    store.ListarArticulos("VACIO", lista, encontrado);
    EXPECT_FALSE(encontrado);
    EXPECT_TRUE(lista.empty());

    bool borrado = false;
    store.BorrarArticulo("C1", "B1", borrado);
    EXPECT_TRUE(borrado);
    // A second delete finds nothing, reports false and gives a reason.
    store.BorrarArticulo("C1", "B1", borrado);
    EXPECT_FALSE(borrado);
    EXPECT_FALSE(store.UltimoMotivo().isEmpty());
    // C2's B1 is untouched.
    EXPECT_EQ(base().valor("CATALOGOS", "select count(*) from catarticulos where idarticulo = 'B1'").toInt(), 1);
}

// Catalogues: the first article of a new code creates its catalogue row;
// description and datum of a known one; the warning for an unknown one.
TEST_P(clArticulosTest, CatalogosDescripcionYDato) {
    base().cargar("CATALOGOS", "insert into catalogos (idcatalogo, descripcion, dato) values ('REP', 'Repuestos', 'MARCA X');");
    EXPECT_EQ(store.DescripcionCatalogo("REP"), "Repuestos");
    // Lookup by catalogue code ignores case.
    EXPECT_EQ(store.DatoCatalogo("rep"), "MARCA X");
    EXPECT_TRUE(store.DescripcionCatalogo("NADA").startsWith("Advertencia: CATALOGO"));
    EXPECT_EQ(store.DatoCatalogo("NADA"), "");

    bool ok = false;
    ArticuloRec a = articulo("NUEVO", "A1");
    store.GuardarArticulo(a, true, false, ok);
    ASSERT_TRUE(ok);
    // A new code's catalogue row takes the code as its description and has no datum.
    EXPECT_EQ(store.DescripcionCatalogo("NUEVO"), "NUEVO");
    EXPECT_EQ(store.DatoCatalogo("NUEVO"), "");
    // The known catalogue is not touched by its articles.
    ArticuloRec b = articulo("REP", "A1");
    store.GuardarArticulo(b, true, false, ok);
    EXPECT_EQ(store.DescripcionCatalogo("REP"), "Repuestos");
    // Only REP and NUEVO, so the REP article added no catalogue row.
    EXPECT_EQ(base().valor("CATALOGOS", "select count(*) from catalogos").toInt(), 2);
}

// The chooser lists the catalogues by code and hands back the chosen one
// whole (code, description, datum); leaving it gives an empty code.
TEST_P(clArticulosTest, ElegirCatalogo) {
    base().cargar("CATALOGOS",
                  "insert into catalogos (idcatalogo, descripcion, dato) values ('REPUESTOS', 'Repuestos', 'MARCA X');\n"
                  "insert into catalogos (idcatalogo, descripcion, dato) values ('INDU', 'Indumentaria', null);");
    UiHost::ScriptedHost host;
    QStringList vistos;
    // Records the list rows in display order, then types lowercase "rep" to choose REPUESTOS.
    host.modales.push_back([&](QDialog& d) {
        auto& f = static_cast<FrmListado&>(d);
        for (int i = 0; i < f.LstCod->count(); ++i)
            vistos << f.LstCod->item(i)->text();
        QTest::keyClicks(f.TxtBs, QStringLiteral("rep"));
        QTest::keyClick(f.TxtBs, Qt::Key_Return);
    });
    CatalogoRec rec;
    store.ElegirCatalogo(rec);
    // Rows read "code (description)", sorted by code.
    EXPECT_EQ(vistos, (QStringList{"INDU (Indumentaria)", "REPUESTOS (Repuestos)"}));
    EXPECT_EQ(rec.idcatalogo, "REPUESTOS");
    EXPECT_EQ(rec.descripcion, "Repuestos");
    EXPECT_EQ(rec.dato, "MARCA X");

    // Escape leaves the chooser, giving an empty code and no message.
    host.modales.push_back([](QDialog& d) { QTest::keyClick(static_cast<FrmListado&>(d).TxtBs, Qt::Key_Escape); });
    store.ElegirCatalogo(rec);
    EXPECT_TRUE(rec.idcatalogo.isEmpty());
    EXPECT_TRUE(host.mensajes.empty());
}

class DemoCatalogosTest : public PruebaConBase {
protected:
    // The base starts as a new database holding demo data.
    bool conDatosDemo() const override { return true; }
};
QUENDA_EN_AMBOS_MOTORES(DemoCatalogosTest);

// A new database brings demo catalogues, each with its datum, and articles
// that belong to them.
TEST_P(DemoCatalogosTest, CatalogosDeDemostracion) {
    // Three catalogues with a datum, twelve articles, and none without its catalogue.
    EXPECT_EQ(base().valor("CATALOGOS", "select count(*) from catalogos where dato is not null").toInt(), 3);
    EXPECT_EQ(base().valor("CATALOGOS", "select count(*) from catarticulos").toInt(), 12);
    EXPECT_EQ(base().valor("CATALOGOS", "select count(*) from catarticulos a where not exists "
                                        "(select 1 from catalogos c where c.idcatalogo = a.idcatalogo)")
                  .toInt(),
              0);
    clArticulos store;
    store.Conectar(&broker());
    std::vector<ArticuloRec> lista;
    bool encontrado = false;
    store.ListarArticulos("TEXTIL", lista, encontrado);
    EXPECT_TRUE(encontrado);
    EXPECT_EQ(store.DatoCatalogo("TEXTIL"), "ALGODONERA");
}

// The demo articles' suffix strings are what the suffix check keeps as they are.
TEST_P(DemoCatalogosTest, SufijosDeDemostracionAceptados) {
    UiHost::ScriptedHost host;
    auto cn = broker().getDataConnectionByEntity("CATALOGOS");
    cn->Sql = "select idarticulo, ncm, sufijos from catarticulos order by idarticulo";
    EntityStore::Recordset rs;
    ASSERT_TRUE(cn->crearrs(rs));
    for (; !rs.Eof(); rs.MoveNext()) {
        QString posicion = rs.Fields("ncm").toString(), sufijos = rs.Fields("sufijos").toString();
        const QString antes = sufijos;
        QString articulo = rs.Fields("idarticulo").toString(), dato;
        // For every demo article, VerificarSufijos returns the suffix string unchanged.
        EXPECT_EQ(Global::VerificarSufijos(posicion, sufijos, 2, articulo, dato), antes) << articulo.toStdString();
    }
    // Only the positions without suffix groups say so.
    for (const QString& t : host.textos())
        EXPECT_EQ(t, "No se encontro Sufijo en el nomenclador");
    // No dialog was opened during the checks.
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
}
