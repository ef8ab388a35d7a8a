#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QTableWidget;

// The liquidation grid's idioms over a table widget: rows are counted from 0
// below the header (the header is the widget's own). Each column may carry an
// alignment that every cell added to it takes, and each row the key of the
// table row it shows.
namespace GrillaLiquidacion {

struct Columna {
    QString titulo;
    int anchoTwips = -1;              // -1 keeps the designed width
    Qt::Alignment alineacion = {};    // none keeps the designed alignment
};

// The header: the columns' titles, widths and alignments; no rows.
void Encabezado(QTableWidget* g, const std::vector<Columna>& columnas);
// Appends a row, a cell per column from the first (missing cells stay empty);
// `clave` is kept with the row.
void AgregarFila(QTableWidget* g, const QStringList& celdas, const QVariant& clave = {});
// Paints the cells of rows [fila1, fila2] and columns [col1, col2].
void Colorear(QTableWidget* g, int fila1, int col1, int fila2, int col2, const QColor& color);
// Selects rows [fila1, fila2] whole, fila1 the current row.
void SeleccionarFilas(QTableWidget* g, int fila1, int fila2);
// The key kept with a row (invalid for a row without one).
QVariant Clave(const QTableWidget* g, int fila);
// The text of a cell, empty outside the grid.
QString Texto(const QTableWidget* g, int fila, int columna);
// Takes one row out; the others keep their order.
void QuitarFila(QTableWidget* g, int fila);

} // namespace GrillaLiquidacion
