#include "MedidaDelMarco.h"
#include "app/Global.h"
#include "liquidation/FrmListadoeX.h"
#include "platform/ScriptedUiHost.h"

#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

struct Lista {
    Lista() {
        Global::gCodigoListado = QStringLiteral("antes");
        Global::gDescripcionSeleccionada = QStringLiteral("desc antes");
        f.AgregarFila(QStringLiteral("MERCOSUR"), QStringLiteral("MERCOSUR AMPLIADO"));
        f.AgregarFila(QStringLiteral("314/R.AUTOMOTRIZ"), QStringLiteral("REGIMEN AUTOMOTRIZ"));
        f.AgregarFila(QStringLiteral("904/1"), QStringLiteral("LISTA 904/1"));
        f.AgregarFila(QStringLiteral("306"), QStringLiteral("REGIMEN GENERAL"));
        f.show();
    }
    QString seleccionada() const {
        const auto filas = f.Lst->selectedItems();
        return filas.isEmpty() ? QString() : filas.first()->text(0);
    }
    FrmListadoeX f;
};

} // namespace

// The toolbar's menu searches the codes by prefix and the descriptions by a
// whole-word prefix, case ignored; no match says so and keeps the selection;
// an empty answer or Cancel does nothing.
TEST(FrmListadoeXTest, BusquedaPorCodigoYDescripcion) {
    struct Caso {
        int menu;
        std::optional<QString> respuesta;
        const char* elegida; // nullptr: the selection stays on "904/1"
        bool aviso;
    };
    const Caso casos[] = {
        {1, QStringLiteral("30"), "306", false},
        {1, QStringLiteral("mer"), "MERCOSUR", false},
        {1, QStringLiteral("314/R"), "314/R.AUTOMOTRIZ", false},
        {1, QStringLiteral("AUTOMOTRIZ"), nullptr, true},
        {2, QStringLiteral("regimen"), "314/R.AUTOMOTRIZ", false},
        {2, QStringLiteral("Regimen General"), "306", false},
        {2, QStringLiteral("MERCOSUR"), "MERCOSUR", false},
        {2, QStringLiteral("MERCO"), nullptr, true},
        {2, QStringLiteral("AMPLIADO"), nullptr, true},
        {1, QString(), nullptr, false},
        {2, std::nullopt, nullptr, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta.value_or(QStringLiteral("<cancelar>")).toStdString());
        UiHost::ScriptedHost host;
        Lista l;
        l.f.Lst->setCurrentItem(l.f.Lst->topLevelItem(2));
        host.entradas.push_back(c.respuesta);
        (c.menu == 1 ? l.f.MnuCodigo : l.f.MnuDescripcion)->trigger();
        ASSERT_EQ(host.entradasPedidas.size(), 1);
        EXPECT_EQ(host.entradasPedidas[0], c.menu == 1 ? QStringLiteral("Ingrese el texto a buscar en CODIGO")
                                                        : QStringLiteral("Ingrese el texto a buscar en DESCRIPCIÓN"));
        EXPECT_EQ(l.seleccionada(), QString::fromLatin1(c.elegida ? c.elegida : "904/1"));
        if (c.aviso) {
            ASSERT_EQ(host.mensajes.size(), 1u);
            EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Cadena no encontrada"));
            EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
            EXPECT_EQ(host.mensajes[0].titulo, UiHost::TituloAplicacion());
        } else {
            EXPECT_TRUE(host.mensajes.empty());
        }
        EXPECT_TRUE(l.f.isVisible());
    }
}

// Enter on a row chooses it (handed back and written into the shared
// variables); Enter with no row, Escape and the close box choose nothing.
TEST(FrmListadoeXTest, EnterEligeEscapeNo) {
    {
        Lista l;
        l.f.Lst->setCurrentItem(l.f.Lst->topLevelItem(2));
        QTest::keyClick(l.f.Lst, Qt::Key_Return);
        EXPECT_EQ(l.f.result(), QDialog::Accepted);
        EXPECT_FALSE(l.f.isVisible());
        EXPECT_EQ(l.f.Codigo(), QStringLiteral("904/1"));
        EXPECT_EQ(l.f.Descripcion(), QStringLiteral("LISTA 904/1"));
        EXPECT_EQ(Global::gCodigoListado, QStringLiteral("904/1"));
        EXPECT_EQ(Global::gDescripcionSeleccionada, QStringLiteral("LISTA 904/1"));
    }
    {
        Lista l;
        l.f.Lst->clearSelection();
        l.f.Lst->setCurrentItem(nullptr);
        QTest::keyClick(l.f.Lst, Qt::Key_Return);
        EXPECT_TRUE(l.f.isVisible());
        EXPECT_EQ(l.f.Codigo(), QString());
        EXPECT_EQ(Global::gCodigoListado, QStringLiteral("antes"));
    }
    for (int via : {0, 1}) {
        Lista l;
        l.f.Lst->setCurrentItem(l.f.Lst->topLevelItem(0));
        if (via == 0)
            QTest::keyClick(l.f.Lst, Qt::Key_Escape);
        else
            l.f.close();
        EXPECT_FALSE(l.f.isVisible()) << via;
        EXPECT_EQ(l.f.result(), QDialog::Rejected);
        EXPECT_EQ(l.f.Codigo(), QString());
        EXPECT_EQ(Global::gCodigoListado, QStringLiteral("antes"));
        EXPECT_EQ(Global::gDescripcionSeleccionada, QStringLiteral("desc antes"));
    }
}

// The list fills the window under the toolbar at any size; the toolbar's
// button carries the search menu.
TEST(FrmListadoeXTest, ListaBajoLaBarra) {
    Lista l;
    EXPECT_EQ(l.f.BtnBuscar->text(), QStringLiteral("Buscar por..."));
    ASSERT_EQ(l.f.MnuBuscar->actions().size(), 2);
    EXPECT_EQ(l.f.MnuBuscar->actions()[0]->text(), QStringLiteral("[F1] - Código"));
    EXPECT_EQ(l.f.MnuBuscar->actions()[1]->text(), QStringLiteral("[F2] - Descripción"));
    EXPECT_EQ(l.f.Lst->headerItem()->text(0), QStringLiteral("Código"));
    EXPECT_EQ(l.f.Lst->headerItem()->text(1), QStringLiteral("Descripción"));
    for (QSize tam : {QSize(500, 400), QSize(300, 200)}) {
        l.f.resize(tam);
        QCoreApplication::processEvents();
        EXPECT_EQ(l.f.Lst->geometry(), QRect(0, l.f.Tb->height(), l.f.width(), l.f.height() - l.f.Tb->height()));
    }
    // F1 and F2 name menu entries, not keys of the window.
    UiHost::ScriptedHost host;
    QTest::keyClick(l.f.Lst, Qt::Key_F1);
    QTest::keyClick(l.f.Lst, Qt::Key_F2);
    EXPECT_TRUE(host.entradasPedidas.isEmpty());
}

// The window takes the width of its longest rows, but never more than the
// main window: a list with a long description still opens whole on the desktop.
TEST(FrmListadoeXTest, AnchoDeLasFilasSinPasarLaVentanaPrincipal) {
    for (int largo : {12, 200}) {
        SCOPED_TRACE(largo);
        FrmListadoeX f;
        f.AgregarFila(QStringLiteral("306"), QStringLiteral("REGIMEN GENERAL ").repeated(largo / 12));
        f.AgregarFila(QStringLiteral("314/R.AUTOMOTRIZ"), QStringLiteral("REGIMEN AUTOMOTRIZ"));
        f.AnchoSegunFilas();
        f.show();
        EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&f));
        EXPECT_GE(f.Lst->columnWidth(1), f.fontMetrics().horizontalAdvance(f.Lst->topLevelItem(0)->text(1)));
    }
}
