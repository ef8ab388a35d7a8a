#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <functional>

class ClCntrl;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Porrateo Total Kg Total Neto": the total net kilos of one item of an
// interno, spread over the item's groups measured in kilograms that still have
// no quantity, in proportion to their FOB. A press of "Procesar" stores the
// item's total, its quantity when it has none, the groups' shares and the
// remainder in one transaction, and only then shows the total in the item
// window's net-kilo field. Modal, parented to the item window.
class FrmProrKg : public QDialog {
    Q_OBJECT
public:
    // The window works on this interno, captured when it opens.
    explicit FrmProrKg(const QString& interno, QWidget* parent = nullptr);
    ~FrmProrKg() override;

    // F6 in the item window's net-kilo field: shows the window modally for the
    // item shown; a stored total is written into `totalKgNeto`.
    static void Mostrar(QWidget* ventanaItem, const QString& interno, int item, QLineEdit* totalKgNeto);

    QLabel* Label1;
    QLabel* LbItem;
    QGroupBox* Frame1;
    QLabel* Label2;
    QLineEdit* TxtValor;
    QPushButton* CmdPror;
    QLabel* Label3;
    QProgressBar* Pb1;
    QLabel* Label4;
    QProgressBar* Pb2;

    // The item window's net-kilo field (may be absent).
    void FijarTotalKgNeto(QLineEdit* campo) { TxtTotKgNeto_ = campo; }

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void CmdPror_Click();
    void Prorratear_ItemEx(const int& item, const double& valor);

    // Whether a press of "Procesar" is under way.
    bool EnCurso() const { return enCurso_; }
    // Called after each step of the proration bar with its value, before the
    // window repaints (tests look into a run through it).
    std::function<void(int)> AlAvanzar;

    const QString interno;

public slots:
    // Escape and the close box: nothing while a run is under way.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct Resultado;
    Resultado prorratear(int item, double valor);
    void paso(int valor);
    void fijarTotal(const QString& texto);

    ClCntrl* oCtrl_ = nullptr;
    QPointer<QLineEdit> TxtTotKgNeto_;
    bool enCurso_ = false;
};
