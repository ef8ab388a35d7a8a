#pragma once
#include "app/ArchivosINI.h"

#include <QDialog>
#include <QList>
#include <QString>

class ClCntrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The general options window: the "GENERAL" options of the configuration
// file, three per-user values and the printer. Opening it shows the values of
// the file and the per-user store (and already sets many shared settings from
// the file); Escape writes every option back, sets the shared settings from
// the controls and closes, unless a DIEM-CHINA box does not hold a number.
class FrmConGen : public QDialog {
    Q_OBJECT
public:
    explicit FrmConGen(QWidget* parent = nullptr);

    // (top)
    QComboBox* cboListado;
    QCheckBox* chkMostrarOperaciones;
    // "Carátula"
    QCheckBox* chResponderOpcionesObligatorio;
    QCheckBox* chVendedorxNombre;
    // "Otros"
    QLineEdit* textIniciales;
    QCheckBox* chkEnviarComExt;
    QCheckBox* chCANCSinStock;
    QLineEdit* txtIndMaxArancel;
    QLineEdit* txtPrefPorc;
    QCheckBox* chINSTEMPVDE;
    QCheckBox* chINSTEMPPerMer;
    QLabel* rutaLabel;
    // "Carga Subitem's"
    QCheckBox* Check5;
    QCheckBox* chSbtFuncionCargaPor;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QCheckBox* chFlgArtModSub;
    QCheckBox* Check4;
    QCheckBox* chkSBTForzarARTenAI;
    QCheckBox* chSbtNroArtAI;
    QCheckBox* chSbtMostrarAsc;
    QCheckBox* chSbtMantDatos;
    QCheckBox* chSbtMantCodart;
    // "Armado de Item's"
    QCheckBox* chkNoMandarDescripcionenITEM;
    QCheckBox* Chk_NoCalcularLiquidacion;
    QCheckBox* chVfySbtDup;
    QCheckBox* chByArt;
    QRadioButton* opARMARITEM1;
    QRadioButton* opARMARITEM2;
    // "Valores IVA"
    QLineEdit* txtRIN;
    QLineEdit* TxtRNI;
    // "Impresoras"
    QComboBox* LstImpresoras;

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void LeeImpresoras();
    void cargar();
    void guardar();
    QString leer(const QString& clave) const;
    void escribir(const QString& clave, const QString& valor);
    void grabar();

    QList<ArchivosINI::Valor> porGrabar_; // the values of a save, written together by grabar()

    QString archivoINI_; // the configuration file's path, kept for reads and writes
    ClCntrl* oRIN = nullptr;
    ClCntrl* oRNI = nullptr;
    ClCntrl* oImpresoras = nullptr;
};
