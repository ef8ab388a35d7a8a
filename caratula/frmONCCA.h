#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The ONCCA (meat) data of an interno ("Carnes (ONCCA)"), shown modally by the
// carátula for its interno. Each box shows the description of its code and
// keeps the code in its Tag; the columns are written from the Tags, so typing
// over a description changes nothing stored. A button (or F6 in its box, also
// while the buttons are off) picks a code from its list; the check box enables
// the data for the interno and turns the buttons on or off. F11 saves and
// closes; Escape and the close box leave without saving. The slaughterhouse
// box is hidden: its stored code is written back unchanged.
class frmONCCA : public QDialog {
    Q_OBJECT
public:
    explicit frmONCCA(const QString& interno, QWidget* duenio = nullptr);

    QLineEdit* txtElaborador;
    QLineEdit* txtAcuerdo;
    QLineEdit* txtFaneador;
    QLineEdit* txtEOC;
    QLineEdit* txtEspecie;
    QLineEdit* txtRes3106;
    QLineEdit* txtMatadero;
    QLineEdit* txtSisProd;
    QLineEdit* txtCategoria;
    QLineEdit* txtCorte;
    QPushButton* cmdListaElaborador;
    QPushButton* cmdAcuerdo;
    QPushButton* cmdListaFaneador;
    QPushButton* cmdEOB;
    QPushButton* cmdExpecie;
    QPushButton* cmdRes3106;
    QPushButton* cmdMatadero;
    QPushButton* cmdSisProd;
    QPushButton* cmdCategoria;
    QPushButton* cmdCorte;
    QLabel* lbMatadero;
    QCheckBox* chONCCA;

    // The interno whose ONCCA data the window shows and saves.
    const QString interno;

    void Form_Load();
    void CargarDatos();
    void GuardarDatos();
    // Turns every button of the window on or off.
    void CambiarEstadosCMD(bool habilitado);
    void Form_KeyDown(int& KeyCode, int Shift);
    void chONCCA_Click();
    // The pick of a box (its button's click, or F6 in the box): a chosen code
    // goes into the box's Tag and its description into the box.
    void Elegir(QLineEdit* caja);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Campo {
        QLineEdit* caja;
        QPushButton* boton;
        const char* manejador; // the button's handler, named in error reports
        std::function<QString()> listar;
        std::function<QString(const QString&)> describir;
    };
    const Campo* campo(const QObject* control) const;
    // The boxes with their columns, in the order the row is read and written.
    std::vector<std::pair<QLineEdit*, QString>> columnas() const;
    std::vector<Campo> campos_;
};
