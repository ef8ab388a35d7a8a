/*
 * Tests of FrmProrKg, the window that spreads a typed net-kilo total over the groupsubitems rows
 * of item 3 of interno "K-1". The fixture seeds the item and its groups, opens the window bound to
 * the line edit `campo`, records every progress value through AlAvanzar, and presses CmdPror
 * through procesar. filaItem and filasGrupos then read the stored rows back as two-decimal text
 * for comparison. Each test fixes its locale with LocalTemporal, and a ScriptedUiHost captures the
 * messages and answers the modal dialogs.
 */
#include "BaseDePrueba.h"
#include "LocalTemporal.h"

#include "app/Global.h"
#include "liquidation/FrmProrKg.h"
#include "platform/ScriptedUiHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <vector>

namespace {

// One groupsubitems row: vre and vde are stored as valorrelacionestadistica and valorderesp, and
// grupo seeds kgneto from vre when it is positive, else from vde.
struct Grupo {
    int idsub;
    QVariant estadistica, deresp;
    double vre, vde, fob;
};

const QVariant kNulo; // binds a Null

// Null reads as "-", anything else with two decimals, so a stored 33.333 compares as "33.33";
// QString::number ignores the locale, so the text always uses '.' even under the Argentine locale.
QString dos(const QVariant& v) {
    return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2);
}

} // namespace

// The net-kilo proration of item 3 of interno "K-1". Every fixture also holds
// a kilogram group of item 4 and one of item 3 of another interno, which no
// press may touch.
class FrmProrKgTest : public PruebaConBase {
protected:
    // When the base skips the test, the rest is not run. The "7" matches the totalkneto that
    // item() inserts, so an untouched field reads "7".
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        Global::FijarInternoActual(QStringLiteral("K-1"));
        campo.setText(QStringLiteral("7"));
    }
    // The current interno is cleared before the base teardown so no later test inherits "K-1".
    void TearDown() override {
        Global::FijarInternoActual(QString());
        PruebaConBase::TearDown();
    }

    // totalkneto is always seeded as 7, which is why every refused case expects the item row to
    // read "7.00 ...".
    void item(const QVariant& e, const QVariant& d, double vre, double vde, double fobtotal) {
        base().ejecutar("INTERNOS",
                        "insert into item (interno, id, estadistica, deresp, valorrelacionestadistica, valorderesp, "
                        "fobtotal, totalkneto) values ('K-1', 3, ?, ?, ?, ?, ?, 7)",
                        {e, d, vre, vde, fobtotal});
    }
    // A group seeded with vre 40 starts with 40 kilos; one with vre 0 starts with vde, usually 0.
    void grupo(const QString& interno, int id, const Grupo& g) {
        base().ejecutar("INTERNOS",
                        "insert into groupsubitems (interno, id, idsub, estadistica, deresp, "
                        "valorrelacionestadistica, valorderesp, kgneto, fob) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {interno, id, g.idsub, g.estadistica, g.deresp, g.vre, g.vde, g.vre > 0 ? g.vre : g.vde,
                         g.fob});
    }
    // Besides the item's own groups, a group of item 4 and one of item 3 of "K-2" are always
    // added, with FOB 100 and no quantity; otrosIntactos checks that they still read
    // "0.00/0.00/0.00".
    void cargar(const QVariant& e, const QVariant& d, double vre, double vde, double fobtotal,
                const std::vector<Grupo>& grupos) {
        item(e, d, vre, vde, fobtotal);
        for (const Grupo& g : grupos) grupo("K-1", 3, g);
        grupo("K-1", 4, {1, "01", kNulo, 0, 0, 100});
        grupo("K-2", 3, {1, "01", kNulo, 0, 0, 100});
    }
    // Item 3 (FOB 300, no quantity) with three kilogram groups of FOB 100 and no quantity.
    void tresGruposSinCantidad() {
        cargar("01", kNulo, 0, 0, 300,
               {{1, "01", kNulo, 0, 0, 100}, {2, "01", kNulo, 0, 0, 100}, {3, "01", kNulo, 0, 0, 100}});
    }
    // The item's total and quantities: "total vre vde".
    QString filaItem() {
        EntityStore::Recordset rs;
        auto cn = broker().getDataConnectionByEntity("INTERNOS");
        cn->Sql = "select totalkneto, valorrelacionestadistica, valorderesp from item where interno = 'K-1' and id = 3";
        // The three fields are read by position, in the order of the select.
        cn->crearrs(rs);
        return dos(rs.Fields(0)) + " " + dos(rs.Fields(1)) + " " + dos(rs.Fields(2));
    }
    // The item's groups in idsub order: "vre/vde/kgneto" each.
    QString filasGrupos(const QString& interno = "K-1", int id = 3) {
        EntityStore::Recordset rs;
        auto cn = broker().getDataConnectionByEntity("INTERNOS");
        cn->Sql = "select valorrelacionestadistica, valorderesp, kgneto from groupsubitems "
                  "where interno = ? and id = ? order by idsub";
        // The parameters bind by position to interno and id.
        cn->crearrs(rs, {interno, id});
        QStringList filas;
        for (; !rs.Eof(); rs.MoveNext())
            filas << dos(rs.Fields(0)) + "/" + dos(rs.Fields(1)) + "/" + dos(rs.Fields(2));
        return filas.join(' ');
    }
    void otrosIntactos() {
        EXPECT_EQ(filasGrupos("K-1", 4), "0.00/0.00/0.00");
        EXPECT_EQ(filasGrupos("K-2", 3), "0.00/0.00/0.00");
    }
    // A window on item 3 writing into `campo`; the steps of the proration bar are recorded.
    std::unique_ptr<FrmProrKg> ventana() {
        auto frm = std::make_unique<FrmProrKg>("K-1");
        frm->LbItem->setText("3");
        // The proration writes its total into `campo`, a fixture member that outlives every window
        // made here.
        frm->FijarTotalKgNeto(&campo);
        // Each progress value is appended to `pasos`, and the cases compare the whole sequence.
        frm->AlAvanzar = [this](int v) { pasos.push_back(v); };
        frm->show();
        return frm;
    }
    void procesar(FrmProrKg& frm, const QString& valor) {
        // Clearing first keeps only the steps of this press.
        pasos.clear();
        frm.TxtValor->setText(valor);
        QTest::mouseClick(frm.CmdPror, Qt::LeftButton);
    }

    QLineEdit campo;
    std::vector<int> pasos;
};
// Instantiates the parameterized fixture, so every TEST_P below runs once for each parameter the
// macro supplies.
QUENDA_EN_AMBOS_MOTORES(FrmProrKgTest);

// The Part's cases, each a fresh item 3: the rows stored, the message, the bars
// and the item window's field after one press of "Procesar".
TEST_P(FrmProrKgTest, UnaPulsacionPorCaso) {
    // The C locale makes '.' the decimal separator for both the typed value and the text the
    // window shows.
    LocalTemporal c(QLocale::c());
    // %1 is the value as typed, %2 the kilos the groups already hold.
    const QString rechazo = "Item: 3\n\nEl valor ingresado a Prorratear (%1) es menor o igual\n\n"
                            "al total de Kg ingresados en Subitem's (%2)";
    const QString sinCampos = "En los subitem's no se encontro campos para prorratear";
    const std::vector<int> completo = {10, 20, 40, 50, 60, 60, 80, 90, 90, 95, 100};
    // The full-run sequence with one extra step at 30; the table says which cases take it.
    const std::vector<int> completoConKilos = {10, 20, 30, 40, 50, 60, 60, 80, 90, 90, 95, 100};
    struct Caso {
        const char* nombre;
        QVariant e, d;
        double vre, vde, fobtotal;
        std::vector<Grupo> grupos;
        QString tipeado;
        QString item;   // "total vre vde"
        QString grupos_;
        QString mensaje;
        int icono;
        int pb1, pb2;
        QString campo;
        QString txtValor;
        std::optional<std::vector<int>> pasos;
    };
    // Worked first case: FOB 300 over three groups of FOB 100 with 100 typed gives 100*100/300 =
    // 33.333, stored 33.33 three times; these add to 99.99, and the remaining 0.01 goes to the
    // last group, giving 33.34. In the negative case 200*1/3 rounds to 66.67 each, summing 200.01,
    // so 0.01 comes off the last group (66.66). In the second case the 40 kilos already held leave
    // 60 for the groups without quantity: 60*100/300 = 20 and 60*200/300 = 40.
    const Caso casos[] = {
        {"sin cantidades: cuotas por FOB, el resto al último grupo",
         "01", kNulo, 0, 0, 300,
         {{1, "01", kNulo, 0, 0, 100}, {2, "01", kNulo, 0, 0, 100}, {3, "01", kNulo, 0, 0, 100}},
         "100", "100.00 100.00 0.00", "33.33/0.00/33.33 33.33/0.00/33.33 33.34/0.00/33.34", "", 0, 100, 100,
         "100.00", "100.00", completo},
        {"grupos con 40 y un valor de 100: solo los grupos sin cantidad reparten 60",
         "01", kNulo, 0, 0, 400,
         {{1, "01", kNulo, 40, 0, 100}, {2, "01", kNulo, 0, 0, 100}, {3, "01", kNulo, 0, 0, 200}},
         "100", "100.00 80.00 0.00", "40.00/0.00/40.00 20.00/0.00/20.00 40.00/0.00/40.00", "", 0, 100, 100,
         "100.00", "100.00", completoConKilos},
        {"valor igual a los kilos ingresados", "01", kNulo, 0, 0, 200,
         {{1, "01", kNulo, 40, 0, 100}, {2, "01", kNulo, 0, 0, 100}},
         "40", "7.00 0.00 0.00", "40.00/0.00/40.00 0.00/0.00/0.00", rechazo.arg("40", "40"),
         UiHost::vbExclamation, 100, 30, "7", "40.00", std::vector<int>{10, 20, 30}},
        {"valor menor a los kilos ingresados", "01", kNulo, 0, 0, 200,
         {{1, "01", kNulo, 40, 0, 100}, {2, "01", kNulo, 0, 0, 100}},
         "39.5", "7.00 0.00 0.00", "40.00/0.00/40.00 0.00/0.00/0.00", rechazo.arg("39.5", "40"),
         UiHost::vbExclamation, 100, 30, "7", "39.50", std::nullopt},
        {"todos los grupos con cantidad", "01", kNulo, 0, 0, 200,
         {{1, "01", kNulo, 40, 0, 100}, {2, "01", kNulo, 60, 0, 100}},
         "150", "7.00 0.00 0.00", "40.00/0.00/40.00 60.00/0.00/60.00", sinCampos, UiHost::vbExclamation, 100, 0,
         "7", "150.00", std::vector<int>{10, 20, 30, 40, 50, 60}},
        {"ningún grupo en kilos: solo el total", "07", kNulo, 10, 0, 200,
         {{1, "07", kNulo, 10, 0, 100}, {2, "07", "05", 0, 0, 100}},
         "55", "55.00 10.00 0.00", "10.00/0.00/10.00 0.00/0.00/0.00", "", 0, 100, 100, "55.00", "55.00",
         std::vector<int>{10, 20, 40, 50, 60, 90, 90, 95, 100}},
        {"el item con cantidad propia: sin corrección del resto", "01", kNulo, 25, 0, 300,
         {{1, "01", kNulo, 0, 0, 100}, {2, "01", kNulo, 0, 0, 100}, {3, "01", kNulo, 0, 0, 100}},
         "100", "100.00 25.00 0.00", "33.33/0.00/33.33 33.33/0.00/33.33 33.33/0.00/33.33", "", 0, 100, 100,
         "100.00", "100.00", completo},
        {"diferencia 0: ningún grupo corregido", "01", kNulo, 0, 0, 400,
         {{1, "01", kNulo, 0, 0, 100}, {2, "01", kNulo, 0, 0, 300}},
         "100", "100.00 100.00 0.00", "25.00/0.00/25.00 75.00/0.00/75.00", "", 0, 100, 100, "100.00", "100.00",
         completo},
        {"diferencia negativa: restada del último grupo", "01", kNulo, 0, 0, 3,
         {{1, "01", kNulo, 0, 0, 1}, {2, "01", kNulo, 0, 0, 1}, {3, "01", kNulo, 0, 0, 1}},
         "200", "200.00 200.00 0.00", "66.67/0.00/66.67 66.67/0.00/66.67 66.66/0.00/66.66", "", 0, 100, 100,
         "200.00", "200.00", completo},
        {"caso 2: unidad de derecho específico en kilos", "07", "01", 5, 0, 300,
         {{1, "07", "01", 5, 0, 100}, {2, "07", "01", 5, 0, 100}, {3, "07", "01", 5, 0, 100}},
         "100", "100.00 5.00 100.00", "5.00/33.33/33.33 5.00/33.33/33.33 5.00/33.34/33.34", "", 0, 100, 100,
         "100.00", "100.00", completoConKilos},
        {"caso 3: ambas unidades en kilos", "01", "01", 0, 0, 300,
         {{1, "01", "01", 0, 0, 100}, {2, "01", "01", 0, 0, 100}, {3, "01", "01", 0, 0, 100}},
         "10", "10.00 10.00 10.00", "3.33/3.33/3.33 3.33/3.33/3.33 3.34/3.34/3.34", "", 0, 100, 100, "10.00",
         "10.00", completo},
        {"una palabra", "01", kNulo, 0, 0, 300, {{1, "01", kNulo, 0, 0, 100}},
         "diez", "7.00 0.00 0.00", "0.00/0.00/0.00", "El valor a prorratear debe ser numerico",
         UiHost::vbExclamation, 0, 0, "7", "diez", std::vector<int>{}},
        // Mends.
        {"grupos en kilos y en otra unidad: el resto solo entre los de kilos", "01", kNulo, 0, 0, 200,
         {{1, "01", kNulo, 0, 0, 100}, {2, "01", kNulo, 0, 0, 100}, {3, "07", kNulo, 50, 0, 100}},
         "100", "100.00 100.00 0.00", "50.00/0.00/50.00 50.00/0.00/50.00 50.00/0.00/50.00", "", 0, 100, 100,
         "100.00", "100.00", completo},
        {"base 0: ningún campo, nada guardado", "01", kNulo, 0, 0, 150,
         {{1, "01", kNulo, 0, 0, 100}, {2, "01", "05", 10, 0, 50}},
         "100", "7.00 0.00 0.00", "0.00/0.00/0.00 10.00/0.00/10.00", sinCampos, UiHost::vbExclamation, 100, 0,
         "7", "100.00", std::vector<int>{10, 20, 30, 40, 50, 60, 60, 80}},
        {"ningún grupo por encima de la diferencia: falla y nada guardado", "01", kNulo, 0, 0, 300,
         {{1, "01", kNulo, 0, 0, 100}, {2, "01", kNulo, 0, 0, 100}, {3, "01", kNulo, 0, 0, 100}},
         "0.01", "7.00 0.00 0.00", "0.00/0.00/0.00 0.00/0.00/0.00 0.00/0.00/0.00",
         "3021 / Either BOF or EOF is True, or the current record has been deleted. Requested operation "
         "requires a current record. Seccion [Prorratear ItemEx]",
         UiHost::vbCritical, 100, 90, "7", "00.01", std::vector<int>{10, 20, 40, 50, 60, 60, 80, 90, 90}},
    };
    // Each case empties both tables, resets the field to "7" and reseeds, so no case sees rows or
    // text left by the previous one.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        base().ejecutar("INTERNOS", "delete from item");
        base().ejecutar("INTERNOS", "delete from groupsubitems");
        campo.setText("7");
        cargar(k.e, k.d, k.vre, k.vde, k.fobtotal, k.grupos);
        // The host is made before the window, and fresh for each case, so it captures only this
        // press's messages and dialogs.
        UiHost::ScriptedHost host;
        auto frm = ventana();
        procesar(*frm, k.tipeado);
        EXPECT_EQ(filaItem().toStdString(), k.item.toStdString());
        EXPECT_EQ(filasGrupos().toStdString(), k.grupos_.toStdString());
        otrosIntactos();
        if (k.mensaje.isEmpty()) {
            // On failure the captured texts are printed joined by '|'.
            EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
        } else {
            ASSERT_EQ(host.mensajes.size(), 1u);
            EXPECT_EQ(host.mensajes[0].texto, k.mensaje);
            EXPECT_EQ(host.mensajes[0].icono(), k.icono);
        }
        EXPECT_EQ(frm->Pb1->value(), k.pb1);
        EXPECT_EQ(frm->Pb2->value(), k.pb2);
        EXPECT_EQ(campo.text(), k.campo);
        EXPECT_EQ(frm->TxtValor->text(), k.txtValor);
        // A nullopt skips the step check, as in the 39.5 case.
        if (k.pasos) {
            EXPECT_EQ(pasos, *k.pasos);
        }
        // Whatever the outcome, the window stays open and the button is enabled again.
        EXPECT_TRUE(frm->isVisible());
        EXPECT_TRUE(frm->CmdPror->isEnabled());
    }
}

// A second press with the same value after a full run is refused: the groups
// now add up to it. Nothing changes.
TEST_P(FrmProrKgTest, SegundaPulsacionRechazada) {
    // After the first run the groups hold 33.33 + 33.33 + 33.34 = 100, so a second 100 is not
    // above the kilos entered and is refused.
    LocalTemporal c(QLocale::c());
    tresGruposSinCantidad();
    UiHost::ScriptedHost host;
    auto frm = ventana();
    procesar(*frm, "100");
    ASSERT_TRUE(host.mensajes.empty());
    const QString grupos = filasGrupos();
    procesar(*frm, "100");
    EXPECT_EQ(host.textos(), QStringList{"Item: 3\n\nEl valor ingresado a Prorratear (100) es menor o igual\n\n"
                                         "al total de Kg ingresados en Subitem's (100)"});
    EXPECT_EQ(filasGrupos(), grupos);
    EXPECT_EQ(filaItem(), "100.00 100.00 0.00");
}

// With the comma as the user's decimal separator the value is read and shown
// with it, and stored as the number it is.
TEST_P(FrmProrKgTest, ValorConComa) {
    // With the comma as separator, "100,5" is read as 100.5, and 100.5/3 = 33.5 exactly, so no
    // remainder is moved to the last group.
    LocalTemporal l(QLocale(QLocale::Spanish, QLocale::Argentina));
    tresGruposSinCantidad();
    UiHost::ScriptedHost host;
    auto frm = ventana();
    procesar(*frm, "100,5");
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(frm->TxtValor->text(), "100,50");
    EXPECT_EQ(campo.text(), "100,50");
    EXPECT_EQ(filaItem(), "100.50 100.50 0.00");
    EXPECT_EQ(filasGrupos(), "33.50/0.00/33.50 33.50/0.00/33.50 33.50/0.00/33.50");
}

// A failure after the shares and the remainder were written: nothing of the
// press stays and the item window's field keeps its value.
TEST_P(FrmProrKgTest, FallaTrasLasCuotasNoGuardaNada) {
    LocalTemporal c(QLocale::c());
    tresGruposSinCantidad();
    UiHost::ScriptedHost host;
    auto frm = ventana();
    // Step 95 comes after the step-90 values of a full run. The error raised here must undo the
    // whole press: the item total returns to 7 and the groups to 0.
    frm->AlAvanzar = [](int v) {
        if (v == 95) throw AppError(51, "falla de prueba", "prueba");
    };
    procesar(*frm, "100");
    EXPECT_EQ(host.textos(), QStringList{"51 / falla de prueba Seccion [Prorratear ItemEx]"});
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(filaItem(), "7.00 0.00 0.00");
    EXPECT_EQ(filasGrupos(), "0.00/0.00/0.00 0.00/0.00/0.00 0.00/0.00/0.00");
    EXPECT_EQ(campo.text(), "7");
    EXPECT_EQ(frm->Pb1->value(), 100);
    EXPECT_TRUE(frm->isVisible());
    // The window stays usable: the next press runs.
    frm->AlAvanzar = nullptr;
    host.limpiar();
    procesar(*frm, "100");
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(campo.text(), "100.00");
}

// While a run is under way a second "Procesar", Escape and the close box do
// nothing; afterwards Escape closes the window.
TEST_P(FrmProrKgTest, DuranteLaCorridaNadaInterrumpe) {
    LocalTemporal c(QLocale::c());
    tresGruposSinCantidad();
    UiHost::ScriptedHost host;
    auto frm = ventana();
    int intentos = 0;
    // Only the step-50 call acts. Inside it, a direct CmdPror_Click, a mouse click, Escape on the
    // field and on the window, and close() are all attempted while the run is under way. intentos
    // == 1 afterwards shows that no nested click started a second run that reached 50 again.
    frm->AlAvanzar = [&](int v) {
        if (v != 50) return;
        ++intentos;
        EXPECT_TRUE(frm->EnCurso());
        EXPECT_FALSE(frm->CmdPror->isEnabled());
        frm->CmdPror_Click();
        QTest::mouseClick(frm->CmdPror, Qt::LeftButton);
        QTest::keyClick(frm->TxtValor, Qt::Key_Escape);
        QTest::keyClick(frm.get(), Qt::Key_Escape);
        frm->close();
        EXPECT_TRUE(frm->isVisible());
    };
    procesar(*frm, "100");
    EXPECT_EQ(intentos, 1);
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(filasGrupos(), "33.33/0.00/33.33 33.33/0.00/33.33 33.34/0.00/33.34");
    EXPECT_TRUE(frm->isVisible());
    EXPECT_FALSE(frm->EnCurso());
    // Once EnCurso is false, the same Escape that was ignored mid-run closes the window.
    QTest::keyClick(frm->TxtValor, Qt::Key_Escape);
    EXPECT_FALSE(frm->isVisible());
}

// F6 in the item window's net-kilo field: the window opens modally over the
// item window for the item shown, titled and laid out as the system shows it;
// a press writes the total into the field; Escape closes it.
TEST_P(FrmProrKgTest, AbiertaDesdeLaVentanaDelItem) {
    LocalTemporal c(QLocale::c());
    tresGruposSinCantidad();
    UiHost::ScriptedHost host;
    QWidget ventanaItem;
    bool visto = false;
    // The scripted host calls this callback when the modal opens, so the checks and the press
    // happen while Mostrar is still running.
    host.modales.push_back([&](QDialog& d) {
        auto& frm = static_cast<FrmProrKg&>(d);
        visto = true;
        EXPECT_EQ(frm.parentWidget(), &ventanaItem);
        EXPECT_EQ(frm.windowTitle(), "Porrateo Total Kg Total Neto");
        EXPECT_EQ(frm.LbItem->text(), "3");
        EXPECT_EQ(frm.Label1->text(), "Item Nro.:");
        EXPECT_EQ(frm.Label2->text(), "Total Kg Neto a Prorratear:");
        EXPECT_EQ(frm.CmdPror->text(), "Procesar");
        EXPECT_EQ(frm.Pb1->maximum(), 100);
        EXPECT_EQ(frm.Pb2->minimum(), 0);
        frm.TxtValor->setFocus();
        QTest::keyClicks(frm.TxtValor, "100");
        QTest::mouseClick(frm.CmdPror, Qt::LeftButton);
        EXPECT_EQ(frm.Pb1->value(), 100);
        EXPECT_EQ(frm.Pb2->value(), 100);
        QTest::keyClick(frm.TxtValor, Qt::Key_Escape);
        EXPECT_FALSE(frm.isVisible());
    });
    // Mostrar returns only after the callback has closed the dialog, so the field and the item row
    // can be checked right after it.
    FrmProrKg::Mostrar(&ventanaItem, "K-1", 3, &campo);
    EXPECT_TRUE(visto);
    // The host records each shown modal by its class name.
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmProrKg"});
    EXPECT_EQ(campo.text(), "100.00");
    EXPECT_EQ(filaItem(), "100.00 100.00 0.00");
}
