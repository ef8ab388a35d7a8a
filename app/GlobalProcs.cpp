/*
 * Helpers shared by the program's windows. Amount arithmetic raises an overflow error on a
 * non-finite result. A window's text boxes can be found, enabled, cleared or ranked by focus
 * order. Windows are closed or raised whether or not they sit in an MDI area. Combo indices map to
 * and from stored IVA and Ganancias codes, and the arrays' order must match the item order
 * LlenarOpciones adds.
 */
#include "app/Global.h"

#include "platform/AppError.h"
#include "platform/VbFormat.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <array>
#include <cmath>

namespace Global {

namespace {

// The error source reads "QUENDA.Global." plus the procedure name.
AppError desbordamiento(const char* procedimiento) {
    return AppError::Desbordamiento(QStringLiteral("QUENDA.Global.") + QLatin1String(procedimiento));
}

// The window's text boxes: one-line and multi-line edit boxes, without the
// edit parts that combo boxes and spin boxes carry inside them.
QList<QWidget*> textBoxes(QWidget* ventana) {
    QList<QWidget*> r;
    if (!ventana) return r;
    // findChildren searches recursively, so boxes nested inside frames or tabs are included. An
    // edit whose parent is a combo or spin box is skipped.
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w)) {
            QWidget* p = w->parentWidget();
            if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) continue;
            r << w;
        } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            r << w;
        }
    }
    return r;
}

// Widgets of any other type are left unchanged.
void vaciar(QWidget* w) {
    if (auto* l = qobject_cast<QLineEdit*>(w))
        l->clear();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->clear();
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->clear();
}

const std::array<const char*, 4> codigosIVA = {"NOCONTESTA", "NO_VALIDA", "IVAAD1", "IVAAD2"};
const std::array<const char*, 5> codigosGanancias = {"NOCONTESTA", "NO_VALIDA", "COMERC", "BDEUSO", "USOPAR"};

// An out-of-range index, such as -1 or 4 for IVA, gives an empty code.
template <size_t N> QString codigoDe(const std::array<const char*, N>& tabla, short indice) {
    if (indice < 0 || static_cast<size_t>(indice) >= N) return {};
    return QLatin1String(tabla[static_cast<size_t>(indice)]);
}

// The code must match exactly, case included; an unknown code gives -1.
template <size_t N> short indiceDe(const std::array<const char*, N>& tabla, const QString& codigo) {
    for (size_t i = 0; i < N; ++i)
        if (codigo == QLatin1String(tabla[i])) return static_cast<short>(i);
    return -1;
}

} // namespace

// The arguments are not changed. A zero product returns "0" rather than the "00.00" pattern, and
// 2.5 × 3 is formatted from 7.5. An infinite or NaN product raises overflow.
QString MultiplicarImporte(double& factor1, double& factor2) {
    const double producto = factor1 * factor2;
    if (!std::isfinite(producto)) throw desbordamiento("MultiplicarImporte");
    if (producto == 0) return QStringLiteral("0");
    return VbFormat::Formato(producto, QStringLiteral("00.00"));
}

// A value of 200 at 15 gives 30, rounded to two decimals. A non-finite result raises overflow.
double CalcularPorcentaje(double& valor, double& porcentaje) {
    const double r = valor * porcentaje / 100;
    if (!std::isfinite(r)) throw desbordamiento("CalcularPorcentaje");
    return VbFormat::Redondear(r, 2);
}

void HabilitarTextBoxes(QWidget* ventana, bool habilitar) {
    for (QWidget* w : textBoxes(ventana))
        w->setEnabled(habilitar);
}

void LimpiarTextBoxes(QWidget* ventana) {
    // Names are compared upper-cased, so a box named "txtIdCatalogo" is kept. When gSbtMantCodart
    // is set, three more catalogue and article boxes are kept too.
    QStringList conservar{QStringLiteral("TXTIDCATALOGO")};
    if (gSbtMantCodart)
        conservar << QStringLiteral("TXTCATALOGO") << QStringLiteral("TXTDESCCATALOGO")
                  << QStringLiteral("TXTIDARTICULO");
    for (QWidget* w : textBoxes(ventana))
        if (!conservar.contains(w->objectName().toUpper())) vaciar(w);
}

// Counts steps along the focus chain from the window, so the first widget after the window is 0. A
// null control or one not in the chain also gives 0.
int TabIndex(const QWidget* control) {
    if (!control) return 0;
    const QWidget* ventana = control->window();
    int i = 0;
    for (const QWidget* w = ventana->nextInFocusChain(); w && w != ventana; w = w->nextInFocusChain(), ++i)
        if (w == control) return i;
    return 0;
}

// Only visible text boxes count; a window with none gives 0.
int ObtenerMaximoTabIndex(QWidget* ventana) {
    int maximo = 0;
    for (QWidget* w : textBoxes(ventana))
        if (w->isVisible()) maximo = std::max(maximo, TabIndex(w));
    return maximo;
}

void CerrarVentana(QWidget* ventana) {
    if (!ventana) return;
    // A window inside the main window's area closes with its frame.
    if (auto* marco = qobject_cast<QMdiSubWindow*>(ventana->parentWidget()))
        marco->close();
    else
        ventana->close();
}

void PonerSiempreVisible(QWidget* ventana) {
    if (!ventana) return;
    // A window inside the main window's area stays above its sibling windows there.
    QWidget* w =
        qobject_cast<QMdiSubWindow*>(ventana->parentWidget()) ? ventana->parentWidget() : ventana->window();
    // Changing a window flag hides a shown widget in Qt, so it is shown again. The flag is set
    // only once, which avoids that hide and show on later calls.
    if (!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const bool visible = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (visible) w->show();
    }
    w->raise();
}

// "a/b" becomes "a/b/", and an empty path becomes "/".
QString AgregarBarra(const QString& ruta) {
    return ruta.endsWith(QLatin1Char('/')) ? ruta : ruta + QLatin1Char('/');
}

QString GetCodigoIVAByIndex(short indice) {
    return codigoDe(codigosIVA, indice);
}
short GetIndexIVAByCodigo(const QString& codigo) {
    return indiceDe(codigosIVA, codigo);
}
QString GetCodigoGananciasByIndex(short indice) {
    return codigoDe(codigosGanancias, indice);
}
short GetIndexGananciasByCodigo(const QString& codigo) {
    return indiceDe(codigosGanancias, codigo);
}

// Items are appended without clearing the combos first. Their order must stay that of codigosIVA
// and codigosGanancias.
void LlenarOpciones(QComboBox* iva, QComboBox* ganancias) {
    iva->addItems({QStringLiteral("<No contestar>"), QStringLiteral("Ninguno"),
                   QStringLiteral("Uso o Consumo Particular"),
                   QStringLiteral("Importación definitiva de cosas muebles")});
    ganancias->addItems({QStringLiteral("<No contestar>"), QStringLiteral("Ninguno"), QStringLiteral("Comercial"),
                         QStringLiteral("Bien de Uso"), QStringLiteral("Uso Particular")});
}

} // namespace Global
