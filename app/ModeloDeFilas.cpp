/*
 * Holds text rows for a Qt table model and offers helpers for the views that show it. Rows are
 * replaced all at once by cargar inside a model reset, or taken out one at a time with removal
 * notices, so views and proxies stay in step. BuscarPrefijo and Seleccionar both count rows in the
 * proxy's order, so the row one returns can go straight to the other. CrearVista sets up the list
 * view they act on.
 */
#include "app/ModeloDeFilas.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTreeView>

ModeloDeFilas::ModeloDeFilas(QStringList titulos, QObject* parent)
    : QAbstractTableModel(parent), titulos_(std::move(titulos)) {}

void ModeloDeFilas::cargar(std::vector<QStringList> filas) {
    // A reset rather than row inserts: every index a view or proxy held becomes invalid and the
    // selection is dropped.
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

void ModeloDeFilas::quitarFila(int fila) {
    // A row number out of range is ignored, with no notice sent.
    if (fila < 0 || fila >= rowCount()) return;
    beginRemoveRows({}, fila, fila);
    filas_.erase(filas_.begin() + fila);
    endRemoveRows();
}

void ModeloDeFilas::setTitulos(QStringList titulos) {
    titulos_ = std::move(titulos);
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(titulos_.size()) - 1);
}

int ModeloDeFilas::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloDeFilas::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titulos_.size());
}

QVariant ModeloDeFilas::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || i.row() >= rowCount()) return {};
    // QStringList::value gives an empty text past the row's end, so a row with fewer cells than
    // titles shows blanks.
    if (role == Qt::DisplayRole) return filas_[static_cast<size_t>(i.row())].value(i.column());
    // The picture appears only in column 0, and only once setIcono has been given a non-null icon.
    if (role == Qt::DecorationRole && i.column() == 0 && !icono_.isNull()) return icono_;
    return {};
}

QVariant ModeloDeFilas::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return titulos_.value(section);
    return {};
}

int ModeloDeFilas::BuscarPrefijo(const QSortFilterProxyModel& orden, const QString& texto, const QList<int>& columnas) {
    const auto* modelo = qobject_cast<const ModeloDeFilas*>(orden.sourceModel());
    // Returns -1 when the proxy's source is some other model.
    if (!modelo) return -1;
    const int filas = orden.rowCount();
    for (int r = 0; r < filas; ++r) {
        // Walking proxy rows makes the first hit the first in displayed order: sorted descending
        // over "B","A", searching "a" returns 1; mapToSource is needed only to read the text.
        const QStringList& f = modelo->fila(orden.mapToSource(orden.index(r, 0)).row());
        for (int c : columnas)
            if (c < f.size() && f[c].startsWith(texto, Qt::CaseInsensitive)) return r;
    }
    return -1;
}

void ModeloDeFilas::Seleccionar(QAbstractItemView* vista, int fila) {
    if (fila < 0 || !vista->model()) return;
    const QModelIndex i = vista->model()->index(fila, 0);
    // Drops any earlier selection and makes the whole row selected and current.
    vista->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    vista->scrollTo(i);
}

QTreeView* ModeloDeFilas::CrearVista(QWidget* duenio, QAbstractItemModel* modelo, std::initializer_list<int> anchos) {
    auto* v = new QTreeView(duenio);
    v->setObjectName(QStringLiteral("Lst"));
    v->setModel(modelo);
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true);
    v->setAllColumnsShowFocus(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    int c = 0;
    // Widths go to columns 0, 1, 2... in order; columns past the list keep their default width.
    for (int ancho : anchos)
        v->setColumnWidth(c++, ancho);
    return v;
}
