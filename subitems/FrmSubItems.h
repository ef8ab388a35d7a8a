#pragma once
#include "internos/VentanaDelInterno.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// The sub-item entry window of the current interno. Only its frame and the
// sections the hub may hide exist yet. The interno it saves to is its `Tag`.
class FrmSubItems : public QWidget, public VentanaDelInterno {
    Q_OBJECT
public:
    // The one sub-item window, created (and loaded) when needed.
    static FrmSubItems* Instancia();
    // The sub-item window when it is open, else nullptr.
    static FrmSubItems* Existente();

    QGroupBox* FramCatalogo;
    QGroupBox* FramEstadistica;
    QGroupBox* FramPais;
    QGroupBox* FramestadoMercaderia;
    QGroupBox* FramInsumos;
    QGroupBox* FramCanc;
    QLabel* LbProrrateo;
    QLineEdit* TxtCodProrrateo;
    QComboBox* cboBiendeUso;

    bool CerrarComoEscape() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    FrmSubItems();
};
