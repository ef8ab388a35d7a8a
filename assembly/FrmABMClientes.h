#pragma once
#include "liquidation/ClassLiquidacion.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The automotive-regime question of an interno: whether the common external
// tariff is calculated for its parts, and for which destination. "&Si" stores
// "R" (replacement, chosen on opening) or "P" (production), "&No" stores "N",
// as the interno's answer in the per-user store (section "AEC"), for the
// interno the window was opened for. Escape and the close box store nothing.
class FrmABMClientes : public QDialog {
    Q_OBJECT
public:
    explicit FrmABMClientes(QString interno, QWidget* duenio = nullptr);

    void cmdAceptar_Click();
    void cmdCancelar_Click();

    // The question as the duty calculator asks it: this window, modal through
    // the UI host, parented to `padre`.
    static std::unique_ptr<PreguntaAEC> Pregunta(QWidget* padre);

    QLabel *Label2, *Label1, *Label3;
    QGroupBox* Frame1;
    QRadioButton *opPRO, *opREP;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    void guardar(const QString& respuesta);
    QString interno_;
};
