#include "BaseDePrueba.h"

#include "app/FrmListado.h"
#include "app/Global.h"
#include "catalog/FilasModelo.h"
#include "catalog/FrmCatArticulos.h"
#include "components/Companion.h"
#include "platform/ControlTag.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Sistema.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTreeView>

namespace {

const char* kFixture =
    "insert into catalogos (idcatalogo, descripcion, dato) values ('REP', 'Repuestos', 'MARCA X');\n"
    "insert into catalogos (idcatalogo, descripcion, dato) values ('OTRO', 'Otro catalogo', null);\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, idunidad, preciounitario, kgneto, "
    "sufijos, naladisa, Descripcion_Maria, otros, Idpais, estadomerc, codigoean, biendeuso, usuario) values "
    "('REP', 'B2', 'BOMBA', '8413.70.80.900X', '07', 10.5, 2, 'AA(Y)-', 'NAL1', 'DJAI B2', 'OT', '203', '1', "
    "'779', 'S', 'luis');\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, idunidad, preciounitario, usuario) values "
    "('REP', 'A1', 'ARANDELA', '8481.80.99.900K', '01', 3, 'ana');\n";

} // namespace

class FrmCatArticulosTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        base().cargar("CATALOGOS", kFixture);
        Sistema::FijarNombreUsuario(QStringLiteral("ana"));
        Companion::Limpiar();
        host = std::make_unique<UiHost::ScriptedHost>();
        llamadasVerificador.clear();
        FrmCatArticulos::VerificarSufijos = [this](QString& posicion, QString& sufijos, short modo, QString& articulo,
                                                   QString& dato) {
            llamadasVerificador << (posicion + "|" + sufijos + "|" + QString::number(modo) + "|" + articulo + "|" + dato);
            return respuestaVerificador;
        };
        frm = new FrmCatArticulos;
        frm->setAttribute(Qt::WA_DeleteOnClose);
        frm->show();
        QApplication::setActiveWindow(frm);
        QApplication::processEvents();
    }
    void TearDown() override {
        delete frm.data();
        FrmCatArticulos::VerificarSufijos = nullptr;
        host.reset();
        Sistema::FijarNombreUsuario(std::nullopt);
        Global::gSbtMantCodart = false;
        PruebaConBase::TearDown();
    }

    // Types a catalogue code and confirms it with Enter.
    void listar(const QString& catalogo) {
        frm->TxtIdCatalogo->setFocus();
        frm->TxtIdCatalogo->clear();
        QTest::keyClicks(frm->TxtIdCatalogo, catalogo);
        QTest::keyClick(frm->TxtIdCatalogo, Qt::Key_Return);
    }
    QStringList codigos() const {
        QStringList r;
        for (int i = 0; i < frm->modeloArticulos->filas(); ++i)
            r << frm->modeloArticulos->texto(i, 0);
        return r;
    }
    // Fills a new article's boxes (mode 1) as a user types them.
    void escribirArticulo(const QString& codigo) {
        frm->TxtCatalogo->setText(codigo);
        frm->TxtArtDesc->setPlainText("VALVULA 'ESFERICA'");
        frm->TxtPosicion->setText("8481.80.99.900K");
        frm->TxtUnidad->setText("07");
        frm->TxtUnitario->setText("1,5");
        frm->txtKgUnitario->setText("0.75");
        frm->txtDescripcion_Maria->setText(" VALVULA 'DJAI' ");
        frm->TxtIdEstadoMercaderia->setText("1");
    }
    void grabarConEnter() {
        frm->TxtIdEstadoMercaderia->setFocus();
        QTest::keyClick(frm->TxtIdEstadoMercaderia, Qt::Key_Return);
    }
    QVariant valor(const QString& sql) { return base().valor("CATALOGOS", sql); }
    int articulos() { return valor("select count(*) from catarticulos").toInt(); }

    std::unique_ptr<UiHost::ScriptedHost> host;
    QPointer<FrmCatArticulos> frm;
    QStringList llamadasVerificador;
    QString respuestaVerificador = QStringLiteral("AA(X)-");
};
QUENDA_EN_AMBOS_MOTORES(FrmCatArticulosTest);

// The window opens in entry mode with its design texts and the article box off.
TEST_P(FrmCatArticulosTest, AbreEnModoCarga) {
    EXPECT_EQ(frm->windowTitle(), "Catalogo");
    EXPECT_EQ(frm->lbTitulo->text(), "Administración de CATALOGO");
    EXPECT_EQ(frm->Modo(), 1);
    EXPECT_EQ(frm->Sb->text(), "[F6] Listados - [F9] Lista de Artículos - [F11] Imprimir Catálogos - [ESC] Salir");
    EXPECT_FALSE(frm->TxtCatalogo->isEnabled());
    EXPECT_EQ(frm->TxtUnitario->text(), "0");
    EXPECT_EQ(frm->txtKgUnitario->text(), "0");
    EXPECT_FALSE(frm->LbLapi->isVisible());
    EXPECT_EQ(frm->LstArticulos->model()->columnCount(), 6);
    EXPECT_EQ(ControlTag::Tag(frm->TxtIdpais), "LL-PAIS");
}

// F9 on an empty list keeps entry mode; with rows it switches to the list
// and back, each mode with its colour, legend and enabled boxes.
TEST_P(FrmCatArticulosTest, ModosColoresYLeyendas) {
    frm->TxtIdCatalogo->setFocus();
    const QColor antes = frm->LstArticulos->palette().color(QPalette::Base);
    QTest::keyClick(frm->TxtIdCatalogo, Qt::Key_F9);
    EXPECT_EQ(frm->Modo(), 1);
    EXPECT_EQ(frm->LstArticulos->palette().color(QPalette::Base), antes);
    EXPECT_TRUE(frm->TxtIdCatalogo->isEnabled());

    listar("REP");
    QTest::keyClick(frm->TxtIdCatalogo, Qt::Key_F9);
    EXPECT_EQ(frm->Modo(), 2);
    EXPECT_EQ(frm->LstArticulos->palette().color(QPalette::Base), QColor(255, 224, 192));
    EXPECT_EQ(frm->Sb->text(), "[ENTER] SELECCIONAR ARTICULO - [+] EXPANDIR - [-] CONTRAER - [F6] BUSCAR - [F9] "
                               "VOLVER - [ESC] SALIR");
    EXPECT_TRUE(frm->LstArticulos->hasFocus());
    EXPECT_EQ(frm->LstArticulos->currentIndex().row(), 0);
    EXPECT_FALSE(frm->TxtIdCatalogo->isEnabled());
    EXPECT_FALSE(frm->TxtArtDesc->isEnabled());
    EXPECT_FALSE(frm->ckBiendeUso->isEnabled());

    QTest::keyClick(frm->LstArticulos, Qt::Key_F9);
    EXPECT_EQ(frm->Modo(), 1);
    EXPECT_EQ(frm->LstArticulos->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(frm->Sb->text(), "[F6] LISTADOS - [F9] LISTA DE ARTICULO - [F11] IMPRIMIR - [ESC] SALIR");
    EXPECT_TRUE(frm->TxtArtDesc->isEnabled());
    EXPECT_TRUE(frm->ckBiendeUso->isEnabled());
    EXPECT_TRUE(frm->TxtCatalogo->hasFocus());
    EXPECT_EQ(frm->TxtIdCatalogo->text(), "REP");
}

// The catalogue box turns the article box on and off; emptying it empties the list.
TEST_P(FrmCatArticulosTest, CatalogoHabilitaArticulo) {
    listar("REP");
    EXPECT_TRUE(frm->TxtCatalogo->isEnabled());
    EXPECT_EQ(codigos().size(), 2);
    frm->TxtIdCatalogo->setText("   ");
    EXPECT_FALSE(frm->TxtCatalogo->isEnabled());
    EXPECT_EQ(codigos().size(), 0);
    QTest::keyClicks(frm->TxtIdCatalogo, "X");
    EXPECT_TRUE(frm->TxtCatalogo->isEnabled());
}

// Enter on a typed catalogue lists its articles by code with the six
// cells, and brings its description and datum; an unknown one lists
// nothing and warns in the description box.
TEST_P(FrmCatArticulosTest, EnterEnCatalogoLista) {
    listar("rep");
    ASSERT_EQ(codigos(), (QStringList{"A1", "B2"}));
    QStringList celdas;
    for (int c = 0; c < 6; ++c)
        celdas << frm->modeloArticulos->texto(1, c);
    EXPECT_EQ(celdas.mid(0, 5), (QStringList{"B2", "BOMBA", "8413.70.80.900X", QLocale().toString(10.5), "luis"}));
    EXPECT_EQ(frm->TxtDescCatalogo->text(), "Repuestos");
    EXPECT_EQ(ControlTag::Tag(frm->TxtDescCatalogo), "MARCA X");
    EXPECT_TRUE(frm->TxtCatalogo->hasFocus()); // Enter moved on

    listar("NADA");
    EXPECT_TRUE(codigos().isEmpty());
    EXPECT_TRUE(frm->TxtDescCatalogo->text().startsWith("Advertencia: CATALOGO"));
    EXPECT_EQ(ControlTag::Tag(frm->TxtDescCatalogo), "");
    EXPECT_TRUE(host->mensajes.empty());
}

// F6 in the catalogue box: a choice fills code and datum and lists the
// catalogue, its description emptied again without SbtMantCodart; leaving
// the chooser changes nothing.
TEST_P(FrmCatArticulosTest, F6EligeCatalogo) {
    frm->TxtIdCatalogo->setFocus();
    frm->TxtArtDesc->setPlainText("algo");
    host->modales.push_back([](QDialog& d) {
        auto& f = static_cast<FrmListado&>(d);
        QTest::keyClicks(f.TxtBs, "REP");
        QTest::keyClick(f.TxtBs, Qt::Key_Return);
    });
    QTest::keyClick(frm->TxtIdCatalogo, Qt::Key_F6);
    EXPECT_EQ(frm->TxtIdCatalogo->text(), "REP");
    EXPECT_EQ(frm->TxtDescCatalogo->text(), "");
    EXPECT_EQ(ControlTag::Tag(frm->TxtDescCatalogo), "MARCA X");
    EXPECT_EQ(codigos(), (QStringList{"A1", "B2"}));
    EXPECT_EQ(frm->TxtArtDesc->toPlainText(), "");

    host->modales.push_back([](QDialog& d) { QTest::keyClick(static_cast<FrmListado&>(d).TxtBs, Qt::Key_Escape); });
    QTest::keyClick(frm->TxtIdCatalogo, Qt::Key_F6);
    EXPECT_EQ(frm->TxtIdCatalogo->text(), "REP");
    EXPECT_EQ(ControlTag::Tag(frm->TxtDescCatalogo), "MARCA X");
    EXPECT_EQ(codigos().size(), 2);

    // With SbtMantCodart the description stays.
    Global::gSbtMantCodart = true;
    host->modales.push_back([](QDialog& d) {
        auto& f = static_cast<FrmListado&>(d);
        QTest::keyClicks(f.TxtBs, "OTRO");
        QTest::keyClick(f.TxtBs, Qt::Key_Return);
    });
    QTest::keyClick(frm->TxtIdCatalogo, Qt::Key_F6);
    EXPECT_EQ(frm->TxtIdCatalogo->text(), "OTRO");
    EXPECT_EQ(frm->TxtDescCatalogo->text(), "Otro catalogo");
}

// The position box upper-cases as typed and formats on Enter: twelve
// characters without a point take the points, fifteen turn commas into
// points, anything else beeps and the Enter goes nowhere.
TEST_P(FrmCatArticulosTest, PosicionAlEnter) {
    listar("REP");
    struct Caso {
        const char* tipeado;
        const char* queda;
        bool sigue;
    };
    const Caso casos[] = {
        {"84818099900k", "8481.80.99.900K", true},   {"8481,80,99,900k", "8481.80.99.900K", true},
        {"8481.80.99.900K", "8481.80.99.900K", true}, {"8481.8099900", "8481.8099900", false},
        {"8481", "8481", false},                      {"8481809990", "8481809990", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipeado);
        frm->TxtPosicion->clear();
        frm->TxtPosicion->setFocus();
        QTest::keyClicks(frm->TxtPosicion, c.tipeado);
        QTest::keyClick(frm->TxtPosicion, Qt::Key_Return);
        EXPECT_EQ(frm->TxtPosicion->text(), c.queda);
        EXPECT_EQ(frm->TxtUnidad->hasFocus(), c.sigue);
        EXPECT_EQ(frm->TxtPosicion->hasFocus(), !c.sigue);
    }
}

// The save's checks, in order, each with its message, icon and focus;
// nothing is stored and the suffix check is not asked.
TEST_P(FrmCatArticulosTest, ChequeosDelGrabado) {
    listar("REP");
    struct Caso {
        const char* nombre;
        std::function<void(FrmCatArticulos&)> romper;
        const char* mensaje;
        int icono;
    };
    const std::vector<Caso> casos = {
        {"sin artículo", [](FrmCatArticulos& f) { f.TxtCatalogo->setText("  "); },
         "Debe ingresar un Nombre o Código de Articulo", UiHost::vbInformation},
        {"posición corta", [](FrmCatArticulos& f) { f.TxtPosicion->setText("8481.80.99.900"); },
         "Debe ingresar una POSICION del Nomenclador", UiHost::vbInformation},
        {"sin unidad", [](FrmCatArticulos& f) { f.TxtUnidad->setText(" "); }, "Debe ingresar el Codigo de UNIDAD",
         UiHost::vbExclamation},
        {"valor no numérico", [](FrmCatArticulos& f) { f.TxtUnitario->setText("12a"); },
         "Debe ingresar un valor numeric en el campo VALOR UNITARIO", UiHost::vbExclamation},
    };
    QLineEdit* FrmCatArticulos::*focos[] = {&FrmCatArticulos::TxtCatalogo, &FrmCatArticulos::TxtPosicion,
                                             &FrmCatArticulos::TxtUnidad, &FrmCatArticulos::TxtUnitario};
    for (size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].nombre);
        escribirArticulo("N1");
        // Every earlier check broken as well: the first one wins.
        for (size_t j = i; j < casos.size(); ++j)
            casos[j].romper(*frm);
        host->limpiar();
        host->respuestas.push_back(UiHost::vbOK);
        grabarConEnter();
        ASSERT_EQ(host->mensajes.size(), 1u);
        EXPECT_EQ(host->mensajes[0].texto, casos[i].mensaje);
        EXPECT_EQ(host->mensajes[0].icono(), casos[i].icono);
        EXPECT_TRUE(((*frm).*focos[i])->hasFocus());
        EXPECT_TRUE(llamadasVerificador.isEmpty());
        EXPECT_EQ(articulos(), 2);
        EXPECT_EQ(host->puntero, UiHost::vbArrow);
    }
}

// A new article is saved with what the boxes hold: the unit value and net
// kilos read with either separator, a blank unit value as 0, the DJAI text's
// quotes as blanks (the description keeps them), the suffix check's string;
// the list shows it and the boxes are cleared for the next one.
TEST_P(FrmCatArticulosTest, GrabaArticuloNuevo) {
    listar("REP");
    escribirArticulo("N1");
    frm->ckBiendeUso->setChecked(true);
    grabarConEnter();
    EXPECT_TRUE(host->mensajes.empty()) << host->textos().join("|").toStdString();
    ASSERT_EQ(llamadasVerificador, (QStringList{"8481.80.99.900K||1|N1|MARCA X"}));
    EXPECT_EQ(codigos(), (QStringList{"A1", "B2", "N1"}));
    EXPECT_DOUBLE_EQ(valor("select preciounitario from catarticulos where idarticulo = 'N1'").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(valor("select kgneto from catarticulos where idarticulo = 'N1'").toDouble(), 0.75);
    EXPECT_EQ(valor("select Descripcion_Maria from catarticulos where idarticulo = 'N1'").toString(),
              "VALVULA  DJAI ");
    EXPECT_EQ(valor("select descripcion from catarticulos where idarticulo = 'N1'").toString(),
              "VALVULA 'ESFERICA'");
    EXPECT_EQ(valor("select sufijos from catarticulos where idarticulo = 'N1'").toString(), "AA(X)-");
    EXPECT_EQ(valor("select biendeuso from catarticulos where idarticulo = 'N1'").toString(), "S");
    EXPECT_EQ(valor("select usuario from catarticulos where idarticulo = 'N1'").toString(), "ana");
    // Cleared: the catalogue stays, the article box is empty and focused.
    EXPECT_EQ(frm->TxtIdCatalogo->text(), "REP");
    EXPECT_EQ(frm->TxtCatalogo->text(), "");
    EXPECT_EQ(frm->TxtArtDesc->toPlainText(), "");
    EXPECT_TRUE(frm->TxtCatalogo->hasFocus());

    // A blank unit value is saved as 0 and the box shows "0"; kept boxes
    // stay as they were with "Mantener datos al grabar".
    escribirArticulo("N2");
    frm->TxtUnitario->setText("  ");
    frm->chDatos->setChecked(true);
    grabarConEnter();
    EXPECT_DOUBLE_EQ(valor("select preciounitario from catarticulos where idarticulo = 'N2'").toDouble(), 0);
    EXPECT_EQ(frm->TxtUnitario->text(), "0");
    EXPECT_EQ(frm->TxtCatalogo->text(), "N2");
    EXPECT_EQ(frm->TxtArtDesc->toPlainText(), "VALVULA 'ESFERICA'");
    EXPECT_EQ(frm->txtSufijos->text(), "AA(X)-");
    EXPECT_TRUE(frm->TxtCatalogo->hasFocus());

    // Saving the same code again as new: the store refuses and says so; nothing changes.
    host->respuestas.push_back(UiHost::vbOK);
    grabarConEnter();
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_TRUE(host->mensajes[0].texto.startsWith("No se grabó el artículo: ")) << host->mensajes[0].texto.toStdString();
    EXPECT_EQ(articulos(), 4);
}

// The suffix check decides: its error or an empty answer store nothing and
// keep the stored suffixes, with the focus on the position; "SIN SUFIJOS"
// is stored as given.
TEST_P(FrmCatArticulosTest, ResultadosDelChequeoDeSufijos) {
    listar("REP");
    // Modify B2 from the list.
    QTest::keyClick(frm->TxtIdCatalogo, Qt::Key_F9);
    frm->LstArticulos->setCurrentIndex(frm->modeloArticulos->index(1, 0));
    QTest::keyClick(frm->LstArticulos, Qt::Key_Return);
    ASSERT_EQ(frm->TxtCatalogo->text(), "B2");
    ASSERT_EQ(frm->txtSufijos->text(), "AA(Y)-");

    for (const char* respuesta : {"##ERRORNCM##", ""}) {
        SCOPED_TRACE(respuesta);
        respuestaVerificador = respuesta;
        frm->TxtArtDesc->setPlainText("CAMBIADA");
        frm->AgregarArticuloEx(false, 0);
        EXPECT_TRUE(frm->TxtPosicion->hasFocus());
        EXPECT_EQ(frm->txtSufijos->text(), "AA(Y)-");
        EXPECT_EQ(valor("select sufijos from catarticulos where idarticulo = 'B2'").toString(), "AA(Y)-");
        EXPECT_EQ(valor("select descripcion from catarticulos where idarticulo = 'B2'").toString(), "BOMBA");
    }
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_EQ(llamadasVerificador.value(0), "8413.70.80.900X|AA(Y)-|1|B2|MARCA X");

    respuestaVerificador = "SIN SUFIJOS";
    grabarConEnter();
    EXPECT_EQ(valor("select sufijos from catarticulos where idarticulo = 'B2'").toString(), "SIN SUFIJOS");
    EXPECT_EQ(valor("select descripcion from catarticulos where idarticulo = 'B2'").toString(), "CAMBIADA");
    // Back to the list after the save of a listed article.
    EXPECT_EQ(frm->Modo(), 2);
    EXPECT_TRUE(frm->LstArticulos->hasFocus());
    EXPECT_FALSE(frm->TxtArtDesc->isEnabled());
    EXPECT_EQ(articulos(), 2);
}

// Enter on a code the catalogue lacks empties the article boxes except
// NALADISA and the DJAI text; with "Mantener datos al grabar" nothing changes.
// A listed code fills every box.
TEST_P(FrmCatArticulosTest, ArticuloNoEncontrado) {
    listar("REP");
    frm->TxtCatalogo->setText("B2");
    QTest::keyClick(frm->TxtCatalogo, Qt::Key_Return);
    EXPECT_EQ(frm->TxtArtDesc->toPlainText(), "BOMBA");
    EXPECT_EQ(frm->TxtUnitario->text(), QLocale().toString(10.5));
    EXPECT_EQ(frm->txtKgUnitario->text(), "2");
    EXPECT_EQ(frm->TxtIdpais->text(), "203");
    EXPECT_EQ(frm->TxtCodigoEAN->text(), "779");
    EXPECT_TRUE(frm->ckBiendeUso->isChecked());
    EXPECT_TRUE(frm->txtOtros->hasFocus());

    frm->chDatos->setChecked(true);
    frm->TxtCatalogo->setFocus();
    frm->TxtCatalogo->setText("ZZ");
    QTest::keyClick(frm->TxtCatalogo, Qt::Key_Return);
    EXPECT_EQ(frm->TxtArtDesc->toPlainText(), "BOMBA");
    EXPECT_EQ(frm->txtSufijos->text(), "AA(Y)-");

    frm->chDatos->setChecked(false);
    frm->TxtCatalogo->setFocus();
    QTest::keyClick(frm->TxtCatalogo, Qt::Key_Return);
    for (QLineEdit* c : {frm->TxtPosicion, frm->TxtUnidad, frm->TxtUnitario, frm->txtSufijos, frm->TxtIdpais,
                         frm->TxtIdEstadoMercaderia, frm->TxtCodigoEAN, frm->txtKgUnitario, frm->txtOtros})
        EXPECT_EQ(c->text(), "") << c->objectName().toStdString();
    EXPECT_EQ(frm->TxtArtDesc->toPlainText(), "");
    EXPECT_FALSE(frm->ckBiendeUso->isChecked());
    EXPECT_EQ(frm->TxtNaladisa->text(), "NAL1");
    EXPECT_EQ(frm->txtDescripcion_Maria->text(), "DJAI B2");
    EXPECT_EQ(frm->TxtCatalogo->text(), "ZZ");
    // Enter on an empty code does nothing yet.
    frm->TxtCatalogo->setFocus();
    frm->TxtCatalogo->clear();
    QTest::keyClick(frm->TxtCatalogo, Qt::Key_Return);
    EXPECT_TRUE(host->mensajes.empty());
}

// Delete in the list asks; Yes removes the article and clears the boxes,
// No keeps it, and a store that no longer finds it says so and keeps the list.
TEST_P(FrmCatArticulosTest, EliminaArticulo) {
    listar("REP");
    frm->LstArticulos->setFocus();
    frm->LstArticulos->setCurrentIndex(frm->modeloArticulos->index(0, 0));
    host->respuestas.push_back(UiHost::vbNo);
    QTest::keyClick(frm->LstArticulos, Qt::Key_Delete);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, "Confirma eliminar el articulo: A1 del catalogo: REP");
    EXPECT_EQ(host->mensajes[0].botones(), UiHost::vbYesNo);
    EXPECT_EQ(codigos().size(), 2);

    // Another workstation deleted it meanwhile.
    base().ejecutar("CATALOGOS", "delete from catarticulos where idarticulo = 'A1'");
    host->limpiar();
    host->respuestas = {UiHost::vbYes, UiHost::vbOK};
    QTest::keyClick(frm->LstArticulos, Qt::Key_Delete);
    ASSERT_EQ(host->mensajes.size(), 2u);
    EXPECT_TRUE(host->mensajes[1].texto.startsWith("No se eliminó el artículo: "));
    EXPECT_EQ(codigos().size(), 2);

    frm->LstArticulos->setCurrentIndex(frm->modeloArticulos->index(1, 0));
    frm->TxtArtDesc->setPlainText("x");
    host->limpiar();
    host->respuestas = {UiHost::vbYes};
    QTest::keyClick(frm->LstArticulos, Qt::Key_Delete);
    EXPECT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(codigos(), QStringList{});
    EXPECT_EQ(articulos(), 0);
    EXPECT_EQ(frm->TxtArtDesc->toPlainText(), "");
    EXPECT_EQ(frm->TxtIdCatalogo->text(), "REP");
    // Delete on an empty list does nothing.
    QTest::keyClick(frm->LstArticulos, Qt::Key_Delete);
    EXPECT_EQ(host->mensajes.size(), 1u);
}

// F11 prints through the catalogue printer, which says it is not installed.
TEST_P(FrmCatArticulosTest, F11ImprimeConElComponente) {
    frm->TxtIdCatalogo->setFocus();
    host->respuestas.push_back(UiHost::vbOK);
    QTest::keyClick(frm->TxtIdCatalogo, Qt::Key_F11);
    EXPECT_EQ(Companion::Llamadas(), (QStringList{"CatalogPrinter.App.LinkODB=CATALOGOS", "CatalogPrinter.App.Mostrar"}));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, Companion::TextoNoInstalado("CatalogPrinter.App"));
}

// Code lists: a choice fills the unit box, a cancelled list leaves it.
TEST_P(FrmCatArticulosTest, ListasDeCodigos) {
    base().cargar("SYSTABLAS", "insert into unidades (id, descripcion) values ('07', 'UNIDAD');");
    listar("REP");
    frm->TxtUnidad->setText("01");
    frm->TxtUnidad->setFocus();
    host->modales.push_back([](QDialog& d) { QTest::keyClick(static_cast<FrmListado&>(d).TxtBs, Qt::Key_Escape); });
    QTest::keyClick(frm->TxtUnidad, Qt::Key_F6);
    EXPECT_EQ(frm->TxtUnidad->text(), "01");
    host->modales.push_back([](QDialog& d) {
        auto& f = static_cast<FrmListado&>(d);
        QTest::keyClicks(f.TxtBs, " UNI");
        QTest::keyClick(f.TxtBs, Qt::Key_Return);
    });
    QTest::keyClick(frm->TxtUnidad, Qt::Key_F6);
    EXPECT_EQ(frm->TxtUnidad->text(), "07");
}

// Arrow navigation is off while the description box has the focus; the
// list sorts by a clicked column; Escape closes the window.
TEST_P(FrmCatArticulosTest, DescripcionOrdenYEscape) {
    listar("REP");
    frm->TxtArtDesc->setFocus();
    EXPECT_TRUE(Global::gNoNavegarConFlechas);
    frm->TxtPosicion->setFocus();
    EXPECT_FALSE(Global::gNoNavegarConFlechas);

    frm->LstArticulos->header()->sectionClicked(1); // by description: ARANDELA, BOMBA
    EXPECT_EQ(codigos(), (QStringList{"A1", "B2"}));
    frm->LstArticulos->header()->sectionClicked(4); // by user: ana, luis
    EXPECT_EQ(codigos(), (QStringList{"A1", "B2"}));
    frm->LstArticulos->header()->sectionClicked(2); // by position: 8413 before 8481
    EXPECT_EQ(codigos(), (QStringList{"B2", "A1"}));

    QTest::keyClick(frm->TxtPosicion, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(frm.isNull() || !frm->isVisible());
    EXPECT_TRUE(host->mensajes.empty());
}
