/*
 * Converts twips to pixels using the widget's horizontal logical DPI, or else the primary
 * screen's, or else 96.
 */
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace Twips {

int APixeles(int twips, const QWidget* w) {
    double ppp = 96;
    if (w)
        ppp = w->logicalDpiX();
    else if (const QScreen* s = QGuiApplication::primaryScreen())
        ppp = s->logicalDotsPerInchX();
    // Rounds to the nearest pixel: 100 twips at 96 dpi is 6.67, so 7.
    return static_cast<int>(std::lround(twips * ppp / 1440.0));
}

} // namespace Twips
