/*
 * Checks that an interno's origin and destination countries agree across its carátula, items,
 * groups and sub-items, and builds a text report of what it finds. AnalizarInterno first reads the
 * carátula's two countries and its forced-origin flag. It then walks one joined row per sub-item,
 * ordered by group, writing a line for each difference and an OK line for each item that had none.
 * ComprobarInterno runs that analysis and shows the report's lines in a modal list only when a
 * difference or error was flagged; the lines' CR LF endings are what it splits on.
 */
#include "internos/mod_comprobacion.h"

#include "app/Global.h"
#include "internos/Frm_ComprobacionErrores.h"
#include "platform/AppError.h"
#include "platform/UiHost.h"

#include <QListWidget>

namespace mod_comprobacion {

namespace {

const QString kFinDeLinea = QStringLiteral("\r\n");

// A country code of a sub-item, group or item: Null as empty, without
// surrounding blanks, in upper case.
QString codigo(const EntityStore::Recordset& rs, const QString& campo) {
    // Only the sub-item, group and item codes pass through here, so " ar" from an item becomes
    // "AR", while the carátula's codes keep their stored form.
    return Global::gFormat->EsNull(rs.Fields(campo)).trimmed().toUpper();
}

} // namespace

// Every branch that records a problem sets `diferencias`, and nothing resets it, so a caller that
// passes true gets true back.
QString AnalizarInterno(QString& interno, bool& diferencias) {
    QString reporte;
    auto agregar = [&](const QString& linea) { reporte += linea + kFinDeLinea; };
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        EntityStore::Recordset rs;

        // The carátula's countries are compared as stored; a missing one as the empty code.
        QString origenCaratula, destinoCaratula;
        // Only an exact "S" turns the forced origin on; Null, "s" or "N" leave it off.
        bool forzar = false;
        cn->Sql = QStringLiteral(
            "Select DCPaisOrigen, DcForzarPaisOrigen, DcPaisDestino From Caratula Where Interno = ?");
        // When the carátula row is missing, both countries stay empty and the flag stays off. The
        // problem is reported, but the walk below still runs.
        if (cn->crearrs(rs, {interno})) {
            origenCaratula = Global::gFormat->EsNull(rs.Fields(QStringLiteral("DCPaisOrigen")));
            destinoCaratula = Global::gFormat->EsNull(rs.Fields(QStringLiteral("DcPaisDestino")));
            forzar = Global::gFormat->EsNull(rs.Fields(QStringLiteral("DcForzarPaisOrigen"))) ==
                     QStringLiteral("S");
        } else {
            agregar(QStringLiteral("Error Buscando Interno en CARATULA"));
            diferencias = true;
        }

        // One row per sub-item of each group, with its group's and its item's countries.
        cn->Sql = QStringLiteral(
            "Select SubItems.ID as SubItemsID,SubItems.IdPais as SubItemsIDPAIS,SubItems.IdPaisProc as "
            "SubItemsIDPAISPROC,GroupSubItems.ID as GroupSubItemsID, GroupSubItems.IdPais as "
            "GroupSubItemsIDPAIS, "
            "GroupSubItems.IdPaisProc as GroupSubItemsIDPROC,Item.IdPais as ItemIDPAIS, Item.IdProc as "
            "ItemIDPAISPROC From SubItems, GroupSubItems, Item Where GroupSubItems.ID = Item.ID AND "
            "SubItems.ID = "
            "GroupSubItems.IDSUB AND SubItems.Interno = GroupSubItems.Interno AND GroupSubItems.Interno = "
            "Item.Interno AND GroupSubItems.Interno = ? Order by GroupSubitems.ID, GroupSubItems.IDSub ");
        // `rs` is reused for the joined query. When it yields no rows, for example an interno with
        // no joined sub-items, the check stops with an error line and no per-item lines.
        if (!cn->crearrs(rs, {interno})) {
            agregar(QStringLiteral("Error Analizando Interno en Item/SubItems/GroupSubItems"));
            diferencias = true;
            return reporte;
        }

        // The group whose rows are being walked; 0 means none has started yet, so concluir does
        // nothing before the first row.
        qlonglong item = 0;
        bool marca = false;
        // Closes the current item: any difference marks the whole check, otherwise the item gets
        // an OK line. It runs at each change of group and once after the loop.
        auto concluir = [&] {
            if (item == 0) return;
            if (marca)
                diferencias = true;
            else
                agregar(QStringLiteral("Item: ") + QString::number(item) +
                        QStringLiteral(" Verificacion OK"));
        };
        // Records one difference line and marks the current item as not OK.
        auto diferencia = [&](const QString& linea) {
            agregar(linea);
            marca = true;
        };

        for (; !rs.Eof(); rs.MoveNext()) {
            const qlonglong grupo = rs.Fields(QStringLiteral("GroupSubItemsID")).toLongLong();
            // The query orders rows by group, so each group's rows arrive together. For groups 1,
            // 1, 2, concluir runs once on switching to 2 and once at the end.
            if (grupo != item) {
                concluir();
                marca = false;
                item = grupo;
            }
            const QString n = QString::number(item);
            const QString origenItem = codigo(rs, QStringLiteral("ItemIDPAIS"));
            const QString origenSub = codigo(rs, QStringLiteral("SubItemsIDPAIS"));
            const QString origenGrupo = codigo(rs, QStringLiteral("GroupSubItemsIDPAIS"));
            const QString destinoItem = codigo(rs, QStringLiteral("ItemIDPAISPROC"));
            const QString destinoSub = codigo(rs, QStringLiteral("SubItemsIDPAISPROC"));
            const QString destinoGrupo = codigo(rs, QStringLiteral("GroupSubItemsIDPROC"));

            // With the origin forced, the item's origin must equal the carátula's. A filled
            // sub-item origin must also equal both its group's and its item's.
            if (forzar) {
                if (origenItem != origenCaratula)
                    diferencia(QStringLiteral("Item: ") + n + QStringLiteral("(Pais Origen ITEM=") +
                               origenItem + QStringLiteral(") difiere de (Pais Origen Caratula=") +
                               origenCaratula + QStringLiteral(") - Forzar ACTIVADO"));
                if (!origenSub.isEmpty() && origenSub != origenGrupo)
                    diferencia(QStringLiteral("Item:") + n + QStringLiteral("(Pais Origen SUBITEM=") +
                               origenSub + QStringLiteral(") difiere de (Pais Origen Grupo=") + origenGrupo +
                               QStringLiteral(") - Forzar ACTIVADO"));
                if (!origenSub.isEmpty() && origenSub != origenItem)
                    diferencia(QStringLiteral("Item:") + n + QStringLiteral("(Pais Origen SUBITEM=") +
                               origenSub + QStringLiteral(") difiere de (Pais Origen ITEM=") + origenItem +
                               QStringLiteral(") - Forzar ACTIVADO"));
            } else if (!origenSub.isEmpty()) {
                if (origenGrupo != origenSub)
                    diferencia(QStringLiteral("ERROR DE INCONGRUENCIA DE DATOS Item:") + n +
                               QStringLiteral("(Pais Origen SUBITEM=") + origenSub +
                               QStringLiteral(") difiere de (Pais Origen Grupo=") + origenGrupo +
                               QStringLiteral(") - Forzar DESACTIVADO"));
                if (origenItem != origenGrupo)
                    diferencia(QStringLiteral("Item:") + n + QStringLiteral("(Pais Origen Grupo=") +
                               origenGrupo + QStringLiteral(") difiere de (Pais Origen ITEM=") + origenItem +
                               QStringLiteral(") - Forzar DESACTIVADO"));
                if (origenItem != origenSub)
                    diferencia(QStringLiteral("Item:") + n + QStringLiteral("(Pais Origen SUBITEM=") +
                               origenSub + QStringLiteral(") difiere de (Pais Origen ITEM=") + origenItem +
                               QStringLiteral(") - Forzar DESACTIVADO"));
            } else if (origenCaratula.isEmpty()) {
                // No sub-item origin and no carátula origin is only a warning, yet it still marks
                // the item, so the check reports differences.
                diferencia(QStringLiteral("Advertencia! Item:") + n +
                           QStringLiteral("(Pais Origen SUBITEM no se ha completado) - Forzar DESACTIVADO"));
            }

            // The group's destination alone never enables these checks; it is only compared
            // against a filled sub-item destination.
            if (!destinoCaratula.isEmpty() || !destinoSub.isEmpty() || !destinoItem.isEmpty()) {
                if (!destinoSub.isEmpty() && destinoGrupo != destinoSub)
                    diferencia(QStringLiteral("ERROR DE INCONGRUENCIA DE DATOS Item:") + n +
                               QStringLiteral("(Pais Destino SUBITEM=") + destinoSub +
                               QStringLiteral(") difiere de (Pais Destino Grupo=") + destinoGrupo +
                               QStringLiteral(")"));
                if (!destinoSub.isEmpty() && destinoSub != destinoItem)
                    diferencia(QStringLiteral("Item:") + n + QStringLiteral("(Pais Destino SUBITEM=") +
                               destinoSub + QStringLiteral(") difiere de (Pais Destino ITEM=") + destinoItem +
                               QStringLiteral(")"));
            } else {
                // No destination anywhere is a warning that also marks the item.
                diferencia(
                    QStringLiteral("Advertencia! Item:") + n +
                    QStringLiteral("(Pais Destino SUBITEM/ITEM no se ha completado, No especificado en "
                                   "Caratula)"));
            }
        }
        // Closes the last group, which no change of group ever reached.
        concluir();
    } catch (const AppError& e) {
        // A check that could not run has not shown the interno to be sound:
        // the failure goes into the report as a difference.
        agregar(QStringLiteral("Error Analizando Interno: ") + e.Description);
        diferencias = true;
    }
    return reporte;
}

// Returns false, without a window, when nothing was flagged, even though the report may hold OK
// lines.
bool ComprobarInterno(QString& interno) {
    bool diferencias = false;
    const QString reporte = AnalizarInterno(interno, diferencias);
    if (!diferencias) return false;
    Frm_ComprobacionErrores ventana;
    // Because every line ends with CR LF, the split also leaves one empty entry at the end of the
    // list.
    ventana.LstReporte->addItems(reporte.split(kFinDeLinea));
    UiHost::MostrarModal(ventana);
    return true;
}

} // namespace mod_comprobacion
