#pragma once
#include "internos/VentanaDelInterno.h"

#include <QWidget>

// The quote window of the current interno. Only its frame exists yet.
class FrmPresupuesto : public QWidget, public VentanaDelInterno {
    Q_OBJECT
public:
    // The one quote window, created when needed.
    static FrmPresupuesto* Instancia();
    // The quote window when it is open, else nullptr.
    static FrmPresupuesto* Existente();

    bool CerrarComoEscape() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    FrmPresupuesto();
};
