#include "app/ModTablas.h"

#include <gtest/gtest.h>

// Sub-regimes with supplies of temporary imports: blanks around the code are ignored, case is not.
TEST(ModTablasTest, SubregimenGrupo2) {
    struct Caso {
        const char* codigo;
        bool esperado;
    } casos[] = {{"IC06", true}, {" IC06 ", true}, {"RnaE06", true}, {"RNAE06", false}, {"EC02", true},
                 {"IT06", true}, {"ec02", false},  {"ET01", false},  {"IDT4", true},    {"", false}};
    for (const auto& c : casos)
        EXPECT_EQ(ModTablas::SubregimenGrupo2(QLatin1String(c.codigo)), c.esperado) << c.codigo;
}
