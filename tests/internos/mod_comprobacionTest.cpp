/*
 * Tests the interno check that compares the countries of origin and destination held by the
 * carátula, the sub-items, their groups and the items, together with the text and difference flag
 * that AnalizarInterno returns, the report window that ComprobarInterno shows, and the hub and
 * item-window paths that run the check. SetUp points the hub's check hook at the real check, so
 * the hub's buttons reach it. Most tests write their rows through cargar, which also adds another
 * interno's rows that must never appear in the report. ReporteDeCadaCaso empties the four tables
 * before each case, so no case sees the rows of the one before it.
 */
#include "HubDePrueba.h"

#include "internos/Frm_ComprobacionErrores.h"
#include "internos/mod_comprobacion.h"
#include "platform/ScriptedUiHost.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <functional>

namespace {

// The interno number that every loaded row carries and that every check is asked about.
const QString kN = QStringLiteral("C-1");

// One goods line of the check: the sub-item, its group (the item it became) and that item.
struct Linea {
    // item is both the group's ID and the item's id; sub is both the sub-item's id and the group's
    // IDSUB. Lines that share an item get a single item row, built from the values of the first of
    // those lines.
    int item, sub;
    // These are QVariant so that a case can give a null (a default QVariant), an empty string or
    // padded text. In each pair the origin comes first and the destination second, for the
    // sub-item, the group and the item in turn.
    QVariant subOrigen, subDestino, grupoOrigen, grupoDestino, itemOrigen, itemDestino;
};

// When conCaratula is false no carátula row is written, and origen, forzar and destino go unused.
struct Caso {
    const char* nombre;
    bool conCaratula;
    QVariant origen, forzar, destino;
    std::vector<Linea> lineas;
    QStringList reporte; // without the line ends
    // The value the check is expected to leave in its difference flag.
    bool diferencias;
};

} // namespace

class mod_comprobacionTest : public HubDePrueba {
protected:
    // The hook is installed only when the fixture runs; a skipped test returns before setting it.
    void SetUp() override {
        HubDePrueba::SetUp();
        if (IsSkipped()) return;
        FrmDetalleInterno::ComprobarInterno = mod_comprobacion::ComprobarInterno;
    }
    void cargar(const Caso& c) {
        if (c.conCaratula)
            base().ejecutar("INTERNOS",
                            "insert into caratula (interno, DCPaisOrigen, DcForzarPaisOrigen, DcPaisDestino) "
                            "values (?, ?, ?, ?)",
                            {kN, c.origen, c.forzar, c.destino});
        // insert().second is true only the first time an item id appears. With lines for items 1,
        // 1 and 2, two item rows are written, and item 1's row takes " ar"-style values from its
        // first line only.
        std::set<int> items;
        for (const Linea& l : c.lineas) {
            base().ejecutar("INTERNOS",
                            "insert into subitems (interno, id, IdPais, IdPaisProc) values (?, ?, ?, ?)",
                            {kN, l.sub, l.subOrigen, l.subDestino});
            base().ejecutar(
                "INTERNOS",
                "insert into groupsubitems (interno, ID, IDSUB, IdPais, IdPaisProc) values (?, ?, ?, ?, ?)",
                {kN, l.item, l.sub, l.grupoOrigen, l.grupoDestino});
            if (items.insert(l.item).second)
                base().ejecutar("INTERNOS",
                                "insert into item (interno, id, IdPais, IdProc) values (?, ?, ?, ?)",
                                {kN, l.item, l.itemOrigen, l.itemDestino});
        }
        // Another interno's rows never join this one's.
        base().ejecutar("INTERNOS", "insert into subitems (interno, id, IdPais) values ('OTRO', 9001, 'ZZ')");
        base().ejecutar("INTERNOS",
                        "insert into groupsubitems (interno, ID, IDSUB, IdPais) values ('OTRO', 1, 9001, 'ZZ')");
    }
    // Every line gets "\r\n" after it, including the last, so {"a","b"} becomes "a\r\nb\r\n" and
    // an empty list becomes an empty string.
    static QString unir(const QStringList& lineas) {
        QString r;
        for (const QString& l : lineas)
            r += l + QStringLiteral("\r\n");
        return r;
    }
};

// The report for the countries of each level: the lines, their order and whether differences were found.
TEST_P(mod_comprobacionTest, ReporteDeCadaCaso) {
    // A null is written to the database as SQL null, which is not the same as "". The case with a
    // null sub-item origin expects a warning, while the forced case with "" expects none.
    const QVariant nulo;
    // Each case lists, in order: its name, whether a carátula row exists, the carátula's origin,
    // force flag and destination, the goods lines, the expected report lines and the expected
    // flag. A null carátula origin turns a missing sub-item origin into a warning; a carátula
    // origin of "AR" turns the same input into OK.
    const Caso casos[] = {
        {"todo coincide, letra y blancos no cuentan",
         true,
         "AR",
         "N",
         "BR",
         {{1, 1, " ar", "br", "AR ", "BR", "ar", "br"},
          {1, 2, "AR", "BR", "ar", "BR", "AR", "BR"},
          {2, 3, "CN", "BR", "CN", "BR", "CN", "BR"}},
         {"Item: 1 Verificacion OK", "Item: 2 Verificacion OK"},
         false},
        {"sub-item, grupo e item con origen distinto, sin forzar",
         true,
         "AR",
         "N",
         "BR",
         {{1, 1, "CN", "BR", "BR", "BR", "AR", "BR"}},
         {"ERROR DE INCONGRUENCIA DE DATOS Item:1(Pais Origen SUBITEM=CN) difiere de (Pais Origen Grupo=BR) "
          "- "
          "Forzar DESACTIVADO",
          "Item:1(Pais Origen Grupo=BR) difiere de (Pais Origen ITEM=AR) - Forzar DESACTIVADO",
          "Item:1(Pais Origen SUBITEM=CN) difiere de (Pais Origen ITEM=AR) - Forzar DESACTIVADO"},
         true},
        {"sub-item, grupo e item con origen distinto, forzado",
         true,
         "US",
         "S",
         "BR",
         {{1, 1, "CN", "BR", "BR", "BR", "AR", "BR"}, {2, 2, "AR", "BR", "AR", "BR", "AR", "BR"}},
         {"Item: 1(Pais Origen ITEM=AR) difiere de (Pais Origen Caratula=US) - Forzar ACTIVADO",
          "Item:1(Pais Origen SUBITEM=CN) difiere de (Pais Origen Grupo=BR) - Forzar ACTIVADO",
          "Item:1(Pais Origen SUBITEM=CN) difiere de (Pais Origen ITEM=AR) - Forzar ACTIVADO",
          "Item: 2(Pais Origen ITEM=AR) difiere de (Pais Origen Caratula=US) - Forzar ACTIVADO"},
         true},
        {"forzado: una linea por sub-item, origen de caratula tal cual",
         true,
         "AR ",
         "S",
         "BR",
         {{7, 1, "", "BR", "AR", "BR", "AR", "BR"}, {7, 2, "", "BR", "AR", "BR", "AR", "BR"}},
         {"Item: 7(Pais Origen ITEM=AR) difiere de (Pais Origen Caratula=AR ) - Forzar ACTIVADO",
          "Item: 7(Pais Origen ITEM=AR) difiere de (Pais Origen Caratula=AR ) - Forzar ACTIVADO"},
         true},
        {"forzado sin origen en la caratula",
         true,
         nulo,
         "S",
         "BR",
         {{1, 1, "AR", "BR", "AR", "BR", "AR", "BR"}},
         {"Item: 1(Pais Origen ITEM=AR) difiere de (Pais Origen Caratula=) - Forzar ACTIVADO"},
         true},
        {"sub-item sin origen, caratula sin origen",
         true,
         nulo,
         "N",
         "BR",
         {{1, 1, nulo, "BR", "AR", "BR", "AR", "BR"}},
         {"Advertencia! Item:1(Pais Origen SUBITEM no se ha completado) - Forzar DESACTIVADO"},
         true},
        {"sub-item sin origen, caratula con origen",
         true,
         "AR",
         "N",
         "BR",
         {{1, 1, nulo, "BR", "AR", "BR", "AR", "BR"}},
         {"Item: 1 Verificacion OK"},
         false},
        {"destinos distintos",
         true,
         "AR",
         "N",
         nulo,
         {{3, 1, "AR", "UY", "AR", "PY", "AR", "CL"}},
         {"ERROR DE INCONGRUENCIA DE DATOS Item:3(Pais Destino SUBITEM=UY) difiere de (Pais Destino "
          "Grupo=PY)",
          "Item:3(Pais Destino SUBITEM=UY) difiere de (Pais Destino ITEM=CL)"},
         true},
        {"ningun destino",
         true,
         "AR",
         "N",
         nulo,
         {{1, 1, "AR", nulo, "AR", nulo, "AR", " "}, {1, 2, "AR", "", "AR", nulo, "AR", " "}},
         {"Advertencia! Item:1(Pais Destino SUBITEM/ITEM no se ha completado, No especificado en Caratula)",
          "Advertencia! Item:1(Pais Destino SUBITEM/ITEM no se ha completado, No especificado en Caratula)"},
         true},
        {"sin items todavia",
         true,
         "AR",
         "N",
         "BR",
         {},
         {"Error Analizando Interno en Item/SubItems/GroupSubItems"},
         true},
        {"sin caratula",
         false,
         nulo,
         nulo,
         nulo,
         {{1, 1, "AR", "BR", "AR", "BR", "AR", "BR"}},
         {"Error Buscando Interno en CARATULA", "Item: 1 Verificacion OK"},
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // This clears every row of the four tables, including the other interno's, because cargar
        // writes those rows again for each case.
        for (const char* t : {"caratula", "subitems", "groupsubitems", "item"})
            base().ejecutar("INTERNOS", QStringLiteral("delete from ") + QLatin1String(t));
        cargar(c);
        QString n = kN;
        // The flag starts out false, so a case that expects true proves the check set it, and a
        // case that expects false proves it left it alone.
        bool diferencias = false;
        EXPECT_EQ(mod_comprobacion::AnalizarInterno(n, diferencias), unir(c.reporte));
        EXPECT_EQ(diferencias, c.diferencias);
    }
}

// The check cannot read the goods: the failure is reported as a difference, never as a sound interno.
TEST_P(mod_comprobacionTest, ErrorCuentaComoDiferencia) {
    // The case's name and expected report are not used here; only the rows it loads matter.
    cargar({"", true, "AR", "N", "BR", {{1, 1, "AR", "BR", "AR", "BR", "AR", "BR"}}, {}, false});
    // With the item table gone, the check cannot read the goods. It must return the error prefix
    // and still raise the flag.
    base().ejecutar("INTERNOS", "drop table item");
    QString n = kN;
    bool diferencias = false;
    const QString r = mod_comprobacion::AnalizarInterno(n, diferencias);
    EXPECT_TRUE(r.startsWith(QStringLiteral("Error Analizando Interno: "))) << r.toStdString();
    EXPECT_TRUE(diferencias);
}

// Differences are shown in the report window, one row per line; Escape closes it. A sound interno shows
// nothing.
TEST_P(mod_comprobacionTest, ComprobarMuestraElReporte) {
    // The sub-item's origin CN disagrees with both the group's and the item's AR, which gives two
    // error lines.
    cargar({"", true, "AR", "N", "BR", {{1, 1, "CN", "BR", "AR", "BR", "AR", "BR"}}, {}, false});
    UiHost::ScriptedHost host;
    QStringList filas;
    bool cerrada = false;
    // The dialog handler copies the list's rows before pressing Escape, and reads the window's
    // visibility after the key to learn whether it closed.
    host.modales.push_back([&](QDialog& d) {
        auto& v = dynamic_cast<Frm_ComprobacionErrores&>(d);
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Quenda v3 - Reporte de Diferencias Encontradas."));
        EXPECT_EQ(v.Label1->text(), QStringLiteral("[Esc] - Salir"));
        for (int i = 0; i < v.LstReporte->count(); ++i)
            filas << v.LstReporte->item(i)->text();
        QTest::keyClick(v.LstReporte, Qt::Key_Escape);
        cerrada = !v.isVisible();
    });
    QString n = kN;
    // True here goes with the report window having been shown.
    EXPECT_TRUE(mod_comprobacion::ComprobarInterno(n));
    EXPECT_EQ(host.modalesMostrados, QStringList{"Frm_ComprobacionErrores"});
    // Two report lines appear as three rows, the last of them empty.
    EXPECT_EQ(filas,
              (QStringList{"ERROR DE INCONGRUENCIA DE DATOS Item:1(Pais Origen SUBITEM=CN) difiere de (Pais "
                           "Origen Grupo=AR) - Forzar DESACTIVADO",
                           "Item:1(Pais Origen SUBITEM=CN) difiere de (Pais Origen ITEM=AR) - Forzar "
                           "DESACTIVADO",
                           ""}));
    EXPECT_TRUE(cerrada);

    // Once the sub-item's origin matches, every level agrees, so no window is shown and the result
    // is false.
    base().ejecutar("INTERNOS", "update subitems set IdPais = 'AR' where interno = ?", {kN});
    host.modalesMostrados.clear();
    EXPECT_FALSE(mod_comprobacion::ComprobarInterno(n));
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
}

// The transfer of an interno not assembled yet: the report, then the warning; No sends nothing.
TEST_P(mod_comprobacionTest, TransferenciaPreguntaAntes) {
    crearInterno(QStringLiteral("T-1"));
    {
        UiHost::ScriptedHost abre;
        Global::abririnterno(QStringLiteral("T-1"));
    }
    ASSERT_NE(hub(), nullptr);
    UiHost::ScriptedHost host;
    QStringList filas;
    host.modales.push_back([&](QDialog& d) {
        auto& v = dynamic_cast<Frm_ComprobacionErrores&>(d);
        for (int i = 0; i < v.LstReporte->count(); ++i)
            filas << v.LstReporte->item(i)->text();
    });
    // The one scripted answer, No, goes to the warning that follows the report.
    host.respuestas = {UiHost::vbNo};
    // The recorded companion calls are cleared, so the filter below sees only the calls this click
    // makes.
    Companion::Limpiar();
    hub()->CmdTransMaria_Click();
    // crearInterno writes no goods rows, so the report holds only the "no items" error line.
    EXPECT_EQ(filas, (QStringList{"Error Analizando Interno en Item/SubItems/GroupSubItems", ""}));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("ADVERTENCIA IMPORTANTE!!!")));
    EXPECT_TRUE(Companion::Llamadas().filter(QStringLiteral("FilingExport")).isEmpty());
}

// Closing the item window with Escape checks the interno; the report window is the only effect.
TEST_P(mod_comprobacionTest, VentanaDeItemsAlSalir) {
    crearInterno(QStringLiteral("T-2"));
    {
        UiHost::ScriptedHost abre;
        Global::abririnterno(QStringLiteral("T-2"));
    }
    ASSERT_NE(hub(), nullptr);
    // The item window's display needs the carátula's FOB factor.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set fobdivcambio = 1"));
    UiHost::ScriptedHost host;
    // This creates the item window; CerrarComoEscape then closes it the way Escape would and runs
    // the check.
    FrmVerItem::Instancia();
    EXPECT_TRUE(FrmVerItem::Existente()->CerrarComoEscape());
    // Closing only schedules the window's deletion. Running the deferred deletes here is what lets
    // Existente() report null afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmVerItem::Existente(), nullptr);
    EXPECT_EQ(host.modalesMostrados, QStringList{"Frm_ComprobacionErrores"});
    EXPECT_TRUE(host.mensajes.empty());
}

QUENDA_EN_AMBOS_MOTORES(mod_comprobacionTest);
