#include "VentanaSubItemsDePrueba.h"

#include "catalog/FilasModelo.h"
#include "catalog/FrmCatArticulosBuscar.h"
#include "platform/ControlTag.h"
#include "platform/UserSettings.h"
#include "subitems/FrmSubItems.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

// A goods line taken from a catalogue article: the catalogue box, the article
// box with its pick list, and the lookup that fills the entry.
class FrmSubItemsArticuloTest : public VentanaSubItemsDePrueba {
protected:
    void SetUp() override {
        VentanaSubItemsDePrueba::SetUp();
        if (IsSkipped()) return;
        valorCat_ = Global::gValorCat;
        mantDatos_ = Global::gSbtMantDatos;
        Global::gValorCat = 1;
        Global::gSbtMantDatos = false;
        posicion("8481.80.99", "900", "K", "VALVULAS", "LAS DEMAS", "07", "", QVariant());
        posicion("8471.30.12", "100", "W", "MAQUINAS", "PORTATILES", "07", "", QVariant());
        sufijo(QStringLiteral("8481.80.99.900"), QStringLiteral("AA"));
        sufijo(QStringLiteral("8481.80.99.900"), QStringLiteral("EM01"));
        sufijo(QStringLiteral("8481.80.99.900"), QStringLiteral("MA01"));
        base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("insert into pais (id, descripcion) values (?, ?)"),
                        {QStringLiteral("203"), QStringLiteral("ITALIA")});
        base().cargar(QStringLiteral("CATALOGOS"),
                      QStringLiteral(
                          "insert into catalogos (idcatalogo, descripcion, dato) values ('REP', 'Repuestos', 'ACME');\n"
                          "insert into catalogos (idcatalogo, descripcion, dato) values ('VACIO', 'Sin articulos', 'V');\n"
                          "insert into catarticulos (idcatalogo, idarticulo, descripcion, Descripcion_Maria, Idpais, "
                          "idpaisproc, idunidad, preciounitario, kgneto, estadomerc, biendeuso, filler, otros, naladisa, "
                          "codigoean, ncm, sufijos, usuario, fecha) values ('REP', 'V100', 'VALVULA DE BRONCE', "
                          "'VALVULA BRONCE', '203', '203', '07', 12.5, 0.35, '', 'S', 'F1', 'OT', '8481.80', '779001', "
                          "'8481.80.99.900K', 'AA(ACME)-EM01-', 'ana', '2026-11-30 10:00:00');\n"
                          "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, idunidad, preciounitario, "
                          "kgneto, biendeuso, sufijos) values ('REP', 'V200', 'VALVULA DE ACERO', '8481.80.99.900K', "
                          "'07', 48.9, 1.2, '', 'AA(ACME)-EM01-');\n"));
        f = abrir();
        ASSERT_NE(f, nullptr);
        f->TxtIdCatalogo->setText(QStringLiteral("REP"));
    }
    void TearDown() override {
        Global::gValorCat = valorCat_;
        Global::gSbtMantDatos = mantDatos_;
        VentanaSubItemsDePrueba::TearDown();
    }
    // A pick-list script: the rows it was shown, then the article typed in its search box and Enter (or Escape).
    std::function<void(QDialog&)> lista(const QString& articulo) {
        return [this, articulo](QDialog& d) {
            auto& l = static_cast<FrmCatArticulosBuscar&>(d);
            filasVistas.clear();
            for (int i = 0; i < l.modelo->filas(); ++i)
                filasVistas << QStringList{l.modelo->texto(i, 0), l.modelo->texto(i, 1), l.modelo->texto(i, 2),
                                           l.modelo->texto(i, 3)}
                                   .join(QLatin1Char('|'));
            if (articulo.isEmpty()) {
                QTest::keyClick(l.Lst, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(l.txtBuscar, articulo);
            QTest::keyClick(l.txtBuscar, Qt::Key_Return);
        };
    }
    FrmSubItems* f = nullptr;
    QStringList filasVistas;
    short valorCat_ = 1;
    bool mantDatos_ = false;
};
QUENDA_EN_AMBOS_MOTORES(FrmSubItemsArticuloTest);

// F6 on the article box shows the catalogue's articles; the one chosen fills
// the entry, its position looked up and its suffixes rebuilt.
TEST_P(FrmSubItemsArticuloTest, F6EligeArticuloYLlenaLaEntrada) {
    host->modales.push_back(lista(QStringLiteral("V1")));
    QTest::keyClick(f->txtIdArticulo, Qt::Key_F6);
    EXPECT_EQ(host->modalesMostrados, QStringList{"FrmCatArticulosBuscar"});
    ASSERT_EQ(filasVistas.size(), 2);
    EXPECT_TRUE(filasVistas[0].startsWith("V100|VALVULA DE BRONCE|8481.80.99.900K|ana - ")) << filasVistas[0].toStdString();
    EXPECT_TRUE(filasVistas[1].startsWith("V200|VALVULA DE ACERO|8481.80.99.900K|")) << filasVistas[1].toStdString();
    EXPECT_EQ(f->txtIdArticulo->text(), "V100");
    EXPECT_EQ(f->TxtDescArticulos->text(), "VALVULA DE BRONCE");
    EXPECT_EQ(f->txtDescripcionMaria->text(), "VALVULA BRONCE");
    EXPECT_EQ(f->txtOtros->text(), "OT");
    EXPECT_EQ(f->TxtPosicion->text(), "8481.80.99.900K");
    EXPECT_EQ(f->TxtUnidad->text(), "07");
    EXPECT_EQ(f->TxtUnitario->text(), "00.00000");
    EXPECT_EQ(f->TxtIdpais->text(), "203");
    EXPECT_EQ(f->TxtdescPais->text(), "ITALIA");
    EXPECT_EQ(f->TxtdescPaisProc->text(), "ITALIA");
    EXPECT_EQ(f->TxtNaladisa->text(), "8481.80");
    EXPECT_EQ(f->TxtCodigoEAN->text(), "779001");
    EXPECT_EQ(f->cboBiendeUso->currentText(), "S");
    EXPECT_EQ(f->TxtFiller->text(), "F1");
    EXPECT_EQ(f->mArticulo.idarticulo, "V100");
    // The position rule ran: units and texts of the nomenclature.
    EXPECT_EQ(f->LbCodigoEstadistica->text(), "07");
    EXPECT_TRUE(f->txtNCMDesc->text().startsWith("VALVULAS"));
    // "MA01" is a group of the position the article lacks: kept out, the difference flagged.
    EXPECT_EQ(f->txtSufijos->text(), "AA(ACME)-EM01-");
    EXPECT_TRUE(Global::gAvisarDiferenciaSufijos);
    EXPECT_EQ(host->sinRespuesta, 0);
    EXPECT_EQ(host->puntero, UiHost::vbArrow);
}

// A catalogue without articles opens the pick list empty; closing it, or
// choosing nothing, changes nothing.
TEST_P(FrmSubItemsArticuloTest, ListaVaciaYCerradaNoCambiaNada) {
    f->TxtIdCatalogo->setText(QStringLiteral("VACIO"));
    f->TxtPosicion->setText(QStringLiteral("8471.30.12.100W"));
    f->txtIdArticulo->setText(QStringLiteral("X"));
    host->modales.push_back(lista(QString()));
    QTest::keyClick(f->txtIdArticulo, Qt::Key_F6);
    EXPECT_EQ(host->modalesMostrados, QStringList{"FrmCatArticulosBuscar"});
    EXPECT_TRUE(filasVistas.isEmpty());
    EXPECT_EQ(f->TxtPosicion->text(), "8471.30.12.100W");
    EXPECT_EQ(f->txtIdArticulo->text(), "X");
    EXPECT_TRUE(f->LbCodigoEstadistica->text().isEmpty());
    EXPECT_TRUE(host->mensajes.empty());
}

// Enter on a blank article box does nothing and keeps the key.
TEST_P(FrmSubItemsArticuloTest, EnterEnBlancoNoHaceNada) {
    ASSERT_TRUE(enfocar(f->txtIdArticulo));
    f->txtIdArticulo->setText(QStringLiteral("  "));
    QTest::keyClick(f->txtIdArticulo, Qt::Key_Return);
    EXPECT_TRUE(host->modalesMostrados.isEmpty());
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_EQ(f->txtIdArticulo->text(), "  ");
    EXPECT_TRUE(f->txtIdArticulo->hasFocus());
}

// An unknown article: the entry emptied and no position rule, or, keeping the
// data, nothing changed and the position rule run on the box's position.
TEST_P(FrmSubItemsArticuloTest, ArticuloInexistenteSegunMantenerDatos) {
    for (const bool mantener : {false, true}) {
        Global::gSbtMantDatos = mantener;
        f->PonerEtiqueta(f->LbCodigoEstadistica, QString());
        f->TxtPosicion->setText(QStringLiteral("8471.30.12.100W"));
        f->TxtDescArticulos->setText(QStringLiteral("DESCRIPCION"));
        f->txtOtros->setText(QStringLiteral("OT"));
        f->TxtUnidad->setText(QStringLiteral("07"));
        f->TxtFiller->setText(QStringLiteral("F"));
        f->cboBiendeUso->setCurrentIndex(0);
        f->txtIdArticulo->setText(QStringLiteral("NOEXISTE"));
        host->limpiar();
        QTest::keyClick(f->txtIdArticulo, Qt::Key_Return);
        const std::string caso = mantener ? "mantener" : "vaciar";
        EXPECT_EQ(f->TxtPosicion->text(), mantener ? "8471.30.12.100W" : "") << caso;
        EXPECT_EQ(f->TxtUnidad->text(), mantener ? "07" : "") << caso;
        EXPECT_EQ(f->TxtFiller->text(), mantener ? "F" : "") << caso;
        EXPECT_EQ(f->cboBiendeUso->currentIndex(), mantener ? 0 : -1) << caso;
        EXPECT_EQ(f->LbCodigoEstadistica->text(), mantener ? "07" : "") << caso;
        // Kept in both cases.
        EXPECT_EQ(f->txtIdArticulo->text(), "NOEXISTE") << caso;
        EXPECT_EQ(f->TxtDescArticulos->text(), "DESCRIPCION") << caso;
        EXPECT_EQ(f->txtOtros->text(), "OT") << caso;
        EXPECT_TRUE(host->modalesMostrados.isEmpty()) << caso;
        EXPECT_TRUE(host->mensajes.empty()) << caso;
    }
}

// The unit price from the article under "VALORCAT" 2, the empty one otherwise;
// an empty capital-good field selects "N".
TEST_P(FrmSubItemsArticuloTest, PrecioSegunValorCatYBienDeUso) {
    struct Caso {
        short valorCat;
        QString unitario;
    };
    for (const Caso& c : {Caso{2, "12.5"}, Caso{1, "00.00000"}}) {
        Global::gValorCat = c.valorCat;
        f->txtIdArticulo->setText(QStringLiteral("V100"));
        QTest::keyClick(f->txtIdArticulo, Qt::Key_Return);
        EXPECT_EQ(f->TxtUnitario->text(), c.unitario) << c.valorCat;
        EXPECT_EQ(f->TxtCantidad->text(), "00.00") << c.valorCat;
        EXPECT_EQ(f->TxtFobTotal->text(), "00.00") << c.valorCat;
        EXPECT_EQ(f->txtKgUnitario->text(), "0.35") << c.valorCat;
    }
    f->txtIdArticulo->setText(QStringLiteral("V200"));
    QTest::keyClick(f->txtIdArticulo, Qt::Key_Return);
    EXPECT_EQ(f->cboBiendeUso->currentText(), "N");
    EXPECT_EQ(host->sinRespuesta, 0);
}

// The catalogue box: clearing it disables the article and description boxes at
// once, typing enables them; Enter shows the description and keeps the third
// text; F6 chooses a catalogue and empties the entry but the code.
TEST_P(FrmSubItemsArticuloTest, CajaDeCatalogo) {
    ASSERT_TRUE(enfocar(f->TxtIdCatalogo));
    f->TxtIdCatalogo->selectAll();
    QTest::keyClick(f->TxtIdCatalogo, Qt::Key_Backspace);
    EXPECT_FALSE(f->txtIdArticulo->isEnabled());
    EXPECT_FALSE(f->TxtDescArticulos->isEnabled());
    QTest::keyClicks(f->TxtIdCatalogo, QStringLiteral("REP"));
    EXPECT_TRUE(f->txtIdArticulo->isEnabled());
    EXPECT_TRUE(f->TxtDescArticulos->isEnabled());
    QTest::keyClick(f->TxtIdCatalogo, Qt::Key_Return);
    EXPECT_EQ(f->LbDescCatalogo->text(), "Repuestos");
    EXPECT_EQ(ControlTag::Tag(f->LbDescCatalogo), "ACME");
    EXPECT_TRUE(f->txtIdArticulo->hasFocus()); // Enter moves on
    f->TxtIdCatalogo->setText(QStringLiteral("NADA"));
    QTest::keyClick(f->TxtIdCatalogo, Qt::Key_Return);
    EXPECT_TRUE(f->LbDescCatalogo->text().startsWith("Advertencia: CATALOGO"));
    EXPECT_TRUE(ControlTag::Tag(f->LbDescCatalogo).isEmpty());

    f->TxtPosicion->setText(QStringLiteral("8471.30.12.100W"));
    f->txtIdArticulo->setText(QStringLiteral("V100"));
    host->modales.push_back(cancelar());
    QTest::keyClick(f->TxtIdCatalogo, Qt::Key_F6);
    EXPECT_EQ(f->TxtIdCatalogo->text(), "NADA"); // no choice: as it was
    EXPECT_EQ(f->TxtPosicion->text(), "8471.30.12.100W");
    host->modales.push_back(elegir(QStringLiteral("VACIO")));
    QTest::keyClick(f->TxtIdCatalogo, Qt::Key_F6);
    EXPECT_EQ(f->TxtIdCatalogo->text(), "VACIO");
    EXPECT_EQ(f->LbDescCatalogo->text(), "Sin articulos");
    EXPECT_EQ(ControlTag::Tag(f->LbDescCatalogo), "V");
    EXPECT_EQ(f->mCatalogo.idcatalogo, "VACIO");
    EXPECT_TRUE(f->TxtPosicion->text().isEmpty());
    EXPECT_TRUE(f->txtIdArticulo->text().isEmpty());
    EXPECT_EQ(host->sinRespuesta, 0);
}

// The stored catalogue is looked up when the window loads.
TEST_P(FrmSubItemsArticuloTest, CatalogoGuardadoSeMuestraAlAbrir) {
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("DEFAULT"), QStringLiteral("CATALOGO"),
                              QStringLiteral("REP"));
    delete FrmSubItems::Existente();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FrmDetalleInterno::Existente();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = abrir();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->TxtIdCatalogo->text(), "REP");
    EXPECT_EQ(f->LbDescCatalogo->text(), "Repuestos");
    EXPECT_EQ(ControlTag::Tag(f->LbDescCatalogo), "ACME");
}

// Enter in the EAN box saves only while it is the last box of the tab order.
TEST_P(FrmSubItemsArticuloTest, EnterEnEANGrabaSoloSiEsLaUltima) {
    int grabados = 0;
    FrmSubItems::AlGrabarSubItems = [&](FrmSubItems&, int modo) {
        ++grabados;
        EXPECT_EQ(modo, 2);
    };
    QTest::keyClick(f->TxtCodigoEAN, Qt::Key_Return);
    EXPECT_EQ(grabados, 0);
    f->mMaxTabIndex = f->TabIndexDe(f->TxtCodigoEAN);
    QTest::keyClick(f->TxtCodigoEAN, Qt::Key_Return);
    EXPECT_EQ(grabados, 1);
}
