#include "liquidation/ClListadoEx.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "data/Recordset.h"
#include "liquidation/FrmListadoeX.h"
#include "platform/Twips.h"
#include "platform/UiHost.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

namespace {
constexpr short kListasDePreferencia = 6;
} // namespace

QString ClListadoEx::EjecutarLista(QString& descripcion, const QString& pais1, const QString& pais2,
                                   QWidget* padre) {
    if (tipo_ != kListasDePreferencia) return QString();
    if (pais1.isEmpty() && pais2.isEmpty()) {
        UiHost::MsgBox(QStringLiteral("No hay Países ingresados."), UiHost::vbExclamation);
        return QString();
    }
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
    // The table has no country column: every list is offered.
    cn->Sql = QStringLiteral("select distinct id,descripcion from lista ");
    Global::gCodigoListado.clear();
    EntityStore::Recordset rs;
    if (!cn->crearrs(rs)) {
        UiHost::MsgBox(QStringLiteral("No hay LISTA para mostrar con los Países ingresados"), UiHost::vbExclamation);
        return QString();
    }
    FrmListadoeX ventana(padre);
    const QFontMetrics medida(ventana.font());
    const ValueKit::Coercer c;
    int anchoCodigo = 0;
    int anchoDescripcion = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString codigo = c.EsNull(rs.Fields(QStringLiteral("id")));
        const QString texto = c.EsNull(rs.Fields(QStringLiteral("descripcion"))).toUpper();
        anchoCodigo = std::max(anchoCodigo, medida.horizontalAdvance(codigo));
        anchoDescripcion = std::max(anchoDescripcion, medida.horizontalAdvance(texto));
        ventana.AgregarFila(codigo, texto);
    }
    ventana.setWindowTitle(QStringLiteral("LISTAS"));
    ventana.Lst->setColumnWidth(0, anchoCodigo + Twips::APixeles(200, &ventana));
    ventana.Lst->setColumnWidth(1, anchoDescripcion + Twips::APixeles(200, &ventana));
    ventana.resize(anchoCodigo + anchoDescripcion + Twips::APixeles(900, &ventana), ventana.height());
    UiHost::MostrarModal(ventana);
    // The window's own answer; it has also written both into the shared variables.
    descripcion = ventana.Codigo().isEmpty() ? Global::gDescripcionSeleccionada : ventana.Descripcion();
    return ventana.Codigo();
}
