#pragma once
#include "data/Broker.h"

#include <QString>

// The deposit slip form (a companion component of another product; a stand-in here).
namespace DepositSlip {
class Launcher {
public:
    void setQuendaConn(const EntityStore::ConnectionPtr& conexion);
    QString frmdir;
    void IniciaProyecto();
};
} // namespace DepositSlip
