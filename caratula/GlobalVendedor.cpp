/*
 * Looks up or picks a seller for the carátula and returns it through the reference arguments. Both
 * functions talk with their windows only through Global::gCodigoSeleccionado and
 * gDescripcionSeleccionada. BuscarVendedor puts the typed code there for the editor to start from.
 * Each function counts a result only when both globals are non-empty after its window closes.
 */
#include "caratula/GlobalVendedor.h"

#include "app/Global.h"
#include "caratula/FrmLstVendedores.h"
#include "caratula/FrmNewVendedor.h"
#include "platform/AppError.h"
#include "platform/UiHost.h"

namespace Global {

bool BuscarVendedor(QString& codigo, QString& nombre, QWidget* duenio) {
    // A blank code is refused before any query, and the arguments are left as they were.
    if (codigo.trimmed().isEmpty()) {
        UiHost::MsgBox(QStringLiteral("Falta Codigo de Vendedor para realizar la busqueda."));
        return false;
    }
    UiHost::MousePointer(UiHost::vbHourglass);
    bool resultado = false;
    try {
        auto cn = gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
        cn->Sql = QStringLiteral("select nombre from vendedor where codigo = ?");
        EntityStore::Recordset rs;
        // The code is sent as typed, without trimming.
        if (cn->crearrs(rs, {codigo})) {
            nombre = gFormat->EsNull(rs.Fields(QStringLiteral("nombre"))).trimmed();
            UiHost::MousePointer(UiHost::vbArrow);
            return true;
        }
        const int r = UiHost::MsgBox(QStringLiteral("No se encontro este codigo en la lista de VENDEDORES.\n"
                                                    "Desea AGREGARLO a la lista"),
                                     UiHost::vbYesNo | UiHost::vbQuestion);
        if (r == UiHost::vbYes) {
            // The name is cleared so that only the editor's successful insert can set it; a cancel
            // clears both.
            gDescripcionSeleccionada.clear();
            gCodigoSeleccionado = codigo;
            FrmNewVendedor editor(duenio);
            UiHost::MostrarModal(editor);
            if (!gCodigoSeleccionado.isEmpty() && !gDescripcionSeleccionada.isEmpty()) {
                codigo = gCodigoSeleccionado;
                nombre = gDescripcionSeleccionada;
                resultado = true;
            }
        }
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(e.Description);
        return false;
    }
    UiHost::MousePointer(UiHost::vbArrow);
    return resultado;
}

bool SeleccionarVendedor(QString& codigo, QString& nombre, QWidget* duenio) {
    // Both are cleared first, so a pick left over from an earlier window is never taken for this
    // one.
    gCodigoSeleccionado.clear();
    gDescripcionSeleccionada.clear();
    try {
        FrmLstVendedores lista(duenio);
        UiHost::MostrarModal(lista);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description);
        return false;
    }
    if (gCodigoSeleccionado.isEmpty() || gDescripcionSeleccionada.isEmpty()) return false;
    codigo = gCodigoSeleccionado;
    nombre = gDescripcionSeleccionada;
    return true;
}

} // namespace Global
