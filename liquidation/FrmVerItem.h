#pragma once
#include "internos/VentanaDelInterno.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClassLiquidacion;
class ClCntrl;
namespace CodeBook {
class Describer;
}
class ModeloDeFilas;
class PreguntaAEC;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QMenu;
class QPoint;
class QPushButton;
class QScrollBar;
class QSortFilterProxyModel;
class QTabWidget;
class QTableWidget;
class QTreeView;
class QTreeWidget;

// The item window of one interno: item 0 (the interno's totals) and items 1
// to N, one at a time. Moving to another item saves the item left, then shows
// the new one (`VerDetalleITEM`), which also runs its liquidation with the
// window's calculator. The window captures the interno it was opened for.
//
// The procedures live in several files of this class: the make-up
// (FrmVerItemDiseno.cpp), loading, navigation and closing (FrmVerItem.cpp),
// the frame of the display (FrmVerItemDetalle.cpp) and one file per group of
// the display's steps and of the editing side.
class FrmVerItem : public QWidget, public VentanaDelInterno {
    Q_OBJECT
public:
    // The one item window of the hub's current interno, created (placed in the
    // main window's area, then loaded) when it is not open.
    static FrmVerItem* Instancia();
    // The item window when it is open, else nullptr.
    static FrmVerItem* Existente();
    ~FrmVerItem() override;

    // The interno the window works on (its Tag).
    const QString& Interno() const { return interno_; }

    // ---- header
    QLabel* Label10;
    QLineEdit* TxtItem;
    QLabel* Label38;
    QLabel* lbTotItems;
    QPushButton* cmdBuscarItem;
    QPushButton* CmdPrint;
    QGroupBox* Frame3;
    QScrollBar* Scr;
    QLabel* Label26;
    QLabel* Label27;
    QLabel* LbPos;

    // ---- item fields
    QLabel* lbNCM;
    QLineEdit* txtTipoItem;
    QLineEdit* TxtNaladisa;
    QLineEdit* TxtLista;
    QLineEdit* TxtEstadoMerc;
    QLabel* LbEstMerc;
    QLineEdit* TxtIdpais;
    QLabel* LbDescPais;
    QLineEdit* TxtIdproc;
    QLabel* LbDest;
    QLineEdit* TxtReg;
    QLineEdit* TxtStan;
    QLineEdit* TxtCodPror;
    QLineEdit* TxtKgBruto;
    QLineEdit* TxtTotKgNeto;
    QLabel* LbDeresp;
    QLineEdit* TxtDerEsp;
    QLineEdit* TxtValorDerEsp;
    QLabel* lbDerEspDescripcion;
    QLabel* lbUnidEStad;
    QLineEdit* TxtUnidEst;
    QLineEdit* TxtCantidad;
    QLabel* lbUnidadEstDescripcion;
    QLabel* lbCantidadDeclaradaTitulo;
    QLabel* lbItemCantidadDeclarada;
    QLabel* lbItemIdUnidad;
    QLineEdit* txtItComExt;
    QLineEdit* OLDTxtInsCons;
    QLineEdit* txtConsumo;
    QLineEdit* TxtCOEF;
    QLineEdit* TxtAjusteInc;
    QLineEdit* txtAjusteDed;
    QLineEdit* txtItemAsociado;
    QCheckBox* chkMineria;
    QLabel* lbEstampilla;
    QLabel* lbAutoliq;
    QLabel* LbLapi;
    QComboBox* cboOpcionIVA;
    QComboBox* cboOpcionesGanancias;

    // ---- values and totals
    QLabel* LbFOB;
    QLabel* LbFlete;
    QLabel* LbSeguro;
    QLabel* lbIdDivisasFOB;
    QLabel* lbIdDivisasFlete;
    QLabel* lbIdDivisasSeguro;
    QLabel* LbFobUs;
    QLabel* LbFleteUs;
    QLabel* LbSeguroUS;
    QLabel* LbAjusteIncUs;
    QLabel* LbAjusteDedUs;
    QLabel* LbBaseImp;
    QLabel* LbBaseIVA;
    QLabel* lbTOTALG;
    QLabel* lbTOTGAR;
    QLabel* lbTOTCOB;
    QListWidget* lstCertOrig;

    // ---- pages
    QTabWidget* sTab;
    QTableWidget* GridInf;
    QPushButton* CmdAgregarInf;
    QPushButton* CmdEliminarInf;
    QListWidget* LstVentajas;
    QPushButton* CmdAgregarVen;
    QPushButton* CmdEliminarVen;
    QTreeView* LstV;
    QTableWidget* GrdLiq;
    QLineEdit* Txt;
    QTreeWidget* lstVCancel;
    QLabel* lbTipo;
    // The ONCCA boxes show a code's description; the code is their Tag.
    QLineEdit* txtElaborador;
    QLineEdit* txtFaneador;
    QLineEdit* txtMatadero;
    QLineEdit* txtEspecie;
    QLineEdit* txtSisProd;
    QLineEdit* txtAcuerdo;
    QLineEdit* txtEOC;
    QLineEdit* txtRes3106;
    QLineEdit* txtCategoria;
    QLineEdit* txtCorte;
    QPushButton* cmdListaElaborador;
    QPushButton* cmdListaFaneador;
    QPushButton* cmdMatadero;
    QPushButton* cmdExpecie;
    QPushButton* cmdSisProd;
    QPushButton* cmdAcuerdo;
    QPushButton* cmdEOB;
    QPushButton* cmdRes3106;
    QPushButton* cmdCategoria;
    QPushButton* cmdCorte;

    // ---- the liquidation grid's pop-up menu
    QMenu* mnuMain;
    QMenu* mnuestado;
    QAction* mnuestadoPagar;
    QAction* mnuestadoGarantizar;
    QAction* mnuestadoCobrar;
    QAction* MnuEliminar;

    // ---- the liquidation grid's editing, the information and advantages,
    // the sub-item lines' sort (FrmVerItemEdicion.cpp); the certificates'
    // window (FrmVerItemTotales.cpp)
    void GrdLiq_KeyDown(int& KeyCode, int Shift);
    // The right button on the grid: the pop-up menu at that point of the screen.
    void GrdLiq_MouseDown(const QPoint& global);
    void MnuEliminar_Click();
    void PP_LIQ_Modificar();
    void PP_LIQ_ELiminar();
    void Eliminar();
    void CmdAgregarInf_Click();
    void CmdAgregarVen_Click();
    void CmdEliminarInf_Click();
    void CmdEliminarVen_Click();
    void GridInf_KeyDown(int& KeyCode, int Shift);
    void LstVentajas_KeyDown(int& KeyCode, int Shift);
    void LstV_ColumnClick(int columna);
    void lstCertOrig_DblClick();

    // ---- window state
    // Which item fields the ordinary items' display leaves editable.
    bool mHabilitaNaladisa = false;
    bool mHabilitaLista = false;
    bool mHabilitaKgNeto = false;
    bool mHabilitaPais = false;
    bool mHabilitaProcedencia = false;
    bool mHabilitaAjusteInc = false;
    bool mHabilitaAjusteDed = false;
    bool mHabilitaRegalias = false;
    bool mHabilitaStandard = false;
    bool mHabilitaEstadoMerc = false;
    bool mHabilitaComExt = false;
    // The carátula as the last display read it.
    QString mSubregimen;
    double mAjusteIncluir = 0;
    double mAjusteDeducir = 0;
    double mComisionesExt = 0;
    // The calculator; lives until the window unloads.
    std::unique_ptr<ClassLiquidacion> mLiquidacion;

    // ---- events and procedures
    void Form_Load();
    void Form_KeyUp(int KeyCode, int Shift);
    void Scr_Change();
    void TxtItem_KeyPress(int& KeyAscii);
    void TxtItem_Change();
    void sTab_Click();
    void sTab_KeyDown(int& KeyCode, int Shift);
    void Form_Unload();

    // ---- keys and launchers
    // The window's key preview: sees every key before the control that has the focus.
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Activate();
    void cmdBuscarItem_Click();
    void CmdPrint_Click();
    void chkMineria_MouseUp();
    // The list field: F6 picks a preference list, Delete empties the field.
    void TxtLista_KeyDown(int& KeyCode, int Shift);
    // The cancellations page: no cancellation component is installed here.
    void InsertarCancelacion();
    void PP_CNL_Imprimir();
    void lstVCancel_KeyDown(int& KeyCode, int Shift);
    void lstVCancel_DblClick();
    // Runs as a cancellation procedure starts (tests record the calls here).
    static std::function<void(const QString& procedimiento)> AlLlamarCancelacion;

    // Shows an item ("0" item 0) and runs its liquidation. Reports its own
    // failures; leaves the window enabled with the arrow pointer. A call made
    // while a display is running is not started.
    void VerDetalleITEM(const QString& item);
    // Saves the window's item fields into that item's row; true when saved.
    // A failed save has told the user why, and the move it preceded stops.
    bool GrabarItem(int item);
    // The code-description service (one without a database when none was started).
    static const CodeBook::Describer& describidorDeCodigos();

    // ---- the item fields' handlers and the ONCCA buttons (FrmVerItemCampos.cpp)
    void TxtIdpais_KeyDown(int& KeyCode, int Shift);
    void TxtIdpais_KeyPress(int& KeyAscii);
    void TxtIdproc_KeyDown(int& KeyCode, int Shift);
    void TxtIdproc_KeyPress(int& KeyAscii);
    void TxtEstadoMerc_KeyDown(int& KeyCode, int Shift);
    void TxtEstadoMerc_KeyPress(int& KeyAscii);
    void TxtEstadoMerc_Change();
    void txtItComExt_KeyPress(int& KeyAscii);
    void TxtTotKgNeto_KeyDown(int& KeyCode, int Shift);
    void TxtAjusteInc_KeyPress(int& KeyAscii);
    void txtAjusteDed_KeyPress(int& KeyAscii);
    void TxtReg_KeyPress(int& KeyAscii);
    void TxtStan_KeyPress(int& KeyAscii);
    void cmdAcuerdo_Click();
    void cmdCategoria_Click();
    void cmdCorte_Click();
    void cmdEOB_Click();
    void cmdExpecie_Click();
    void cmdListaElaborador_Click();
    void cmdListaFaneador_Click();
    void cmdMatadero_Click();
    void cmdRes3106_Click();
    void cmdSisProd_Click();

    bool CerrarComoEscape() override;

    // The display's steps of the last run, in the order they ran.
    const QStringList& PasosEjecutados() const { return pasos_; }
    // Runs as each step of the display begins (tests make a step fail here).
    static std::function<void(FrmVerItem&, const QString& paso)> AlEntrarEnPaso;
    // Stands for the item save when set (tests make a save fail here).
    static std::function<bool(FrmVerItem&, int item)> AlGrabarItem;
    // Creates the automotive-regime question the calculator asks (none: an
    // item without a stored answer counts as "N").
    static std::function<std::unique_ptr<PreguntaAEC>(QWidget* padre)> CrearPreguntaAEC;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The page numbers of the tab control.
    enum Pagina : int { kInformacion = 0, kVentajas = 1, kSubitems = 2, kLiquidacion = 3, kCancelaciones = 4, kOncca = 5 };

    explicit FrmVerItem(const QString& interno);
    void construir();
    void enlazar();
    void conectar();
    void colocar();
    // The move of Page Up and Page Down by one item (`paso` -1 or +1).
    void mover(int paso);
    // Puts the scroll bar back on the item on screen after a failed save.
    void volverAlItem(int item);
    void mostrarPosicion(int valor);
    void descargar();

    // ---- the display's steps, in the order they run
    void Paso(const QString& nombre, int linea);
    void DetalleInicio();
    void DetalleCaratula();
    void DetalleFobInterno();
    void DetalleLineasSubitems(const QString& item);
    void DetalleCertificados(const QString& item);
    void DetalleTotalesItemCero();
    void DetalleInformacionYVentajas(const QString& item);
    void DetalleFilaItemCero();
    void DetalleValoresItem(const QString& item);
    void DetalleEtiquetasItemCero();
    // False when the run ends here (a position malformed or not in the nomenclature).
    bool DetallePosicion(const QString& item);
    // Item 0's look (flat boxes, three locked) or an ordinary item's.
    void AspectoItemCero(bool cero);
    // Spreads the carátula adjustments over the items (item 0's display).
    void RepartirAjustesCaratula();
    // The item fields' handlers and buttons connected (FrmVerItemCampos.cpp).
    friend class FiltroCamposItem;
    void conectarCampos();
    bool filtrarCampo(QObject* o, QEvent* e);
    // The item save's two paths (FrmVerItemGrabar.cpp); false when nothing was saved.
    bool grabarItemOrdinario(int item);
    bool grabarItemCero();
    // The boxes "Total Pagar", "Total Garantizar" and "Total a Cobrar" of an
    // ordinary item: the sums of the rows its grid shows, by obligation mark.
    void DetalleTotalesItem(const QString& item);
    void DetalleEncabezadoLiquidacion();
    void DetalleGrillaItem(const QString& item);
    void DetallePasadaItemCero();
    void DetalleMostrarGrilla();
    // The editing side's connections and the sub-item lines' model.
    void conectarEdicion();
    // The grid row that stands for stored rows (-1 for none) and their deletion.
    int filaDeDatos() const;
    bool borrarFilaDeLiquidacion(int fila);
    ModeloDeFilas* lineas_ = nullptr;
    QSortFilterProxyModel* ordenLineas_ = nullptr;
    bool lineasAscendente_ = true;
    void DetalleDescargas(const QString& item);
    // The liquidation section's one yield: repaints, no user input.
    void Ceder();

    QString interno_;
    std::vector<ClCntrl*> controles_;
    std::unique_ptr<PreguntaAEC> pregunta_;
    QMdiSubWindow* marco_ = nullptr;
    QStringList pasos_;
    // The position of the ordinary item shown (its row's NCM; empty without a row).
    QString posicionItem_;
    // The three obligation totals, written into their boxes as item 0's pass writes them.
    struct Totales {
        double pagar = 0, garantizar = 0, cobrar = 0;
    };
    void MostrarTotales(const Totales& t);
    // What the last item 0 pass of this window gave: item 0 shows it again
    // when its display runs no pass (nothing before the first pass).
    std::optional<Totales> totalesItemCero_;
    int linea_ = 0;
    bool cargado_ = false;
    bool corriendo_ = false;
    bool descargando_ = false;
    bool enCierre_ = false;
};
