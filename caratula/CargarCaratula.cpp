/*
 * Reads one carátula row by interno and copies its columns into the carátula window's boxes,
 * checks and combos, under an hourglass pointer. Text columns go in as stored, numeric ones
 * through fixed number patterns, and dates in the short date form. Several boxes are followed by a
 * replayed Enter on their own key handler, so each box reacts as if the user had typed the code.
 * The change-tracking flag is cleared before any box is filled, and the window is shown and
 * activated only after the last one. A database error is reported with its number and description.
 */
#include "caratula/CargarCaratula.h"

#include "app/Global.h"
#include "caratula/FrmCaratula.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace Global {

namespace {

// Formats a number with a pattern given as a Latin-1 literal, the form used for every numeric box
// below.
QString patron(double valor, const char* formato) {
    return VbFormat::Formato(valor, QString::fromLatin1(formato));
}

} // namespace

void CargarCaratula(QString& interno) {
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        auto cn = gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select * from caratula where interno = ?");
        EntityStore::Recordset rs;
        // A false result is taken as no row for the interno: the pointer goes back to the arrow
        // before the message, and the window is never fetched.
        if (!cn->crearrs(rs, {interno})) {
            UiHost::MousePointer(UiHost::vbArrow);
            UiHost::MsgBox(QStringLiteral("No se encontro Interno en base de datos"));
            return;
        }
        // The interno is kept both in the window's field and as its Tag.
        FrmCaratula* f = FrmCaratula::Instancia(interno);
        f->interno = interno;
        ControlTag::SetTag(f, interno);
        // Filling the boxes is not an edit: nothing is marked for re-processing
        // (also when the window is open already and refilled).
        gMarcarCambiosCaratula = false;
        // Both percentages start at zero on every load; nothing further down in this function sets
        // them.
        f->PorcentajeRegalias = 0;
        f->PorcentajeVinculacion = 0;

        // The lambdas read columns of the current row through the shared coercer: texto as text,
        // numero as a number.
        const ValueKit::Coercer& c = *gFormat;
        auto campo = [&](const char* nombre) { return rs.Fields(QString::fromLatin1(nombre)); };
        auto texto = [&](const char* nombre) { return c.EsNull(campo(nombre)); };
        auto numero = [&](const char* nombre) { return c.EsNumero(campo(nombre)); };
        // "As stored, then 00.00": an empty column stays empty.
        auto dosDecimales = [&](const char* nombre) {
            const QVariant v = campo(nombre);
            return v.isNull() ? QString() : patron(c.EsNumero(v), "00.00");
        };
        auto fecha = [&](const char* nombre) {
            const QVariant v = campo(nombre);
            return v.isNull() ? QString() : VbFormat::Formato(v.toDateTime(), QStringLiteral("Short Date"));
        };
        int enter = VbKeys::vbKeyReturn;
        // Replays Enter on a box's key handler. The handler takes the key code by reference and
        // may zero it, so the code is reset before each call; without that, a handler that
        // swallowed the key would leave the next handler a 0.
        auto pulsarEnter = [&](void (FrmCaratula::*manejador)(int&, int)) {
            enter = VbKeys::vbKeyReturn;
            (f->*manejador)(enter, 0);
        };

        f->TxtSubReg->setText(texto("idsubreg"));
        pulsarEnter(&FrmCaratula::TxtSubReg_Keydown);
        f->txtIdAduana1->setText(texto("idaduana"));
        pulsarEnter(&FrmCaratula::txtIdAduana1_KeyDown);
        f->TxtIdAduana2->setText(texto("idaduanasal"));
        pulsarEnter(&FrmCaratula::TxtIdAduana2_KeyDown);
        f->TxtCUITCliente->setText(texto("cuitcliente"));
        // Unlike the other code boxes, the client CUIT gets its Enter only when the column holds
        // text, so an empty CUIT is never handed to its handler.
        if (!texto("cuitcliente").isEmpty()) pulsarEnter(&FrmCaratula::TxtCUITCliente_KeyDown);
        f->TxtCuitAduana->setText(texto("cuitdespaduana"));
        pulsarEnter(&FrmCaratula::TxtCuitAduana_KeyDown);
        f->Txtidvendedor->setText(texto("idvendedor"));
        pulsarEnter(&FrmCaratula::Txtidvendedor_KeyDown);
        f->txtAnexo_Vendedor->setText(texto("anexo_vendedor"));

        // These amounts pass through numero and a pattern, so even an empty column shows a
        // formatted number, unlike the dosDecimales boxes further down.
        f->Txtfobdivisas->setText(patron(numero("fobdivisas"), "00.00"));
        f->TxtCoddivfob->setText(texto("fobcoddivisas"));
        f->TxtDivValorFob->setText(patron(numero("fobdivcambio"), "0.000000"));
        f->Txtfletedivisas->setText(patron(numero("fletedivisas"), "00.00"));
        f->TxtCodDivFlete->setText(texto("fletecoddivisas"));
        f->TxtDivValorFlete->setText(patron(numero("fletedivcambio"), "0.000000"));
        f->Txtsegurodivisas->setText(patron(numero("segurodivisas"), "00.00"));
        f->TxtDivValorSeguro->setText(patron(numero("segurodivcambio"), "0.000000"));
        f->TxtCodDivseguro->setText(texto("segurocoddivisas"));
        {
            double porcentaje = 0;
            // The percentage is parsed from its text form; an empty, unreadable, zero or negative
            // value leaves txtPorc untouched.
            if (ValueKit::Coercer::LeerNumero(texto("seguroporcentaje"), porcentaje) && porcentaje > 0)
                f->txtPorc->setText(patron(porcentaje, "00.00"));
        }
        f->TxtProrratear->setText(dosDecimales("valoraprorratear"));
        f->TxtAjustIncluir->setText(dosDecimales("ajusteincluir"));
        f->TxtAjustDeducir->setText(dosDecimales("ajustededucir"));
        f->Txtidcondventa->setText(texto("idcondiciondeventa"));
        // The conversion factor is read as a number and written back as plain text, with no
        // pattern.
        f->TxtFactCon->setText(c.EsNull(numero("factorconver")));
        pulsarEnter(&FrmCaratula::Txtidcondventa_KeyDown);
        f->TxtIdpais->setText(texto("idpaisdestino"));
        pulsarEnter(&FrmCaratula::Txtidpais_KeyDown);
        f->Txtmotdestsusp->setText(texto("motivodestsuspensiva"));
        f->TxtautdestSusp->setText(texto("autorizdestsuspensiva"));
        f->TxtPlazoaut->setText(texto("plazoautorizacion"));
        f->TxtCierreVenta->setText(texto("cierreventa"));
        {
            const QString pago = texto("facilidadpago");
            // "S" selects the first entry, "N" the second, and any other value, empty included,
            // clears the selection with index -1.
            f->cboFacilidadPago->setCurrentIndex(pago == QStringLiteral("S") ? 0
                                                 : pago == QStringLiteral("N") ? 1
                                                                               : -1);
        }
        // The invoices check is only ever set here, never cleared, so a value other than "S"
        // leaves it as it was.
        if (texto("facturas") == QStringLiteral("S")) f->ChFacturas->setChecked(true);
        f->txtDepAlm->setText(texto("factura5"));
        f->txtDCEstMerc->setText(texto("DCEstMerc"));
        f->chkDCForzarEstMerc->setChecked(texto("DCForzarEstMerc") == QStringLiteral("S"));
        f->txtDCPaisOrigen->setText(texto("DCPaisOrigen"));
        f->chkDCForzarPaisOrigen->setChecked(texto("DCForzarPaisOrigen") == QStringLiteral("S"));
        f->txtDCPaisDest->setText(texto("DCPaisDestino"));
        const QString estandar = texto("DCStandard");
        // An empty DCStandard or DCRegalias column is shown as "N".
        f->txtDCStandard->setText(estandar.isEmpty() ? QStringLiteral("N") : estandar);
        const QString regalias = texto("DCRegalias");
        f->TxtDCRegalias->setText(regalias.isEmpty() ? QStringLiteral("N") : regalias);
        f->TxtKgNeto->setText(dosDecimales("DCKgNeto"));
        f->txtDCBancos->setText(texto("DCBancos"));
        f->txtDCComiExt->setText(patron(numero("DCComExt"), "00.00"));
        // These three text columns are trimmed before display.
        f->txtFechaEmbarque->setText(texto("fechaembarque").trimmed());
        f->txtDATOCOMPRADOR->setText(texto("DATOCOMPRADOR").trimmed());
        f->txtNROTRANSINTER->setText(texto("NROTRANSINTER").trimmed());
        f->cboOpcionIVA->setCurrentIndex(GetIndexIVAByCodigo(texto("OpcionesIVA")));
        f->cboOpcionesGanancias->setCurrentIndex(GetIndexGananciasByCodigo(texto("OpcionesGanancias")));
        // The FOB expenses use a three-decimal pattern, unlike the two decimals of the other
        // amounts.
        f->txtGastosAnterioresFOB->setText(patron(numero("gastos_anteriores_fob"), "00.000"));
        f->txtGastosPosterioresFOB->setText(patron(numero("gastos_posteriores_fob"), "00.000"));
        f->txtDJAIFechaEmbarqueAprox->setText(fecha("DJAI_FECHA_EMB_APROX"));
        f->txtDJAIFechaArriboAprox->setText(fecha("DJAI_FECHA_ARRIB_APROX"));
        f->chkDJAI_ForzarDescripcionMercaderia->setChecked(texto("DC_DJAI_ForzarDescripcionMercaderia") ==
                                                           QStringLiteral("S"));
        f->txtDJAI_ForzarDescripcion->setPlainText(texto("DC_DJAI_DescripcionMercaderia"));

        // The window is shown only once every box is set.
        f->MostrarVentana();
        // An open window gets no new activation: its tracking comes back here.
        f->Form_Activate();
    } catch (const AppError& e) {
        // On a database error the pointer is restored and the message carries the error number and
        // description; boxes already filled keep what they got.
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" / ") + e.Description);
        return;
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

} // namespace Global
