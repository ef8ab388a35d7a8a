#pragma once
#include <QString>

namespace EntityStore { class Broker; }

// The code-description service: descriptions of the customs code tables.
namespace CodeBook {
class Describer {
public:
    virtual ~Describer() = default;
    // Binds the service to the data-access component.
    void SetDataAccess(EntityStore::Broker* broker) { broker_ = broker; }
    EntityStore::Broker* DataAccess() const { return broker_; }

private:
    EntityStore::Broker* broker_ = nullptr;
};
} // namespace CodeBook
