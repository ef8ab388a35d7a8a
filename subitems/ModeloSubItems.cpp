/*
 * Serves the sub-item rows to Qt views. cargar swaps in the whole row set inside a model reset.
 * data answers three roles: the cell text, a brown colour for cancelled rows and the alignment per
 * column.
 */
#include "subitems/ModeloSubItems.h"

#include <QColor>

namespace {
const char* const kTitulos[] = {"Nro.", "Posicion", "Unidad", "Cantidad", "Unitario",
                                "Total", "Registro", "Cod Art.", "Factura"};
}

void ModeloSubItems::cargar(std::vector<Fila> filas) {
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

int ModeloSubItems::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloSubItems::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 9;
}

QVariant ModeloSubItems::data(const QModelIndex& indice, int role) const {
    if (!indice.isValid()) return {};
    const Fila& f = filas_[static_cast<size_t>(indice.row())];
    switch (role) {
    case Qt::DisplayRole:
        // A row with fewer than nine texts shows empty cells for the missing columns.
        return f.celdas.value(indice.column());
    case Qt::ForegroundRole:
        // Only columns 0 to 7 are coloured, so the invoice column keeps the default colour even on
        // a cancelled row.
        if (f.cancelada && indice.column() < 8) return QColor(128, 64, 0);
        return {};
    case Qt::TextAlignmentRole:
        // Columns 3 to 5 (Cantidad, Unitario, Total) are right-aligned, and every other column is
        // left-aligned.
        if (indice.column() >= 3 && indice.column() <= 5)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeloSubItems::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 8) return {};
    return QString::fromLatin1(kTitulos[section]);
}
