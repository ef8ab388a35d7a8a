/*
 * Checks how the integrity check of assembled items decides its outcome, what it records and what
 * it shows, and how the results window behaves. The fixture fills the item and groupsubitems
 * tables for one interno. Each case then calls FrmArmarItem::VerificarIntegridad, with a scripted
 * UI host that runs a callback for each modal window it shows. The outcome lands in both the
 * return value and the shared Global::gResultadoArmado, so each case sets that global first.
 * TextoSubItems is checked on its own, line by line under two locales.
 */
#include "BaseDePrueba.h"
#include "LocalTemporal.h"

#include "app/Global.h"
#include "assembly/FrmArmarItem.h"
#include "assembly/FrmMostrarDatos.h"
#include "platform/ScriptedUiHost.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>

namespace {

// Every row these tests write or read uses this interno.
const QString kI = QStringLiteral("V-1");

// One item row: its id, statistical-unit code, specific-duty code, total net kilos and the two
// unit values.
struct Item {
    int id;
    const char* estadistica;
    const char* deresp;
    double totalkneto, vre, vde;
};
// One group row: the id of the item it belongs to, its net kilos and its two unit values.
struct Grupo {
    int item;
    double kg, vre, vde;
};


} // namespace

// The integrity checks of the assembled items and the results window.
class IntegridadTest : public PruebaConBase {
protected:
    // Empties both tables for every interno, then inserts the items and their groups. Each group
    // copies estadistica and deresp from its item, so every Grupo::item must match an Item::id in
    // items.
    void cargar(const std::vector<Item>& items, const std::vector<Grupo>& grupos) {
        for (const char* t : {"item", "groupsubitems"})
            base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from ") + QLatin1String(t));
        for (const Item& i : items)
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("insert into item (interno, id, estadistica, deresp, totalkneto, "
                                           "valorrelacionestadistica, valorderesp) values (?, ?, ?, ?, ?, ?, ?)"),
                            {kI, i.id, QLatin1String(i.estadistica), QLatin1String(i.deresp), i.totalkneto, i.vre,
                             i.vde});
        // A single counter across all groups, so idsub runs 1, 2, 3 over the interno whichever
        // item a group belongs to.
        int sub = 0;
        for (const Grupo& g : grupos) {
            const Item* it = nullptr;
            // If two items share an id, the later one wins.
            for (const Item& i : items)
                if (i.id == g.item) it = &i;
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("insert into groupsubitems (interno, id, idsub, ncm, idunidad, cantidad, "
                                           "preciounitario, estadistica, deresp, kgneto, valorrelacionestadistica, "
                                           "valorderesp) values (?, ?, ?, '8471.30.12.000A', '07', 1, 2, ?, ?, ?, ?, ?)"),
                            {kI, g.item, ++sub, QLatin1String(it->estadistica), QLatin1String(it->deresp), g.kg,
                             g.vre, g.vde});
        }
    }
    double totalkneto(int id) {
        return base()
            .valor(QStringLiteral("INTERNOS"), QStringLiteral("select totalkneto from item where interno = ? and id = ?"),
                   {kI, id})
            .toDouble();
    }
};
// Instantiates the parameterized tests of this fixture.
QUENDA_EN_AMBOS_MOTORES(IntegridadTest);

// Each pass's pass and fail cases: the outcome, the item shown and the kilos written.
TEST_P(IntegridadTest, ResultadoDeCadaCaso) {
    struct Caso {
        const char* nombre;
        std::vector<Item> items;
        std::vector<Grupo> grupos;
        const char* resultado;
        int filasMostradas; // groups listed in the results window (-1: not shown)
        // Item 1's total net kilos after the check, which may rewrite it. For example, groups of
        // 10 and 5.256 kilos under estadistica 01 give 15.26.
        double kilosItem1;
    };
    const Caso casos[] = {
        {"sin kilos en un grupo de un item en unidades", {{1, "07", "", 12.5, 2, 0}}, {{1, 12.5, 1, 0}, {1, 0, 1, 0}},
         "NO", 2, 12.5},
        {"ningun grupo con kilos: no se examina", {{1, "07", "", 0, 2, 0}}, {{1, 0, 1, 0}, {1, 0, 1, 0}}, "SI", -1, 0},
        {"kilos negativos no cuentan como cero", {{1, "07", "", 12.5, 2, 0}}, {{1, -1, 1, 0}, {1, 13.5, 1, 0}}, "SI",
         -1, 12.5},
        {"estadistica 01: total redondeado de 10 y 5.256", {{1, "01", "", 0, 15.256, 0}},
         {{1, 10, 10, 0}, {1, 5.256, 5.256, 0}}, "SI", -1, 15.26},
        {"estadistica 01 con un grupo en 0", {{1, "01", "", 0, 10, 0}}, {{1, 10, 10, 0}, {1, 0, 0, 0}}, "NO", 2, 0},
        {"derecho especifico 01", {{1, "07", "01", 0, 0, 7}}, {{1, 3, 0, 3}, {1, 4, 0, 4}}, "SI", -1, 7},
        {"ningun grupo con cantidad positiva falla", {{1, "01", "", 5, 10, 0}}, {{1, 0, 0, 0}}, "NO", 1, 5},
        {"nada que verificar deja el SI del hub", {{1, "07", "", 0, 0, 0}}, {{1, 0, 0, 0}}, "SI", -1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Reloading for each case keeps one case's rows out of the next.
        cargar(c.items, c.grupos);
        UiHost::ScriptedHost host;
        int filas = -1;
        // The results window is the only modal window expected, so the cast is to FrmMostrarDatos.
        host.modales.push_back([&](QDialog& d) {
            const QStringList lineas =
                static_cast<FrmMostrarDatos&>(d).Txt->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // The header has eight non-empty lines, so the rest are group rows. With two listed
            // groups the text splits into 10 lines, giving 2.
            filas = static_cast<int>(lineas.size()) - 8;
            // A picture of the window for a person to look at, when asked for.
            if (qEnvironmentVariableIsSet("QUENDA_CAPTURAS"))
                d.grab().save(qEnvironmentVariable("QUENDA_CAPTURAS") + QStringLiteral("/FrmMostrarDatos.png"));
        });
        FrmArmarItem f;
        // The check can only lower the result to NO. In the "nada que verificar" case, the SI set
        // here must survive.
        Global::gResultadoArmado = QStringLiteral("SI");
        // The return value is true exactly when the expected outcome is SI.
        EXPECT_EQ(f.VerificarIntegridad(kI), QLatin1String(c.resultado) == QLatin1String("SI"));
        EXPECT_EQ(Global::gResultadoArmado, QLatin1String(c.resultado));
        EXPECT_EQ(filas, c.filasMostradas);
        // The window opens once when rows are expected and never otherwise.
        EXPECT_EQ(host.modalesMostrados.size(), c.filasMostradas < 0 ? 0 : 1);
        EXPECT_DOUBLE_EQ(totalkneto(1), c.kilosItem1);
        // Neither outcome may raise a message box.
        EXPECT_TRUE(host.mensajes.empty());
    }
}

// The progress bar takes the row count as maximum and each passing item's position.
TEST_P(IntegridadTest, AvanceDeLaSegundaPasada) {
    // Three passing items, two with estadistica 01 and one with specific duty 01, so every item is
    // examined.
    cargar({{1, "01", "", 0, 1, 0}, {2, "01", "", 0, 2, 0}, {3, "07", "01", 0, 0, 3}},
           {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 0, 3}});
    UiHost::ScriptedHost host;
    FrmArmarItem f;
    std::vector<int> avance;
    // Records every value the progress bar takes, so the last position can be checked.
    QObject::connect(f.Pb1, &QProgressBar::valueChanged, [&](int v) { avance.push_back(v); });
    EXPECT_TRUE(f.VerificarIntegridad(kI));
    EXPECT_EQ(f.Pb1->maximum(), 3);
    EXPECT_EQ(avance.back(), 3);
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("SI"));
}

// The results text line by line, under a "." and a "," locale, with a number
// of eight integer digits cut to ten characters.
TEST_P(IntegridadTest, TextoDeResultados) {
    cargar({{1, "07", "", 12.5, 0, 0}}, {});
    // Inserted directly to give a unit padded with blanks, a Null deresp and a price with eight
    // integer digits.
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into groupsubitems (interno, id, idsub, ncm, idunidad, cantidad, "
                                   "preciounitario, estadistica, valorrelacionestadistica, deresp, valorderesp, kgneto) "
                                   "values (?, 1, 1, '8471.30.12.000A', ' 07 ', 1.5, 12345678.5, '07', 3, NULL, 0, 2.675)"),
                    {kI});
    FrmArmarItem f;
    const QString cabecera =
        "Verificación de Subitem's:\n--------------------------\n\nLos siguientes subitem's deberán tener cargados "
        "todos kilogramos o ninguno.\nPor favor revise los campos ESTADÍSTICA si es 01, DERECHO ESPECIFICO si es "
        "01\ny Kilogramos Neto.\n\nUE = UNIDAD ESTADISTICA, UDE = UNIDAD DE DERECHO ESPECIFICO\n\n"
        "NCM             UD   CANTIDAD PRE. UNIT. UE   CANT. UE UDE  CANT UDE.    KG NETO\n"
        "--------------- -- ---------- ---------- -- ---------- --- ---------- ----------\n";
    {
        // The C locale applies only inside this block.
        LocalTemporal l(QLocale::c());
        // The unit prints trimmed to 07 and the Null duty prints blank. Kilos of 2.675 print as
        // 02.68, and 12345678.5 exactly fills the ten-character column.
        EXPECT_EQ(f.TextoSubItems(kI, 1).toStdString(),
                  (cabecera + "8471.30.12.000A 07      01.50 12345678.5 07      03.00          00.00      02.68\n")
                      .toStdString());
    }
    {
        // The same row under a comma decimal separator.
        LocalTemporal l(QLocale(QLocale::Spanish, QLocale::Argentina));
        EXPECT_EQ(f.TextoSubItems(kI, 1).toStdString(),
                  (cabecera + "8471.30.12.000A 07      01,50 12345678,5 07      03,00          00,00      02,68\n")
                      .toStdString());
    }
}

// The results window: read-only text in a fixed-pitch font, "Copiar" puts the
// whole text on the clipboard, Escape and "Cerrar" close, the box fills the window.
TEST(FrmMostrarDatos, CopiarCerrarYRedimensionar) {
    FrmMostrarDatos f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Resultados"));
    EXPECT_TRUE(f.Txt->isReadOnly());
    EXPECT_EQ(f.Txt->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(QFontInfo(f.Txt->font()).fixedPitch());
    EXPECT_EQ(f.mnumenu->title(), QStringLiteral("Menu"));
    EXPECT_EQ(f.mnucopiar->text(), QStringLiteral("Copiar"));
    EXPECT_EQ(f.mnucerrar->text(), QStringLiteral("Cerrar"));

    // The trailing newline must survive the copy.
    const QString texto = QStringLiteral("UNO\nDOS  3,50\n");
    f.Txt->setPlainText(texto);
    f.mnucopiar->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), texto);

    f.show();
    f.resize(500, 300);
    // The text box spans the full width, and its bottom edge is the window's last pixel row
    // (height - 1).
    EXPECT_EQ(f.Txt->width(), f.width());
    EXPECT_EQ(f.Txt->geometry().bottom(), f.height() - 1);
    f.resize(900, 700);
    EXPECT_EQ(f.Txt->width(), 900);
    EXPECT_EQ(f.Txt->geometry().bottom(), 699);

    // Escape closes the dialog as rejected.
    QTest::keyClick(f.Txt, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);

    f.show();
    // The "Cerrar" action also hides the window.
    f.mnucerrar->trigger();
    EXPECT_FALSE(f.isVisible());
}
