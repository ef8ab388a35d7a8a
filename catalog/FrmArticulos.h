#pragma once
#include "catalog/FiltroDeArticulos.h"

// The article filter of the catalogue window: refills its article list with
// code, description, position, unit value, user and date.
class FrmArticulos : public FiltroDeArticulos {
    Q_OBJECT
public:
    FrmArticulos(const QString& catalogo, FilasModelo* destino, QWidget* parent = nullptr);

protected:
    QString SentenciaTodo() const override;
    QString SentenciaCampo() const override;
    QStringList Celdas(const EntityStore::Recordset& rs) const override;
};
