/*
 * Builds and shows the preference-list picker. It checks the list kind and the two countries,
 * reads every id and description of table lista, and fills FrmListadoeX with them in upper case.
 * It then shows the window modally and returns the code picked.
 */
#include "liquidation/ClListadoEx.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "data/Recordset.h"
#include "liquidation/FrmListadoeX.h"
#include "platform/UiHost.h"

namespace {
constexpr short kListasDePreferencia = 6;
} // namespace

QString ClListadoEx::EjecutarLista(QString& descripcion, const QString& pais1, const QString& pais2,
                                   QWidget* padre) {
    // Any other kind returns an empty code at once, with no message, and leaves descripcion
    // untouched.
    if (tipo_ != kListasDePreferencia) return QString();
    if (pais1.isEmpty() && pais2.isEmpty()) {
        UiHost::MsgBox(QStringLiteral("No hay Países ingresados."), UiHost::vbExclamation);
        return QString();
    }
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
    // The table has no country column: every list is offered.
    cn->Sql = QStringLiteral("select distinct id,descripcion from lista ");
    // The shared code is cleared before the window can set it again.
    Global::gCodigoListado.clear();
    EntityStore::Recordset rs;
    // crearrs answering false, with no rows to read, shows the refusal and returns an empty code.
    if (!cn->crearrs(rs)) {
        UiHost::MsgBox(QStringLiteral("No hay LISTA para mostrar con los Países ingresados"), UiHost::vbExclamation);
        return QString();
    }
    FrmListadoeX ventana(padre);
    const ValueKit::Coercer c;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        ventana.AgregarFila(c.EsNull(rs.Fields(QStringLiteral("id"))),
                            c.EsNull(rs.Fields(QStringLiteral("descripcion"))).toUpper());
    ventana.setWindowTitle(QStringLiteral("LISTAS"));
    ventana.AnchoSegunFilas();
    UiHost::MostrarModal(ventana);
    // The window's own answer; it has also written both into the shared variables.
    descripcion = ventana.Codigo().isEmpty() ? Global::gDescripcionSeleccionada : ventana.Descripcion();
    return ventana.Codigo();
}
