#pragma once
#include "data/Broker.h"

// The mining operations form (a companion component of another product; a stand-in here).
namespace ExtractivesForm {
class Launcher {
public:
    void squendaconn(const EntityStore::ConnectionPtr& conexion);
    void Main();
};
} // namespace ExtractivesForm
