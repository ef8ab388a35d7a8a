#include "nomenclator/FrmConsultas.h"

#include "BaseDePrueba.h"
#include "MedidaDelMarco.h"
#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "app/MenuP.h"
#include "platform/ScriptedUiHost.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

const char* kFixture = R"(
insert into ncm ("001", "002", "003", "010", "004") values ('8471.30.19', '000', 'W', 'MAQUINAS PORTATILES', 'LAS DEMAS');
insert into ncm ("001", "002", "003", "010", "004") values ('8471.30.12', '000', 'A', 'MAQUINAS PORTATILES', 'DE PESO INFERIOR A 3,5 KG');
insert into ncm ("001", "002", "003", "010", "004") values ('8471.41.00', '000', 'C', 'LAS DEMAS MAQUINAS', 'CON UNIDAD CENTRAL');
insert into ncm ("001", "002", "003", "010", "004") values ('8481.80.99', '900', 'K', 'GRIFERIA', 'VALVULAS');
insert into ncm ("001", "002", "003", "010", "004") values ('6109.10.00', '000', 'C', 'T-SHIRTS', 'DE ALGODON 100%');
)";

} // namespace

class FrmConsultasTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        base().cargar(QStringLiteral("NCM"), QString::fromUtf8(kFixture));
        frm = new FrmConsultas;
        frm->show();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm));
    }
    void TearDown() override {
        delete frm;
        delete FrmPrincipal::Existente();
        PruebaConBase::TearDown();
    }
    // Types into a box reached by the user (the focus moving there) and presses Enter.
    void buscarCon(QLineEdit* caja, const QString& texto) {
        caja->setFocus(Qt::TabFocusReason);
        caja->setText(texto);
        QTest::keyClick(caja, Qt::Key_Return);
    }
    QStringList posiciones() const {
        QStringList r;
        for (int i = 0; i < frm->Filas(); ++i)
            r << frm->Posicion(i);
        return r;
    }
    UiHost::ScriptedHost host;
    FrmConsultas* frm = nullptr;
};
QUENDA_EN_AMBOS_MOTORES(FrmConsultasTest);

// A heading's positions in key order, the first row selected and focused,
// no default button left; the second column joins the descriptions with " - - ".
TEST_P(FrmConsultasTest, PartidaEnOrdenConPrimeraFilaSeleccionada) {
    frm->TxtSIM->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(frm->BotonPredeterminado(), frm->CmdBuscar);
    buscarCon(frm->TxtSIM, QStringLiteral(" 8471 "));
    EXPECT_EQ(posiciones(), (QStringList{"8471.30.12.000A", "8471.30.19.000W", "8471.41.00.000C"}));
    EXPECT_EQ(frm->Descripcion(0), QStringLiteral("MAQUINAS PORTATILES - - DE PESO INFERIOR A 3,5 KG"));
    EXPECT_EQ(frm->LstResult->currentIndex().row(), 0);
    EXPECT_TRUE(frm->LstResult->hasFocus());
    EXPECT_TRUE(frm->LstResult->isVisible());
    EXPECT_EQ(frm->BotonPredeterminado(), nullptr);
    EXPECT_TRUE(host.mensajes.empty());
    // A comma is read as a point.
    buscarCon(frm->TxtSIM, QStringLiteral("8471,30,1"));
    EXPECT_EQ(posiciones(), (QStringList{"8471.30.12.000A", "8471.30.19.000W"}));
}

// Validation messages of both searches; three characters search both description columns.
TEST_P(FrmConsultasTest, BusquedaPorDescripcion) {
    buscarCon(frm->TxtSIM, QStringLiteral("  "));
    buscarCon(frm->TxtDescripcion, QStringLiteral("la "));
    ASSERT_EQ(host.textos(), (QStringList{"Debe ingresar una posición",
                                          "Debe ingresar al menos 3 caracteres para buscar una posición"}));
    EXPECT_EQ(host.mensajes[1].icono(), 0);
    EXPECT_EQ(frm->Filas(), 0);
    // Anywhere in either column: "VALVULAS" holds it too.
    buscarCon(frm->TxtDescripcion, QStringLiteral("las"));
    EXPECT_EQ(posiciones(), (QStringList{"8471.30.19.000W", "8471.41.00.000C", "8481.80.99.900K"}));
    EXPECT_EQ(frm->Descripcion(1), QStringLiteral("LAS DEMAS MAQUINAS -- CON UNIDAD CENTRAL"));
    EXPECT_EQ(host.mensajes.size(), 2u);
}

// A quote and a "%" typed raise nothing: the quote matches nothing, "%" is the engine's wildcard.
TEST_P(FrmConsultasTest, ComillaYPorcientoSinError) {
    buscarCon(frm->TxtDescripcion, QStringLiteral("O'HIGGINS"));
    EXPECT_EQ(frm->Filas(), 0);
    buscarCon(frm->TxtSIM, QStringLiteral("84'"));
    EXPECT_EQ(frm->Filas(), 0);
    buscarCon(frm->TxtDescripcion, QStringLiteral("100%"));
    EXPECT_EQ(posiciones(), QStringList{"6109.10.00.000C"});
    buscarCon(frm->TxtSIM, QStringLiteral("%.80"));
    EXPECT_EQ(posiciones(), QStringList{"8481.80.99.900K"});
    EXPECT_TRUE(host.mensajes.empty());
}

// The default button follows the boxes' focus handlers: the position box has
// no lost-focus handler, the description box has one; the window's own
// activation does not count.
TEST_P(FrmConsultasTest, BotonPredeterminadoSigueAlFoco) {
    frm->TxtSIM->setFocus(Qt::TabFocusReason);
    frm->CmdBuscar->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(frm->BotonPredeterminado(), frm->CmdBuscar);
    frm->TxtDescripcion->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(frm->BotonPredeterminado(), frm->Command1);
    frm->LstResult->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(frm->BotonPredeterminado(), nullptr);
    // Enter in the description box with text searches by description, not by position.
    frm->TxtSIM->setText(QStringLiteral("6109"));
    buscarCon(frm->TxtDescripcion, QStringLiteral("griferia"));
    EXPECT_EQ(posiciones(), QStringList{"8481.80.99.900K"});
    // Focus coming back with the window's activation does not make a default.
    frm->TxtDescripcion->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(frm->BotonPredeterminado(), nullptr);
}

// Enter on the list opens the report of the selected row; a double click on an
// empty list does nothing; Escape closes the window.
TEST_P(FrmConsultasTest, ListaAbreElDetalleYEscapeCierra) {
    QTest::mouseDClick(frm->LstResult->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    frm->LstResult_DblClick();
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    buscarCon(frm->TxtSIM, QStringLiteral("8471"));
    QTest::keyClick(frm->LstResult, Qt::Key_Down);
    host.modales.push_back([&](QDialog& d) { EXPECT_TRUE(d.windowTitle().startsWith(QStringLiteral("Sufijos"))); });
    QTest::keyClick(frm->LstResult, Qt::Key_Return);
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmSufijos"});
    QTest::keyClick(frm->LstResult, Qt::Key_Escape);
    EXPECT_FALSE(frm->isVisible());
}

// A description with a capital's tilde and accents reads "NIÑOS", not "NINOS": each row is at least as tall
// as the font's line and as the marked capitals, and with the text centred in the row the marks over the
// capitals and the letters' tails fall inside it.
TEST_P(FrmConsultasTest, FilasConLugarParaTildesYAcentos) {
    base().cargar(QStringLiteral("NCM"),
                  QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"010\", \"004\") values "
                                 "('6105.10.00', '000', 'B', 'CAMISAS DE PUNTO PARA HOMBRES O NIÑOS', 'DE ALGODÓN');"));
    buscarCon(frm->TxtDescripcion, QStringLiteral("camisas"));
    ASSERT_EQ(frm->Filas(), 1);
    EXPECT_EQ(frm->Descripcion(0), QStringLiteral("CAMISAS DE PUNTO PARA HOMBRES O NIÑOS -- DE ALGODÓN"));
    const int alto = frm->LstResult->visualRect(frm->LstResult->model()->index(0, 1)).height();
    const QFontMetrics fm(frm->LstResult->font());
    EXPECT_GE(alto, fm.lineSpacing());
    EXPECT_GE(alto, fm.boundingRect(QStringLiteral("ÑÁ")).height());
    const int base = (alto - fm.height()) / 2 + fm.ascent();
    for (const QChar c : QStringLiteral("ÑÁÉÍÓÚÜ")) {
        SCOPED_TRACE(QString(c).toStdString());
        EXPECT_GE(base + fm.boundingRect(c).top(), 0) << "alto de fila " << alto;
    }
    EXPECT_LE(base + fm.boundingRect(QStringLiteral("gjpqy")).bottom(), alto - 1);
}

// Opened from the menus, the Nomenclador shows at its designed size in the
// main window's area, whole.
TEST_P(FrmConsultasTest, AbreConSuTamanoEnElMarco) {
    FrmPrincipal::Principal()->show();
    FrmConsultas* abierta = FrmPrincipal::MostrarUnica<FrmConsultas>();
    QCoreApplication::processEvents();
    EXPECT_EQ(abierta->size(), QSize(784, 453)); // 11760 x 6800 twips
    EXPECT_TRUE(MedidaDelMarco::CabeEnElMarco(abierta));
    abierta->parentWidget()->close();
}

// A maximised Nomenclador closed leaves the start menu where it was, at the
// top left of the area and at its size.
TEST_P(FrmConsultasTest, CerrarMaximizadaDejaElMenuEnSuLugar) {
    FrmPrincipal::Principal()->show();
    MenuP::Mostrar();
    QWidget* menu = MenuP::Instancia()->parentWidget();
    QCoreApplication::processEvents();
    const QRect lugar = menu->geometry();
    FrmConsultas* abierta = FrmPrincipal::MostrarUnica<FrmConsultas>();
    auto* marco = qobject_cast<QMdiSubWindow*>(abierta->parentWidget());
    ASSERT_NE(marco, nullptr);
    marco->showMaximized();
    QCoreApplication::processEvents();
    marco->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->geometry(), lugar);
    EXPECT_FALSE(menu->isMaximized());
}
