/*
 * Lays the liquidation listing out on a printer and draws it. Paginas sets portrait orientation
 * and 10 mm margins on the printer. geometria then measures the resulting page: a fixed-pitch
 * detail font shrunk until kColumnas characters fit, the row height, and how many rows fit above
 * the footer. Paginar cuts the lines into pages of that many rows. Dibujar draws each page's rows
 * from the top, then a rule and "<page> De <pages>" in the footer.
 */
#include "output/DrLIQ.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <algorithm>

namespace DrLIQ {

namespace {

constexpr double kPuntosDetalle = 9.75;
constexpr double kPuntosPie = 8.25;

QFont fuentePie() {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(kPuntosPie);
    return f;
}

// Portrait, with the report's margins, for every job.
void prepararPagina(QPrinter& impresora) {
    impresora.setPageOrientation(QPageLayout::Portrait);
    impresora.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

struct Geometria {
    QFont detalle;
    double alto = 0;     // one detail row
    double ascenso = 0;  // baseline below a row's top
    double ancho = 0;    // kColumnas characters: the rule's width
    double pie = 0;      // the footer's height, rule included
    int filas = 1;       // rows a page
};

// Rows per page are the page height minus the footer, divided by the row height, and at least 1.
// For example, a height of 3000 px, a footer of 90 and rows of 50 give 2910 / 50, which is 58
// rows.
Geometria geometria(QPrinter& impresora) {
    Geometria g;
    const QRectF area = impresora.pageRect(QPrinter::DevicePixel);
    g.detalle = FuenteDetalle(impresora, area.width());
    const QFontMetricsF m(g.detalle, &impresora);
    g.alto = m.lineSpacing();
    g.ascenso = m.ascent();
    g.ancho = m.horizontalAdvance(QString(kColumnas, QLatin1Char('M')));
    const QFontMetricsF mp(fuentePie(), &impresora);
    g.pie = g.alto + mp.lineSpacing();
    g.filas = std::max(1, static_cast<int>((area.height() - g.pie) / g.alto));
    return g;
}

} // namespace

// A line longer than columnas is cut into chunks of columnas characters, one row each, and the
// chunks may cross a page break. For example, a 200-character line at 96 gives rows of 96, 96 and
// 8. An empty line still takes a row, and an empty listing gives no pages.
std::vector<QStringList> Paginar(const QStringList& lineas, int columnas, int filasPorPagina) {
    columnas = std::max(1, columnas);
    filasPorPagina = std::max(1, filasPorPagina);
    std::vector<QStringList> paginas;
    QStringList actual;
    auto agregar = [&](const QString& fila) {
        actual << fila;
        if (actual.size() == filasPorPagina) {
            paginas.push_back(actual);
            actual.clear();
        }
    };
    for (const QString& linea : lineas) {
        if (linea.size() <= columnas) {
            agregar(linea);
            continue;
        }
        for (qsizetype desde = 0; desde < linea.size(); desde += columnas)
            agregar(linea.mid(desde, columnas));
    }
    if (!actual.isEmpty()) paginas.push_back(actual);
    return paginas;
}

QFont FuenteDetalle(QPagedPaintDevice& dispositivo, double ancho) {
    // Courier New when installed, else the first fixed-pitch family at hand.
    // QFontInfo answers for the family actually matched, so a substitute of
    // another pitch is never taken for the one asked.
    QStringList familias{QStringLiteral("Courier New"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                         QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                         QStringLiteral("Nimbus Mono PS"), QStringLiteral("Noto Mono")};
    // Every installed fixed-pitch family is appended after the preferred ones. The system fixed
    // font stays in place if none matches.
    for (const QString& familia : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(familia)) familias << familia;
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const QString& familia : familias) {
        QFont candidata(familia);
        candidata.setStyleHint(QFont::TypeWriter);
        const QFontInfo info(candidata);
        if (info.fixedPitch() && info.family().startsWith(familia, Qt::CaseInsensitive)) {
            f = candidata;
            break;
        }
    }
    f.setPointSizeF(kPuntosDetalle);
    const double necesario = QFontMetricsF(f, &dispositivo).horizontalAdvance(QString(kColumnas, QLatin1Char('M')));
    // The size is scaled down in proportion, with a 0.5% margin. For example, if 96 characters
    // need 1100 px at 9.75 points and the width is 1000 px, the size becomes 9.75 × 1000 / 1100 ×
    // 0.995, about 8.82 points.
    if (necesario > ancho && necesario > 0) f.setPointSizeF(kPuntosDetalle * ancho / necesario * 0.995);
    return f;
}

std::vector<QStringList> Paginas(QPrinter& impresora, const QStringList& lineas) {
    prepararPagina(impresora);
    std::vector<QStringList> p = Paginar(lineas, kColumnas, geometria(impresora).filas);
    // An empty listing still gets one page, so its footer "1 De 1" is drawn.
    if (p.empty()) p.emplace_back();
    return p;
}

bool Dibujar(QPrinter& impresora, const QStringList& lineas) {
    // Paginas runs first because it sets the orientation and margins that the page rectangle
    // measured by geometria depends on.
    const std::vector<QStringList> paginas = Paginas(impresora, lineas);
    const Geometria g = geometria(impresora);
    const QRectF area = impresora.pageRect(QPrinter::DevicePixel);
    QPainter p;
    if (!p.begin(&impresora)) return false;
    const QString total = QString::number(paginas.size());
    const QFont pie = fuentePie();
    const QFontMetricsF mp(pie, &impresora);
    for (size_t i = 0; i < paginas.size(); ++i) {
        if (i > 0) impresora.newPage();
        p.setFont(g.detalle);
        double y = 0;
        for (const QString& fila : paginas[i]) {
            p.drawText(QPointF(0, y + g.ascenso), fila);
            y += g.alto;
        }
        // The rule sits half a row below the top of the footer area, and the page number's
        // baseline sits half a row below the rule plus the footer font's ascent.
        const double regla = area.height() - g.pie + g.alto / 2;
        // The pen is one pixel at 96 dpi scaled to the printer. For example, at 600 dpi it is 6.25
        // device pixels wide.
        p.setPen(QPen(Qt::black, impresora.resolution() / 96.0));
        p.drawLine(QPointF(0, regla), QPointF(g.ancho, regla));
        p.setFont(pie);
        p.drawText(QPointF(0, regla + g.alto / 2 + mp.ascent()),
                   QString::number(i + 1) + QStringLiteral(" De ") + total);
    }
    p.end();
    return true;
}

} // namespace DrLIQ
