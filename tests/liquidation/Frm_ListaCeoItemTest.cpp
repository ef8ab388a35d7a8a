/*
 * Tests that Frm_ListaCeoItem::Mostrar shows one modal window, parented to the given item window,
 * for each nonempty list of certificates of origin. The scripted host runs one queued script per
 * modal shown. Each script checks the title, menu label, header and column width, records the
 * rows, presses Escape, and checks the window closed with its rows cleared.
 */
#include "liquidation/Frm_ListaCeoItem.h"
#include "platform/ScriptedUiHost.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Reads column 0 row by row from the top, so the list's order and its duplicates come back as
// shown.
QStringList lineas(Frm_ListaCeoItem& f) {
    QStringList r;
    for (int i = 0; i < f.MSFGCertificadosOrigenDelItem->rowCount(); ++i)
        r << f.MSFGCertificadosOrigenDelItem->item(i, 0)->text();
    return r;
}
} // namespace

// Each double click builds a fresh window with the item's lines in the list's
// order under its header; Escape clears and closes; no lines, no window.
TEST(Frm_ListaCeoItemTest, UnaVentanaNuevaPorDobleClick) {
    UiHost::ScriptedHost host;
    QWidget ventanaItem;
    QStringList vistos[2];
    int n = 0;
    auto guion = [&](QDialog& d) {
        auto& f = static_cast<Frm_ListaCeoItem&>(d);
        EXPECT_EQ(f.parentWidget(), &ventanaItem);
        EXPECT_EQ(f.windowTitle(), "Certificados de Origen del Item");
        EXPECT_EQ(f.LblMenu->text(), "[Esc] - Salir");
        EXPECT_EQ(f.MSFGCertificadosOrigenDelItem->horizontalHeaderItem(0)->text(), "Certificados de Origen");
        EXPECT_EQ(f.MSFGCertificadosOrigenDelItem->columnWidth(0),
                  f.MSFGCertificadosOrigenDelItem->width() - 20); // 300 twips at 96 dpi
        vistos[n++] = lineas(f);
        QTest::keyClick(f.MSFGCertificadosOrigenDelItem, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.MSFGCertificadosOrigenDelItem->rowCount(), 0);
    };
    host.modales.push_back(guion);
    host.modales.push_back(guion);
    Frm_ListaCeoItem::Mostrar(&ventanaItem, {"CO-0003", "CO-0001", "CO-0003"});
    // An empty list opens no modal and consumes no script, so the second script receives the list
    // with "AR-77" and n ends at 2.
    Frm_ListaCeoItem::Mostrar(&ventanaItem, {});
    Frm_ListaCeoItem::Mostrar(&ventanaItem, {"AR-77"});
    EXPECT_EQ(n, 2);
    EXPECT_EQ(vistos[0], (QStringList{"CO-0003", "CO-0001", "CO-0003"}));
    EXPECT_EQ(vistos[1], QStringList{"AR-77"});
    EXPECT_EQ(host.modalesMostrados.size(), 2);
    EXPECT_TRUE(host.mensajes.empty());
}
