#pragma once
#include "components/Companion.h"
#include "data/Broker.h"

// The extra licence information of an interno (a companion product).
namespace PermitInfo {
class Builder {
public:
    void setConexionAInternos(EntityStore::ConnectionPtr& conexion);
    void setConexionANcm(EntityStore::ConnectionPtr& conexion);
    void iniciar(const QString& interno);
};
} // namespace PermitInfo
