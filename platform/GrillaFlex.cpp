/*
 * A table view that keeps its rows in a private model of text lists and forwards each row, column
 * and cell call to that model. The model asks the view for its fixed-row count when drawing, so
 * the heading rows are bold on the button colour and cannot be selected. Every change of rows or
 * columns goes through a model reset, insert, remove or cell-change signal, so the view redraws
 * what changed. The current row never falls on a fixed row.
 */
#include "platform/GrillaFlex.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QPalette>

class GrillaFlex::Modelo : public QAbstractTableModel {
public:
    explicit Modelo(GrillaFlex* grilla) : QAbstractTableModel(grilla), grilla_(grilla) {}

    std::vector<QStringList> filas;
    int columnas = 2;

    // The table is flat: an index that has a parent has no rows.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : static_cast<int>(filas.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : columnas; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid()) return {};
        const bool fija = i.row() < grilla_->FixedRows();
        // A row's list may be shorter than the column count (rows added by setRows start empty),
        // and value() then gives an empty text: a row of one cell in three columns shows two blank
        // cells.
        if (role == Qt::DisplayRole) return filas[static_cast<size_t>(i.row())].value(i.column());
        if (fija && role == Qt::BackgroundRole) return QBrush(grilla_->palette().color(QPalette::Button));
        if (fija && role == Qt::FontRole) {
            QFont f = grilla_->font();
            f.setBold(true);
            return f;
        }
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        // Heading rows are only enabled, so a click on them selects nothing.
        if (!i.isValid() || i.row() < grilla_->FixedRows()) return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    void reiniciar(std::vector<QStringList> nuevas) {
        beginResetModel();
        filas = std::move(nuevas);
        endResetModel();
    }
    void fijarColumnas(int n) {
        beginResetModel();
        columnas = n;
        endResetModel();
    }
    void agregar(const QStringList& celdas) {
        const int n = rowCount();
        beginInsertRows({}, n, n);
        filas.push_back(celdas);
        endInsertRows();
    }
    void quitar(int fila) {
        beginRemoveRows({}, fila, fila);
        filas.erase(filas.begin() + fila);
        endRemoveRows();
    }
    void cambiada(int fila, int columna) {
        const QModelIndex i = index(fila, columna);
        emit dataChanged(i, i);
    }

private:
    GrillaFlex* grilla_;
};

GrillaFlex::GrillaFlex(QWidget* parent) : QTableView(parent), modelo_(new Modelo(this)) {
    setModel(modelo_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
}

int GrillaFlex::Rows() const {
    return modelo_->rowCount();
}

void GrillaFlex::setRows(int filas) {
    // The rows are copied and resized, so existing rows keep their cells: with 5 rows, setRows(3)
    // drops rows 3 and 4, and setRows(7) adds two empty rows.
    std::vector<QStringList> nuevas = modelo_->filas;
    nuevas.resize(static_cast<size_t>(std::max(0, filas)));
    modelo_->reiniciar(std::move(nuevas));
}

int GrillaFlex::Cols() const {
    return modelo_->columnas;
}

void GrillaFlex::setCols(int columnas) {
    // A grid keeps at least one column; 0 or a negative count gives 1.
    modelo_->fijarColumnas(std::max(1, columnas));
}

void GrillaFlex::setFixedRows(int filas) {
    fijas_ = std::max(0, filas);
    // Resetting with the same rows makes the view ask again for each row's styling and flags under
    // the new fixed count.
    modelo_->reiniciar(modelo_->filas);
}

QString GrillaFlex::TextMatrix(int fila, int columna) const {
    if (fila < 0 || fila >= Rows()) return {};
    return modelo_->filas[static_cast<size_t>(fila)].value(columna);
}

void GrillaFlex::setTextMatrix(int fila, int columna, const QString& texto) {
    if (fila < 0 || fila >= Rows() || columna < 0 || columna >= Cols()) return;
    QStringList& celdas = modelo_->filas[static_cast<size_t>(fila)];
    // The row's list is padded with empty texts up to the column: one cell written at column 3
    // leaves the row four entries long.
    while (celdas.size() <= columna)
        celdas << QString();
    celdas[columna] = texto;
    modelo_->cambiada(fila, columna);
}

void GrillaFlex::AddItem(const QStringList& celdas) {
    modelo_->agregar(celdas);
}

void GrillaFlex::RemoveItem(int fila) {
    if (fila < 0 || fila >= Rows()) return;
    modelo_->quitar(fila);
}

void GrillaFlex::Vaciar() {
    modelo_->reiniciar({});
}

int GrillaFlex::Row() const {
    const QModelIndex i = currentIndex();
    // With one fixed row, no selection and 4 rows, this gives 1; with only the heading row, -1.
    if (i.isValid() && i.row() >= fijas_) return i.row();
    return Rows() > fijas_ ? fijas_ : -1;
}

void GrillaFlex::setRow(int fila) {
    if (fila < fijas_ || fila >= Rows()) return;
    setCurrentIndex(modelo_->index(fila, 0));
}

void GrillaFlex::SeleccionarFila() {
    const int fila = Row();
    if (fila < 0) return;
    // The current index moves first, so that selectRow marks the whole row that Row() reports.
    setCurrentIndex(modelo_->index(fila, 0));
    selectRow(fila);
}

// Never narrower than the column's widest text: this desktop's fonts are wider than the ones the
// widths were chosen for.
void GrillaFlex::setColWidthTwips(int columna, int twips) {
    // 1500 twips give 100 pixels, or the column's widest text when that is wider.
    setColumnWidth(columna, std::max(twips / 15, sizeHintForColumn(columna)));
}
