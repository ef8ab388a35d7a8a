#pragma once
#include "data/Broker.h"

#include <QString>
#include <vector>

// The rules that hold between an interno's sub-items, groups, links and
// items once an assembly run has finished: numbered groups and items
// (1), items holding their groups' sums (2), groups sharing their item's
// columns (3), every sub-item behind exactly one group or link (6), links
// pointing to representatives only (7), item 0 (8), item details naming
// existing items (9). Tests of the run's steps check their results here.
namespace ReglasArmado {

struct Falta {
    int regla;
    QString detalle;
};

// The broken rules of the interno's rows; empty when all hold.
std::vector<Falta> Verificar(EntityStore::Broker& broker, const QString& interno);
// The numbers of the broken rules, each once, in order.
std::vector<int> Reglas(const std::vector<Falta>& faltas);

} // namespace ReglasArmado
