/*
 * Checks the carátula's amount boxes: the dollar labels recomputed as amount or rate text changes,
 * the rate check on leaving a rate box against the divisas table, the two-decimal format on
 * leaving, the insurance from its percentage, the client's percentages on Enter in FOB, the region
 * rule for numbers, and the proration-codes window. SetUp loads interno I-1 into f once per test
 * with change marking off. Tests drive the boxes by setText, key events or the handlers called
 * directly, then read labels, boxes or stored rows. TearDown puts back the C locale that some
 * tests change.
 */
#include "CaratulaDePrueba.h"

#include "app/FrmPrincipal.h"
#include "caratula/FrmABMProrrateos.h"
#include "internos/AbrirInterno.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VbKeys.h"

#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

class ImportesTest : public CaratulaDePrueba {
protected:
    void SetUp() override {
        CaratulaDePrueba::SetUp();
        // Returns early when the base fixture skipped or failed, so nothing is created without a
        // database.
        if (IsSkipped() || HasFatalFailure()) return;
        crearInterno("I-1");
        f = cargar("I-1");
        // Marking is off after loading, so the test's edits do not set the change mark.
        // ControlDeCambio turns it on itself where needed.
        Global::gMarcarCambiosCaratula = false;
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        CaratulaDePrueba::TearDown();
    }
    // The stored rate of currency id, read from divisas.imp.
    double cambioGuardado(const QString& id) {
        return base().valor("INTERNOS", "select imp from divisas where id = ?", {id}).toDouble();
    }
    FrmCaratula* f = nullptr;
};
QUENDA_EN_AMBOS_MOTORES(ImportesTest);

// The dollar labels follow amount x rate while both are numbers, and keep what they showed otherwise.
TEST_P(ImportesTest, DolaresDeCadaFila) {
    // Pointers to members let one loop run the FOB, freight and insurance rows.
    struct Caso {
        QLineEdit* FrmCaratula::*importe;
        QLineEdit* FrmCaratula::*cambio;
        QLabel* FrmCaratula::*dolares;
        QString monto, tasa, esperado;
    };
    // 1000 × 1 shows "1000.00". A rate of 0 shows a bare "0". The comma rate "1,08" gives 108.00.
    // Letters, and "1.234,5" with a grouping point, leave "antes".
    const Caso casos[] = {
        {&FrmCaratula::Txtfobdivisas, &FrmCaratula::TxtDivValorFob, &FrmCaratula::TxtDolFob, "1000", "1", "1000.00"},
        {&FrmCaratula::Txtfobdivisas, &FrmCaratula::TxtDivValorFob, &FrmCaratula::TxtDolFob, "1000", "0", "0"},
        {&FrmCaratula::Txtfletedivisas, &FrmCaratula::TxtDivValorFlete, &FrmCaratula::TxtDolFlete, "100", "1,08",
         "108.00"},
        {&FrmCaratula::Txtfletedivisas, &FrmCaratula::TxtDivValorFlete, &FrmCaratula::TxtDolFlete, "abc", "1",
         "antes"},
        {&FrmCaratula::Txtsegurodivisas, &FrmCaratula::TxtDivValorSeguro, &FrmCaratula::TxtDolSeguro, "12.5", "x",
         "antes"},
        {&FrmCaratula::Txtsegurodivisas, &FrmCaratula::TxtDivValorSeguro, &FrmCaratula::TxtDolSeguro, "1.234,5",
         "1", "antes"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.monto + " x " + c.tasa).toStdString());
        (f->*c.importe)->clear();
        (f->*c.dolares)->setText("antes");
        (f->*c.cambio)->setText(c.tasa);
        (f->*c.importe)->setText(c.monto);
        EXPECT_EQ((f->*c.dolares)->text(), c.esperado);
    }
}

// Leaving a rate box: empty code, unknown currency, equal rate (no mark), a
// different rate answered Yes (stored) and No, a rate that is not a number.
TEST_P(ImportesTest, ControlDeCambio) {
    UiHost::ScriptedHost host;
    // queda is the rate box text after leaving it, guardado the stored divisas rate, marca whether
    // the change mark ends as "S", and mensajes the expected texts.
    struct Caso {
        QString codigo, tipeado;
        std::optional<int> respuesta;
        QString queda;
        double guardado;
        bool marca;
        QStringList mensajes;
    };
    const QString pregunta = "El valor ingresado por usted es 1.100000 este valor no corresponde al que tiene "
                             "guardado en la tabla de Divisas que es 1.080000, desea guardar el nuevo valor como "
                             "predeterminado.";
    // An empty code blanks the box and marks it. An unknown code also reports. An equal rate is
    // rewritten with six decimals and left unmarked. 1.1 against 1.08 asks the question: No keeps
    // 1.08 stored, Yes stores 1.1 and confirms.
    const Caso casos[] = {
        {"", "5", {}, "", 1.08, true, {}},
        {"ZZZ", "5", {}, "", 1.08, true, {"No se encontro codigo de DIVISAS en base."}},
        {"060", "1,08", {}, "1.080000", 1.08, false, {}},
        {"060", "1.1", UiHost::vbNo, "1.100000", 1.08, true, {pregunta}},
        {"060", "1.1", UiHost::vbYes, "1.100000", 1.1, true, {pregunta, "Valor Guardado Correctamente."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.codigo + " " + c.tipeado).toStdString());
        host.limpiar();
        // The Yes case stores 1.1, so the rate is reset to 1.08 before every case.
        base().ejecutar("INTERNOS", "update divisas set imp = 1.08 where id = '060'");
        if (c.respuesta) host.respuestas.push_back(*c.respuesta);
        fijar("I-1", "factura8 = 'N'", {});
        // Marking is on while the code is set, off while the rate is typed, and on again for the
        // leave step. The row reset is repeated right before that step, so the mark checked below
        // comes only from TxtDivValorFlete_LostFocus.
        Global::gMarcarCambiosCaratula = true;
        f->TxtCodDivFlete->setText(c.codigo);
        Global::gMarcarCambiosCaratula = false;
        f->TxtDivValorFlete->setText(c.tipeado);
        Global::gMarcarCambiosCaratula = true;
        fijar("I-1", "factura8 = 'N'", {});
        f->TxtDivValorFlete_LostFocus();
        EXPECT_EQ(f->TxtDivValorFlete->text(), c.queda);
        EXPECT_DOUBLE_EQ(cambioGuardado("060"), c.guardado);
        EXPECT_EQ(marca("I-1"), c.marca ? "S" : "N");
        EXPECT_TRUE(Global::gMarcarCambiosCaratula);
        EXPECT_EQ(host.textos(), c.mensajes);
    }
    // A rate that is not a number is refused by the check and never stored.
    host.limpiar();
    base().ejecutar("INTERNOS", "update divisas set imp = 1.08 where id = '060'");
    f->TxtCodDivFlete->setText("060");
    f->TxtDivValorFlete->setText("uno");
    f->TxtDivValorFlete_LostFocus();
    EXPECT_EQ(f->TxtDivValorFlete->text(), "");
    EXPECT_DOUBLE_EQ(cambioGuardado("060"), 1.08);
    // Only the check's refusal is shown; no question about storing follows.
    EXPECT_EQ(host.mensajes.size(), 1u);
}

// Amounts and the percentage are written "00.00" on leaving when they are numbers.
TEST_P(ImportesTest, FormatoAlSalir) {
    // "1234,5" becomes "1234.50". Text that is not a number, like "flete", is left as typed.
    f->Txtfobdivisas->setText("1234,5");
    f->Txtfobdivisas_LostFocus();
    EXPECT_EQ(f->Txtfobdivisas->text(), "1234.50");
    f->Txtfletedivisas->setText("flete");
    f->Txtfletedivisas_LostFocus();
    EXPECT_EQ(f->Txtfletedivisas->text(), "flete");
    // The percentage gets two integer digits: "1.5" becomes "01.50".
    f->txtPorc->setText("1.5");
    f->txtPorc_LostFocus();
    EXPECT_EQ(f->txtPorc->text(), "01.50");
}

// The insurance from its percentage, at every key released in the box: the Part's cases.
TEST_P(ImportesTest, SeguroDesdeElPorcentaje) {
    struct Caso {
        QString porcentaje, prorratear;
        double totalCodigos;
        QString cambioSeguro;
        QString seguro, dolares;
    };
    // FOB 1000 and freight 100 at rate 1 give 1 % of 1100 = 11.00. The code total of 50 gives
    // 11.50. Adding the amount to prorate, 100, gives 12.50, while "abc" there is ignored. An
    // insurance rate of 2 stores 11/2 = "05.50" and shows 11.00 dollars. With no insurance rate
    // the amount is untouched and the dollars show a bare "11". A bad percentage blanks both, and
    // 0 or empty changes nothing.
    const Caso casos[] = {
        {"1", "", 0, "1", "11.00", "11.00"},
        {"1", "", 50, "1", "11.50", "11.50"},
        {"1", "100", 50, "1", "12.50", "12.50"},
        {"1", "abc", 50, "1", "11.50", "11.50"},
        {"1", "", 0, "2", "05.50", "11.00"},
        {"1", "", 0, "", "sin tocar", "11"},
        {"abc", "", 0, "1", "", ""},
        {"0", "", 0, "1", "sin tocar", "antes"},
        {"", "", 0, "1", "sin tocar", "antes"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.porcentaje + " / " + c.prorratear + " / " + QString::number(c.totalCodigos)).toStdString());
        f->TxtDivValorFob->setText("1");
        f->Txtfobdivisas->setText("1000");
        f->TxtDivValorFlete->setText("1");
        f->Txtfletedivisas->setText("100");
        f->TxtProrratear->setText(c.prorratear);
        Global::gTotalProrrateo = c.totalCodigos;
        f->TxtDivValorSeguro->setText(c.cambioSeguro);
        f->Txtsegurodivisas->setText("sin tocar");
        f->TxtDolSeguro->setText("antes");
        f->txtPorc->setText(c.porcentaje);
        // The computation runs on key release, so setting the text alone would not update the
        // insurance.
        QTest::keyRelease(f->txtPorc, Qt::Key_0);
        EXPECT_EQ(f->Txtsegurodivisas->text(), c.seguro);
        EXPECT_EQ(f->TxtDolSeguro->text(), c.dolares);
    }
    // No freight dollars: nothing is computed.
    f->TxtDivValorFlete->clear();
    f->TxtDolFlete->setText("x");
    f->Txtsegurodivisas->setText("sin tocar");
    f->txtPorc->setText("1");
    QTest::keyRelease(f->txtPorc, Qt::Key_1);
    EXPECT_EQ(f->Txtsegurodivisas->text(), "sin tocar");
}

// Enter in the FOB amount takes the client's percentages; a client without them changes nothing.
TEST_P(ImportesTest, FobConPorcentajesDelCliente) {
    UiHost::ScriptedHost host;
    // Royalties of 10 %: 10 % of 1000 gives the 100.00 to include.
    base().ejecutar("PERSONAL", "update clientes set regalias = 10 where cuit = '30698765432'");
    f->BuscarCliente("30698765432");
    f->Txtfobdivisas->setFocus();
    f->Txtfobdivisas->setText("1000");
    QTest::keyClick(f->Txtfobdivisas, Qt::Key_Return);
    EXPECT_EQ(f->TxtAjustIncluir->text(), "100.00");
    EXPECT_EQ(f->TxtProrratear->text(), "25.00");
    // The proration-codes button is disabled while an amount to prorate is set.
    EXPECT_FALSE(f->CmdProrrat->isEnabled());
    // This client's percentages are not set here. Enter with 2000 leaves both values from the
    // first client.
    f->BuscarCliente("30712345678");
    f->Txtfobdivisas->setText("2000");
    int k = VbKeys::vbKeyReturn;
    f->Txtfobdivisas_KeyPress(k);
    EXPECT_EQ(f->TxtAjustIncluir->text(), "100.00");
    EXPECT_EQ(f->TxtProrratear->text(), "25.00");
    // Emptying the amount to prorate gives the proration codes back.
    f->TxtProrratear->clear();
    EXPECT_TRUE(f->CmdProrrat->isEnabled());
    // "0" counts like empty and keeps the button enabled.
    f->TxtProrratear->setText("0");
    EXPECT_TRUE(f->CmdProrrat->isEnabled());
}

// The number rule under a comma locale and a point locale: either decimal
// separator reads, a grouping separator, blanks inside or letters do not, and
// what reads is exactly the number used.
TEST_P(ImportesTest, ReglaDeNumerosSegunLaRegion) {
    for (const QLocale& region : {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(region);
        // Dollars are shown with the region's separator, so the expected texts are built from it:
        // 1234.5 × 2 shows "2469,00" under Argentina and "2469.00" under the United States.
        const QString sep = region.decimalPoint();
        SCOPED_TRACE(sep.toStdString());
        const struct {
            QString monto;
            QString dolares; // with rate 2; "antes" when the amount is not a number
        } casos[] = {
            {"1234,5", "2469" + sep + "00"}, {"1234.5", "2469" + sep + "00"}, {" 7 ", "14" + sep + "00"},
            {"1.234,5", "antes"},            {"1,234.5", "2469" + sep + "00"},            {"12 5", "antes"},
            {"12a", "antes"},
        };
        f->TxtDivValorFob->setText("2");
        for (const auto& c : casos) {
            f->Txtfobdivisas->clear();
            f->TxtDolFob->setText("antes");
            f->Txtfobdivisas->setText(c.monto);
            EXPECT_EQ(f->TxtDolFob->text(), c.dolares) << c.monto.toStdString();
        }
    }
}

// The proration-codes button opens the window for the carátula's interno; on closing its total is kept.
TEST_P(ImportesTest, BotonCodigos) {
    UiHost::ScriptedHost host;
    // I-1 gets 40 + 10 and OTRO gets 99. The window must total only I-1's codes, 50.
    base().ejecutar("INTERNOS", "insert into prorrateo (interno, codigo, descripcion, valor) values "
                                "('I-1', 'A', 'FLETE INT', 40), ('I-1', 'B', '', 10), ('OTRO', 'A', '', 99)");
    Global::gTotalProrrateo = 0;
    // The host runs this callback when a dialog is shown modally, and records its class name in
    // modalesMostrados.
    host.modales.push_back([](QDialog& d) {
        auto& p = static_cast<FrmABMProrrateos&>(d);
        EXPECT_EQ(p.interno, "I-1");
        QTest::keyClick(p.Lst, Qt::Key_Escape);
    });
    f->CmdProrrat->click();
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmABMProrrateos"});
    EXPECT_DOUBLE_EQ(Global::gTotalProrrateo, 50);
}

// A new user fills FOB, freight and insurance in demo currencies in the main
// window, types two invoices and adds a proration code. Pictures are saved
// when QUENDA_CAPTURA_IMPORTES names a file prefix.
TEST_P(ImportesTest, RecorridoConImportes) {
    UiHost::ScriptedHost host;
    FrmPrincipal principal;
    FrmCaratula* c = abrirEnPrincipal(principal, "R-2");
    ASSERT_NE(c, nullptr);
    // Sets the amount and the currency code, then sends Return to that code box's KeyDown handler
    // so the currency's rate is filled in.
    auto fila = [&](QLineEdit* importe, QLineEdit* divisa, const char* monto, const char* codigo) {
        importe->setText(QString::fromLatin1(monto));
        divisa->setText(QString::fromLatin1(codigo));
        int k = VbKeys::vbKeyReturn;
        if (divisa == c->TxtCoddivfob) c->TxtCoddivfob_KeyDown(k, 0);
        if (divisa == c->TxtCodDivFlete) c->TxtCodDivFlete_KeyDown(k, 0);
        if (divisa == c->TxtCodDivseguro) c->TxtCodDivseguro_KeyDown(k, 0);
    };
    fila(c->Txtfobdivisas, c->TxtCoddivfob, "10000", "060");
    fila(c->Txtfletedivisas, c->TxtCodDivFlete, "500", "DOL");
    // The insurance amount starts at 0. The percentage below then computes it: 1 % of (10800 +
    // 500) = 113.00.
    fila(c->Txtsegurodivisas, c->TxtCodDivseguro, "0", "DOL");
    c->txtPorc->setText("1");
    QTest::keyRelease(c->txtPorc, Qt::Key_1);
    c->TxtFactura->setFocus(Qt::TabFocusReason);
    for (const char* n : {"0001-00012345", "0001-00012346"}) {
        c->TxtFactura->setText(QString::fromLatin1(n));
        QTest::keyClick(c->TxtFactura, Qt::Key_Return);
    }
    // 10800 from 10000 means the 060 rate read is 1.08.
    EXPECT_EQ(c->TxtDolFob->text(), "10800.00");
    EXPECT_EQ(c->TxtDolFlete->text(), "500.00");
    EXPECT_EQ(c->Txtsegurodivisas->text(), "113.00");
    EXPECT_EQ(c->TxtDolSeguro->text(), "113.00");
    EXPECT_EQ(c->LstFact->count(), 2);
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();

    const QString captura = qEnvironmentVariable("QUENDA_CAPTURA_IMPORTES");
    if (!captura.isEmpty()) {
        EXPECT_TRUE(principal.grab().save(captura + "-caratula.png"));
    }
    // Only FLETEINT is added, with F11. GASTOS is typed but escaped before being added, so the
    // total kept on closing is 250.
    host.modales.push_back([&](QDialog& d) {
        auto& p = static_cast<FrmABMProrrateos&>(d);
        p.TxtCodigo->setText("FLETEINT");
        p.TxtDescripcion->setText("FLETE INTERNO");
        p.TxtValor->setText("250");
        QTest::keyClick(p.TxtValor, Qt::Key_F11);
        p.TxtCodigo->setText("GASTOS");
        if (!captura.isEmpty()) {
            EXPECT_TRUE(p.grab().save(captura + "-prorrateo.png"));
        }
        QTest::keyClick(p.TxtValor, Qt::Key_Escape);
        QTest::keyClick(p.Lst, Qt::Key_Escape);
    });
    c->CmdProrrat->click();
    EXPECT_DOUBLE_EQ(Global::gTotalProrrateo, 250);
}
