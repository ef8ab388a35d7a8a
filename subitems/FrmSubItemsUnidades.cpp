// Units, quantities and kilos of a goods line: the declared unit with its
// list, the conversions of the declared quantity into the position's units,
// net kilos from the kilos per unit, and the boxes that follow each other
// while two of them are measured in the same unit.
#include "subitems/FrmSubItems.h"

#include "app/Global.h"
#include "components/CodeBook.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kKilogramo = QStringLiteral("01");

bool leer(const QString& texto, double& n) {
    return ValueKit::Coercer::LeerNumero(texto, n);
}

QString u(const QLabel* l) {
    return Texto::Trim(l->text());
}

void avisarSinKilos() {
    UiHost::MsgBox(QStringLiteral("No puede cargar Kilos.\n\nDebe habilitar el campo Kilos Neto"),
                   UiHost::vbInformation);
}

} // namespace

QString FrmSubItems::descripcionUnidad(const QString& codigo) const {
    return Global::gCodeBook ? Global::gCodeBook->getUnidadesDescripcion(codigo) : QString();
}

void FrmSubItems::PonerEtiqueta(QLabel* etiqueta, const QString& texto) {
    if (etiqueta->text() == texto) return;
    etiqueta->setText(texto);
    if (etiqueta == LbCodigoEstadistica) LbCodigoEstadistica_Change();
}

// ------------------------------------------------------------------ the unit box

void FrmSubItems::TxtUnidad_KeyDown(int& KeyCode, int /*Shift*/) {
    const bool kilosOcultos = FramInsumos->isHidden();
    if (KeyCode == VbKeys::vbKeyF6) {
        // A list closed without a choice leaves the box and its description as they were.
        QString codigo, descripcion, extra;
        Global::CargarLista(QStringLiteral("UNIDADES"), codigo, descripcion, extra);
        if (Texto::Trim(codigo).isEmpty()) return;
        if (kilosOcultos && codigo == kKilogramo) {
            avisarSinKilos();
            KeyCode = 0;
            return;
        }
        TxtUnidad->setText(codigo);
        // The list hands back the code; its description comes from the code book.
        PonerEtiqueta(LbDescUnidad, descripcionUnidad(codigo));
    } else if (KeyCode == VbKeys::vbKeyReturn) {
        if (kilosOcultos && TxtUnidad->text() == kKilogramo) {
            avisarSinKilos();
            TxtUnidad->clear();
            KeyCode = 0;
            return;
        }
        PonerEtiqueta(LbDescUnidad, descripcionUnidad(TxtUnidad->text()));
    }
}

void FrmSubItems::TxtUnidad_LostFocus() {
    double n = 0;
    TxtUnidad->setText(leer(TxtUnidad->text(), n) ? VbFormat::Formato(n, QStringLiteral("00")) : QString());
}

// ------------------------------------------------------------------ conversions

void FrmSubItems::CalcularUnidades() {
    double q = 0;
    if (!leer(TxtCantidad->text(), q)) return;
    struct Flecha {
        UiHost::Puntero alFinal = UiHost::vbArrow;
        ~Flecha() { UiHost::MousePointer(alFinal); }
    } flecha;
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        // The quantity in another unit: the declared quantity times the pair's
        // factor; without a row for the pair the box is left to be typed.
        auto convertir = [&](const QString& destino, QLineEdit* caja) {
            cn->Sql = QStringLiteral("select pase from unidrel where unid1 = ? and unid2 = ?");
            EntityStore::Recordset rs;
            if (cn->crearrs(rs, {TxtUnidad->text(), destino}))
                caja->setText(Global::gFormat->EsNull(QVariant(q * Global::gFormat->EsNumero(rs.Fields(0)))));
            else
                caja->setEnabled(true);
        };
        convertir(LbCodigoEstadistica->text(), TxtValorsobreestadistica);
        convertir(kKilogramo, TxtKgNeto);
        if (FramDerEsp->isVisibleTo(this)) convertir(LbIdDerEsp->text(), TxtDerEsp);
    } catch (const AppError& e) {
        UiHost::MsgBox(QStringLiteral("[SUBITEM.VERIFIVCAR.CANTIDAD] ") + e.Description, UiHost::vbCritical);
    }
}

void FrmSubItems::CalcularKgUnitario() {
    try {
        double q = 0;
        if (!leer(TxtCantidad->text(), q)) return;
        const QString f2 = QStringLiteral("00.00");
        TxtCantidad->setText(VbFormat::Formato(q, f2));
        // Only units counted by pieces, pairs or dozens carry kilos per unit.
        const QString unidad = TxtUnidad->text();
        if (unidad != QLatin1String("02") && unidad != QLatin1String("07") && unidad != QLatin1String("08")) return;
        double porUnidad = 0;
        if (!leer(txtKgUnitario->text(), porUnidad) || porUnidad <= 0) return;
        leer(TxtCantidad->text(), q);
        double kg = 0;
        leer(VbFormat::Formato(porUnidad * q, f2), kg);
        const QString texto = VbFormat::Formato(kg, f2);
        if (u(LbCodigoEstadistica) == kKilogramo) TxtValorsobreestadistica->setText(texto);
        if (u(LbIdDerEsp) == kKilogramo && FramDerEsp->isVisibleTo(this)) TxtDerEsp->setText(texto);
        TxtKgNeto->setText(texto);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                           QStringLiteral(" - seccion [QUENDA.frmSubItems.CalcularKgUnitario]"),
                       UiHost::vbCritical);
    }
}

// ------------------------------------------------------------------ mirroring

void FrmSubItems::LbCodigoEstadistica_Change() {
    if (u(LbCodigoEstadistica).isEmpty()) PonerEtiqueta(LbEstadisticaDescripcion, QString());
}

void FrmSubItems::TxtKgNeto_Change() {
    double n = 0;
    const QString texto = leer(TxtKgNeto->text(), n) ? TxtKgNeto->text() : QString();
    if (u(LbCodigoEstadistica) == kKilogramo) TxtValorsobreestadistica->setText(texto);
    if (u(LbIdDerEsp) == kKilogramo) TxtDerEsp->setText(texto);
}

void FrmSubItems::TxtValorsobreestadistica_Change() {
    const QString texto = TxtValorsobreestadistica->text();
    if (FramDerEsp->isVisibleTo(this) && u(LbIdDerEsp) == u(LbCodigoEstadistica)) TxtDerEsp->setText(texto);
    if (u(LbCodigoEstadistica) == kKilogramo) {
        TxtKgNeto->setText(TxtValorsobreestadistica->text());
        if (TxtUnidad->text() == kKilogramo) TxtCantidad->setText(TxtValorsobreestadistica->text());
    }
}

void FrmSubItems::TxtDerEsp_Change() {
    if (u(LbIdDerEsp) == u(LbCodigoEstadistica)) TxtValorsobreestadistica->setText(TxtDerEsp->text());
    if (u(LbIdDerEsp) == kKilogramo) TxtKgNeto->setText(TxtDerEsp->text());
}

void FrmSubItems::TxtValorsobreestadistica_LostFocus() {
    if (TabIndexDe(TxtValorsobreestadistica) == mMaxTabIndex && mUltimaTecla != VbKeys::vbKeyUp &&
        mUltimaTecla != VbKeys::vbKeyF9)
        Grabar();
}
