/*
 * Builds the stock component's modal list: a ModeloDeFilas model filled with every row at once,
 * its tree view focused on the first row, and a key filter on the view that turns Enter into a
 * choice.
 */
#include "components/TempStockLista.h"

#include "app/FrmPrincipal.h"
#include "app/ModeloDeFilas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace TempStock {

Lista::Lista(const QString& nombre, const QString& titulo, const QStringList& columnas,
             std::initializer_list<int> anchos, std::vector<QStringList> filas)
    : QDialog(QApplication::activeWindow()) {
    setObjectName(nombre);
    setWindowTitle(titulo);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    modelo = new ModeloDeFilas(columnas, this);
    Lst = ModeloDeFilas::CrearVista(this, modelo, anchos);
    raiz->addWidget(Lst);
    modelo->cargar(std::move(filas));
    ModeloDeFilas::Seleccionar(Lst, 0);
    Lst->installEventFilter(this);
    Lst->setFocus();
    // Columns wider than the main window allows are narrowed in proportion.
    int suma = 0;
    for (int a : anchos)
        suma += a;
    const int margen = 40;
    const int maximo = FrmPrincipal::MaximoDialogo().width() - margen;
    // E.g. widths summing 1000 with a limit of 800 are scaled by 800/1000, so 110 becomes 88;
    // integer division can leave the real total a little under the limit.
    if (suma > maximo) {
        int c = 0;
        for (int a : anchos)
            Lst->setColumnWidth(c++, a * maximo / suma);
        suma = maximo;
    }
    resize(suma + margen, 360);
}

bool Lista::eventFilter(QObject* o, QEvent* e) {
    if (o == Lst && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            const QModelIndex i = Lst->currentIndex();
            // Enter with no current row is swallowed without closing, so elegida stays -1.
            if (i.isValid()) {
                elegida = i.row();
                accept();
            }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace TempStock
