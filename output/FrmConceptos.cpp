/*
 * Builds the concept list on ListaDeNombres over table conpresu, column concepto, and checks a new
 * name before it is inserted.
 */
#include "output/FrmConceptos.h"

#include "platform/Texto.h"
#include "platform/UiHost.h"

#include <QLineEdit>

FrmConceptos::FrmConceptos(QWidget* parent)
    : ListaDeNombres(QStringLiteral("FrmConceptos"), QStringLiteral("Conceptos"), QStringLiteral("Nombre Concepto:"),
                     {"conpresu", "concepto"}, "TxtConcepto", "LstConceptos", parent) {
    TxtConcepto = texto_;
    LstConceptos = lista_;
    Form_Load();
}

void FrmConceptos::Guardar() {
    const QString nombre = TxtConcepto->text();
    if (Texto::Trim(nombre).isEmpty()) {
        UiHost::MsgBox(QStringLiteral("Debe ingresar un Nombre valido para el nuevo concepto."), UiHost::vbExclamation);
        return;
    }
    // A name that Guardados finds is refused. After a successful insert the list is reloaded and
    // entry mode is left, in that order.
    if (!Guardados(nombre).isEmpty()) {
        UiHost::MsgBox(QStringLiteral("Ya existe este concepto.!"), UiHost::vbCritical);
        return;
    }
    Insertar(nombre);
    Cargar();
    SalirIngreso();
}
