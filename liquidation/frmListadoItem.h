#pragma once
#include <QDialog>
#include <QString>

class ModeloDeFilas;
class QSortFilterProxyModel;
class QTreeView;

// The item picker: the items 1 and above of an interno with their main data,
// shown modally by the item window's search button. Enter chooses the
// selected item; Escape and the close box choose nothing (0).
class frmListadoItem : public QDialog {
    Q_OBJECT
public:
    // The picker of the item window's interno, captured when it opens.
    explicit frmListadoItem(const QString& interno, QWidget* parent = nullptr);

    // Shows the picker over the item window; the chosen item number, 0 when none.
    static int Elegir(QWidget* ventanaItem, const QString& interno);

    QTreeView* lstItem;
    ModeloDeFilas* modelo;
    QSortFilterProxyModel* orden;

    int ItemSeleccionado() const { return itemSeleccionado_; }
    void setItemSeleccionado(int item) { itemSeleccionado_ = item; }
    bool Cargado() const { return cargado_; }
    // Whether the one sort order is ascending now.
    bool Ascendente() const { return ascendente_; }

    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void CargarSubitems();
    void lstItem_KeyPress(int& KeyAscii);
    void lstItem_ColumnClick(int columna);

    const QString interno;

public slots:
    // Escape and the close box: no choice; the next opening fills the list again.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    int itemSeleccionado_ = 0;
    bool cargado_ = false;
    bool ascendente_ = true;
};
