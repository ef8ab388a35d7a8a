#include "CaratulaDePrueba.h"

#include "MedidaDelMarco.h"
#include "caratula/FrmABMAgTrans.h"
#include "caratula/FrmABMProrrateos.h"
#include "caratula/FrmBultos.h"
#include "caratula/FrmListadoDespachante.h"
#include "caratula/FrmLstProrrateo.h"
#include "caratula/FrmLstTrans.h"
#include "caratula/FrmLstVendedores.h"
#include "caratula/FrmNewVendedor.h"
#include "caratula/frmONCCA.h"
#include "platform/ScriptedUiHost.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <memory>

// The carátula's windows at 96 dots per inch with the program's fonts: each
// fits whole in the main window (the task windows in its area, the dialogs no
// larger than it), with its values and captions whole.
class VentanasEnElMarcoTest : public CaratulaDePrueba {
protected:
    // The carátula of a new interno laid out for a sub-regime, as its code field does.
    FrmCaratula* caratula(const QString& interno, const QString& subregimen) {
        crearInterno(interno);
        FrmCaratula* f = FrmCaratula::Instancia(interno);
        f->Mostrar(subregimen);
        return f;
    }
};
QUENDA_EN_AMBOS_MOTORES(VentanasEnElMarcoTest);

namespace {

bool visible(const QWidget* w) {
    return w->isVisibleTo(w->window());
}

// The caption of a control: the nearest plain label left of it in its grid row.
QWidget* leyendaDe(QWidget* control) {
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        auto* g = qobject_cast<QGridLayout*>(p->layout());
        if (!g) continue;
        const int i = g->indexOf(control);
        if (i < 0) continue;
        int fila, columna, filas, columnas;
        g->getItemPosition(i, &fila, &columna, &filas, &columnas);
        for (int c = columna - 1; c >= 0; --c) {
            QLayoutItem* item = g->itemAtPosition(fila, c);
            auto* l = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
            if (l && l->frameShape() == QFrame::NoFrame) return l;
        }
        return nullptr;
    }
    return nullptr;
}

} // namespace

// The carátula of an import and of an export sub-regime fits the main window's area.
TEST_P(VentanasEnElMarcoTest, CaratulaCabeEnElMarco) {
    UiHost::ScriptedHost host;
    for (const QString& subregimen : {QStringLiteral("IC04"), QStringLiteral("EC01"), QStringLiteral("DJAI")}) {
        SCOPED_TRACE(subregimen.toStdString());
        FrmCaratula* f = caratula(QStringLiteral("M-") + subregimen, subregimen);
        EXPECT_TRUE(MedidaDelMarco::CabeEnElMarco(f));
        delete f;
    }
}

// The amount boxes show the largest amounts whole (an FOB of 10000,50 used to
// show "0000,50"), the rates their six decimals, and the codes their longest codes.
TEST_P(VentanasEnElMarcoTest, CaratulaMuestraLosValoresEnteros) {
    UiHost::ScriptedHost host;
    FrmCaratula* f = caratula(QStringLiteral("M-1"), QStringLiteral("IC04"));
    f->show();
    const std::pair<QLineEdit*, QString> casos[] = {
        {f->Txtfobdivisas, QStringLiteral("10000,50")},
        {f->Txtfobdivisas, QStringLiteral("99999999,99")},
        {f->Txtfletedivisas, QStringLiteral("99999999,99")},
        {f->Txtsegurodivisas, QStringLiteral("99999999,99")},
        {f->TxtDivValorFob, QStringLiteral("9999,999999")},
        {f->TxtDivValorFlete, QStringLiteral("9999,999999")},
        {f->TxtDivValorSeguro, QStringLiteral("9999,999999")},
        {f->txtGastosAnterioresFOB, QStringLiteral("99999999,999")},
        {f->txtGastosPosterioresFOB, QStringLiteral("99999999,999")},
        {f->TxtProrratear, QStringLiteral("99999999,99")},
        {f->TxtAjustIncluir, QStringLiteral("99999999,99")},
        {f->TxtAjustDeducir, QStringLiteral("99999999,99")},
        {f->TxtKgNeto, QStringLiteral("99999999,99")},
        {f->txtDCComiExt, QStringLiteral("99999999,99")},
        {f->txtPorc, QStringLiteral("100,00")},
        {f->TxtSubReg, QStringLiteral("WWWW")},
        {f->TxtCuitAduana, QStringLiteral("30999999999")},
        {f->TxtCUITCliente, QStringLiteral("30999999999")},
        {f->TxtCoddivfob, QStringLiteral("DOL")},
        {f->TxtCierreVenta, QStringLiteral("28/12/2026")},
        {f->txtDepAlm, QStringLiteral("9999999999999999")},
    };
    for (const auto& [caja, texto] : casos) {
        caja->setText(texto);
        EXPECT_TRUE(MedidaDelMarco::TextoEntero(caja));
    }
    delete f;
}

// The export carátula hides the seller, the temporary-destination fields and
// the IVA and income-tax options: their captions go with them; the sale
// condition's description shows whole.
TEST_P(VentanasEnElMarcoTest, CaratulaDeExportacionOcultaLeyendasConSusCajas) {
    UiHost::ScriptedHost host;
    FrmCaratula* f = caratula(QStringLiteral("M-2"), QStringLiteral("EC01"));
    f->show();
    for (QWidget* c : std::initializer_list<QWidget*>{f->Txtidvendedor, f->Txtmotdestsusp, f->TxtPlazoaut,
                                                      f->TxtautdestSusp, f->cboOpcionIVA, f->cboOpcionesGanancias,
                                                      f->txtDJAIFechaEmbarqueAprox, f->txtDJAIFechaArriboAprox}) {
        EXPECT_FALSE(visible(c)) << c->objectName().toStdString();
        QWidget* l = leyendaDe(c);
        ASSERT_NE(l, nullptr) << c->objectName().toStdString();
        EXPECT_FALSE(visible(l)) << c->objectName().toStdString();
    }
    // Shown again by an import layout, the captions come back.
    f->Mostrar(QStringLiteral("DJAI"));
    for (QWidget* c : std::initializer_list<QWidget*>{f->Txtidvendedor, f->cboOpcionIVA, f->txtDJAIFechaArriboAprox})
        EXPECT_TRUE(visible(leyendaDe(c))) << c->objectName().toStdString();
    f->Mostrar(QStringLiteral("EC01"));
    f->lbDescConven->setText(QStringLiteral("FREE ON BOARD"));
    QCoreApplication::processEvents();
    EXPECT_GE(f->lbDescConven->contentsRect().width(),
              f->lbDescConven->fontMetrics().horizontalAdvance(f->lbDescConven->text()));
    EXPECT_TRUE(MedidaDelMarco::CabeEnElMarco(f));
    delete f;
}

// The carátula's dialogs are no larger than the main window.
TEST_P(VentanasEnElMarcoTest, DialogosCabenComoDialogos) {
    UiHost::ScriptedHost host;
    crearInterno(QStringLiteral("M-3"));
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> ventanas[] = {
        {"FrmBultos", [] { return std::make_unique<FrmBultos>(QStringLiteral("M-3")); }},
        {"frmONCCA", [] { return std::make_unique<frmONCCA>(QStringLiteral("M-3")); }},
        {"FrmLstVendedores", [] { return std::make_unique<FrmLstVendedores>(); }},
        {"FrmNewVendedor", [] { return std::make_unique<FrmNewVendedor>(); }},
        {"FrmLstTrans", [] { return std::make_unique<FrmLstTrans>(); }},
        {"FrmABMAgTrans", [] { return std::make_unique<FrmABMAgTrans>(); }},
        {"FrmABMProrrateos", [] { return std::make_unique<FrmABMProrrateos>(QStringLiteral("M-3")); }},
        {"FrmLstProrrateo", [] { return std::make_unique<FrmLstProrrateo>(QStringLiteral("M-3")); }},
        {"FrmListadoDespachante", [] { return std::make_unique<FrmListadoDespachante>(); }},
    };
    for (const auto& [nombre, crear] : ventanas) {
        SCOPED_TRACE(nombre);
        std::unique_ptr<QWidget> v = crear();
        EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(v.get()));
    }
}
