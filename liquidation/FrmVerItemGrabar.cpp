// Saving the item shown: an ordinary item's row with its liquidation rows
// kept in line with its list, or item 0's values spread to every item and its
// adjustments prorated by FOB. A save is all or nothing.
#include "liquidation/FrmVerItem.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "data/Transaccion.h"
#include "liquidation/CargaLiquidacion.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kInternos = QStringLiteral("INTERNOS");
const QString kConceptosLista = QStringLiteral(" and idconceptos in ('020', '010', '015', '011') and iditem = ?");

// A box's number by the one number rule.
bool numero(const QLineEdit* caja, double& n) {
    return ValueKit::Coercer::LeerNumero(caja->text(), n);
}

double numeroOCero(const QLineEdit* caja) {
    double n = 0;
    return numero(caja, n) ? n : 0;
}

// The liquidation rows of the list's concepts follow the list: on "MERCOSUR"
// (compared exactly) their rates become 0 (and their totals too, when asked);
// on another list the rates at 0 become empty.
void reglaDeLista(EntityStore::Connection& cn, const QString& interno, int item, const QString& lista,
                  bool totales) {
    if (lista == QStringLiteral("MERCOSUR"))
        cn.Sql = QStringLiteral("update itemliq set porcentaje = 0") +
                 (totales ? QStringLiteral(", total = 0") : QString()) + QStringLiteral(" where interno = ?") +
                 kConceptosLista;
    else
        cn.Sql = QStringLiteral("update itemliq set porcentaje = null where porcentaje = 0 and interno = ?") +
                 kConceptosLista;
    cn.Ejecutar({interno, item});
}

} // namespace

// Saves the item fields into the item's row; false when nothing was saved (the
// user has read why), and the move it preceded stops.
bool FrmVerItem::GrabarItem(int item) {
    if (AlGrabarItem) return AlGrabarItem(*this, item);
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        return item <= 0 ? grabarItemCero() : grabarItemOrdinario(item);
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral("Sección [QUENDA.frmVerItem.GrabarItem] ") +
                                                          e.Source),
                       UiHost::vbCritical);
        return false;
    }
}

// An ordinary item: the liquidation rows of its list, then its row; both or
// neither. An item that is no longer there is reported and nothing changes.
bool FrmVerItem::grabarItemOrdinario(int item) {
    // The adjustments show the number saved (not a number: 0).
    for (QLineEdit* c : {TxtAjusteInc, txtAjusteDed})
        c->setText(ValueKit::Coercer().EsNull(QVariant(numeroOCero(c))));

    auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
    long filas = 0;
    {
        EntityStore::Transaccion tx(cn);
        reglaDeLista(*cn, interno_, item, TxtLista->text(), true);
        cn->Sql = QStringLiteral(
            "update item set naladisa = ?, lista = ?, estadomerc = ?, totalkneto = ?, idpais = ?, insumostemp = ?, "
            "insumosacons = ?, idproc = ?, ajusteinc = ?, ajusteded = ?, regalias = ?, tipoitem = ?, standard = ?, "
            "ItComExt = ?, ItemAsociado = ?, COFEXP = ?, ONCCAAcuerdo = ?, ONCCACategoria = ?, ONCCACortes = ?, "
            "ONCCAElaborador = ?, ONCCAEspecie = ?, ONCCAFaneador = ?, ONCCAMeccoorgbio = ?, ONCCAres3106 = ?, "
            "ONCCAsispro = ?, ONCCAMatadero = ?, Mineria = ?, OpcionesIVA = ?, OpcionesGanancias = ? "
            "where id = ? and interno = ?");
        filas = cn->Ejecutar({TxtNaladisa->text(),
                              TxtLista->text(),
                              TxtEstadoMerc->text(),
                              numeroOCero(TxtTotKgNeto),
                              TxtIdpais->text(),
                              numeroOCero(OLDTxtInsCons),
                              numeroOCero(txtConsumo),
                              TxtIdproc->text(),
                              numeroOCero(TxtAjusteInc),
                              numeroOCero(txtAjusteDed),
                              Texto::Trim(TxtReg->text()),
                              Texto::Trim(txtTipoItem->text()),
                              Texto::Trim(TxtStan->text()),
                              numeroOCero(txtItComExt),
                              Texto::Trim(txtItemAsociado->text()),
                              numeroOCero(TxtCOEF),
                              ControlTag::Tag(txtAcuerdo),
                              ControlTag::Tag(txtCategoria),
                              ControlTag::Tag(txtCorte),
                              ControlTag::Tag(txtElaborador),
                              ControlTag::Tag(txtEspecie),
                              ControlTag::Tag(txtFaneador),
                              ControlTag::Tag(txtEOC),
                              ControlTag::Tag(txtRes3106),
                              ControlTag::Tag(txtSisProd),
                              ControlTag::Tag(txtMatadero),
                              chkMineria->checkState() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N"),
                              Global::GetCodigoIVAByIndex(static_cast<short>(cboOpcionIVA->currentIndex())),
                              Global::GetCodigoGananciasByIndex(static_cast<short>(cboOpcionesGanancias->currentIndex())),
                              item,
                              interno_});
        if (filas > 0) tx.commit();
    }
    if (filas == 0) {
        // The list's rows went back with the transaction.
        UiHost::MsgBox(QStringLiteral("0 (cero) registros actualizados."), UiHost::vbCritical);
        UiHost::MousePointer(UiHost::vbArrow);
        return false;
    }
    return true;
}

// Item 0: seven fields written to item 0 and spread to every item (provenance
// only to items without one), item 0's list rows, and the two adjustments
// prorated by the FOB shown while the carátula holds none. The edit flags of
// the ordinary items change once everything is committed.
bool FrmVerItem::grabarItemCero() {
    struct Campo {
        QLineEdit* caja;
        const char* columna;
        bool* habilita;
    };
    const Campo campos[] = {
        {TxtNaladisa, "naladisa", &mHabilitaNaladisa}, {TxtLista, "lista", &mHabilitaLista},
        {TxtIdpais, "idpais", &mHabilitaPais},         {TxtEstadoMerc, "estadomerc", &mHabilitaEstadoMerc},
        {TxtIdproc, "idproc", &mHabilitaProcedencia},  {TxtReg, "regalias", &mHabilitaRegalias},
        {TxtStan, "standard", &mHabilitaStandard},
    };
    std::vector<std::pair<bool*, bool>> banderas;
    auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
    // The divisor is the FOB item 0 shows (the sum of the items' FOB).
    double fob = 0;
    if (!ValueKit::Coercer::LeerNumero(LbFOB->text(), fob)) fob = 0;
    bool sinFob = false;
    {
        EntityStore::Transaccion tx(cn);
        for (const Campo& c : campos) {
            const QString columna = QLatin1String(c.columna);
            const QString v = Texto::Trim(c.caja->text());
            cn->Sql = QStringLiteral("update item set ") + columna + QStringLiteral(" = ? where id = 0 and interno = ?");
            cn->Ejecutar({v, interno_});
            if (v.isEmpty()) {
                banderas.emplace_back(c.habilita, true);
            } else {
                cn->Sql = QStringLiteral("update item set ") + columna + QStringLiteral(" = ? where interno = ?") +
                          (columna == QStringLiteral("idproc") ? QStringLiteral(" and (idproc = '' or idproc is null)")
                                                               : QString());
                cn->Ejecutar({v, interno_});
                banderas.emplace_back(c.habilita, false);
                if (columna == QStringLiteral("lista")) reglaDeLista(*cn, interno_, 0, TxtLista->text(), false);
            }
            if (columna == QStringLiteral("lista")) banderas.emplace_back(&mHabilitaKgNeto, true);
        }

        // An adjustment typed on item 0 while the carátula holds none.
        const struct {
            QLineEdit* caja;
            const char* columna;
            double caratula;
            bool* habilita;
            bool deducir;
        } ajustes[] = {{TxtAjusteInc, "ajusteinc", mAjusteIncluir, &mHabilitaAjusteInc, false},
                       {txtAjusteDed, "ajusteded", mAjusteDeducir, &mHabilitaAjusteDed, true}};
        for (const auto& a : ajustes) {
            double valor = 0;
            if (a.caratula != 0 || !numero(a.caja, valor)) continue;
            const QString columna = QLatin1String(a.columna);
            cn->Sql = QStringLiteral("update item set ") + columna + QStringLiteral(" = ? where id = 0 and interno = ?");
            // A deduction of 0 or less writes 0; an inclusion writes the number.
            cn->Ejecutar({valor > 0 || !a.deducir ? valor : 0.0, interno_});
            if (valor <= 0) continue;
            if (CargaLiquidacion::RepartirAjuste(*cn, interno_, columna, valor, fob))
                banderas.emplace_back(a.habilita, false);
            else
                sinFob = true;
        }
        tx.commit();
    }
    for (const auto& [bandera, valor] : banderas)
        *bandera = valor;
    if (sinFob)
        UiHost::MsgBox(QStringLiteral("El FOB del ITEM 0 es cero: el ajuste quedó en el ITEM 0 y no se prorrateó "
                                      "entre los item's."),
                       UiHost::vbInformation, UiHost::TituloAplicacion());
    return true;
}
