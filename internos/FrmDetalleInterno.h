#pragma once
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The interno hub: the window of the open interno. Its `Tag` holds the
// current interno (kept in step with `Global::InternoActual()`); it shows the
// interno's status, keeps the options of the sub-item window and of the item
// assembly, and launches every task on the interno. There is one hub at a time.
class FrmDetalleInterno : public QWidget {
    Q_OBJECT
public:
    // The hub, created (and loaded) when it does not exist yet.
    static FrmDetalleInterno* Instancia();
    // The hub when it exists, else nullptr.
    static FrmDetalleInterno* Existente();
    ~FrmDetalleInterno() override;

    // Points the hub at an interno: its `Tag` and the shared current interno.
    void FijarInterno(const QString& interno);

    // ---- current-interno context read by other windows
    QLabel* LbInterno;
    QLabel* LbSubregimen;
    QLabel* LbAduana;

    // ---- status panel
    QLabel* LbEstadoCaratula;
    QLabel* LbEstadoSubItem;
    QLabel* LbEstadoItem;
    QLabel* LbEstadoBultos;
    QLabel* LbEstadoMaria;
    QLabel* LbDespa;
    QLabel* LbCliente;
    QLabel* LbItem;
    QLabel* LbSubItem;

    // ---- options
    // Which sections of the sub-item window are shown; kept per interno.
    std::array<QCheckBox*, 8> CkFlag{};
    QCheckBox* ChCOEF; // never shown: only holds the export-coefficient answer
    QCheckBox* ChMulta;
    QGroupBox* frmOrdenar;
    QRadioButton* opOrdenxNCM;
    QRadioButton* opOrdenxCarga;
    QCheckBox* chkCalcularServicioDigitalizacion;
    QGroupBox* framDJAI;
    QRadioButton* opDJAI_No_Usar_Descripcion;
    QRadioButton* opDJAI_Usar_Descripcion_Maria;
    QRadioButton* opDJAI_Usar_Descripcion_Catalogo;
    QRadioButton* opDJAI_MezclarDescripciones;

    // ---- launchers
    QPushButton* cmdCaratula;
    QPushButton* CmdSubItems;
    QPushButton* cmdITEM;
    QPushButton* CmdBultos;
    QPushButton* CmdTransMaria;
    QPushButton* CmdPresupuesto;
    QPushButton* Command1;
    QPushButton* CmdHojaVal;
    QPushButton* Command4;
    QPushButton* cmdCertOrig;
    QPushButton* cmdExportINS;
    QPushButton* CmdPrint;
    QPushButton* cmdExportar;

    // Refreshes the status panel of the interno and the task buttons.
    void VerDatos(const QString& interno);
    // Whether the last refresh found the header and the sub-items complete.
    bool InternoCompleto = false;

    // The foreign-currency term code of a 15-character tariff position: 1, 2,
    // 3, 4 or 8; 0 for any other value; -1 when the position is unknown.
    int obternerCampo071DeUnaDeterminadaPA(const QString& posicion);
    // The largest term code among the interno's items with the highest FOB
    // total; the position that gave it is kept in `posicionMayorFob`.
    int obtenerPlazoIngresoDeDivisasExpoDias(const QString& interno);
    QString posicionMayorFob;

    // ---- events and handlers
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Unload();
    void cmdCaratula_Click();
    void CmdSubItems_Click();
    void cmdITEM_Click();
    void CmdBultos_Click();
    void CmdTransMaria_Click();
    void CmdPresupuesto_Click();
    void Command1_Click();
    void CmdHojaVal_Click();
    void Command4_Click();
    void cmdCertOrig_Click();
    void cmdExportINS_Click();
    void CmdPrint_Click();
    void cmdExportar_Click();
    void opDJAI_MezclarDescripciones_Click();
    void opDJAI_Usar_Descripcion_Catalogo_MouseUp();

    // Closes the windows that work on the hub's interno the way their Escape
    // does; false (after telling the user) when one of them stays open.
    bool CerrarVentanasDelInterno();

    // The consistency check run before the transfer and when the item window
    // closes: true when it reported differences
    // (mod_comprobacion::ComprobarInterno; tests replace it).
    static std::function<bool(QString& interno)> ComprobarInterno;

    // Whether a sub-regime code counts as an import for the value sheet.
    static bool EsImportacionHojaVal(const QString& subregimen);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    FrmDetalleInterno();

    void construir();
    QString tag() const;
    // Opens the tariff-position query window.
    void AbrirNomenclador();
    // Runs a launcher whose failures have no report of their own: a failure is
    // shown in the manner of the other launchers and the hub stays as it was.
    void lanzar(const std::function<void()>& accion);
};
