/*
 * Builds and drives the pick list. A search box sits above the shown list LstCod, and a hidden
 * list LstDescripcion is filled in step by AgregarFila, so the same index names a row in both
 * lists. Typing in the box hands the text to oLista's LstBuscarStr. Up and Down move the LstCod
 * selection and copy its text into the box. Every way of choosing ends in LstDescripcion_DblClick,
 * which mirrors LstCod's selected row onto the hidden list, stores that row's text as the answer
 * and accepts. Keys from the controls reach the handlers through eventFilter, and Escape acts only
 * on release.
 */
#include "app/FrmListado.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "platform/VbKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

namespace {
// Design sizes were laid out in twips; 15 twips make a pixel on the office's screens.
int px(int twips) {
    // Rounded to the nearest pixel: 3735 twips give 249 pixels, and 900 / 15 = 60.
    return qRound(twips / 15.0);
}

QFont fuenteFija() {
    QFont f(QStringLiteral("Courier New"));
    f.setPointSizeF(8.25);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

void colores(QWidget* w, QColor fondo, QColor texto) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, fondo);
    pal.setColor(QPalette::Text, texto);
    w->setPalette(pal);
}
} // namespace

FrmListado::FrmListado(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmListado"));
    // A sizable border and no title bar: the list is left with Escape or a choice.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPointSizeF(8.25);
    setFont(fuente);

    TxtBs = new QLineEdit(this);
    TxtBs->setObjectName(QStringLiteral("TxtBs"));
    TxtBs->setGeometry(px(60), px(60), px(3735), px(285));

    LstDescripcion = new QListWidget(this);
    LstDescripcion->setObjectName(QStringLiteral("LstDescripcion"));
    LstDescripcion->setGeometry(px(60), px(420), px(2535), px(900));
    LstDescripcion->setFont(fuenteFija());
    colores(LstDescripcion, Qt::black, QColor::fromRgb(0xFFFFC0));
    LstDescripcion->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list stays hidden because it only carries the returned text, with each row's index
    // matching LstCod.
    LstDescripcion->hide();

    LstCod = new QListWidget(this);
    LstCod->setObjectName(QStringLiteral("LstCod"));
    LstCod->setGeometry(px(60), px(420), px(2895), px(2790));
    LstCod->setFont(fuenteFija());
    colores(LstCod, QColor::fromRgb(0xF9FEE2), Qt::black);
    LstCod->setSelectionMode(QAbstractItemView::SingleSelection);

    setTabOrder(TxtBs, LstDescripcion);
    setTabOrder(LstDescripcion, LstCod);
    resize(px(3855), px(4965));

    // Form_Load: the list and the search box get the shared field behaviour.
    oLista = new ClCntrl(this);
    oLista->sLinkListBox(LstCod);
    oTexto = new ClCntrl(this);
    oTexto->sLinkText(TxtBs);
    bCopiandoFila = false;

    // Installed after the links, so the window sees its controls' keys first.
    TxtBs->installEventFilter(this);
    LstCod->installEventFilter(this);
    LstDescripcion->installEventFilter(this);
    // A double click lands on a list's viewport rather than on the list widget, so the viewports
    // are filtered too.
    LstCod->viewport()->installEventFilter(this);
    LstDescripcion->viewport()->installEventFilter(this);
    connect(TxtBs, &QLineEdit::textChanged, this, [this] { TxtBs_Change(); });
}

FrmListado::~FrmListado() = default;

void FrmListado::AgregarFila(const QString& mostrado, const QString& devuelto) {
    LstCod->addItem(mostrado);
    LstDescripcion->addItem(devuelto);
}

void FrmListado::FijarAnchoTwips(int twips) {
    resize(px(twips), height());
}

int FrmListado::FilaSeleccionada(const QListWidget* lista) {
    const int r = lista->currentRow();
    // The current row counts only when it is also selected. Otherwise the first selected item is
    // used, or -1 when there is none.
    if (r >= 0 && lista->item(r)->isSelected()) return r;
    const auto sel = lista->selectedItems();
    return sel.isEmpty() ? -1 : lista->row(sel.first());
}

void FrmListado::SeleccionarFila(QListWidget* lista, int fila) {
    // Any row out of range, -1 included, clears both the selection and the current row.
    if (fila < 0 || fila >= lista->count()) {
        lista->clearSelection();
        lista->setCurrentRow(-1);
        return;
    }
    lista->setCurrentRow(fila);
    lista->item(fila)->setSelected(true);
}

void FrmListado::Form_KeyUp(int& KeyCode, int /*Shift*/) {
    if (KeyCode == VbKeys::vbKeyEscape) {
        Global::gCodigoListado.clear();
        elegido_.clear();
        // Escape on release closes the window through the base reject after clearing the answer.
        QDialog::reject();
    }
}

void FrmListado::reject() {
    // Any way out other than a choice leaves nothing chosen.
    Global::gCodigoListado.clear();
    elegido_.clear();
    QDialog::reject();
}

void FrmListado::TxtBs_Change() {
    // bCopiandoFila is true only while TxtBs_KeyDown copies a row into the box, so the copied text
    // does not start a new search.
    if (!bCopiandoFila) oLista->LstBuscarStr(TxtBs->text());
}

void FrmListado::TxtBs_KeyDown(int& KeyCode, int /*Shift*/) {
    const int sel = FilaSeleccionada(LstCod);
    bool movido = false;
    // Up from row 0 selects -1, which clears the selection and empties the box. Up with nothing
    // selected leaves the key to the box.
    if (KeyCode == VbKeys::vbKeyUp) {
        if (sel >= 0) {
            SeleccionarFila(LstCod, sel - 1);
            movido = true;
        }
    } else if (KeyCode == VbKeys::vbKeyDown) {
        // With no selection sel is -1, so Down selects row 0. On an empty list the test -1 < -1
        // fails and the key passes on.
        if (sel < LstCod->count() - 1) {
            SeleccionarFila(LstCod, sel + 1);
            movido = true;
        }
    }
    if (!movido) return;
    KeyCode = 0;
    const int ahora = FilaSeleccionada(LstCod);
    bCopiandoFila = true;
    TxtBs->setText(ahora >= 0 ? LstCod->item(ahora)->text() : QString());
    bCopiandoFila = false;
    // The copied text is selected, so the next typed character replaces it and starts a fresh
    // search.
    TxtBs->selectAll();
}

void FrmListado::TxtBs_KeyPress(int& KeyAscii) {
    // Enter in the box chooses only when the hidden list already has a selected row. Otherwise the
    // key goes on to the box.
    if (KeyAscii == VbKeys::vbKeyReturn && FilaSeleccionada(LstDescripcion) >= 0) {
        LstDescripcion_DblClick();
        KeyAscii = 0;
    }
}

void FrmListado::LstCod_DblClick() {
    LstDescripcion_DblClick();
}

void FrmListado::LstCod_KeyPress(int& KeyAscii) {
    if (KeyAscii == VbKeys::vbKeyReturn) {
        LstDescripcion_DblClick();
        KeyAscii = 0;
    }
}

void FrmListado::LstDescripcion_DblClick() {
    // On an empty list the choice is ignored and the window stays open.
    if (LstDescripcion->count() == 0) return;
    // Copies LstCod's selection to the same index of the hidden list. With no LstCod selection
    // this clears it, so the answer is empty but the window still accepts.
    SeleccionarFila(LstDescripcion, FilaSeleccionada(LstCod));
    const int fila = FilaSeleccionada(LstDescripcion);
    elegido_ = fila >= 0 ? LstDescripcion->item(fila)->text() : QString();
    Global::gCodigoListado = elegido_;
    accept();
}

void FrmListado::LstDescripcion_KeyPress(int& KeyAscii) {
    if (KeyAscii == VbKeys::vbKeyReturn) {
        LstDescripcion_DblClick();
        KeyAscii = 0;
    }
}

void FrmListado::Form_Resize() {
    // A window too small for the list leaves the list as it was.
    const int ancho = width() - px(100);
    const int alto = height() - px(400);
    if (ancho > 0) LstCod->resize(ancho, LstCod->height());
    if (alto > 0) LstCod->resize(LstCod->width(), alto);
}

void FrmListado::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    Form_Resize();
}

void FrmListado::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Focus goes to the search box each time the window is shown, so typing searches at once.
    TxtBs->setFocus(Qt::OtherFocusReason);
}

void FrmListado::keyPressEvent(QKeyEvent* evento) {
    // Escape acts when it is released.
    if (VbKeys::KeyCode(evento) == VbKeys::vbKeyEscape) return evento->accept();
    QDialog::keyPressEvent(evento);
}

void FrmListado::keyReleaseEvent(QKeyEvent* evento) {
    int codigo = VbKeys::KeyCode(evento);
    Form_KeyUp(codigo, VbKeys::Shift(evento));
    QDialog::keyReleaseEvent(evento);
}

bool FrmListado::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonDblClick) {
        if (objeto == LstCod->viewport())
            LstCod_DblClick();
        else if (objeto == LstDescripcion->viewport())
            LstDescripcion_DblClick();
        // The double click is handled but not consumed, so the list still receives it.
        return QDialog::eventFilter(objeto, evento);
    }
    if (evento->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(evento);
        int codigo = VbKeys::KeyCode(k);
        if (codigo == VbKeys::vbKeyEscape) {
            Form_KeyUp(codigo, VbKeys::Shift(k));
            // Escape released in any control closes the window and is consumed.
            return true;
        }
        return QDialog::eventFilter(objeto, evento);
    }
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);

    auto* k = static_cast<QKeyEvent*>(evento);
    const int codigo = VbKeys::KeyCode(k);
    // The press of Escape is eaten so that neither the control nor the dialog reacts to it. The
    // window closes on the release.
    if (codigo == VbKeys::vbKeyEscape) return true;
    int ascii = VbKeys::KeyAscii(k);
    if (objeto == TxtBs) {
        int kc = codigo;
        TxtBs_KeyDown(kc, VbKeys::Shift(k));
        // A key that KeyDown consumed (an Up or Down that moved the selection) is not passed on,
        // so the box's caret does not move as well.
        if (codigo != 0 && kc == 0) return true;
        if (ascii != 0) {
            TxtBs_KeyPress(ascii);
            if (ascii == 0) return true;
        }
    } else if (objeto == LstCod && ascii != 0) {
        LstCod_KeyPress(ascii);
        if (ascii == 0) return true;
    } else if (objeto == LstDescripcion && ascii != 0) {
        LstDescripcion_KeyPress(ascii);
        if (ascii == 0) return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
