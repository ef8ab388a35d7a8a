#pragma once
#include "catalog/clArticulos.h"

#include <QWidget>
#include <functional>
#include <memory>

class ClCntrl;
class FilasModelo;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeView;

// The catalogue maintenance window: the user chooses a catalogue, sees its
// articles, enters new ones and shows, modifies and deletes listed ones.
// Mode 1 is entry (the boxes take input, the list is white), mode 2 is list
// (the list has the focus and is light orange; the boxes are disabled except
// while a listed article is being modified). The window sees F9, F11 and
// Escape before the focused box.
class FrmCatArticulos : public QWidget {
    Q_OBJECT
public:
    explicit FrmCatArticulos(QWidget* parent = nullptr);
    ~FrmCatArticulos() override;

    // Controls.
    QLabel* lbTitulo;
    QLineEdit* TxtIdCatalogo;
    QLineEdit* TxtDescCatalogo; // its Tag holds the catalogue's datum
    QLineEdit* TxtCatalogo;     // article code
    QLineEdit* txtOtros;
    QPlainTextEdit* TxtArtDesc;
    QLineEdit* TxtPosicion;
    QLabel* LbLapi;
    QLineEdit* TxtUnidad;
    QLineEdit* TxtUnitario;
    QLineEdit* txtKgUnitario;
    QLineEdit* TxtCodigoEAN;
    QLineEdit* TxtIdpais;
    QLineEdit* txtDescripcion_Maria;
    QLineEdit* TxtNaladisa;
    QLineEdit* TxtIdEstadoMercaderia;
    QLineEdit* txtSufijos;
    QCheckBox* ckBiendeUso;
    QCheckBox* chDatos;
    QTreeView* LstArticulos;
    FilasModelo* modeloArticulos;
    QListWidget* lstVentajasAsociadas;
    QPushButton* cmdAgregarVentaja;
    QToolBar* tlbMenu;
    QToolButton* btnReportes; // button 1: the report drop-down
    QMenu* mnuReportes;
    QAction* btnMover; // button 2
    QProgressBar* ProgressBarReportesCatalogo;
    QLabel* labelPorcentaje;
    QLabel* Sb;

    // 1 entry, 2 list.
    int Modo() const { return modo_; }
    // The window's article store.
    clArticulos& Articulos() { return *articulos_; }

    // Public procedures.
    void Modificar(bool lista);
    void BuscarArticuloSobreCat(QString catalogo, QString& articulo, short editar);
    void ImprimirCatalogo();
    void AgregarArticuloEx(bool nuevo, short mantener);
    void SeleccionarCatalogo();
    void CargarArticulosbyCatalogo(const QString& catalogo);
    bool EliminarArticulo(const QString& catalogo, const QString& articulo);
    void CargarVentajasAsociadas(const QString& catalogo, const QString& articulo);
    void AgregarVentaja(const QString& catalogo, const QString& articulo);
    bool EliminarVentajaAsociada(const QString& catalogo, const QString& articulo, const QString& ventaja);
    // The codes of the list's selected rows, from the first row to the last; returns their count.
    long ArmarArrayConArticulosSeleccionados(QStringList& articulos);
    void CambiarCatalogoByArticulosSeleccionados();

    // The code of the list's selected (current) row; empty when none.
    QString ArticuloSeleccionado() const;

    // Handlers.
    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void TxtIdCatalogo_KeyDown(int& KeyCode, int Shift);
    void TxtIdCatalogo_Change();
    void TxtCatalogo_KeyDown(int& KeyCode, int Shift);
    void TxtPosicion_KeyDown(int& KeyCode, int Shift);
    void TxtUnidad_KeyDown(int& KeyCode, int Shift);
    void TxtIdpais_KeyDown(int& KeyCode, int Shift);
    void TxtIdEstadoMercaderia_KeyDown(int& KeyCode, int Shift);
    void LstArticulos_KeyDown(int& KeyCode, int Shift);
    void LstArticulos_Click();
    void LstArticulos_ColumnClick(int columna);
    void cmdAgregarVentaja_Click();
    void lstVentajasAsociadas_KeyDown(int& KeyCode, int Shift);
    void tlbMenu_ButtonClick(int boton);
    void TxtArtDesc_GotFocus();
    void TxtArtDesc_LostFocus();

    // The suffix check the save runs (position, suffixes, mode, article,
    // catalogue datum). Tests may replace it.
    using Verificador = std::function<QString(QString& posicion, QString& sufijos, short modo, QString& articulo,
                                              QString& dato)>;
    static Verificador VerificarSufijos;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void armar();
    void Descargar();
    void pintarLista(const QColor& color);
    void formatearPosicion(bool& valida);
    void abrirFiltro();

    std::unique_ptr<clArticulos> articulos_;
    std::vector<ClCntrl*> controles_;
    int modo_ = 1;
};
