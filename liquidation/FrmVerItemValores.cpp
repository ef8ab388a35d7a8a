// The display's item row and position: item 0's row and the spread of the
// carátula adjustments, an ordinary item's values, its position data and
// bases. The calculator is fed by the window-free routines that the
// printout and the item 0 pass use too; this file adds the controls.
#include "liquidation/FrmVerItem.h"

#include "app/Global.h"
#include "components/CodeBook.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "data/Recordset.h"
#include "data/Transaccion.h"
#include "liquidation/AlimentarLiquidacion.h"
#include "liquidation/CargaLiquidacion.h"
#include "liquidation/ClassLiquidacion.h"
#include "platform/ControlTag.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

const QString k00 = QStringLiteral("00.00");

QString f00(double v) {
    return VbFormat::Formato(v, k00);
}

// A number as the system writes it plainly ("1,5", "100").
QString plano(double v) {
    return ValueKit::Coercer().EsNull(QVariant(v));
}

} // namespace

const CodeBook::Describer& FrmVerItem::describidorDeCodigos() {
    static CodeBook::Describer sinBase;
    return Global::gCodeBook ? *Global::gCodeBook : sinBase;
}

// ------------------------------------------------------------------ item 0

// Item 0's row: the fields without meaning for item 0 emptied and hidden, its
// own values, the carátula's adjustments and commissions over them, the edit
// flags of the ordinary items, then the spread of the carátula adjustments.
// Without an item 0 row nothing is shown and nothing spread.
void FrmVerItem::DetalleFilaItemCero() {
    const ValueKit::Coercer c;
    TxtItem->setText(QStringLiteral("0"));
    lbNCM->clear();
    linea_ = 805;
    EntityStore::Recordset rs;
    if (!CargaLiquidacion::LeerItem(interno_, QStringLiteral("0"), rs)) return;
    auto texto = [&](const char* columna) { return c.EsNull(rs.Fields(QLatin1String(columna))); };
    auto numero = [&](const char* columna) { return c.EsNumero(rs.Fields(QLatin1String(columna))); };

    linea_ = 810;
    TxtItem->setText(QString::number(Scr->value()));
    lbNCM->clear();
    TxtUnidEst->clear();
    lbUnidadEstDescripcion->clear();
    lbCantidadDeclaradaTitulo->setVisible(false);
    lbItemCantidadDeclarada->clear();
    lbItemIdUnidad->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{lbUnidEStad, TxtUnidEst, lbUnidadEstDescripcion, TxtCantidad})
        w->setVisible(false);
    TxtDerEsp->clear();
    lbDerEspDescripcion->clear();
    TxtValorDerEsp->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{TxtDerEsp, TxtValorDerEsp, LbDeresp, lbDerEspDescripcion})
        w->setVisible(false);
    cboOpcionesGanancias->setCurrentIndex(-1);
    cboOpcionIVA->setCurrentIndex(-1);
    for (QLineEdit* o : {txtAcuerdo, txtCategoria, txtCorte, txtElaborador, txtEspecie, txtFaneador, txtEOC,
                         txtRes3106, txtSisProd, txtMatadero}) {
        ControlTag::SetTag(o, QString());
        o->clear();
    }
    TxtCantidad->clear();
    LbBaseImp->clear();

    linea_ = 820;
    const CodeBook::Describer& d = describidorDeCodigos();
    TxtEstadoMerc->setText(texto("estadomerc"));
    TxtIdpais->setText(texto("idpais"));
    LbDescPais->setText(texto("idpais").isEmpty() ? QString() : d.getPaisDescripcion(texto("idpais")));
    TxtNaladisa->setText(texto("naladisa"));
    TxtLista->setText(texto("lista"));
    TxtTotKgNeto->setText(texto("totalkneto"));
    TxtIdproc->setText(texto("idproc"));
    LbDest->setText(texto("idproc").isEmpty() ? QString() : d.getPaisDescripcion(texto("idproc")));
    TxtAjusteInc->setText(f00(numero("ajusteinc")));
    txtAjusteDed->setText(f00(numero("ajusteded")));
    OLDTxtInsCons->setText(VbFormat::Formato(numero("insumostemp"), QStringLiteral("00.000000")));
    txtConsumo->setText(VbFormat::Formato(numero("insumosacons"), QStringLiteral("00.000000")));
    TxtKgBruto->setText(plano(numero("totalkbruto")));
    txtItemAsociado->setText(texto("ItemAsociado").trimmed());

    linea_ = 830;
    if (mAjusteIncluir > 0) {
        TxtAjusteInc->setText(f00(mAjusteIncluir));
        mHabilitaAjusteInc = false;
    } else {
        mHabilitaAjusteInc = true;
    }
    if (mAjusteDeducir > 0) {
        txtAjusteDed->setText(f00(mAjusteDeducir));
        mHabilitaAjusteDed = false;
    } else {
        mHabilitaAjusteDed = true;
    }
    if (mComisionesExt > 0) {
        txtItComExt->setText(f00(mComisionesExt));
        mHabilitaComExt = false;
        txtItComExt->setEnabled(false);
    } else {
        mHabilitaComExt = true;
    }

    auto siNo = [](const QString& t) { return t == QStringLiteral("S") || t == QStringLiteral("N"); };
    TxtReg->setText(texto("regalias"));
    mHabilitaRegalias = siNo(TxtReg->text());
    TxtStan->setText(texto("standard"));
    mHabilitaStandard = siNo(TxtStan->text());
    // Zero in the same format as the box's value, with the locale's decimal separator.
    OLDTxtInsCons->setText(VbFormat::Formato(0.0, QStringLiteral("00.000000")));

    for (QWidget* w : std::initializer_list<QWidget*>{TxtEstadoMerc, TxtIdpais, TxtNaladisa, TxtLista, TxtTotKgNeto,
                                                      TxtIdproc, TxtReg, TxtStan, txtTipoItem})
        w->setEnabled(true);
    TxtAjusteInc->setEnabled(false);
    txtAjusteDed->setEnabled(false);
    {
        // A value shown is not a click: no recompute is marked.
        const QSignalBlocker quieto(chkMineria);
        chkMineria->setChecked(texto("mineria") == QStringLiteral("S"));
    }
    rs.Close();
    AspectoItemCero(true);

    linea_ = 840;
    RepartirAjustesCaratula();
}

// The carátula adjustments over the items other than item 0 and not of type
// "G", by their FOB over the interno FOB without "G" items: one statement per
// adjustment, both in one transaction. An interno FOB of 0 spreads nothing.
void FrmVerItem::RepartirAjustesCaratula() {
    if (mAjusteIncluir <= 0 && mAjusteDeducir <= 0) return;
    UiHost::MousePointer(UiHost::vbHourglass);
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    EntityStore::Transaccion tx(cn);
    const double fob = mLiquidacion->CaratulaFobTotalSinG();
    linea_ = 845;
    if (mAjusteIncluir > 0)
        CargaLiquidacion::RepartirAjuste(*cn, interno_, QStringLiteral("ajusteinc"),
                                         mLiquidacion->CaratulaAjusteIncluir(), fob);
    linea_ = 848;
    if (mAjusteDeducir > 0)
        CargaLiquidacion::RepartirAjuste(*cn, interno_, QStringLiteral("ajusteded"),
                                         mLiquidacion->CaratulaAjusteDeducir(), fob);
    tx.commit();
}

// Item 0's five boxes are flat and three of them locked; an ordinary item
// gives them back their frame and unlocks the three.
void FrmVerItem::AspectoItemCero(bool cero) {
    for (QLineEdit* o : {TxtTotKgNeto, txtItComExt, TxtIdpais, TxtIdproc, TxtEstadoMerc})
        o->setFrame(!cero);
    for (QLineEdit* o : {TxtIdpais, TxtIdproc, TxtEstadoMerc})
        o->setReadOnly(cero);
}

// Item 0 has no single item's bases: the dollar labels reset to zero, written
// as every other amount of the window is.
void FrmVerItem::DetalleEtiquetasItemCero() {
    LbBaseIVA->clear();
    for (QLabel* l : {LbFobUs, LbFleteUs, LbSeguroUS, LbAjusteDedUs, LbAjusteIncUs})
        l->setText(f00(0));
    // The interno's totals of the last pass, never an ordinary item's; the pass, when it runs, writes them anew.
    if (totalesItemCero_)
        MostrarTotales(*totalesItemCero_);
    else
        for (QLabel* l : {lbTOTALG, lbTOTGAR, lbTOTCOB})
            l->clear();
}

// ------------------------------------------------------------------ an ordinary item

// The item's row into the window and the calculator, in the display's order;
// the customs value from what the calculator holds once the adjustments are
// in; then which boxes may be edited. Without a row only the title shows and
// the position step finds no position.
void FrmVerItem::DetalleValoresItem(const QString& item) {
    const ValueKit::Coercer c;
    lbCantidadDeclaradaTitulo->setVisible(true);
    posicionItem_.clear();
    linea_ = 855;
    EntityStore::Recordset rs;
    if (!CargaLiquidacion::LeerItem(interno_, item, rs)) return;
    auto texto = [&](const char* columna) { return c.EsNull(rs.Fields(QLatin1String(columna))); };
    auto numero = [&](const char* columna) { return c.EsNumero(rs.Fields(QLatin1String(columna))); };
    const CodeBook::Describer& d = describidorDeCodigos();
    ClassLiquidacion& l = *mLiquidacion;
    posicionItem_ = texto("ncm");

    linea_ = 860;
    AlimentarLiquidacion::Importes(l, rs);
    LbFOB->setText(f00(l.FOBTotalITEM()));
    LbFlete->setText(f00(l.FLETETotalITEM()));
    LbSeguro->setText(f00(l.SEGUROTotalITEM()));
    TxtItem->setText(QString::number(Scr->value()));
    lbNCM->setText(posicionItem_);
    for (QWidget* w : std::initializer_list<QWidget*>{lbUnidEStad, TxtUnidEst, lbUnidadEstDescripcion, TxtCantidad})
        w->setVisible(true);
    linea_ = 865;
    lbItemIdUnidad->setText(d.getUnidadesDescripcion(texto("idunidad")) + QStringLiteral(" (") + texto("idunidad") +
                            QLatin1Char(')'));
    lbItemCantidadDeclarada->setText(f00(numero("cantidad")));
    TxtEstadoMerc->setText(texto("estadomerc"));
    linea_ = 870;
    AlimentarLiquidacion::DatosItem(l, rs, Global::gCalcularCoefExpo);
    linea_ = 875;
    LbEstMerc->setText(texto("estadomerc").isEmpty() ? QString()
                                                     : d.getEstadoMercaderiaDescripcion(texto("estadomerc")));
    TxtIdpais->setText(texto("idpais"));
    txtItComExt->setText(f00(numero("itcomext")));
    LbDescPais->setText(texto("idpais").isEmpty() ? QString() : d.getPaisDescripcion(texto("idpais")));
    TxtUnidEst->setText(texto("estadistica"));
    lbUnidadEstDescripcion->setText(d.getUnidadesDescripcion(TxtUnidEst->text()));
    TxtCantidad->setText(texto("valorrelacionestadistica"));
    TxtNaladisa->setText(texto("naladisa"));
    TxtLista->setText(texto("lista"));
    TxtTotKgNeto->setText(texto("totalkneto"));
    TxtKgBruto->setText(plano(numero("totalkbruto")));
    TxtIdproc->setText(texto("idproc"));
    TxtCOEF->setText(plano(numero("cofexp")));
    txtItemAsociado->setText(texto("ItemAsociado"));
    LbLapi->setVisible(texto("lapi") == QStringLiteral("S"));
    LbDest->setText(texto("idproc").isEmpty() ? QString() : d.getPaisDescripcion(texto("idproc")));
    linea_ = 880;
    const bool especifico = !texto("deresp").isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{TxtDerEsp, TxtValorDerEsp, LbDeresp, lbDerEspDescripcion})
        w->setVisible(especifico);
    if (especifico) {
        TxtDerEsp->setText(texto("deresp"));
        lbDerEspDescripcion->setText(d.getUnidadesDescripcion(TxtDerEsp->text()));
        TxtValorDerEsp->setText(plano(numero("valorderesp")));
    }
    cboOpcionIVA->setCurrentIndex(Global::GetIndexIVAByCodigo(texto("opcionesiva")));
    cboOpcionesGanancias->setCurrentIndex(Global::GetIndexGananciasByCodigo(texto("opcionesganancias")));
    linea_ = 885;
    AlimentarLiquidacion::Ajustes(l, rs);
    LbBaseImp->setText(f00(l.ObtenerBaseImponible()));
    TxtAjusteInc->setText(f00(numero("ajusteinc")));
    txtAjusteDed->setText(f00(numero("ajusteded")));
    TxtCodPror->setText(texto("codprorrateo"));
    TxtReg->setText(texto("regalias"));
    TxtStan->setText(texto("standard"));
    txtTipoItem->setText(texto("tipoitem"));
    OLDTxtInsCons->setText(f00(numero("insumostemp")));
    txtConsumo->setText(f00(numero("insumosacons")));
    {
        const QSignalBlocker quieto(chkMineria);
        chkMineria->setChecked(texto("mineria") == QStringLiteral("S"));
    }

    // The item's ONCCA codes: the code in the box's Tag, its description as text
    // (the save writes the Tags back, so browsing never blanks them).
    linea_ = 890;
    const struct {
        QLineEdit* caja;
        const char* columna;
        QString (CodeBook::Describer::*describir)(const QString&) const;
    } oncca[] = {
        {txtAcuerdo, "ONCCAAcuerdo", &CodeBook::Describer::getONCCAAcuerdo},
        {txtCategoria, "ONCCACategoria", &CodeBook::Describer::getONCCACategoria},
        {txtElaborador, "ONCCAElaborador", &CodeBook::Describer::getONCCAElaborador},
        {txtEspecie, "ONCCAEspecie", &CodeBook::Describer::getONCCAEspecie},
        {txtFaneador, "ONCCAFaneador", &CodeBook::Describer::getONCCAFaneador},
        {txtEOC, "ONCCAMeccoorgbio", &CodeBook::Describer::getONCCAMecoorgbio},
        {txtRes3106, "ONCCAres3106", &CodeBook::Describer::getONCCAres3106},
        {txtSisProd, "ONCCAsispro", &CodeBook::Describer::getONCCASisPro},
        {txtMatadero, "ONCCAMatadero", &CodeBook::Describer::getONCCAFaneador},
    };
    for (const auto& o : oncca) {
        const QString codigo = texto(o.columna);
        ControlTag::SetTag(o.caja, codigo);
        o.caja->setText((d.*o.describir)(codigo));
    }
    ControlTag::SetTag(txtCorte, texto("ONCCACortes"));
    txtCorte->setText(d.getONCCACortes(texto("ONCCACortes"), posicionItem_));

    linea_ = 895;
    TxtReg->setEnabled(mHabilitaRegalias);
    TxtStan->setEnabled(mHabilitaStandard);
    TxtEstadoMerc->setEnabled(mHabilitaEstadoMerc);
    TxtIdpais->setEnabled(mHabilitaPais);
    TxtNaladisa->setEnabled(mHabilitaNaladisa);
    TxtLista->setEnabled(mHabilitaLista);
    TxtTotKgNeto->setEnabled(mHabilitaKgNeto);
    TxtIdproc->setEnabled(mHabilitaProcedencia);
    TxtAjusteInc->setEnabled(mHabilitaAjusteInc);
    txtAjusteDed->setEnabled(mHabilitaAjusteDed);
    txtItComExt->setEnabled(mHabilitaComExt);
    AspectoItemCero(false);
    rs.Close();
}

// The item's position: its form, its row in the nomenclature (each failure
// ends the run with its message, the window enabled), its rates into the
// calculator with the item's own "010"/"011" rates, China's minimum specific
// duty, and the IVA base and dollar labels through the calculator.
bool FrmVerItem::DetallePosicion(const QString& item) {
    UiHost::MousePointer(UiHost::vbHourglass);
    linea_ = 955;
    if (!AlimentarLiquidacion::FormaDePosicion(posicionItem_)) {
        UiHost::MsgBox(QStringLiteral("Estructura de NCM incorrecta"), UiHost::vbCritical);
        return false;
    }
    EntityStore::Recordset ncm;
    linea_ = 960;
    if (!CargaLiquidacion::LeerPosicion(posicionItem_, ncm)) {
        UiHost::MsgBox(QStringLiteral("La Posición ") + posicionItem_ + QStringLiteral(" no esta en el nomenclador"),
                       UiHost::vbCritical);
        return false;
    }
    UiHost::MousePointer(UiHost::vbHourglass);
    linea_ = 965;
    ClassLiquidacion& l = *mLiquidacion;
    CargaLiquidacion::Posicion(ncm, interno_, item.toInt(), l);
    const ValueKit::Coercer c;
    LbLapi->setVisible(c.EsNull(ncm.Fields(QStringLiteral("059"))) == QStringLiteral("*"));
    lbEstampilla->setVisible(c.EsNull(ncm.Fields(QStringLiteral("041"))) == QStringLiteral("*"));
    ncm.Close();

    linea_ = 970;
    LbBaseIVA->setText(f00(l.ObtenerBaseIVA()));
    LbFobUs->setText(f00(l.ObtenerFobItemUS()));
    LbFleteUs->setText(f00(l.ObtenerFLETEItemUs()));
    LbSeguroUS->setText(f00(l.ObtenerSEGUROItemUs()));
    LbAjusteDedUs->setText(f00(l.ObtenerAjusteDedUs()));
    LbAjusteIncUs->setText(f00(l.ObtenerAjusteIncUs()));

    linea_ = 975;
    CargaLiquidacion::DiemChina(CargaLiquidacion::LeerDiemChina(posicionItem_), l);
    UiHost::MousePointer(UiHost::vbHourglass);
    return true;
}
