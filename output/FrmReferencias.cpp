/*
 * Builds the references window on ListaDeNombres over column referencia of table referencias. On
 * Enter in the text box it stores the typed name unless a matching one is already stored.
 */
#include "output/FrmReferencias.h"

#include "platform/Texto.h"
#include "platform/UiHost.h"

#include <QLineEdit>

FrmReferencias::FrmReferencias(QWidget* parent)
    : ListaDeNombres(QStringLiteral("FrmReferencias"), QStringLiteral("Referencias"),
                     QStringLiteral("Nombre de Referencia:"), {"referencias", "referencia"}, "TxtRefencia",
                     "LstReferencia", parent) {
    TxtRefencia = texto_;
    LstReferencia = lista_;
    Form_Load();
}

// An empty name is not refused: it is stored as an empty reference.
void FrmReferencias::Guardar() {
    const QString nombre = Texto::Trim(TxtRefencia->text()).toUpper();
    // Because matching is trimmed and ignores case, " abc" is refused when "ABC" is stored.
    if (!Guardados(nombre).isEmpty()) {
        UiHost::MsgBox(QStringLiteral("Esta referencia ya existe"), UiHost::vbExclamation);
        UiHost::MousePointer(UiHost::vbArrow);
        return;
    }
    Insertar(nombre);
    Cargar();
    SalirIngreso();
}
