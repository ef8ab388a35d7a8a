#pragma once
#include "BaseTemporal.h"

#include <memory>
#include <vector>

// The benchmark databases, owned by the entry point so that they go before
// the application object does.
using Bases = std::vector<std::unique_ptr<BaseTemporal>>;

// Registers the internos list's benchmarks on those databases.
void RegistrarBenchInternos(Bases& bases);
