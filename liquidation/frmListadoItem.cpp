/*
 * Lists the items above 0 of an interno in a sortable ten-column view and returns the one chosen.
 * Elegir builds the dialog, shows it modally and reads ItemSeleccionado. The list is filled on the
 * first show only, guarded by cargado_. Enter, caught by an event filter on the list, takes the
 * first column of the current sorted row and accepts. Escape and the close box set 0 and reject.
 * Both clear cargado_, so a later showing fills the list again.
 */
#include "liquidation/frmListadoItem.h"

#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "app/ModeloDeFilas.h"
#include "data/Recordset.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

frmListadoItem::frmListadoItem(const QString& delInterno, QWidget* parent) : QDialog(parent), interno(delInterno) {
    setObjectName(QStringLiteral("frmListadoItem"));
    setWindowTitle(QString());
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    // The ten headers follow the ten fields of the select in CargarSubitems, in order.
    modelo = new ModeloDeFilas({QStringLiteral("ITEM"), QStringLiteral("NCM"), QStringLiteral("Unidad"),
                                QStringLiteral("Estadistica"), QStringLiteral("U. Especifico"),
                                QStringLiteral("Est. Merc."), QStringLiteral("Origen"), QStringLiteral("Proc/Dest"),
                                QStringLiteral("Filler"), QStringLiteral("Descripción")},
                               this);
    orden = new QSortFilterProxyModel(this);
    orden->setSourceModel(modelo);
    orden->setSortCaseSensitivity(Qt::CaseInsensitive);
    // One width per column, in header order.
    lstItem = ModeloDeFilas::CrearVista(this, orden, {40, 100, 45, 65, 75, 60, 45, 60, 45, 200});
    lstItem->setObjectName(QStringLiteral("lstItem"));
    lstItem->header()->setSectionsClickable(true);
    lstItem->header()->setSortIndicatorShown(false);
    raiz->addWidget(lstItem);
    // As wide as the main window allows; the description takes what the other columns leave.
    resize(FrmPrincipal::MaximoDialogo().width(), 360);
    connect(lstItem->header(), &QHeaderView::sectionClicked, this, [this](int c) { lstItem_ColumnClick(c); });
    // A double click chooses nothing: only Enter does.
    lstItem->installEventFilter(this);
}

int frmListadoItem::Elegir(QWidget* ventanaItem, const QString& interno) {
    frmListadoItem frm(interno, ventanaItem);
    UiHost::MostrarModal(frm);
    // Read after the modal loop ends; 0 when the dialog was rejected.
    return frm.ItemSeleccionado();
}

void frmListadoItem::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void frmListadoItem::Form_Activate() {
    // showEvent can fire again while the dialog stays open; this guard keeps the list from being
    // read twice.
    if (cargado_) return;
    CargarSubitems();
    cargado_ = true;
}

void frmListadoItem::CargarSubitems() {
    lstItem->setVisible(false);
    modelo->limpiar();
    std::vector<QStringList> filas;
    // Marks the stage named in the error report: 2 while querying, 3 while reading rows.
    int linea = 2;
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select id, ncm, IdUnidad, estadistica, deresp, EstadoMerc, idpais, idproc, "
                                 "ITFILLER, descripcion from item where interno = ? and id > 0 order by id");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {interno});
        linea = 3;
        const ValueKit::Coercer& f = *Global::gFormat;
        filas.reserve(static_cast<size_t>(rs.RecordCount()));
        for (; !rs.Eof(); rs.MoveNext()) {
            // The item number is shown with three digits, so 7 becomes "007"; lstItem_KeyPress
            // turns it back into 7.
            QStringList fila{VbFormat::Formato(f.EsNumero(rs.Fields(0)), QStringLiteral("000"))};
            for (int c = 1; c < 10; ++c) fila << f.EsNull(rs.Fields(c));
            filas.push_back(std::move(fila));
        }
    } catch (const AppError& e) {
        // The rows read so far stay.
        modelo->cargar(std::move(filas));
        UiHost::MsgBox(ErrorReport::DescripcionY(e, QStringLiteral("[ QUENDA.frmListadosItem.CargarSubitems Linea ") +
                                                       QString::number(linea) + QStringLiteral(" ]") + e.Source),
                       UiHost::vbCritical);
        lstItem->setVisible(true);
        return;
    }
    modelo->cargar(std::move(filas));
    // The first row is selected so that Enter works without a click.
    if (orden->rowCount() > 0) ModeloDeFilas::Seleccionar(lstItem, 0);
    lstItem->setVisible(true);
    lstItem->setFocus();
}

void frmListadoItem::lstItem_KeyPress(int& KeyAscii) {
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    KeyAscii = 0;
    if (orden->rowCount() == 0) return;
    const QModelIndex i = lstItem->currentIndex();
    if (!i.isValid()) return;
    // Read through the proxy, so the row is the one shown under the current sort.
    itemSeleccionado_ = orden->index(i.row(), 0).data().toString().toInt();
    cargado_ = false;
    QDialog::accept();
}

void frmListadoItem::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    reject();
}

void frmListadoItem::reject() {
    itemSeleccionado_ = 0;
    cargado_ = false;
    QDialog::reject();
}

// Every click switches the one order, whatever the column, and sorts by it as text.
void frmListadoItem::lstItem_ColumnClick(int columna) {
    // ascendente_ starts true, so the first click sorts descending.
    ascendente_ = !ascendente_;
    orden->sort(columna, ascendente_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool frmListadoItem::eventFilter(QObject* o, QEvent* e) {
    if (o == lstItem && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        Form_KeyDown(codigo, VbKeys::Shift(k));
        // Form_KeyDown zeroes the code only for Escape, so only that key is consumed here.
        if (codigo == 0) return true;
        int ascii = VbKeys::KeyAscii(k);
        if (ascii == VbKeys::vbKeyReturn) {
            lstItem_KeyPress(ascii);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmListadoItem::keyPressEvent(QKeyEvent* e) {
    // Keys that reach the dialog itself go through the same Escape handling.
    if (VbKeys::TeclaDelDialogo(e, [this](int& c, int s) { Form_KeyDown(c, s); }))
        e->accept();
    else
        QDialog::keyPressEvent(e);
}
