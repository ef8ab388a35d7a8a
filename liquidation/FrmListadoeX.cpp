/*
 * Shows a modal pick list of code and description rows. The caller fills it with AgregarFila and
 * can fit the column widths with AnchoSegunFilas. The toolbar menu searches either column. Enter
 * on a selected row stores the code and description in the dialog and in Global::gCodigoListado
 * and gDescripcionSeleccionada, then accepts. An Escape that reaches the dialog rejects without
 * touching them. Layout is manual: each resize puts the toolbar on top and the list below it.
 */
#include "liquidation/FrmListadoeX.h"

#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "platform/Twips.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

FrmListadoeX::FrmListadoeX(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmListadoeX"));
    setModal(true);
    Tb = new QToolBar(this);
    Tb->setObjectName(QStringLiteral("Tb"));
    MnuBuscar = new QMenu(this);
    MnuCodigo = MnuBuscar->addAction(QStringLiteral("[F1] - Código"));
    MnuDescripcion = MnuBuscar->addAction(QStringLiteral("[F2] - Descripción"));
    BtnBuscar = new QToolButton(Tb);
    BtnBuscar->setObjectName(QStringLiteral("BtnBuscar"));
    BtnBuscar->setText(QStringLiteral("Buscar por..."));
    BtnBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnBuscar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtnBuscar->setPopupMode(QToolButton::InstantPopup);
    BtnBuscar->setMenu(MnuBuscar);
    Tb->addWidget(BtnBuscar);
    // Menu index 1 searches codes and index 2 searches descriptions.
    connect(MnuCodigo, &QAction::triggered, this, [this] { Tb_ButtonMenuClick(1); });
    connect(MnuDescripcion, &QAction::triggered, this, [this] { Tb_ButtonMenuClick(2); });

    Lst = new QTreeWidget(this);
    Lst->setObjectName(QStringLiteral("Lst"));
    Lst->setRootIsDecorated(false);
    Lst->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descripción")});
    Lst->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lst->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter catches Enter on the list before the tree handles it.
    Lst->installEventFilter(this);
    resize(420, 300);
}

void FrmListadoeX::AgregarFila(const QString& codigo, const QString& descripcion) {
    Lst->addTopLevelItem(new QTreeWidgetItem(QStringList{codigo, descripcion}));
}

void FrmListadoeX::AnchoSegunFilas() {
    const QFontMetrics medida(font());
    int anchoCodigo = 0;
    int anchoDescripcion = 0;
    for (int i = 0; i < Lst->topLevelItemCount(); ++i) {
        anchoCodigo = std::max(anchoCodigo, medida.horizontalAdvance(Lst->topLevelItem(i)->text(0)));
        anchoDescripcion =
            std::max(anchoDescripcion, medida.horizontalAdvance(Lst->topLevelItem(i)->text(1)));
    }
    // Each column gets its widest text plus 200 twips. The window gets both widths plus 900,
    // capped at FrmPrincipal::MaximoDialogo's width, and keeps its height.
    Lst->setColumnWidth(0, anchoCodigo + Twips::APixeles(200, this));
    Lst->setColumnWidth(1, anchoDescripcion + Twips::APixeles(200, this));
    const int ancho = anchoCodigo + anchoDescripcion + Twips::APixeles(900, this);
    resize(std::min(ancho, FrmPrincipal::MaximoDialogo().width()), height());
}

// The list fills the window under the toolbar.
void FrmListadoeX::Form_Resize() {
    Tb->setGeometry(0, 0, width(), Tb->sizeHint().height());
    const int alto = height() - Tb->height();
    // If the toolbar leaves no height, the list keeps its former height.
    Lst->setGeometry(0, Tb->height(), width(), alto > 0 ? alto : Lst->height());
}

void FrmListadoeX::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}

// Escape leaves without a choice.
void FrmListadoeX::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    reject();
}

// Enter chooses the selected row; with none selected it chooses nothing and the window stays.
void FrmListadoeX::Lst_KeyPress(int& KeyAscii) {
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    KeyAscii = 0;
    const QList<QTreeWidgetItem*> elegidas = Lst->selectedItems();
    if (elegidas.isEmpty()) return;
    codigo_ = elegidas.first()->text(0);
    descripcion_ = elegidas.first()->text(1);
    // The choice goes to the globals as well as to the dialog's own fields, so callers can read
    // either.
    Global::gCodigoListado = codigo_;
    Global::gDescripcionSeleccionada = descripcion_;
    accept();
}

void FrmListadoeX::Tb_ButtonMenuClick(int indice) {
    if (indice == 1)
        BuscarCod();
    else if (indice == 2)
        BuscarDesc();
}

void FrmListadoeX::BuscarCod() {
    buscar(QStringLiteral("Ingrese el texto a buscar en CODIGO"), 0, false);
}

void FrmListadoeX::BuscarDesc() {
    buscar(QStringLiteral("Ingrese el texto a buscar en DESCRIPCIÓN"), 1, true);
}

// Case ignored; the description's search wants the answer to end where a word ends.
void FrmListadoeX::buscar(const QString& pregunta, int columna, bool palabraEntera) {
    const std::optional<QString> respuesta = UiHost::InputBox(pregunta);
    // A cancelled or empty answer runs no search.
    if (!respuesta || respuesta->isEmpty()) return;
    // The answer is escaped and anchored at the start. Example: "caj" finds code "CAJ01"; in
    // descriptions "caja" finds "Caja chica" but not "Cajas", since \b needs a word end right
    // after it.
    const QRegularExpression patron(
        QLatin1Char('^') + QRegularExpression::escape(*respuesta) + (palabraEntera ? QStringLiteral("\\b") : QString()),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Rows are tried top to bottom, and the first match is selected, scrolled to and focused.
    for (int i = 0; i < Lst->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = Lst->topLevelItem(i);
        if (!patron.match(fila->text(columna)).hasMatch()) continue;
        Lst->setCurrentItem(fila);
        fila->setSelected(true);
        Lst->scrollToItem(fila);
        Lst->setFocus(Qt::OtherFocusReason);
        return;
    }
    UiHost::MsgBox(QStringLiteral("Cadena no encontrada"), UiHost::vbExclamation);
}

bool FrmListadoeX::eventFilter(QObject* o, QEvent* e) {
    if (o == Lst && e->type() == QEvent::KeyPress) {
        int ascii = VbKeys::KeyAscii(static_cast<QKeyEvent*>(e));
        if (ascii == VbKeys::vbKeyReturn) {
            // Enter is consumed even when nothing is selected.
            Lst_KeyPress(ascii);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmListadoeX::keyPressEvent(QKeyEvent* e) {
    if (VbKeys::TeclaDelDialogo(e, [this](int& codigo, int shift) { Form_KeyDown(codigo, shift); })) return;
    QDialog::keyPressEvent(e);
}
