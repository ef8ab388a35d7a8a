#pragma once
#include <QString>

class QWidget;

// The pick list of preference lists (table lista) for an item's list field,
// shown in FrmListadoeX over the window that asks.
class ClListadoEx {
public:
    // The kind of list; only 6 (preference lists) is defined.
    void setTipoLista(short tipo) { tipo_ = tipo; }

    // Offers every list when at least one of the item's two countries is
    // given; the chosen code, empty when nothing was chosen or either refusal
    // was shown. `descripcion` receives the chosen row's description (after a
    // cancelled pick: the last description chosen anywhere).
    QString EjecutarLista(QString& descripcion, const QString& pais1, const QString& pais2,
                          QWidget* padre = nullptr);

private:
    short tipo_ = 0;
};
