#pragma once
#include "catalog/clArticulos.h"
#include "data/Recordset.h"
#include "platform/AppError.h"
#include "internos/VentanaDelInterno.h"
#include "subitems/CajaMultilinea.h"

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>

class ClCntrl;
class QAction;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QToolButton;
class QTreeView;
class ModeloSubItems;
class clsToolTip;
class clArticulos;
namespace ReferenceValues {
class Lookup;
}
namespace EntityStore {
class Connection;
}

// The sub-item entry window of one interno: the entry boxes, the two modes
// (adding, modifying a listed sub-item), the key map, the list of the
// interno's sub-items with its totals and filters, and the toolbar.
class FrmSubItems : public QWidget, public VentanaDelInterno {
    Q_OBJECT
public:
    // The one sub-item window, created (and loaded) for the hub's current
    // interno when needed.
    static FrmSubItems* Instancia();
    // The sub-item window when it is open, else nullptr.
    static FrmSubItems* Existente();
    ~FrmSubItems() override;

    // Sections the hub hides.
    QGroupBox* Frame2;
    QGroupBox* FramCatalogo;
    QGroupBox* FramEstadistica;
    QGroupBox* FramDerEsp;
    QGroupBox* FramPais;
    QGroupBox* FramestadoMercaderia;
    QGroupBox* FramInsumos;
    QGroupBox* FramCanc;
    QLabel* LbProrrateo;
    QComboBox* cboBiendeUso;

    // Entry boxes, in tab order.
    QLineEdit* TxtIdCatalogo;
    QLineEdit* txtIdArticulo;
    QLineEdit* txtOtros;
    CajaMultilinea* TxtDescArticulos;
    QLineEdit* txtKgUnitario;
    CajaMultilinea* txtDescripcionMaria;
    QLineEdit* TxtPosicion;
    CajaMultilinea* txtSufijos;
    CajaMultilinea* txtNCMDesc;
    QLineEdit* TxtUnidad;
    QLineEdit* TxtCantidad;
    QLineEdit* TxtUnitario;
    QLineEdit* TxtFobTotal;
    QLineEdit* TxtValorsobreestadistica;
    QLineEdit* TxtDerEsp;
    QLineEdit* TxtNaladisa;
    QLineEdit* TxtCodigoEAN;
    QLineEdit* TxtIdpais;
    QLineEdit* txtIdPaisProc;
    QLineEdit* TxtKgNeto;
    QLineEdit* TxtKgBruto;
    QLineEdit* TxtIdEstadoMercaderia;
    QLineEdit* TxtFiller;
    QLineEdit* TxtCodProrrateo;
    QLineEdit* TxtInsumCons;
    QLineEdit* TxtInsumosTemp;
    QLineEdit* txtCertOrig;
    QLineEdit* TxtCanelaciones;
    QLineEdit* TxtCancCantidad;
    QLineEdit* txtNroItem;
    QLineEdit* TxtNroSubitem;

    QLabel* LbDescCatalogo;
    QLabel* LbDeresp;
    QLabel* LbLapi;
    QLabel* LbREINT;
    QLabel* lbSegElect;
    QLabel* lbProhibicion;
    QLabel* LbIdDerEsp;
    QLabel* LbDerEspDesc;
    QLabel* LbDescUnidad;
    QLabel* LbCodigoEstadistica;
    QLabel* LbEstadisticaDescripcion;
    QLabel* TxtdescPais;
    QLabel* TxtdescPaisProc;
    QLabel* TxtDescMercaderia;
    QRadioButton* opFobUnitario;
    QRadioButton* opFobTotal;
    QPushButton* cmdModificar;
    QPushButton* Command1;
    QPushButton* Command2;

    // The list and its footer.
    QTreeView* LstArticulos;
    ModeloSubItems* modeloArticulos;
    QSortFilterProxyModel* ordenArticulos;
    QLabel* lbFiltro;
    QLabel* Label29;
    QLabel* LbTotal;
    QLabel* LbTotSubitems;
    QLabel* lbDIF;
    QLabel* lbCant;
    QLabel* lbNet;

    // The toolbar's three drop-down buttons; the filter entries by number (1-18).
    QToolButton* btnFiltros;
    QToolButton* btnReportes;
    QToolButton* btnUtilidades;
    std::array<QAction*, 19> mnuFiltro{};
    QAction* mnuConvertidor = nullptr;

    // Window state.
    int mModo = 1;
    bool mEANHabilitado = false;
    int mFiltroActivo = 0;
    int mUltimaTecla = 0;
    bool mEligiendoEnLista = false;
    bool mGrabando = false;
    bool mCargaDesdeInsumo = false;
    int mMaxTabIndex = 0;
    QString mTextoTip;
    // The article store and the reference-value criteria, made when the window loads.
    std::unique_ptr<clArticulos> mArticulos;
    std::unique_ptr<ReferenceValues::Lookup> mReferenceValues;
    // The current article and catalogue (the catalogue's third text is also the Tag of LbDescCatalogo).
    ArticuloRec mArticulo;
    CatalogoRec mCatalogo;
    // Makes the reference-value component (tests replace it; nothing made leaves it empty).
    static std::function<std::unique_ptr<ReferenceValues::Lookup>()> CrearReferenceValues;

    // The interno the window works on (its Tag).
    const QString& Interno() const { return interno_; }

    bool CerrarComoEscape() override;

    void Form_KeyDown(int& KeyCode, int Shift);
    void cmdModificar_Click();
    void Grabar();
    void MostrarTIP(QWidget* caja);
    // Runs a filter entry of the toolbar (0 for the button itself and "Mostrar Todo").
    void Filtrar(int numero);

    // The list: fills it from one query and writes the quantity and net-kilo
    // totals; returns the FOB total of the listed rows (0 after an error).
    double GetSubItemsOnListView();
    // The interno's sub-items under the active filter (which it then clears).
    bool GetRsSubtiems(EntityStore::Recordset& rs);
    // Writes the footer from a refresh's total; `formato` "##.00" for the deletion.
    void MostrarTotales(double total, const QString& formato = QStringLiteral("00.00"));

    // The saves (FrmSubItemsGrabar.cpp): the add of the typed line and the
    // modify of the loaded one. A hook, when set, is called instead (tests of
    // the key map observe that a save was reached).
    static std::function<void(FrmSubItems&, int modoSufijos)> AlGrabarSubItems;
    static std::function<void(FrmSubItems&, int modoSufijos)> AlModificarSubItems;
    void GrabarSubItems(int modoSufijos);
    void ModificarSubItems(int modoSufijos);
    // Loading a listed sub-item into the boxes; the id loaded is the one the modify writes.
    void BuscarSubItem(const QString& id);
    QString mIdCargado;
    void LstArticulos_ItemClick();
    void LstArticulos_DblClick();

    // The tab index of an entry box as the window lays them out (-1 for others).
    int TabIndexDe(const QWidget* caja) const;

    // The catalogue and article boxes and the article lookup (FrmSubItemsArticulo.cpp).
    void TxtIdCatalogo_Change();
    void TxtIdCatalogo_KeyDown(int& KeyCode, int Shift);
    void TxtIdCatalogo_KeyPress(int& KeyAscii);
    void txtidarticulo_KeyDown(int& KeyCode, int Shift);
    void TxtCodigoEAN_KeyPress(int& KeyAscii);
    // Fills the entry from an article of the catalogue (an empty code: chosen in
    // the pick list, handed back in `articulo`); false when nothing was chosen
    // or the article was not found and the entry emptied.
    bool BuscarArticuloSobreCat(const QString& catalogo, QString& articulo);

    // The position box and the lookup in the nomenclature (FrmSubItemsPosicion.cpp).
    void TxtPosicion_KeyPress(int& KeyAscii);
    void TxtPosicion_KeyDown(int& KeyCode, int Shift);
    void TxtPosicion_Change();
    // False when the position was not found or could not be read.
    bool BuscarNCM(const QString& pos);
    // The suffix string rebuilt from the position's suffix groups of today.
    QString ActuSufijos(const QString& posicion, const QString& sufijos);

    // Units, quantities and kilos (FrmSubItemsUnidades.cpp).
    void TxtUnidad_KeyDown(int& KeyCode, int Shift);
    void TxtUnidad_LostFocus();
    void CalcularUnidades();
    void CalcularKgUnitario();
    void LbCodigoEstadistica_Change();
    void TxtKgNeto_Change();
    void TxtValorsobreestadistica_Change();
    void TxtDerEsp_Change();
    void TxtValorsobreestadistica_LostFocus();
    // Quantity, unit price and FOB total, and the entry mode (FrmSubItemsValores.cpp).
    void opFobTotal_Click();
    void opFobUnitario_Click();
    void TxtCantidad_Change();
    void TxtCantidad_KeyPress(int& KeyAscii);
    void TxtCantidad_LostFocus();
    void TxtUnitario_KeyPress(int& KeyAscii);
    void TxtUnitario_LostFocus();
    void TxtFobTotal_Change();
    void TxtFobTotal_KeyPress(int& KeyAscii);
    void TxtFobTotal_LostFocus();

    // Code and text fields (FrmSubItemsCampos.cpp).
    void TxtIdpais_KeyDown(int& KeyCode, int Shift);
    void txtIdPaisProc_KeyDown(int& KeyCode, int Shift);
    void TxtIdEstadoMercaderia_KeyDown(int& KeyCode, int Shift);
    void TxtCodProrrateo_KeyDown(int& KeyCode, int Shift);
    void cboBiendeUso_KeyDown(int& KeyCode, int Shift);
    void TxtIdpais_Change();
    void txtIdPaisProc_Change();
    void TxtIdEstadoMercaderia_Change();
    // Enter in a field saves when the field is the window's last one.
    void GrabarSiEsLaUltima(QWidget* caja, int& KeyAscii, bool cancelarTecla);
    void TxtNroSubitem_LostFocus();

    // The one setter of the unit and code labels: a label has no change event,
    // so the setter runs the label's change rule when its text really changes.
    void PonerEtiqueta(QLabel* etiqueta, const QString& texto);

    // Bulk changes of every sub-item of the interno (the utilities menu), the
    // sub-item report (the reports menu) and the printout (Alt+P).
    void SetearKilosCero();
    void VariarPaisOrigen();
    void VaciarFiller();
    void VaciarIdProrrateo();
    void EstablecerFiller();
    void EstablecerPaisDeOrigen();
    void EstablecerPaisDeProcedencia();
    void GenerarReportes(bool detallado);
    void lpImprimir();

    // Deleting the selected sub-items (Delete in the list while modifying), the
    // temporary-imports stock pick (Ctrl+I while adding) and a stored
    // sub-item's supplies (F8 in the list while modifying).
    void lpEliminar();
    void SelectINSUMOS();
    void VerINSxSBT(long idSub);
    void LstArticulos_KeyDown(int& KeyCode, int Shift);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

public:
    void setVisible(bool visible) override;

private:
    explicit FrmSubItems(const QString& interno);
    // The boxes' own rules: change rules connected once, keys after the key
    // map (true swallows the key), leaving a box inside the window.
    void conectarReglas();
    bool teclaEnCaja(QWidget* caja, QKeyEvent* tecla);
    void alEntrar(QWidget* caja);
    void alSalir(QWidget* caja);
    void tomarPosicionElegida(bool conF6);
    void ponerDerechoEspecifico(const QString& unidad, bool desdeBuscador);
    void informarError(const AppError& e, const QString& procedimiento, int paso);
    QString descripcionUnidad(const QString& codigo) const;
    void ponerTextoPartida(EntityStore::Connection& cn, const QString& pos);
    int reglasActivas_ = 0;
    bool buscandoArticulo_ = false;
    bool grabandoAhora_ = false;
    void tomarFilaParaModificar();
    void construir();
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Descargar();
    void conectarUtilidades();

    QString interno_;
    std::map<const QWidget*, int> tabIndex_;
    std::vector<ClCntrl*> controles_;
    clsToolTip* mToolTip = nullptr;
    QMdiSubWindow* marco_ = nullptr;
    bool mostrando_ = false;
    bool descargando_ = false;
};
