// Quantity, unit price and FOB total of a goods line: the user types the
// quantity and either the unit price or the total (the entry mode, kept per
// user), and the other value follows while typing.
#include "subitems/FrmSubItems.h"

#include "app/Global.h"
#include "data/Coercer.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

bool leer(const QString& texto, double& n) {
    return ValueKit::Coercer::LeerNumero(texto, n);
}

bool esDigito(int KeyAscii) {
    return KeyAscii >= '0' && KeyAscii <= '9';
}

const QString kDosDecimales = QStringLiteral("00.00");
const QString kCincoDecimales = QStringLiteral("00.00000");

// Rewrites a numeric box in its format; other texts stay.
void reformatear(QLineEdit* caja, const QString& formato) {
    double n = 0;
    if (leer(caja->text(), n)) caja->setText(VbFormat::Formato(n, formato));
}

void guardarModo(const QString& modo) {
    Global::gCargaSbtPor = modo;
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("FLAGS"), QStringLiteral("CARGASBTPOR"), modo);
}

} // namespace

// ------------------------------------------------------------------ entry mode

void FrmSubItems::opFobTotal_Click() {
    const bool total = opFobTotal->isChecked();
    TxtUnitario->setEnabled(!total);
    TxtFobTotal->setEnabled(total);
    if (total) guardarModo(QStringLiteral("F"));
}

void FrmSubItems::opFobUnitario_Click() {
    const bool unitario = opFobUnitario->isChecked();
    TxtUnitario->setEnabled(unitario);
    TxtFobTotal->setEnabled(!unitario);
    if (unitario) guardarModo(QStringLiteral("U"));
}

// ------------------------------------------------------------------ quantity

void FrmSubItems::TxtCantidad_Change() {
    double q = 0;
    if (!leer(TxtCantidad->text(), q)) {
        if (TxtCantidad->text().isEmpty()) TxtFobTotal->setText(QStringLiteral("000"));
        return;
    }
    double precio = 0;
    if (leer(TxtUnitario->text(), precio)) TxtFobTotal->setText(VbFormat::Formato(q * precio, kDosDecimales));
    if (TxtUnidad->text() == LbCodigoEstadistica->text()) TxtValorsobreestadistica->setText(TxtCantidad->text());
    if (TxtUnidad->text() == QLatin1String("01")) TxtCantidad->setText(TxtValorsobreestadistica->text());
}

void FrmSubItems::TxtCantidad_KeyPress(int& KeyAscii) {
    if (KeyAscii == VbKeys::vbKeyReturn) reformatear(TxtCantidad, kDosDecimales);
}

void FrmSubItems::TxtCantidad_LostFocus() {
    CalcularUnidades();
    CalcularKgUnitario();
}

// ------------------------------------------------------------------ unit price

void FrmSubItems::TxtUnitario_KeyPress(int& KeyAscii) {
    if (KeyAscii == VbKeys::vbKeyReturn) reformatear(TxtUnitario, kCincoDecimales);
    // The total as it will be once the key lands: a digit is appended, any
    // other key (a separator, Backspace) recomputes from the text before its effect.
    double precio = 0;
    const bool digito = esDigito(KeyAscii);
    if (!digito && !leer(TxtUnitario->text(), precio)) return;
    double q = 0;
    if (!leer(TxtCantidad->text(), q)) return;
    const QString texto = digito ? TxtUnitario->text() + QChar(KeyAscii) : TxtUnitario->text();
    if (leer(texto, precio)) TxtFobTotal->setText(VbFormat::Formato(precio * q, kDosDecimales));
}

void FrmSubItems::TxtUnitario_LostFocus() {
    reformatear(TxtUnitario, kCincoDecimales);
}

// ------------------------------------------------------------------ FOB total

void FrmSubItems::TxtFobTotal_Change() {
    if (TxtFobTotal->text().isEmpty()) TxtUnitario->clear();
}

void FrmSubItems::TxtFobTotal_KeyPress(int& KeyAscii) {
    // A quantity that is not a number, or zero, leaves the unit price as it was.
    double q = 0;
    const bool conCantidad = leer(TxtCantidad->text(), q) && q != 0;
    double total = 0;
    const bool numerico = leer(TxtFobTotal->text(), total);
    if (esDigito(KeyAscii) && (numerico || TxtFobTotal->text().isEmpty())) {
        double conDigito = 0;
        if (conCantidad && leer(TxtFobTotal->text() + QChar(KeyAscii), conDigito))
            TxtUnitario->setText(VbFormat::Formato(conDigito / q, kCincoDecimales));
    } else if (numerico && total > 0 && conCantidad) {
        TxtUnitario->setText(VbFormat::Formato(total / q, kCincoDecimales));
    }
    if (KeyAscii == VbKeys::vbKeyReturn) {
        reformatear(TxtFobTotal, kDosDecimales);
        if (TabIndexDe(TxtFobTotal) == mMaxTabIndex) Grabar();
    }
}

void FrmSubItems::TxtFobTotal_LostFocus() {
    reformatear(TxtFobTotal, kDosDecimales);
    if (TabIndexDe(TxtFobTotal) == mMaxTabIndex && mUltimaTecla != VbKeys::vbKeyUp &&
        mUltimaTecla != VbKeys::vbKeyF9)
        Grabar();
}
