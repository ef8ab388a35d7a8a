#pragma once
#include <QDialog>

class QTreeWidget;

// The customs-broker pick list: every broker by name; Enter or a double click
// hands back the chosen broker's CUIT and name in
// Global::gCuitDespachanteSeleccionado / gNombreDespachanteSeleccionado,
// Escape closes it leaving both empty. Shown modally by its caller.
class FrmListadoDespachante : public QDialog {
    Q_OBJECT
public:
    explicit FrmListadoDespachante(QWidget* parent = nullptr);

    QTreeWidget* Lst;

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Lst_DblClick();
    void Lst_KeyPress(int& KeyAscii);
    // Returns the selected broker and closes.
    void LstC();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
