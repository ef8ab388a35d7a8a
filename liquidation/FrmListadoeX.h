#pragma once
#include <QDialog>
#include <QString>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeWidget;

// A modal pick list of codes and descriptions under a toolbar whose button
// "Buscar por..." searches either column. Its caller fills it, sets the
// caption and the widths, and shows it. Enter chooses the selected row: its
// code and description are handed back (`Codigo()`, `Descripcion()`) and also
// written into Global::gCodigoListado and gDescripcionSeleccionada. Escape and
// the close box choose nothing and leave those two as the caller left them.
class FrmListadoeX : public QDialog {
    Q_OBJECT
public:
    explicit FrmListadoeX(QWidget* parent = nullptr);

    QToolBar* Tb;
    QToolButton* BtnBuscar;
    QMenu* MnuBuscar;
    QAction* MnuCodigo;
    QAction* MnuDescripcion;
    QTreeWidget* Lst;

    // One row: the code and its description, shown as given.
    void AgregarFila(const QString& codigo, const QString& descripcion);
    // Columns as wide as their longest text and the window as wide as both,
    // never wider than the main window: a longer description is cut at the right.
    void AnchoSegunFilas();

    // The choice; both empty when nothing was chosen.
    const QString& Codigo() const { return codigo_; }
    const QString& Descripcion() const { return descripcion_; }

    void Form_Resize();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Lst_KeyPress(int& KeyAscii);
    void Tb_ButtonMenuClick(int indice);
    void BuscarCod();
    void BuscarDesc();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Asks for the text and selects the first row whose column begins with it.
    void buscar(const QString& pregunta, int columna, bool palabraEntera);

    QString codigo_;
    QString descripcion_;
};
