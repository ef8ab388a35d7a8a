#pragma once
#include "components/Companion.h"

namespace EntityStore {
class Broker;
}

// The reference-value criteria of goods lines (an outside component): the
// sub-item window binds it to the data-access component when it loads and
// hands it each saved line's position, unit and country.
namespace ReferenceValues {
class Lookup {
public:
    void setDataAccess(EntityStore::Broker* broker);
    EntityStore::Broker* DataAccess() const { return broker_; }
    // Looks up the reference values of the criterion for the line; what it
    // finds stays inside the component.
    void GetValoresCriterio(const QString& criterio, const QString& posicion, const QString& unidad,
                            const QString& pais);

private:
    EntityStore::Broker* broker_ = nullptr;
};
} // namespace ReferenceValues
