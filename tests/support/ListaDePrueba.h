#pragma once
// Scripts for the generic code pick list (FrmListado) shown through the
// scripted UI host: choose the first row whose text contains a text, or
// close the list without a choice.
#include "app/FrmListado.h"

#include <QDialog>
#include <QListWidget>
#include <functional>
#include <gtest/gtest.h>

namespace ListaDePrueba {

inline std::function<void(QDialog&)> Elegir(const QString& texto) {
    return [texto](QDialog& d) {
        auto& l = static_cast<FrmListado&>(d);
        for (int i = 0; i < l.LstCod->count(); ++i)
            if (l.LstCod->item(i)->text().contains(texto)) {
                FrmListado::SeleccionarFila(l.LstCod, i);
                l.LstCod_DblClick();
                return;
            }
        ADD_FAILURE() << "no row with " << texto.toStdString();
        d.reject();
    };
}

inline std::function<void(QDialog&)> Cancelar() {
    return [](QDialog& d) { d.reject(); };
}

} // namespace ListaDePrueba
