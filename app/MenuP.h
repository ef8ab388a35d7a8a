#pragma once
#include <QIcon>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

// The start menu: the program's version and data dates, the system's main
// entries, the official forms of companion components and the update check.
// It lives inside the main window; Escape in it ends the program.
class MenuP : public QWidget {
    Q_OBJECT
public:
    explicit MenuP(QWidget* parent = nullptr);

    // Shows the start menu inside the main window (loading both on first use).
    static void Mostrar();
    // The start menu when it exists, else nullptr.
    static MenuP* Instancia();

    QTableWidget* GrdMenuMain;
    QTableWidget* GridFormularios;
    QPushButton* comprobarActualizacion;
    QLabel* lbVersion;
    QLabel* lbFechaQuenda;
    QLabel* lbNomenclador;
    QLabel* lbFechaDatosLNAPI;
    QList<QIcon> imagenes; // the pictures of the main entries, numbered from 1

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void GrdMenuMain_DblClick();
    void GrdMenuMain_KeyPress(int& KeyAscii);
    void GridFormularios_DblClick();
    void GridFormularios_KeyPress(int& KeyAscii);
    void comprobarActualizacion_Click();

    void LlamarFormulario(const QString& caption);
    void Clientes();
    void ExportarOperaciones();
    void ImportarOperaciones();
    void Exportar() { ExportarOperaciones(); }
    void Importar() { ImportarOperaciones(); }

    // The launchers of the form components.
    void HojadeValorEXPO();
    void Multinota();
    void BoletaDeposito();
    void SENASA();
    void SolicitudParticular();
    void Mineria();
    void Om1993();
    void EDCADASSA_Importacion();
    void EDCADASSA_Exportacion();
    void CertificadosDeOrigen();

    // The internos list: the start menu's "Operaciones" and the main window's "Internos".
    static void AbrirInternos();
    // The configuration window.
    static void AbrirConfiguracion();

    // The companion forms' folder, ending with "/".
    static QString CarpetaFormularios();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void cargarImagenes();
    void edcadassa(bool importacion);
};
