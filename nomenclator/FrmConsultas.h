#pragma once
#include <QWidget>

class ClCntrl;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class ResultadoConsultaModelo;

// "Consultas": the nomenclature query window, an MDI child opened once from
// the start menu and the hub. The user lists the positions that begin with a
// typed code (TxtSIM, CmdBuscar) or whose descriptions contain a typed text
// (TxtDescripcion, Command1), and opens the detail report of a listed row
// with Enter or a double click. Escape closes it.
//
// Enter in a search box presses that box's search button: the window keeps
// which button is the default itself (an MDI child has no dialog default
// button), following the boxes' focus handlers.
class FrmConsultas : public QWidget {
    Q_OBJECT
public:
    explicit FrmConsultas(QWidget* parent = nullptr);
    ~FrmConsultas() override;

    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QLabel* Label1;
    QLineEdit* TxtSIM;
    QPushButton* CmdBuscar;
    QLabel* Label2;
    QLineEdit* TxtDescripcion;
    QPushButton* Command1;
    QTreeView* LstResult;

    // The result rows (model/view).
    int Filas() const;
    QString Posicion(int fila) const;
    QString Descripcion(int fila) const;
    // Which button Enter presses now (nullptr: none).
    QPushButton* BotonPredeterminado() const;
    // The designed size: the window places its controls itself, so its frame
    // in the main window takes this size when it opens.
    QSize sizeHint() const override;

    // Handlers.
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Resize();
    void TxtSIM_GotFocus();
    void TxtDescripcion_GotFocus();
    void TxtDescripcion_LostFocus();
    void CmdBuscar_Click();
    void Command1_Click();
    void LstResult_DblClick();
    void LstResult_KeyPress(int& KeyAscii);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void buscar(bool porDescripcion, const QString& texto);
    void fijarPredeterminado(QPushButton* boton);
    void descargar();

    ResultadoConsultaModelo* modelo_;
    ClCntrl* oSIM = nullptr;
    ClCntrl* oDescripcion = nullptr;
    QPushButton* predeterminado_ = nullptr;
    bool focoInicialVisto_ = false;
};
