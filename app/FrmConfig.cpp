/*
 * Builds the parameters dialog, which has two buttons that each open a configuration window
 * modally and an Escape key that unloads the dialog. Clicks reach CmdBase_Click and Command1_Click
 * through lambdas. Every key press on the dialog or on either button goes through eventFilter,
 * which passes the key code to Form_KeyDown and swallows the event when that handler zeroes the
 * code. Each child window runs Form_Load before it is shown.
 */
#include "app/FrmConfig.h"

#include "app/FrmBase.h"
#include "app/FrmConGen.h"
#include "app/Global.h"
#include "platform/Medidas.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmConfig::FrmConfig(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmConfig"));
    setWindowTitle(QStringLiteral("Parámetros / Configuración"));

    CmdBase = new QPushButton(QStringLiteral("Base de Datos"), this);
    CmdBase->setObjectName(QStringLiteral("CmdBase"));
    Command1 = new QPushButton(QStringLiteral("Opciones Generales"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    for (QPushButton* b : {CmdBase, Command1}) {
        b->setMinimumSize(220, 40);
        // Not auto-default, so a button that has focus is not made the dialog's default button for
        // Enter.
        b->setAutoDefault(false);
    }

    auto* l = new QVBoxLayout(this);
    l->addWidget(CmdBase);
    l->addWidget(Command1);
    l->addWidget(new QLabel(QStringLiteral("ESC [Salir]"), this), 0, Qt::AlignRight);
    // The buttons alone would leave the window too narrow for its caption in the desktop's title bar.
    setMinimumWidth(Medidas::AnchoParaTitulo(this));

    connect(CmdBase, &QPushButton::clicked, this, [this] { CmdBase_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Every key passes first through the window's own handler.
    installEventFilter(this);
    CmdBase->installEventFilter(this);
    Command1->installEventFilter(this);
}

void FrmConfig::CmdBase_Click() {
    // A stack object, so the window is destroyed when the modal call returns.
    FrmBase ventana(this);
    ventana.Form_Load();
    UiHost::MostrarModal(ventana);
}

void FrmConfig::Command1_Click() {
    FrmConGen ventana(this);
    ventana.Form_Load();
    UiHost::MostrarModal(ventana);
}

void FrmConfig::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // Zeroing the code is how eventFilter learns that the key was handled.
    KeyCode = 0;
    Global::DescargarFormulario(this);
}

bool FrmConfig::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        int codigo = VbKeys::KeyCode(k);
        const int antes = codigo;
        Form_KeyDown(codigo, VbKeys::Shift(k));
        // The event is swallowed only when a nonzero code was zeroed, which happens only for
        // Escape, so other keys reach the buttons as usual.
        if (antes != 0 && codigo == 0) return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
