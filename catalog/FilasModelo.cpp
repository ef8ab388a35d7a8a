/*
 * Holds rows of text cells for a Qt table view and tells attached views about each change. cargar
 * swaps in a whole set of rows inside a model reset, and quitarFila removes one row between
 * row-removal signals. sort reorders the rows through a permutation of their positions and moves
 * the persistent indexes with it, so the selection and the current row stay on the same rows. data
 * and texto read cells through QStringList::value, so a short row or a column past its end shows
 * as empty text.
 */
#include "catalog/FilasModelo.h"

#include <algorithm>

FilasModelo::FilasModelo(QStringList titulos, QObject* parent)
    : QAbstractTableModel(parent), titulos_(std::move(titulos)) {}

// Taking the vector by value lets callers move a freshly built list in. The reset makes views and
// selection models drop every index they held.
void FilasModelo::cargar(std::vector<QStringList> filas) {
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

void FilasModelo::limpiar() {
    cargar({});
}

void FilasModelo::quitarFila(int fila) {
    // A row outside the list is ignored without any signal.
    if (fila < 0 || fila >= filas()) return;
    beginRemoveRows({}, fila, fila);
    filas_.erase(filas_.begin() + fila);
    endRemoveRows();
}

QString FilasModelo::texto(int fila, int columna) const {
    if (fila < 0 || fila >= filas()) return {};
    return filas_[static_cast<size_t>(fila)].value(columna);
}

int FilasModelo::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : filas();
}

int FilasModelo::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titulos_.size());
}

QVariant FilasModelo::data(const QModelIndex& indice, int role) const {
    // Only the display and tooltip roles carry the text, so hovering a cell shows the same text as
    // the cell.
    if (!indice.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    return texto(indice.row(), indice.column());
}

QVariant FilasModelo::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return titulos_.value(section);
}

void FilasModelo::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The code sorts the original positions, not the rows, which keeps the old-to-new mapping the
    // persistent indexes need. Example: rows B, a, C sorted ascending by column 0 give orden 1,0,2
    // and nuevoLugar 1,0,2.
    std::vector<int> orden(filas_.size());
    for (size_t i = 0; i < orden.size(); ++i)
        orden[i] = static_cast<int>(i);
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        const int c = filas_[static_cast<size_t>(a)].value(column).compare(filas_[static_cast<size_t>(b)].value(column),
                                                                          Qt::CaseInsensitive);
        // Descending tests c > 0 instead of negating the ascending test. Equal texts then compare
        // false both ways, and stable_sort keeps their order.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<QStringList> nuevas;
    nuevas.reserve(filas_.size());
    std::vector<int> nuevoLugar(filas_.size());
    for (size_t i = 0; i < orden.size(); ++i) {
        nuevas.push_back(std::move(filas_[static_cast<size_t>(orden[i])]));
        nuevoLugar[static_cast<size_t>(orden[i])] = static_cast<int>(i);
    }
    filas_ = std::move(nuevas);
    // The selection and the current row follow their rows.
    const QModelIndexList antes = persistentIndexList();
    QModelIndexList despues;
    for (const QModelIndex& i : antes)
        despues << index(nuevoLugar[static_cast<size_t>(i.row())], i.column());
    changePersistentIndexList(antes, despues);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
