#pragma once
#include "internos/VentanaDelInterno.h"

#include <QWidget>

// The item window of the current interno. Only its frame exists yet.
class FrmVerItem : public QWidget, public VentanaDelInterno {
    Q_OBJECT
public:
    // The one item window, created when needed.
    static FrmVerItem* Instancia();
    // The item window when it is open, else nullptr.
    static FrmVerItem* Existente();

    bool CerrarComoEscape() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    FrmVerItem();
};
