/*
 * Gives linked text, list and combo boxes shared behaviour through one event filter. eventFilter
 * routes the text box's focus and key events to the vTextCtrl_ handlers, and the list viewport's
 * mouse and tooltip events to vListBox_MouseMove. A key is handled in two steps: teclaEnTexto runs
 * KeyDown (arrow navigation, marking the keypad decimal key as held), then KeyPress, which may
 * swallow the key or replace its character. A replaced character is sent to the box as a new event
 * while reenviando_ keeps the filter off it. Linked controls are held in QPointers, so a destroyed
 * control reads as null and the handlers return early.
 */
#include "app/ClCntrl.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "platform/ControlTag.h"
#include "platform/Sistema.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <exception>

namespace {

// QWidget::focusNextPrevChild is protected; this reaches it without a
// synthesised Tab so that the window's own focus chain (and its overrides,
// such as a scroll area's or an MDI child's) decides where the focus goes.
struct AccesoFoco : QWidget {
    // Taking the member pointer through the derived class lets it be called on any QWidget; the
    // result tells whether the focus moved.
    static bool Mover(QWidget* w, bool adelante) { return (w->*&AccesoFoco::focusNextPrevChild)(adelante); }
};

// The value is read as 0xRRGGBB with the alpha ignored, so 0xFEE4D6 is red FE, green E4, blue D6,
// fully opaque.
QColor colorVb(unsigned rgb) {
    return QColor::fromRgb(rgb);
}

// Only the Base role changes, which is the background of the editable area.
void pintarFondo(QWidget* w, unsigned rgb) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, colorVb(rgb));
    w->setPalette(pal);
}

// These are the three kinds that sLinkText accepts and seleccionarTodo handles.
bool esTexto(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// The first row of a list that begins with the text, ignoring case; -1 when none does.
template <typename Texto> int buscarPrefijo(int filas, const QString& texto, Texto textoFila) {
    // An empty text matches the first row, since every string starts with the empty string.
    for (int i = 0; i < filas; ++i)
        if (textoFila(i).startsWith(texto, Qt::CaseInsensitive)) return i;
    return -1;
}

} // namespace

ClCntrl::ClCntrl(QObject* parent) : QObject(parent) {
    // The separator is read once here; KeyPress uses this stored value until Separador_Decimal or
    // ObtenerDecimal reads it again.
    ObtenerDecimal();
}

void ClCntrl::sLinkText(QWidget* vTextBox) {
    // A null or non-text widget leaves the current link as it was.
    if (!vTextBox || !esTexto(vTextBox)) return;
    if (vTextCtrl_) {
        vTextCtrl_->removeEventFilter(this);
        // The old box's filter and every connection from it to this object are removed, so it no
        // longer drives the handlers.
        disconnect(vTextCtrl_, nullptr, this, nullptr);
    }
    vTextCtrl_ = vTextBox;
    vTextBox->installEventFilter(this);
    if (auto* l = qobject_cast<QLineEdit*>(vTextBox))
        connect(l, &QLineEdit::textChanged, this, [this] { vTextCtrl_Change(); });
    else if (auto* p = qobject_cast<QPlainTextEdit*>(vTextBox))
        connect(p, &QPlainTextEdit::textChanged, this, [this] { vTextCtrl_Change(); });
    else if (auto* t = qobject_cast<QTextEdit*>(vTextBox))
        connect(t, &QTextEdit::textChanged, this, [this] { vTextCtrl_Change(); });
}

void ClCntrl::sLinkListBox(QListWidget* InvListBox) {
    // The previous list's viewport stops being watched; a null list just unlinks.
    if (vListBox_) vListBox_->viewport()->removeEventFilter(this);
    vListBox_ = InvListBox;
    if (!InvListBox) return;
    // Mouse events land on the viewport, not the list; tracking makes MouseMove arrive with no
    // button pressed.
    InvListBox->viewport()->setMouseTracking(true);
    InvListBox->viewport()->installEventFilter(this);
}

void ClCntrl::sLinkCBoBox(QComboBox* InvCboBox) {
    // No filter is installed: the combo box is used only by BuscarCBO.
    vCboBox_ = InvCboBox;
}

void ClCntrl::LstBuscarStr(const QString& texto) {
    if (!vListBox_) return;
    QListWidget* l = vListBox_;
    // Rows "Alfa" and "Beta" with the text "be" give row 1.
    const int i = buscarPrefijo(l->count(), texto, [l](int f) { return l->item(f)->text(); });
    if (i < 0) {
        // Clearing the selection and the current row leaves no row chosen.
        l->clearSelection();
        l->setCurrentRow(-1);
    } else {
        l->setCurrentRow(i);
        l->item(i)->setSelected(true);
    }
}

void ClCntrl::BuscarCBO(const QString& texto) {
    if (!vCboBox_) return;
    QComboBox* c = vCboBox_;
    // A result of -1 leaves the combo box with no current item.
    c->setCurrentIndex(buscarPrefijo(c->count(), texto, [c](int f) { return c->itemText(f); }));
}

void ClCntrl::ObtenerDecimal() {
    separador_ = Sistema::LeerSeparadorDecimal();
}

QString ClCntrl::Separador_Decimal() {
    ObtenerDecimal();
    return separador_;
}

QString ClCntrl::Obtener_Sep_Decim() {
    return Separador_Decimal();
}

void ClCntrl::VaciarTxt(QWidget* ventana) {
    if (!ventana) return;
    for (auto* l : ventana->findChildren<QLineEdit*>()) {
        // The editors inside combo, spin and date boxes are parts of those controls.
        QWidget* p = l->parentWidget();
        // QComboBox and QAbstractSpinBox, which date boxes derive from, hold their own QLineEdit.
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) continue;
        l->clear();
    }
    // findChildren searches recursively, which reaches boxes inside frames and tabs.
    for (auto* p : ventana->findChildren<QPlainTextEdit*>())
        p->clear();
    for (auto* t : ventana->findChildren<QTextEdit*>())
        t->clear();
}

void ClCntrl::seleccionarTodo() {
    if (auto* l = qobject_cast<QLineEdit*>(vTextCtrl_.data()))
        l->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(vTextCtrl_.data()))
        p->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(vTextCtrl_.data()))
        t->selectAll();
}

void ClCntrl::moverFoco(bool adelante) {
    if (!vTextCtrl_) return;
    // Multi-line boxes keep Tab for themselves; their parent moves the focus.
    QWidget* desde = vTextCtrl_->parentWidget() ? vTextCtrl_->parentWidget() : vTextCtrl_.data();
    AccesoFoco::Mover(desde, adelante);
}

void ClCntrl::vTextCtrl_GotFocus() {
    if (!vTextCtrl_) return;
    const QString tag = ControlTag::Tag(vTextCtrl_);
    // "#F6" is tested before "BB", so a Tag such as "BB#F6" gets the peach colour and the
    // selection.
    if (tag.endsWith(QStringLiteral("#F6"))) {
        pintarFondo(vTextCtrl_, ColorFocoF6);
        seleccionarTodo();
    } else if (tag.startsWith(QStringLiteral("BB"))) {
        // no colour, no selection
    } else {
        pintarFondo(vTextCtrl_, ColorFoco);
        seleccionarTodo();
    }
}

void ClCntrl::vTextCtrl_LostFocus() {
    if (!vTextCtrl_) return;
    if (!ControlTag::Tag(vTextCtrl_).startsWith(QStringLiteral("BB"))) pintarFondo(vTextCtrl_, ColorBlanco);
}

void ClCntrl::vTextCtrl_KeyPress(int& KeyAscii) {
    if (!vTextCtrl_) return;
    // Setting the character to 0 swallows Enter, so the box never receives it, and a multi-line
    // box inserts no line break.
    if (KeyAscii == VbKeys::vbKeyReturn && ControlTag::Tag(vTextCtrl_) != QStringLiteral("NOENTER")) {
        moverFoco(true);
        KeyAscii = 0;
    }
    // Only a '.' typed while the keypad decimal key is held changes; it becomes the first
    // character of the separator, for example ',' for ",".
    if (KeyAscii == '.' && teclaDecimal_ && !separador_.isEmpty()) KeyAscii = separador_.at(0).unicode();
}

void ClCntrl::vTextCtrl_KeyDown(int& KeyCode, int /*Shift*/) {
    if (!vTextCtrl_) return;
    const bool noEnter = ControlTag::Tag(vTextCtrl_) == QStringLiteral("NOENTER");
    // The key code is left as it is, so the arrow still reaches the box after the focus moves.
    if (KeyCode == VbKeys::vbKeyUp && !noEnter) {
        if (!Global::gNoNavegarConFlechas) moverFoco(false);
    } else if (KeyCode == VbKeys::vbKeyDown && !noEnter) {
        if (!Global::gNoNavegarConFlechas) moverFoco(true);
    }
    if (KeyCode == VbKeys::vbKeyDecimal) teclaDecimal_ = true;
}

void ClCntrl::vTextCtrl_KeyUp(int& KeyCode, int /*Shift*/) {
    // Releasing the keypad decimal key ends the replacement of '.'.
    if (KeyCode == VbKeys::vbKeyDecimal) teclaDecimal_ = false;
}

void ClCntrl::vTextCtrl_Change() {
    if (!Global::gMarcarCambiosCaratula) return;
    // A failure here must never undo or block the typing.
    try {
        // Each step has its own try, so a failure in the first does not skip the second.
        ModGif::ProcItemEstablecer(true);
    } catch (...) {
    }
    try {
        const QString interno = Global::InternoActual();
        // Without a current interno nothing is stored; otherwise the empty text is saved under
        // QUENDA/AEC with the interno as key.
        if (!interno.isEmpty())
            UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno, QString());
    } catch (...) {
    }
}

void ClCntrl::vListBox_MouseMove(const QPoint& punto, bool conBoton) {
    // While a button is held, for example during a drag, the tooltip is left as it is.
    if (conBoton || !vListBox_) return;
    try {
        const QModelIndex i = vListBox_->indexAt(punto);
        QListWidgetItem* fila = i.isValid() ? vListBox_->item(i.row()) : nullptr;
        // Outside the rows the tooltip becomes empty, which eventFilter turns into hiding it.
        vListBox_->setToolTip(fila ? fila->text() : QString());
    } catch (const std::exception& e) {
        UiHost::MsgBox(QString::fromLocal8Bit(e.what()), UiHost::vbOKOnly);
    }
}

bool ClCntrl::teclaEnTexto(QEvent* evento) {
    auto* k = static_cast<QKeyEvent*>(evento);
    int codigo = VbKeys::KeyCode(k);
    vTextCtrl_KeyDown(codigo, VbKeys::Shift(k));
    int ascii = VbKeys::KeyAscii(k);
    // Keys without a character, such as arrows or function keys, reach the box once KeyDown has
    // run.
    if (ascii == 0) return false;
    const int antes = ascii;
    vTextCtrl_KeyPress(ascii);
    // The handler zeroed the character, so the event is swallowed.
    if (ascii == 0) return true;
    if (ascii != antes && vTextCtrl_) {
        // The box gets the replaced character as if it had been typed.
        QKeyEvent otra(QEvent::KeyPress, k->key(), k->modifiers(), QString(QChar(ascii)), k->isAutoRepeat(),
                       k->count());
        // While the copy is delivered, reenviando_ makes eventFilter ignore it; otherwise KeyDown
        // and KeyPress would run again on the copy.
        reenviando_ = true;
        QCoreApplication::sendEvent(vTextCtrl_, &otra);
        reenviando_ = false;
        return true;
    }
    return false;
}

bool ClCntrl::eventFilter(QObject* objeto, QEvent* evento) {
    if (vTextCtrl_ && objeto == vTextCtrl_ && !reenviando_) {
        switch (evento->type()) {
        case QEvent::FocusIn: {
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            // Coming back from another window is not entering the field.
            if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason) break;
            vTextCtrl_GotFocus();
            if (razon == Qt::MouseFocusReason) {
                // The click that gave the focus places the caret after this
                // event; select again once it has been handled.
                QPointer<QWidget> caja = vTextCtrl_;
                // The captured QPointer skips the second selection when the box was deleted,
                // relinked, or has already lost the focus.
                QTimer::singleShot(0, this, [this, caja] {
                    if (caja && caja == vTextCtrl_ && caja->hasFocus()) vTextCtrl_GotFocus();
                });
            }
            break;
        }
        case QEvent::FocusOut: {
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason) break;
            vTextCtrl_LostFocus();
            break;
        }
        case QEvent::KeyPress:
            // The returned value decides whether the box receives the key.
            return teclaEnTexto(evento);
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(evento);
            int codigo = VbKeys::KeyCode(k);
            vTextCtrl_KeyUp(codigo, VbKeys::Shift(k));
            break;
        }
        default:
            break;
        }
    } else if (vListBox_ && objeto == vListBox_->viewport()) {
        if (evento->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(evento);
            vListBox_MouseMove(m->position().toPoint(), m->buttons() != Qt::NoButton);
        } else if (evento->type() == QEvent::ToolTip) {
            auto* h = static_cast<QHelpEvent*>(evento);
            // The tooltip set on MouseMove answers the ToolTip event; returning true keeps the
            // list from showing its own tooltip.
            if (vListBox_->toolTip().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(h->globalPos(), vListBox_->toolTip(), vListBox_->viewport());
            return true;
        }
    }
    // Every event not consumed above passes on unchanged.
    return QObject::eventFilter(objeto, evento);
}
