#include "CaratulaDePrueba.h"

#include "app/FrmPrincipal.h"
#include "internos/AbrirInterno.h"
#include "platform/ScriptedUiHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <optional>

class FrmCaratulaTest : public CaratulaDePrueba {};
QUENDA_EN_AMBOS_MOTORES(FrmCaratulaTest);

namespace {

bool visible(const QWidget* w) {
    return w->isVisibleTo(w->window());
}

} // namespace

// The layout of each kind of sub-regime, and what a `dest` value hides: only a
// lower-case "x" hides (and empties) a field; the amount rows take their
// currency, rate and dollar label with them; without a `dest` row only the
// payment facility changes.
TEST_P(FrmCaratulaTest, MostrarPorSubregimen) {
    UiHost::ScriptedHost host;
    struct Caso {
        QString codigo;
        bool conFila;
        std::optional<QString> valor; // in Txtfobdivisas, Txtfletedivisas, Txtsegurodivisas and txtDepAlm
        bool banco, bancoHabilitado, nroTransinter, datoComprador, fechaEmbarque, opciones, djai, facilidad,
            comisionesHabilitadas;
    };
    const QString x = QStringLiteral("x");
    const Caso casos[] = {
        // code    row   value           bank  enab  nro    dato   femb   opc    djai   facil  comis
        {"IC01", true, x, true, true, true, false, true, true, false, false, true},
        {"IG34", true, QStringLiteral("X"), true, true, true, false, true, true, false, false, true},
        {"IG01", true, std::nullopt, true, true, true, false, true, true, false, false, true},
        {"TR01", true, x, false, false, true, false, true, false, false, false, true},
        {"EC02", true, std::nullopt, true, true, false, true, false, false, false, false, true},
        {"EG01", true, x, true, true, false, true, false, false, false, false, true},
        {"EC16", true, QStringLiteral("X"), true, true, false, true, false, false, false, true, true},
        {"DJAI", true, std::nullopt, false, false, false, false, false, true, true, false, false},
        // after DJAI the foreign commissions stay disabled: only an export enables them again
        {"DIR1", true, x, true, true, false, false, true, false, false, false, false},
        {"IG05", true, std::nullopt, true, true, true, false, true, true, false, false, false},
        {"ZFE1", true, std::nullopt, true, true, false, false, true, false, false, false, false},
        {"LAPI", true, x, false, false, false, false, true, true, false, false, false},
    };
    base().ejecutar("USUARIO", "delete from dest");
    for (const Caso& c : casos) {
        if (!c.conFila) continue;
        const QVariant v = c.valor ? QVariant(*c.valor) : QVariant(QMetaType(QMetaType::QString));
        base().ejecutar("USUARIO",
                        "insert into dest (subreg, Txtfobdivisas, Txtfletedivisas, Txtsegurodivisas, txtDepAlm, "
                        "txtDCEstMerc) values (?, ?, ?, ?, ?, '')",
                        {c.codigo, v, v, v, v});
    }
    crearInterno("A-1");
    FrmCaratula* f = FrmCaratula::Instancia("A-1");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        for (QLineEdit* b : {f->Txtfobdivisas, f->TxtCoddivfob, f->TxtDivValorFob, f->Txtfletedivisas,
                             f->TxtCodDivFlete, f->TxtDivValorFlete, f->Txtsegurodivisas, f->TxtCodDivseguro,
                             f->TxtDivValorSeguro, f->txtPorc, f->txtDepAlm})
            b->setText("12");
        for (QLabel* l : {f->TxtDolFob, f->TxtDolFlete, f->TxtDolSeguro})
            l->setText("99.00");
        f->Mostrar(c.codigo);
        const bool oculta = c.valor == x;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 f->Txtfobdivisas, f->TxtCoddivfob, f->TxtDivValorFob, f->Txtfletedivisas, f->TxtCodDivFlete,
                 f->TxtDivValorFlete, f->TxtDolFlete, f->Txtsegurodivisas, f->TxtCodDivseguro,
                 f->TxtDivValorSeguro, f->txtPorc, f->TxtDolSeguro, f->txtDepAlm, f->lbDepAlm})
            EXPECT_EQ(visible(w), !oculta) << w->objectName().toStdString();
        for (QLineEdit* b : {f->Txtfobdivisas, f->TxtCoddivfob, f->TxtDivValorFob, f->Txtfletedivisas,
                             f->TxtCodDivFlete, f->TxtDivValorFlete, f->Txtsegurodivisas, f->TxtCodDivseguro,
                             f->TxtDivValorSeguro, f->txtPorc, f->txtDepAlm})
            EXPECT_EQ(b->text().isEmpty(), oculta) << b->objectName().toStdString();
        EXPECT_EQ(f->TxtDolFlete->text().isEmpty(), oculta);
        EXPECT_EQ(f->TxtDolSeguro->text().isEmpty(), oculta);
        // The FOB row's dollar label is never hidden nor emptied.
        EXPECT_TRUE(visible(f->TxtDolFob));
        EXPECT_EQ(f->TxtDolFob->text(), "99.00");
        EXPECT_TRUE(visible(f->txtDCEstMerc));

        EXPECT_EQ(visible(f->txtDCBancos), c.banco);
        EXPECT_EQ(f->txtDCBancos->isEnabled(), c.bancoHabilitado);
        EXPECT_EQ(visible(f->txtNROTRANSINTER), c.nroTransinter);
        EXPECT_EQ(visible(f->lbNROTRANSINTER), c.nroTransinter);
        EXPECT_EQ(visible(f->txtDATOCOMPRADOR), c.datoComprador);
        EXPECT_EQ(visible(f->lbDATOCOMPRADOR), c.datoComprador);
        EXPECT_EQ(visible(f->txtFechaEmbarque), c.fechaEmbarque);
        EXPECT_EQ(f->txtFechaEmbarque->isEnabled(), c.fechaEmbarque);
        EXPECT_EQ(visible(f->lbFechaEmbarque1), c.fechaEmbarque);
        EXPECT_EQ(visible(f->cboOpcionIVA), c.opciones);
        EXPECT_EQ(visible(f->cboOpcionesGanancias), c.opciones);
        for (QWidget* w : std::initializer_list<QWidget*>{f->chkDJAI_ForzarDescripcionMercaderia,
                                                          f->txtDJAI_ForzarDescripcion, f->txtDJAIFechaArriboAprox,
                                                          f->txtDJAIFechaEmbarqueAprox})
            EXPECT_EQ(visible(w), c.djai) << w->objectName().toStdString();
        EXPECT_EQ(visible(f->cboFacilidadPago), c.facilidad);
        EXPECT_EQ(visible(f->lbFacilidadPago), c.facilidad);
        EXPECT_EQ(f->txtDCComiExt->isEnabled(), c.comisionesHabilitadas);
        EXPECT_FALSE(visible(f->TxtFactCon));
    }

    // A code without a `dest` row only switches the payment facility: the rest keeps the last layout.
    f->Mostrar("LAPI");
    f->Mostrar("EC16X");
    EXPECT_FALSE(visible(f->cboFacilidadPago));
    EXPECT_FALSE(visible(f->Txtfletedivisas));
    EXPECT_TRUE(visible(f->cboOpcionIVA));
    base().ejecutar("USUARIO", "delete from dest where subreg = 'EC16'");
    f->Mostrar("EC16");
    EXPECT_TRUE(visible(f->cboFacilidadPago));
    EXPECT_TRUE(visible(f->cboOpcionIVA));
    EXPECT_TRUE(host.mensajes.empty());
}

// The design state of a new window, before any layout: the DJAI boxes, the
// shipping date and the convergence factor hidden; an interno without
// invoices has its invoice list disabled once the window is active.
TEST_P(FrmCaratulaTest, EstadoDeDiseno) {
    UiHost::ScriptedHost host;
    crearInterno("A-1");
    FrmCaratula* f = FrmCaratula::Instancia("A-1");
    for (QWidget* w : std::initializer_list<QWidget*>{f->txtDJAIFechaEmbarqueAprox, f->txtDJAIFechaArriboAprox,
                                                      f->txtDJAI_ForzarDescripcion, f->txtFechaEmbarque,
                                                      f->TxtFactCon})
        EXPECT_FALSE(visible(w)) << w->objectName().toStdString();
    EXPECT_TRUE(visible(f->cboFacilidadPago));
    EXPECT_EQ(f->TxtSubReg->maxLength(), 4);
    EXPECT_EQ(f->TxtFactura->maxLength(), 39);
    EXPECT_EQ(ControlTag::Tag(f->TxtSubReg), "LL-SUBREG");
    EXPECT_EQ(ControlTag::Tag(f->txtDJAI_ForzarDescripcion), "NOENTER");
    EXPECT_FALSE(f->CmdProrrat->autoDefault());
    EXPECT_EQ(f->cboOpcionIVA->count(), 4);
    EXPECT_EQ(f->cboOpcionesGanancias->count(), 5);
    EXPECT_EQ(f->cboOpcionIVA->currentIndex(), -1);
    EXPECT_EQ(f->cboFacilidadPago->currentIndex(), -1);
    EXPECT_FALSE(Global::gMarcarCambiosCaratula);
    f->Form_Activate();
    EXPECT_TRUE(Global::gMarcarCambiosCaratula);
    EXPECT_FALSE(f->LstFact->isEnabled());
    // Every text box takes part in the layout; the sub-regime's own box too.
    EXPECT_EQ(f->CajasDeTexto().size(), 48u);
}

// A freshly created interno: empty codes and texts, zero-formatted amounts, nothing selected, no lookups.
TEST_P(FrmCaratulaTest, CargaInternoNuevo) {
    UiHost::ScriptedHost host;
    crearInterno("N-1");
    FrmCaratula* f = cargar("N-1");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->interno, "N-1");
    EXPECT_EQ(ControlTag::Tag(f), "N-1");
    for (QLineEdit* b : {f->TxtSubReg, f->txtIdAduana1, f->TxtIdAduana2, f->TxtCUITCliente, f->TxtCuitAduana,
                         f->Txtidvendedor, f->TxtCoddivfob, f->TxtProrratear, f->TxtAjustIncluir,
                         f->TxtAjustDeducir, f->TxtKgNeto, f->txtPorc, f->TxtNombre, f->txtFechaEmbarque})
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
    for (QLineEdit* b : {f->Txtfobdivisas, f->Txtfletedivisas, f->Txtsegurodivisas, f->txtDCComiExt})
        EXPECT_EQ(b->text(), "00.00") << b->objectName().toStdString();
    for (QLineEdit* b : {f->TxtDivValorFob, f->TxtDivValorFlete, f->TxtDivValorSeguro})
        EXPECT_EQ(b->text(), "0.000000") << b->objectName().toStdString();
    EXPECT_EQ(f->txtGastosAnterioresFOB->text(), "00.000");
    EXPECT_EQ(f->txtGastosPosterioresFOB->text(), "00.000");
    EXPECT_EQ(f->txtDCStandard->text(), "N");
    EXPECT_EQ(f->TxtDCRegalias->text(), "N");
    EXPECT_EQ(f->TxtFactCon->text(), "0");
    for (QComboBox* c : {f->cboFacilidadPago, f->cboOpcionIVA, f->cboOpcionesGanancias})
        EXPECT_EQ(c->currentIndex(), -1);
    for (QCheckBox* c : {f->chkDCForzarEstMerc, f->chkDCForzarPaisOrigen, f->chkDJAI_ForzarDescripcionMercaderia,
                         f->ChFacturas})
        EXPECT_FALSE(c->isChecked());
    EXPECT_EQ(f->PorcentajeRegalias, 0);
    EXPECT_EQ(f->PorcentajeVinculacion, 0);
}

// A full row: every step puts its column in place, codes show their descriptions
// and the sub-regime lays the window out; loading marks nothing.
TEST_P(FrmCaratulaTest, CargaFilaCompleta) {
    UiHost::ScriptedHost host;
    crearInterno("F-1");
    UserSettings::SaveSetting("QUENDA", "AEC", "F-1", "R");
    fijar("F-1",
          "idsubreg = 'IT14', idaduana = '001', idaduanasal = '073', cuitcliente = '30698765432', "
          "cuitdespaduana = '20111111112', idvendedor = 'V01', anexo_vendedor = 'A1', fobdivisas = 1234.5, "
          "fobcoddivisas = 'DOL', fobdivcambio = 1.25, fletedivisas = 100, fletecoddivisas = '060', "
          "fletedivcambio = 1.1, segurodivisas = 12.345, segurocoddivisas = 'DOL', segurodivcambio = 1, "
          "seguroporcentaje = 1.5, valoraprorratear = 250, ajusteincluir = 10, ajustededucir = 0, "
          "idcondiciondeventa = 'FOB', factorconver = 2.5, idpaisdestino = '310', motivodestsuspensiva = 'M1', "
          "autorizdestsuspensiva = 'AUT', plazoautorizacion = '180', cierreventa = '01/02/2026', "
          "facilidadpago = 'S', facturas = 'S', factura5 = 'DEP 1', DCEstMerc = '1', DCForzarEstMerc = 'S', "
          "DCPaisOrigen = '310', DCForzarPaisOrigen = 'S', DCPaisDestino = '200', DCStandard = 's', "
          "DCRegalias = 'N', DCKgNeto = 1500.25, DCBancos = '011', DCComExt = 3, fechaembarque = ' 15/01/2026 ', "
          "DATOCOMPRADOR = ' COMP ', NROTRANSINTER = ' 77 ', OpcionesIVA = 'IVAAD2', OpcionesGanancias = 'COMERC', "
          "gastos_anteriores_fob = 1.5, gastos_posteriores_fob = 2, DC_DJAI_ForzarDescripcionMercaderia = 'S', "
          "DC_DJAI_DescripcionMercaderia = 'TORNILLOS'",
          {});
    FrmCaratula* f = cargar("F-1");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
    const std::map<QLineEdit*, QString> esperado = {
        {f->TxtSubReg, "IT14"},
        {f->txtIdAduana1, "001"},
        {f->TxtIdAduana2, "073"},
        {f->TxtCUITCliente, "30698765432"},
        {f->TxtNombre, "METALURGICA SAN MARTIN S.R.L."},
        {f->TxtCuitAduana, "20111111112"},
        {f->TxtNombreadu, "PEREZ MARIA LAURA"},
        {f->Txtidvendedor, "V01"},
        {f->txtAnexo_Vendedor, "A1"},
        {f->Txtfobdivisas, "1234.50"},
        {f->TxtCoddivfob, "DOL"},
        {f->TxtDivValorFob, "1.250000"},
        {f->Txtfletedivisas, "100.00"},
        {f->TxtCodDivFlete, "060"},
        {f->TxtDivValorFlete, "1.100000"},
        {f->Txtsegurodivisas, "12.35"},
        {f->TxtCodDivseguro, "DOL"},
        {f->TxtDivValorSeguro, "1.000000"},
        {f->txtPorc, "01.50"},
        {f->TxtProrratear, "250.00"},
        {f->TxtAjustIncluir, "10.00"},
        {f->TxtAjustDeducir, "00.00"},
        {f->Txtidcondventa, "FOB"},
        {f->TxtFactCon, "2.5"},
        {f->TxtIdpais, "310"},
        {f->Txtmotdestsusp, "M1"},
        {f->TxtautdestSusp, "AUT"},
        {f->TxtPlazoaut, "180"},
        {f->TxtCierreVenta, "01/02/2026"},
        {f->txtDepAlm, "DEP 1"},
        {f->txtDCEstMerc, "1"},
        {f->txtDCPaisOrigen, "310"},
        {f->txtDCPaisDest, "200"},
        {f->txtDCStandard, "s"},
        {f->TxtDCRegalias, "N"},
        {f->TxtKgNeto, "1500.25"},
        {f->txtDCBancos, "011"},
        {f->txtDCComiExt, "03.00"},
        {f->txtFechaEmbarque, "15/01/2026"},
        {f->txtDATOCOMPRADOR, "COMP"},
        {f->txtNROTRANSINTER, "77"},
        {f->txtGastosAnterioresFOB, "01.500"},
        {f->txtGastosPosterioresFOB, "02.000"},
    };
    for (const auto& [caja, texto] : esperado)
        EXPECT_EQ(caja->text(), texto) << caja->objectName().toStdString();
    EXPECT_EQ(f->TxtSubRegDesc->text(), "IMPORTACION TEMPORARIA PARA PERFECCIONAMIENTO");
    EXPECT_EQ(f->TipoOperacion, "I");
    EXPECT_EQ(f->TxtAduana1->text(), "BUENOS AIRES");
    EXPECT_EQ(f->TxtAduana2->text(), "EZEIZA");
    EXPECT_EQ(f->lbDescConven->text(), "FREE ON BOARD");
    EXPECT_EQ(f->TxtdescPais->text(), "CHINA");
    EXPECT_EQ(f->cboFacilidadPago->currentIndex(), 0);
    EXPECT_TRUE(f->ChFacturas->isChecked());
    EXPECT_TRUE(f->chkDCForzarEstMerc->isChecked());
    EXPECT_TRUE(f->chkDCForzarPaisOrigen->isChecked());
    EXPECT_EQ(f->cboOpcionIVA->currentText(), "Importación definitiva de cosas muebles");
    EXPECT_EQ(f->cboOpcionesGanancias->currentIndex(), 2);
    EXPECT_TRUE(f->chkDJAI_ForzarDescripcionMercaderia->isChecked());
    EXPECT_EQ(f->txtDJAI_ForzarDescripcion->toPlainText(), "TORNILLOS");
    EXPECT_EQ(f->PorcentajeRegalias, 3);
    EXPECT_EQ(f->PorcentajeVinculacion, 2.5);
    // The layout of IT14: the temporary-destination boxes in use, the exit office hidden.
    EXPECT_TRUE(visible(f->Txtmotdestsusp));
    EXPECT_FALSE(visible(f->TxtIdAduana2));
    EXPECT_FALSE(visible(f->lbAduSal));
    // No force warning and no mark while loading; the stored tariff answer stays.
    EXPECT_EQ(marca("F-1"), "N");
    EXPECT_EQ(UserSettings::GetSetting("QUENDA", "AEC", "F-1"), "R");
    EXPECT_TRUE(Global::gMarcarCambiosCaratula);

    // A second press refills what the row holds; what it does not write stays.
    f->Txtfobdivisas->setText("1");
    f->TxtPlazoaut->setText("999");
    fijar("F-1", "fobdivisas = 10, plazoautorizacion = null, seguroporcentaje = 0", {});
    host.limpiar();
    EXPECT_EQ(cargar("F-1"), f);
    EXPECT_EQ(f->Txtfobdivisas->text(), "10.00");
    EXPECT_EQ(f->TxtPlazoaut->text(), "");
    EXPECT_EQ(f->txtPorc->text(), "01.50");
    EXPECT_EQ(marca("F-1"), "S"); // the two edits by hand marked the interno; the refill did not add to it
    EXPECT_TRUE(host.mensajes.empty());
}

// Step by step cases of the load: payment facility, insurance percentage, option codes, DJAI dates.
TEST_P(FrmCaratulaTest, CargaCasosPorColumna) {
    UiHost::ScriptedHost host;
    crearInterno("C-1");
    struct Caso {
        const char* asignacion;
        QVariantList valores;
        std::function<void(FrmCaratula*)> comprobar;
    };
    const Caso casos[] = {
        {"facilidadpago = ?", {"s"}, [](FrmCaratula* f) { EXPECT_EQ(f->cboFacilidadPago->currentIndex(), -1); }},
        {"facilidadpago = ?", {"N"}, [](FrmCaratula* f) { EXPECT_EQ(f->cboFacilidadPago->currentIndex(), 1); }},
        {"seguroporcentaje = ?", {0}, [](FrmCaratula* f) { EXPECT_EQ(f->txtPorc->text(), "sin tocar"); }},
        {"seguroporcentaje = ?", {-2}, [](FrmCaratula* f) { EXPECT_EQ(f->txtPorc->text(), "sin tocar"); }},
        {"seguroporcentaje = ?", {2.456}, [](FrmCaratula* f) { EXPECT_EQ(f->txtPorc->text(), "02.46"); }},
        {"OpcionesIVA = ?, OpcionesGanancias = ?",
         {"COMERC", "USOPAR"},
         [](FrmCaratula* f) {
             EXPECT_EQ(f->cboOpcionIVA->currentIndex(), -1);
             EXPECT_EQ(f->cboOpcionesGanancias->currentIndex(), 4);
         }},
        {"OpcionesIVA = ?, OpcionesGanancias = ?",
         {"NOCONTESTA", "noconTESTA"},
         [](FrmCaratula* f) {
             EXPECT_EQ(f->cboOpcionIVA->currentIndex(), 0);
             EXPECT_EQ(f->cboOpcionesGanancias->currentIndex(), -1);
         }},
        {"DJAI_FECHA_EMB_APROX = ?, DJAI_FECHA_ARRIB_APROX = ?",
         {QDateTime(QDate(2026, 3, 4), QTime(0, 0)), QVariant(QMetaType(QMetaType::QDateTime))},
         [](FrmCaratula* f) {
             EXPECT_EQ(f->txtDJAIFechaEmbarqueAprox->text(), "04/03/2026");
             EXPECT_EQ(f->txtDJAIFechaArriboAprox->text(), "");
         }},
        {"DCForzarEstMerc = ?, facturas = ?",
         {"s", "N"},
         [](FrmCaratula* f) {
             EXPECT_FALSE(f->chkDCForzarEstMerc->isChecked());
             EXPECT_TRUE(f->ChFacturas->isChecked()); // only "S" touches it
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.asignacion);
        delete FrmCaratula::Existente();
        fijar("C-1", "seguroporcentaje = null, facturas = null, OpcionesIVA = null, OpcionesGanancias = null", {});
        fijar("C-1", c.asignacion, c.valores);
        FrmCaratula* f = FrmCaratula::Instancia("C-1");
        f->txtPorc->setText("sin tocar");
        f->ChFacturas->setChecked(true);
        EXPECT_EQ(cargar("C-1"), f);
        c.comprobar(f);
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// The client lookup: an empty CUIT is refused; a client found shows its name
// and replaces the two percentages; another client without them puts them back to 0.
TEST_P(FrmCaratulaTest, BuscarCliente) {
    UiHost::ScriptedHost host;
    crearInterno("B-1");
    FrmCaratula* f = cargar("B-1");
    f->BuscarCliente("  ");
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, "Falta ingresar CUIT como parametro");
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbInformation);
    EXPECT_TRUE(host.modalesMostrados.isEmpty());

    f->BuscarCliente("30698765432");
    EXPECT_EQ(f->TxtNombre->text(), "METALURGICA SAN MARTIN S.R.L.");
    EXPECT_EQ(f->PorcentajeRegalias, 3);
    EXPECT_EQ(f->PorcentajeVinculacion, 2.5);
    f->BuscarCliente("30712345678");
    EXPECT_EQ(f->TxtNombre->text(), "DISTRIBUIDORA DEL PLATA S.A.");
    EXPECT_EQ(f->PorcentajeRegalias, 0);
    EXPECT_EQ(f->PorcentajeVinculacion, 0);
    EXPECT_EQ(host.punteros.back(), UiHost::vbArrow);

    // A CUIT that is not a client opens the picker; left without a choice, the name stays.
    host.modales.push_back([](QDialog& d) { d.reject(); });
    f->BuscarCliente("20999999990");
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmClientes"});
    EXPECT_EQ(f->TxtNombre->text(), "DISTRIBUIDORA DEL PLATA S.A.");
}

// A stored client missing from the client table opens the picker while the
// carátula is loaded, before the window is shown.
TEST_P(FrmCaratulaTest, ClienteInexistenteAbreElSelector) {
    UiHost::ScriptedHost host;
    crearInterno("B-2");
    fijar("B-2", "cuitcliente = ?", {"20999999990"});
    bool visibleAlElegir = true;
    host.modales.push_back([&](QDialog& d) {
        visibleAlElegir = FrmCaratula::Existente() && FrmCaratula::Existente()->isVisible();
        d.reject();
    });
    FrmCaratula* f = cargar("B-2");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmClientes"});
    EXPECT_FALSE(visibleAlElegir);
    EXPECT_TRUE(f->isVisible());
}

// Change tracking: once active, typing in a tracked box marks the interno and
// clears its tariff answer; in a field that keeps it off, nothing is marked until the focus leaves.
TEST_P(FrmCaratulaTest, SeguimientoDeCambios) {
    UiHost::ScriptedHost host;
    crearInterno("T-1");
    FrmCaratula* f = cargar("T-1");
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    ASSERT_TRUE(Global::gMarcarCambiosCaratula);

    // An "off" field: focus in, type, nothing is marked; leaving it turns the tracking back on.
    f->TxtCuitAduana->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(Global::gMarcarCambiosCaratula);
    QTest::keyClicks(f->TxtCuitAduana, "2011");
    EXPECT_EQ(marca("T-1"), "N");
    // Coming back to the window with the focus in that field keeps the tracking off.
    f->Form_Activate();
    EXPECT_FALSE(Global::gMarcarCambiosCaratula);
    f->Txtfobdivisas->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(Global::gMarcarCambiosCaratula);

    UserSettings::SaveSetting("QUENDA", "AEC", "T-1", "P");
    QTest::keyClicks(f->Txtfobdivisas, "5");
    EXPECT_EQ(marca("T-1"), "S");
    EXPECT_TRUE(UserSettings::GetSetting("QUENDA", "AEC", "T-1").isEmpty());

    // Codes are typed in capitals, the caret kept.
    f->TxtSubReg->setFocus(Qt::TabFocusReason);
    f->TxtSubReg->clear();
    QTest::keyClicks(f->TxtSubReg, "ic");
    EXPECT_EQ(f->TxtSubReg->text(), "IC");
    f->TxtSubReg->setCursorPosition(1);
    QTest::keyClicks(f->TxtSubReg, "x");
    EXPECT_EQ(f->TxtSubReg->text(), "IXC");
    EXPECT_EQ(f->TxtSubReg->cursorPosition(), 2);
    QTest::keyClicks(f->txtDepAlm, "ab");
    EXPECT_EQ(f->txtDepAlm->text(), "ab");
}

// The force warnings: one per tick by hand, none when unticking or while loading.
TEST_P(FrmCaratulaTest, AdvertenciasDeForzar) {
    UiHost::ScriptedHost host;
    crearInterno("W-1");
    fijar("W-1", "DCForzarEstMerc = 'S', DCForzarPaisOrigen = 'S'", {});
    FrmCaratula* f = cargar("W-1");
    EXPECT_TRUE(host.mensajes.empty());
    f->chkDCForzarEstMerc->click(); // untick
    EXPECT_TRUE(host.mensajes.empty());
    f->chkDCForzarEstMerc->click();
    f->chkDCForzarPaisOrigen->click();
    f->chkDCForzarPaisOrigen->click();
    ASSERT_EQ(host.mensajes.size(), 2u);
    EXPECT_EQ(host.mensajes[0].texto,
              "Advertencia!: Esta opción establece a todos los articulos el mismo Estado de Mercaderia");
    EXPECT_EQ(host.mensajes[1].texto,
              "Advertencia!: Esta opción establece a todos los articulos el mismo Pais de Origen");
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
}

// Escape and the close box run the same path: the window closes and the hub's status is refreshed.
TEST_P(FrmCaratulaTest, EscapeYCierreRefrescanElHub) {
    UiHost::ScriptedHost host;
    crearInterno("E-1");
    FrmDetalleInterno* hub = FrmDetalleInterno::Instancia();
    hub->FijarInterno("E-1");
    hub->LbEstadoCaratula->setText("sin refrescar");
    FrmCaratula* f = cargar("E-1");
    QTest::keyClick(f->txtDepAlm, Qt::Key_Escape);
    EXPECT_EQ(FrmCaratula::Existente(), nullptr);
    EXPECT_EQ(hub->LbEstadoCaratula->text(), "INCOMPLETO");
    EXPECT_FALSE(Global::gMarcarCambiosCaratula);

    hub->LbEstadoCaratula->setText("sin refrescar");
    f = cargar("E-1");
    EXPECT_TRUE(f->close());
    EXPECT_EQ(FrmCaratula::Existente(), nullptr);
    EXPECT_EQ(hub->LbEstadoCaratula->text(), "INCOMPLETO");
}

// Inside the main window: the hub and the carátula are sub-windows of its
// area, the carátula above its siblings and filling the area; the carátula's
// close box and Escape close its frame; the hub's Escape closes its own.
TEST_P(FrmCaratulaTest, VentanasDentroDeLaPrincipal) {
    UiHost::ScriptedHost host;
    FrmPrincipal principal;
    principal.show();
    principal.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    crearInterno("M-1");
    Global::FijarInternoActual(QString());
    Global::abririnterno("M-1");
    FrmDetalleInterno* hub = FrmDetalleInterno::Existente();
    ASSERT_NE(hub, nullptr);
    auto* marcoHub = qobject_cast<QMdiSubWindow*>(hub->parentWidget());
    ASSERT_NE(marcoHub, nullptr);
    EXPECT_EQ(marcoHub->mdiArea(), principal.mdiArea);

    hub->cmdCaratula_Click();
    FrmCaratula* f = FrmCaratula::Existente();
    ASSERT_NE(f, nullptr);
    auto* marco = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(marco, nullptr);
    EXPECT_EQ(marco->mdiArea(), principal.mdiArea);
    EXPECT_EQ(principal.mdiArea->activeSubWindow(), marco);
    EXPECT_TRUE(marco->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(principal.mdiArea->viewport()->rect().contains(marco->geometry()));
    // Every section fits: no control is cut off at the bottom or the right.
    for (QWidget* w : f->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(f)) continue;
        const QRect r(w->mapTo(f, QPoint(0, 0)), w->size());
        EXPECT_TRUE(f->rect().contains(r)) << w->objectName().toStdString();
    }
    EXPECT_TRUE(Global::gMarcarCambiosCaratula);
    // A picture of the main window with the hub and the carátula, for whoever wants to look at it.
    const QString captura = qEnvironmentVariable("QUENDA_CAPTURA_CARATULA");
    if (!captura.isEmpty()) {
        EXPECT_TRUE(principal.grab().save(captura));
    }

    // A message box closing gives the focus back: no new activation turns tracking on in an "off" field.
    f->TxtCUITCliente->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(Global::gMarcarCambiosCaratula);
    UiHost::MsgBox("aviso");
    EXPECT_FALSE(Global::gMarcarCambiosCaratula);

    QTest::keyClick(f->TxtSubReg, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmCaratula::Existente(), nullptr);
    EXPECT_EQ(principal.mdiArea->subWindowList().size(), 1);

    hub->cmdCaratula_Click();
    ASSERT_NE(FrmCaratula::Existente(), nullptr);
    // The hub's Escape goes through the carátula's Escape path first.
    QTest::keyClick(hub->cmdCaratula, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmCaratula::Existente(), nullptr);
    EXPECT_EQ(FrmDetalleInterno::Existente(), nullptr);
    EXPECT_TRUE(principal.mdiArea->subWindowList().isEmpty());
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from interno").toInt(), 0);
}

// Switching interno with the carátula open saves it through its Escape path first.
TEST_P(FrmCaratulaTest, CambiarDeInternoCierraLaCaratula) {
    UiHost::ScriptedHost host;
    crearInterno("S-1");
    crearInterno("S-2");
    Global::FijarInternoActual(QString());
    Global::abririnterno("S-1");
    FrmDetalleInterno* hub = FrmDetalleInterno::Existente();
    ASSERT_NE(hub, nullptr);
    hub->cmdCaratula_Click();
    ASSERT_NE(FrmCaratula::Existente(), nullptr);
    Global::abririnterno("S-2");
    EXPECT_EQ(FrmCaratula::Existente(), nullptr);
    EXPECT_EQ(ControlTag::Tag(FrmDetalleInterno::Existente()), "S-2");
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from interno where interno = 'S-1'").toInt(), 0);
}

// The demo interno of a new database loads with every code described and no question.
TEST_P(FrmCaratulaTest, InternoDeDemostracion) {
    UiHost::ScriptedHost host;
    Global::FijarInternoActual("DEMO01");
    FrmCaratula* f = cargar("DEMO01");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
    EXPECT_EQ(f->TxtSubRegDesc->text(), "IMPORTACION A CONSUMO CON FRANQUICIA");
    EXPECT_EQ(f->TxtNombre->text(), "DISTRIBUIDORA DEL PLATA S.A.");
    EXPECT_EQ(f->TxtNombreadu->text(), "PEREZ MARIA LAURA");
    EXPECT_FALSE(f->TxtAduana1->text().isEmpty());
    EXPECT_FALSE(f->lbDescConven->text().isEmpty());
}

// A header table made by an earlier build (only its first columns) gains the
// columns of this build when the database is opened again.
// Disabled until the schema rule that adds missing columns to existing tables is in place.
TEST_P(FrmCaratulaTest, DISABLED_BaseAnteriorGanaLasColumnas) {
    base().ejecutar("INTERNOS", "drop table caratula");
    base().ejecutar("INTERNOS", "create table caratula (interno text not null, fechaalta timestamp, "
                                "ONCCAHabilitado text, idsubreg text)");
    base().ejecutar("INTERNOS", "insert into caratula (interno, ONCCAHabilitado, idsubreg) values "
                                "('V-1', 'N', 'IC04')");
    // Opening the database again applies this build's schema.
    broker().CloseAllDataConnection();
    UiHost::ScriptedHost host;
    Global::FijarInternoActual("V-1");
    FrmCaratula* f = cargar("V-1");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
    EXPECT_EQ(f->TxtSubReg->text(), "IC04");
    EXPECT_EQ(base().valor("INTERNOS", "select count(DJAI_FECHA_EMB_APROX) from caratula").toInt(), 0);
}
