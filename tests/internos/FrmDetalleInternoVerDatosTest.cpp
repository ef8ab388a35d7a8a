/*
 * These tests check how FrmDetalleInterno::VerDatos refreshes the hub's status panel against
 * seeded databases, and QUENDA_EN_AMBOS_MOTORES runs each one on every engine. The fixture loads
 * code rows (sta), per-sub-regime field layouts (dest) and parties (clientes, despadu). Its
 * helpers write a header row into caratula, add sub-item rows, patch header columns and reopen the
 * hub. Each test builds one or more internos, calls FijarInterno and then VerDatos on a hub
 * instance, and checks captions, label colours, enabled buttons, and the messages and pointer that
 * UiHost::ScriptedHost records.
 */
#include "HubDePrueba.h"

#include "platform/ScriptedUiHost.h"
#include "platform/UserSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDriver>
#include <QTimer>
#include <map>
#include <sqlite3.h>
#include <vector>

// The status panel of the hub: what it shows and which tasks it allows.
class VerDatosTest : public HubDePrueba {
protected:
    // Seeds the tables that every test reads; the three loads do not depend on each other, but
    // they must run after the base SetUp has prepared the databases.
    void SetUp() override {
        HubDePrueba::SetUp();
        // When the base fixture has skipped the test, nothing is loaded and the body does not run.
        if (IsSkipped()) return;
        // Sub-regimes with no row here or in dest, such as IT01 in SinCaratulaOSinDiseno, have no
        // field layout, and the refresh reports that as a message.
        base().cargar(QStringLiteral("SYSTABLAS"),
                      QStringLiteral("insert into sta (id, cstaimpexp) values ('IC04', 'IMPORTACION');\n"
                                     "insert into sta (id, cstaimpexp) values ('IC06', 'I');\n"
                                     "insert into sta (id, cstaimpexp) values ('IT14', 'I');\n"
                                     "insert into sta (id, cstaimpexp) values ('DJAI', 'I');\n"
                                     "insert into sta (id, cstaimpexp) values ('LAPI', 'I');\n"
                                     "insert into sta (id, cstaimpexp) values ('EC02', 'EXPORTACION');\n"
                                     "insert into sta (id, cstaimpexp) values ('ET01', 'E');\n"
                                     "insert into sta (id, cstaimpexp) values ('IDA4', 'D');"));
        // Every field in use, except the seller of the exports.
        base().cargar(
            QStringLiteral("USUARIO"),
            QStringLiteral("insert into dest (subreg, Txtidvendedor, Txtidcondventa) values "
                           "('IC04', ' ', null), ('IC06', '', ''), ('IT14', '', ''), ('DJAI', '', ''), "
                           "('LAPI', '', ''), ('EC02', 'x', ''), ('ET01', 'x', ''), ('IDA4', '', '');"));
        // The CUITs match the client '30-1' and broker '20-2' that crearCompleto writes, so the
        // summary shows these names, each with a leading space.
        base().cargar(QStringLiteral("PERSONAL"),
                      QStringLiteral("insert into clientes (cuit, nombre) values ('30-1', 'ACME SA');\n"
                                     "insert into despadu (cuit, nombre) values ('20-2', 'PEREZ JUAN');"));
    }

    // A header with every field the rules ask for: FOB 100, freight and insurance, packages.
    void crearCompleto(const QString& interno, const QString& subregimen, const QString& marca = "N") {
        // The three placeholders bind, in order, the interno, the sub-regime and the mark, which
        // is stored in factura8. FOB 100 is the total the sub-items must reach, and factura9 stays
        // unset so the default package rule applies.
        base().ejecutar(
            QStringLiteral("INTERNOS"),
            QStringLiteral(
                "insert into caratula (interno, idsubreg, idaduana, cuitcliente, cuitdespaduana, idvendedor, "
                "idcondiciondeventa, factura5, factura8, fobdivisas, fobcoddivisas, fobdivcambio, "
                "fletedivisas, "
                "fletecoddivisas, fletedivcambio, segurodivisas, segurocoddivisas, segurodivcambio, BULNRO, "
                "BULCOD, BULTIP, BULPES, BULDES) values (?, ?, '001', '30-1', '20-2', 'V1', 'FOB', 'DEP', ?, "
                "100, 'DOL', 1.5, 10, 'DOL', 1.5, 2, 'DOL', 1.5, 'B-1', '01', 'C', 120.5, '3')"),
            {interno, subregimen, marca});
    }

    // Inserts one sub-item row per amount; an empty vector inserts nothing, so the interno has no
    // sub-items at all.
    void subitems(const QString& interno, const std::vector<double>& fobs) {
        for (double fob : fobs)
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("insert into subitems (interno, fob) values (?, ?)"),
                            {interno, fob});
    }

    // Splices the assignment text into the statement and binds only the interno, so one call may
    // set several columns separated by commas.
    void cambiar(const QString& interno, const QString& asignacion) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update caratula set ") + asignacion +
                            QStringLiteral(" where interno = ?"),
                        {interno});
    }

    // A freshly opened hub pointed at the interno, refreshed once.
    FrmDetalleInterno* refrescar(const QString& interno) {
        // Drops any existing instance so that each refresh starts from a new form with no captions
        // or selections left by an earlier interno; if Existente returns null, delete does
        // nothing.
        delete FrmDetalleInterno::Existente();
        FrmDetalleInterno* h = FrmDetalleInterno::Instancia();
        // The interno is fixed before VerDatos runs; every test follows this order, including
        // those that refresh an already open hub.
        h->FijarInterno(interno);
        h->VerDatos(interno);
        return h;
    }

    // The tests check the WindowText role of the label's palette, expecting black for a complete
    // step and red for an incomplete one.
    static QColor color(QLabel* l) { return l->palette().color(QPalette::WindowText); }
};
// Instantiates the parameterised suite once per engine; GetParam yields the EntityStore::Motor
// value that PocasLecturasSinImportarLosItems checks.
QUENDA_EN_AMBOS_MOTORES(VerDatosTest);

namespace {

// The three flags are the test's own expectations: exportacion decides whether packages and the
// coefficient box apply, temporal gates cmdExportINS and grupo2 gates CmdPrint.
struct Subregimen {
    const char* codigo;
    bool exportacion, temporal, grupo2;
};

// Completos keeps the package number; Incompletos nulls BULNRO; NoSeTransfieren also nulls it but
// sets factura9 to ' 1 ', which must still count as complete even with its surrounding spaces.
enum class Bultos { Completos, Incompletos, NoSeTransfieren };

// Returns the sorted object names of the thirteen task buttons whose enabled state equals
// habilitados, so that the comparison with the expected list does not depend on order.
QStringList botones(FrmDetalleInterno* h, bool habilitados) {
    QStringList r;
    for (QPushButton* b : {h->cmdCaratula, h->CmdSubItems, h->cmdITEM, h->CmdBultos, h->CmdTransMaria,
                           h->CmdPresupuesto, h->Command1, h->CmdHojaVal, h->Command4, h->cmdCertOrig,
                           h->cmdExportINS, h->CmdPrint, h->cmdExportar})
        if (b->isEnabled() == habilitados) r << b->objectName();
    r.sort();
    return r;
}

} // namespace

// Each state of an interno (kind of sub-regime, header, sub-items, re-assembly mark, packages) shows its
// step captions and colours and enables exactly the task buttons that state allows.
TEST_P(VerDatosTest, TablaDeDecision) {
    // Pairs each seeded sub-regime with its expected flags; DJAI and LAPI behave as plain
    // non-exports, apart from their own Command1 and framDJAI rules.
    const Subregimen subregimenes[] = {
        {"IC04", false, false, false}, // import
        {"IC06", false, false, true},  // import with supplies of temporary imports
        {"IT14", false, true, false},  // temporary import
        {"EC02", true, false, true},   // export with supplies
        {"ET01", true, true, false},   // temporary export
        {"IDA4", false, false, false}, // neither import nor export
        {"DJAI", false, false, false}, {"LAPI", false, false, false},
    };
    // One combination of sub-regime, header completeness, sub-item balance, re-assembly mark and
    // package state.
    struct Estado {
        Subregimen s;
        bool cabecera, cuadran, marca;
        Bultos bultos;
    };
    // Eight sub-regimes times 2 × 2 × 2 × 3 give 192 states, each checked against its own interno.
    std::vector<Estado> estados;
    for (const Subregimen& s : subregimenes)
        for (bool cabecera : {true, false})
            for (bool cuadran : {true, false})
                for (bool marca : {true, false})
                    for (Bultos bultos : {Bultos::Completos, Bultos::Incompletos, Bultos::NoSeTransfieren})
                        estados.push_back({s, cabecera, cuadran, marca, bultos});
    int n = 0;
    for (const auto& [s, cabecera, cuadran, marca, bultos] : estados) {
        // The database is not reset inside the loop, so each state gets its own interno, T-1 to
        // T-192, and no rows collide.
        const QString interno = QStringLiteral("T-%1").arg(++n);
        const QString codigo = QString::fromLatin1(s.codigo);
        crearCompleto(interno, codigo, marca ? QStringLiteral("S") : QStringLiteral("N"));
        // A null client is enough to make the header incomplete for every seeded sub-regime.
        if (!cabecera) cambiar(interno, QStringLiteral("cuitcliente = null"));
        // 60 plus 40 equals the header's FOB of 100; 60 alone leaves the sub-items short.
        subitems(interno, cuadran ? std::vector<double>{60, 40} : std::vector<double>{60});
        if (bultos != Bultos::Completos) cambiar(interno, QStringLiteral("BULNRO = null"));
        if (bultos == Bultos::NoSeTransfieren) cambiar(interno, QStringLiteral("factura9 = ' 1 '"));
        // A new host for each state, so messages and the pointer come from this refresh alone.
        UiHost::ScriptedHost host;
        FrmDetalleInterno* h = refrescar(interno);
        // Labels the failure; for example, T-5 is IC04, header complete, sub-items balanced, no
        // mark, packages incomplete (bultos=1).
        const std::string caso = interno.toStdString() + " " + s.codigo +
                                 (cabecera ? " cabecera" : " sin-cabecera") +
                                 (cuadran ? " cuadran" : " no-cuadran") + (marca ? " marca" : " sin-marca") +
                                 " bultos=" + std::to_string(static_cast<int>(bultos));
        SCOPED_TRACE(caso);
        EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(" | ").toStdString();
        // The refresh must leave the pointer as the arrow, whatever path it took.
        EXPECT_EQ(host.puntero, UiHost::vbArrow);

        // What the state should show.
        const bool ok = cabecera && cuadran;
        // The items count as generated only when the interno is complete and carries no
        // re-assembly mark.
        const bool generado = ok && !marca;
        // Both Completos and NoSeTransfieren count as complete packages; only a missing package
        // number without the factura9 flag fails.
        const bool bultosOk = bultos != Bultos::Incompletos;
        const bool djaiLapi = codigo == "DJAI" || codigo == "LAPI";
        EXPECT_EQ(h->InternoCompleto, ok);
        EXPECT_EQ(h->LbEstadoCaratula->text(), cabecera ? "COMPLETO!" : "INCOMPLETO");
        EXPECT_EQ(color(h->LbEstadoCaratula), cabecera ? QColor(Qt::black) : QColor(Qt::red));
        // The sub-item caption stays blank when the header is incomplete, and only then is its
        // colour left unchecked.
        EXPECT_EQ(h->LbEstadoSubItem->text(), !cabecera ? "" : (cuadran ? "COMPLETO!" : "INCOMPLETO"));
        if (cabecera) {
            EXPECT_EQ(color(h->LbEstadoSubItem), cuadran ? QColor(Qt::black) : QColor(Qt::red));
        }
        EXPECT_EQ(h->LbEstadoItem->text(), !ok ? "" : (marca ? "SIN GENERAR" : "GENERADO!"));
        if (ok) {
            EXPECT_EQ(color(h->LbEstadoItem), marca ? QColor(Qt::red) : QColor(Qt::black));
        }
        // The package caption is shown only for exports whose header is complete, whatever the
        // sub-items are.
        const bool bultosVistos = s.exportacion && cabecera;
        EXPECT_EQ(h->LbEstadoBultos->text(), !bultosVistos ? "" : (bultosOk ? "COMPLETO" : "INCOMPLETO"));
        if (bultosVistos) {
            EXPECT_EQ(color(h->LbEstadoBultos), bultosOk ? QColor(Qt::black) : QColor(Qt::red));
        }
        EXPECT_EQ(h->LbEstadoMaria->text(), "");
        // The ordering frame is hidden exactly when the items are generated, and shown in every
        // other state.
        EXPECT_EQ(h->frmOrdenar->isHidden(), generado);
        // The description options appear only for a complete DJAI interno that still carries the
        // mark.
        EXPECT_EQ(h->framDJAI->isHidden(), !(ok && marca && codigo == "DJAI"));
        // The coefficient box follows the sub-regime alone, not the state of the header or
        // sub-items.
        EXPECT_EQ(h->ChCOEF->isEnabled(), s.exportacion);

        // Which buttons: the steps that are never touched, then each task's rule.
        std::map<QString, bool> esperado = {{"cmdCaratula", true}, {"CmdSubItems", true}, {"Command4", true}};
        esperado["cmdITEM"] = ok;
        esperado["CmdPresupuesto"] = ok && !marca;
        // Command1 applies only to DJAI or LAPI, and only once the items are generated.
        esperado["Command1"] = djaiLapi && generado;
        // Packages and certificate: an export follows ok; a non-export that got past the
        // header is disabled; one stopped at the header keeps the layout (packages off,
        // certificate on).
        if (s.exportacion) {
            esperado["CmdBultos"] = ok && !marca;
            esperado["cmdCertOrig"] = ok && !marca;
        } else {
            esperado["CmdBultos"] = false;
            esperado["cmdCertOrig"] = !cabecera;
        }
        // Example for case A: an EC02 that is complete, unmarked and has Incompletos packages
        // expects CmdTransMaria, cmdExportar and cmdExportINS off, CmdPrint on because of grupo2,
        // and CmdHojaVal on.
        if (s.exportacion && ok) { // case A
            esperado["CmdTransMaria"] = bultosOk;
            esperado["cmdExportar"] = bultosOk;
            esperado["cmdExportINS"] = bultosOk && s.temporal;
            esperado["CmdPrint"] = s.grupo2;
            esperado["CmdHojaVal"] = true;
        } else if (codigo == "IDA4" && ok) { // case B
            esperado["CmdTransMaria"] = true;
            esperado["cmdExportar"] = generado;
            esperado["cmdExportINS"] = s.temporal;
            esperado["CmdPrint"] = s.grupo2;
            esperado["CmdHojaVal"] = false; // layout
        } else {                            // case C
            esperado["CmdTransMaria"] = ok;
            esperado["cmdExportar"] = ok;
            esperado["cmdExportINS"] = s.temporal && ok;
            esperado["CmdPrint"] = s.grupo2 && ok;
            esperado["CmdHojaVal"] = false; // layout
        }
        // A marked, complete interno overrides the cases above and disables every task that
        // depends on generated items.
        if (marca && ok)
            for (const char* b : {"CmdTransMaria", "CmdBultos", "cmdCertOrig", "CmdPresupuesto", "CmdHojaVal",
                                  "cmdExportar", "cmdExportINS", "CmdPrint"})
                esperado[QString::fromLatin1(b)] = false;
        // Collects the names expected to be enabled; sorting matches the order botones returns.
        QStringList habilitados;
        for (const auto& [nombre, si] : esperado)
            if (si) habilitados << nombre;
        habilitados.sort();
        EXPECT_EQ(botones(h, true), habilitados);
        // Checks that the enabled and disabled lists together cover all thirteen buttons.
        ASSERT_EQ(botones(h, true).size() + botones(h, false).size(), 13);
    }
}

// The summary shows the header's codes, the broker's and client's names and the counts of items (item 0
// not counted) and of grouped sub-items; an export enables the coefficient box, an import clears it.
TEST_P(VerDatosTest, ResumenDeLaCabecera) {
    UiHost::ScriptedHost host;
    crearCompleto(QStringLiteral("A-1"), QStringLiteral("EC02"));
    // Items 0, 1 and 2 should show as 2, because item 0 is not counted.
    for (int id : {0, 1, 2})
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into item (interno, id) values (?, ?)"),
                        {QStringLiteral("A-1"), id});
    // Three rows that share ID 1 should show as 3, so the rows are counted, not the distinct IDs.
    for (int i = 0; i < 3; ++i)
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into groupsubitems (interno, ID, IDSUB) values (?, 1, ?)"),
                        {QStringLiteral("A-1"), i});
    // A row of another interno, which must not affect A-1's count.
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into item (interno, id) values ('B-9', 5)"));
    FrmDetalleInterno* h = refrescar(QStringLiteral("A-1"));
    EXPECT_EQ(h->LbSubregimen->text(), QStringLiteral("EC02"));
    EXPECT_EQ(h->LbAduana->text(), QStringLiteral("001"));
    // The broker's and client's names are shown with a leading space.
    EXPECT_EQ(h->LbDespa->text(), QStringLiteral(" PEREZ JUAN"));
    EXPECT_EQ(h->LbCliente->text(), QStringLiteral(" ACME SA"));
    EXPECT_EQ(h->LbItem->text(), QStringLiteral("2"));
    EXPECT_EQ(h->LbSubItem->text(), QStringLiteral("3"));
    EXPECT_TRUE(h->ChCOEF->isEnabled());

    // Checked here so that the next refresh can show that an import both disables and unchecks the
    // box.
    h->ChCOEF->setChecked(true);
    crearCompleto(QStringLiteral("A-2"), QStringLiteral("IC04"));
    // Reuses the same instance rather than refrescar, so A-1's state is still on screen; A-2 has
    // no items, hence "0".
    h->FijarInterno(QStringLiteral("A-2"));
    h->VerDatos(QStringLiteral("A-2"));
    EXPECT_FALSE(h->ChCOEF->isEnabled());
    EXPECT_FALSE(h->ChCOEF->isChecked());
    EXPECT_EQ(h->LbItem->text(), QStringLiteral("0"));
}

// Each header rule on its own: which missing or zero value leaves the header incomplete, by sub-regime.
TEST_P(VerDatosTest, ReglasDeLaCabecera) {
    // One header rule under test; completa is the expected outcome both for the caption and for
    // cmdITEM.
    struct Caso {
        const char* subregimen;
        const char* cambio; // assignments of the update, "" for none
        bool completa;
    };
    const Caso casos[] = {
        {"IC04", "", true},
        {"IC04", "idaduana = ''", false},
        {"IC04", "cuitdespaduana = null", false},
        {"IC04", "fobcoddivisas = null", false},
        {"IC04", "fobdivcambio = 0", false},
        {"IC04", "idcondiciondeventa = null", false},
        {"IC04", "factura5 = null", true}, // the depot counts only for sub-regimes ending in "06"
        {"IC06", "factura5 = null", false},
        {"IC04", "idvendedor = null", false},
        {"EC02", "idvendedor = null", true}, // the seller's field is hidden for the sub-regime
        {"DJAI", "idvendedor = null", true},
        {"IC04", "fletedivisas = 0", false},
        {"IC04", "fletedivisas = null", true}, // a Null freight amount passes
        {"IC04", "fletecoddivisas = ''", false},
        {"IC04", "fletedivcambio = 0", false},
        {"IC04", "segurodivisas = null", false},
        {"IC04", "segurocoddivisas = null", false},
        {"IC04", "segurodivcambio = null", false},
        {"LAPI", "fletedivisas = 0, segurodivisas = 0, fletecoddivisas = null", true},
        {"DJAI", "fletedivisas = 0, segurodivisas = 0, segurodivcambio = null", true},
        {"EC02", "fletedivisas = 0, segurodivisas = 0, fletecoddivisas = null, fletedivcambio = 0", true},
        {"IDA4", "fletedivisas = 0, segurodivisas = 0", true},
        {"IC04", "idaduana = null, cuitcliente = '', fobcoddivisas = null", false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const QString interno = QStringLiteral("R-%1").arg(++n);
        crearCompleto(interno, QString::fromLatin1(c.subregimen));
        // An empty string starts with the null character, so no update is run.
        if (*c.cambio) cambiar(interno, QString::fromLatin1(c.cambio));
        // A single sub-item of 100 matches the FOB, so only the header decides completeness.
        subitems(interno, {100});
        UiHost::ScriptedHost host;
        FrmDetalleInterno* h = refrescar(interno);
        SCOPED_TRACE(std::string(c.subregimen) + " " + c.cambio);
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_EQ(h->InternoCompleto, c.completa);
        EXPECT_EQ(h->LbEstadoCaratula->text(), c.completa ? "COMPLETO!" : "INCOMPLETO");
        EXPECT_EQ(color(h->LbEstadoCaratula), c.completa ? QColor(Qt::black) : QColor(Qt::red));
        EXPECT_EQ(h->cmdITEM->isEnabled(), c.completa);
    }
}

// A FOB amount of 0 or a blank sub-regime stop the refresh at once: the other step captions keep what they
// showed, the tasks are disabled and the pointer is back to the arrow.
TEST_P(VerDatosTest, DetencionTempranaConservaLosPasos) {
    crearCompleto(QStringLiteral("A-1"), QStringLiteral("IC04"));
    subitems(QStringLiteral("A-1"), {100});
    FrmDetalleInterno* h = nullptr;
    {
        UiHost::ScriptedHost host;
        h = refrescar(QStringLiteral("A-1"));
    }
    // Precondition: the first refresh must have reached the items step, so that any caption kept
    // afterwards is visible.
    ASSERT_EQ(h->LbEstadoItem->text(), QStringLiteral("GENERADO!"));
    // The changes accumulate on A-1; the second one restores FOB 100 but sets the sub-regime to
    // spaces only, which counts as blank.
    for (const char* cambio : {"fobdivisas = null", "fobdivisas = 100, idsubreg = '  '"}) {
        cambiar(QStringLiteral("A-1"), QString::fromLatin1(cambio));
        UiHost::ScriptedHost host;
        // VerDatos is called on the same instance, so the sub-item and item captions can be seen
        // to keep their earlier text.
        h->VerDatos(QStringLiteral("A-1"));
        SCOPED_TRACE(cambio);
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_EQ(h->LbEstadoCaratula->text(), QStringLiteral("INCOMPLETO"));
        EXPECT_EQ(color(h->LbEstadoCaratula), QColor(Qt::red));
        EXPECT_EQ(h->LbEstadoSubItem->text(), QStringLiteral("COMPLETO!"));
        EXPECT_EQ(h->LbEstadoItem->text(), QStringLiteral("GENERADO!"));
        EXPECT_FALSE(h->cmdITEM->isEnabled());
        EXPECT_FALSE(h->CmdTransMaria->isEnabled());
        EXPECT_FALSE(h->CmdPresupuesto->isEnabled());
        EXPECT_EQ(host.puntero, UiHost::vbArrow);
    }
}

// Sub-items are compared in cents: their total is rounded, the header's FOB amount is not.
TEST_P(VerDatosTest, SubitemsRedondeados) {
    UiHost::ScriptedHost host;
    struct Caso {
        double fob;
        std::vector<double> subitems;
        bool completos;
    };
    // Worked cases: 60.004 + 40 rounds to 100.00 and matches 100; a header of 100.004 is compared
    // as it is and fails against 100; no sub-items fails; 99.99 falls a cent short.
    const Caso casos[] = {
        {100.0, {60.004, 40.0}, true},
        {100.004, {60.0, 40.0}, false},
        {100.0, {}, false},
        {100.0, {99.99}, false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const QString interno = QStringLiteral("S-%1").arg(++n);
        crearCompleto(interno, QStringLiteral("IC04"));
        // The FOB is bound as a parameter so that the fractional value reaches the column exactly.
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update caratula set fobdivisas = ? where interno = ?"),
                        {c.fob, interno});
        subitems(interno, c.subitems);
        FrmDetalleInterno* h = refrescar(interno);
        SCOPED_TRACE(interno.toStdString());
        EXPECT_EQ(h->LbEstadoSubItem->text(), c.completos ? "COMPLETO!" : "INCOMPLETO");
        EXPECT_EQ(h->InternoCompleto, c.completos);
        // The item caption appears only when the sub-items balance, since the header itself is
        // complete.
        EXPECT_EQ(h->LbEstadoItem->text(), c.completos ? "GENERADO!" : "");
    }
}

// An interno whose header row is gone, or whose sub-regime has no field layout, shows as incomplete with one
// message and nothing of the interno shown before.
TEST_P(VerDatosTest, SinCaratulaOSinDiseno) {
    // A-1 is first shown complete, so that what follows proves the earlier captions and names are
    // cleared.
    crearCompleto(QStringLiteral("A-1"), QStringLiteral("EC02"));
    subitems(QStringLiteral("A-1"), {100});
    FrmDetalleInterno* h = nullptr;
    {
        UiHost::ScriptedHost host;
        h = refrescar(QStringLiteral("A-1"));
    }
    ASSERT_TRUE(h->InternoCompleto);

    {
        UiHost::ScriptedHost host;
        // No caratula row exists for this interno.
        h->FijarInterno(QStringLiteral("NO-EXISTE"));
        h->VerDatos(QStringLiteral("NO-EXISTE"));
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto,
                  QStringLiteral("No se encuentra la carátula del interno NO-EXISTE"));
        // The message is expected with icon 0.
        EXPECT_EQ(host.mensajes[0].icono(), 0);
        EXPECT_FALSE(h->InternoCompleto);
        EXPECT_EQ(h->LbEstadoCaratula->text(), QStringLiteral("INCOMPLETO"));
        EXPECT_EQ(color(h->LbEstadoCaratula), QColor(Qt::red));
        EXPECT_EQ(h->LbEstadoItem->text(), QString());
        EXPECT_EQ(h->LbSubregimen->text(), QString());
        EXPECT_EQ(h->LbCliente->text(), QString());
        EXPECT_FALSE(h->ChCOEF->isEnabled());
        for (QPushButton* b : {h->cmdITEM, h->CmdTransMaria, h->CmdPresupuesto, h->cmdExportar,
                               h->cmdExportINS, h->CmdPrint, h->Command1})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(host.puntero, UiHost::vbArrow);
    }
    {
        // IT01 has a header row but no dest or sta row, so the missing layout is the only fault.
        crearCompleto(QStringLiteral("A-2"), QStringLiteral("IT01"));
        subitems(QStringLiteral("A-2"), {100});
        UiHost::ScriptedHost host;
        h = refrescar(QStringLiteral("A-2"));
        // Exactly one message is expected, even though the sub-items balance.
        ASSERT_EQ(host.mensajes.size(), 1u) << host.textos().join(" | ").toStdString();
        EXPECT_EQ(host.mensajes[0].texto,
                  QStringLiteral("No se encuentra la configuración de la carátula para el subrégimen IT01"));
        EXPECT_FALSE(h->InternoCompleto);
        EXPECT_EQ(h->LbEstadoCaratula->text(), QStringLiteral("INCOMPLETO"));
        EXPECT_FALSE(h->cmdITEM->isEnabled());
    }
}

// A table missing from an old database is reported in the refresh's shape, and the refresh goes on: the
// sub-items then count as complete; a missing header counts as incomplete.
TEST_P(VerDatosTest, ErrorSeInformaYSigue) {
    crearCompleto(QStringLiteral("A-1"), QStringLiteral("IC04"));
    // Without the subitems table, the sub-item read fails inside the refresh.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("drop table subitems"));
    UiHost::ScriptedHost host;
    FrmDetalleInterno* h = refrescar(QStringLiteral("A-1"));
    ASSERT_EQ(host.mensajes.size(), 1u);
    // The message starts with a negative numeric code followed by " - ", and it names the section
    // where the error happened.
    EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("-2147217865 - ")))
        << host.mensajes[0].texto.toStdString();
    EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("Seccion Verdatos::")));
    EXPECT_EQ(host.mensajes[0].icono(), 0);
    // After the error the refresh carries on, treating the sub-items as complete, so the item step
    // is still reached.
    EXPECT_EQ(h->LbEstadoSubItem->text(), QStringLiteral("COMPLETO!"));
    EXPECT_EQ(h->LbEstadoItem->text(), QStringLiteral("GENERADO!"));

    // Without the header table the one report is all the user sees, and nothing is complete.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("drop table caratula"));
    // The same host is reused, so its messages are cleared to count only those of the second
    // refresh.
    host.limpiar();
    h->VerDatos(QStringLiteral("A-1"));
    ASSERT_EQ(host.mensajes.size(), 1u) << host.textos().join(" | ").toStdString();
    EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("Seccion Verdatos::")));
    EXPECT_FALSE(h->InternoCompleto);
    EXPECT_EQ(h->LbEstadoCaratula->text(), QStringLiteral("INCOMPLETO"));
    EXPECT_FALSE(h->cmdITEM->isEnabled());
}

// A DJAI interno waiting for assembly offers the description options: with descriptions not sent to the
// item the "no description" option wins, otherwise the user's stored choice is selected.
TEST_P(VerDatosTest, OpcionesDJAI) {
    UiHost::ScriptedHost host;
    // Marked with "S" so that a complete DJAI shows framDJAI, as the decision table expects.
    crearCompleto(QStringLiteral("D-1"), QStringLiteral("DJAI"), QStringLiteral("S"));
    subitems(QStringLiteral("D-1"), {100});
    struct Caso {
        const char* guardado;
        bool noEnviar, mezclaPrevia;
        // A pointer to the radio-button member that should end up checked.
        QRadioButton* FrmDetalleInterno::*elegida;
    };
    // Cases: the global flag selects "no description" unless the mix option was checked before the
    // refresh; a stored value that matches no option leaves the earlier selection in place.
    const Caso casos[] = {
        {"MARIA", true, false, &FrmDetalleInterno::opDJAI_No_Usar_Descripcion},
        {"MARIA", false, false, &FrmDetalleInterno::opDJAI_Usar_Descripcion_Maria},
        {"CATALOGO", false, false, &FrmDetalleInterno::opDJAI_Usar_Descripcion_Catalogo},
        {"MEZCLA", false, false, &FrmDetalleInterno::opDJAI_MezclarDescripciones},
        {"CATALOGO", true, true, &FrmDetalleInterno::opDJAI_Usar_Descripcion_Catalogo},
        {"OTRA", false, true, &FrmDetalleInterno::opDJAI_MezclarDescripciones},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado);
        // Stores the user's choice, which the refresh reads from the QUENDA settings.
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("FLAGS"),
                                  QStringLiteral("DJAI_USAR_DESCRIPCION"), QString::fromLatin1(c.guardado));
        // A global that is shared with other tests; it is reset after the loop so that later tests
        // start from false.
        Global::gNoEnviarDescripcionAlITEM = c.noEnviar;
        // A new instance per case, so no radio selection carries over from the previous case.
        delete FrmDetalleInterno::Existente();
        FrmDetalleInterno* h = FrmDetalleInterno::Instancia();
        h->FijarInterno(QStringLiteral("D-1"));
        // Selected before the refresh to check whether VerDatos overrides an existing choice.
        if (c.mezclaPrevia) h->opDJAI_MezclarDescripciones->setChecked(true);
        h->VerDatos(QStringLiteral("D-1"));
        EXPECT_FALSE(h->framDJAI->isHidden());
        EXPECT_TRUE((h->*c.elegida)->isChecked());
    }
    Global::gNoEnviarDescripcionAlITEM = false;
}

// Export packages: "1" in factura9 needs nothing; code "32" of kind "A" needs only a weight; otherwise every
// package value is needed, and packages to clear that are not a number count as none.
TEST_P(VerDatosTest, ReglasDeBultos) {
    UiHost::ScriptedHost host;
    struct Caso {
        const char* cambio;
        bool completos;
    };
    // The second case passes with factura9 '1' even though its number, weight and count are all
    // missing. With code 32 of kind "A" a missing weight fails, but with kind "B" a missing number
    // fails. 'tres' in BULDES is not a number and counts as no packages.
    const Caso casos[] = {
        {"", true},
        {"factura9 = '1', BULNRO = null, BULPES = 0, BULDES = null", true},
        {"BULCOD = '32', BULTIP = 'A', BULNRO = null, BULDES = null", true},
        {"BULCOD = '32', BULTIP = 'A', BULPES = null", false},
        {"BULCOD = '32', BULTIP = 'B', BULNRO = null", false},
        {"BULDES = 'tres'", false},
        {"BULTIP = ''", false},
        {"BULPES = 0", false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const QString interno = QStringLiteral("B-%1").arg(++n);
        crearCompleto(interno, QStringLiteral("EC02"));
        if (*c.cambio) cambiar(interno, QString::fromLatin1(c.cambio));
        subitems(interno, {100});
        FrmDetalleInterno* h = refrescar(interno);
        SCOPED_TRACE(c.cambio);
        EXPECT_EQ(h->LbEstadoBultos->text(), c.completos ? "COMPLETO" : "INCOMPLETO");
        EXPECT_EQ(color(h->LbEstadoBultos), c.completos ? QColor(Qt::black) : QColor(Qt::red));
        // Packages gate only CmdTransMaria; the interno and CmdPresupuesto stay complete and
        // enabled.
        EXPECT_TRUE(h->InternoCompleto); // packages do not make the interno incomplete
        EXPECT_EQ(h->CmdTransMaria->isEnabled(), c.completos);
        EXPECT_TRUE(h->CmdPresupuesto->isEnabled());
    }
}

// A click waiting in the queue while the panel refreshes is handled after it, against the final states.
TEST_P(VerDatosTest, ClicPendienteVeElEstadoFinal) {
    UiHost::ScriptedHost host;
    crearCompleto(QStringLiteral("A-1"), QStringLiteral("IC04"));
    FrmDetalleInterno* h = refrescar(QStringLiteral("A-1"));
    // Forced on, so the queued slot would read 1 if it ran before the refresh disabled the button.
    h->cmdITEM->setEnabled(true);
    int visto = -1;
    // A zero-delay single shot is queued and runs only when the event loop is processed.
    QTimer::singleShot(0, h, [&] { visto = h->cmdITEM->isEnabled() ? 1 : 0; });
    h->VerDatos(QStringLiteral("A-1")); // sub-items missing: incomplete
    // Still -1, so VerDatos does not process pending events while it refreshes.
    EXPECT_EQ(visto, -1);
    QCoreApplication::processEvents();
    // The slot sees the final state: with no sub-items the interno is incomplete and cmdITEM is
    // off.
    EXPECT_EQ(visto, 0);
}

// Closing the sub-item window refreshes the hub with what was entered there.
TEST_P(VerDatosTest, CerrarSubitemsRefresca) {
    UiHost::ScriptedHost host;
    crearCompleto(QStringLiteral("A-1"), QStringLiteral("IC04"));
    FrmDetalleInterno* h = refrescar(QStringLiteral("A-1"));
    ASSERT_EQ(h->LbEstadoSubItem->text(), QStringLiteral("INCOMPLETO"));
    // Opens the sub-item window from the hub, as the button would.
    h->CmdSubItems_Click();
    // The rows are written while the window is open, so only the refresh on closing can show them.
    subitems(QStringLiteral("A-1"), {100});
    // Closing the window triggers the hub's refresh; no VerDatos call is made here.
    FrmSubItems::Existente()->close();
    EXPECT_EQ(h->LbEstadoSubItem->text(), QStringLiteral("COMPLETO!"));
    EXPECT_TRUE(h->cmdITEM->isEnabled());
}

namespace {
// A callback with the signature sqlite3_trace_v2 expects; it adds one to the int behind its
// context pointer for each traced event.
int contarSentencia(unsigned, void* contador, void*, void*) {
    ++*static_cast<int*>(contador);
    return 0;
}
} // namespace

// The refresh reads the databases in a fixed handful of statements, however many items there are.
TEST_P(VerDatosTest, PocasLecturasSinImportarLosItems) {
    // The statement count relies on SQLite's trace hook, which the other engine does not have.
    if (GetParam() != EntityStore::Motor::SQLite)
        GTEST_SKIP() << "statements are counted on the embedded engine";
    UiHost::ScriptedHost host;
    crearCompleto(QStringLiteral("A-1"), QStringLiteral("EC02"));
    crearCompleto(QStringLiteral("A-2"), QStringLiteral("EC02"));
    // The recursive query yields 0 to 399, that is 400 rows.
    const QString numeros = QStringLiteral(
        "(with recursive n(i) as (select 0 union all select i + 1 from n where i < 399) select i from n)");
    // 400 sub-items of 0.25 add up to the header's FOB of 100, so A-2 is still complete.
    base().ejecutar(QStringLiteral("INTERNOS"),
                    "insert into subitems (interno, fob) select 'A-2', 0.25 from " + numeros);
    // Items 0 to 399 should show as 399, because item 0 is not counted.
    base().ejecutar(QStringLiteral("INTERNOS"),
                    "insert into item (interno, id) select 'A-2', i from " + numeros);
    base().ejecutar(QStringLiteral("INTERNOS"),
                    "insert into groupsubitems (interno, ID, IDSUB) select 'A-2', i, i from " + numeros);
    subitems(QStringLiteral("A-1"), {100});
    QSqlDatabase db = Global::gDAM->Base(QStringLiteral("INTERNOS"));
    // The Qt driver returns the native connection inside a QVariant that holds a sqlite3 pointer.
    auto* handle = *static_cast<sqlite3* const*>(db.driver()->handle().constData());
    int contador = 0;
    // SQLITE_TRACE_STMT reports each statement as it starts, so the counter counts statements run
    // on this connection.
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, contarSentencia, &contador);
    FrmDetalleInterno* h = refrescar(QStringLiteral("A-1"));
    // The baseline comes from A-1, which has a single sub-item.
    const int pocos = contador;
    EXPECT_TRUE(h->InternoCompleto);
    contador = 0;
    h = refrescar(QStringLiteral("A-2"));
    // Tracing is switched off before the asserts, so the pointer to the local counter is not used
    // after this test.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    EXPECT_TRUE(h->InternoCompleto);
    EXPECT_EQ(h->LbItem->text(), QStringLiteral("399"));
    // The same count for 400 rows as for one shows that the refresh does not query once per item
    // or sub-item.
    EXPECT_EQ(contador, pocos);
    // One connection serves every entity: the code tables' and parties' lookups are counted too.
    EXPECT_LE(contador, 8);
}
