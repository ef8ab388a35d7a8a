#include "app/clsToolTip.h"

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {
// An entry window with two fields.
struct Ventana {
    Ventana() {
        auto* l = new QVBoxLayout(&w);
        campo = new QLineEdit(&w);
        otro = new QLineEdit(&w);
        l->addWidget(campo);
        l->addWidget(otro);
        w.show();
    }
    // The mouse rests on the control: true when a tip came up, its text in `texto`.
    bool reposar(QWidget* c, QString* texto = nullptr) {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
            ADD_FAILURE() << "the previous tip stayed up";
        QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), c->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(c, &e);
        if (texto) *texto = QToolTip::text();
        return QToolTip::isVisible();
    }
    QDialog w;
    QLineEdit* campo;
    QLineEdit* otro;
};
} // namespace

// The sub-item window's tip: width 240, stays 20 s, added with an empty text and then given its text.
TEST(clsToolTipTest, TipDelCampo) {
    Ventana v;
    clsToolTip tip;
    EXPECT_FALSE(tip.AddTool(v.campo)); // nothing before Create
    EXPECT_EQ(tip.hwnd(), 0);
    ASSERT_TRUE(tip.Create(&v.w));
    EXPECT_NE(tip.hwnd(), 0);
    EXPECT_EQ(tip.ToolTipHandle(), tip.hwnd());
    tip.MaxTipWidth(240);
    tip.DelayTime(2, 20000);
    EXPECT_TRUE(tip.AddTool(v.campo, QString()));
    EXPECT_FALSE(tip.AddTool(v.campo, QStringLiteral("otra")));
    EXPECT_EQ(tip.ToolCount(), 1);
    EXPECT_FALSE(v.reposar(v.campo)); // no text, no tip
    tip.ToolText(v.campo, QStringLiteral("Código del artículo & descripción"));
    EXPECT_EQ(tip.ToolText(v.campo), QStringLiteral("Código del artículo & descripción"));
    QString texto;
    EXPECT_TRUE(v.reposar(v.campo, &texto));
    EXPECT_TRUE(texto.contains(QStringLiteral("Código del artículo &amp; descripción")));
    EXPECT_TRUE(texto.contains(QStringLiteral("width=\"240\"")));

    // A control without a tool: nothing to read, nothing changes.
    EXPECT_EQ(tip.ToolText(v.otro), QString());
    tip.ToolText(v.otro, QStringLiteral("x"));
    EXPECT_EQ(tip.ToolCount(), 1);
    EXPECT_FALSE(v.reposar(v.otro));
}

// Properties read back as set: no width limit below 1, the delay type's low two bits, one margin at a time.
TEST(clsToolTipTest, Propiedades) {
    Ventana v;
    clsToolTip tip;
    EXPECT_EQ(tip.MaxTipWidth(), 0);
    tip.Create(&v.w);
    tip.MaxTipWidth(0);
    EXPECT_EQ(tip.MaxTipWidth(), -1);
    tip.MaxTipWidth(240);
    EXPECT_EQ(tip.MaxTipWidth(), 240);
    tip.DelayTime(6, 20000);
    EXPECT_EQ(tip.DelayTime(2), 20000);
    tip.DelayTime(3, 300);
    EXPECT_EQ(tip.DelayTime(3), 300);
    for (long lado = 0; lado < 4; ++lado)
        tip.Margin(lado, lado + 1);
    tip.Margin(2, 9);
    EXPECT_EQ(tip.Margin(0), 1);
    EXPECT_EQ(tip.Margin(1), 2);
    EXPECT_EQ(tip.Margin(2), 9);
    EXPECT_EQ(tip.Margin(3), 4);
    EXPECT_EQ(tip.Margin(7), 0);
    tip.BackColor(0x00C0FFC0);
    tip.ForeColor(0x000000FF);
    EXPECT_EQ(tip.BackColor(), 0x00C0FFC0);
    EXPECT_EQ(tip.ForeColor(), 0x000000FF);
}

// Removing a tool or releasing the object takes the tips away.
TEST(clsToolTipTest, QuitarYLiberar) {
    Ventana v;
    auto tip = std::make_unique<clsToolTip>();
    tip->Create(&v.w);
    tip->AddTool(v.campo, QStringLiteral("uno"));
    tip->AddTool(v.otro, QStringLiteral("dos"));
    EXPECT_EQ(tip->ToolCount(), 2);
    EXPECT_TRUE(tip->RemoveTool(v.campo));
    EXPECT_FALSE(tip->RemoveTool(v.campo));
    EXPECT_EQ(tip->ToolCount(), 1);
    EXPECT_FALSE(v.reposar(v.campo));
    EXPECT_TRUE(v.reposar(v.otro));
    tip.reset();
    EXPECT_FALSE(v.reposar(v.otro));
}
