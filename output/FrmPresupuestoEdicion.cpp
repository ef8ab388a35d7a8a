// The quote window's editing: own concepts, references, dropped liquidation
// rows, a new exchange rate and the comment.
#include "output/FrmPresupuesto.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "output/FrmConceptos.h"
#include "output/FrmDatos.h"
#include "output/FrmLstDiv.h"
#include "output/FrmReferencias.h"
#include "platform/GrillaFlex.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The entity whose connection both helpers below open for every query.
const QString kInternos = QStringLiteral("INTERNOS");

// The arrow comes back however the handler ends.
struct Reloj {
    Reloj() { UiHost::MousePointer(UiHost::vbHourglass); }
    ~Reloj() { UiHost::MousePointer(UiHost::vbArrow); }
    // Copying is deleted so a second object cannot put the arrow back while the first still works.
    Reloj(const Reloj&) = delete;
    Reloj& operator=(const Reloj&) = delete;
};

// The query must name its count column "cont", as both callers do.
long contar(const QString& sql, const QVariantList& valores) {
    auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
    cn->Sql = sql;
    EntityStore::Recordset rs;
    cn->crearrs(rs, valores);
    return static_cast<long>(Global::gFormat->EsNumero(rs.Fields(QStringLiteral("cont"))));
}

// Callers take a result above zero as rows changed and only then reload their grid.
long ejecutar(const QString& sql, const QVariantList& valores) {
    auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
    cn->Sql = sql;
    return cn->Ejecutar(valores);
}

// A total lowered by an amount; a cell that is no number leaves it as it was.
void restar(QLabel* total, const QString& celda) {
    double monto = 0, actual = 0;
    if (!ValueKit::Coercer::LeerNumero(celda, monto) || !ValueKit::Coercer::LeerNumero(total->text(), actual)) return;
    total->setText(VbFormat::Formato(actual - monto, QStringLiteral("00.00")));
}

} // namespace

void FrmPresupuesto::Grd_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6) {
        // Cleared first so that closing the dialog without a choice leaves it empty and the
        // handler stops.
        Global::gConceptoSeleccionado.clear();
        {
            FrmConceptos conceptos(this);
            UiHost::MostrarModal(conceptos);
        }
        const QString nombre = Global::gConceptoSeleccionado;
        // The dialog sits in its own scope, so it is gone before its choice is read; a choice of
        // only spaces counts as none.
        if (Texto::Trim(nombre).isEmpty()) return;
        Reloj reloj;
        if (contar(QStringLiteral("select count(*) as cont from itempresu where interno = ? and concepto = ?"),
                   {interno, nombre}) > 0) {
            UiHost::MsgBox(QStringLiteral("Este concepto ya existe en el presupuesto."), UiHost::vbExclamation);
            return;
        }
        Global::gValorIngresado.clear();
        Global::gMonedaIngresada.clear();
        {
            FrmDatos datos(this);
            datos.LbDescripcion->setText(QStringLiteral(" ") + nombre);
            UiHost::MostrarModal(datos);
        }
        if (Texto::Trim(Global::gValorIngresado).isEmpty() || Texto::Trim(Global::gMonedaIngresada).isEmpty()) return;
        double monto = 0;
        // A value that is not a number leaves monto at 0.
        ValueKit::Coercer::LeerNumero(Global::gValorIngresado, monto);
        // Currency "0" puts the amount in valorpeso, any other currency in valordolar. For
        // example, 150 with "0" inserts 150 and 0.
        const bool pesos = Global::gMonedaIngresada == QLatin1String("0");
        ejecutar(QStringLiteral("insert into itempresu (interno,concepto,valorpeso,valordolar) values (?,?,?,?)"),
                 {interno, nombre, pesos ? monto : 0.0, pesos ? 0.0 : monto});
        Cargar();
        Grd->setFocus();
    } else if (KeyCode == VbKeys::vbKeyDelete) {
        // A negative row means the grid has no current row.
        const int fila = Grd->Row();
        if (fila < 0) return;
        // The row is identified by interno and the concept text in column 0.
        if (ejecutar(QStringLiteral("delete from itempresu where interno = ? and concepto = ?"),
                     {interno, Grd->TextMatrix(fila, 0)}) > 0)
            Cargar();
    }
}

void FrmPresupuesto::Grd2_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF5) {
        Global::gConceptoSeleccionado.clear();
        {
            FrmReferencias referencias(this);
            UiHost::MostrarModal(referencias);
        }
        const QString nombre = Global::gConceptoSeleccionado;
        // Checked without trimming here, unlike in Grd_KeyDown.
        if (nombre.isEmpty()) return;
        {
            // Scoped so the hourglass is gone before the input box asks for a value.
            Reloj reloj;
            if (contar(QStringLiteral("select count(*) as cont from itemref where interno = ? and referencia = ?"),
                       {interno, nombre}) > 0) {
                UiHost::MsgBox(QStringLiteral("La Referencia ya Existe!"), UiHost::vbExclamation);
                return;
            }
        }
        // Asked until a value is given or the user gives up.
        QString valor;
        // An empty answer, including a cancelled box through value_or, asks whether to give up;
        // answering No asks for the value again.
        while (valor.isEmpty()) {
            valor = UiHost::InputBox(QStringLiteral("Ingrese el valor de ") + nombre).value_or(QString());
            if (valor.isEmpty() &&
                UiHost::MsgBox(QStringLiteral("Desea cancelar la operación"), UiHost::vbYesNo) == UiHost::vbYes)
                return;
        }
        Reloj reloj;
        if (ejecutar(QStringLiteral("insert into itemref (interno,referencia,valor) values (?,?,?)"),
                     {interno, nombre, valor}) > 0) {
            Cargar2();
            Grd2->setFocus();
        }
    } else if (KeyCode == VbKeys::vbKeyDelete) {
        if (Grd2->Rows() < 1) return;
        const QString nombre = Grd2->TextMatrix(Grd2->Row(), 0);
        if (nombre.isEmpty()) return;
        if (ejecutar(QStringLiteral("delete from itemref where interno = ? and referencia = ?"), {interno, nombre}) >
            0)
            Cargar2();
    }
}

// On screen only: the next loading of the carátula part brings the row back.
void FrmPresupuesto::LP_DEL_CONCEPTO() {
    const int fila = GrdLiq->Row();
    // Row 0 of GrdLiq is its header and cannot be dropped.
    if (fila < 1) return;
    const QString pesos = GrdLiq->TextMatrix(fila, 2), dolares = GrdLiq->TextMatrix(fila, 3);
    const QString obligacion = GrdLiq->TextMatrix(fila, 1);
    // Column 1's code picks the dollar and peso totals to lower. Any other code lowers none, but
    // the row is still removed.
    const std::pair<QLabel*, QLabel*> totales = obligacion == QLatin1String("P")   ? std::pair{LbGastosDespacho, LbGastosDespachoPeso}
                                                : obligacion == QLatin1String("C") ? std::pair{lbTOTALCOBDol, lbTOTALCOBPes}
                                                : obligacion == QLatin1String("G") ? std::pair{lbTOTALGARDol, lbTotalGARPes}
                                                                                   : std::pair<QLabel*, QLabel*>{};
    if (totales.first) {
        restar(totales.first, dolares);
        restar(totales.second, pesos);
    }
    // With three or more rows, the header plus at least two data rows, one row is removed;
    // otherwise the grid is cut back to its header row alone.
    if (GrdLiq->Rows() >= 3) {
        GrdLiq->RemoveItem(fila);
        GrdLiq->SeleccionarFila();
    } else {
        GrdLiq->setRows(1);
    }
}

void FrmPresupuesto::TxtPase_KeyPress(int& KeyAscii) {
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    double cambio = 0;
    if (!ValueKit::Coercer::LeerNumero(TxtPase->text(), cambio)) return;
    // A rate of 18.5 is shown as "18.500000", and that formatted text is what mPase keeps and the
    // setting stores.
    TxtPase->setText(VbFormat::Formato(cambio, QStringLiteral("00.000000")));
    mPase = TxtPase->text();
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("PRESUPUESTO"), QStringLiteral("PASE"), mPase);
    // Reloads the caratula part with the new rate, which also brings back any liquidation rows
    // removed on screen.
    CargarCaratula();
}

void FrmPresupuesto::cmdComent_Click() {
    // The comment window works on this window's interno.
    FrmLstDiv comentario(interno, this);
    UiHost::MostrarModal(comentario);
}
