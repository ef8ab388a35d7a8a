#pragma once
namespace EntityStore {
class Broker;
}

// Export and import of whole operations between offices (a companion
// component of another product; a stand-in here).
namespace OperationExchange {
class Porter {
public:
    EntityStore::Broker* DAMSource = nullptr;
    void GuardarInternos(); // export
    void LeerInternos();    // import
};
} // namespace OperationExchange
