#include "ItemDePrueba.h"

#include "internos/FrmDetalleInterno.h"
#include "liquidation/FrmListadoeX.h"
#include "liquidation/frmListadoItem.h"
#include "output/FrmPrintItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

// The item window's keyboard map, its launchers (item picker, printout,
// activation, mining box) and the discharges list of the cancellations page.
class FrmVerItemTeclasTest : public ItemDePrueba {
protected:
    void SetUp() override {
        ItemDePrueba::SetUp();
        if (IsSkipped()) return;
        llamadas.clear();
        FrmVerItem::AlLlamarCancelacion = [this](const QString& p) { llamadas << p; };
        comprobaciones.clear();
        comprobarAntes = FrmDetalleInterno::ComprobarInterno;
        FrmDetalleInterno::ComprobarInterno = [this](QString& interno) {
            // Whether the window was gone when the check ran, and its grid by then.
            comprobaciones << interno + (FrmVerItem::Existente() ? QStringLiteral(" abierta") : QString());
            return false;
        };
    }
    void TearDown() override {
        FrmVerItem::AlLlamarCancelacion = nullptr;
        FrmDetalleInterno::ComprobarInterno = comprobarAntes;
        Global::gCalcularCoefExpo = false;
        ItemDePrueba::TearDown();
    }
    // Closes the window (no recompute pending) before the test's host goes.
    void cerrar(FrmVerItem* f) {
        Global::gRecalcularLiquidacion = false;
        if (FrmVerItem::Existente() == f) {
            EXPECT_TRUE(f->CerrarComoEscape());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QStringList filas(QTreeWidget* lista) {
        QStringList r;
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            QStringList columnas;
            for (int c = 0; c < 6; ++c)
                columnas << lista->topLevelItem(i)->text(c);
            r << columnas.join(QLatin1Char('|'));
        }
        return r;
    }

    QStringList llamadas;
    QStringList comprobaciones;
    std::function<bool(QString&)> comprobarAntes;
};
QUENDA_EN_AMBOS_MOTORES(FrmVerItemTeclasTest);

namespace {

const QString kRecalculo = QStringLiteral(
    "Se modifico algun concepto de liquidación, \n\ndebe ir al item 0 (cero) para calcular y actualizar los totales.");

} // namespace

// Insert and Alt+P reach the cancellations only on their page while it is
// available, whichever control has the focus; elsewhere Insert goes on to the
// focused control. Insert reports the missing component, Alt+P does nothing.
TEST_P(FrmVerItemTeclasTest, InsertYAltPSoloEnCancelaciones) {
    interno(QStringLiteral("K-1"), 2, QStringLiteral("EC02"));
    interno(QStringLiteral("K-2"), 2, QStringLiteral("IC04"));
    struct Caso {
        const char* interno;
        int pagina;
        bool llega;
    };
    const Caso casos[] = {{"K-1", 4, true}, {"K-1", 3, false}, {"K-1", 0, false}, {"K-2", 4, false}};
    for (const Caso& c : casos) {
        UiHost::ScriptedHost host;
        FrmVerItem* f = abrir(QString::fromLatin1(c.interno));
        ASSERT_NE(f, nullptr);
        activar(f);
        f->sTab->setCurrentIndex(c.pagina);
        for (QWidget* foco : std::initializer_list<QWidget*>{f->GrdLiq, f->LstVentajas, f->TxtNaladisa}) {
            SCOPED_TRACE(std::string(c.interno) + " página " + std::to_string(c.pagina) + " " +
                         foco->objectName().toStdString());
            llamadas.clear();
            host.limpiar();
            QTest::keyClick(foco, Qt::Key_Insert);
            QTest::keyClick(foco, Qt::Key_P, Qt::AltModifier);
            QTest::keyClick(foco, Qt::Key_P, Qt::AltModifier | Qt::ShiftModifier);
            if (c.llega) {
                EXPECT_EQ(llamadas, (QStringList{"InsertarCancelacion", "PP_CNL_Imprimir"}));
                ASSERT_EQ(host.mensajes.size(), 1u);
                EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
                EXPECT_TRUE(host.mensajes[0].texto.contains(
                    QStringLiteral(" - seccion[InsertarCancelacion.FrmVerItem.QUENDA Linea 0 ]::")));
            } else {
                EXPECT_TRUE(llamadas.isEmpty());
                EXPECT_TRUE(host.mensajes.empty());
            }
        }
        EXPECT_EQ(FrmVerItem::Existente(), f);
        cerrar(f);
    }
}

// F1 to F5 and F7 from a grid, a list and a text box: the page, the focus and
// the first line of the page's list; F7 only where the ONCCA page is available;
// F5 goes to the cancellations page even where it is not available.
TEST_P(FrmVerItemTeclasTest, TeclasDeFuncionCambianDePagina) {
    interno(QStringLiteral("F-1"), 2, QStringLiteral("EC02"));
    interno(QStringLiteral("F-2"), 2, QStringLiteral("IC04"));
    for (const char* numero : {"F-1", "F-2"}) {
        const bool ec = QByteArray(numero) == "F-1";
        UiHost::ScriptedHost host;
        FrmVerItem* f = abrir(QString::fromLatin1(numero));
        ASSERT_NE(f, nullptr);
        activar(f);
        f->Scr->setValue(1);
        grabados.clear();
        for (QWidget* foco : std::initializer_list<QWidget*>{f->GrdLiq, f->LstVentajas, f->TxtNaladisa}) {
            SCOPED_TRACE(std::string(numero) + " " + foco->objectName().toStdString());
            auto pulsar = [&](Qt::Key tecla) {
                f->sTab->setCurrentIndex(foco == f->TxtNaladisa ? 0 : (foco == f->GrdLiq ? 3 : 1));
                foco->setFocus();
                // Lines in both lists after the page's display (which fills them from the item).
                f->GridInf->setRowCount(2);
                f->LstVentajas->clear();
                f->LstVentajas->addItems({QStringLiteral("A"), QStringLiteral("B")});
                f->LstVentajas->setCurrentRow(1);
                corridas = 0;
                QTest::keyClick(foco, tecla);
            };
            pulsar(Qt::Key_F1);
            EXPECT_EQ(f->sTab->currentIndex(), 0);
            EXPECT_TRUE(f->GridInf->hasFocus());
            EXPECT_EQ(f->GridInf->currentRow(), 0);
            EXPECT_EQ(f->GridInf->currentColumn(), 0);
            EXPECT_EQ(f->GridInf->selectedRanges().size(), 1);
            EXPECT_EQ(f->GridInf->selectedRanges().value(0).columnCount(), 2);

            pulsar(Qt::Key_F2);
            EXPECT_EQ(f->sTab->currentIndex(), 1);
            EXPECT_TRUE(f->LstVentajas->hasFocus());
            EXPECT_EQ(f->LstVentajas->currentRow(), 0);

            pulsar(Qt::Key_F3);
            EXPECT_EQ(f->sTab->currentIndex(), 2);
            // The page change shows the item, and the key once more.
            EXPECT_EQ(corridas, 2);

            pulsar(Qt::Key_F4);
            EXPECT_EQ(f->sTab->currentIndex(), 3);
            EXPECT_TRUE(f->GrdLiq->hasFocus());
            if (f->GrdLiq->rowCount() > 0) {
                EXPECT_EQ(f->GrdLiq->currentRow(), 0);
            }

            pulsar(Qt::Key_F5);
            EXPECT_EQ(f->sTab->currentIndex(), 4);

            pulsar(Qt::Key_F7);
            const int antes = f->sTab->currentIndex();
            EXPECT_EQ(antes, ec ? 5 : (foco == f->TxtNaladisa ? 0 : (foco == f->GrdLiq ? 3 : 1)));
        }
        // No list lines: F1 and F2 only move the focus.
        f->GridInf->setRowCount(0);
        f->LstVentajas->clear();
        QTest::keyClick(f->TxtNaladisa, Qt::Key_F1);
        EXPECT_EQ(f->GridInf->currentRow(), -1);
        QTest::keyClick(f->TxtNaladisa, Qt::Key_F2);
        EXPECT_EQ(f->LstVentajas->currentRow(), -1);
        EXPECT_TRUE(grabados.empty());
        EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
        cerrar(f);
    }
}

// Escape with a recompute pending: the message, the window stays; so do the
// close box and the hub's switch to another interno. Without it: one save of
// the item shown, the grid emptied, the window gone, then the interno checked.
TEST_P(FrmVerItemTeclasTest, EscapeConYSinRecalculoPendiente) {
    interno(QStringLiteral("E-1"), 3);
    interno(QStringLiteral("E-2"), 1);
    UiHost::ScriptedHost host;
    QPointer<FrmVerItem> f = abrir(QStringLiteral("E-1"));
    ASSERT_TRUE(f);
    activar(f);
    f->Scr->setValue(2);
    f->GrdLiq->setRowCount(3);
    grabados.clear();
    host.limpiar();

    Global::gRecalcularLiquidacion = true;
    for (QWidget* foco : std::initializer_list<QWidget*>{f->GrdLiq, f->LstVentajas, f->TxtNaladisa}) {
        SCOPED_TRACE(foco->objectName().toStdString());
        QTest::keyClick(foco, Qt::Key_Escape);
    }
    f->close();
    Global::abririnterno(QStringLiteral("E-2"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Three keys, the close box and the switch; then the hub says why it keeps its interno.
    ASSERT_EQ(host.mensajes.size(), 6u) << host.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(host.mensajes.back().texto,
              QStringLiteral("Cierre primero las ventanas abiertas de este interno (Item's)."));
    host.mensajes.pop_back();
    for (const auto& m : host.mensajes) {
        EXPECT_EQ(m.texto, kRecalculo);
        EXPECT_EQ(m.icono(), UiHost::vbExclamation);
        EXPECT_EQ(m.titulo, UiHost::TituloAplicacion());
    }
    ASSERT_TRUE(f);
    EXPECT_EQ(FrmVerItem::Existente(), f);
    EXPECT_EQ(ControlTag::Tag(hub()), QStringLiteral("E-1"));
    EXPECT_TRUE(grabados.empty());
    EXPECT_TRUE(comprobaciones.isEmpty());
    EXPECT_TRUE(Global::gRecalcularLiquidacion);

    // A save that fails keeps the window on its item.
    Global::gRecalcularLiquidacion = false;
    host.limpiar();
    falla = 2;
    QTest::keyClick(f->TxtNaladisa, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(f);
    EXPECT_EQ(grabados, (std::vector<int>{2}));
    EXPECT_EQ(f->Scr->value(), 2);
    EXPECT_EQ(f->GrdLiq->rowCount(), 3);
    EXPECT_TRUE(comprobaciones.isEmpty());

    falla = -1;
    grabados.clear();
    int filasAlComprobar = -1;
    FrmDetalleInterno::ComprobarInterno = [&](QString& interno) {
        comprobaciones << interno + (FrmVerItem::Existente() ? QStringLiteral(" abierta") : QString());
        if (f) filasAlComprobar = f->GrdLiq->rowCount();
        return false;
    };
    QTest::keyClick(f->GrdLiq, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grabados, (std::vector<int>{2}));
    EXPECT_EQ(comprobaciones, QStringList{QStringLiteral("E-1")});
    EXPECT_EQ(filasAlComprobar, 0);
    EXPECT_FALSE(f);
    EXPECT_EQ(FrmVerItem::Existente(), nullptr);
    EXPECT_TRUE(host.mensajes.empty());
}

// The print button and F12 open the printout of this interno with "1" to the
// last item in both lists, the first chosen; an interno without items other
// than item 0 gets empty lists.
TEST_P(FrmVerItemTeclasTest, ImpresionDelUnoAlUltimo) {
    interno(QStringLiteral("I-1"), 4);
    interno(QStringLiteral("I-0"), 0);
    for (const char* numero : {"I-1", "I-0"}) {
        SCOPED_TRACE(numero);
        const bool conItems = QByteArray(numero) == "I-1";
        UiHost::ScriptedHost host;
        FrmVerItem* f = abrir(QString::fromLatin1(numero));
        ASSERT_NE(f, nullptr);
        if (conItems) {
            f->Scr->setValue(2);
            // As the display shows the item's number.
            f->TxtItem->setText(QStringLiteral("2"));
        }
        QStringList vistos;
        auto mirar = [&](QDialog& d) {
            auto* p = qobject_cast<FrmPrintItem*>(&d);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Imprimir Listados"));
            for (QComboBox* cb : {p->cbDesde, p->CbHasta}) {
                QStringList textos;
                for (int i = 0; i < cb->count(); ++i)
                    textos << cb->itemText(i);
                vistos << textos.join(QLatin1Char(',')) + QLatin1Char('@') + QString::number(cb->currentIndex());
            }
        };
        host.modales.push_back(mirar);
        host.modales.push_back(mirar);
        if (conItems) {
            ASSERT_TRUE(f->CmdPrint->isEnabled());
            QTest::mouseClick(f->CmdPrint, Qt::LeftButton);
        } else {
            f->CmdPrint_Click();
        }
        QTest::keyClick(f->TxtNaladisa, Qt::Key_F12);
        const QString lista = conItems ? QStringLiteral("1,2,3,4@0") : QStringLiteral("@-1");
        EXPECT_EQ(vistos, QStringList({lista, lista, lista, lista}));
        EXPECT_EQ(host.modalesMostrados, QStringList({"FrmPrintItem", "FrmPrintItem"}));
        EXPECT_EQ(host.puntero, UiHost::vbArrow);
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_EQ(f->Scr->value(), conItems ? 2 : 0);
        cerrar(f);
    }
}

// The picker's choice moves the window to that item (saving the item left);
// a cancelled picker changes nothing.
TEST_P(FrmVerItemTeclasTest, BuscarItemMueveAlElegido) {
    interno(QStringLiteral("B-1"), 3);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("B-1"));
    ASSERT_NE(f, nullptr);
    host.modales.push_back([](QDialog& d) { d.reject(); });
    grabados.clear();
    corridas = 0;
    f->cmdBuscarItem->click();
    EXPECT_EQ(f->Scr->value(), 0);
    EXPECT_TRUE(grabados.empty());
    EXPECT_EQ(corridas, 0);
    host.modales.push_back([](QDialog& d) {
        auto* p = qobject_cast<frmListadoItem*>(&d);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->interno, QStringLiteral("B-1"));
        p->setItemSeleccionado(3);
        d.accept();
    });
    f->cmdBuscarItem->click();
    EXPECT_EQ(f->Scr->value(), 3);
    EXPECT_EQ(f->TxtItem->text(), QStringLiteral("3"));
    EXPECT_EQ(grabados, (std::vector<int>{0}));
    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(host.modalesMostrados, QStringList({"frmListadoItem", "frmListadoItem"}));
    cerrar(f);
}

// A user's toggle of the mining box (click or Space) asks for the recompute;
// a value set by code does not.
TEST_P(FrmVerItemTeclasTest, MineriaPorElUsuarioPideRecalculo) {
    interno(QStringLiteral("M-1"), 1);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("M-1"));
    ASSERT_NE(f, nullptr);
    activar(f);
    f->chkMineria->setEnabled(true);
    f->chkMineria->setChecked(true);
    f->chkMineria->setChecked(false);
    EXPECT_FALSE(Global::gRecalcularLiquidacion);
    QTest::mouseClick(f->chkMineria, Qt::LeftButton, {}, QPoint(6, f->chkMineria->height() / 2));
    EXPECT_TRUE(f->chkMineria->isChecked());
    EXPECT_TRUE(Global::gRecalcularLiquidacion);
    Global::gRecalcularLiquidacion = false;
    f->chkMineria->setFocus();
    QTest::keyClick(f->chkMineria, Qt::Key_Space);
    EXPECT_FALSE(f->chkMineria->isChecked());
    EXPECT_TRUE(Global::gRecalcularLiquidacion);
    cerrar(f);
}

// The export-coefficient option the hub left is seen by the first display of
// item 0, and cleared once the window has loaded: later displays do not see it.
TEST_P(FrmVerItemTeclasTest, CoeficienteDeExportacionSoloEnLaCarga) {
    interno(QStringLiteral("X-1"), 2, QStringLiteral("EC01"));
    Global::abririnterno(QStringLiteral("X-1"));
    ASSERT_NE(hub(), nullptr);
    std::vector<bool> vistos;
    alEntrar = [&](FrmVerItem&, const QString& paso) {
        if (paso == QStringLiteral("Inicio")) vistos.push_back(Global::gCalcularCoefExpo);
    };
    UiHost::ScriptedHost host;
    Global::gCalcularCoefExpo = true;
    FrmVerItem* f = FrmVerItem::Instancia();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(Global::gCalcularCoefExpo);
    f->Scr->setValue(1);
    EXPECT_EQ(vistos, (std::vector<bool>{true, false}));
    cerrar(f);
}

// With the option the hub left and a recompute pending, the first display of
// item 0 writes each export item's coefficient; a later pass of item 0 (option
// cleared by then) leaves the stored coefficient alone.
TEST_P(FrmVerItemTeclasTest, CoeficienteDeExportacionEnLaPrimeraPasada) {
    interno(QStringLiteral("X-2"), 1, QStringLiteral("EC01"));
    auto ejecutar = [this](const QString& s) { base().ejecutar(QStringLiteral("INTERNOS"), s); };
    auto cofexp = [this] {
        return base().valor(QStringLiteral("INTERNOS"),
                            QStringLiteral("select cofexp from item where interno = 'X-2' and id = 1"));
    };
    ejecutar(QStringLiteral("update item set cofexp = -1 where interno = 'X-2'"));
    ejecutar(QStringLiteral("insert into itemliq (interno, iditem, idconceptos, conceptos, pgc, porcentaje, "
                            "baseimp, total, valor) values ('X-2', 1, '020', 'DERECHOS DE EXPORTACION', 'P', "
                            "0, 100, 0, 0)"));
    UiHost::ScriptedHost host;
    Global::gCalcularCoefExpo = true;
    Global::gRecalcularLiquidacion = true;
    FrmVerItem* f = abrir(QStringLiteral("X-2"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(Global::gCalcularCoefExpo);
    const QVariant primera = cofexp();
    EXPECT_NE(primera.toDouble(), -1.0);
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"),
                           QStringLiteral("select cofexp from item where interno = 'X-2' and id = 0"))
                  .toDouble(),
              -1.0);

    ejecutar(QStringLiteral("update item set cofexp = -1 where interno = 'X-2'"));
    Global::gRecalcularLiquidacion = true;
    f->Scr->setValue(1);
    f->Scr->setValue(0);
    EXPECT_EQ(cofexp().toDouble(), -1.0);
    Global::gRecalcularLiquidacion = false;
    cerrar(f);
}

// ---------------------------------------------------------------- the list field

// F6 in "Lista" offers every preference list (descriptions in capitals) once
// a country is given; "MERCOSUR" and "314/R.AUTOMOTRIZ" ask for the recompute,
// another list does not; Escape and both refusals keep the field.
TEST_P(FrmVerItemTeclasTest, ListaDePreferenciaConF6) {
    interno(QStringLiteral("L-1"), 2);
    auto sql = [this](const QString& s) { base().ejecutar(QStringLiteral("SYSTABLAS"), s); };
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("L-1"));
    ASSERT_NE(f, nullptr);
    f->Scr->setValue(2);
    grabados.clear();
    auto f6 = [&](const char* origen, const char* procedencia) {
        f->TxtIdpais->setText(QString::fromLatin1(origen));
        f->TxtIdproc->setText(QString::fromLatin1(procedencia));
        f->TxtLista->setText(QStringLiteral("previa"));
        Global::gRecalcularLiquidacion = false;
        host.limpiar();
        QTest::keyClick(f->TxtLista, Qt::Key_F6);
    };
    // No countries: refused before the table is read.
    f6("", "");
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("No hay Países ingresados."));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_EQ(f->TxtLista->text(), QStringLiteral("previa"));
    // An empty table.
    f6("200", "");
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("No hay LISTA para mostrar con los Países ingresados"));
    EXPECT_EQ(f->TxtLista->text(), QStringLiteral("previa"));
    EXPECT_TRUE(host.modalesMostrados.isEmpty());

    sql(QStringLiteral("insert into lista (id, descripcion) values ('MERCOSUR', 'Mercosur'), "
                       "('MERCOSUR', 'Mercosur'), ('314/R.AUTOMOTRIZ', 'régimen automotriz'), "
                       "('904/1', 'Lista 904/1')"));
    struct Caso {
        const char* elegida; // nullptr: Escape
        bool recalculo;
    };
    for (const Caso& c : {Caso{"MERCOSUR", true}, Caso{"314/R.AUTOMOTRIZ", true}, Caso{"904/1", false},
                          Caso{nullptr, false}}) {
        SCOPED_TRACE(c.elegida ? c.elegida : "Escape");
        QStringList filas;
        host.modales.push_back([&](QDialog& d) {
            auto* l = qobject_cast<FrmListadoeX*>(&d);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->windowTitle(), QStringLiteral("LISTAS"));
            for (int i = 0; i < l->Lst->topLevelItemCount(); ++i)
                filas << l->Lst->topLevelItem(i)->text(0) + QLatin1Char('=') + l->Lst->topLevelItem(i)->text(1);
            if (!c.elegida) {
                QTest::keyClick(l->Lst, Qt::Key_Escape);
                return;
            }
            for (int i = 0; i < l->Lst->topLevelItemCount(); ++i)
                if (l->Lst->topLevelItem(i)->text(0) == QLatin1String(c.elegida))
                    l->Lst->setCurrentItem(l->Lst->topLevelItem(i));
            QTest::keyClick(l->Lst, Qt::Key_Return);
        });
        f6(c.elegida && QByteArray(c.elegida) == "904/1" ? "" : "200", "300");
        filas.sort();
        EXPECT_EQ(filas, QStringList({"314/R.AUTOMOTRIZ=RÉGIMEN AUTOMOTRIZ", "904/1=LISTA 904/1",
                                      "MERCOSUR=MERCOSUR"}));
        EXPECT_EQ(f->TxtLista->text(), c.elegida ? QString::fromLatin1(c.elegida) : QStringLiteral("previa"));
        EXPECT_EQ(Global::gRecalcularLiquidacion, c.recalculo);
        EXPECT_TRUE(host.mensajes.empty());
    }
    EXPECT_TRUE(grabados.empty());
    cerrar(f);
}

// Delete in "Lista" marks the item shown as modified, then empties the field
// and asks for the recompute; on an empty field it does nothing.
TEST_P(FrmVerItemTeclasTest, ListaBorradaMarcaElItem) {
    interno(QStringLiteral("L-2"), 2);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("L-2"));
    ASSERT_NE(f, nullptr);
    auto marcas = [this] {
        return base()
            .valor(QStringLiteral("INTERNOS"),
                   QStringLiteral("select count(*) from item where interno = 'L-2' and itmodif = 'S'"))
            .toInt();
    };
    auto marcado = [this](int item) {
        return base()
            .valor(QStringLiteral("INTERNOS"),
                   QStringLiteral("select coalesce(itmodif, '') from item where interno = 'L-2' and id = ?"), {item})
            .toString();
    };
    for (int item : {0, 2}) {
        SCOPED_TRACE(item);
        f->Scr->setValue(item);
        f->TxtLista->setText(QStringLiteral("MERCOSUR"));
        Global::gRecalcularLiquidacion = false;
        QTest::keyClick(f->TxtLista, Qt::Key_Delete);
        EXPECT_EQ(f->TxtLista->text(), QString());
        EXPECT_TRUE(Global::gRecalcularLiquidacion);
        EXPECT_EQ(marcado(item), QStringLiteral("S"));
    }
    EXPECT_EQ(marcas(), 2);
    Global::gRecalcularLiquidacion = false;
    f->Scr->setValue(1);
    QTest::keyClick(f->TxtLista, Qt::Key_Delete);
    EXPECT_FALSE(Global::gRecalcularLiquidacion);
    EXPECT_EQ(marcado(1), QString());
    EXPECT_TRUE(host.mensajes.empty());

    // A mark that cannot be written is reported; the field and the flag stay.
    f->TxtLista->setText(QStringLiteral("904/1"));
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("alter table item rename to item_aparte"));
    QTest::keyClick(f->TxtLista, Qt::Key_Delete);
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("alter table item_aparte rename to item"));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("seccion[QUENDA.FrmVerItem.TxtLista_KeyDown Linea 10 ]")))
        << host.mensajes[0].texto.toStdString();
    EXPECT_EQ(f->TxtLista->text(), QStringLiteral("904/1"));
    EXPECT_FALSE(Global::gRecalcularLiquidacion);
    cerrar(f);
}

// ---------------------------------------------------------------- discharges

class DescargasTest : public FrmVerItemTeclasTest {
protected:
    // Interno "D-1": item 1 holds the group headed by sub-item 1 (sub-item 2
    // linked to it), item 2 the group of sub-item 3 (no links); sub-item 4 is
    // in no group. Each sub-item has its own export line.
    void fixture() {
        interno(QStringLiteral("D-1"), 2, QStringLiteral("EC02"));
        interno(QStringLiteral("D-9"), 1, QStringLiteral("EC02"));
        auto sql = [this](const QString& s, const QVariantList& v = {}) {
            base().ejecutar(QStringLiteral("INTERNOS"), s, v);
        };
        for (int s = 1; s <= 4; ++s)
            sql(QStringLiteral("insert into subitems (interno, id, idexportacion, idext) values ('D-1', ?, ?, ?)"),
                {s, QString::number(10 + s), QStringLiteral("L%1").arg(s)});
        sql(QStringLiteral("insert into subitems (interno, id, idexportacion, idext) values ('D-9', 91, '11', 'L1')"));
        sql(QStringLiteral("insert into groupsubitems (interno, id, idsub) values ('D-1', 1, 1), ('D-1', 2, 3), "
                           "('D-9', 1, 91)"));
        sql(QStringLiteral("insert into idrel (interno, idroot, idsub) values ('D-1', 1, 1), ('D-1', 1, 2)"));
        descarga("D-1", 11, QStringLiteral("L1"), QVariant(), "D2", 1, 1, 2.5);  // head of item 1's group
        descarga("D-1", 12, QStringLiteral("L2"), QVariant(), "D1", 4, 2, 10);   // linked to it
        descarga("D-1", 0, QVariant(), QStringLiteral("1"), "D0", 7, 1, 0.125);  // recorded against item 1
        descarga("D-1", 11, QStringLiteral("L1"), QStringLiteral("1"), "D3", 1, 3, QVariant()); // both ways
        descarga("D-1", 13, QStringLiteral("L3"), QVariant(), "D4", 2, 1, 1);    // item 2's group head
        descarga("D-1", 14, QStringLiteral("L4"), QVariant(), "D5", 2, 2, 1);    // no group
        descarga("D-1", 0, QVariant(), QStringLiteral("0"), "D6", 9, 9, 3);      // recorded against 0
        descarga("D-9", 11, QStringLiteral("L1"), QStringLiteral("1"), "D7", 1, 1, 1); // another interno
    }
    void descarga(const char* interno, int exportacion, const QVariant& idext, const QVariant& iditem,
                  const char* dit, int item, int subitem, const QVariant& cantidad) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into descargas (interno, idexportacion, idext, iditem, dit, item, "
                                       "subitem, ncm, expctit, cantidad, factorponderacion) "
                                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                        {QString::fromLatin1(interno), exportacion, idext, iditem, QString::fromLatin1(dit), item,
                         subitem, QStringLiteral("8471.30.12"), QStringLiteral("EXP-") + QString::fromLatin1(dit),
                         cantidad});
    }
};
QUENDA_EN_AMBOS_MOTORES(DescargasTest);

// The item's discharges: those of its sub-items' export lines in declaration
// order, then those recorded against its number (a discharge qualifying both
// ways twice); quantities "00.000" with the system's separator.
TEST_P(DescargasTest, ListaDelItemEnSuPagina) {
    fixture();
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("D-1"));
    ASSERT_NE(f, nullptr);
    f->sTab->setCurrentIndex(4);
    EXPECT_EQ(filas(f->lstVCancel), QStringList{QStringLiteral("D6|8471.30.12|9|9|03,000|EXP-D6")});
    f->Scr->setValue(1);
    EXPECT_EQ(filas(f->lstVCancel), QStringList({
                                        "D1|8471.30.12|4|2|10,000|EXP-D1",
                                        "D2|8471.30.12|1|1|02,500|EXP-D2",
                                        "D3|8471.30.12|1|3||EXP-D3",
                                        "D0|8471.30.12|7|1|00,125|EXP-D0",
                                        "D3|8471.30.12|1|3||EXP-D3",
                                    }));
    EXPECT_TRUE(f->lstVCancel->isVisibleTo(f));
    f->Scr->setValue(2);
    EXPECT_EQ(filas(f->lstVCancel), QStringList{QStringLiteral("D4|8471.30.12|2|1|01,000|EXP-D4")});
    QLocale::setDefault(antes);

    // Another page keeps what the list showed.
    f->sTab->setCurrentIndex(0);
    f->Scr->setValue(1);
    EXPECT_EQ(filas(f->lstVCancel).size(), 1);
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
    cerrar(f);
}

// The list's keys: Delete and Enter on a list with rows, and a double click,
// report the missing component; on an empty list nothing happens.
TEST_P(DescargasTest, TeclasDeLaLista) {
    fixture();
    Global::gCancelManual = false;
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("D-1"));
    ASSERT_NE(f, nullptr);
    f->Scr->setValue(2);
    f->sTab->setCurrentIndex(4);
    ASSERT_EQ(f->lstVCancel->topLevelItemCount(), 1);
    host.limpiar();
    QTest::keyClick(f->lstVCancel, Qt::Key_Delete);
    QTest::keyClick(f->lstVCancel, Qt::Key_Return);
    QTest::mouseDClick(f->lstVCancel->viewport(), Qt::LeftButton);
    ASSERT_EQ(host.mensajes.size(), 3u);
    EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("PP_CNL_Eliminar")));
    EXPECT_TRUE(host.mensajes[1].texto.contains(QStringLiteral("PP_CNL_Modificar")));
    EXPECT_TRUE(host.mensajes[2].texto.contains(QStringLiteral("PP_CNL_Modificar")));
    f->lstVCancel->clear();
    host.limpiar();
    QTest::keyClick(f->lstVCancel, Qt::Key_Delete);
    QTest::mouseDClick(f->lstVCancel->viewport(), Qt::LeftButton);
    EXPECT_TRUE(host.mensajes.empty());
    cerrar(f);
}
