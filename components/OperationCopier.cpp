#include "components/OperationCopier.h"

#include "platform/UiHost.h"

namespace OperationCopier {

void Dialog::GetEntityStore(EntityStore::Broker* broker) {
    broker_ = broker;
    llamadas << QStringLiteral("GetEntityStore");
}

void Dialog::setConexionAInternos(const EntityStore::ConnectionPtr& cnn) {
    internos_ = cnn;
    llamadas << QStringLiteral("setConexionAInternos");
}

void Dialog::setConexionANcm(const EntityStore::ConnectionPtr& cnn) {
    ncm_ = cnn;
    llamadas << QStringLiteral("setConexionANcm");
}

void Dialog::setFechaActualDeInternos(const QString& fecha) {
    fecha_ = fecha;
    llamadas << QStringLiteral("setFechaActualDeInternos:") + fecha;
}

void Dialog::Mostrar() {
    llamadas << QStringLiteral("Mostrar:") + Numero_Interno;
    UiHost::MsgBox(
        QStringLiteral("El componente de copia de operaciones (OperationCopier) no está instalado en este "
                       "equipo."),
        UiHost::vbInformation);
}

} // namespace OperationCopier
