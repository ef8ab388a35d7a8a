/*
 * Builds a modal pick list of customs brokers, read from the despadu table in name order, and
 * hands the chosen row back through two globals. Form_Load empties both globals before it fills
 * the tree, so if the window closes without a choice they stay empty. The tree's key presses and
 * its viewport's double clicks reach eventFilter before the tree sees them. From there they go to
 * Form_KeyDown, Lst_KeyPress and Lst_DblClick, which end in LstC or reject.
 */
#include "caratula/FrmListadoDespachante.h"

#include "app/Global.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The row picture: a small card.
QIcon iconoDespachante() {
    // The icon is drawn once per load and shared by every row; the pixmap starts transparent, so
    // only the card outline and its two lines show.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(40, 70, 110));
    g.setBrush(QColor(200, 220, 240));
    g.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
    g.drawLine(QPointF(4, 7), QPointF(12, 7));
    g.drawLine(QPointF(4, 9.5), QPointF(10, 9.5));
    return QIcon(p);
}

} // namespace

FrmListadoDespachante::FrmListadoDespachante(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmListadoDespachante"));
    setWindowTitle(QStringLiteral("Listado Despachantes de Aduana"));
    resize(560, 420);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Lst = new QTreeWidget(this);
    Lst->setObjectName(QStringLiteral("Lst"));
    Lst->setRootIsDecorated(false);
    Lst->setUniformRowHeights(true);
    Lst->setHeaderLabels({QStringLiteral("CUIT"), QStringLiteral("NOMBRE")});
    // At 15 twips per pixel (1440 per inch at 96 dpi), 2540 twips is about 169 pixels and 5292 is
    // about 353.
    Lst->setColumnWidth(0, 169); // 2540 twips
    Lst->setColumnWidth(1, 353); // 5292 twips
    Lst->setSelectionMode(QAbstractItemView::SingleSelection);
    Lst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(Lst);
    // Both the tree and its viewport are filtered because keys arrive at the tree itself, while
    // mouse double clicks arrive at the viewport.
    Lst->installEventFilter(this);
    Lst->viewport()->installEventFilter(this);
    Form_Load();
}

void FrmListadoDespachante::Form_Load() {
    Global::gCuitDespachanteSeleccionado.clear();
    Global::gNombreDespachanteSeleccionado.clear();
    Lst->clear();
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
        cn->Sql = QStringLiteral("select cuit,nombre from despadu order by nombre");
        EntityStore::Recordset rs;
        cn->crearrs(rs);
        const QIcon icono = iconoDespachante();
        QList<QTreeWidgetItem*> filas;
        for (; !rs.Eof(); rs.MoveNext()) {
            auto* it = new QTreeWidgetItem({rs.Fields(QStringLiteral("cuit")).toString(),
                                            rs.Fields(QStringLiteral("nombre")).toString()});
            it->setIcon(0, icono);
            filas << it;
        }
        Lst->addTopLevelItems(filas);
        // Making the first row current lets Enter choose at once, without a click.
        if (!filas.isEmpty()) Lst->setCurrentItem(filas.first());
    } catch (const AppError& e) {
        // The list stays empty; the user can still close it.
        UiHost::MsgBox(ErrorReport::Procedimiento(e, QStringLiteral("Form_Load"),
                                                  QStringLiteral("FrmListadoDespachante")),
                       UiHost::vbCritical);
    }
}

void FrmListadoDespachante::LstC() {
    // An empty list has nothing to hand back, so choosing just closes the window as cancelled.
    if (Lst->topLevelItemCount() == 0) {
        reject();
        return;
    }
    QTreeWidgetItem* it = Lst->currentItem();
    if (!it) return;
    UiHost::MousePointer(UiHost::vbHourglass);
    Global::gCuitDespachanteSeleccionado = it->text(0);
    Global::gNombreDespachanteSeleccionado = it->text(1);
    UiHost::MousePointer(UiHost::vbDefault);
    accept();
}

void FrmListadoDespachante::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyEscape) {
        // Zeroing the code tells eventFilter and keyPressEvent that the key was handled, so it
        // goes no further.
        KeyCode = 0;
        Global::gCuitDespachanteSeleccionado.clear();
        Global::gNombreDespachanteSeleccionado.clear();
        reject();
    }
}

void FrmListadoDespachante::Lst_KeyPress(int& KeyAscii) {
    if (KeyAscii == VbKeys::vbKeyReturn) {
        KeyAscii = 0;
        if (Lst->topLevelItemCount() > 0) LstC();
    }
}

void FrmListadoDespachante::Lst_DblClick() {
    LstC();
}

bool FrmListadoDespachante::eventFilter(QObject* o, QEvent* e) {
    if (o == Lst && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int code = VbKeys::KeyCode(k);
        Form_KeyDown(code, VbKeys::Shift(k));
        // Escape was handled by Form_KeyDown; returning true stops the tree from receiving it.
        if (code == 0) return true;
        int ascii = VbKeys::KeyAscii(k);
        if (ascii == VbKeys::vbKeyReturn) {
            Lst_KeyPress(ascii);
            // Enter is swallowed even on an empty list, so neither the tree nor the dialog ever
            // acts on it.
            return true;
        }
    } else if (o == Lst->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        Lst_DblClick();
        // The double click is consumed here, so the viewport never receives it.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void FrmListadoDespachante::keyPressEvent(QKeyEvent* e) {
    int code = VbKeys::KeyCode(e);
    Form_KeyDown(code, VbKeys::Shift(e));
    // This covers keys that reach the dialog itself rather than the tree: Escape stops here, and
    // any other key gets QDialog's normal handling.
    if (code == 0) return;
    QDialog::keyPressEvent(e);
}
