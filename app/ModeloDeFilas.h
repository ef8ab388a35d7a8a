#pragma once
#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QTreeView;
class QWidget;
class QSortFilterProxyModel;

// A read-only list of text rows for the pick lists that can grow (sellers,
// proration codes, agents ...): filled at once from the rows of one
// statement, the view only drawing. Each row may carry the list's picture
// in its first column.
class ModeloDeFilas : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloDeFilas(QStringList titulos, QObject* parent = nullptr);

    void cargar(std::vector<QStringList> filas);
    void limpiar() { cargar({}); }
    // Takes one row out; the others keep their places.
    void quitarFila(int fila);
    void setIcono(const QIcon& icono) { icono_ = icono; }
    // New captions for the same columns (the view redraws its header).
    void setTitulos(QStringList titulos);
    const QStringList& fila(int i) const { return filas_[static_cast<size_t>(i)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& indice, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The first row, in the order the view shows it, one of whose given columns
    // begins with the text (ignoring case); -1 when none does.
    static int BuscarPrefijo(const QSortFilterProxyModel& orden, const QString& texto, const QList<int>& columnas);
    // A read-only report view over a model: whole rows selected one at a time,
    // no tree decoration, the given column widths in pixels.
    static QTreeView* CrearVista(QWidget* duenio, QAbstractItemModel* modelo, std::initializer_list<int> anchos);
    // Selects and shows a row of the view (a proxy row); -1 leaves the selection as it is.
    static void Seleccionar(QAbstractItemView* vista, int fila);

private:
    QStringList titulos_;
    std::vector<QStringList> filas_;
    QIcon icono_;
};
