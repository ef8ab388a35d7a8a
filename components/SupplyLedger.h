#pragma once

// The supplies of temporary-import operations.
namespace SupplyLedger {
class Engine {
public:
    virtual ~Engine() = default;
};
} // namespace SupplyLedger
