#pragma once
#include <QDialog>
#include <QString>

class ClCntrl;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QStringListModel;

// "Buscar Posición": the modal pick window for a tariff position, opened with
// F6 from a position box (goods lines, catalogue).
//
// How a caller uses it (or calls Elegir, which does exactly this):
//   1. clear Global::gPosicionSeleccionada, gPosicionUnidadEstadistica,
//      gPosicionUnidadEstadisticaDesc, gPosicionUnidadDerEsp, gPosicionPoseeLAPI;
//   2. when its position box is not empty: TxtNcm->setText(box), BuscarNCM(),
//      and when Cantidad() > 0, MostrarDatos(TextoSeleccionado());
//   3. UiHost::MostrarModal(window);
//   4. a non-blank Global::gPosicionSeleccionada is the chosen position; the
//      other gPosicion* variables are its attributes (units, LAPI, refund,
//      electrical safety, prohibition). Escape leaves it empty.
//
// In the window: Enter in the search box lists the positions that begin with
// its text ("." acts as a wildcard); the descriptions and suffix lines follow
// the current row; Enter in the list chooses; Escape chooses nothing.
class FrmPosicion : public QDialog {
    Q_OBJECT
public:
    explicit FrmPosicion(QWidget* parent = nullptr);
    ~FrmPosicion() override;

    QLineEdit* TxtNcm;
    QListView* LstNCM;
    QPlainTextEdit* LbDescripcion;
    QListWidget* LstSufijos;

    // Fills the list from TxtNcm and selects the first row; "Posición no Encontrada." when none.
    void BuscarNCM();
    // Shows the descriptions and suffix lines of a position and sets the
    // attribute variables (cleared when the position is not found).
    void MostrarDatos(const QString& posicion);
    // Chooses the selected row: gPosicionSeleccionada and its attributes; closes the window.
    void Seleccionar();

    // What callers read of the list.
    int Cantidad() const;
    QString TextoSeleccionado() const;
    int FilaSeleccionada() const;
    void SeleccionarFila(int fila);

    // Steps 1-4 above; true when a position was chosen (in gPosicionSeleccionada).
    static bool Elegir(QWidget* parent, const QString& posicionActual);

    // Handlers.
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void TxtNCM_KeyPress(int& KeyAscii);
    void LstNCM_KeyDown(int& KeyCode, int Shift);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // The list from TxtNcm; false (after the message) when nothing matched.
    bool llenar(const QString& mensajeSinFilas);
    // Reads the attributes of a position into the result variables; false when not found.
    bool leerAtributos(const QString& posicion, QString* descripcion);

    QStringListModel* modelo_;
    ClCntrl* oSufijos = nullptr;
    bool llenando_ = false;
};
