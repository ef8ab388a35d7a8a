#pragma once
#include "output/ListaDeNombres.h"

// "Referencias": the office's quote references (table referencias). A new
// name is stored trimmed and in capitals; one already stored is refused.
class FrmReferencias : public ListaDeNombres {
    Q_OBJECT
public:
    explicit FrmReferencias(QWidget* parent = nullptr);

    QLineEdit* TxtRefencia;
    QListWidget* LstReferencia;

protected:
    void Guardar() override;
    bool InsertarDesdeCualquierParte() const override { return false; }
    bool OcultarAyudaAlIngresar() const override { return true; }
};
