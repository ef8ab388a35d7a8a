#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <vector>

// A grid of text cells in the manner of the Windows flex grid that the
// quote's lists are: rows are counted with the fixed (heading) rows, a cell is
// addressed by row and column, and the grid has a current row. Fixed rows are
// drawn as headings and can never be current. The rows live in a model that
// the view only draws.
class GrillaFlex : public QTableView {
    Q_OBJECT
public:
    explicit GrillaFlex(QWidget* parent = nullptr);

    int Rows() const;
    // Adds blank rows at the end or cuts the last ones.
    void setRows(int filas);
    int Cols() const;
    void setCols(int columnas);
    int FixedRows() const { return fijas_; }
    void setFixedRows(int filas);

    // A cell's text; the empty text outside the grid.
    QString TextMatrix(int fila, int columna) const;
    void setTextMatrix(int fila, int columna, const QString& texto);
    // Appends a row with the given cells.
    void AddItem(const QStringList& celdas);
    void RemoveItem(int fila);
    // Every row gone (the columns and the fixed-row count stay).
    void Vaciar();

    // The current row: the row of the selected cell, or the first row after
    // the fixed ones when none is selected; -1 when the grid has no such row.
    int Row() const;
    void setRow(int fila);
    // Selects the whole current row.
    void SeleccionarFila();
    // A column's width given in twips (15 twips a pixel), at least its widest text.
    void setColWidthTwips(int columna, int twips);

private:
    class Modelo;
    Modelo* modelo_;
    int fijas_ = 0;
};
