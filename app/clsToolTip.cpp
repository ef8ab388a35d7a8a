/*
 * Shows tooltips for chosen widgets through an event filter. Create marks the object as started;
 * AddTool records a control with its text and installs the filter on it. On a tooltip event the
 * filter builds HTML from the margins, text colour and width limit, shows it with QToolTip, then
 * repaints the visible tip's background if one is set. Until Create, every setter does nothing and
 * every getter returns 0 or empty. Controls are held by QPointer, so destroyed ones read as null;
 * the destructor removes the filter from those still alive.
 */
#include "app/clsToolTip.h"

#include "platform/AppError.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace {

// Reads 0x00BBGGRR with red in the low byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor color(long bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
long bgr(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void exigirControl(const QWidget* ctrl) {
    // Methods that take a control call this only after the creado_ check, so before Create a null
    // control gets the default result instead of this error.
    if (!ctrl)
        throw AppError(91, QStringLiteral("Variable de objeto o bloque With no establecido"),
                       QStringLiteral("clsToolTip"));
}

} // namespace

clsToolTip::clsToolTip() = default;

clsToolTip::~clsToolTip() {
    for (const Herramienta& h : herramientas_)
        if (h.control) h.control->removeEventFilter(this);
}

bool clsToolTip::Create(QWidget* frm) {
    // A second call keeps the first window and just returns true.
    if (!creado_) {
        exigirControl(frm);
        ventana_ = frm;
        // Tips show also while the window is not the active one.
        frm->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
        creado_ = true;
    }
    return creado_;
}

long clsToolTip::hwnd() const {
    // A number made from this object's address, its low 31 bits with bit 0 set, so it is never 0
    // once created; it is 0 before.
    return creado_ ? static_cast<long>(reinterpret_cast<quintptr>(this) & 0x7FFFFFFF) | 1 : 0;
}

clsToolTip::Herramienta* clsToolTip::buscar(const QWidget* ctrl) {
    for (Herramienta& h : herramientas_)
        if (h.control == ctrl) return &h;
    return nullptr;
}

const clsToolTip::Herramienta* clsToolTip::buscar(const QWidget* ctrl) const {
    return const_cast<clsToolTip*>(this)->buscar(ctrl);
}

bool clsToolTip::AddTool(QWidget* ctrl, const QString& strText) {
    if (!creado_) return false;
    exigirControl(ctrl);
    // Controls destroyed meanwhile leave the list.
    std::erase_if(herramientas_, [](const Herramienta& h) { return h.control.isNull(); });
    // A control already present keeps its old text.
    if (buscar(ctrl)) return false;
    herramientas_.push_back({ctrl, strText});
    // Because duplicates are refused, the filter is installed at most once per control.
    ctrl->installEventFilter(this);
    return true;
}

bool clsToolTip::RemoveTool(QWidget* ctrl) {
    if (!creado_) return false;
    exigirControl(ctrl);
    for (auto it = herramientas_.begin(); it != herramientas_.end(); ++it) {
        if (it->control == ctrl) {
            ctrl->removeEventFilter(this);
            herramientas_.erase(it);
            return true;
        }
    }
    // An unknown control returns false and leaves every filter as it was.
    return false;
}

long clsToolTip::BackColor() const {
    if (!creado_) return 0;
    // When no colour was set, the platform's tooltip colour is returned in the same BGR form.
    return fondo_ >= 0 ? fondo_ : bgr(QToolTip::palette().color(QPalette::ToolTipBase));
}
void clsToolTip::BackColor(long clr) {
    // Masking keeps the stored value at 0 or above, so it never reads as the -1 "unset" mark: -1
    // becomes 0xFFFFFF, white.
    if (creado_) fondo_ = clr & 0xFFFFFF;
}
long clsToolTip::ForeColor() const {
    if (!creado_) return 0;
    return letra_ >= 0 ? letra_ : bgr(QToolTip::palette().color(QPalette::ToolTipText));
}
void clsToolTip::ForeColor(long clr) {
    if (creado_) letra_ = clr & 0xFFFFFF;
}

long clsToolTip::DelayTime(long dwType) const {
    if (!creado_) return 0;
    // Only the two low bits count: type 6 reads as 2, the stay time; types 0 and 3 both return the
    // initial delay.
    switch (dwType & 3) {
    case 1:
        return retardoRepeticion_;
    case 2:
        return permanencia_;
    default:
        return retardoInicial_;
    }
}

void clsToolTip::DelayTime(long dwType, long dwMilliSecs) {
    if (!creado_) return;
    switch (dwType & 3) {
    case 0: // automatic: the others follow from the initial delay
        retardoInicial_ = dwMilliSecs;
        // With 500, the tip stays 5000 ms and the reshow delay is 100 ms, the same as the
        // defaults.
        permanencia_ = dwMilliSecs * 10;
        retardoRepeticion_ = dwMilliSecs / 5;
        break;
    case 1:
        retardoRepeticion_ = dwMilliSecs;
        break;
    case 2:
        permanencia_ = dwMilliSecs;
        break;
    default:
        retardoInicial_ = dwMilliSecs;
        break;
    }
}

long clsToolTip::Margin(long dwType) const {
    // A side outside 0-3 reads as 0, and setting it is ignored.
    if (!creado_ || dwType < 0 || dwType > 3) return 0;
    return margenes_[dwType];
}

void clsToolTip::Margin(long dwType, long cPixels) {
    if (creado_ && dwType >= 0 && dwType <= 3) margenes_[dwType] = cPixels;
}

long clsToolTip::MaxTipWidth() const {
    return creado_ ? anchoMaximo_ : 0;
}

void clsToolTip::MaxTipWidth(long lngWidth) {
    // Zero or a negative width means no limit and is stored as -1.
    if (creado_) anchoMaximo_ = lngWidth < 1 ? -1 : lngWidth;
}

long clsToolTip::ToolCount() const {
    if (!creado_) return 0;
    long n = 0;
    // Entries whose control was destroyed stay in the list until the next AddTool but are not
    // counted.
    for (const Herramienta& h : herramientas_)
        if (h.control) ++n;
    return n;
}

QString clsToolTip::ToolText(QWidget* ctrl) const {
    if (!creado_) return {};
    exigirControl(ctrl);
    const Herramienta* h = buscar(ctrl);
    // An unknown control gives the empty text, the same as a tool added with no text.
    return h ? h->texto : QString();
}

void clsToolTip::ToolText(QWidget* ctrl, const QString& strText) {
    if (!creado_) return;
    exigirControl(ctrl);
    // An unknown control is ignored; it is not added.
    if (Herramienta* h = buscar(ctrl)) h->texto = strText;
}

QString clsToolTip::textoMostrado(const QString& texto) const {
    QString estilo = QStringLiteral("margin-left:%1px;margin-top:%2px;margin-right:%3px;margin-bottom:%4px;")
                         .arg(margenes_[0])
                         .arg(margenes_[1])
                         .arg(margenes_[2])
                         .arg(margenes_[3]);
    // The text colour is written only when one was set; otherwise the tip keeps the platform
    // colour.
    if (letra_ >= 0) estilo += QStringLiteral("color:") + color(letra_).name() + QLatin1Char(';');
    // Escaping shows markup characters literally, and line breaks become <br>: "a<b" followed by a
    // new line and "c" becomes "a&lt;b<br>c".
    QString html = QStringLiteral("<div style=\"") + estilo + QStringLiteral("\">") +
                   texto.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                   QStringLiteral("</div>");
    // A width limit wraps long tips at that width.
    if (anchoMaximo_ > 0)
        html = QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>")
                   .arg(anchoMaximo_) +
               html + QStringLiteral("</td></tr></table>");
    return html;
}

bool clsToolTip::eventFilter(QObject* objeto, QEvent* evento) {
    // Every other event goes on to the control unchanged.
    if (evento->type() != QEvent::ToolTip) return false;
    auto* ctrl = qobject_cast<QWidget*>(objeto);
    const Herramienta* h = ctrl ? buscar(ctrl) : nullptr;
    if (!h) return false;
    // An empty text hides any tip and consumes the event, so the control's own toolTip property is
    // not shown either.
    if (h->texto.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    const auto* ayuda = static_cast<QHelpEvent*>(evento);
    // An empty rectangle means the tip is not hidden as soon as the mouse moves, and permanencia_
    // sets how many milliseconds it stays.
    QToolTip::showText(ayuda->globalPos(), textoMostrado(h->texto), ctrl, QRect(),
                       static_cast<int>(permanencia_));
    if (fondo_ >= 0) {
        // The shown tip takes this object's background colour.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The search runs after showText, when the tip is visible; only visible top-level
            // widgets with that name are repainted.
            if (w->objectName() == QStringLiteral("qtooltip_label") && w->isVisible()) {
                QPalette p = w->palette();
                p.setColor(QPalette::ToolTipBase, color(fondo_));
                p.setColor(QPalette::Window, color(fondo_));
                w->setPalette(p);
            }
        }
    }
    // Consumed, so the control's own tooltip handling never runs for a registered control.
    return true;
}
