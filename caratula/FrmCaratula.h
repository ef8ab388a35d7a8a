#pragma once
#include "internos/VentanaDelInterno.h"

#include <QString>
#include <QWidget>
#include <vector>

class ClCntrl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QPlainTextEdit;
class QPushButton;

// The carátula (declaration header) window of the interno open in the hub.
// One shared instance, filled by `Global::CargarCaratula`. It captures the
// interno it was loaded for (`interno`, also its Tag): its statements and the
// windows it opens use that interno. Escape (and the close box) saves and
// then refreshes the hub's status panel.
class FrmCaratula : public QWidget, public VentanaDelInterno {
    Q_OBJECT
public:
    // The one carátula window, created (and loaded, for that interno) when needed.
    static FrmCaratula* Instancia(const QString& interno);
    // The carátula window when it is open, else nullptr.
    static FrmCaratula* Existente();
    ~FrmCaratula() override;

    // The interno whose header the window shows.
    QString interno;

    // ---- "Datos Generales"
    QLineEdit* TxtSubReg;
    QLabel* TxtSubRegDesc;
    QLineEdit* txtIdAduana1;
    QLabel* TxtAduana1;
    QLabel* lbAduSal;
    QLineEdit* TxtIdAduana2;
    QLabel* TxtAduana2;
    QLabel* lbPaisDest;
    QLineEdit* TxtIdpais;
    QLabel* TxtdescPais;
    QLineEdit* TxtCuitAduana;
    QLineEdit* TxtNombreadu;
    QLineEdit* TxtCUITCliente;
    QLineEdit* TxtNombre;
    QLineEdit* txtAnexo_Vendedor;
    QLineEdit* Txtidvendedor;
    QLineEdit* TxtNombreven;

    // ---- "Valores"
    QLineEdit* Txtfobdivisas;
    QLineEdit* TxtCoddivfob;
    QLineEdit* TxtDivValorFob;
    QLabel* TxtDolFob;
    QLineEdit* Txtfletedivisas;
    QLineEdit* TxtCodDivFlete;
    QLineEdit* TxtDivValorFlete;
    QLabel* TxtDolFlete;
    QLineEdit* Txtsegurodivisas;
    QLineEdit* TxtCodDivseguro;
    QLineEdit* TxtDivValorSeguro;
    QLabel* TxtDolSeguro;
    QLineEdit* txtPorc;
    QLineEdit* txtGastosAnterioresFOB;
    QLineEdit* txtGastosPosterioresFOB;

    // ---- "Prorrateos"
    QLineEdit* TxtProrratear;
    QPushButton* CmdProrrat;
    // "ONCCA [F8]": the interno's ONCCA data (outside the tab order).
    QPushButton* CmdONCCA;
    QLineEdit* TxtAjustIncluir;
    QLineEdit* TxtAjustDeducir;
    QLineEdit* TxtKgNeto;
    QLineEdit* txtDCComiExt;

    // ---- sale and destination data
    QLabel* lbCondicionVenta;
    QLineEdit* Txtidcondventa;
    QLabel* lbDescConven;
    QLabel* lbFechaEmbarque1;
    QLabel* lbFechaEmbarque2;
    QLineEdit* txtFechaEmbarque;
    QLabel* lbDepAlm;
    QLineEdit* txtDepAlm;
    QLabel* lbFechaCierreVenta;
    QLineEdit* TxtCierreVenta;
    QLineEdit* Txtmotdestsusp;
    QLabel* lbDATOCOMPRADOR;
    QLineEdit* txtDATOCOMPRADOR;
    QLabel* lbNROTRANSINTER;
    QLineEdit* txtNROTRANSINTER;
    QLineEdit* TxtPlazoaut;
    QLineEdit* TxtautdestSusp;
    QLabel* lbFacilidadPago;
    QComboBox* cboFacilidadPago;
    QComboBox* cboOpcionIVA;
    QComboBox* cboOpcionesGanancias;

    // ---- "Datos Comunes - Item's"
    QLineEdit* txtDCEstMerc;
    QCheckBox* chkDCForzarEstMerc;
    QLineEdit* txtDCPaisOrigen;
    QCheckBox* chkDCForzarPaisOrigen;
    QLineEdit* txtDCPaisDest;
    QLineEdit* txtDCStandard;
    QLineEdit* TxtDCRegalias;
    QLineEdit* txtDCBancos;

    // ---- "Facturas"
    QLineEdit* TxtFactura;
    QListWidget* LstFact;
    QGroupBox* Frame7;
    QCheckBox* ChFacturas;

    // ---- "Fechas DJAI"
    QLineEdit* txtDJAIFechaEmbarqueAprox;
    QLineEdit* txtDJAIFechaArriboAprox;
    QCheckBox* chkDJAI_ForzarDescripcionMercaderia;
    QPlainTextEdit* txtDJAI_ForzarDescripcion;

    // ---- never shown
    QLineEdit* TxtFactCon;

    // The window's text boxes in tab order; each has its control-behaviour object.
    const std::vector<QWidget*>& CajasDeTexto() const { return cajas_; }

    // The client's percentages kept by the client lookup for the FOB entry.
    double PorcentajeRegalias = 0;
    double PorcentajeVinculacion = 0;
    // The operation type of the sub-regime on screen ("I", "E", or as stored).
    QString TipoOperacion;

    // ---- window events
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Unload();

    // Lays the window out for a sub-regime (payment facility, `dest` row, prefixes).
    void Mostrar(const QString& codigo);
    void chkDCForzarEstMerc_Click();
    void chkDCForzarPaisOrigen_Click();
    void chkDJAI_ForzarDescripcionMercaderia_Click();
    void CmdProrrat_Click();

    // ---- code fields the loader fires with Enter
    void TxtSubReg_Keydown(int& KeyCode, int Shift);
    void txtIdAduana1_KeyDown(int& KeyCode, int Shift);
    void TxtIdAduana2_KeyDown(int& KeyCode, int Shift);
    void TxtCUITCliente_KeyDown(int& KeyCode, int Shift);
    void TxtCuitAduana_KeyDown(int& KeyCode, int Shift);
    void Txtidvendedor_KeyDown(int& KeyCode, int Shift);
    void Txtidcondventa_KeyDown(int& KeyCode, int Shift);
    void Txtidpais_KeyDown(int& KeyCode, int Shift);

    // ---- the other code fields (F6 the pick list, Enter the lookup)
    void TxtCoddivfob_KeyDown(int& KeyCode, int Shift);
    void TxtCodDivFlete_KeyDown(int& KeyCode, int Shift);
    void TxtCodDivseguro_KeyDown(int& KeyCode, int Shift);
    void txtDCBancos_KeyDown(int& KeyCode, int Shift);
    void txtDCEstMerc_KeyDown(int& KeyCode, int Shift);
    void txtDCPaisOrigen_KeyDown(int& KeyCode, int Shift);
    void txtDCPaisDest_KeyDown(int& KeyCode, int Shift);
    void TxtDCRegalias_KeyDown(int& KeyCode, int Shift);
    void txtDCStandard_KeyDown(int& KeyCode, int Shift);
    void Txtmotdestsusp_KeyDown(int& KeyCode, int Shift);
    void TxtPlazoaut_LostFocus();
    void Txtidvendedor_Change();
    // The temporary-destination reasons of the sub-regime's operation type, with their term.
    void MostrarMOTTEMP();

    // Shows the client's name and keeps its percentages, or opens the picker.
    void BuscarCliente(const QString& cuit);
    // The client picker.
    void SeleccionarCliente();

    // ---- amounts, rates and insurance
    // A row's dollars: rate x amount when both are numbers; the label stays otherwise.
    void TxtDivValorFob_Change();
    void TxtDivValorFlete_Change();
    void TxtDivValorSeguro_Change();
    // Leaving a rate box: the rate is checked against the currency's stored rate.
    void TxtDivValorFob_LostFocus();
    void TxtDivValorFlete_LostFocus();
    void TxtDivValorSeguro_LostFocus();
    // Leaving an amount or the percentage: a number is written "00.00".
    void Txtfobdivisas_LostFocus();
    void Txtfletedivisas_LostFocus();
    void Txtsegurodivisas_LostFocus();
    void txtPorc_LostFocus();
    // Enter in the FOB amount: the adjustment and the amount to prorate from the client's percentages.
    void Txtfobdivisas_KeyPress(int& KeyAscii);
    // Any key released in the percentage: the insurance from FOB, freight and what is prorated.
    void TxtPorc_KeyUp(int& KeyCode, int Shift);
    // The proration-codes button is only for an interno without an amount to prorate.
    void TxtProrratear_Change();

    // ---- invoices
    // Adds an invoice number to the interno (a blank number adds nothing) and refills the list.
    void Agregar_Facturas(const QString& interno, const QString& factura, bool recargar);
    void Eliminar_Factura(const QString& interno, const QString& factura);
    void TxtFactura_KeyPress(int& KeyAscii);
    void LstFact_KeyDown(int& KeyCode, int Shift);

    // The save behind Escape.
    void CmdGuardar();
    // Shows the ONCCA data window modally for this window's interno (F8 and "ONCCA [F8]").
    void MostrarONCCA();

    // Shows the window inside the main window's area (on its own without a main
    // window), above its siblings, and brings it to the front.
    void MostrarVentana();

    // Escape's path: save, then the hub's status; false when the window stays open.
    bool CerrarComoEscape() override;

    // Whether the change tracking stays off while the focus is in this control.
    bool SinSeguimiento(const QWidget* control) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    FrmCaratula();
    void construir();
    void enlazar();
    // Closes the window (its frame inside the main window's area).
    void Descargar();
    enum class Relleno { Nada, Ceros, CerosSiCorto };
    // F6 in a code field: a choice fills the field, its description and (currency) its rate.
    void elegirCodigo(QLineEdit* caja, const QString& clave, QLabel* etiqueta, QLineEdit* cambio);
    // Enter in a code field: zero-fill, lookup, and the result where it belongs.
    void buscarCodigo(QLineEdit* caja, const QString& clave, QLabel* etiqueta, QLineEdit* cambio, Relleno relleno,
                      bool porId);
    void alEntrar(QWidget* caja);
    void alSalir(QWidget* caja);

    std::vector<QWidget*> cajas_;
    std::vector<ClCntrl*> controles_;
    bool descargando_ = false;
    bool enCierre_ = false;

    QMdiSubWindow* marco_ = nullptr;
};
