#include "caratula/CargarCaratula.h"

#include "app/Global.h"
#include "caratula/FrmCaratula.h"
#include "platform/UiHost.h"

namespace Global {

void CargarCaratula(QString& interno) {
    UiHost::MousePointer(UiHost::vbHourglass);
    auto cn = gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select * from caratula where interno = ?");
    EntityStore::Recordset rs;
    if (!cn->crearrs(rs, {interno})) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QStringLiteral("No se encontro Interno en base de datos"));
        return;
    }
    FrmCaratula* f = FrmCaratula::Instancia();
    f->interno = interno;
    f->show();
    f->raise();
    UiHost::MousePointer(UiHost::vbArrow);
}

} // namespace Global
