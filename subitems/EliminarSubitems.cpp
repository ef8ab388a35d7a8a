/*
 * Deletes one sub-item of an interno. EliminarSubitems handles the user side: the confirmation,
 * the hourglass, the INTERNOS transaction, and the message for a refused release or an AppError.
 * BorradoSubitems::Borrar does the work inside that transaction. It first hands a cancelled ("OK")
 * sub-item to the shared supplies ledger, then runs the delete, with the test hook
 * AntesDeBorrarSubitem between the two.
 */
#include "subitems/EliminarSubitems.h"

#include "app/Global.h"
#include "components/StoreLink.h"
#include "components/SupplyLedger.h"
#include "data/Transaccion.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"

namespace Global {

std::function<void(const QString& id)> AntesDeBorrarSubitem;

long EliminarSubitems(const QString& interno, const QString& id, bool sinPregunta) {
    if (!sinPregunta && UiHost::MsgBox(QStringLiteral("Confirma eliminar SUBITEM seleccinado."),
                                       UiHost::vbYesNo | UiHost::vbQuestion) != UiHost::vbYes)
        return 0;
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        bool rechazado = false;
        long filas = 0;
        {
            auto cn = gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
            EntityStore::Transaccion tx(cn);
            filas = BorradoSubitems::Borrar(interno, id, rechazado);
            // The commit comes before the refusal check, so a refused release commits a
            // transaction in which nothing was deleted; an AppError from Borrar leaves the block
            // before the commit.
            tx.commit();
        }
        if (rechazado) {
            // The hourglass stays until the caller's refresh.
            UiHost::MsgBox(BorradoSubitems::TextoRechazo(), UiHost::vbCritical);
            return 0;
        }
        UiHost::MousePointer(UiHost::vbArrow);
        return filas;
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                           QStringLiteral("Sección [QUENDA.Global.EliminarSubitems]"),
                       UiHost::vbCritical);
        return 0;
    }
}

} // namespace Global

namespace BorradoSubitems {

QString TextoRechazo() {
    return QStringLiteral("Error en eliminar la relacion con insumos");
}

long Borrar(const QString& interno, const QString& id, bool& rechazado) {
    rechazado = false;
    bool numero = false;
    // The id is bound as an integer when it reads as one (" 42 " binds 42) and as the original
    // text otherwise ("A1"); the same key serves both the select and the delete.
    const qlonglong n = id.trimmed().toLongLong(&numero);
    const QVariant clave = numero ? QVariant(n) : QVariant(id);
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select cancelaciones,idcatalogo,idarticulo,id from subitems where interno = ? and id = ?");
    EntityStore::Recordset rs;
    if (cn->crearrs(rs, {interno, clave}) &&
        Global::gFormat->EsNull(rs.Fields(QStringLiteral("cancelaciones"))) == QLatin1String("OK")) {
        // A cancelled sub-item needs the ledger; with none created the call stops with an AppError
        // before anything is deleted.
        if (!Global::go_SupplyLedger) throw AppError::ObjetoNoEstablecido(QStringLiteral("go_SupplyLedger"));
        SupplyLedger::Engine& ledger = *Global::go_SupplyLedger;
        ledger.Interno = interno;
        ledger.CATNRO = Global::gFormat->EsNull(rs.Fields(QStringLiteral("idcatalogo")));
        ledger.PRDNRO = Global::gFormat->EsNull(rs.Fields(QStringLiteral("idarticulo")));
        ledger.SUBITEM = Global::gFormat->EsNull(rs.Fields(QStringLiteral("id")));
        if (Global::gStoreLink) Global::gStoreLink->EstadoConexion();
        ledger.setVincularDatos(Global::gStoreLink.get());
        if (!ledger.EliminarInsumo()) {
            rechazado = true;
            return 0;
        }
    }
    if (Global::AntesDeBorrarSubitem) Global::AntesDeBorrarSubitem(id);
    cn->Sql = QStringLiteral("delete from subitems where interno = ? and id = ?");
    return cn->Ejecutar({interno, clave});
}

} // namespace BorradoSubitems
