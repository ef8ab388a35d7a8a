#include "BaseDePrueba.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "platform/ScriptedUiHost.h"

class ModGifMarcaTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(ModGifMarcaTest);

// The re-assembly mark of the open interno is set, read and cleared; other internos keep theirs.
TEST_P(ModGifMarcaTest, MarcaDeRearmado) {
    base().cargar(QStringLiteral("INTERNOS"),
                  QStringLiteral("insert into caratula (interno, factura8) values ('A1', 'N');\n"
                                 "insert into caratula (interno, factura8) values ('B2', 'N');"));
    UiHost::ScriptedHost host;
    Global::FijarInternoActual(QStringLiteral("a1"));
    ModGif::ProcItemEstablecer(true);
    EXPECT_TRUE(ModGif::ProcItemEstablecido());
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select factura8 from caratula where interno = 'B2'")).toString(),
              QStringLiteral("N"));
    ModGif::ProcItemEstablecer(false);
    EXPECT_FALSE(ModGif::ProcItemEstablecido());
    EXPECT_TRUE(host.mensajes.empty());

    // No carátula row: the read fails, is reported once and counts as not marked.
    Global::FijarInternoActual(QStringLiteral("NO-HAY"));
    EXPECT_FALSE(ModGif::ProcItemEstablecido());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.endsWith(QStringLiteral(" - seccion [Quenda.ModGif.ProcItemEstablecer]")));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
}
