#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// A list of text rows under fixed column headings, filled at once from one
// statement's rows and sorted ascending by a column on request. The article
// lists of the catalogue windows use it; the first column is the row's code.
class FilasModelo : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FilasModelo(QStringList titulos, QObject* parent = nullptr);

    // Replaces every row.
    void cargar(std::vector<QStringList> filas);
    void limpiar();
    void quitarFila(int fila);
    // The text of a cell (empty outside the list).
    QString texto(int fila, int columna = 0) const;
    int filas() const { return static_cast<int>(filas_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& indice, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts by the column's text, ignoring case; equal texts keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QStringList titulos_;
    std::vector<QStringList> filas_;
};
