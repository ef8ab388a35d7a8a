/*
 * Records each setting handed to the operation copier and each Mostrar call. Mostrar tells the
 * user the component is not installed. Nothing is kept between calls.
 */
#include "components/OperationCopier.h"

namespace OperationCopier {

namespace {
const QString kNombre = QStringLiteral("OperationCopier.Dialog");
} // namespace

void Dialog::GetEntityStore(EntityStore::Broker* broker) {
    // The broker is logged only as "asignado" or "Nothing", never by identity.
    Companion::RegistrarValor(kNombre, QStringLiteral("GetEntityStore"),
                              broker ? QStringLiteral("asignado") : QStringLiteral("Nothing"));
}

void Dialog::setConexionAInternos(const EntityStore::ConnectionPtr& cnn) {
    // Connections are logged by entity name through NombreConexion, or as "Nothing" when null.
    Companion::RegistrarValor(kNombre, QStringLiteral("setConexionAInternos"),
                              Companion::NombreConexion(cnn));
}

void Dialog::setConexionANcm(const EntityStore::ConnectionPtr& cnn) {
    Companion::RegistrarValor(kNombre, QStringLiteral("setConexionANcm"), Companion::NombreConexion(cnn));
}

void Dialog::setFechaActualDeInternos(const QString& fecha) {
    // The date is logged exactly as the text it was given.
    Companion::RegistrarValor(kNombre, QStringLiteral("setFechaActualDeInternos"), fecha);
}

void Dialog::Mostrar() {
    Companion::RegistrarValor(kNombre, QStringLiteral("Mostrar"));
    Companion::NoInstalado(kNombre);
}

} // namespace OperationCopier
