#pragma once
#include <QDialog>
#include <QString>

class ClCntrl;
class QLineEdit;
class QListWidget;

// The generic pick list: a search box over a list of rows. Typing the
// beginning of a row selects it, Up and Down in the search box move through
// the rows, Enter or a double click chooses, Escape leaves. Behind the shown
// list a hidden parallel list holds the text handed back for each row.
//
// The answer is `Elegido()` after the window has closed: the hidden list's
// text of the chosen row, or the empty text for any other way out (Escape,
// closing the window, choosing while no row is selected). The window also
// writes it into Global::gCodigoListado.
class FrmListado : public QDialog {
    Q_OBJECT
public:
    explicit FrmListado(QWidget* parent = nullptr);
    ~FrmListado() override;

    QLineEdit* TxtBs;
    QListWidget* LstCod;
    QListWidget* LstDescripcion;

    // Adds one row to both lists.
    void AgregarFila(const QString& mostrado, const QString& devuelto);
    // Sets the window's outer width in twips (15 twips a pixel).
    void FijarAnchoTwips(int twips);

    // The chosen row's returned text; empty when nothing was chosen.
    const QString& Elegido() const { return elegido_; }

    // Handlers.
    void Form_KeyUp(int& KeyCode, int Shift);
    void TxtBs_Change();
    void TxtBs_KeyDown(int& KeyCode, int Shift);
    void TxtBs_KeyPress(int& KeyAscii);
    void LstCod_DblClick();
    void LstCod_KeyPress(int& KeyAscii);
    void LstDescripcion_DblClick();
    void LstDescripcion_KeyPress(int& KeyAscii);

    // The selected row of a list, -1 when none; selecting -1 clears it.
    static int FilaSeleccionada(const QListWidget* lista);
    static void SeleccionarFila(QListWidget* lista, int fila);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;

private:
    void Form_Resize();

    ClCntrl* oLista = nullptr;
    ClCntrl* oTexto = nullptr;
    bool bCopiandoFila = false;
    QString elegido_;
};
