#pragma once
#include "catalog/FiltroDeArticulos.h"

// The article filter of the article pick list: refills the pick list with
// code, description, position and the total (quantity times unit value).
class FrmbArticulos : public FiltroDeArticulos {
    Q_OBJECT
public:
    FrmbArticulos(const QString& catalogo, FilasModelo* destino, QWidget* parent = nullptr);

protected:
    QString SentenciaTodo() const override;
    QString SentenciaCampo() const override;
    QStringList Celdas(const EntityStore::Recordset& rs) const override;
};
