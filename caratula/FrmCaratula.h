#pragma once
#include "internos/VentanaDelInterno.h"

#include <QWidget>

// The carátula (declaration header) window of the current interno. Only its
// frame exists yet: it is reached through `Global::CargarCaratula`.
class FrmCaratula : public QWidget, public VentanaDelInterno {
    Q_OBJECT
public:
    // The one carátula window, created when needed.
    static FrmCaratula* Instancia();
    // The carátula window when it is open, else nullptr.
    static FrmCaratula* Existente();

    // The interno whose header the window shows.
    QString interno;

    bool CerrarComoEscape() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    FrmCaratula();
};
