// The page "F5 - Cancelaciones": the discharges of the item shown (the
// display's last step) and the page's keys. No cancellation component is
// installed with this program: the keys that would enter, change or delete a
// cancellation report that instead.
#include "liquidation/FrmVerItem.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "data/TablasDelArmado.h"
#include "data/Recordset.h"
#include "liquidation/CancelacionesItem.h"
#include "platform/VbFormat.h"

#include <QTreeWidget>

std::function<void(const QString&)> FrmVerItem::AlLlamarCancelacion;

namespace {

// One list row per discharge, in the order read.
void agregarDescargas(QTreeWidget* lista, EntityStore::Recordset& rs) {
    const ValueKit::Coercer c;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QVariant cantidad = rs.Fields(QStringLiteral("cantidad"));
        const QStringList columnas = {
            c.EsNull(rs.Fields(QStringLiteral("dit"))),
            c.EsNull(rs.Fields(QStringLiteral("ncm"))),
            c.EsNull(rs.Fields(QStringLiteral("item"))),
            c.EsNull(rs.Fields(QStringLiteral("subitem"))),
            cantidad.isNull() ? QString() : VbFormat::Formato(c.EsNumero(cantidad), QStringLiteral("00.000")),
            c.EsNull(rs.Fields(QStringLiteral("expctit"))),
        };
        lista->addTopLevelItem(new QTreeWidgetItem(columnas));
    }
}

} // namespace

// Refilled only while its page shows: first the discharges of the export
// lines of the item's sub-items (grouped into the item or linked to one of its
// groups), then those recorded against the item number. A discharge that
// qualifies both ways is listed twice. The list stays hidden when a statement
// fails (the display's trap reports it).
void FrmVerItem::DetalleDescargas(const QString& item) {
    lstVCancel->clear();
    lstVCancel->setVisible(false);
    const int numero = item.toInt();
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));

    linea_ = 1310;
    // The export operation is a number in descargas and a text in subitems: compared as texts.
    cn->Sql = QStringLiteral(
        "select dit, item, subitem, ncm, expctit, cantidad, factorponderacion from descargas as d "
        "where interno = ? and exists ("
        " select idext from subitems as s where cast(d.idexportacion as text) = cast(s.idexportacion as text)"
        " and d.idext = s.idext and interno = ? and id in ("
        "  select * from (select idsub as id from groupsubitems where interno = ? and id = ?"
        "  union select idsub as id from idrel where ") +
              TablasDelArmado::InternoIgual(Global::gDAM->motor(), QStringLiteral("idrel")) +
              QStringLiteral(" and idroot in (select idsub as id from groupsubitems where interno = ? and id = ?)) as "
                             "tino)) order by dit, item, subitem");
    EntityStore::Recordset rs;
    if (cn->crearrs(rs, {interno_, interno_, interno_, numero, interno_, interno_, numero}))
        agregarDescargas(lstVCancel, rs);
    rs.Close();

    linea_ = 1320;
    // iditem holds the item number's digits as text.
    cn->Sql = QStringLiteral("select dit, item, subitem, ncm, expctit, cantidad, factorponderacion from descargas "
                             "where interno = ? and iditem = ? order by dit, item, subitem");
    if (cn->crearrs(rs, {interno_, QString::number(numero)})) agregarDescargas(lstVCancel, rs);

    lstVCancel->setVisible(true);
}

// ------------------------------------------------------------------ the page's keys

void FrmVerItem::InsertarCancelacion() {
    if (AlLlamarCancelacion) AlLlamarCancelacion(QStringLiteral("InsertarCancelacion"));
    CancelacionesItem::Informar(QStringLiteral("InsertarCancelacion"));
}

// Printing the item's cancellations belongs to the missing component: nothing happens.
void FrmVerItem::PP_CNL_Imprimir() {
    if (AlLlamarCancelacion) AlLlamarCancelacion(QStringLiteral("PP_CNL_Imprimir"));
}

void FrmVerItem::lstVCancel_KeyDown(int& KeyCode, int) {
    CancelacionesItem::TeclaEnLista(KeyCode, lstVCancel->topLevelItemCount());
}

void FrmVerItem::lstVCancel_DblClick() {
    CancelacionesItem::DobleClickEnLista(lstVCancel->topLevelItemCount());
}
