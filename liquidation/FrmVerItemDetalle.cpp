// Showing one item: the frame of the display and its liquidation run, and
// the carátula it starts from.
#include "liquidation/FrmVerItem.h"

#include "app/Global.h"
#include "data/Coercer.h"
#include "data/Recordset.h"
#include "liquidation/CargaLiquidacion.h"
#include "liquidation/ClassLiquidacion.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The pages whose content the run fills only while they show.
constexpr int kPaginaLiquidacion = 3;
constexpr int kPaginaCancelaciones = 4;

} // namespace

// The run's steps, in the order they always run; each step sets the number of
// its statements so that a failure names the one that failed. A run started
// while one is running is not started. Every exit leaves the window enabled
// and the arrow pointer.
void FrmVerItem::VerDetalleITEM(const QString& item) {
    if (corriendo_) return;
    corriendo_ = true;
    struct Fin {
        FrmVerItem* ventana;
        ~Fin() {
            ventana->setEnabled(true);
            UiHost::MousePointer(UiHost::vbArrow);
            ventana->corriendo_ = false;
        }
    } fin{this};

    pasos_.clear();
    linea_ = 0;
    const bool cero = item == QStringLiteral("0");
    try {
        Paso(QStringLiteral("Inicio"), 100);
        DetalleInicio();
        Paso(QStringLiteral("Caratula"), 200);
        DetalleCaratula();
        Paso(QStringLiteral("FobInterno"), 300);
        DetalleFobInterno();
        Paso(QStringLiteral("LineasSubitems"), 400);
        DetalleLineasSubitems(item);
        Paso(QStringLiteral("Certificados"), 500);
        DetalleCertificados(item);
        if (cero) {
            Paso(QStringLiteral("TotalesItemCero"), 600);
            DetalleTotalesItemCero();
        }
        Paso(QStringLiteral("InformacionYVentajas"), 700);
        DetalleInformacionYVentajas(item);
        if (cero) {
            Paso(QStringLiteral("FilaItemCero"), 800);
            DetalleFilaItemCero();
            Paso(QStringLiteral("EtiquetasItemCero"), 900);
            DetalleEtiquetasItemCero();
        } else {
            Paso(QStringLiteral("ValoresItem"), 850);
            DetalleValoresItem(item);
            // The item's own totals on every page, before a position that ends the run.
            Paso(QStringLiteral("TotalesItem"), 940);
            DetalleTotalesItem(item);
            Paso(QStringLiteral("Posicion"), 950);
            if (!DetallePosicion(item)) return;
        }
        // The expensive part only while its page shows or a recompute is pending.
        if (sTab->currentIndex() == kPaginaLiquidacion || Global::gRecalcularLiquidacion) {
            Paso(QStringLiteral("EncabezadoLiquidacion"), 1000);
            DetalleEncabezadoLiquidacion();
            if (cero) {
                Paso(QStringLiteral("PasadaItemCero"), 1100);
                DetallePasadaItemCero();
            } else {
                Paso(QStringLiteral("GrillaItem"), 1150);
                DetalleGrillaItem(item);
            }
            Paso(QStringLiteral("MostrarGrilla"), 1200);
            DetalleMostrarGrilla();
        }
        if (sTab->currentIndex() == kPaginaCancelaciones) {
            Paso(QStringLiteral("Descargas"), 1300);
            DetalleDescargas(item);
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral(" Sección [QUENDA.frmverItem.VerDetalleITEM] ") +
                                                          e.Source + QStringLiteral(" linea ") +
                                                          QString::number(linea_)),
                       UiHost::vbCritical);
    }
}

void FrmVerItem::Paso(const QString& nombre, int linea) {
    pasos_ << nombre;
    linea_ = linea;
    if (AlEntrarEnPaso) AlEntrarEnPaso(*this, nombre);
}

void FrmVerItem::DetalleInicio() {
    UiHost::MousePointer(UiHost::vbHourglass);
    lbTipo->clear();
    for (QLabel* l : {lbTipo, LbLapi, lbEstampilla})
        l->setVisible(false);
}

// The carátula into the calculator and the window. Without a carátula row
// everything keeps what the last run gave it.
void FrmVerItem::DetalleCaratula() {
    if (!mLiquidacion) {
        linea_ = 205;
        mLiquidacion = std::make_unique<ClassLiquidacion>();
        mLiquidacion->FijarInterno(interno_);
        if (CrearPreguntaAEC) pregunta_ = CrearPreguntaAEC(this);
        mLiquidacion->FijarPregunta(pregunta_.get());
    }
    linea_ = 210;
    EntityStore::Recordset rs;
    if (!CargaLiquidacion::LeerCaratula(interno_, rs)) return;
    const ValueKit::Coercer c;
    auto texto = [&](const char* columna) { return c.EsNull(rs.Fields(QLatin1String(columna))); };
    auto numero = [&](const char* columna) { return c.EsNumero(rs.Fields(QLatin1String(columna))); };
    linea_ = 220;
    mSubregimen = texto("idsubreg");
    linea_ = 230;
    lbIdDivisasFOB->setText(QLatin1Char('(') + texto("fobcoddivisas") + QLatin1Char(')'));
    lbIdDivisasFlete->setText(QLatin1Char('(') + texto("fletecoddivisas") + QLatin1Char(')'));
    lbIdDivisasSeguro->setText(QLatin1Char('(') + texto("segurocoddivisas") + QLatin1Char(')'));
    linea_ = 240;
    CargaLiquidacion::Caratula(rs, *mLiquidacion);
    linea_ = 250;
    mAjusteIncluir = numero("ajusteincluir");
    mAjusteDeducir = numero("ajustededucir");
    mComisionesExt = numero("DCComExt");
}

void FrmVerItem::DetalleMostrarGrilla() {
    GrdLiq->setVisible(true);
}

// Lets the window repaint; keys and clicks wait until the run has ended.
void FrmVerItem::Ceder() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
