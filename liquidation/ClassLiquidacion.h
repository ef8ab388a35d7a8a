#pragma once
#include <QString>
#include <memory>

namespace EntityStore {
class SentenciaPreparada;
}

// The automotive-regime question of an interno ("¿Desea calcular Arancel
// Externo Común?"). The window stores the answer ("R", "P" or "N") in the
// per-user store, section "AEC", key the interno it is given, or nothing.
class PreguntaAEC {
public:
    virtual ~PreguntaAEC() = default;
    virtual void Preguntar(const QString& interno) = 0;
};

// The item liquidation calculator: for one declaration item at a time, the
// customs value in US dollars, the import duty, the IVA bases and the value
// of each liquidation concept. The caller sets the header properties once
// per interno and the item and tariff properties for each item, then calls
// ObtenerBaseImponible, ObtenerBaseIVA and ObtenerValorConcepto per concept
// row. Nothing is cleared between items: a property keeps its value until it
// is set again, and a result until the operation that computes it runs again.
//
// Amounts and rates are doubles (rates are percentages); amounts round only
// where a rule says so, through Global::CalcularPorcentaje or VbFormat::Redondear.
// Arithmetic never yields inf or NaN: a division by zero raises 11 and an
// overflow 6, into the trap of the operation or to the caller.
class ClassLiquidacion {
public:
    ClassLiquidacion();
    ~ClassLiquidacion();
    ClassLiquidacion(const ClassLiquidacion&) = delete;
    ClassLiquidacion& operator=(const ClassLiquidacion&) = delete;

    // ---- what the owner gives: the interno it computes (the key of the stored
    // automotive-regime answer) and the window that asks the question (none:
    // the question is not asked and an item without answer counts as "N").
    void FijarInterno(const QString& interno) { interno_ = interno; }
    const QString& Interno() const { return interno_; }
    void FijarPregunta(PreguntaAEC* pregunta) { pregunta_ = pregunta; }

    // ---- header (set once per interno)
    void CaratulaSubRegimen(const QString& v) { caratulaSubRegimen_ = v; }
    double CaratulaFobTotal() const { return caratulaFobTotal_; }
    void CaratulaFobTotal(double v) { caratulaFobTotal_ = v; }
    double CaratulaFobTotalSinG() const { return caratulaFobTotalSinG_; }
    void CaratulaFobTotalSinG(double v) { caratulaFobTotalSinG_ = v; }
    double CaratulaFleteTotal() const { return caratulaFleteTotal_; }
    void CaratulaFleteTotal(double v) { caratulaFleteTotal_ = v; }
    double CaratulaSeguroValor() const { return caratulaSeguroValor_; }
    void CaratulaSeguroValor(double v) { caratulaSeguroValor_ = v; }
    double CaratulaSeguroProcent() const { return caratulaSeguroProcent_; }
    // Also fills the insurance value from FOB plus freight when that value is exactly 0.
    void CaratulaSeguroProcent(double v);
    double CaratulaAjusteIncluir() const { return caratulaAjusteIncluir_; }
    void CaratulaAjusteIncluir(double v) { caratulaAjusteIncluir_ = v; }
    double CaratulaAjusteDeducir() const { return caratulaAjusteDeducir_; }
    void CaratulaAjusteDeducir(double v) { caratulaAjusteDeducir_ = v; }
    double CaratulaDivisasFOB() const { return caratulaDivisasFOB_; }
    void CaratulaDivisasFOB(double v) { caratulaDivisasFOB_ = v; }
    double CaratulaDivisasFlete() const { return caratulaDivisasFlete_; }
    void CaratulaDivisasFlete(double v) { caratulaDivisasFlete_ = v; }
    double CaratulaDivisasSeguro() const { return caratulaDivisasSeguro_; }
    void CaratulaDivisasSeguro(double v) { caratulaDivisasSeguro_ = v; }
    double CaratulaFactordeConvergencia() const { return caratulaFactordeConvergencia_; }
    void CaratulaFactordeConvergencia(double v) { caratulaFactordeConvergencia_ = v; }

    // ---- item (set for each item)
    double FOBTotalITEM() const { return fobTotalItem_; }
    void FOBTotalITEM(double v) { fobTotalItem_ = v; }
    double FLETETotalITEM() const { return fleteTotalItem_; }
    void FLETETotalITEM(double v) { fleteTotalItem_ = v; }
    double SEGUROTotalITEM() const { return seguroTotalItem_; }
    void SEGUROTotalITEM(double v) { seguroTotalItem_ = v; }
    double AJUSTEINCLUIRtotalITEM() const { return ajusteIncluirItem_; }
    void AJUSTEINCLUIRtotalITEM(double v) { ajusteIncluirItem_ = v; }
    double AJUSTEDEDUCIRtotalITEM() const { return ajusteDeducirItem_; }
    void AJUSTEDEDUCIRtotalITEM(double v) { ajusteDeducirItem_ = v; }
    void ItemCantidad(double v) { itemCantidad_ = v; }
    double ItemCantidadDerechoEspecifico() const { return itemCantidadDerechoEspecifico_; }
    void ItemCantidadDerechoEspecifico(double v) { itemCantidadDerechoEspecifico_ = v; }
    // Two names of the item's origin country.
    const QString& ItemIdPais() const { return itemIdPais_; }
    void ItemIdPais(const QString& v) { itemIdPais_ = v; }
    const QString& ItemPais() const { return itemIdPais_; }
    void ItemPais(const QString& v) { itemIdPais_ = v; }
    // Keeps the first character (a blank for an empty text).
    void ItemEstadoMercaderia(const QString& v);
    double ItemCoeficienteExportacion() const { return itemCoeficienteExportacion_; }
    void ItemCoeficienteExportacion(double v) { itemCoeficienteExportacion_ = v; }
    void ItemCalcularCoeficienteExportacion(bool v) { itemCalcularCoeficienteExportacion_ = v; }
    // Accepted and not kept.
    void ItemxItmCOFEXP(bool) {}
    const QString& ItemLista() const { return itemLista_; }
    void ItemLista(const QString& v) { itemLista_ = v; }
    bool ItemLISTA_MERCOSUR() const { return itemListaMercosur_; }
    void ItemLISTA_MERCOSUR(bool v) { itemListaMercosur_ = v; }
    bool ItemMineria() const { return itemMineria_; }
    void ItemMineria(bool v) { itemMineria_ = v; }
    void ItmImportacionTemporal(double v) { itmImportacionTemporal_ = v; }
    void ItmImportacionTmpCons(double v) { itmImportacionTmpCons_ = v; }
    void ItmComsionesExt(double v) { itmComisionesExt_ = v; }

    // ---- tariff position (set for each item)
    double NcmDerechodeImportacionExtrazona() const { return ncmDerechoImportacion_; }
    void NcmDerechodeImportacionExtrazona(double v) { ncmDerechoImportacion_ = v; }
    bool NcmDerechodeImportacionExtrazonaForce() const { return ncmDerechoImportacionForce_; }
    void NcmDerechodeImportacionExtrazonaForce(bool v) { ncmDerechoImportacionForce_ = v; }
    double NcmTasaEstadistica() const { return ncmTasaEstadistica_; }
    void NcmTasaEstadistica(double v) { ncmTasaEstadistica_ = v; }
    double ncmCantidadDerechoEspecifico() const { return ncmCantidadDerechoEspecifico_; }
    void ncmCantidadDerechoEspecifico(double v) { ncmCantidadDerechoEspecifico_ = v; }
    double NcmDerechodeExpo() const { return ncmDerechoExpo_; }
    void NcmDerechodeExpo(double v) { ncmDerechoExpo_ = v; }
    void ncmReintegroFijo(double v) { ncmReintegroFijo_ = v; }
    const QString& NcmUnidadDerechoEspecifico() const { return ncmUnidadDerechoEspecifico_; }
    void NcmUnidadDerechoEspecifico(const QString& v) { ncmUnidadDerechoEspecifico_ = v; }
    void ncmReintFijoIntraZona(double v) { ncmReintFijoIntraZona_ = v; }
    void ncmValor_AEC(double v) { ncmValorAEC_ = v; }
    const QString& ncm_AEC() const { return ncmAEC_; }
    void ncm_AEC(const QString& v) { ncmAEC_ = v; }
    // Rounded to a whole number (halves to even); beyond 16 bits raises 6.
    void ncmExencionReduccionIVA(double v);
    double NcmIndicadorMaximoArancel() const { return ncmIndicadorMaximoArancel_; }
    void NcmIndicadorMaximoArancel(double v) { ncmIndicadorMaximoArancel_ = v; }
    // Read by the number rule; a text that is not a number raises 13.
    void NcmDerechoAdicional(const QString& v);
    double ncmMineriaTasaLey() const { return ncmMineriaTasaLey_; }
    void ncmMineriaTasaLey(double v) { ncmMineriaTasaLey_ = v; }
    double ncmDIEMCHINAValor() const { return ncmDiemChinaValor_; }
    void ncmDIEMCHINAValor(double v) { ncmDiemChinaValor_ = v; }
    double ncmDIEMPREFPorcValor() const { return ncmDiemPrefPorcValor_; }
    void ncmDIEMPREFPorcValor(double v) { ncmDiemPrefPorcValor_ = v; }
    double ncmDIEMIndMaxArancelValor() const { return ncmDiemIndMaxArancelValor_; }
    void ncmDIEMIndMaxArancelValor(double v) { ncmDiemIndMaxArancelValor_ = v; }
    bool ncmCalculaDIEMCHINA() const { return ncmCalculaDiemChina_; }
    void ncmCalculaDIEMCHINA(bool v) { ncmCalculaDiemChina_ = v; }

    // ---- the interno's automotive-regime answer ("R", "P", "N" or empty)
    const QString& CalculoAEC() const { return calculoAEC_; }
    void CalculoAEC(const QString& v) { calculoAEC_ = v; }
    void ResetAEC() { calculoAEC_.clear(); }

    // ---- operations
    // The customs value in US dollars, times the export coefficient when it is above 0.
    double ObtenerBaseImponible();
    // The IVA base, from the customs value the last ObtenerBaseImponible left.
    double ObtenerBaseIVA();
    void CalcularBaseImponible();
    void CalcularBaseIVA();
    // The import duty at the given rate (the rate may be one of the object's own properties).
    void CalcularDerechos(double& tasa);
    // Loads the internal-tax decree and nominal rate of a position (nothing found: empty and 0).
    void GetMarcaImpuestosInternos(const QString& ncm);
    // The minimum specific duty for origin China over a base (no liquidation step uses it).
    double CalcularDiemCHINA(double& base);
    // The value of one liquidation concept; the rate applied is then ObtenerLqPorc.
    // Arguments: code, rate text ("Vacio" for the concept's default; several rules
    // write the rate applied back), a value not read, the base (the row's own on
    // entry, the base applied on return), the second rate text, the manual mark
    // (0 computed by the system, else a row entered by hand) and, for "020", whether
    // the export duty applies to the customs value as it is. No trap of its own:
    // errors reach the caller as AppError.
    double ObtenerValorConcepto(const QString& codigo, QString& tasa, double& valor, double& base,
                                QString& tasaB, double& manual, bool baseTalCual);
    double ObtenerLqPorc() const { return lqPorc_; }
    double Aux_PORCENTAJE() const { return auxPorcentaje_; }

    // The item's amounts in US dollars.
    double ObtenerFobItemUS() const;
    double ObtenerFLETEItemUs() const;
    double ObtenerSEGUROItemUs() const;
    double ObtenerAjusteIncUs() const;
    double ObtenerAjusteDedUs() const;

    // ---- the user's decimal separator
    void ObtenerDecimal();
    QString Obtener_Sep_Decim();
    // Replaces every "." and then every "," of the text by the user's decimal
    // separator (removes them when there is none); the result is stored back
    // into the argument and returned.
    QString ReemplazarSeparadorDecimal(QString& texto);

    // ---- results kept between calls
    double BaseImponible() const { return baseImponible_; }
    double BaseIVA() const { return baseIVA_; }
    double BaseAEC() const { return baseAEC_; }
    double PorcentajeAEC() const { return porcentajeAEC_; }
    double DerechoAdValorem() const { return derechoAdValorem_; }
    double DIEMTope() const { return diemTope_; }
    double DIEMImporte() const { return diemImporte_; }
    short TramoTasaEstadistica() const { return tramoTasaEstadistica_; }
    bool ComisionesSuperanExpo() const { return comisionesSuperanExpo_; }
    const QString& ImpIntDecreto() const { return impIntDecreto_; }
    double ImpIntTasaNominal() const { return impIntTasaNominal_; }
    double ImpIntTasaEfectiva() const { return impIntTasaEfectiva_; }
    const QString& SeparadorDecimal() const { return separadorDecimal_; }
    const QString& ItemEstadoMercaderia() const { return itemEstadoMercaderia_; }
    short ncmExencionReduccionIVA() const { return ncmExencionReduccionIVA_; }
    double NcmDerechoAdicional() const { return ncmDerechoAdicional_; }

private:
    void baseIVA();
    void derechos(double& tasa);
    // The rate of 415 and 852 by the IVA exemption code.
    double tasaIVAPorExencion() const;
    // The rate text of 422 and 854, rewritten by the IVA exemption code.
    void tasaPorExencion(QString& tasa, const QString& tasaB) const;
    // 601 and 611: the refund at the rate of the origin's zone.
    double reintegro(double base);

    QString interno_;
    PreguntaAEC* pregunta_ = nullptr;
    std::unique_ptr<EntityStore::SentenciaPreparada> impuestosInternos_;

    QString caratulaSubRegimen_;
    double caratulaFobTotal_ = 0, caratulaFobTotalSinG_ = 0, caratulaFleteTotal_ = 0;
    double caratulaSeguroValor_ = 0, caratulaSeguroProcent_ = 0;
    double caratulaAjusteIncluir_ = 0, caratulaAjusteDeducir_ = 0;
    double caratulaDivisasFOB_ = 0, caratulaDivisasFlete_ = 0, caratulaDivisasSeguro_ = 0;
    double caratulaFactordeConvergencia_ = 0;

    double fobTotalItem_ = 0, fleteTotalItem_ = 0, seguroTotalItem_ = 0;
    double ajusteIncluirItem_ = 0, ajusteDeducirItem_ = 0;
    double itemCantidad_ = 0, itemCantidadDerechoEspecifico_ = 0;
    QString itemIdPais_, itemEstadoMercaderia_, itemLista_;
    double itemCoeficienteExportacion_ = 0;
    bool itemCalcularCoeficienteExportacion_ = false, itemListaMercosur_ = false, itemMineria_ = false;
    double itmImportacionTemporal_ = 0, itmImportacionTmpCons_ = 0, itmComisionesExt_ = 0;

    double ncmDerechoImportacion_ = 0;
    bool ncmDerechoImportacionForce_ = false;
    double ncmTasaEstadistica_ = 0, ncmCantidadDerechoEspecifico_ = 0, ncmDerechoExpo_ = 0;
    double ncmReintegroFijo_ = 0, ncmReintFijoIntraZona_ = 0, ncmValorAEC_ = 0;
    QString ncmUnidadDerechoEspecifico_, ncmAEC_;
    short ncmExencionReduccionIVA_ = 0;
    double ncmIndicadorMaximoArancel_ = 0, ncmDerechoAdicional_ = 0, ncmMineriaTasaLey_ = 0;
    double ncmDiemChinaValor_ = 0, ncmDiemPrefPorcValor_ = 0, ncmDiemIndMaxArancelValor_ = 0;
    bool ncmCalculaDiemChina_ = false;

    QString calculoAEC_;

    double baseImponible_ = 0, baseIVA_ = 0, baseAEC_ = 0, porcentajeAEC_ = 0;
    double derechoAdValorem_ = 0, diemTope_ = 0, diemImporte_ = 0, auxPorcentaje_ = 0;
    double lqPorc_ = 0;
    short tramoTasaEstadistica_ = 0;
    bool comisionesSuperanExpo_ = false;
    QString impIntDecreto_;
    double impIntTasaNominal_ = 0, impIntTasaEfectiva_ = 0;
    QString separadorDecimal_;
};
