// The sub-item window and the temporary-imports stock: the product pick
// (Ctrl+I while adding) and a stored sub-item's supplies (F8 in the list).
#include "subitems/FrmSubItems.h"

#include "app/Global.h"
#include "app/ModTablas.h"
#include "components/StoreLink.h"
#include "components/SupplyLedger.h"
#include "components/TempStock.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "subitems/CajaMultilinea.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Runs a box's Enter handling as if the user had pressed Enter in it.
void pulsarEnter(QLineEdit* caja) {
    // Both a press and a release are sent straight to the box, and sendEvent delivers each one
    // synchronously, so the box's Enter handling has finished before this helper returns.
    QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(caja, &pulsada);
    QKeyEvent soltada(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(caja, &soltada);
}

// Turns an unset shared handle into an ObjetoNoEstablecido error that carries the given name, so
// callers inside a try block report it like any other AppError.
StoreLink::Handle& manejador(const std::unique_ptr<StoreLink::Handle>& h, const char* nombre) {
    if (!h) throw AppError::ObjetoNoEstablecido(QString::fromLatin1(nombre));
    return *h;
}
} // namespace

void FrmSubItems::SelectINSUMOS() {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select idsubreg from caratula where interno = ?");
        EntityStore::Recordset rs;
        // If there is no caratula row for this interno, the pick does nothing. The stock is only
        // offered when the row's subregime belongs to group 2.
        if (!cn->crearrs(rs, {Interno()})) return;
        QString subregimen = Global::gFormat->EsNull(rs.Fields(QStringLiteral("idsubreg")));
        if (!ModTablas::SubregimenGrupo2(subregimen)) return;
        StoreLink::Handle& datos = manejador(Global::gStoreLink, "gStoreLink");
        datos.EstadoConexion();
        if (!Global::gTempStock) throw AppError::ObjetoNoEstablecido(QStringLiteral("gTempStock"));
        TempStock::Catalog& stock = *Global::gTempStock;
        // The catalog is one shared global object, so its interno and connection are set again on
        // every pick, before Mostrar runs.
        stock.Interno_Externo = Interno();
        stock.ConectarDB(datos, Global::gStoreLink2.get(), nullptr);
        stock.Mostrar();
        // A pick that was not confirmed leaves the form as it was.
        if (!stock.OK()) return;
        Global::LimpiarTextBoxes(this);
        TxtIdCatalogo->setText(stock.CATNRO());
        txtIdArticulo->setText(stock.PRDNRO());
        TxtDescArticulos->setText(stock.PRDDES());
        // Catalog, article and description come from the stock and are disabled, so they cannot be
        // retyped.
        for (QWidget* c : std::initializer_list<QWidget*>{TxtIdCatalogo, txtIdArticulo, TxtDescArticulos})
            c->setEnabled(false);
        TxtPosicion->setText(stock.PRDNCM());
        TxtUnidad->setText(stock.PRDUNI());
        TxtUnitario->setText(stock.PRDPRE());
        TxtIdpais->setText(stock.PRDPAI());
        // Set before the simulated Enters below, so it is already true while their handling runs.
        mCargaDesdeInsumo = true;
        if (!Global::go_SupplyLedger) throw AppError::ObjetoNoEstablecido(QStringLiteral("go_SupplyLedger"));
        Global::go_SupplyLedger->setVincularDatos(&datos);
        // The position is confirmed first and the unit second, the same order a user would follow.
        pulsarEnter(TxtPosicion);
        pulsarEnter(TxtUnidad);
        // The product's suffixes replace whatever the position's handling wrote.
        txtSufijos->setText(stock.PRDSUF());
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::DescripcionYSeccion(e, QStringLiteral("Sección [QUENDA.frmSubItems.SelectINSUMOS]")),
                       UiHost::vbCritical);
    }
}

void FrmSubItems::VerINSxSBT(long idSub) {
    try {
        StoreLink::Handle& datos = manejador(Global::gStoreLink, "gStoreLink");
        datos.EstadoConexion();
        if (!Global::gTempStock) throw AppError::ObjetoNoEstablecido(QStringLiteral("gTempStock"));
        TempStock::Catalog& stock = *Global::gTempStock;
        stock.Interno_Externo = Interno();
        stock.IdSub = idSub;
        // Unlike the product pick, only the main link is passed here.
        stock.ConectarDB(datos, nullptr, nullptr);
        stock.VerINSxSBT();
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::DescripcionYSeccion(e, QStringLiteral("Sección [QUENDA.frmSubItems.VerINSxSBT]")),
                       UiHost::vbCritical);
    }
}
