#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// The rows of the sub-item list: nine text columns filled at once from one
// query; a row whose supplies are recorded ("OK") is drawn in its own colour
// in columns 1 to 8.
class ModeloSubItems : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Fila {
        QStringList celdas; // nine texts
        bool cancelada = false;
    };
    static constexpr int kColumnaRegistro = 6;

    explicit ModeloSubItems(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void cargar(std::vector<Fila> filas);
    const Fila& fila(int i) const { return filas_[static_cast<size_t>(i)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& indice, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Fila> filas_;
};
