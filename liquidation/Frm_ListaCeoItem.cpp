/*
 * The certificate dialog builds its one-column, read-only grid and its Escape label in code.
 * Mostrar then fills the grid row by row through AddCeoDelItem and hands the dialog to
 * UiHost::MostrarModal. Escape reaches Form_KeyDown in one of two ways: from the grid through
 * eventFilter, or from the dialog through keyPressEvent. Form_KeyDown then empties the grid and
 * closes the window. The first column's width is recomputed on every resize.
 */
#include "liquidation/Frm_ListaCeoItem.h"

#include "app/Global.h"
#include "platform/Twips.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

Frm_ListaCeoItem::Frm_ListaCeoItem(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_ListaCeoItem"));
    setWindowTitle(QStringLiteral("Certificados de Origen del Item"));
    auto* raiz = new QVBoxLayout(this);
    MSFGCertificadosOrigenDelItem = new QTableWidget(0, 1, this);
    MSFGCertificadosOrigenDelItem->setObjectName(QStringLiteral("MSFGCertificadosOrigenDelItem"));
    MSFGCertificadosOrigenDelItem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFGCertificadosOrigenDelItem->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFGCertificadosOrigenDelItem->verticalHeader()->setVisible(false);
    MSFGCertificadosOrigenDelItem->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    raiz->addWidget(MSFGCertificadosOrigenDelItem, 1);
    LblMenu = new QLabel(QStringLiteral("[Esc] - Salir"), this);
    LblMenu->setObjectName(QStringLiteral("LblMenu"));
    raiz->addWidget(LblMenu);
    resize(420, 320);
    // Keys typed in the grid pass through eventFilter to Form_KeyDown before the grid itself
    // handles them.
    MSFGCertificadosOrigenDelItem->installEventFilter(this);
    // Runs once the grid exists: it sets the header title, clears the rows and sizes the column.
    Form_Load();
}

void Frm_ListaCeoItem::Mostrar(QWidget* ventanaItem, const QStringList& lineas) {
    // An empty list opens no window at all.
    if (lineas.isEmpty()) return;
    // A local dialog parented to the item window; it ends with this call.
    Frm_ListaCeoItem frm(ventanaItem);
    for (const QString& l : lineas) frm.AddCeoDelItem(l);
    UiHost::MostrarModal(frm);
}

void Frm_ListaCeoItem::Form_Load() {
    MSFGCertificadosOrigenDelItem->setHorizontalHeaderLabels({QStringLiteral("Certificados de Origen")});
    MSFGCertificadosOrigenDelItem->setRowCount(0);
    anchoPrimeraColumna();
}

// The first column takes the grid's width less 300 twips.
void Frm_ListaCeoItem::anchoPrimeraColumna() {
    // For example, if 300 twips come to 20 pixels, a 400-pixel grid gives a 380-pixel column;
    // std::max keeps a narrower grid at 0.
    MSFGCertificadosOrigenDelItem->setColumnWidth(
        0, std::max(0, MSFGCertificadosOrigenDelItem->width() - Twips::APixeles(300, this)));
}

void Frm_ListaCeoItem::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    anchoPrimeraColumna();
}

void Frm_ListaCeoItem::AddCeoDelItem(const QString& linea) {
    // The new row's index is the current count, so lines keep the order they were added in.
    const int fila = MSFGCertificadosOrigenDelItem->rowCount();
    MSFGCertificadosOrigenDelItem->insertRow(fila);
    MSFGCertificadosOrigenDelItem->setItem(fila, 0, new QTableWidgetItem(linea));
}

void Frm_ListaCeoItem::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    // The rows are dropped before the window is asked to close.
    MSFGCertificadosOrigenDelItem->setRowCount(0);
    Global::CerrarVentana(this);
}

bool Frm_ListaCeoItem::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        int codigo = VbKeys::KeyCode(static_cast<QKeyEvent*>(e));
        Form_KeyDown(codigo, VbKeys::Shift(static_cast<QKeyEvent*>(e)));
        // Form_KeyDown sets the code to 0 for a key it handled; returning true keeps that key from
        // the grid.
        if (codigo == 0) return true;
    }
    return QDialog::eventFilter(o, e);
}

void Frm_ListaCeoItem::keyPressEvent(QKeyEvent* e) {
    int codigo = VbKeys::KeyCode(e);
    Form_KeyDown(codigo, VbKeys::Shift(e));
    // A handled key is accepted here and goes no further than the dialog.
    if (codigo == 0) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
