/*
 * Shows a block of text in a modal, read-only, unwrapped view under a menu bar whose actions copy
 * all the text or close the window. Each resize lays out the bar at the top and the text box in
 * the rest. Keys pass through Form_KeyDown, which closes the window on Escape and consumes the
 * key.
 */
#include "assembly/FrmMostrarDatos.h"

#include "platform/VbKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>

FrmMostrarDatos::FrmMostrarDatos(QWidget* duenio) : QDialog(duenio) {
    setObjectName(QStringLiteral("FrmMostrarDatos"));
    setWindowTitle(QStringLiteral("Resultados"));
    setModal(true);

    barra = new QMenuBar(this);
    mnumenu = barra->addMenu(QStringLiteral("Menu"));
    mnumenu->setObjectName(QStringLiteral("mnumenu"));
    mnucopiar = mnumenu->addAction(QStringLiteral("Copiar"));
    mnucopiar->setObjectName(QStringLiteral("mnucopiar"));
    mnucerrar = mnumenu->addAction(QStringLiteral("Cerrar"));
    mnucerrar->setObjectName(QStringLiteral("mnucerrar"));
    connect(mnucopiar, &QAction::triggered, this, [this] { mnucopiar_Click(); });
    connect(mnucerrar, &QAction::triggered, this, [this] { mnucerrar_Click(); });

    Txt = new QPlainTextEdit(this);
    Txt->setObjectName(QStringLiteral("Txt"));
    Txt->setReadOnly(true);
    Txt->setLineWrapMode(QPlainTextEdit::NoWrap);
    Txt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Txt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // "Courier New" where it is installed, else the system's fixed-pitch font.
    QFont fuente(QStringLiteral("Courier New"), 9);
    if (!QFontInfo(fuente).fixedPitch()) {
        fuente = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fuente.setPointSize(9);
    }
    Txt->setFont(fuente);
    resize(760, 420);
    // Lays out the bar and text box once for the starting size of 760 by 420.
    Form_Resize();
}

void FrmMostrarDatos::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // Zeroing the code tells keyPressEvent the key was handled, so QDialog does not also act on
    // this Escape.
    KeyCode = 0;
    reject();
}

void FrmMostrarDatos::Form_Resize() {
    const int arriba = barra->sizeHint().height();
    barra->setGeometry(0, 0, width(), arriba);
    // The height is clamped at 0 for a window shorter than the menu bar.
    Txt->setGeometry(0, arriba, qMax(0, width()), qMax(0, height() - arriba));
}

void FrmMostrarDatos::mnucopiar_Click() {
    // Copies the whole text, not only any selection.
    QApplication::clipboard()->setText(Txt->toPlainText());
}

void FrmMostrarDatos::mnucerrar_Click() {
    reject();
}

// The read-only text box leaves Escape to the window.
void FrmMostrarDatos::keyPressEvent(QKeyEvent* e) {
    int code = VbKeys::KeyCode(e);
    Form_KeyDown(code, VbKeys::Shift(e));
    // Only keys that Form_KeyDown leaves nonzero go on to the dialog's default handling.
    if (code != 0) QDialog::keyPressEvent(e);
}

void FrmMostrarDatos::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}
