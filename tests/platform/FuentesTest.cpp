#include "platform/Fuentes.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <gtest/gtest.h>

// Windows laid out for the compact dialog font get it, or the nearest stand-in.
TEST(FuentesTest, TahomaDeOchoPuntosPorDefecto) {
    Fuentes::Aplicar();
    const QFont f = QApplication::font();
    EXPECT_EQ(f.family(), QStringLiteral("Tahoma"));
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.0);
    if (QFile::exists(QLatin1String(Fuentes::kCarpetaFuentes) + QStringLiteral("tahoma.ttf")))
        EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Tahoma"));
    else
        GTEST_SKIP() << "sin las fuentes compactas instaladas";
}
