#pragma once
#include <QDialog>
#include <QString>

class ModeloDeFilas;
class QTreeView;

// The proration-code pick list of one interno ("Códigos Prorrateo"), shown
// modally by the sub-item window with its interno. Any typed character chooses
// the selected code (Global::gCodigoProrrateoSeleccionado); Escape leaves.
class FrmLstProrrateo : public QDialog {
    Q_OBJECT
public:
    FrmLstProrrateo(const QString& interno, QWidget* parent = nullptr);

    QTreeView* Lst;
    ModeloDeFilas* modelo;
    const QString interno;

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Resize();
    void Lst_KeyPress(int& KeyAscii);
    void CargarList();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
