/*
 * Helpers that keep a column's alignment and a row's key in item data roles. Encabezado empties
 * the rows and stores each alignment in its header item. AgregarFila reads that alignment back for
 * every new cell and stores the key in the row's first cell, where Clave finds it. Encabezado
 * therefore has to run before rows are added. Painting, selection, text and removal stop at the
 * grid's rows and columns.
 */
#include "liquidation/GrillaLiquidacion.h"

#include "platform/Twips.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <algorithm>

namespace GrillaLiquidacion {

namespace {
// Where a header item keeps its column's alignment, and a row's first cell its key.
constexpr int kRolAlineacion = Qt::UserRole + 1;
// Roles above Qt::UserRole, so they stay clear of the display, alignment and other built-in roles.
constexpr int kRolClave = Qt::UserRole + 2;
} // namespace

void Encabezado(QTableWidget* g, const std::vector<Columna>& columnas) {
    g->setRowCount(0);
    g->setColumnCount(static_cast<int>(columnas.size()));
    for (int c = 0; c < static_cast<int>(columnas.size()); ++c) {
        const Columna& col = columnas[static_cast<size_t>(c)];
        auto* h = new QTableWidgetItem(col.titulo);
        // Only a non-empty alignment is stored; without the role, AgregarFila leaves the cell's
        // alignment as the widget gives it.
        if (col.alineacion) h->setData(kRolAlineacion, static_cast<int>(col.alineacion));
        g->setHorizontalHeaderItem(c, h);
        // A negative width keeps the column's current width.
        if (col.anchoTwips >= 0) g->setColumnWidth(c, Twips::APixeles(col.anchoTwips, g));
    }
}

void AgregarFila(QTableWidget* g, const QStringList& celdas, const QVariant& clave) {
    const int fila = g->rowCount();
    g->insertRow(fila);
    for (int c = 0; c < g->columnCount(); ++c) {
        // Cells beyond the column count are dropped. For example, with 3 columns and celdas {"a"},
        // the row shows "a", "" and "".
        auto* i = new QTableWidgetItem(c < celdas.size() ? celdas[c] : QString());
        // Enabled and selectable but never editable.
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const QTableWidgetItem* h = g->horizontalHeaderItem(c);
        if (h && h->data(kRolAlineacion).isValid())
            i->setTextAlignment(Qt::Alignment(h->data(kRolAlineacion).toInt()));
        if (c == 0 && clave.isValid()) i->setData(kRolClave, clave);
        g->setItem(fila, c, i);
    }
}

void Colorear(QTableWidget* g, int fila1, int col1, int fila2, int col2, const QColor& color) {
    // Bounds past the last row or column stop at the grid's edge, and cells without an item are
    // skipped.
    for (int f = fila1; f <= fila2 && f < g->rowCount(); ++f)
        for (int c = col1; c <= col2 && c < g->columnCount(); ++c)
            if (QTableWidgetItem* i = g->item(f, c)) i->setBackground(color);
}

void SeleccionarFilas(QTableWidget* g, int fila1, int fila2) {
    if (fila1 < 0 || fila1 >= g->rowCount()) return;
    // ClearAndSelect with Rows drops the old selection and selects fila1 whole as the current row.
    g->setCurrentCell(fila1, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QItemSelection rango(g->model()->index(fila1, 0),
                               g->model()->index(std::min(fila2, g->rowCount() - 1), g->columnCount() - 1));
    g->selectionModel()->select(rango, QItemSelectionModel::ClearAndSelect);
}

QVariant Clave(const QTableWidget* g, int fila) {
    const QTableWidgetItem* i = g->item(fila, 0);
    // A row added without a key, or one without a first cell, yields an invalid QVariant.
    return i ? i->data(kRolClave) : QVariant();
}

QString Texto(const QTableWidget* g, int fila, int columna) {
    const QTableWidgetItem* i = g->item(fila, columna);
    return i ? i->text() : QString();
}

void QuitarFila(QTableWidget* g, int fila) {
    // A row index outside the grid is ignored.
    if (fila >= 0 && fila < g->rowCount()) g->removeRow(fila);
}

} // namespace GrillaLiquidacion
