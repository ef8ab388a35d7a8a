#pragma once
#include "catalog/clArticulos.h"

#include <QDialog>
#include <memory>
#include <vector>

class FilasModelo;
class QLabel;
class QLineEdit;
class QTreeView;

// The modal pick list of the articles of one catalogue. The opener empties
// Global::gArticuloSeleccionado, names its own catalogue (deletions and the
// F6 search use it), fills the list or leaves it empty, and shows the window;
// Enter hands the selected article's code back in gArticuloSeleccionado,
// Escape leaves without a choice.
class FrmCatArticulosBuscar : public QDialog {
    Q_OBJECT
public:
    explicit FrmCatArticulosBuscar(const QString& catalogo, QWidget* parent = nullptr);
    ~FrmCatArticulosBuscar() override;

    QLineEdit* txtBuscar;
    QTreeView* Lst;
    FilasModelo* modelo; // "Articulo", "Descripcion", "NCM", "Log"
    QLabel* Label1;      // the legend

    // Fills the list with a store's articles: code, description, position
    // and, in "Log", user + " - " + date.
    void LlenarConArticulos(const std::vector<ArticuloRec>& articulos);

    void lf_MoverArriba();
    void lf_MoverAbajo();
    bool Articulo_Eliminar(const QString& catalogo, const QString& articulo);

    // The selected row, -1 when none.
    int FilaSeleccionada() const;

    // Handlers.
    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void txtBuscar_Change();
    void txtBuscar_KeyDown(int& KeyCode, int Shift);
    void Lst_KeyDown(int& KeyCode, int Shift);
    void Lst_ColumnClick(int columna);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void seleccionar(int fila);
    void elegir();
    void eliminarSeleccionado();
    bool elegirOEliminar(int& KeyCode);

    QString catalogo_;
    std::unique_ptr<clArticulos> articulos_;
};
