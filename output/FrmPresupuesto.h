#pragma once
#include "data/Recordset.h"
#include "internos/VentanaDelInterno.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class ClCntrl;
class GrillaFlex;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;

// The client quote of the interno the hub held when the window opened: the
// declared values and bases, the liquidation by obligation in pesos and in
// dollars at the user's exchange rate, the office's own concepts, the
// references and the amount on account. One instance, inside the main
// window's area. Escape saves the sending method and the amount on account and
// closes; the close box closes without saving.
class FrmPresupuesto : public QWidget, public VentanaDelInterno {
    Q_OBJECT
public:
    // The one quote window, created (and loaded) when needed.
    static FrmPresupuesto* Instancia();
    // The quote window when it is open, else nullptr.
    static FrmPresupuesto* Existente();

    // The interno captured when the window opened.
    const QString interno;

    QLineEdit* LbDespachante;
    QLabel* LbCliente;
    QLabel* LbInterno;
    QLabel* LbCLIDOM;
    QLineEdit* TxtEmail;
    QLabel *LbFOB, *LbFlete, *LbSeguro;
    QLabel *LbPaseFob, *LbPaseFlete, *LbPaseSeguro;
    QLabel *LbAjInc, *LbAjDed;
    QLineEdit* TxtPase;
    QLabel *LbBaseImp, *LbBaseIVA;
    GrillaFlex* GrdLiq;
    QLabel *LbGastosDespachoPeso, *LbGastosDespacho;
    QLabel *lbTotalGARPes, *lbTOTALGARDol;
    QLabel *lbTOTALCOBPes, *lbTOTALCOBDol;
    GrillaFlex* Grd;
    QLabel *LbGastosOperativos, *LbGastosOperativosDol;
    GrillaFlex* Grd2;
    QLineEdit* txtAcuenta;
    QRadioButton *opOutLook, *opSMTP;
    QComboBox* CbLineas;
    QPushButton* cmdComent;
    QLabel* LbLeyenda;

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void CargarCaratula();
    void Cargar();
    void Cargar2();
    void GrabarACuenta();

    // Editing: F6 in Grd adds an own concept, F5 in Grd2 a reference, Delete
    // removes the current row; Delete in GrdLiq drops the current liquidation
    // row from the quote (on screen only); Enter in TxtPase takes a new rate.
    void Grd_KeyDown(int& KeyCode, int Shift);
    void Grd2_KeyDown(int& KeyCode, int Shift);
    void LP_DEL_CONCEPTO();
    void TxtPase_KeyPress(int& KeyAscii);
    void cmdComent_Click();

    // The quote document from the templates of the program's "seccion" folder,
    // with the figures the window shows: mode 1 writes it to the file and
    // returns the file's path, mode 2 returns the document; "NO" when the build
    // stopped (reported) or mode 1 got no file name.
    QString LP_ArmarRep(const QString& archivo, int modo);
    // F12 and F11.
    void SENDPREVW();
    void SENDEMAIL();

    // The dollar exchange rate as the window keeps it (the setting PASE).
    const QString& Pase() const { return mPase; }
    const QString& Linea() const { return mLinea; }
    // Set by a preview that the desktop opened.
    bool VistaPrevia() const { return mVistaPrevia; }

    bool CerrarComoEscape() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void setVisible(bool visible) override;

private:
    explicit FrmPresupuesto(const QString& interno);
    void armar();
    void Descargar();

    EntityStore::Recordset rs_;
    QString mSql;
    QString mPase;
    QString mLinea;
    bool mVistaPrevia = false;
    ClCntrl* mCntrlPase = nullptr;
    ClCntrl* mCntrlEmail = nullptr;
    ClCntrl* mCntrlAcuenta = nullptr;
    QPointer<QMdiSubWindow> marco_;
    bool mostrando_ = false;
};
