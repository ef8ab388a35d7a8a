/*
 * Builds the consistency-check report dialog, with the report list filling the window above a
 * one-line hint. Escape closes the dialog by rejecting it, whether it is pressed in the list or on
 * the dialog itself. Both paths go through Form_KeyDown.
 */
#include "internos/Frm_ComprobacionErrores.h"

#include "platform/VbKeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

Frm_ComprobacionErrores::Frm_ComprobacionErrores(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_ComprobacionErrores"));
    setWindowTitle(QStringLiteral("Quenda v3 - Reporte de Diferencias Encontradas."));
    auto* capa = new QVBoxLayout(this);
    LstReporte = new QListWidget(this);
    LstReporte->setObjectName(QStringLiteral("LstReporte"));
    LstReporte->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    capa->addWidget(LstReporte, 1);
    Label1 = new QLabel(QStringLiteral("[Esc] - Salir"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(QFont(QStringLiteral("Tahoma")));
    capa->addWidget(Label1);
    resize(760, 420);
    // The list usually holds the keyboard focus, so its key presses are watched here, letting
    // Escape reach Form_KeyDown before the list handles it.
    LstReporte->installEventFilter(this);
}

void Frm_ComprobacionErrores::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // A zeroed KeyCode tells the caller the key was used; keyPressEvent then skips the base
    // handler.
    KeyCode = 0;
    reject();
}

bool Frm_ComprobacionErrores::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        int code = VbKeys::KeyCode(static_cast<QKeyEvent*>(e));
        if (code == VbKeys::vbKeyEscape) {
            Form_KeyDown(code, VbKeys::Shift(static_cast<QKeyEvent*>(e)));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Frm_ComprobacionErrores::keyPressEvent(QKeyEvent* e) {
    int code = VbKeys::KeyCode(e);
    Form_KeyDown(code, VbKeys::Shift(e));
    // Keys other than Escape keep their code and go on to QDialog's own handling.
    if (code != 0) QDialog::keyPressEvent(e);
}
