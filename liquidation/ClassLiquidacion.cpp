/*
 * Computes an item's customs liquidation. Loaders set the carátula, item and position fields; then
 * the customs value, the duties and the IVA base are computed. ObtenerValorConcepto turns each
 * concept code into an amount, a base and a percentage, reading what those earlier calls left in
 * baseImponible_, baseIVA_, baseAEC_ and the DIEM fields. Arithmetic goes through finito and
 * dividir, which raise AppError on an infinite result or a zero divisor. The public calculations
 * catch that error, show a message and keep 0 or the amounts computed so far.
 */
#include "liquidation/ClassLiquidacion.h"

#include "app/Global.h"
#include "app/ModTablas.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Sistema.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"

#include <cmath>

namespace {

// The source named in every error raised here.
const QString kFuente = QStringLiteral("QUENDA.ClassLiquidacion");
// The rate text of a row that has no rate yet; porDefecto replaces only this text.
const QString kVacio = QStringLiteral("Vacio");
// The list that sends an item into the AEC rule when the interno's answer is neither R nor P.
const QString kListaAutomotriz = QStringLiteral("314/R.AUTOMOTRIZ");

// Doubles do not raise by themselves: an infinite result is the runtime's overflow.
double finito(double v) {
    if (!std::isfinite(v)) throw AppError::Desbordamiento(kFuente);
    return v;
}

double dividir(double a, double b) {
    // Checked before dividing, since a/0 would give an infinite or NaN result instead of raising.
    if (b == 0) throw AppError::DivisionPorCero(kFuente);
    return finito(a / b);
}

// a × r / 100 to two decimals: the one percentage rule of every amount.
double pct(double a, double r) {
    return Global::CalcularPorcentaje(a, r);
}

// A rate text read by the number rule; one that is not a number raises 13.
double tasaDe(const QString& texto) {
    double d = 0;
    if (!ValueKit::Coercer::LeerNumero(texto, d)) throw AppError::TiposNoCoinciden(kFuente);
    return d;
}

// The same reading as tasaDe, but answers false instead of raising.
bool esNumero(const QString& texto) {
    double d = 0;
    return ValueKit::Coercer::LeerNumero(texto, d);
}

// A rate written back into a rate text, in the form every number takes as text.
QString textoDe(double v) {
    return ValueKit::Coercer().EsNull(v);
}

// The statistical-fee bracket of a customs value: 1 below 80000, 2 from 80000
// to below 100000, 3 from 100000. The brackets leave no gap, so a value with
// cents (79999.50, 99999.50) always falls in one.
short tramoEstadistica(double base) {
    if (base < 80000) return 1;
    if (base < 100000) return 2;
    return 3;
}

} // namespace

ClassLiquidacion::ClassLiquidacion() = default;
ClassLiquidacion::~ClassLiquidacion() = default;

// ------------------------------------------------------------------ setters

void ClassLiquidacion::CaratulaSeguroProcent(double v) {
    // The insurance amount is derived only while none is set: freight 1000 plus FOB 9000 at 1%
    // gives 100.00. An overflow shows its text and leaves 0.
    caratulaSeguroProcent_ = v;
    try {
        if (caratulaSeguroValor_ == 0)
            caratulaSeguroValor_ = pct(finito(caratulaFleteTotal_ + caratulaFobTotal_), v);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description, UiHost::vbOKOnly);
        caratulaSeguroValor_ = 0;
    }
}

void ClassLiquidacion::ItemEstadoMercaderia(const QString& v) {
    // Always one character: an empty state becomes a blank, and a longer text keeps its first
    // letter.
    itemEstadoMercaderia_ = v.isEmpty() ? QStringLiteral(" ") : v.left(1);
}

void ClassLiquidacion::ncmExencionReduccionIVA(double v) {
    const double r = std::nearbyint(v); // halves to the even neighbour
    // A value outside the short range raises overflow instead of wrapping; the negated test also
    // catches NaN.
    if (!(r >= -32768 && r <= 32767)) throw AppError::Desbordamiento(kFuente);
    ncmExencionReduccionIVA_ = static_cast<short>(r);
}

void ClassLiquidacion::NcmDerechoAdicional(const QString& v) {
    // A text that is not a number raises error 13 to the caller; nothing here catches it.
    ncmDerechoAdicional_ = tasaDe(v);
}

// ------------------------------------------------------------ customs value

void ClassLiquidacion::CalcularBaseImponible() {
    try {
        // Each amount uses its own carátula factor, and adjustments use the FOB one. Example: with
        // every factor 1.2, FOB 1000, freight 100 and insurance 10 give 1200 + 120 + 12 = 1332.
        double b = finito(fobTotalItem_ * caratulaDivisasFOB_);
        // Export sub-regimes take no freight or insurance.
        if (!caratulaSubRegimen_.startsWith(QLatin1Char('E'))) {
            b = finito(b + finito(fleteTotalItem_ * caratulaDivisasFlete_));
            b = finito(b + finito(seguroTotalItem_ * caratulaDivisasSeguro_));
        }
        b = finito(b + finito(ajusteIncluirItem_ * caratulaDivisasFOB_));
        b = finito(b - finito(ajusteDeducirItem_ * caratulaDivisasFOB_));
        // Temporary imports and foreign commissions are taken as they are, with no exchange
        // factor.
        if (ModTablas::SubregimenGrupo2(caratulaSubRegimen_))
            b = finito(finito(b - itmImportacionTemporal_) + itmComisionesExt_);
        baseImponible_ = b;
    } catch (const AppError& e) {
        UiHost::MsgBox(QStringLiteral("[clCalcular.BaseImponible] ") + e.Description, UiHost::vbOKOnly);
        baseImponible_ = 0;
    }
}

// Recomputes the base on each call, then scales it by the export coefficient when one is set.
// Concept 020 may scale the stored base again unless baseTalCual is set.
double ClassLiquidacion::ObtenerBaseImponible() {
    CalcularBaseImponible();
    if (itemCoeficienteExportacion_ > 0)
        baseImponible_ = finito(baseImponible_ * itemCoeficienteExportacion_);
    return baseImponible_;
}

double ClassLiquidacion::ObtenerFobItemUS() const {
    // Each getter multiplies by its factor and stores nothing.
    return finito(caratulaDivisasFOB_ * fobTotalItem_);
}
double ClassLiquidacion::ObtenerFLETEItemUs() const {
    return finito(caratulaDivisasFlete_ * fleteTotalItem_);
}
double ClassLiquidacion::ObtenerSEGUROItemUs() const {
    return finito(caratulaDivisasSeguro_ * seguroTotalItem_);
}
double ClassLiquidacion::ObtenerAjusteIncUs() const {
    return finito(caratulaDivisasFOB_ * ajusteIncluirItem_);
}
double ClassLiquidacion::ObtenerAjusteDedUs() const {
    return finito(caratulaDivisasFOB_ * ajusteDeducirItem_);
}

// ------------------------------------------------------------------- duties

void ClassLiquidacion::CalcularDerechos(double& tasa) {
    try {
        derechos(tasa);
    } catch (const AppError& e) {
        // The amounts computed up to the failure stay.
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(
                           e, QStringLiteral("Sección [QUENDA.ClassLiquidacion.CalcularDerechos]")),
                       UiHost::vbCritical);
        // Restores the normal pointer after the critical message.
        UiHost::MousePointer(UiHost::vbArrow);
    }
}

void ClassLiquidacion::derechos(double& tasa) {
    // All three results start at 0, so an early return leaves no amount from a previous item.
    derechoAdValorem_ = diemTope_ = diemImporte_ = 0;
    derechoAdValorem_ = pct(baseImponible_, tasa);
    auxPorcentaje_ = tasa;
    // The specific duty is the position amount times the item quantity. An ad valorem duty at
    // least that large stands: 500 against 300 keeps 500.
    const double especifico = finito(ncmCantidadDerechoEspecifico_ * itemCantidadDerechoEspecifico_);
    if (derechoAdValorem_ >= especifico) return;

    const bool china = itemIdPais_ == QStringLiteral("310");
    // Origins that are neither China (310) nor in the country list pay the whole specific duty as
    // DIEM.
    if (!china && !ModTablas::PaisEnLista(itemIdPais_)) {
        derechoAdValorem_ = 0;
        diemImporte_ = especifico;
        return;
    }
    if (ModTablas::PaisMercosur(itemIdPais_) != QStringLiteral("E")) {
        // A listed origin of the zone pays no import duty. When `tasa` is this
        // object's own rate (the IVA base passes it), the caller sees the 0.
        derechoAdValorem_ = diemImporte_ = 0;
        ncmDerechoImportacion_ = 0;
        return;
    }
    // Cap rate by indicator: 1 gives 30%, 2 gives 35%, any other 0. Example: base 1000 with
    // indicator 1 gives importeTope 300.
    const double tope = ncmIndicadorMaximoArancel_ == 1 ? 30 : ncmIndicadorMaximoArancel_ == 2 ? 35 : 0;
    const double importeTope = finito(tope * baseImponible_) / 100;
    derechoAdValorem_ = 0;
    auxPorcentaje_ = tope;
    // Other origins carry the lower of cap and specific, rounded: specific 400 against cap 300
    // gives diemTope_ 300. China pays the cap as DIEM when the specific is below it; otherwise it
    // carries the unrounded cap as diemTope_.
    if (!china) {
        diemTope_ = VbFormat::Redondear(importeTope > especifico ? especifico : importeTope, 2);
    } else if (especifico < importeTope) {
        diemImporte_ = VbFormat::Redondear(importeTope, 2);
    } else {
        diemTope_ = importeTope;
    }
}

double ClassLiquidacion::CalcularDiemCHINA(double& base) {
    try {
        // Any origin other than 310, or a cleared mark, answers 0.
        if (itemIdPais_ != QStringLiteral("310") || !ncmCalculaDiemChina_) return 0;
        // The specific amount as a percentage of the base; a zero base shows division by zero and
        // answers 0. Example: 2 × 100 × 100 / 1000 = 20. With a cap value of 10 and preference
        // 50%, d = 10 and r = 10 − 5 + 10 = 15, so the amount is 150.00.
        const double equivalente =
            dividir(finito(finito(ncmDiemChinaValor_ * itemCantidadDerechoEspecifico_) * 100), base);
        const double d = finito(equivalente - ncmDiemIndMaxArancelValor_);
        const double r = finito(finito(d - pct(d, ncmDiemPrefPorcValor_)) + ncmDiemIndMaxArancelValor_);
        return VbFormat::Redondear(finito(r * base) / 100, 2);
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::DescripcionYSeccion(
                           e, QStringLiteral("seccion [QUENDA.ClassLiquidacion.CalcularDIEMCHINA]")),
                       UiHost::vbCritical);
        return 0;
    }
}

// ----------------------------------------------------------------- IVA base

double ClassLiquidacion::ObtenerBaseIVA() {
    CalcularBaseIVA();
    return baseIVA_;
}

void ClassLiquidacion::CalcularBaseIVA() {
    try {
        baseIVA();
    } catch (const AppError& e) {
        baseIVA_ = 0;
        UiHost::MsgBox(e.Description, UiHost::vbOKOnly);
    }
}

void ClassLiquidacion::baseIVA() {
    const QString aec = QStringLiteral("AEC");
    const QString quenda = QStringLiteral("QUENDA");
    // The IVA base starts at the customs value and adds each duty and fee below.
    baseIVA_ = baseImponible_;
    baseAEC_ = 0;
    // Mining items zero both position rates; the zeroed fields stay for later calls on this
    // object.
    if (itemMineria_) ncmDerechoImportacion_ = ncmTasaEstadistica_ = 0;
    // Passes the field itself, so derechos can set it to 0 for a zone origin.
    CalcularDerechos(ncmDerechoImportacion_);

    // The interno's answer is read afresh for every item; while none is stored,
    // every item of an automotive-regime position asks again.
    calculoAEC_ = UserSettings::GetSetting(quenda, aec, interno_);
    // Only positions marked "*" ask. Without pregunta_, the stored answer or "N" is used.
    if (calculoAEC_.isEmpty() && ncmAEC_ == QStringLiteral("*")) {
        if (pregunta_) pregunta_->Preguntar(interno_);
        calculoAEC_ = UserSettings::GetSetting(quenda, aec, interno_, QStringLiteral("N"));
    }
    baseAEC_ = porcentajeAEC_ = 0;

    // AEC rule: import duty and statistics drop to 0, and the AEC percentage is 75% of the
    // position's AEC value (20 gives 15.00). That percentage over the customs value is added to
    // baseAEC_, not baseIVA_.
    const auto reglaAEC = [this] {
        ncmDerechoImportacion_ = ncmTasaEstadistica_ = 0;
        porcentajeAEC_ = VbFormat::Redondear(finito(ncmValorAEC_ * 75) / 100, 2);
        baseAEC_ = finito(baseAEC_ + pct(baseImponible_, porcentajeAEC_));
    };
    // The ad valorem term, even when the duty charged was the specific one.
    const auto derechoLlano = [this] {
        if (itemListaMercosur_) return;
        baseIVA_ =
            finito(baseIVA_ + (diemTope_ == 0 ? pct(baseImponible_, ncmDerechoImportacion_) : diemTope_));
    };
    // Answer R: zone B origins take the AEC rule, other non-M origins of a "*" position take the
    // AEC value as import rate unless it is forced. Answer P adds no import duty.
    if (calculoAEC_ == QStringLiteral("R")) {
        const QString zona = ModTablas::PaisMercosur(itemIdPais_);
        if (zona != QStringLiteral("M") && ncmAEC_ == QStringLiteral("*")) {
            if (zona == QStringLiteral("B")) {
                reglaAEC();
            } else {
                if (!ncmDerechoImportacionForce_) ncmDerechoImportacion_ = ncmValorAEC_;
                baseIVA_ = finito(baseIVA_ + pct(baseImponible_, ncmDerechoImportacion_));
            }
        } else {
            derechoLlano();
        }
    } else if (calculoAEC_ != QStringLiteral("P")) {
        if (itemLista_ == kListaAutomotriz)
            reglaAEC();
        else
            derechoLlano();
    }

    // Items on the MERCOSUR list add neither statistics nor the mining fee.
    if (!itemListaMercosur_) {
        // Bracket 1 adds the rate over the base; brackets 2 and 3 add a fixed 400 and 500, so base
        // 90000 adds 400 whatever the rate.
        if (ncmTasaEstadistica_ > 0) {
            switch (tramoEstadistica(baseImponible_)) {
            case 1:
                baseIVA_ = finito(baseIVA_ + pct(baseImponible_, ncmTasaEstadistica_));
                break;
            case 2:
                baseIVA_ = finito(baseIVA_ + 400);
                break;
            default:
                baseIVA_ = finito(baseIVA_ + 500);
                break;
            }
        }
        if (ncmMineriaTasaLey_ > 0 && itemMineria_)
            baseIVA_ = finito(baseIVA_ + pct(baseImponible_, ncmMineriaTasaLey_));
    }

    // The additional duty of the decree options; an item that meets both
    // conditions takes it twice.
    const QString si = QStringLiteral("S");
    if (Global::gDto1439 == si || caratulaSubRegimen_ == QStringLiteral("IC81") || Global::gDto1439AI == si)
        baseIVA_ = finito(baseIVA_ + pct(baseImponible_, ncmDerechoAdicional_));
    if (caratulaSubRegimen_ == QStringLiteral("IT14") &&
        (Global::gD1330A6 == si || Global::gD1330A7 == si || Global::gD1330A8 == si))
        baseIVA_ = finito(baseIVA_ + pct(baseImponible_, ncmDerechoAdicional_));
}

// ------------------------------------------------------------ internal tax

void ClassLiquidacion::GetMarcaImpuestosInternos(const QString& ncm) {
    impIntTasaNominal_ = impIntTasaEfectiva_ = 0;
    impIntDecreto_.clear();
    // Any failure (no data-access component, a missing table, a failed query)
    // leaves the values above: the position then has no internal tax.
    try {
        if (!Global::gDAM) return;
        // The prepared statement is built once per object on USUARIO and reused for later
        // positions.
        if (!impuestosInternos_)
            impuestosInternos_ = std::make_unique<EntityStore::SentenciaPreparada>(
                *Global::gDAM, QStringLiteral("USUARIO"),
                QStringLiteral("select decreto, tasa_nominal from impuestos_internos where ncm = ?"));
        QVariantList fila;
        // A position with no row keeps the cleared values.
        if (!impuestosInternos_->PrimeraFila({ncm}, fila)) return;
        const ValueKit::Coercer c;
        impIntDecreto_ = Texto::Trim(c.EsNull(fila.value(0)));
        // A Null rate leaves 0.
        impIntTasaNominal_ = c.EsNumero(fila.value(1));
    } catch (const AppError&) {
    }
}

// ---------------------------------------------------------- concept values

double ClassLiquidacion::tasaIVAPorExencion() const {
    // Exemption code 0 gives rate 0, 1 gives gIVARNI, and any other value gIVARIN.
    switch (ncmExencionReduccionIVA_) {
    case 0:
        return 0;
    case 1:
        return Global::gIVARNI;
    default:
        return Global::gIVARIN;
    }
}

void ClassLiquidacion::tasaPorExencion(QString& tasa, const QString& tasaB) const {
    // For codes from 2 up, the row's own text stays; any text that is not a number ends as "0".
    if (ncmExencionReduccionIVA_ == 0)
        tasa = QStringLiteral("0");
    else if (ncmExencionReduccionIVA_ == 1)
        tasa = tasaB;
    if (!esNumero(tasa)) tasa = QStringLiteral("0");
}

double ClassLiquidacion::reintegro(double base) {
    const QString zona = ModTablas::PaisMercosur(itemIdPais_);
    // Zones B and M use the intra-zone refund rate, every other origin the fixed one. lqPorc_
    // keeps the rate for the caller.
    lqPorc_ = (zona == QStringLiteral("B") || zona == QStringLiteral("M")) ? ncmReintFijoIntraZona_
                                                                           : ncmReintegroFijo_;
    return pct(base, lqPorc_);
}

double ClassLiquidacion::ObtenerValorConcepto(const QString& codigo, QString& tasa, double& /*valor*/,
                                              double& base, QString& tasaB, double& manual,
                                              bool baseTalCual) {
    // The bracket comes from the current customs value on each call, so a base changed by 020
    // reaches 061 and 062 only on later calls.
    tramoTasaEstadistica_ = tramoEstadistica(baseImponible_);
    lqPorc_ = 0;
    double importe = 0;
    // A row is calculated when manual is 0; a hand-entered row brings its own base and rate text.
    const bool calculada = manual == 0;

    const auto cero = [&] {
        importe = 0;
        base = 0;
        lqPorc_ = 0;
    };
    const auto porDefecto = [&](const QString& texto) {
        if (tasa == kVacio) tasa = texto;
    };
    const auto aplicar = [&](double b, double r) {
        base = b;
        lqPorc_ = r;
        importe = pct(b, r);
    };
    // The row's rate text over the given base.
    const auto sobre = [&](double b) { aplicar(b, tasaDe(tasa)); };
    // Every code without a rule of its own, and the hand rows of several.
    const auto general = [&] {
        if (calculada) {
            porDefecto(QStringLiteral("0"));
            sobre(baseImponible_);
        } else {
            sobre(base);
        }
    };
    const auto enLista = [&] { return itemLista_ == kListaAutomotriz || itemListaMercosur_; };
    // 061 and 062: the fixed amount of their bracket.
    const auto tramoFijo = [&](short tramo, double monto) {
        // Nothing is due without a statistical rate or on the MERCOSUR list. In its own bracket
        // the row is the fixed amount; otherwise it charges its rate text over its own base, only
        // when both are positive.
        if (ncmTasaEstadistica_ == 0 || itemListaMercosur_) return cero();
        if (tramoTasaEstadistica_ == tramo) {
            importe = monto;
            base = 0;
            lqPorc_ = 0;
        } else if (base > 0 && ValueKit::Coercer().EsNumero(tasa) > 0) {
            sobre(base);
        }
    };
    // Short names for the amounts the refund formulas below combine.
    const double F = fobTotalItem_, I = ajusteIncluirItem_, D = ajusteDeducirItem_;
    const double T = itmImportacionTemporal_, C = itmImportacionTmpCons_, K = itmComisionesExt_;

    if (codigo == QStringLiteral("010")) {
        if (!calculada) {
            general();
        } else if (enLista()) {
            cero();
        } else {
            // The rate text defaults to the position's import rate. The duties run on a copy, so
            // this call does not zero the position's field; the amount is the ad valorem duty
            // derechos left.
            porDefecto(textoDe(ncmDerechoImportacion_));
            const double r = tasaDe(tasa);
            double tasaDerechos = r;
            CalcularDerechos(tasaDerechos);
            importe = derechoAdValorem_;
            base = baseImponible_;
            lqPorc_ = r;
        }
        if (itemMineria_) cero();
    } else if (codigo == QStringLiteral("015")) {
        // The base becomes the DIEM amount only when that amount is positive; otherwise the
        // caller's base stays.
        importe = diemImporte_;
        if (diemImporte_ > 0) base = diemImporte_;
    } else if (codigo == QStringLiteral("059")) {
        if (itemListaMercosur_) {
            cero();
        } else {
            importe = diemTope_;
            base = diemTope_ > 0 ? baseImponible_ : 0;
            lqPorc_ = diemTope_ > 0 ? auxPorcentaje_ : 0;
        }
    } else if (codigo == QStringLiteral("016")) {
        porDefecto(textoDe(ncmDerechoAdicional_));
        sobre(calculada ? baseImponible_ : base);
    } else if (codigo == QStringLiteral("011")) {
        if (!calculada) {
            general();
        } else if (enLista() || tramoTasaEstadistica_ != 1) {
            cero();
        } else {
            porDefecto(textoDe(ncmTasaEstadistica_));
            sobre(baseImponible_);
        }
        if (itemMineria_) cero();
    } else if (codigo == QStringLiteral("061")) {
        tramoFijo(2, 400);
    } else if (codigo == QStringLiteral("062")) {
        tramoFijo(3, 500);
    } else if (codigo == QStringLiteral("020")) {
        comisionesSuperanExpo_ = false;
        porDefecto(textoDe(ncmDerechoExpo_));
        const double r = tasaDe(tasa);
        // Coefficient = 1/(1 + rate/100) to five decimals, so rate 5 gives 0.95238.
        // comisionesSuperanExpo_ records whether commissions plus consumed temporary imports
        // exceed the duty, which chooses between 601 and 611.
        if (itemCalcularCoeficienteExportacion_)
            itemCoeficienteExportacion_ = VbFormat::Redondear(dividir(1, finito(1 + r / 100)), 5);
        if (itemCoeficienteExportacion_ > 0) {
            if (!baseTalCual) baseImponible_ = finito(itemCoeficienteExportacion_ * baseImponible_);
            aplicar(baseImponible_, r);
            if (finito(K + C) > importe) comisionesSuperanExpo_ = true;
        } else {
            aplicar(baseImponible_, r);
        }
    } else if (codigo == QStringLiteral("032")) {
        if (!itemMineria_) {
            cero();
        } else {
            porDefecto(textoDe(ncmMineriaTasaLey_));
            sobre(baseImponible_);
        }
    } else if (codigo == QStringLiteral("041")) {
        porDefecto(QStringLiteral("1"));
        sobre(baseImponible_);
    } else if (codigo == QStringLiteral("065")) {
        if (calculada)
            cero();
        else
            general();
    } else if (codigo == QStringLiteral("415") || codigo == QStringLiteral("852")) {
        // A row with no rate takes the rate of the exemption code. 415 charges over the IVA base,
        // 852 over the AEC base.
        const double r = tasa == kVacio ? tasaIVAPorExencion() : tasaDe(tasa);
        tasa = textoDe(r);
        const double propia = codigo == QStringLiteral("415") ? baseIVA_ : baseAEC_;
        aplicar(calculada ? propia : base, r);
    } else if (codigo == QStringLiteral("422")) {
        tasaPorExencion(tasa, tasaB);
        sobre(calculada ? baseIVA_ : base);
    } else if (codigo == QStringLiteral("854")) {
        tasaPorExencion(tasa, tasaB);
        sobre(baseAEC_);
    } else if (codigo == QStringLiteral("424")) {
        porDefecto(QStringLiteral("3"));
        if (calculada && caratulaSubRegimen_ == QStringLiteral("IT04")) tasa = QStringLiteral("11");
        // A rate of 200 is charged as 0; calculated IT04 rows take 11.
        if (tasaDe(tasa) == 200) tasa = QStringLiteral("0");
        sobre(calculada ? baseIVA_ : base);
    } else if (codigo == QStringLiteral("856")) {
        porDefecto(QStringLiteral("3"));
        if (tasaDe(tasa) == 200) tasa = QStringLiteral("0");
        sobre(baseAEC_);
    } else if (codigo == QStringLiteral("417")) {
        if (!calculada) {
            general();
        } else if (!impIntDecreto_.isEmpty()) {
            // Effective rate = nominal × 100 / (100 − nominal), so 20 gives 25, and a nominal of
            // 100 raises division by zero to the caller. SINDEC charges over 130% of the IVA base,
            // DEC290_00 over the IVA base. Any other decree charges 0 but still fills the rate and
            // base.
            impIntTasaEfectiva_ = dividir(finito(impIntTasaNominal_ * 100), finito(100 - impIntTasaNominal_));
            if (impIntDecreto_ == QStringLiteral("SINDEC"))
                importe = finito(finito(finito(baseIVA_ * 1.3) * impIntTasaEfectiva_) / 100);
            else if (impIntDecreto_ == QStringLiteral("DEC290_00"))
                importe = finito(finito(baseIVA_ * impIntTasaEfectiva_) / 100);
            tasa = textoDe(impIntTasaNominal_);
            base = baseIVA_;
            lqPorc_ = impIntTasaNominal_;
        }
    } else if (codigo == QStringLiteral("900")) {
        if (calculada) {
            porDefecto(QStringLiteral("0"));
            sobre(baseIVA_);
        } else {
            general();
        }
    } else if (codigo == QStringLiteral("866")) {
        if (itemListaMercosur_) tasa = QStringLiteral("0");
        porDefecto(textoDe(porcentajeAEC_));
        sobre(baseImponible_);
    } else if (codigo == QStringLiteral("520")) {
        // A fixed 22.14 at 100%, whatever the inputs.
        base = 22.14;
        tasa = QStringLiteral("100");
        lqPorc_ = 100;
        importe = 22.14;
    } else if (codigo == QStringLiteral("500") || codigo == QStringLiteral("501")) {
        tasa = QStringLiteral("0");
        cero();
    } else if (codigo == QStringLiteral("601")) {
        if (itemCoeficienteExportacion_ == 0 || comisionesSuperanExpo_) {
            // Sets the shared recalculation flag. Example: F 1000, C 50, K 50, others 0:
            // sinConsumo 1000 is not below neto 900, so the base is 900.
            Global::gRecalcularLiquidacion = true;
            // The comparison subtracts the deduction while the base adds it.
            const double sinConsumo = finito(I + F - D - T);
            const double neto = finito(I + F - D - C - K - T);
            base = sinConsumo < neto ? finito(I + F + D) : finito(I + F + D - C - K - T);
            importe = reintegro(base);
        } else {
            cero();
        }
    } else if (codigo == QStringLiteral("611")) {
        Global::gRecalcularLiquidacion = true;
        if (itemCoeficienteExportacion_ > 0 && !comisionesSuperanExpo_) {
            // The lower of the coefficient-scaled FOB and the net amount: 1000 × 0.95238 = 952.38
            // against a net of 900 gives 900.
            const double conCoeficiente = finito(finito(I + F - D - T) * itemCoeficienteExportacion_);
            const double neto = finito(I + F - D - C - K - T);
            base = conCoeficiente < neto ? conCoeficiente : neto;
            importe = reintegro(base);
        } else {
            cero();
        }
    } else if (codigo == QStringLiteral("FCV")) {
        porDefecto(QStringLiteral("0"));
        sobre(baseImponible_);
    } else {
        general();
    }
    return importe;
}

// ----------------------------------------------------------- the separator

void ClassLiquidacion::ObtenerDecimal() {
    // Reads the system separator on each call, so a changed setting is seen on the next one.
    separadorDecimal_ = Sistema::LeerSeparadorDecimal();
}

QString ClassLiquidacion::Obtener_Sep_Decim() {
    ObtenerDecimal();
    return separadorDecimal_;
}

QString ClassLiquidacion::ReemplazarSeparadorDecimal(QString& texto) {
    ObtenerDecimal();
    // Both "." and "," become the separator: under a comma, "2.5" and "2,5" both read "2,5". The
    // argument itself is changed as well as returned.
    texto.replace(QLatin1Char('.'), separadorDecimal_);
    texto.replace(QLatin1Char(','), separadorDecimal_);
    return texto;
}
