#include "liquidation/ClassLiquidacion.h"

#include "platform/ScriptedUiHost.h"

#include <QLocale>
#include <gtest/gtest.h>

// Rates typed with either mark take the user's decimal separator, in the argument too.
TEST(ClassLiquidacionTest, ReemplazarSeparadorDecimal) {
    const QLocale antes;
    UiHost::ScriptedHost host;
    ClassLiquidacion liq;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QString t = QStringLiteral("1.234.5");
    EXPECT_EQ(liq.ReemplazarSeparadorDecimal(t), QStringLiteral("1,234,5"));
    EXPECT_EQ(t, QStringLiteral("1,234,5"));
    QLocale::setDefault(QLocale::c());
    t = QStringLiteral("10,5");
    EXPECT_EQ(liq.ReemplazarSeparadorDecimal(t), QStringLiteral("10.5"));
    t = QString();
    EXPECT_EQ(liq.ReemplazarSeparadorDecimal(t), QString());
    EXPECT_TRUE(host.mensajes.empty());
    QLocale::setDefault(antes);
}
