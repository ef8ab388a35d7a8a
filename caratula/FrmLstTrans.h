#pragma once
#include <QDialog>
#include <QString>

class ModeloDeFilas;
class QLabel;
class QSortFilterProxyModel;
class QTreeView;

// The transport agents ("Agentes de Transporte"), shown modally by the
// packages window: a view over the agents read by one statement. Enter
// chooses (Global::gCuitTransportistaSeleccionado and
// gNombreTransportistaSeleccionado), Insert adds, F6 modifies, Delete deletes
// after a question; Escape and the close box choose nothing.
class FrmLstTrans : public QDialog {
    Q_OBJECT
public:
    explicit FrmLstTrans(QWidget* parent = nullptr);

    QTreeView* Lst;
    QLabel* Sb;
    ModeloDeFilas* modelo;
    QSortFilterProxyModel* orden;

    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Lst_ColumnClick(int columna);
    void Lst_KeyDown(int& KeyCode, int Shift);
    void Cargar();
    // Asks, then deletes the agent and takes the selected row out of the list.
    void Eliminar(const QString& cuit);

    // The CUIT and the name of a shown row.
    QString CuitDeFila(int fila) const;
    QString NombreDeFila(int fila) const;
    // The selected shown row (the first one when none is).
    int FilaSeleccionada() const;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Shows the agent editor in a mode ("1" add, "2" modify), then reads the list again.
    void editar(const QString& modo);
};
