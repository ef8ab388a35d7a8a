/*
 * Runs each text in a table through both Fecha::Leer and Fecha::EsValida, which must agree on
 * whether it is accepted; an accepted text must also yield the expected date.
 */
#include "platform/Fecha.h"

#include <gtest/gtest.h>

// The header's date rule: day/month/year with "/" or "-", two-digit years in this century, nothing loose.
TEST(FechaTest, SoloFechasCompletasYReales) {
    const struct {
        const char* texto;
        bool valida;
        QDate fecha;
    } casos[] = {
        {"15/01/2026", true, {2026, 1, 15}}, {"1-2-2026", true, {2026, 2, 1}},  {"5-3-26", true, {2026, 3, 5}},
        {" 29/02/2024 ", true, {2024, 2, 29}}, {"1/2", false, {}},             {"30/02/2026", false, {}},
        {"29/02/2025", false, {}},            {"180", false, {}},              {"", false, {}},
        {"01/13/2026", false, {}},            {"1.2.2026", false, {}},         {"1/2/026", false, {}},
        {"aa/bb/cccc", false, {}},            {"31/12/99", true, {2099, 12, 31}},
    };
    for (const auto& c : casos) {
        QDate d;
        EXPECT_EQ(Fecha::Leer(QString::fromLatin1(c.texto), d), c.valida) << c.texto;
        // The read date is compared only for accepted texts; after a refusal the test makes no
        // claim about what Leer left in d.
        if (c.valida) {
            EXPECT_EQ(d, c.fecha) << c.texto;
        }
        EXPECT_EQ(Fecha::EsValida(QString::fromLatin1(c.texto)), c.valida) << c.texto;
    }
}
