#include "platform/Medidas.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace Medidas {

namespace {

// Qt's text boxes keep this margin at each side of their text, and room for the cursor.
constexpr int kMargenTexto = 2;
constexpr int kCursor = 1;

// Mirrors a box's shown or hidden state on its caption.
class Acompanante : public QObject {
public:
    Acompanante(QWidget* leyenda, QWidget* caja) : QObject(caja), leyenda_(leyenda) {
        caja->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (leyenda_ && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
            leyenda_->setVisible(!static_cast<QWidget*>(o)->isHidden());
        return false;
    }

private:
    QPointer<QWidget> leyenda_;
};

} // namespace

int AnchoParaTexto(const QLineEdit* caja, const QString& muestra) {
    const QMargins m = caja->textMargins();
    const int texto = caja->fontMetrics().horizontalAdvance(muestra) + kCursor + 2 * kMargenTexto + m.left() +
                      m.right();
    QStyleOptionFrame o;
    o.initFrom(caja);
    o.rect = caja->rect();
    o.lineWidth = caja->hasFrame() ? caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, caja) : 0;
    o.midLineWidth = 0;
    o.state |= QStyle::State_Sunken;
    o.features = QStyleOptionFrame::None;
    const QSize s = caja->style()->sizeFromContents(QStyle::CT_LineEdit, &o,
                                                    QSize(texto, caja->fontMetrics().height()), caja);
    return s.width();
}

void AnchoFijoPara(QLineEdit* caja, const QString& muestra) {
    caja->setFixedWidth(AnchoParaTexto(caja, muestra));
}

int AnchoParaTitulo(const QWidget* ventana) {
    QFont titulo(QStringLiteral("Sans Serif"), 9, QFont::Bold);
    titulo.setStyleHint(QFont::SansSerif);
    const QFontMetrics fm(titulo);
    // The icon and three buttons, each about a line high with some air, and the bar's margins.
    const int boton = fm.height() + 8;
    return fm.horizontalAdvance(ventana->windowTitle()) + 4 * boton + 2 * 8;
}

int AltoParaLineas(const QPlainTextEdit* caja, int lineas) {
    // The lines as the box lays out a long text: each as tall as its font with
    // the leading, one below the other, a negative leading laying each a little
    // over the one above.
    QTextLayout muestra(QStringLiteral("X"), caja->font());
    muestra.beginLayout();
    QTextLine linea = muestra.createLine();
    linea.setLeadingIncluded(true);
    linea.setLineWidth(1000);
    muestra.endLayout();
    const qreal alto = linea.height();
    const qreal paso = alto + std::min<qreal>(0, qCeil(linea.leading()));
    // The document's margin above the first line only: one below the last
    // would show the top of the next line, cut through.
    const qreal texto = caja->document()->documentMargin() + (lineas - 1) * paso + alto;
    return qCeil(texto - 0.01) + 2 * caja->frameWidth();
}

void LeyendaDe(QWidget* leyenda, QWidget* caja) {
    if (caja->isHidden()) leyenda->hide();
    new Acompanante(leyenda, caja);
}

} // namespace Medidas
