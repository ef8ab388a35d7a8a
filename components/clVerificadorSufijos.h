#pragma once

namespace EntityStore {
class Broker;
}

// The suffix and position checker, bound to the data-access component at start-up.
class clVerificadorSufijos {
public:
    virtual ~clVerificadorSufijos() = default;
    void VincularDatos(EntityStore::Broker* broker) { broker_ = broker; }
    EntityStore::Broker* Datos() const { return broker_; }

private:
    EntityStore::Broker* broker_ = nullptr;
};
