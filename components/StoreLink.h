#pragma once

// A database handle handed to the supplies and temporary-stock components.
namespace StoreLink {
class Handle {
public:
    virtual ~Handle() = default;
};
} // namespace StoreLink
