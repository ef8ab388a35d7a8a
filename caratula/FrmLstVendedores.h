#pragma once
#include <QDialog>
#include <QString>

class ModeloDeFilas;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTreeView;

// The seller list ("Vendedores"), shown modally by Global::SeleccionarVendedor:
// a view over the sellers read by one statement, ordered by name or by code
// (gVendedorOrderxNombre), with two incremental searches. Enter or a double
// click hands the seller back in Global::gCodigoSeleccionado /
// gDescripcionSeleccionada; Insert adds, F6 (or Shift+Enter) edits, Delete
// deletes, Escape leaves with nothing chosen.
class FrmLstVendedores : public QDialog {
    Q_OBJECT
public:
    explicit FrmLstVendedores(QWidget* parent = nullptr);

    QLineEdit* txtBuscar;
    QLineEdit* txtBuscarPorCodigo;
    QTreeView* Lst;
    QLabel* Sb;
    ModeloDeFilas* modelo;
    QSortFilterProxyModel* orden;

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Resize();
    void Lst_KeyDown(int& KeyCode, int Shift);
    void Lst_DblClick();
    void Lst_ColumnClick(int columna);
    void txtBuscar_Change();
    void txtBuscarPorCodigo_Change();
    void txtBuscarPorCodigo_KeyDown(int& KeyCode, int Shift);
    void CargarLst();
    void LstC();
    void Eliminar(const QString& codigo);

    // The code and the name of a shown row (from the columns that hold them in the current order).
    QString CodigoDeFila(int fila) const;
    QString NombreDeFila(int fila) const;
    // The selected shown row, or -1.
    int FilaSeleccionada() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void modificar();
    void agregar();
    // Reports a failure in these windows' shape; the window stays usable.
    void informar(const class AppError& e);
};
