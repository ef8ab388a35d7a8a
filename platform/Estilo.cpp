#include "platform/Estilo.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace Estilo {

namespace {

// A picture of `lado` pixels a side drawn by `dibujar` in the palette's text colour.
template <typename F>
QIcon Icono(int lado, F dibujar) {
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    dibujar(p, QApplication::palette().color(QPalette::WindowText));
    p.end();
    return QIcon(pm);
}

// Two chevrons, the menu bar's sign that some menus did not fit.
QIcon Extension(bool vertical, bool derechaAIzquierda) {
    return Icono(16, [&](QPainter& p, const QColor& color) {
        p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (vertical) {
            p.translate(16, 0);
            p.rotate(90);
        } else if (derechaAIzquierda) {
            p.translate(16, 0);
            p.scale(-1, 1);
        }
        for (const qreal x : {4.0, 9.0}) {
            const QPointF chevron[] = {{x, 4}, {x + 3.5, 8}, {x, 12}};
            p.drawPolyline(chevron, 3);
        }
    });
}

// A circular arrow, "read again".
QIcon Recargar() {
    return Icono(16, [](QPainter& p, const QColor& color) {
        p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const QPointF punta[] = {{9.0, 1.0}, {13.5, 3.5}, {9.0, 6.5}};
        p.drawPolygon(punta, 3);
    });
}

// The glyphs of a sub-window's title bar and system menu: minimise,
// maximise, restore and close.
QIcon BarraDeTitulo(QStyle::StandardPixmap cual) {
    return Icono(16, [cual](QPainter& p, const QColor& color) {
        p.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        switch (cual) {
        case QStyle::SP_TitleBarMinButton:
            p.drawLine(QPointF(4, 11.5), QPointF(12, 11.5));
            break;
        case QStyle::SP_TitleBarMaxButton:
            p.drawRect(QRectF(3.5, 3.5, 9, 9));
            break;
        case QStyle::SP_TitleBarNormalButton:
            p.drawRect(QRectF(3.5, 6.5, 6, 6));
            p.drawPolyline(QPolygonF({QPointF(6.5, 6.5), QPointF(6.5, 3.5), QPointF(12.5, 3.5),
                                      QPointF(12.5, 9.5), QPointF(9.5, 9.5)}));
            break;
        default: // close
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        }
    });
}

class EstiloPrograma : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap cual, const QStyleOption* opcion, const QWidget* widget) const override {
        switch (cual) {
        case SP_ToolBarHorizontalExtensionButton:
            return Extension(false, opcion ? opcion->direction == Qt::RightToLeft
                                           : QApplication::layoutDirection() == Qt::RightToLeft);
        case SP_ToolBarVerticalExtensionButton:
            return Extension(true, false);
        case SP_BrowserReload:
            return Recargar();
        case SP_TitleBarMinButton:
        case SP_TitleBarMaxButton:
        case SP_TitleBarNormalButton:
        case SP_TitleBarCloseButton:
            return BarraDeTitulo(cual);
        default:
            return QProxyStyle::standardIcon(cual, opcion, widget);
        }
    }

    void drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcion, QPainter* p,
                       const QWidget* widget) const override {
        if (elemento == PE_FrameGroupBox && esFusion()) {
            marcoDeGrupo(opcion, p, widget);
            return;
        }
        QProxyStyle::drawPrimitive(elemento, opcion, p, widget);
    }

private:
    bool esFusion() const { return baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0; }

    // The frame the toolkit draws from a picture, drawn here pixel for
    // pixel: a grey line one pixel in from the top and left edges with
    // rounded corners, a fainter line inside it and a faint tint within,
    // below the title when there is one. Each is the picture's translucent
    // colour laid over the window's and drawn opaque: the toolkit blends a
    // translucent shape this tall on worker threads.
    void marcoDeGrupo(const QStyleOption* opcion, QPainter* p, const QWidget* widget) const {
        constexpr int margenSuperior = 3;
        int arriba = margenSuperior;
        const auto* grupo = qobject_cast<const QGroupBox*>(widget);
        if (!grupo || grupo->isCheckable() || !grupo->title().isEmpty())
            arriba += qMax(pixelMetric(PM_ExclusiveIndicatorHeight, opcion, widget), opcion->fontMetrics.height());
        const QRect r = opcion->rect.adjusted(1, arriba + 1, 0, 0);
        if (r.width() < 6 || r.height() < 6) return;
        const QColor fondo = opcion->palette.color(QPalette::Window);
        const auto sobreFondo = [&fondo](int gris, int alfa) {
            const auto mezcla = [&](int c) { return (c * (255 - alfa) + gris * alfa + 127) / 255; };
            return QColor(mezcla(fondo.red()), mezcla(fondo.green()), mezcla(fondo.blue()));
        };
        // The outer line and the inner one, each as four sides less the corners.
        const auto lados = [p](const QRect& c, int recorte, const QColor& color) {
            p->fillRect(QRect(QPoint(c.left() + recorte, c.top()), QPoint(c.right() - recorte, c.top())), color);
            p->fillRect(QRect(QPoint(c.left() + recorte, c.bottom()), QPoint(c.right() - recorte, c.bottom())), color);
            p->fillRect(QRect(QPoint(c.left(), c.top() + recorte), QPoint(c.left(), c.bottom() - recorte)), color);
            p->fillRect(QRect(QPoint(c.right(), c.top() + recorte), QPoint(c.right(), c.bottom() - recorte)), color);
        };
        p->fillRect(r.adjusted(2, 2, -2, -2), sobreFondo(0, 3));
        lados(r, 2, sobreFondo(117, 50));
        lados(r.adjusted(1, 1, -1, -1), 1, sobreFondo(0, 7));
        const QColor punta = sobreFondo(39, 13), curva = sobreFondo(93, 52), dentro = sobreFondo(90, 31),
                     arranque = sobreFondo(108, 52);
        for (const QPoint& e : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            const int dx = e.x() == r.left() ? 1 : -1, dy = e.y() == r.top() ? 1 : -1;
            p->fillRect(QRect(e, QSize(1, 1)), punta);
            p->fillRect(QRect(e + QPoint(dx, 0), QSize(1, 1)), curva);
            p->fillRect(QRect(e + QPoint(0, dy), QSize(1, 1)), curva);
            p->fillRect(QRect(e + QPoint(dx, dy), QSize(1, 1)), dentro);
            p->fillRect(QRect(e + QPoint(2 * dx, 0), QSize(1, 1)), arranque);
            p->fillRect(QRect(e + QPoint(0, 2 * dy), QSize(1, 1)), arranque);
        }
    }
};

} // namespace

void Aplicar() {
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    QApplication::setStyle(new EstiloPrograma);
}

} // namespace Estilo
