#pragma once
#include "output/ListaDeNombres.h"

// "Conceptos": the office's quote concepts (table conpresu). A new name is
// stored as typed; an empty one, or one already stored, is refused.
class FrmConceptos : public ListaDeNombres {
    Q_OBJECT
public:
    explicit FrmConceptos(QWidget* parent = nullptr);

    QLineEdit* TxtConcepto;
    QListWidget* LstConceptos;

protected:
    void Guardar() override;
    bool InsertarDesdeCualquierParte() const override { return true; }
};
