#pragma once

// A database handle handed to the supplies and temporary-stock components.
namespace StoreLink {
class Handle {
public:
    virtual ~Handle() = default;
    // The handle's connection state (0 closed); reading it is recorded.
    virtual int EstadoConexion() const;
};
} // namespace StoreLink
