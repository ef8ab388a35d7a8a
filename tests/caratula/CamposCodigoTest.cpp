/*
 * Tests the code fields of the header form (FrmCaratula) by calling their key handlers directly,
 * or by sending real key events, and then checking the boxes, labels and layout they leave behind.
 * The fixture loads interno K-1 after adding its own currency to the INTERNOS database. pulsar
 * invokes a handler through a member pointer, so one table of cases can cover many fields. Each
 * test builds a UiHost::ScriptedHost. Its queued callbacks (modales) and answers (respuestas) act
 * on each dialog or question as it appears, and the test then inspects the messages and dialog
 * names it recorded. Every modal callback must be queued before the key that opens its dialog.
 */
#include "CaratulaDePrueba.h"
#include "ListaDePrueba.h"

#include "app/FrmListado.h"
#include "app/FrmPrincipal.h"
#include "caratula/FrmLstVendedores.h"
#include "caratula/FrmNewVendedor.h"
#include "internos/AbrirInterno.h"
#include "caratula/FrmListadoDespachante.h"
#include "components/ClientDirectory.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VbKeys.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

class CamposCodigoTest : public CaratulaDePrueba {
protected:
    // The base setup runs first. The early return keeps the insert and the load from running on a
    // skipped or failed fixture, and in that case f stays null.
    void SetUp() override {
        CaratulaDePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A currency of its own, so that the rates do not depend on the demo's.
        base().ejecutar("INTERNOS", "insert into divisas (id, descripcion, imp) values ('001', 'PRUEBA', 2.5)");
        // The currency's rate of 2.5 reappears later as "02.500000" in the rate boxes, once code
        // 001 is looked up or chosen.
        crearInterno("K-1");
        f = cargar("K-1");
    }
    // Set by cargar in SetUp; every test reads and writes the form's widgets through it.
    FrmCaratula* f = nullptr;

    using Manejador = void (FrmCaratula::*)(int&, int);
    // The key is copied into k so the handler can overwrite it, and the shift state is always 0.
    // The returned value lets a test see whether the handler consumed the key; the bank's F6, for
    // example, returns 0.
    int pulsar(Manejador m, int tecla) {
        int k = tecla;
        (f->*m)(k, 0);
        return k;
    }
};
// The TEST_P tests below only run for the parameters this macro instantiates the fixture with.
QUENDA_EN_AMBOS_MOTORES(CamposCodigoTest);

namespace {
// Factories for scripted list dialogs, pushed onto host.modales. elegir picks the entry with the
// given text, and cancelar closes the dialog without a choice.
const auto elegir = ListaDePrueba::Elegir;
const auto cancelar = ListaDePrueba::Cancelar;
} // namespace

// Enter in every code field: zero-fill per field, the lookup, where its result
// goes, and for an unknown code the lookup's message and what is emptied.
TEST_P(CamposCodigoTest, EnterEnCadaCampo) {
    // Member pointers let one row name the box, its handler and the optional label or rate box of
    // any field on the form.
    struct Caso {
        QLineEdit* FrmCaratula::*caja;
        Manejador manejador;
        QString tipeado, queda;
        QLabel* FrmCaratula::*etiqueta; // description label, or nullptr
        QLineEdit* FrmCaratula::*cambio; // rate box, or nullptr
        QString resultado;               // label text or rate
        QString clave;                   // not found: the message's key, else empty
        // Chooses which lookup routine's tag the not-found message must end with.
        bool porId = false;
    };
    // Zero-fill pads numeric codes to three characters ("1" becomes "001", "73" becomes "073") but
    // leaves codes containing letters, such as "A1" or "FOB", as typed. A not-found code is kept
    // in the first seven rows, while the porId rows ("999", "9", "77") empty the box.
    const Caso casos[] = {
        {&FrmCaratula::txtIdAduana1, &FrmCaratula::txtIdAduana1_KeyDown, "1", "001", &FrmCaratula::TxtAduana1,
         nullptr, "BUENOS AIRES", ""},
        {&FrmCaratula::txtIdAduana1, &FrmCaratula::txtIdAduana1_KeyDown, "A1", "A1", &FrmCaratula::TxtAduana1,
         nullptr, "", "ADUANA"},
        {&FrmCaratula::TxtIdAduana2, &FrmCaratula::TxtIdAduana2_KeyDown, "73", "073", &FrmCaratula::TxtAduana2,
         nullptr, "EZEIZA", ""},
        {&FrmCaratula::TxtIdpais, &FrmCaratula::Txtidpais_KeyDown, "310", "310", &FrmCaratula::TxtdescPais, nullptr,
         "CHINA", ""},
        {&FrmCaratula::TxtIdpais, &FrmCaratula::Txtidpais_KeyDown, "9", "009", &FrmCaratula::TxtdescPais, nullptr,
         "", "PAIS"},
        {&FrmCaratula::Txtidcondventa, &FrmCaratula::Txtidcondventa_KeyDown, "FOB", "FOB",
         &FrmCaratula::lbDescConven, nullptr, "FREE ON BOARD", ""},
        {&FrmCaratula::Txtidcondventa, &FrmCaratula::Txtidcondventa_KeyDown, "1", "1", &FrmCaratula::lbDescConven,
         nullptr, "", "CODVENTA"},
        {&FrmCaratula::TxtCoddivfob, &FrmCaratula::TxtCoddivfob_KeyDown, "1", "001", nullptr,
         &FrmCaratula::TxtDivValorFob, "02.500000", ""},
        {&FrmCaratula::TxtCodDivFlete, &FrmCaratula::TxtCodDivFlete_KeyDown, "123", "123", nullptr,
         &FrmCaratula::TxtDivValorFlete, "", "DIVISAS"},
        {&FrmCaratula::TxtCodDivseguro, &FrmCaratula::TxtCodDivseguro_KeyDown, "U", "U", nullptr,
         &FrmCaratula::TxtDivValorSeguro, "", "DIVISAS"},
        {&FrmCaratula::txtDCBancos, &FrmCaratula::txtDCBancos_KeyDown, "11", "011", nullptr, nullptr, "", "", true},
        {&FrmCaratula::txtDCBancos, &FrmCaratula::txtDCBancos_KeyDown, "999", "", nullptr, nullptr, "", "BANCOS",
         true},
        {&FrmCaratula::txtDCEstMerc, &FrmCaratula::txtDCEstMerc_KeyDown, "2", "2", nullptr, nullptr, "", "", true},
        {&FrmCaratula::txtDCEstMerc, &FrmCaratula::txtDCEstMerc_KeyDown, "9", "", nullptr, nullptr, "",
         "ESTADOMERCADERIA", true},
        {&FrmCaratula::txtDCPaisOrigen, &FrmCaratula::txtDCPaisOrigen_KeyDown, "203", "203", nullptr, nullptr, "",
         "", true},
        {&FrmCaratula::txtDCPaisDest, &FrmCaratula::txtDCPaisDest_KeyDown, "77", "", nullptr, nullptr, "", "PAIS",
         true},
    };
    UiHost::ScriptedHost host;
    for (const Caso& c : casos) {
        // The trace names the box and the typed text, so a failing expectation points to its row.
        SCOPED_TRACE((f->*c.caja)->objectName().toStdString() + " " + c.tipeado.toStdString());
        // Clears the messages recorded for the previous row, so the count below covers only this
        // one.
        host.limpiar();
        // "antes" tells a label or rate box the handler left alone apart from one it emptied.
        // Every not-found row with a label or rate box expects "".
        if (c.etiqueta) (f->*c.etiqueta)->setText("antes");
        if (c.cambio) (f->*c.cambio)->setText("antes");
        (f->*c.caja)->setText(c.tipeado);
        pulsar(c.manejador, VbKeys::vbKeyReturn);
        EXPECT_EQ((f->*c.caja)->text(), c.queda);
        if (c.etiqueta) {
            EXPECT_EQ((f->*c.etiqueta)->text(), c.resultado);
        }
        if (c.cambio) {
            EXPECT_EQ((f->*c.cambio)->text(), c.resultado);
        }
        if (c.clave.isEmpty()) {
            EXPECT_TRUE(host.mensajes.empty());
        } else {
            // ASSERT stops this row before mensajes[0] is read on an empty list.
            ASSERT_EQ(host.mensajes.size(), 1u);
            EXPECT_EQ(host.mensajes[0].titulo, "Buscar " + c.clave);
            EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
            EXPECT_TRUE(host.mensajes[0].texto.startsWith("CODIGO INEXISTENTE DE " + c.clave));
            // For example, an unknown bank must end with "[CARATULA.BuscarId.BANCOS]", and an
            // unknown office with "[CARATULA.BUSCARDESCRIPCION.ADUANA]".
            EXPECT_TRUE(host.mensajes[0].texto.endsWith(
                (c.porId ? "[CARATULA.BuscarId." : "[CARATULA.BUSCARDESCRIPCION.") + c.clave + "]"));
        }
    }
    // An empty field looks nothing up.
    host.limpiar();
    // The description is preset to "queda", so an empty code followed by Enter shows it was
    // neither cleared nor replaced.
    f->txtIdAduana1->clear();
    f->TxtAduana1->setText("queda");
    pulsar(&FrmCaratula::txtIdAduana1_KeyDown, VbKeys::vbKeyReturn);
    EXPECT_EQ(f->TxtAduana1->text(), "queda");
    EXPECT_TRUE(host.mensajes.empty());
}

// F6 in the code fields: a choice fills the field (the lists return no
// description, a currency its rate); a cancel leaves field, description and rate as they were.
TEST_P(CamposCodigoTest, F6ElegidoYCancelado) {
    UiHost::ScriptedHost host;
    f->txtIdAduana1->setText("001");
    f->TxtAduana1->setText("BUENOS AIRES");
    // The cancel is queued before F6, so the list opened by the handler consumes it.
    host.modales.push_back(cancelar());
    pulsar(&FrmCaratula::txtIdAduana1_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->txtIdAduana1->text(), "001");
    EXPECT_EQ(f->TxtAduana1->text(), "BUENOS AIRES");
    // Choosing EZEIZA writes code 073 but empties the description, because the list hands back
    // only a code.
    host.modales.push_back(elegir("EZEIZA"));
    pulsar(&FrmCaratula::txtIdAduana1_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->txtIdAduana1->text(), "073");
    EXPECT_EQ(f->TxtAduana1->text(), "");

    // "DOL" and a rate of 7.000000 are preset, so a cancelled F6 has values it must keep.
    f->TxtCoddivfob->setText("DOL");
    f->TxtDivValorFob->setText("7.000000");
    host.modales.push_back(cancelar());
    pulsar(&FrmCaratula::TxtCoddivfob_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->TxtCoddivfob->text(), "DOL");
    EXPECT_EQ(f->TxtDivValorFob->text(), "7.000000");
    // Choosing PRUEBA writes code 001 and the rate of 2.5 inserted in SetUp.
    host.modales.push_back(elegir("PRUEBA"));
    pulsar(&FrmCaratula::TxtCoddivfob_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->TxtCoddivfob->text(), "001");
    EXPECT_EQ(f->TxtDivValorFob->text(), "02.500000");

    // The bank's F6 goes no further; the item defaults take their lists by name.
    host.modales.push_back(elegir("GALICIA"));
    // The returned 0 shows the bank handler zeroed the key after filling the code, which for
    // GALICIA is 007.
    EXPECT_EQ(pulsar(&FrmCaratula::txtDCBancos_KeyDown, VbKeys::vbKeyF6), 0);
    EXPECT_EQ(f->txtDCBancos->text(), "007");
    // These lists are picked by name; USADO gives "2" and BRASIL gives "203", with no message.
    host.modales.push_back(elegir("USADO"));
    pulsar(&FrmCaratula::txtDCEstMerc_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->txtDCEstMerc->text(), "2");
    host.modales.push_back(elegir("BRASIL"));
    pulsar(&FrmCaratula::txtDCPaisOrigen_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->txtDCPaisOrigen->text(), "203");
    EXPECT_TRUE(host.mensajes.empty());

    // F6 typed in the window reaches the field's handler once.
    host.limpiar();
    host.modales.push_back(cancelar());
    // A real key event goes through the window, not through pulsar. The single FrmListado recorded
    // shows the handler ran once for one press.
    QTest::keyClick(f->TxtIdpais, Qt::Key_F6);
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmListado"});
}

// The sub-regime: F6 lays the window out for the chosen code and its type; a
// cancel changes nothing; Enter shows the description and the `dest` layout only.
TEST_P(CamposCodigoTest, Subregimen) {
    UiHost::ScriptedHost host;
    // isVisibleTo asks about the window's layout, whether or not the window itself is on screen.
    auto visible = [](QWidget* w) { return w->isVisibleTo(w->window()); };
    // The office and country description are preset so the import layout below can be seen
    // emptying them.
    f->TxtIdAduana2->setText("073");
    f->TxtdescPais->setText("CHINA");
    // An export code sets TipoOperacion to "E". It shows the second office, the country and the
    // foreign-trade field, and hides the shipment date and its label.
    host.modales.push_back(elegir("DRAWBACK")); // EC02, an export
    pulsar(&FrmCaratula::TxtSubReg_Keydown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->TxtSubReg->text(), "EC02");
    EXPECT_EQ(f->TipoOperacion, "E");
    EXPECT_TRUE(visible(f->TxtAduana2));
    EXPECT_TRUE(visible(f->TxtIdpais));
    EXPECT_TRUE(visible(f->txtDCComiExt));
    EXPECT_FALSE(visible(f->txtFechaEmbarque));
    EXPECT_FALSE(visible(f->lbFechaEmbarque1));

    // The import layout hides and empties the second office and the country description set above.
    // It disables the foreign-trade field and shows the shipment date and the bank, while the DJAI
    // fields stay hidden.
    host.modales.push_back(elegir("FRANQUICIA")); // IC04, an import
    pulsar(&FrmCaratula::TxtSubReg_Keydown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->TxtSubReg->text(), "IC04");
    EXPECT_EQ(f->TipoOperacion, "I");
    EXPECT_FALSE(visible(f->TxtAduana2));
    EXPECT_TRUE(f->TxtAduana2->text().isEmpty());
    EXPECT_TRUE(f->TxtdescPais->text().isEmpty());
    EXPECT_FALSE(visible(f->TxtIdpais));
    EXPECT_FALSE(f->txtDCComiExt->isEnabled());
    EXPECT_TRUE(visible(f->txtFechaEmbarque));
    EXPECT_TRUE(visible(f->txtDCBancos));
    EXPECT_FALSE(visible(f->txtDJAIFechaArriboAprox));

    // DJAI adds its arrival date and its forced-description check box on top of the import layout.
    host.modales.push_back(elegir("ANTICIPADA")); // DJAI
    pulsar(&FrmCaratula::TxtSubReg_Keydown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->TxtSubReg->text(), "DJAI");
    EXPECT_TRUE(visible(f->txtDJAIFechaArriboAprox));
    EXPECT_TRUE(visible(f->chkDJAI_ForzarDescripcionMercaderia));

    // Cancelled: the DJAI controls stay, nothing is laid out again.
    host.modales.push_back(cancelar());
    pulsar(&FrmCaratula::TxtSubReg_Keydown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->TxtSubReg->text(), "DJAI");
    EXPECT_TRUE(visible(f->txtDJAIFechaArriboAprox));
    EXPECT_EQ(f->TipoOperacion, "I");

    // Enter: found lays out by `dest`; not found reports, empties the description, keeps layout and type.
    f->TxtSubReg->setText("EC01");
    pulsar(&FrmCaratula::TxtSubReg_Keydown, VbKeys::vbKeyReturn);
    EXPECT_EQ(f->TxtSubRegDesc->text(), "EXPORTACION A CONSUMO");
    EXPECT_EQ(f->TipoOperacion, "E");
    EXPECT_TRUE(visible(f->txtDATOCOMPRADOR));
    EXPECT_TRUE(host.mensajes.empty());
    // An unknown code gives one "Buscar SUBREG" message and empties the description, but keeps the
    // layout and type from EC01.
    f->TxtSubReg->setText("ZZ99");
    pulsar(&FrmCaratula::TxtSubReg_Keydown, VbKeys::vbKeyReturn);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].titulo, "Buscar SUBREG");
    EXPECT_TRUE(f->TxtSubRegDesc->text().isEmpty());
    EXPECT_EQ(f->TipoOperacion, "E");
    EXPECT_TRUE(visible(f->txtDATOCOMPRADOR));
}

// The broker: Enter only for a numeric CUIT (length and existence checked by
// the lookup); F6 opens the broker list, a choice fills both boxes.
TEST_P(CamposCodigoTest, Despachante) {
    UiHost::ScriptedHost host;
    // A dashed CUIT is not numeric, so Enter does nothing: the name stays "antes" and no message
    // appears. Ten digits gives "Cuit Invalido", an unknown eleven-digit CUIT gives the not-found
    // message, and a known one fills the name.
    const struct {
        QString cuit;
        QString nombre;
        QString mensaje;
    } casos[] = {
        {"20-11111111-2", "antes", ""},
        {"2011111111", "", "Cuit Invalido"},
        {"20999999990", "", "No se encontró el CUIT Ingresado"},
        {"20111111112", "PEREZ MARIA LAURA", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuit.toStdString());
        host.limpiar();
        // The name is reset each row so an untouched name stays distinguishable from one that was
        // emptied.
        f->TxtNombreadu->setText("antes");
        f->TxtCuitAduana->setText(c.cuit);
        pulsar(&FrmCaratula::TxtCuitAduana_KeyDown, VbKeys::vbKeyReturn);
        EXPECT_EQ(f->TxtNombreadu->text(), c.nombre);
        EXPECT_EQ(host.textos(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje});
    }
    // The dialog is cast to the broker list, the row whose text is exactly the CUIT is selected,
    // and LstC is run. LstC fills both the CUIT and the name on the form.
    host.modales.push_back([](QDialog& d) {
        auto& l = static_cast<FrmListadoDespachante&>(d);
        l.Lst->setCurrentItem(l.Lst->findItems("20222222223", Qt::MatchExactly).value(0));
        l.LstC();
    });
    pulsar(&FrmCaratula::TxtCuitAduana_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->TxtCuitAduana->text(), "20222222223");
    EXPECT_EQ(f->TxtNombreadu->text(), "RODRIGUEZ ALBERTO");
    host.modales.push_back(cancelar());
    pulsar(&FrmCaratula::TxtCuitAduana_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->TxtCuitAduana->text(), "20222222223");
    EXPECT_EQ(f->TxtNombreadu->text(), "RODRIGUEZ ALBERTO");
    // Two names recorded mean each F6, the cancelled one included, opened the broker list.
    EXPECT_EQ(host.modalesMostrados, (QStringList{"FrmListadoDespachante", "FrmListadoDespachante"}));
}

// The client: Enter looks it up, F6 opens the client directory; a client
// chosen there is looked up, leaving it without a choice changes nothing.
TEST_P(CamposCodigoTest, Cliente) {
    UiHost::ScriptedHost host;
    f->TxtCUITCliente->setText("30712345678");
    pulsar(&FrmCaratula::TxtCUITCliente_KeyDown, VbKeys::vbKeyReturn);
    EXPECT_EQ(f->TxtNombre->text(), "DISTRIBUIDORA DEL PLATA S.A.");
    // A CUIT chosen in the directory is looked up after acceptance, which fills the name and a
    // PorcentajeVinculacion of 2.5.
    host.modales.push_back([](QDialog& d) {
        auto& c = static_cast<ClientDirectory::FrmClientes&>(d);
        c.cuitElegido = "30698765432";
        c.accept();
    });
    pulsar(&FrmCaratula::TxtCUITCliente_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->TxtCUITCliente->text(), "30698765432");
    EXPECT_EQ(f->TxtNombre->text(), "METALURGICA SAN MARTIN S.R.L.");
    EXPECT_EQ(f->PorcentajeVinculacion, 2.5);
    // Closing the directory without a choice keeps CUIT and name, and shows no message.
    host.modales.push_back(cancelar());
    pulsar(&FrmCaratula::TxtCUITCliente_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->TxtCUITCliente->text(), "30698765432");
    EXPECT_EQ(f->TxtNombre->text(), "METALURGICA SAN MARTIN S.R.L.");
    EXPECT_TRUE(host.mensajes.empty());
}

// The S/N item defaults, the temporary-destination reasons and the authorisation term.
TEST_P(CamposCodigoTest, SNMotivosYPlazo) {
    UiHost::ScriptedHost host;
    const struct {
        QString texto;
        bool valido;
    } sn[] = {{"S", true}, {"s", true}, {"n", true}, {"X", false}, {"", false}};
    for (const auto& c : sn) {
        host.limpiar();
        f->TxtDCRegalias->setText(c.texto);
        pulsar(&FrmCaratula::TxtDCRegalias_KeyDown, VbKeys::vbKeyReturn);
        EXPECT_EQ(f->TxtDCRegalias->text(), c.valido ? c.texto : QString()) << c.texto.toStdString();
        EXPECT_EQ(host.textos(), c.valido ? QStringList{} : QStringList{"No ingresó valores válidos (S/N)"});
    }
    host.limpiar();
    // The standard field follows the same S/N rule: "q" is cleared with one message.
    f->txtDCStandard->setText("q");
    pulsar(&FrmCaratula::txtDCStandard_KeyDown, VbKeys::vbKeyReturn);
    EXPECT_TRUE(f->txtDCStandard->text().isEmpty());
    EXPECT_EQ(host.mensajes.size(), 1u);

    // Without a sub-regime there is no list of reasons: the user is asked for it first.
    host.limpiar();
    // An empty TipoOperacion stands for no sub-regime. F6 then warns with an exclamation and opens
    // no list.
    f->TipoOperacion.clear();
    pulsar(&FrmCaratula::Txtmotdestsusp_KeyDown, VbKeys::vbKeyF6);
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    // With an import type, PERFECCIONAMIENTO gives reason T01 and also fills the term with 360.
    f->TipoOperacion = "I";
    host.modales.push_back(elegir("PERFECCIONAMIENTO"));
    pulsar(&FrmCaratula::Txtmotdestsusp_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->Txtmotdestsusp->text(), "T01");
    EXPECT_EQ(f->TxtPlazoaut->text(), "360");
    host.modales.push_back(cancelar());
    pulsar(&FrmCaratula::Txtmotdestsusp_KeyDown, VbKeys::vbKeyF6);
    EXPECT_EQ(f->Txtmotdestsusp->text(), "T01");

    const struct {
        QString tipeado, queda;
    } plazos[] = {{"1/2/2026", "01-02-2026"}, {"5-3-26", "05-03-2026"}, {"180", "180"},
                  {"1/2", "1/2"},             {"30/02/2026", "30/02/2026"}};
    for (const auto& p : plazos) {
        // The flag is cleared before each row, so every LostFocus call must set it again, even
        // when the text is unchanged.
        Global::gMarcarCambiosCaratula = false;
        f->TxtPlazoaut->setText(p.tipeado);
        f->TxtPlazoaut_LostFocus();
        EXPECT_EQ(f->TxtPlazoaut->text(), p.queda);
        EXPECT_TRUE(Global::gMarcarCambiosCaratula);
    }
}

// The seller field: emptying the code empties the name at once.
TEST_P(CamposCodigoTest, VendedorVacioBorraElNombre) {
    UiHost::ScriptedHost host;
    f->Txtidvendedor->setText("V01");
    pulsar(&FrmCaratula::Txtidvendedor_KeyDown, VbKeys::vbKeyReturn);
    EXPECT_EQ(f->TxtNombreven->text(), "SHANGHAI TRADING CO. LTD.");
    // Blank text alone, with no key pressed, empties the seller's name.
    f->Txtidvendedor->setText("  ");
    EXPECT_TRUE(f->TxtNombreven->text().isEmpty());
    EXPECT_TRUE(host.mensajes.empty());
}

// A new user fills a fresh interno's header by keys inside the main window:
// the sub-regime by F6, the office by Enter, broker and client by F6, a new
// seller added on the spot from its code. Pictures of the window and of the
// seller list are saved when QUENDA_CAPTURA_CAMPOS names a file prefix.
TEST_P(CamposCodigoTest, RecorridoConTeclas) {
    UiHost::ScriptedHost host;
    FrmPrincipal principal;
    // Opens interno R-1 inside the main window. The ASSERT stops the test if no header form came
    // back.
    FrmCaratula* c = abrirEnPrincipal(principal, "R-1");
    ASSERT_NE(c, nullptr);

    host.modales.push_back(elegir("FRANQUICIA"));
    QTest::keyClick(c->TxtSubReg, Qt::Key_F6);
    // Enter after the F6 choice looks up the description IMPORTACION A CONSUMO CON FRANQUICIA.
    QTest::keyClick(c->TxtSubReg, Qt::Key_Return);
    // A typed "1" becomes "001" on Enter, with BUENOS AIRES as its description.
    QTest::keyClicks(c->txtIdAduana1, "1");
    QTest::keyClick(c->txtIdAduana1, Qt::Key_Return);
    // The broker dialog takes the first row by a Return key in the list rather than by a call.
    host.modales.push_back([](QDialog& d) {
        auto& l = static_cast<FrmListadoDespachante&>(d);
        l.Lst->setCurrentItem(l.Lst->topLevelItem(0));
        QTest::keyClick(l.Lst, Qt::Key_Return);
    });
    QTest::keyClick(c->TxtCuitAduana, Qt::Key_F6);
    host.modales.push_back([](QDialog& d) {
        auto& cl = static_cast<ClientDirectory::FrmClientes&>(d);
        cl.cuitElegido = "30712345678";
        cl.accept();
    });
    QTest::keyClick(c->TxtCUITCliente, Qt::Key_F6);
    // Typed in lower case; the saved seller code is expected as "V10".
    QTest::keyClicks(c->Txtidvendedor, "v10");
    // vbYes answers the question to add the unknown seller. The queued FrmNewVendedor callback
    // then fills the name and country, and saves with Return.
    host.respuestas.push_back(UiHost::vbYes);
    host.modales.push_back([](QDialog& d) {
        auto& e = static_cast<FrmNewVendedor&>(d);
        e.TxtNombre->setText("HAMBURG EXPORT GMBH");
        // The position of "438" in cboidPais is used as the index of cboPais, so both combo boxes
        // must list countries in the same order.
        e.cboPais->setCurrentIndex(e.cboidPais->findText("438"));
        QTest::keyClick(e.TxtNombre, Qt::Key_Return);
    });
    QTest::keyClick(c->Txtidvendedor, Qt::Key_Return);

    EXPECT_EQ(c->TxtSubReg->text(), "IC04");
    EXPECT_EQ(c->TxtSubRegDesc->text(), "IMPORTACION A CONSUMO CON FRANQUICIA");
    EXPECT_EQ(c->txtIdAduana1->text(), "001");
    EXPECT_EQ(c->TxtAduana1->text(), "BUENOS AIRES");
    EXPECT_FALSE(c->TxtNombreadu->text().isEmpty());
    EXPECT_EQ(c->TxtNombre->text(), "DISTRIBUIDORA DEL PLATA S.A.");
    EXPECT_EQ(c->Txtidvendedor->text(), "V10");
    EXPECT_EQ(c->TxtNombreven->text(), "HAMBURG EXPORT GMBH");
    EXPECT_FALSE(c->TxtIdAduana2->isVisibleTo(c)); // the layout of an import
    // The order is the add-seller question first, then the confirmation from the new-seller
    // dialog.
    EXPECT_EQ(host.textos(), QStringList({"No se encontro este codigo en la lista de VENDEDORES.\nDesea AGREGARLO a la lista",
                                          "Datos ingresados correctamente."}));

    // Pictures are saved only when the variable is non-empty; its value is used as the file-name
    // prefix.
    const QString captura = qEnvironmentVariable("QUENDA_CAPTURA_CAMPOS");
    if (!captura.isEmpty()) {
        EXPECT_TRUE(principal.grab().save(captura + "-caratula.png"));
        // The global is set before the seller list is built, so the list is ordered by name.
        Global::gVendedorOrderxNombre = true;
        FrmLstVendedores l(c);
        l.show();
        EXPECT_TRUE(l.grab().save(captura + "-vendedores.png"));
    }
}
