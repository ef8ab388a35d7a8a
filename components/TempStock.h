#pragma once

// The temporary-imports stock.
namespace TempStock {
class Catalog {
public:
    virtual ~Catalog() = default;
};
} // namespace TempStock
