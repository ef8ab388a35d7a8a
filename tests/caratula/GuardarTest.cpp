/*
 * Checks what closing a carátula with Escape does through CerrarComoEscape: the header checks and
 * their messages, the question about leaving without saving, and the row written to caratula. Each
 * test gets a header that passes every check from completo, which drops any open window, creates
 * the interno, fills its row, makes it current and loads it. A case then breaks or sets one field
 * and closes. A ScriptedHost answers the message boxes from its queued responses in the order they
 * appear and records texts, icons and pointers. columna reads the saved values back, and TearDown
 * undoes the locale and option flag that some tests change.
 */
#include "CaratulaDePrueba.h"

#include "platform/ScriptedUiHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>

// The save behind Escape, on complete headers made for each case.
class GuardarTest : public CaratulaDePrueba {
protected:
    // Some tests change the default locale and the mandatory-options flag, so both are put back
    // before the base fixture tears down. Otherwise later tests would run under them.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        Global::gResponderOpcionesObligatorio = false;
        CaratulaDePrueba::TearDown();
    }
    // A header that passes every check for its sub-regime, loaded in the window.
    FrmCaratula* completo(const QString& interno, const QString& subreg = QStringLiteral("IC04")) {
        // Each call starts from no window. In CadaControlPorSeparado the previous case's window is
        // still open here, and deleting a null pointer does nothing.
        delete FrmCaratula::Existente();
        crearInterno(interno);
        // The values are picked to pass every check. factura1 = 'ANTERIOR' is a marker: while it
        // reads back unchanged, the close wrote no row, or wrote none with invoices. cierreventa
        // 01/01/2020 shows whether a hidden closing date was kept.
        fijar(interno,
              "idsubreg = ?, idaduana = '001', cuitcliente = '30712345678', cuitdespaduana = '20111111112', "
              "idvendedor = 'V01', fobdivisas = 1000, fobcoddivisas = 'DOL', fobdivcambio = 1, fletedivisas = 100, "
              "fletecoddivisas = 'DOL', fletedivcambio = 1, segurodivisas = 10, segurocoddivisas = 'DOL', "
              "segurodivcambio = 1, idcondiciondeventa = 'FOB', fechaembarque = '15/01/2026', "
              "factura1 = 'ANTERIOR', cierreventa = '01/01/2020', DCComExt = 7, DJAI_FECHA_EMB_APROX = null",
              {subreg});
        // The interno is made current before cargar opens the window for it.
        Global::FijarInternoActual(interno);
        return cargar(interno);
    }
    // The column name is pasted into the SQL text and only the interno is bound, so callers pass
    // literal column names.
    QVariant columna(const QString& interno, const QString& nombre) {
        return base().valor("INTERNOS", "select " + nombre + " from caratula where interno = ?", {interno});
    }
};
QUENDA_EN_AMBOS_MOTORES(GuardarTest);

// One case per check failing alone: its message and icon, the exit question
// (answered No: the window stays with its values) or the stay without it, and the focus.
TEST_P(GuardarTest, CadaControlPorSeparado) {
    // nombre labels the trace and makes the interno (e.g. "G-4.1"). cambiar breaks one field.
    // mensaje is the expected first text. pregunta says whether the exit question follows it.
    // foco, when set, is the widget that must end up focused.
    struct Caso {
        const char* nombre;
        QString subreg;
        std::function<void(FrmCaratula*)> cambiar;
        QString mensaje;
        bool pregunta;
        std::function<QWidget*(FrmCaratula*)> foco;
    };
    // Builds a cambiar from a pointer to a QLineEdit member and a text, so most cases name their
    // box without writing a lambda.
    auto texto = [](QLineEdit* FrmCaratula::*caja, QString valor) {
        return [caja, valor](FrmCaratula* f) { (f->*caja)->setText(valor); };
    };
    // Only the named field differs from a complete header, so each message comes from that one
    // check. For 4.1, three blanks fail like an empty CUIT. For 4.12 and 4.13 only one DJAI date
    // is filled, and focus goes to the missing one. 4.4 is the only case without an exit question.
    const Caso casos[] = {
        {"4.1", "IC04", texto(&FrmCaratula::TxtCuitAduana, "   "), "Debe ingresar el CUIT de DESPACHANTE", true,
         nullptr},
        {"4.2", "IC04", texto(&FrmCaratula::Txtidvendedor, ""), "Debe seleccionar vendedor", true, nullptr},
        {"4.3", "IC04", texto(&FrmCaratula::Txtidcondventa, ""), "Debe ingresar Condición de venta", true, nullptr},
        {"4.4", "IC04",
         [](FrmCaratula* f) {
             // This makes the IVA option mandatory, and index -1 leaves nothing selected. The loop
             // turns the flag off again before the next case.
             Global::gResponderOpcionesObligatorio = true;
             f->cboOpcionIVA->setCurrentIndex(-1);
         },
         "Debe seleccionar alguna opción en IVA y Ganancias", false,
         [](FrmCaratula* f) -> QWidget* { return f->cboOpcionIVA; }},
        {"4.5", "IC04", texto(&FrmCaratula::txtFechaEmbarque, "31/02/2026"),
         "Debe ingresar una fecha válida en Fecha de Embarque (dd/mm/yyyy)", true, nullptr},
        {"4.6", "IC04", texto(&FrmCaratula::Txtfobdivisas, "1.234,5"), "El valor FOB debe ser un valor númerico",
         true, nullptr},
        {"4.7", "IC04", texto(&FrmCaratula::TxtCoddivfob, ""), "Codigo de divisa no ingresado", true, nullptr},
        {"4.8", "IC04", texto(&FrmCaratula::TxtDivValorFob, "uno"),
         "El tipo de cambio debe ser un valor numerico valido", true, nullptr},
        {"4.9", "IC04", texto(&FrmCaratula::Txtfletedivisas, "x"), "El valor FLETE debe ser un valor númerico", true,
         nullptr},
        {"4.10", "IC04", texto(&FrmCaratula::TxtCodDivFlete, ""), "Codigo de divisa en FLETE no ingresado", true,
         nullptr},
        {"4.11", "IC04", texto(&FrmCaratula::TxtDivValorFlete, ""),
         "El tipo de cambio en FLETE debe ser un valor numerico valido", true, nullptr},
        {"4.12", "DJAI", texto(&FrmCaratula::txtDJAIFechaEmbarqueAprox, "01/03/2026"),
         "Fecha de Arribo Aproximado debe tener una fecha válida", true,
         [](FrmCaratula* f) -> QWidget* { return f->txtDJAIFechaArriboAprox; }},
        {"4.13", "DJAI", texto(&FrmCaratula::txtDJAIFechaArriboAprox, "01/04/2026"),
         "Fecha de Embarque Aproximado debe tener una fecha válida", true,
         [](FrmCaratula* f) -> QWidget* { return f->txtDJAIFechaEmbarqueAprox; }},
        {"4.14", "DJAI",
         [](FrmCaratula* f) {
             // Both DJAI dates are valid here, so only the forced description fails. Blanks count
             // as no text.
             f->txtDJAIFechaArriboAprox->setText("01/04/2026");
             f->txtDJAIFechaEmbarqueAprox->setText("01/03/2026");
             f->chkDJAI_ForzarDescripcionMercaderia->setChecked(true);
             f->txtDJAI_ForzarDescripcion->setPlainText("  ");
         },
         "Debe escribir descripcion de mercaderia", true,
         [](FrmCaratula* f) -> QWidget* { return f->txtDJAI_ForzarDescripcion; }},
        {"4.15", "IC04", texto(&FrmCaratula::Txtsegurodivisas, "diez"), "El valor SEGURO debe ser un valor númerico",
         true, nullptr},
        {"4.16", "IC04", texto(&FrmCaratula::TxtCodDivseguro, ""), "Codigo de divisa en SEGURO no ingresado", true,
         nullptr},
        {"4.17", "IC04", texto(&FrmCaratula::TxtDivValorSeguro, "1,2,3"),
         "El tipo de cambio en SEGURO debe ser un valor numerico valido", true, nullptr},
    };
    // One host serves every case. limpiar empties its records and answers between closes.
    UiHost::ScriptedHost host;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Global::gResponderOpcionesObligatorio = false;
        FrmCaratula* f = completo(QStringLiteral("G-%1").arg(QString::fromLatin1(c.nombre)), c.subreg);
        ASSERT_NE(f, nullptr);
        c.cambiar(f);
        // Cleared after cambiar so only the messages raised by the close are compared.
        host.limpiar();
        // OK answers the check's message, then No answers the exit question. The queue is read in
        // message order, so the order matters.
        if (c.pregunta) host.respuestas.insert(host.respuestas.end(), {UiHost::vbOK, UiHost::vbNo});
        // False means the window stays. On failure the recorded texts are printed to show which
        // message came instead.
        EXPECT_FALSE(f->CerrarComoEscape()) << host.textos().join("|").toStdString();
        // The same object is still the open carátula; it was not rebuilt.
        ASSERT_EQ(FrmCaratula::Existente(), f);
        QStringList esperados{c.mensaje};
        if (c.pregunta) esperados << "desea SALIR de la caratula, sin guardar la información?";
        EXPECT_EQ(host.textos(), esperados);
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
        EXPECT_TRUE(host.mensajes[0].titulo.isEmpty() || host.mensajes[0].titulo == UiHost::TituloAplicacion());
        if (c.pregunta) {
            EXPECT_EQ(host.mensajes[1].estilo, UiHost::vbYesNo | UiHost::vbQuestion);
        }
        if (c.foco) {
            EXPECT_EQ(f->focusWidget(), c.foco(f));
        }
        // The pointer is back to the arrow even though the save stopped early.
        EXPECT_EQ(host.punteros.back(), UiHost::vbArrow);
        // Nothing was written.
        EXPECT_EQ(columna(QStringLiteral("G-%1").arg(QString::fromLatin1(c.nombre)), "factura1").toString(),
                  "ANTERIOR");
    }
}

// The sale closing date is checked first: an invalid one stays without a question; Yes to the exit question
// leaves without saving, after the missing-invoice warning where it applies.
TEST_P(GuardarTest, FechaDeCierreYSalirSinGuardar) {
    UiHost::ScriptedHost host;
    // The IC04 row of dest is changed so that the closing-date check reaches H-1. IC04 otherwise
    // hides the closing date, as FilaGuardadaImportacion shows.
    base().ejecutar("USUARIO", "update dest set TxtCierreVenta = '' where subreg = 'IC04'");
    FrmCaratula* f = completo("H-1");
    // 31 February is not a date. This message carries a critical icon and no exit question, so no
    // answer is queued.
    f->TxtCierreVenta->setText("31/02/2020");
    EXPECT_FALSE(f->CerrarComoEscape());
    EXPECT_EQ(host.textos(), QStringList{"El valor ingresado en el campo CIERRE DE VENTA no es una FECHA valida. "
                                         "Corrija el Valor o deje vacio el campo."});
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);

    // facturas adds one invoice before closing. aviso says whether "Faltan Facturas." must appear:
    // IC01 without invoices warns, EC01 without them does not, and IC01 with one does not.
    const struct {
        QString subreg;
        bool facturas;
        bool aviso;
    } casos[] = {{"IC01", false, true}, {"EC01", false, false}, {"IC01", true, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.subreg.toStdString());
        host.limpiar();
        // e.g. "H-IC01F" for the IC01 case with an invoice, so the two IC01 runs use separate
        // rows.
        const QString interno = "H-" + c.subreg + (c.facturas ? "F" : "");
        f = completo(interno, c.subreg);
        if (c.facturas) f->Agregar_Facturas(f->interno, "F-1", true);
        // An empty broker fails the first check. The close therefore goes through the exit
        // question, which is answered Yes.
        f->TxtCuitAduana->clear();
        host.respuestas.insert(host.respuestas.end(), {UiHost::vbOK, UiHost::vbYes});
        // True with the window gone, while factura1 keeps 'ANTERIOR': leaving this way wrote
        // nothing.
        EXPECT_TRUE(f->CerrarComoEscape());
        EXPECT_EQ(FrmCaratula::Existente(), nullptr);
        EXPECT_EQ(host.textos().contains("Faltan Facturas."), c.aviso);
        EXPECT_EQ(columna(interno, "factura1").toString(), "ANTERIOR");
    }
}

// The saved row: hidden fields empty, DCComExt 0 when hidden, amounts and item
// defaults always; factura1 left out with no invoices; cierreventa only for a
// visible valid date; option codes by position; S/N in capitals; quotes kept
// or blanked as the save says; expenses to three decimals, 0 when not above 0.
TEST_P(GuardarTest, FilaGuardadaImportacion) {
    UiHost::ScriptedHost host;
    FrmCaratula* f = completo("S-1");
    // IC04 hides the exit office, the country, the commissions, the closing date and the temporary fields.
    f->TxtIdAduana2->setText("073");
    f->TxtIdpais->setText("310");
    f->txtDCComiExt->setText("5");
    f->TxtCierreVenta->setText("01/02/2026");
    f->Txtmotdestsusp->setText("M");
    // The quote in factura5 is kept, while the quote in TxtNombre becomes a blank in factura7 ("O
    // HARA S.A."). Only some fields blank quotes.
    f->txtDepAlm->setText("DEP'1");
    f->TxtNombre->setText("O'HARA S.A.");
    f->TxtNombreven->setText("D'ALESSIO");
    f->txtAnexo_Vendedor->setText("AN'X");
    f->txtDCStandard->setText("s");
    f->TxtDCRegalias->setText("n");
    // Trimmed and quote blanked: " TR'1 " is saved as "TR 1".
    f->txtNROTRANSINTER->setText(" TR'1 ");
    // Codes follow the combo position: index 3 gives "IVAAD2" and index 0 gives "NOCONTESTA".
    f->cboOpcionIVA->setCurrentIndex(3);
    f->cboOpcionesGanancias->setCurrentIndex(0);
    // "1,5" is saved as 1.5. "-2" is not above 0 and is saved as 0.
    f->txtGastosAnterioresFOB->setText("1,5");
    f->txtGastosPosterioresFOB->setText("-2");
    // Saved with all four decimals, not rounded to the two the boxes show.
    f->Txtfobdivisas->setText("1234.5678");
    // Empty freight and "abc" kilos are both saved as 0.
    f->Txtfletedivisas->setText("");
    f->TxtKgNeto->setText("abc");
    // "5-3-26" is saved as "05/03/2026".
    f->txtFechaEmbarque->setText("5-3-26");
    // Checking the box by hand raises the single warning expected below.
    f->chkDCForzarEstMerc->setChecked(true);
    EXPECT_TRUE(f->CerrarComoEscape());
    // Ticking "Forzar" by hand warns; nothing else is said.
    EXPECT_EQ(host.textos(), QStringList{"Advertencia!: Esta opción establece a todos los articulos el mismo "
                                         "Estado de Mercaderia"});
    auto col = [&](const char* c) { return columna("S-1", QString::fromLatin1(c)); };
    // The fields IC04 hides are saved empty even though text was typed into them. cierreventa
    // keeps 01/01/2020 rather than the typed 01/02/2026.
    EXPECT_EQ(col("idaduanasal").toString(), "");
    EXPECT_EQ(col("idpaisdestino").toString(), "");
    EXPECT_EQ(col("motivodestsuspensiva").toString(), "");
    EXPECT_DOUBLE_EQ(col("DCComExt").toDouble(), 0);
    EXPECT_EQ(col("cierreventa").toString(), "01/01/2020");
    // No invoices were added, so factura1 is left out of the update and keeps its marker.
    EXPECT_EQ(col("factura1").toString(), "ANTERIOR");
    EXPECT_EQ(col("factura5").toString(), "DEP'1");
    EXPECT_EQ(col("factura7").toString(), "O HARA S.A.");
    EXPECT_EQ(col("factura2").toString(), "D'ALESSIO");
    EXPECT_EQ(col("anexo_vendedor").toString(), "AN'X");
    EXPECT_EQ(col("DCStandard").toString(), "S");
    EXPECT_EQ(col("DCRegalias").toString(), "N");
    EXPECT_EQ(col("NROTRANSINTER").toString(), "TR 1");
    EXPECT_EQ(col("OpcionesIVA").toString(), "IVAAD2");
    EXPECT_EQ(col("OpcionesGanancias").toString(), "NOCONTESTA");
    EXPECT_DOUBLE_EQ(col("gastos_anteriores_fob").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(col("gastos_posteriores_fob").toDouble(), 0);
    EXPECT_DOUBLE_EQ(col("fobdivisas").toDouble(), 1234.5678);
    EXPECT_DOUBLE_EQ(col("fletedivisas").toDouble(), 0);
    EXPECT_DOUBLE_EQ(col("DCKgNeto").toDouble(), 0);
    EXPECT_EQ(col("fechaembarque").toString(), "05/03/2026");
    EXPECT_EQ(col("DCForzarEstMerc").toString(), "S");
    // An unchecked forcing box is saved as "N".
    EXPECT_EQ(col("DCForzarPaisOrigen").toString(), "N");
    EXPECT_EQ(col("facilidadpago").toString(), "");
    // The DJAI date is untouched for IC04 and stays null.
    EXPECT_TRUE(col("DJAI_FECHA_EMB_APROX").isNull());
    EXPECT_EQ(col("idsubreg").toString(), "IC04");
}

// An export with the payment facility, the closing date shown, and DJAI in lower case.
TEST_P(GuardarTest, FilaGuardadaExportacionYDjai) {
    UiHost::ScriptedHost host;
    // EC16 shows the payment facility, while the seller and the shipment date are hidden.
    FrmCaratula* f = completo("S-2", "EC16");
    // "5,25" is visible here and saved as 5.25, unlike the 0 written when the field is hidden.
    f->txtDCComiExt->setText("5,25");
    f->TxtCierreVenta->setText("01/02/2026");
    f->txtDATOCOMPRADOR->setText(" COMPRA'DOR ");
    f->txtFechaEmbarque->setText("no se usa");
    EXPECT_TRUE(f->cboFacilidadPago->isVisibleTo(f));
    f->cboOpcionIVA->setCurrentIndex(2); // hidden for an export: written empty
    EXPECT_TRUE(f->CerrarComoEscape());
    // The facility message is critical, but the close still succeeds, and facilidadpago is saved
    // empty.
    EXPECT_EQ(host.textos(), QStringList{"Debe seleccionar S/N en Facilidad de Pago"});
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_DOUBLE_EQ(columna("S-2", "DCComExt").toDouble(), 5.25);
    EXPECT_EQ(columna("S-2", "cierreventa").toString(), "01/02/2026");
    EXPECT_EQ(columna("S-2", "DATOCOMPRADOR").toString(), "COMPRA DOR");
    EXPECT_EQ(columna("S-2", "fechaembarque").toString(), "");
    EXPECT_EQ(columna("S-2", "OpcionesIVA").toString(), "");
    EXPECT_EQ(columna("S-2", "idvendedor").toString(), ""); // hidden for exports
    EXPECT_EQ(columna("S-2", "facilidadpago").toString(), "");

    host.limpiar();
    f = completo("S-3", "DJAI");
    // Typed in lower case, saved as "DJAI".
    f->TxtSubReg->setText("djai");
    // "1/4/26" reads as 1 April 2026. The dashed "01-03-2026" reads as 1 March 2026.
    f->txtDJAIFechaArriboAprox->setText("1/4/26");
    f->txtDJAIFechaEmbarqueAprox->setText("01-03-2026");
    f->chkDJAI_ForzarDescripcionMercaderia->setChecked(true);
    // 11 characters plus 500 X's. The stored description is cut to 400 characters and its quote
    // blanked, giving "TORNILLO S X…".
    f->txtDJAI_ForzarDescripcion->setPlainText(QString("TORNILLO'S ") + QString(500, QLatin1Char('X')));
    f->Txtfletedivisas->setText("letras"); // no freight check for DJAI, written 0
    f->Txtidvendedor->clear();            // no seller check for DJAI
    EXPECT_TRUE(f->CerrarComoEscape());
    // No facility question and no freight or seller check arise for DJAI.
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
    EXPECT_EQ(columna("S-3", "idsubreg").toString(), "DJAI");
    EXPECT_EQ(columna("S-3", "DJAI_FECHA_ARRIB_APROX").toDateTime().date(), QDate(2026, 4, 1));
    EXPECT_EQ(columna("S-3", "DJAI_FECHA_EMB_APROX").toDateTime().date(), QDate(2026, 3, 1));
    EXPECT_EQ(columna("S-3", "DC_DJAI_ForzarDescripcionMercaderia").toString(), "S");
    const QString desc = columna("S-3", "DC_DJAI_DescripcionMercaderia").toString();
    EXPECT_EQ(desc.size(), 400);
    EXPECT_TRUE(desc.startsWith("TORNILLO S X"));
    EXPECT_DOUBLE_EQ(columna("S-3", "fletedivisas").toDouble(), 0);
}

// factura1: lists that fit, that fill the width exactly, and that overflow it.
TEST_P(GuardarTest, UnionDeFacturas) {
    UiHost::ScriptedHost host;
    // e.g. numeros("F", 3) gives F1, F2, F3.
    auto numeros = [](const char* prefijo, int cuantos) {
        QStringList r;
        for (int i = 1; i <= cuantos; ++i)
            r << QString::fromLatin1(prefijo) + QString::number(i);
        return r;
    };
    const QStringList exactos = numeros("FACTURA-", 8);   // 8 x 9 characters: 80 with the commas
    // Each number has 12 characters, so the seven joined take 7×12+6 = 90. The stored text keeps
    // 79: six numbers, five commas, then a comma and the "0" that begins the seventh.
    const QStringList largos = numeros("0001-000000", 7); // 7 x 12: cut inside the seventh
    const struct {
        QStringList numeros;
        QString esperado;
    } casos[] = {
        {{"A-1"}, "A-1"},
        {{"F1", "F2", "F3"}, "F1,F2,F3"},
        {exactos, exactos.join(',')},
        {largos, largos.mid(0, 6).join(',') + ",0"},
    };
    // Gives the internos U-1 to U-4, one row per list.
    int n = 0;
    for (const auto& c : casos) {
        const QString interno = QStringLiteral("U-%1").arg(++n);
        FrmCaratula* f = completo(interno);
        for (const QString& numero : c.numeros)
            f->Agregar_Facturas(interno, numero, true);
        EXPECT_TRUE(f->CerrarComoEscape());
        EXPECT_EQ(columna(interno, "factura1").toString(), c.esperado);
    }
    // Confirms the length of the expected overflow text: 6×12 + 5 + 2 = 79.
    EXPECT_EQ(QString(largos.mid(0, 6).join(',') + ",0").size(), 79);
}

// The number rule through the saved row, under a comma and a point region.
TEST_P(GuardarTest, ReglaDeNumerosEnLaFila) {
    UiHost::ScriptedHost host;
    int n = 0;
    for (const QLocale& region :
         {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // The default locale is changed for the save. TearDown puts back the C locale.
        QLocale::setDefault(region);
        const QString interno = QStringLiteral("N-%1").arg(++n);
        FrmCaratula* f = completo(interno);
        // Under both regions "1234,5" is saved as 1234.5 and "0.9" as 0.9. " 12 " is trimmed to
        // 12. "1 000", with a blank inside, is saved as 0.
        f->Txtfobdivisas->setText("1234,5");
        f->TxtDivValorFob->setText("0.9");
        f->TxtProrratear->setText(" 12 ");
        f->TxtKgNeto->setText("1 000");
        EXPECT_TRUE(f->CerrarComoEscape());
        EXPECT_DOUBLE_EQ(columna(interno, "fobdivisas").toDouble(), 1234.5);
        EXPECT_DOUBLE_EQ(columna(interno, "fobdivcambio").toDouble(), 0.9);
        EXPECT_DOUBLE_EQ(columna(interno, "valoraprorratear").toDouble(), 12);
        EXPECT_DOUBLE_EQ(columna(interno, "DCKgNeto").toDouble(), 0);
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// No row updated (deleted meanwhile): the step-7 question; a failing statement:
// the report with the step's locator, then the exit question.
TEST_P(GuardarTest, SinFilaYErrorDeSentencia) {
    UiHost::ScriptedHost host;
    FrmCaratula* f = completo("Z-1");
    // The row is deleted after the window loaded, so the save's update finds no row.
    base().ejecutar("INTERNOS", "delete from caratula where interno = 'Z-1'");
    // No check fails, so the only message is the step-7 question and one answer is enough.
    host.respuestas.push_back(UiHost::vbNo);
    EXPECT_FALSE(f->CerrarComoEscape());
    EXPECT_EQ(host.textos(), QStringList{"Los datos no pueden ser guardados, desea SALIR de caratula?"});
    EXPECT_EQ(host.mensajes[0].estilo, UiHost::vbYesNo | UiHost::vbQuestion);
    host.limpiar();
    host.respuestas.push_back(UiHost::vbYes);
    // Yes leaves. "Faltan Facturas." follows because Z-1 has no invoices.
    EXPECT_TRUE(f->CerrarComoEscape());
    EXPECT_EQ(host.textos(), (QStringList{"Los datos no pueden ser guardados, desea SALIR de caratula?", "Faltan Facturas."}));

    host.limpiar();
    f = completo("Z-2");
    // The table is rebuilt with only two columns, so the save statement fails against the columns
    // it names.
    base().ejecutar("INTERNOS", "drop table caratula");
    base().ejecutar("INTERNOS", "create table caratula (interno text not null, idsubreg text)");
    // OK answers the error report and No answers the exit question that follows it.
    host.respuestas.insert(host.respuestas.end(), {UiHost::vbOK, UiHost::vbNo});
    EXPECT_FALSE(f->CerrarComoEscape());
    ASSERT_EQ(host.mensajes.size(), 2u);
    // The report carries the statement's section locator in its text.
    EXPECT_TRUE(host.mensajes[0].texto.contains(" - seccion[QUENDA.FrmCaratula.CmdGuardar Linea 70 ]::"))
        << host.mensajes[0].texto.toStdString();
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_EQ(host.mensajes[1].texto, "desea SALIR de la caratula, sin guardar la información?");
    EXPECT_EQ(host.punteros.back(), UiHost::vbArrow);
}

// The hub does not move under a carátula that stays open: its Escape is
// refused, the lock and the hub stay as they were.
TEST_P(GuardarTest, ElHubNoSeMueveBajoUnaCaratulaAbierta) {
    UiHost::ScriptedHost host;
    crearInterno("Q-1");
    // No interno is current before the hub opens Q-1.
    Global::FijarInternoActual(QString());
    Global::abririnterno("Q-1");
    FrmDetalleInterno* hub = FrmDetalleInterno::Existente();
    ASSERT_NE(hub, nullptr);
    // Opens the carátula from the hub, so the hub has a window of this interno open.
    hub->cmdCaratula_Click();
    FrmCaratula* f = FrmCaratula::Existente();
    ASSERT_NE(f, nullptr);
    // An empty broker fails the first check; No keeps the window.
    host.respuestas.insert(host.respuestas.end(), {UiHost::vbOK, UiHost::vbNo});
    // Escape reaches the hub while the carátula is open. The carátula's close is refused, and the
    // hub answers with its own last message.
    QTest::keyClick(hub->cmdCaratula, Qt::Key_Escape);
    EXPECT_EQ(FrmCaratula::Existente(), f);
    EXPECT_EQ(FrmDetalleInterno::Existente(), hub);
    EXPECT_EQ(host.textos().last(), "Cierre primero las ventanas abiertas de este interno (Carátula).");
    // The interno row of Q-1 is still there after the refused Escape.
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from interno where interno = 'Q-1'").toInt(), 1);
    crearInterno("Q-2");
    Global::FijarInternoActual("Q-1");
    // Opening Q-2 goes through the same refused close. The same two answers are queued, and the
    // hub, its tag and the carátula stay on Q-1.
    host.respuestas.insert(host.respuestas.end(), {UiHost::vbOK, UiHost::vbNo});
    Global::abririnterno("Q-2");
    EXPECT_EQ(ControlTag::Tag(FrmDetalleInterno::Existente()), "Q-1");
    EXPECT_EQ(FrmCaratula::Existente(), f);
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from interno where interno = 'Q-2'").toInt(), 0);
}

// A new user fills a new interno's header by keys with demo codes inside the
// main window and saves it with Escape: the row holds the values, the hub
// reads "COMPLETO!", and reopening shows every value with its description.
// A picture of the hub is saved when QUENDA_CAPTURA_GUARDADO names a file.
TEST_P(GuardarTest, RecorridoHastaGuardar) {
    UiHost::ScriptedHost host;
    FrmPrincipal principal;
    // Opens W-1's carátula inside the main window, which the saving close returns to.
    FrmCaratula* c = abrirEnPrincipal(principal, "W-1");
    ASSERT_NE(c, nullptr);
    // Focus, clear, type, Enter, as a user would, so each box's key handlers run their lookups.
    auto tipear = [](QLineEdit* caja, const char* texto) {
        caja->setFocus(Qt::TabFocusReason);
        caja->clear();
        QTest::keyClicks(caja, QString::fromLatin1(texto));
        QTest::keyClick(caja, Qt::Key_Return);
    };
    // Codes typed in lower case are saved in capitals ("IC04", "V01").
    tipear(c->TxtSubReg, "ic04");
    tipear(c->txtIdAduana1, "1");
    tipear(c->TxtCuitAduana, "20111111112");
    tipear(c->TxtCUITCliente, "30712345678");
    tipear(c->Txtidvendedor, "v01");
    tipear(c->Txtfobdivisas, "12500");
    tipear(c->TxtCoddivfob, "dol");
    tipear(c->TxtDivValorFob, "1");
    tipear(c->Txtfletedivisas, "850");
    tipear(c->TxtCodDivFlete, "dol");
    tipear(c->TxtDivValorFlete, "1");
    tipear(c->TxtCodDivseguro, "dol");
    tipear(c->TxtDivValorSeguro, "1");
    // Typed without Enter. The insurance is worked out from it: 0.5 % of (12500 + 850) = 66.75,
    // the saved segurodivisas.
    c->txtPorc->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(c->txtPorc, "0,5");
    tipear(c->Txtidcondventa, "fob");
    // Punctuation is typed like any other character.
    tipear(c->txtFechaEmbarque, "15/01/2026");
    tipear(c->TxtFactura, "0001-00012345");
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
    // The Escape key on the invoice box performs the saving close.
    QTest::keyClick(c->TxtFactura, Qt::Key_Escape);
    // Pending deferred deletions run here, so the closed window is destroyed before Existente is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmCaratula::Existente(), nullptr);
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
    EXPECT_EQ(columna("W-1", "idsubreg").toString(), "IC04");
    EXPECT_EQ(columna("W-1", "idvendedor").toString(), "V01");
    EXPECT_EQ(columna("W-1", "factura1").toString(), "0001-00012345");
    EXPECT_DOUBLE_EQ(columna("W-1", "segurodivisas").toDouble(), 66.75);
    FrmDetalleInterno* hub = FrmDetalleInterno::Existente();
    ASSERT_NE(hub, nullptr);
    // After the save the hub shows the header as complete.
    EXPECT_EQ(hub->LbEstadoCaratula->text(), "COMPLETO!");
    const QString captura = qEnvironmentVariable("QUENDA_CAPTURA_GUARDADO");
    if (!captura.isEmpty()) {
        EXPECT_TRUE(principal.grab().save(captura));
    }

    // Reopening loads the saved row. Each code shows its looked-up description, and amounts show
    // with two decimals.
    hub->cmdCaratula_Click();
    c = FrmCaratula::Existente();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->TxtSubRegDesc->text(), "IMPORTACION A CONSUMO CON FRANQUICIA");
    EXPECT_EQ(c->TxtAduana1->text(), "BUENOS AIRES");
    EXPECT_EQ(c->TxtNombreadu->text(), "PEREZ MARIA LAURA");
    EXPECT_EQ(c->TxtNombre->text(), "DISTRIBUIDORA DEL PLATA S.A.");
    EXPECT_EQ(c->TxtNombreven->text(), "SHANGHAI TRADING CO. LTD.");
    EXPECT_EQ(c->lbDescConven->text(), "FREE ON BOARD");
    EXPECT_EQ(c->Txtfobdivisas->text(), "12500.00");
    EXPECT_EQ(c->TxtDolSeguro->text(), "66.75");
    EXPECT_EQ(c->LstFact->count(), 1);
}
