/*
 * Checks the program's style, which Estilo::Aplicar installs as a QProxyStyle, against the
 * toolkit's own Fusion style. The first test renders the same group box under both styles and
 * counts the pixels that differ; it is skipped when the proxy's base style is not Fusion. The
 * second test asks the installed style for several standard icons at 16x16. Each icon must have
 * some drawing, but must not be mostly filled.
 */
#include "platform/Estilo.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixed size and content make the two renderings comparable. RGB32 drops alpha, so only colour is
// compared.
QImage dibujar(QStyle* estilo, const QString& titulo) {
    QGroupBox grupo(titulo);
    grupo.setStyle(estilo);
    auto* l = new QVBoxLayout(&grupo);
    l->addWidget(new QLabel(QStringLiteral("Fecha:")));
    grupo.resize(220, 110);
    return grupo.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The group box frame drawn in code is the toolkit's own picture, pixel for
// pixel (within two levels of grey), with a title and without one.
TEST(EstiloTest, MarcoDeGrupoComoElDelToolkit) {
    Estilo::Aplicar();
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const auto* programa = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_TRUE(programa);
    // The pixel comparison means something only when the proxy draws over Fusion.
    if (programa->baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        GTEST_SKIP() << "the desktop's style is not the toolkit's own";
    for (const QString& titulo : {QStringLiteral("Nomenclador"), QString()}) {
        const QImage esperado = dibujar(fusion.get(), titulo);
        const QImage dibujado = dibujar(QApplication::style(), titulo);
        ASSERT_EQ(esperado.size(), dibujado.size());
        int distintos = 0;
        for (int y = 0; y < esperado.height(); ++y)
            for (int x = 0; x < esperado.width(); ++x) {
                const QRgb a = esperado.pixel(x, y), b = dibujado.pixel(x, y);
                // A pixel counts as different when the absolute channel differences add up to more
                // than 6. For example, differences of 1, 3 and 3 add up to 7, so that pixel
                // counts.
                distintos += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 6;
            }
        EXPECT_EQ(distintos, 0) << "title \"" << titulo.toStdString() << '"';
    }
}

// The pictures drawn in code in place of the toolkit's files: each has
// something drawn at the size asked for.
TEST(EstiloTest, IconosDibujados) {
    Estilo::Aplicar();
    for (const QStyle::StandardPixmap cual :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_BrowserReload, QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton,
          QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarCloseButton}) {
        // Asking for 16x16 checks that each icon is drawn at the requested size rather than some
        // other one.
        const QImage imagen = QApplication::style()->standardIcon(cual).pixmap(16, 16).toImage();
        ASSERT_EQ(imagen.size(), QSize(16, 16)) << int(cual);
        int pintados = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pintados += qAlpha(imagen.pixel(x, y)) > 128;
        // A pixel counts as drawn when its alpha is above 128. An icon must have at least 6 such
        // pixels and at most 128, which is half of the 256.
        EXPECT_GE(pintados, 6) << int(cual);
        EXPECT_LE(pintados, 128) << int(cual);
    }
}
