/*
 * Asks for an amount and its currency, and hands both back through Global::gValorIngresado and
 * Global::gMonedaIngresada. Every child widget's keys pass through eventFilter. Form_KeyDown sees
 * each key first, then TxtValor_KeyDown sees keys of the text box. A handler that sets KeyCode to
 * 0 consumes the key, and the dialog closes through accept or reject.
 */
#include "output/FrmDatos.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "data/Coercer.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

FrmDatos::FrmDatos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmDatos"));
    setWindowTitle(QStringLiteral("Datos"));
    auto* g = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral(" Ingresar Valor de :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    LbDescripcion = new QLabel(this);
    LbDescripcion->setObjectName(QStringLiteral("LbDescripcion"));
    TxtValor = new QLineEdit(this);
    TxtValor->setObjectName(QStringLiteral("TxtValor"));
    TxtValor->setAlignment(Qt::AlignRight);
    Op1 = new QRadioButton(QStringLiteral("Valor en Pesos"), this);
    Op1->setObjectName(QStringLiteral("Op1"));
    Option2 = new QRadioButton(QStringLiteral("Valor en Dólares"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    g->addWidget(Label1, 0, 0);
    g->addWidget(LbDescripcion, 0, 1);
    g->addWidget(TxtValor, 1, 0, 1, 2);
    g->addWidget(Op1, 2, 0);
    g->addWidget(Option2, 2, 1);
    // Pesos are the default, so gMonedaIngresada is "0" unless dollars is chosen.
    Op1->setChecked(true);
    Form_Load();
}

void FrmDatos::Form_Load() {
    cntrl_ = new ClCntrl(this);
    cntrl_->sLinkText(TxtValor);
    // The window sees the box's keys before its control behaviour does.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void FrmDatos::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // Setting KeyCode to 0 tells the caller that the key was handled and must not travel further.
    KeyCode = 0;
    Global::gValorIngresado.clear();
    Global::gMonedaIngresada.clear();
    reject();
}

// A number is the amount; anything else leaves the window open (Enter then
// moves on as in every linked box).
void FrmDatos::TxtValor_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyReturn) return;
    double valor = 0;
    if (!ValueKit::Coercer::LeerNumero(TxtValor->text(), valor)) return;
    KeyCode = 0;
    // The amount is stored in the pattern "00.00". The currency is "0" for pesos and "1" for
    // dollars.
    Global::gValorIngresado = VbFormat::Formato(valor, QStringLiteral("00.00"));
    Global::gMonedaIngresada = Op1->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    accept();
}

bool FrmDatos::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        // Only a key that had a code and was zeroed by a handler counts as consumed. Keys with
        // code 0 from the start go on to the dialog.
        const bool conCodigo = codigo != 0;
        Form_KeyDown(codigo, VbKeys::Shift(k));
        if (conCodigo && codigo == 0) return true;
        if (o == TxtValor) TxtValor_KeyDown(codigo, VbKeys::Shift(k));
        if (conCodigo && codigo == 0) return true;
    }
    return QDialog::eventFilter(o, e);
}

void FrmDatos::keyPressEvent(QKeyEvent* e) {
    int codigo = VbKeys::KeyCode(e);
    Form_KeyDown(codigo, VbKeys::Shift(e));
    // Return is swallowed here so that QDialog's own Enter handling cannot close the window
    // without a value.
    if (codigo == 0 || codigo == VbKeys::vbKeyReturn) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
