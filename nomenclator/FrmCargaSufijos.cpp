/*
 * A modal dialog that lists options in LstOpcion and writes the chosen one to
 * Global::gResultadoSufijo. Key presses on the list go through eventFilter, and those on the
 * dialog itself go through keyPressEvent. Both send each key to Form_KeyDown first to catch
 * Escape, and the filter then passes Enter to LstOpcion_KeyPress. Enter and a double click both
 * end in elegir, which accepts the dialog.
 */
#include "nomenclator/FrmCargaSufijos.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "nomenclator/GlobalNomenclador.h"
#include "platform/VbKeys.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

FrmCargaSufijos::FrmCargaSufijos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCargaSufijos"));
    setWindowTitle(QStringLiteral("Carga de Sufijos"));
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPointSizeF(8.25);
    setFont(fuente);

    FrmList = new QGroupBox(QStringLiteral("Selecione una Opción"), this);
    FrmList->setObjectName(QStringLiteral("FrmList"));
    LstOpcion = new QListWidget(FrmList);
    LstOpcion->setObjectName(QStringLiteral("LstOpcion"));
    LstOpcion->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* capaMarco = new QVBoxLayout(FrmList);
    capaMarco->addWidget(LstOpcion);
    Label1 = new QLabel(QStringLiteral("[ENTER] Seleccionar - [ESC] Cancelar"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(FrmList);
    capa->addWidget(Label1);
    resize(480, 300);

    // Form_Load: the list gets the shared list behaviour.
    oLista = new ClCntrl(this);
    oLista->sLinkListBox(LstOpcion);
    // Installed after the link, so the window sees the list's keys first.
    LstOpcion->installEventFilter(this);
    connect(LstOpcion, &QListWidget::itemDoubleClicked, this, [this] { LstOpcion_DblClick(); });
}

void FrmCargaSufijos::Form_Activate() {
    // On each show, row 0 becomes current, and so selected under single selection, unless a row is
    // already selected. Enter therefore picks the first option straight away.
    if (LstOpcion->count() > 0 && LstOpcion->selectedItems().isEmpty()) LstOpcion->setCurrentRow(0);
}

void FrmCargaSufijos::elegir() {
    const auto sel = LstOpcion->selectedItems();
    // With no selected row the answer is an empty string, and the dialog is still accepted.
    Global::gResultadoSufijo = sel.isEmpty() ? QString() : sel.first()->text();
    accept();
}

void FrmCargaSufijos::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    // Escape writes the cancel marker before rejecting, so a caller can tell a cancel apart from
    // an empty answer.
    Global::gResultadoSufijo = Global::kSufijoCancelado;
    reject();
}

void FrmCargaSufijos::LstOpcion_KeyPress(int& KeyAscii) {
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    KeyAscii = 0;
    elegir();
}

void FrmCargaSufijos::LstOpcion_DblClick() {
    elegir();
}

bool FrmCargaSufijos::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress || objeto != LstOpcion) return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    int code = VbKeys::KeyCode(k);
    Form_KeyDown(code, VbKeys::Shift(k));
    // Escape, which Form_KeyDown zeroed, is consumed here. Only Enter goes on to the key-press
    // handler, and every other key reaches the list.
    if (code == 0) return true;
    int ascii = VbKeys::KeyAscii(k);
    if (ascii == VbKeys::vbKeyReturn) {
        LstOpcion_KeyPress(ascii);
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmCargaSufijos::keyPressEvent(QKeyEvent* evento) {
    int code = VbKeys::KeyCode(evento);
    Form_KeyDown(code, VbKeys::Shift(evento));
    if (code == 0) return;
    QDialog::keyPressEvent(evento);
}

void FrmCargaSufijos::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    Form_Activate();
}
