#pragma once
#include <QDialog>
#include <QStringList>
#include <vector>

class ModeloDeFilas;
class QTreeView;

namespace TempStock {

// The stock component's modal list (the product picker and a sub-item's
// supplies): rows filled at once, the view only drawing; Enter closes it with
// the current row chosen, Escape closes it with none.
class Lista : public QDialog {
    Q_OBJECT
public:
    Lista(const QString& nombre, const QString& titulo, const QStringList& columnas,
          std::initializer_list<int> anchos, std::vector<QStringList> filas);

    QTreeView* Lst;
    ModeloDeFilas* modelo;
    // The row chosen with Enter (-1: none).
    int elegida = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace TempStock
