#pragma once
#include <QDialog>
#include <QString>

class AppError;
class ModeloDeFilas;
class QFrame;
class QLabel;
class QLineEdit;
class QTreeView;

// The proration codes of one interno ("Códigos de Prorrateo"), shown modally
// by the carátula for its interno. List mode (Tag "0") and entry mode (Tag
// "1"); Insert enters, F11 adds, Delete deletes at once, Escape leaves entry
// mode or closes. Every list fill, and the closing, leave the interno's total
// in Global::gTotalProrrateo.
class FrmABMProrrateos : public QDialog {
    Q_OBJECT
public:
    FrmABMProrrateos(const QString& interno, QWidget* parent = nullptr);

    QFrame* FramDatos;
    QLineEdit* TxtCodigo;
    QLineEdit* TxtDescripcion;
    QLineEdit* TxtValor;
    QTreeView* Lst;
    ModeloDeFilas* modelo;
    QLabel* Sb;

    // The interno whose codes the window keeps.
    const QString interno;

    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Lst_KeyDown(int& KeyCode, int Shift);
    void Agregar();
    void Eliminar(const QString& codigo);
    void CargarList();
    // The window's mode: "0" list, "1" entry.
    QString Modo() const;

public slots:
    // Escape, the close box: the total, then the window closes.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void modoEntrada();
    void cerrar();
};
