/*
 * Edits the header row of one interno: at most one window exists at a time, made by Instancia,
 * which hands the interno to the constructor through a file-level variable. The constructor lays
 * the window out in construir, then Form_Load links each text box to a ClCntrl, fills the option
 * lists and reads the proration total and the invoice list. A sub-regime chosen or typed in
 * TxtSubReg drives Mostrar, which reads the `dest` row for that code and hides every box whose
 * column holds "x", then applies the prefix rules. Every key in a child widget passes through
 * eventFilter to Form_KeyDown, where Escape (and the close box, through closeEvent) runs
 * CmdGuardar. CmdGuardar checks the fields, writes one bound update of `caratula` and closes
 * through Descargar only when the save succeeds or the user accepts leaving.
 * Global::gMarcarCambiosCaratula is switched off during load and while the focus is in the fields
 * SinSeguimiento lists.
 */
#include "caratula/FrmCaratula.h"

#include "app/ClCntrl.h"
#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "app/Mayusculas.h"
#include "caratula/FrmABMProrrateos.h"
#include "caratula/FrmListadoDespachante.h"
#include "caratula/GlobalVendedor.h"
#include "caratula/frmONCCA.h"
#include "components/ClientDirectory.h"
#include "internos/FrmDetalleInterno.h"
#include "platform/AppError.h"
#include "platform/Fecha.h"
#include "platform/Medidas.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractItemView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// The one open window. A QPointer becomes null by itself when the window is deleted, so Instancia
// builds a new one after a close; the destructor and closeEvent also reset it when it still points
// to that window.
QPointer<FrmCaratula> unica;

// The interno whose window is being created: its load reads that interno's rows.
QString internoAlCrear;

// The mark that a `dest` column holds when Mostrar must hide and empty the box whose object name
// matches that column.
const QString kX = QStringLiteral("x");

// Builds a named text box for the given parent. A length of 0 keeps QLineEdit's default maximum; a
// tag, when given, is stored through ControlTag, and the code handlers read it back with mid(3),
// so a tag such as "LL-ADUANA" yields the list key "ADUANA".
QLineEdit* caja(QWidget* duenio, const char* nombre, int largo = 0, const char* tag = nullptr) {
    auto* c = new QLineEdit(duenio);
    // The object name is what Mostrar compares, without case, with the column names of the `dest`
    // row, so renaming a box changes which column can hide it.
    c->setObjectName(QString::fromLatin1(nombre));
    // The layout may narrow a box to what its data needs, so that every section fits.
    c->setMinimumWidth(36);
    // Only a positive length is applied: caja(w, "X") leaves the length free, caja(w, "X", 3)
    // limits typing to three characters.
    if (largo > 0) c->setMaxLength(largo);
    if (tag) ControlTag::SetTag(c, QString::fromLatin1(tag));
    return c;
}

// A caption beside a field; long captions wrap so that every section fits the main window.
QLabel* etiqueta(QWidget* duenio, const char* nombre, const QString& texto = QString()) {
    // The caption's text may be empty; the name is set only when one is given, so unnamed captions
    // cannot be found by name later.
    auto* l = new QLabel(texto, duenio);
    if (nombre) l->setObjectName(QString::fromLatin1(nombre));
    l->setWordWrap(true);
    return l;
}

// A description beside a code: sunken, as the window's description boxes are.
QLabel* descripcion(QWidget* duenio, const char* nombre) {
    auto* l = etiqueta(duenio, nombre);
    // Panel plus Sunken gives the framed look; the frame width counts in the minimum width set for
    // lbDescConven further down.
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(40);
    // With an Ignored horizontal policy the text's length never widens the grid column: a long
    // description is cut or wrapped to the space the column already has.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

// A caption that is shown and hidden with its box.
QLabel* leyendaDe(QWidget* duenio, const QString& texto, QWidget* caja) {
    // The caption is tied to the box through Medidas::LeyendaDe, so hiding the box in Mostrar also
    // hides this caption.
    QLabel* l = etiqueta(duenio, nullptr, texto);
    Medidas::LeyendaDe(l, caja);
    return l;
}

// The longest values the boxes take: amounts up to 99.999.999 with two
// decimals (three for the expenses), rates with six decimals, CUITs of 11
// digits, dates.
const QString kImporte = QStringLiteral("99999999,99");
// These strings are only width samples: Medidas::AnchoFijoPara sizes a box to fit each sample in
// the box's font, so a longer sample gives a wider box.
const QString kGastos = QStringLiteral("99999999,999");
const QString kCambio = QStringLiteral("9999,999999");
const QString kCuit = QStringLiteral("30999999999");
const QString kFecha = QStringLiteral("28/12/2026");

// Builds a named checkbox; its toggled signal is connected in construir.
QCheckBox* casilla(QWidget* duenio, const char* nombre, const QString& texto) {
    auto* c = new QCheckBox(texto, duenio);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

// A drop-down list as narrow as its box; the open list shows its entries whole.
QComboBox* lista(QWidget* duenio, const char* nombre) {
    auto* c = new QComboBox(duenio);
    c->setObjectName(QString::fromLatin1(nombre));
    // The closed list sizes to about 8 characters whatever its entries are, so a long option text
    // never widens the column of the sale section.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    // Only the popup view is widened (to at least 240 pixels), so the entries are readable while
    // the closed box stays narrow.
    c->view()->setMinimumWidth(240);
    return c;
}

// Returns the group box and hands back its grid through the reference; construir reuses a single
// pointer for each section, so after each call `g` refers to the newest section's grid only.
QGroupBox* seccion(QWidget* duenio, const QString& titulo, QGridLayout*& capa) {
    auto* g = new QGroupBox(titulo, duenio);
    capa = new QGridLayout(g);
    capa->setContentsMargins(3, 2, 3, 2);
    capa->setHorizontalSpacing(3);
    capa->setVerticalSpacing(1);
    return g;
}

// Empties a single-line or multi-line text box; labels and other widgets are left as they are,
// which is why Mostrar clears the dollar labels itself.
void vaciar(QWidget* w) {
    if (auto* l = qobject_cast<QLineEdit*>(w))
        l->clear();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->clear();
}

// Runs one step of the layout; an error skips that step only.
void pasoDeDiseno(const std::function<void()>& f) {
    // Only AppError is caught, so any other exception still leaves Mostrar; a caught error leaves
    // the layout as it was after the previous step.
    try {
        f();
    } catch (const AppError&) {
    }
}

} // namespace

// ------------------------------------------------------------------ creation

FrmCaratula* FrmCaratula::Instancia(const QString& interno) {
    // Only the first call builds the window; a later call with another interno returns the open
    // window unchanged, still showing its own interno.
    if (!unica) {
        // The variable is set before `new` because the constructor copies it into `interno`; the
        // constructor has no parameter for it.
        internoAlCrear = interno;
        unica = new FrmCaratula;
    }
    return unica;
}

// Returns the open window, or null when none is open; unlike Instancia it never creates one.
FrmCaratula* FrmCaratula::Existente() {
    return unica;
}

FrmCaratula::FrmCaratula() {
    // Closing the window deletes it, which is what resets the QPointer `unica`.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FrmCaratula"));
    setWindowTitle(QStringLiteral("Carátula"));
    interno = internoAlCrear;
    // The window's tag carries its interno for code that reads tags.
    ControlTag::SetTag(this, interno);
    // Order matters: construir creates the boxes and fills cajas_, and Form_Load's enlazar walks
    // cajas_ and the child widgets, so loading before building would link nothing.
    construir();
    Form_Load();
}

FrmCaratula::~FrmCaratula() {
    // Another window may already have taken the slot, so the pointer is cleared only when it still
    // points here.
    if (unica == this) unica = nullptr;
}

void FrmCaratula::construir() {
    // Every child inherits the 8-point font, and Medidas measures its width samples in that font,
    // so the fixed widths follow from it.
    QFont f = font();
    f.setPointSize(8);
    setFont(f);

    // The root holds the general section on top and the three-column body below it, which takes
    // all extra height (stretch 1).
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(2, 4, 2, 4);
    raiz->setSpacing(2);

    // ---- "Datos Generales": two columns of codes with their descriptions.
    QGridLayout* g = nullptr;
    QGroupBox* generales = seccion(this, QStringLiteral("Datos Generales"), g);
    // Each code box gets the list key of its F6 list as its tag; the description labels beside the
    // boxes take no input.
    TxtSubReg = caja(generales, "TxtSubReg", 4, "LL-SUBREG");
    TxtSubRegDesc = descripcion(generales, "TxtSubRegDesc");
    txtIdAduana1 = caja(generales, "txtIdAduana1", 3, "LL-ADUANA");
    TxtAduana1 = descripcion(generales, "TxtAduana1");
    lbAduSal = etiqueta(generales, "lbAduSal", QStringLiteral("Aduana Salida"));
    TxtIdAduana2 = caja(generales, "TxtIdAduana2", 3, "LL-ADUANA");
    TxtAduana2 = descripcion(generales, "TxtAduana2");
    lbPaisDest = etiqueta(generales, "lbPaisDest", QStringLiteral("País Destino / Proc (Carátula)"));
    TxtIdpais = caja(generales, "TxtIdpais", 3, "LL-PAIS");
    TxtdescPais = descripcion(generales, "TxtdescPais");
    // The despachante's CUIT box is limited to 11 characters; its name box beside it gets no
    // limit.
    TxtCuitAduana = caja(generales, "TxtCuitAduana", 11, "LL-DESPADUANA");
    TxtNombreadu = caja(generales, "TxtNombreadu");
    TxtCUITCliente = caja(generales, "TxtCUITCliente", 11);
    TxtNombre = caja(generales, "TxtNombre");
    // Both the annex and the seller id take up to 50 characters but show in narrow boxes (36 and
    // 44 pixels).
    txtAnexo_Vendedor = caja(generales, "txtAnexo_Vendedor", 50);
    Txtidvendedor = caja(generales, "Txtidvendedor", 50, "LL-IDVENDEDOR");
    TxtNombreven = caja(generales, "TxtNombreven");
    // The code boxes are sized to their longest code: four wide characters for the sub-regime,
    // three for customs and country.
    Medidas::AnchoFijoPara(TxtSubReg, QStringLiteral("WWWW"));
    for (QLineEdit* c : {txtIdAduana1, TxtIdAduana2, TxtIdpais})
        Medidas::AnchoFijoPara(c, QStringLiteral("WWW"));
    for (QLineEdit* c : {TxtCuitAduana, TxtCUITCliente})
        Medidas::AnchoFijoPara(c, kCuit);
    txtAnexo_Vendedor->setFixedWidth(36);
    Txtidvendedor->setFixedWidth(44);
    // Columns 0 to 2 hold the codes with their descriptions; columns 3 to 6 hold the despachante,
    // client and seller, whose id boxes span columns 4 and 5 except the seller row, which splits
    // them between annex and seller id.
    g->addWidget(etiqueta(generales, nullptr, QStringLiteral("SubRégimen")), 0, 0);
    g->addWidget(TxtSubReg, 0, 1);
    g->addWidget(TxtSubRegDesc, 0, 2);
    g->addWidget(leyendaDe(generales, QStringLiteral("Aduana"), txtIdAduana1), 1, 0);
    g->addWidget(txtIdAduana1, 1, 1);
    g->addWidget(TxtAduana1, 1, 2);
    g->addWidget(lbAduSal, 2, 0);
    g->addWidget(TxtIdAduana2, 2, 1);
    g->addWidget(TxtAduana2, 2, 2);
    g->addWidget(lbPaisDest, 3, 0);
    g->addWidget(TxtIdpais, 3, 1);
    g->addWidget(TxtdescPais, 3, 2);
    g->addWidget(leyendaDe(generales, QStringLiteral("Despachante"), TxtCuitAduana), 0, 3);
    g->addWidget(TxtCuitAduana, 0, 4, 1, 2);
    g->addWidget(TxtNombreadu, 0, 6);
    g->addWidget(leyendaDe(generales, QStringLiteral("Importador/Exportador"), TxtCUITCliente), 1, 3);
    g->addWidget(TxtCUITCliente, 1, 4, 1, 2);
    g->addWidget(TxtNombre, 1, 6);
    g->addWidget(leyendaDe(generales, QStringLiteral("(Anexo)  -   Vendedor"), Txtidvendedor), 2, 3);
    g->addWidget(txtAnexo_Vendedor, 2, 4);
    g->addWidget(Txtidvendedor, 2, 5);
    g->addWidget(TxtNombreven, 2, 6);
    // Only the description columns stretch (2 to 3), so the extra width goes to the descriptions
    // and the names and never to the code boxes.
    g->setColumnStretch(2, 2);
    g->setColumnStretch(6, 3);
    raiz->addWidget(generales);

    // The body splits into three columns placed side by side; each column stacks its sections and
    // ends with a stretch.
    auto* cuerpo = new QHBoxLayout;
    cuerpo->setSpacing(3);
    raiz->addLayout(cuerpo, 1);
    auto* columna1 = new QVBoxLayout;
    auto* columna2 = new QVBoxLayout;
    auto* columna3 = new QVBoxLayout;
    for (auto* c : {columna1, columna2, columna3}) {
        c->setSpacing(2);
        cuerpo->addLayout(c);
    }

    // ---- "Valores": amount, currency, rate and dollars of FOB, freight and insurance.
    QGroupBox* valores = seccion(this, QStringLiteral("Valores"), g);
    Txtfobdivisas = caja(valores, "Txtfobdivisas");
    TxtCoddivfob = caja(valores, "TxtCoddivfob", 3, "LL-DIVISAS");
    TxtDivValorFob = caja(valores, "TxtDivValorFob");
    TxtDolFob = descripcion(valores, "TxtDolFob");
    Txtfletedivisas = caja(valores, "Txtfletedivisas");
    TxtCodDivFlete = caja(valores, "TxtCodDivFlete", 3, "LL-DIVISAS");
    TxtDivValorFlete = caja(valores, "TxtDivValorFlete");
    TxtDolFlete = descripcion(valores, "TxtDolFlete");
    Txtsegurodivisas = caja(valores, "Txtsegurodivisas");
    TxtCodDivseguro = caja(valores, "TxtCodDivseguro", 3, "LL-DIVISAS");
    TxtDivValorSeguro = caja(valores, "TxtDivValorSeguro");
    TxtDolSeguro = descripcion(valores, "TxtDolSeguro");
    txtPorc = caja(valores, "txtPorc");
    txtGastosAnterioresFOB = caja(valores, "txtGastosAnterioresFOB");
    txtGastosPosterioresFOB = caja(valores, "txtGastosPosterioresFOB");
    g->addWidget(etiqueta(valores, nullptr, QStringLiteral("DIVISAS")), 0, 1);
    g->addWidget(etiqueta(valores, nullptr, QStringLiteral("COD. DIVISAS")), 0, 2);
    g->addWidget(etiqueta(valores, nullptr, QStringLiteral("CAMBIO")), 0, 3);
    g->addWidget(etiqueta(valores, nullptr, QStringLiteral("U$S")), 0, 4);
    // Each row pairs an amount, its currency code, its exchange rate and the dollar label that
    // shows amount times rate; the table drives both the grid placement and the widths.
    const struct {
        QString leyenda;
        QLineEdit *importe, *divisa, *cambio;
        QLabel* dolares;
    } filas[] = {
        {QStringLiteral("Total Factura o FOB"), Txtfobdivisas, TxtCoddivfob, TxtDivValorFob, TxtDolFob},
        {QStringLiteral("Flete"), Txtfletedivisas, TxtCodDivFlete, TxtDivValorFlete, TxtDolFlete},
        {QStringLiteral("Seguro"), Txtsegurodivisas, TxtCodDivseguro, TxtDivValorSeguro, TxtDolSeguro},
    };
    // Row 0 holds the column headers, so the amounts start at row 1; after the loop `fila` is 4,
    // the next free row.
    int fila = 1;
    for (const auto& r : filas) {
        // The FOB row keeps its caption: its dollar label is never hidden.
        QLabel* l = r.importe == Txtfobdivisas ? etiqueta(valores, nullptr, r.leyenda)
                                               : leyendaDe(valores, r.leyenda, r.importe);
        g->addWidget(l, fila, 0);
        g->addWidget(r.importe, fila, 1);
        g->addWidget(r.divisa, fila, 2);
        g->addWidget(r.cambio, fila, 3);
        g->addWidget(r.dolares, fila, 4);
        Medidas::AnchoFijoPara(r.divisa, QStringLiteral("WWW"));
        Medidas::AnchoFijoPara(r.importe, kImporte);
        Medidas::AnchoFijoPara(r.cambio, kCambio);
        // The dollar label is at least as wide as the largest amount would be in the amount box,
        // so a full dollar figure fits.
        r.dolares->setMinimumWidth(Medidas::AnchoParaTexto(r.importe, kImporte));
        ++fila;
    }
    // The insurance percentage sits under the amount and currency columns (1 and 2) in the row
    // after the three amounts.
    auto* porcentaje = new QHBoxLayout;
    porcentaje->addWidget(leyendaDe(valores, QStringLiteral("% Seguro"), txtPorc));
    Medidas::AnchoFijoPara(txtPorc, QStringLiteral("100,00"));
    porcentaje->addWidget(txtPorc);
    g->addLayout(porcentaje, fila++, 1, 1, 2);
    Medidas::AnchoFijoPara(txtGastosAnterioresFOB, kGastos);
    Medidas::AnchoFijoPara(txtGastosPosterioresFOB, kGastos);
    // The expenses' captions span columns 0 and 1 and their boxes columns 2 and 3; `fila++` moves
    // on after each box.
    g->addWidget(leyendaDe(valores, QStringLiteral("Gastos Anteriores FOB"), txtGastosAnterioresFOB), fila, 0, 1, 2);
    g->addWidget(txtGastosAnterioresFOB, fila++, 2, 1, 2);
    g->addWidget(leyendaDe(valores, QStringLiteral("Gastos Posteriores FOB"), txtGastosPosterioresFOB), fila, 0, 1, 2);
    g->addWidget(txtGastosPosterioresFOB, fila++, 2, 1, 2);
    // The amount, rate and dollar columns share the extra width evenly; the currency column stays
    // at its fixed width.
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(4, 3);
    columna1->addWidget(valores);

    // ---- "Prorrateos"
    QGroupBox* prorrateos = seccion(this, QStringLiteral("Prorrateos"), g);
    TxtProrratear = caja(prorrateos, "TxtProrratear");
    CmdProrrat = new QPushButton(QStringLiteral("CODIGOS"), prorrateos);
    CmdProrrat->setObjectName(QStringLiteral("CmdProrrat"));
    // Not auto-default, so Enter in a box of the dialog never presses this button.
    CmdProrrat->setAutoDefault(false);
    CmdONCCA = new QPushButton(QStringLiteral("ONCCA [F8]"), prorrateos);
    CmdONCCA->setObjectName(QStringLiteral("CmdONCCA"));
    CmdONCCA->setAutoDefault(false);
    // With no focus the button never takes the focus from a field; the mouse or F8 (handled in
    // Form_KeyDown) opens the list.
    CmdONCCA->setFocusPolicy(Qt::NoFocus);
    TxtAjustIncluir = caja(prorrateos, "TxtAjustIncluir");
    TxtAjustDeducir = caja(prorrateos, "TxtAjustDeducir");
    TxtKgNeto = caja(prorrateos, "TxtKgNeto");
    txtDCComiExt = caja(prorrateos, "txtDCComiExt");
    for (QLineEdit* c : {TxtProrratear, TxtAjustIncluir, TxtAjustDeducir, TxtKgNeto, txtDCComiExt})
        Medidas::AnchoFijoPara(c, kImporte);
    g->addWidget(leyendaDe(prorrateos, QStringLiteral("Valor a Prorratear"), TxtProrratear), 0, 0);
    g->addWidget(TxtProrratear, 0, 1);
    g->addWidget(CmdProrrat, 0, 2);
    g->addWidget(CmdONCCA, 0, 3);
    // "Ajuste de Fob" heads rows 1 and 2: the include and deduct captions sit in row 1 and their
    // boxes below them in row 2.
    g->addWidget(etiqueta(prorrateos, nullptr, QStringLiteral("Ajuste de Fob")), 1, 0);
    g->addWidget(leyendaDe(prorrateos, QStringLiteral("Ajuste Incluir"), TxtAjustIncluir), 1, 1);
    g->addWidget(leyendaDe(prorrateos, QStringLiteral("Ajuste Deducir"), TxtAjustDeducir), 1, 2);
    g->addWidget(TxtAjustIncluir, 2, 1);
    g->addWidget(TxtAjustDeducir, 2, 2);
    g->addWidget(leyendaDe(prorrateos, QStringLiteral("Kg Neto Total"), TxtKgNeto), 3, 0);
    g->addWidget(TxtKgNeto, 3, 1);
    g->addWidget(leyendaDe(prorrateos, QStringLiteral("Comisiones al Exterior"), txtDCComiExt), 4, 0);
    g->addWidget(txtDCComiExt, 4, 1);
    columna1->addWidget(prorrateos);
    columna1->addStretch();

    // ---- sale and destination data
    QGroupBox* venta = seccion(this, QString(), g);
    lbCondicionVenta = etiqueta(venta, "lbCondicionVenta", QStringLiteral("Condición de Venta:"));
    Txtidcondventa = caja(venta, "Txtidcondventa", 3, "LL-CODVENTA");
    Medidas::AnchoFijoPara(Txtidcondventa, QStringLiteral("WWW"));
    lbDescConven = descripcion(venta, "lbDescConven");
    // The sale conditions' names show whole ("FREE ON BOARD"); longer ones wrap.
    lbDescConven->setMinimumWidth(lbDescConven->fontMetrics().horizontalAdvance(QStringLiteral("FREE ON BOARD")) +
                                  2 * lbDescConven->frameWidth() + 4);
    lbFechaEmbarque1 = etiqueta(venta, "lbFechaEmbarque1", QStringLiteral("Fecha de Embarque:"));
    lbFechaEmbarque2 = etiqueta(venta, "lbFechaEmbarque2", QStringLiteral("(FEMB-ORIGEN)"));
    txtFechaEmbarque = caja(venta, "txtFechaEmbarque", 10);
    lbDepAlm = etiqueta(venta, "lbDepAlm", QStringLiteral("Dep. de Almacenamiento:"));
    txtDepAlm = caja(venta, "txtDepAlm", 16);
    lbFechaCierreVenta = etiqueta(venta, "lbFechaCierreVenta", QStringLiteral("Fecha Cierre de Venta:"));
    TxtCierreVenta = caja(venta, "TxtCierreVenta", 10);
    Txtmotdestsusp = caja(venta, "Txtmotdestsusp", 11);
    lbDATOCOMPRADOR = etiqueta(venta, "lbDATOCOMPRADOR", QStringLiteral("DATO-COMPRADOR"));
    txtDATOCOMPRADOR = caja(venta, "txtDATOCOMPRADOR", 40);
    lbNROTRANSINTER = etiqueta(venta, "lbNROTRANSINTER", QStringLiteral("NRO TRANSINTER"));
    txtNROTRANSINTER = caja(venta, "txtNROTRANSINTER", 20);
    TxtPlazoaut = caja(venta, "TxtPlazoaut");
    TxtautdestSusp = caja(venta, "TxtautdestSusp", 11);
    lbFacilidadPago = etiqueta(venta, "lbFacilidadPago", QStringLiteral("Facilidad de Pago:"));
    cboFacilidadPago = lista(venta, "cboFacilidadPago");
    cboOpcionIVA = lista(venta, "cboOpcionIVA");
    cboOpcionesGanancias = lista(venta, "cboOpcionesGanancias");
    // `fila` restarts for this section's grid; the condition row and the two-line shipping caption
    // take rows 0 and 1.
    fila = 0;
    g->addWidget(lbCondicionVenta, fila, 0);
    auto* condicion = new QHBoxLayout;
    condicion->addWidget(Txtidcondventa);
    condicion->addWidget(lbDescConven, 1);
    g->addLayout(condicion, fila++, 1);
    auto* embarque = new QVBoxLayout;
    embarque->setSpacing(0);
    embarque->addWidget(lbFechaEmbarque1);
    embarque->addWidget(lbFechaEmbarque2);
    g->addLayout(embarque, fila, 0);
    g->addWidget(txtFechaEmbarque, fila++, 1);
    // Each pair becomes one grid row, caption left and field right; some captions are plain labels
    // kept as members because Mostrar shows and hides them, the others follow their boxes through
    // leyendaDe.
    const std::pair<QWidget*, QWidget*> pares[] = {
        {lbDepAlm, txtDepAlm},
        {lbFechaCierreVenta, TxtCierreVenta},
        {leyendaDe(venta, QStringLiteral("Motivo dest. Suspensiva:"), Txtmotdestsusp), Txtmotdestsusp},
        {lbDATOCOMPRADOR, txtDATOCOMPRADOR},
        {lbNROTRANSINTER, txtNROTRANSINTER},
        {leyendaDe(venta, QStringLiteral("Plazo x días de Autoriz.:"), TxtPlazoaut), TxtPlazoaut},
        {leyendaDe(venta, QStringLiteral("Autoriz. Dest. Suspensiva:"), TxtautdestSusp), TxtautdestSusp},
        {lbFacilidadPago, cboFacilidadPago},
        {leyendaDe(venta, QStringLiteral("Opciones de IVA"), cboOpcionIVA), cboOpcionIVA},
        {leyendaDe(venta, QStringLiteral("Opciones de Ganancias"), cboOpcionesGanancias), cboOpcionesGanancias},
    };
    for (const auto& [leyenda, control] : pares) {
        g->addWidget(leyenda, fila, 0);
        g->addWidget(control, fila++, 1);
    }
    // The three boxes get a date's width, whatever they hold.
    for (QLineEdit* c : {txtFechaEmbarque, TxtCierreVenta, TxtPlazoaut})
        Medidas::AnchoFijoPara(c, kFecha);
    Medidas::AnchoFijoPara(txtDepAlm, QStringLiteral("9999999999999999"));
    // Only the field column stretches, so the captions stay at their natural width.
    g->setColumnStretch(1, 1);
    columna2->addWidget(venta);
    columna2->addStretch();

    // ---- "Datos Comunes - Item's"
    QGroupBox* comunes = seccion(this, QStringLiteral("Datos Comunes - Item's"), g);
    // The goods state, standard and royalties boxes take one character, the countries three and
    // the bank five.
    txtDCEstMerc = caja(comunes, "txtDCEstMerc", 1);
    chkDCForzarEstMerc = casilla(comunes, "chkDCForzarEstMerc", QStringLiteral("Forzar"));
    txtDCPaisOrigen = caja(comunes, "txtDCPaisOrigen", 3);
    chkDCForzarPaisOrigen = casilla(comunes, "chkDCForzarPaisOrigen", QStringLiteral("Forzar"));
    txtDCPaisDest = caja(comunes, "txtDCPaisDest", 3);
    txtDCStandard = caja(comunes, "txtDCStandard", 1);
    TxtDCRegalias = caja(comunes, "TxtDCRegalias", 1);
    txtDCBancos = caja(comunes, "txtDCBancos", 5, "LL-BANCOS");
    // All six boxes get the same 34 pixels, whatever their length limit.
    for (QLineEdit* c : {txtDCEstMerc, txtDCPaisOrigen, txtDCPaisDest, txtDCStandard, TxtDCRegalias, txtDCBancos})
        c->setFixedWidth(34);
    g->addWidget(leyendaDe(comunes, QStringLiteral("Estado Mercadería:"), txtDCEstMerc), 0, 0);
    g->addWidget(txtDCEstMerc, 0, 1);
    g->addWidget(chkDCForzarEstMerc, 0, 2);
    g->addWidget(leyendaDe(comunes, QStringLiteral("País Origen / Prov:"), txtDCPaisOrigen), 1, 0);
    g->addWidget(txtDCPaisOrigen, 1, 1);
    g->addWidget(chkDCForzarPaisOrigen, 1, 2);
    g->addWidget(leyendaDe(comunes, QStringLiteral("País Proc / Destino:"), txtDCPaisDest), 2, 0);
    g->addWidget(txtDCPaisDest, 2, 1);
    g->addWidget(leyendaDe(comunes, QStringLiteral("Standard:"), txtDCStandard), 3, 0);
    auto* sn = new QHBoxLayout;
    sn->addWidget(txtDCStandard);
    sn->addWidget(leyendaDe(comunes, QStringLiteral("Regalías:"), TxtDCRegalias));
    sn->addWidget(TxtDCRegalias);
    sn->addStretch();
    g->addLayout(sn, 3, 1, 1, 2);
    g->addWidget(leyendaDe(comunes, QStringLiteral("Banco interviniente [F6]:"), txtDCBancos), 4, 0);
    g->addWidget(txtDCBancos, 4, 1);
    // The captions of the first column take at most two lines.
    for (int fila = 0; fila < g->rowCount(); ++fila)
        if (QLayoutItem* i = g->itemAtPosition(fila, 0))
            if (i->widget()) i->widget()->setFixedWidth(104);
    columna3->addWidget(comunes);

    // ---- "Facturas"
    QGroupBox* facturas = seccion(this, QStringLiteral("Facturas"), g);
    TxtFactura = caja(facturas, "TxtFactura", 39);
    // The invoice list is kept short (48 pixels); Agregar_Facturas fills it and Delete in it
    // removes the selected invoice.
    LstFact = new QListWidget(facturas);
    LstFact->setObjectName(QStringLiteral("LstFact"));
    LstFact->setFixedHeight(48);
    // A flat, untitled group box only holds the "Incluir Facturas" checkbox beside the invoice
    // box.
    Frame7 = new QGroupBox(facturas);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    Frame7->setFlat(true);
    auto* capaFrame7 = new QHBoxLayout(Frame7);
    capaFrame7->setContentsMargins(0, 0, 0, 0);
    ChFacturas = casilla(Frame7, "ChFacturas", QStringLiteral("Incluir Facturas"));
    capaFrame7->addWidget(ChFacturas);
    g->addWidget(TxtFactura, 0, 0);
    g->addWidget(Frame7, 0, 1);
    g->addWidget(LstFact, 1, 0, 1, 2);
    columna3->addWidget(facturas);

    // ---- "Fechas DJAI"
    QGroupBox* djai = seccion(this, QStringLiteral("Fechas DJAI"), g);
    txtDJAIFechaEmbarqueAprox = caja(djai, "txtDJAIFechaEmbarqueAprox");
    txtDJAIFechaArriboAprox = caja(djai, "txtDJAIFechaArriboAprox");
    for (QLineEdit* c : {txtDJAIFechaEmbarqueAprox, txtDJAIFechaArriboAprox})
        Medidas::AnchoFijoPara(c, kFecha);
    chkDJAI_ForzarDescripcionMercaderia =
        casilla(djai, "chkDJAI_ForzarDescripcionMercaderia",
                QStringLiteral("DJAI - Forzar Descripcion de Mercaderia\nen todos los artículos"));
    // A multi-line box for the forced goods description; CmdGuardar writes at most 400 characters
    // of it.
    txtDJAI_ForzarDescripcion = new QPlainTextEdit(djai);
    txtDJAI_ForzarDescripcion->setObjectName(QStringLiteral("txtDJAI_ForzarDescripcion"));
    // The "NOENTER" tag marks this box for code that reads tags.
    ControlTag::SetTag(txtDJAI_ForzarDescripcion, QStringLiteral("NOENTER"));
    txtDJAI_ForzarDescripcion->setFixedHeight(36);
    // Tab moves to the next field instead of typing a tab character into the description.
    txtDJAI_ForzarDescripcion->setTabChangesFocus(true);
    g->addWidget(leyendaDe(djai, QStringLiteral("DJAI Fecha Emb Aprox"), txtDJAIFechaEmbarqueAprox), 0, 0);
    g->addWidget(txtDJAIFechaEmbarqueAprox, 0, 1);
    g->addWidget(leyendaDe(djai, QStringLiteral("DJAI Fecha Arribo Aprox"), txtDJAIFechaArriboAprox), 1, 0);
    g->addWidget(txtDJAIFechaArriboAprox, 1, 1);
    g->addWidget(chkDJAI_ForzarDescripcionMercaderia, 2, 0, 1, 2);
    g->addWidget(txtDJAI_ForzarDescripcion, 3, 0, 1, 2);
    // The section shows only with the DJAI boxes.
    Medidas::LeyendaDe(djai, txtDJAIFechaEmbarqueAprox);
    columna3->addWidget(djai);
    columna3->addStretch();

    // ---- never shown: the convergence factor travels with the row.
    TxtFactCon = caja(this, "TxtFactCon");

    // Tab order; Enter follows it (hidden and disabled controls are skipped).
    const QList<QWidget*> orden = {TxtSubReg,
                                   txtIdAduana1,
                                   TxtIdAduana2,
                                   TxtIdpais,
                                   TxtCuitAduana,
                                   TxtCUITCliente,
                                   txtAnexo_Vendedor,
                                   Txtidvendedor,
                                   Txtfobdivisas,
                                   TxtCoddivfob,
                                   TxtDivValorFob,
                                   Txtfletedivisas,
                                   TxtCodDivFlete,
                                   TxtDivValorFlete,
                                   Txtsegurodivisas,
                                   TxtCodDivseguro,
                                   TxtDivValorSeguro,
                                   txtPorc,
                                   txtGastosAnterioresFOB,
                                   txtGastosPosterioresFOB,
                                   TxtProrratear,
                                   TxtAjustIncluir,
                                   TxtAjustDeducir,
                                   TxtKgNeto,
                                   txtDCComiExt,
                                   Txtidcondventa,
                                   txtFechaEmbarque,
                                   txtDepAlm,
                                   TxtCierreVenta,
                                   Txtmotdestsusp,
                                   txtDATOCOMPRADOR,
                                   txtNROTRANSINTER,
                                   TxtPlazoaut,
                                   TxtautdestSusp,
                                   cboFacilidadPago,
                                   chkDCForzarEstMerc,
                                   txtDCEstMerc,
                                   chkDCForzarPaisOrigen,
                                   txtDCPaisOrigen,
                                   txtDCPaisDest,
                                   txtDCStandard,
                                   TxtDCRegalias,
                                   TxtFactura,
                                   CmdProrrat,
                                   LstFact,
                                   txtDCBancos,
                                   txtDJAIFechaArriboAprox,
                                   txtDJAIFechaEmbarqueAprox,
                                   cboOpcionIVA,
                                   cboOpcionesGanancias,
                                   txtDJAI_ForzarDescripcion};
    // Each widget is chained to the one before it, so the list order is the order Tab (and Enter)
    // follows.
    for (qsizetype i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    // The names and the convergence factor are read-only in the flow: they
    // come after the fields in the tab order.
    setTabOrder(txtDJAI_ForzarDescripcion, TxtNombreadu);
    setTabOrder(TxtNombreadu, TxtNombre);
    setTabOrder(TxtNombre, TxtNombreven);
    // The text boxes in that order, then the names and the convergence factor.
    for (QWidget* w : orden)
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) cajas_.push_back(w);
    cajas_.insert(cajas_.end(), {TxtNombreadu, TxtNombre, TxtNombreven, TxtFactCon});

    // Design state: the DJAI boxes, the shipping date and the convergence factor start hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{txtDJAIFechaEmbarqueAprox, txtDJAIFechaArriboAprox,
                                                      txtDJAI_ForzarDescripcion, txtFechaEmbarque, TxtFactCon})
        w->setVisible(false);

    // toggled also fires when code sets the box, so the warnings in the click handlers check
    // gMarcarCambiosCaratula to tell a user's click from loading.
    connect(chkDCForzarEstMerc, &QCheckBox::toggled, this, [this] { chkDCForzarEstMerc_Click(); });
    connect(chkDCForzarPaisOrigen, &QCheckBox::toggled, this, [this] { chkDCForzarPaisOrigen_Click(); });
    connect(chkDJAI_ForzarDescripcionMercaderia, &QCheckBox::toggled, this,
            [this] { chkDJAI_ForzarDescripcionMercaderia_Click(); });
    connect(CmdProrrat, &QPushButton::clicked, this, [this] { CmdProrrat_Click(); });
    connect(CmdONCCA, &QPushButton::clicked, this, [this] { MostrarONCCA(); });
    // Emptying the seller id also empties the seller's name.
    connect(Txtidvendedor, &QLineEdit::textChanged, this, [this] { Txtidvendedor_Change(); });
    // Both the amount and the rate recompute the dollars, and textChanged also fires on setText,
    // so a rate filled by a lookup updates the dollars too.
    for (QLineEdit* c : {Txtfobdivisas, TxtDivValorFob})
        connect(c, &QLineEdit::textChanged, this, [this] { TxtDivValorFob_Change(); });
    for (QLineEdit* c : {Txtfletedivisas, TxtDivValorFlete})
        connect(c, &QLineEdit::textChanged, this, [this] { TxtDivValorFlete_Change(); });
    for (QLineEdit* c : {Txtsegurodivisas, TxtDivValorSeguro})
        connect(c, &QLineEdit::textChanged, this, [this] { TxtDivValorSeguro_Change(); });
    // Any change in the proration value re-decides whether the CODIGOS button is enabled.
    connect(TxtProrratear, &QLineEdit::textChanged, this, [this] { TxtProrratear_Change(); });
}

// Every text box gets its control behaviour; the window's own filter goes on
// after it, so that the window sees each key first.
void FrmCaratula::enlazar() {
    // One ClCntrl per box, owned by the window, and kept in controles_.
    for (QWidget* c : cajas_) {
        auto* o = new ClCntrl(this);
        o->sLinkText(c);
        controles_.push_back(o);
    }
    // The filter is installed on each child widget that exists now; a widget created after this
    // point never reaches eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// ------------------------------------------------------------------ placement

void FrmCaratula::MostrarVentana() {
    // `nueva` is true only on the first call, when there is no frame yet; later calls only bring
    // the window back.
    const bool nueva = !marco_;
    marco_ = FrmPrincipal::MostrarTarea(this);
    // The connection and the geometry are set once, so showing the window again neither adds a
    // second connection nor resets a size the user changed.
    if (marco_ && nueva) {
        QMdiArea* area = marco_->mdiArea();
        // The window is activated when its frame becomes the area's active one,
        // not when a message box or a pick list gives the focus back.
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            if (w && w == marco_) Form_Activate();
        });
        // The whole area: every section in sight, above the hub.
        marco_->setGeometry(area->viewport()->rect());
        Form_Activate();
    }
}

void FrmCaratula::Descargar() {
    // The flag is set before closing so that closeEvent accepts at once and does not run Escape's
    // save again.
    descargando_ = true;
    // Inside closeEvent a second close would nest; returning here lets closeEvent see the flag and
    // accept the event it is handling.
    if (enCierre_) return; // closing already: the close event accepts
    // In the main window the MDI frame is closed, which closes the window with it; on its own the
    // window closes itself.
    QWidget* w = marco_ ? static_cast<QWidget*>(marco_) : this;
    w->close();
}

// ------------------------------------------------------------------ events

void FrmCaratula::Form_Load() {
    // Tracking stays off while load fills the boxes, so programmatic values raise no warnings;
    // Form_Activate turns it back on.
    Global::gMarcarCambiosCaratula = false;
    enlazar();
    // With index -1 no option is chosen, which CmdGuardar checks for the IVA and income-tax lists
    // and the payment facility.
    Global::LlenarOpciones(cboOpcionIVA, cboOpcionesGanancias);
    cboFacilidadPago->addItems({QStringLiteral("S"), QStringLiteral("N")});
    for (QComboBox* c : {cboOpcionIVA, cboOpcionesGanancias, cboFacilidadPago})
        c->setCurrentIndex(-1);
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        // The sum of the interno's proration rows; TxtPorc_KeyUp adds this total to the insurance
        // base.
        cn->Sql = QStringLiteral("select sum(valor) as tot from prorrateo where interno = ?");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {interno});
        // With no row the total is 0; any database error is shown with its number and the load
        // goes on with the total left as it was.
        Global::gTotalProrrateo =
            rs.RecordCount() > 0 ? Global::gFormat->EsNumero(rs.Fields(QStringLiteral("tot"))) : 0;
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" / ") + e.Description);
    }
    // An empty invoice number means no insert: the list is only reloaded from the interno's rows.
    Agregar_Facturas(interno, QString(), true);
}

void FrmCaratula::Form_Activate() {
    Global::PonerSiempreVisible(this);
    // Coming back to the window with the focus in a field that keeps the
    // tracking off leaves it off until the focus leaves that field.
    QWidget* foco = focusWidget();
    // Tracking turns on unless the focus is already in one of the untracked fields; alSalir turns
    // it on when the focus leaves.
    if (!(foco && foco->hasFocus() && SinSeguimiento(foco))) Global::gMarcarCambiosCaratula = true;
    // An empty list cannot take the focus; Agregar_Facturas enables it again once it has rows.
    if (LstFact->count() == 0) LstFact->setEnabled(false);
}

void FrmCaratula::Form_KeyDown(int& KeyCode, int) {
    // F8 works from any field, since eventFilter calls this for every key; zeroing the code makes
    // eventFilter swallow the key.
    if (KeyCode == VbKeys::vbKeyF8) {
        KeyCode = 0;
        MostrarONCCA();
        return;
    }
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // Escape is swallowed whatever the save decides.
    KeyCode = 0;
    // The interno is copied before the save because the save may close the window, and the copy
    // stays usable for the hub refresh.
    const QString esteInterno = interno;
    CmdGuardar();
    // The hub's status, whatever the save decided.
    if (FrmDetalleInterno* hub = FrmDetalleInterno::Existente()) hub->VerDatos(esteInterno);
}

void FrmCaratula::MostrarONCCA() {
    // A modal window on the stack: it is destroyed when this method returns.
    frmONCCA ventana(interno, this);
    UiHost::MostrarModal(ventana);
}

void FrmCaratula::Form_Unload() {
    // Leaving the window stops tracking, so no warning fires for changes made while the window
    // closes.
    Global::gMarcarCambiosCaratula = false;
}

// Runs Escape's path for callers outside the window; true when the window was deleted during the
// call or the save decided to close it.
bool FrmCaratula::CerrarComoEscape() {
    int k = VbKeys::vbKeyEscape;
    // The QPointer turns null if the window is deleted during Form_KeyDown, which the return value
    // checks before reading the flag.
    QPointer<FrmCaratula> yo(this);
    Form_KeyDown(k, 0);
    return !yo || descargando_;
}

bool FrmCaratula::event(QEvent* e) {
    // On its own (no main window) the window is activated as a window.
    if (e->type() == QEvent::WindowActivate && !marco_) Form_Activate();
    return QWidget::event(e);
}

// The close box runs Escape's path: nothing typed is dropped silently.
void FrmCaratula::closeEvent(QCloseEvent* e) {
    if (!descargando_) {
        enCierre_ = true;
        int k = VbKeys::vbKeyEscape;
        Form_KeyDown(k, 0);
        enCierre_ = false;
        // When the save neither succeeded nor the user chose to leave, the flag is still false and
        // the close is refused.
        if (!descargando_) {
            e->ignore();
            return;
        }
    }
    Form_Unload();
    // The slot is freed here too, so Instancia can create a new window even before the deferred
    // delete runs.
    if (unica == this) unica = nullptr;
    e->accept();
}

bool FrmCaratula::SinSeguimiento(const QWidget* c) const {
    // The eight fields in which tracking stays off: while the focus is in one,
    // gMarcarCambiosCaratula is false, so the force warnings do not fire.
    return c == TxtautdestSusp || c == TxtCierreVenta || c == TxtCuitAduana || c == TxtCUITCliente ||
           c == txtIdAduana1 || c == Txtidvendedor || c == TxtFactura || c == TxtPlazoaut;
}

void FrmCaratula::alEntrar(QWidget* c) {
    if (SinSeguimiento(c)) Global::gMarcarCambiosCaratula = false;
}

// A field's own focus-out handler runs first, then tracking is turned back on for the untracked
// fields and for Txtmotdestsusp, which is not in that list.
void FrmCaratula::alSalir(QWidget* c) {
    using Manejador = void (FrmCaratula::*)();
    const std::pair<QWidget*, Manejador> salidas[] = {
        {TxtPlazoaut, &FrmCaratula::TxtPlazoaut_LostFocus},
        {TxtDivValorFob, &FrmCaratula::TxtDivValorFob_LostFocus},
        {TxtDivValorFlete, &FrmCaratula::TxtDivValorFlete_LostFocus},
        {TxtDivValorSeguro, &FrmCaratula::TxtDivValorSeguro_LostFocus},
        {Txtfobdivisas, &FrmCaratula::Txtfobdivisas_LostFocus},
        {Txtfletedivisas, &FrmCaratula::Txtfletedivisas_LostFocus},
        {Txtsegurodivisas, &FrmCaratula::Txtsegurodivisas_LostFocus},
        {txtPorc, &FrmCaratula::txtPorc_LostFocus},
    };
    // Every pair is checked, but each field appears once, so at most one handler runs.
    for (const auto& [control, manejador] : salidas)
        if (control == c) (this->*manejador)();
    if (SinSeguimiento(c) || c == Txtmotdestsusp) Global::gMarcarCambiosCaratula = true;
}

// Runs for every child widget; its return value decides whether the event stops here or goes on to
// the widget.
bool FrmCaratula::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    switch (e->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Focus moving because of window switching or a popup is not the user
        // entering or leaving the field.
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        // Only focus moves the user causes call alEntrar or alSalir; a message box or a pick list
        // taking and giving back the focus counts as neither.
        if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason) break;
        if (e->type() == QEvent::FocusIn)
            alEntrar(w);
        else
            alSalir(w);
        break;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        // The key is turned into its code; Form_KeyDown sees every key first, so F8 and Escape
        // work from any field.
        int codigo = VbKeys::KeyCode(k);
        // A key with no code of its own (punctuation) starts at 0: only a handler zeroing a code swallows it.
        const bool conCodigo = codigo != 0;
        Form_KeyDown(codigo, VbKeys::Shift(k));
        // Swallowed only when the handler cleared a real code; a key that started at 0 always goes
        // on.
        if (conCodigo && codigo == 0) return true;
        // The shift state is read again for the field handlers, each of which gets the key code as
        // Form_KeyDown left it.
        const int shift = VbKeys::Shift(k);
        using Manejador = void (FrmCaratula::*)(int&, int);
        // The field that has the key picks its handler; a field not listed skips this step.
        const std::pair<QWidget*, Manejador> manejadores[] = {
            {TxtSubReg, &FrmCaratula::TxtSubReg_Keydown},
            {txtIdAduana1, &FrmCaratula::txtIdAduana1_KeyDown},
            {TxtIdAduana2, &FrmCaratula::TxtIdAduana2_KeyDown},
            {TxtIdpais, &FrmCaratula::Txtidpais_KeyDown},
            {Txtidcondventa, &FrmCaratula::Txtidcondventa_KeyDown},
            {TxtCuitAduana, &FrmCaratula::TxtCuitAduana_KeyDown},
            {TxtCUITCliente, &FrmCaratula::TxtCUITCliente_KeyDown},
            {Txtidvendedor, &FrmCaratula::Txtidvendedor_KeyDown},
            {TxtCoddivfob, &FrmCaratula::TxtCoddivfob_KeyDown},
            {TxtCodDivFlete, &FrmCaratula::TxtCodDivFlete_KeyDown},
            {TxtCodDivseguro, &FrmCaratula::TxtCodDivseguro_KeyDown},
            {txtDCBancos, &FrmCaratula::txtDCBancos_KeyDown},
            {txtDCEstMerc, &FrmCaratula::txtDCEstMerc_KeyDown},
            {txtDCPaisOrigen, &FrmCaratula::txtDCPaisOrigen_KeyDown},
            {txtDCPaisDest, &FrmCaratula::txtDCPaisDest_KeyDown},
            {TxtDCRegalias, &FrmCaratula::TxtDCRegalias_KeyDown},
            {txtDCStandard, &FrmCaratula::txtDCStandard_KeyDown},
            {Txtmotdestsusp, &FrmCaratula::Txtmotdestsusp_KeyDown},
        };
        for (const auto& [control, manejador] : manejadores) {
            if (control != w) continue;
            (this->*manejador)(codigo, shift);
            // A handler that zeroes the code (for example the bank box's F6) stops the key from
            // reaching the box and its ClCntrl.
            if (conCodigo && codigo == 0) return true;
        }
        if (w == LstFact) {
            // Delete in the invoice list removes the selected invoice; the handler zeroes the code
            // so the list does not act on it.
            LstFact_KeyDown(codigo, shift);
            if (conCodigo && codigo == 0) return true;
        }
        // The character code is read for the two boxes that act on Enter as a character.
        int ascii = VbKeys::KeyAscii(k);
        // Enter in the FOB amount fills the adjustments from the client's percentages; the key is
        // not swallowed.
        if (ascii != 0 && w == Txtfobdivisas) Txtfobdivisas_KeyPress(ascii);
        if (ascii != 0 && w == TxtFactura) {
            TxtFactura_KeyPress(ascii);
            // The invoice box zeroes the character after adding an invoice, so the Enter is
            // swallowed.
            if (ascii == 0) return true;
        }
        // Codes are typed in capitals, the caret where it was.
        const bool mayusculas = w == TxtSubReg || w == txtIdAduana1 || w == Txtidcondventa || w == TxtCoddivfob ||
                                w == TxtCodDivFlete || w == TxtCodDivseguro || w == Txtidvendedor;
        // Global::TipearEnMayusculas returns true when it has typed the key itself, so the
        // original event is dropped.
        if (mayusculas && Global::TipearEnMayusculas(w, k)) return true;
        break;
    }
    case QEvent::KeyRelease:
        // Each key released in the insurance percentage recomputes the insurance.
        if (w == txtPorc) {
            auto* k = static_cast<QKeyEvent*>(e);
            int codigo = VbKeys::KeyCode(k);
            TxtPorc_KeyUp(codigo, VbKeys::Shift(k));
        }
        break;
    default:
        break;
    }
    // QObject's default returns false, so any event not swallowed above reaches the widget.
    return QWidget::eventFilter(o, e);
}

// ------------------------------------------------------------------ layout

void FrmCaratula::Mostrar(const QString& codigo) {
    auto prefijo = [&](const char* p) { return codigo.startsWith(QLatin1String(p)); };
    auto ver = [](std::initializer_list<QWidget*> ws, bool visible) {
        for (QWidget* w : ws)
            w->setVisible(visible);
    };
    auto verYHabilitar = [](std::initializer_list<QWidget*> ws, bool si) {
        for (QWidget* w : ws) {
            w->setVisible(si);
            w->setEnabled(si);
        }
    };

    // This step runs before the `dest` lookup, so it applies even to a code with no row.
    pasoDeDiseno([&] { ver({lbFacilidadPago, cboFacilidadPago}, codigo == QStringLiteral("EC16")); });

    EntityStore::Recordset rs;
    bool hayFila = false;
    pasoDeDiseno([&] {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("USUARIO"));
        cn->Sql = QStringLiteral("select * from dest where subreg = ?");
        // crearrs reports whether the lookup returned a row; an error in this step leaves
        // `hayFila` false.
        hayFila = cn->crearrs(rs, {codigo});
    });
    // With no `dest` row the rest of the layout stays as the previous sub-regime left it.
    if (!hayFila) return;

    pasoDeDiseno([&] {
        // Every box is shown again first, so boxes a previous sub-regime hid do not stay hidden;
        // the convergence factor goes back to hidden and the two dollar labels, which are not in
        // cajas_, are shown by name.
        for (QWidget* c : cajas_)
            c->setVisible(true);
        TxtFactCon->setVisible(false);
        ver({TxtDolFlete, TxtDolSeguro}, true);
    });
    pasoDeDiseno([&] {
        // Each column of the row holding "x" hides the box of the same name.
        for (int i = 0; i < rs.FieldCount(); ++i) {
            if (Global::gFormat->EsNull(rs.Fields(i)) != kX) continue;
            const QString columna = rs.FieldName(i);
            // Only the window's text boxes (the sub-regime's own box aside) can be hidden.
            QWidget* control = nullptr;
            // The search has no break, so for a name that matched twice the last box would win;
            // the sub-regime's own box never matches, so the row can never hide it.
            for (QWidget* c : cajas_)
                if (c != TxtSubReg && c->objectName().compare(columna, Qt::CaseInsensitive) == 0) control = c;
            if (!control) continue;
            // An amount takes its currency, rate and (for freight and insurance) dollar label and
            // percentage with it: an "x" in the `Txtfletedivisas` column empties and hides the
            // freight amount, code, rate and dollars.
            if (control == Txtfobdivisas) {
                for (QWidget* w : {static_cast<QWidget*>(TxtCoddivfob), static_cast<QWidget*>(TxtDivValorFob)}) {
                    vaciar(w);
                    w->setVisible(false);
                }
            } else if (control == Txtfletedivisas) {
                TxtCodDivFlete->clear();
                TxtDivValorFlete->clear();
                TxtDolFlete->clear();
                ver({TxtCodDivFlete, TxtDivValorFlete, TxtDolFlete}, false);
            } else if (control == Txtsegurodivisas) {
                TxtCodDivseguro->clear();
                TxtDivValorSeguro->clear();
                txtPorc->clear();
                TxtDolSeguro->clear();
                ver({TxtCodDivseguro, TxtDivValorSeguro, txtPorc, TxtDolSeguro}, false);
            }
            // The matched box itself is hidden and emptied last, whichever branch ran.
            control->setVisible(false);
            vaciar(control);
        }
    });
    // The baseline before the prefix rules: bank box off, transinter and buyer hidden; the steps
    // below turn back on what each prefix needs.
    pasoDeDiseno([&] {
        txtDCBancos->setVisible(false);
        txtDCBancos->setEnabled(false);
        ver({lbNROTRANSINTER, txtNROTRANSINTER, lbDATOCOMPRADOR, txtDATOCOMPRADOR}, false);
    });
    pasoDeDiseno([&] {
        // Codes starting "IC0" or "IG" get the bank and the transinter number.
        if (prefijo("IC0") || prefijo("IG")) {
            verYHabilitar({txtDCBancos}, true);
            ver({lbNROTRANSINTER, txtNROTRANSINTER}, true);
        }
    });
    pasoDeDiseno([&] {
        // Codes starting "TR" show the transinter number; the next step's middle branch does not
        // touch it, so it stays.
        if (prefijo("TR")) ver({lbNROTRANSINTER, txtNROTRANSINTER}, true);
    });
    pasoDeDiseno([&] {
        // Three cases: "EC" or "EG" codes show the buyer and hide the shipping date; "DJAI" hides
        // buyer, transinter, bank, commissions and shipping date; any other code shows the
        // shipping date and hides the buyer.
        if (prefijo("EC") || prefijo("EG")) {
            ver({lbDATOCOMPRADOR, txtDATOCOMPRADOR}, true);
            ver({lbNROTRANSINTER, txtNROTRANSINTER}, false);
            verYHabilitar({txtDCBancos, txtDCComiExt}, true);
            ver({lbFechaEmbarque1, lbFechaEmbarque2}, false);
            verYHabilitar({txtFechaEmbarque}, false);
        } else if (codigo != QStringLiteral("DJAI")) {
            ver({lbDATOCOMPRADOR, txtDATOCOMPRADOR}, false);
            ver({lbFechaEmbarque1, lbFechaEmbarque2}, true);
            verYHabilitar({txtFechaEmbarque}, true);
        } else {
            ver({lbDATOCOMPRADOR, txtDATOCOMPRADOR, lbNROTRANSINTER, txtNROTRANSINTER}, false);
            verYHabilitar({txtDCBancos, txtDCComiExt}, false);
            ver({lbFechaEmbarque1, lbFechaEmbarque2}, false);
            verYHabilitar({txtFechaEmbarque}, false);
        }
    });
    pasoDeDiseno([&] {
        // "DIR", "IG0" and "ZFE" codes get the bank box back, even after the branch above turned
        // it off.
        if (prefijo("DIR") || prefijo("IG0") || prefijo("ZFE")) verYHabilitar({txtDCBancos}, true);
    });
    pasoDeDiseno([&] {
        // The IVA and income-tax options show only for codes starting "I", "LAPI" or "DJAI", so
        // "IC04" shows them and "EC16" does not.
        ver({cboOpcionesGanancias, cboOpcionIVA}, prefijo("I") || prefijo("LAPI") || prefijo("DJAI"));
    });
    pasoDeDiseno([&] {
        // The DJAI fields show only for the exact code "DJAI"; their section follows through its
        // tie to the shipping-estimate box.
        ver({chkDJAI_ForzarDescripcionMercaderia, txtDJAI_ForzarDescripcion, txtDJAIFechaArriboAprox,
             txtDJAIFechaEmbarqueAprox},
            codigo == QStringLiteral("DJAI"));
    });
    pasoDeDiseno([&] {
        // isHidden reads each box's own hidden flag, so this works before the window is on screen,
        // when isVisible would be false for every widget.
        lbAduSal->setVisible(!TxtIdAduana2->isHidden());
        lbPaisDest->setVisible(!TxtIdpais->isHidden());
        // A hidden code box takes its description box with it, as it takes its caption.
        TxtAduana2->setVisible(!TxtIdAduana2->isHidden());
        TxtdescPais->setVisible(!TxtIdpais->isHidden());
        lbFechaCierreVenta->setVisible(!TxtCierreVenta->isHidden());
        lbDepAlm->setVisible(!txtDepAlm->isHidden());
    });
}

// ------------------------------------------------------------------ force warnings, proration

void FrmCaratula::chkDCForzarEstMerc_Click() {
    // The warning fires only when the user checks the box with tracking on; a value set during
    // load or while the focus is in an untracked field passes silently.
    if (chkDCForzarEstMerc->isChecked() && Global::gMarcarCambiosCaratula)
        UiHost::MsgBox(
            QStringLiteral("Advertencia!: Esta opción establece a todos los articulos el mismo Estado de Mercaderia"),
            UiHost::vbExclamation | UiHost::vbOKOnly);
}

void FrmCaratula::chkDCForzarPaisOrigen_Click() {
    if (chkDCForzarPaisOrigen->isChecked() && Global::gMarcarCambiosCaratula)
        UiHost::MsgBox(
            QStringLiteral("Advertencia!: Esta opción establece a todos los articulos el mismo Pais de Origen"),
            UiHost::vbExclamation | UiHost::vbOKOnly);
}

// Toggling the forced-description box does nothing right away; CmdGuardar reads its state.
void FrmCaratula::chkDJAI_ForzarDescripcionMercaderia_Click() {}

// The proration list opens modally for this interno; nothing here reads a result back.
void FrmCaratula::CmdProrrat_Click() {
    // On closing the window leaves the interno's proration total in gTotalProrrateo.
    FrmABMProrrateos ventana(interno, this);
    UiHost::MostrarModal(ventana);
}

// ------------------------------------------------------------------ code fields

namespace {

// A code typed as a number is filled with zeros to three digits ("1" is "001").
QString tresDigitos(const QString& texto) {
    // A text that does not read as a number comes back unchanged, so "AR" stays "AR" and "7"
    // becomes "007".
    double n = 0;
    if (!ValueKit::Coercer::LeerNumero(texto, n)) return texto;
    return VbFormat::Formato(n, QStringLiteral("000"));
}

// Whether the last pick list was left without a choice.
bool listaCancelada() {
    // CargarLista is expected to leave gCodigoListado blank when the user closes the list without
    // choosing.
    return Global::gCodigoListado.trimmed().isEmpty();
}

} // namespace

// Fills a code box from its F6 list: the code, its description when a label is given, and the
// list's extra value (the exchange rate for the currency lists) when a rate box is given.
void FrmCaratula::elegirCodigo(QLineEdit* caja, const QString& clave, QLabel* etiqueta, QLineEdit* cambio) {
    QString codigo, desc, extra;
    Global::CargarLista(clave, codigo, desc, extra);
    // A list closed without a choice leaves the field, its description and its rate as they were.
    if (listaCancelada()) return;
    caja->setText(codigo);
    if (etiqueta) etiqueta->setText(desc);
    if (cambio) cambio->setText(extra);
}

// Looks up a typed code on Enter; an empty box does nothing. Ceros always pads a number to three
// digits, CerosSiCorto only when it has fewer than three characters ("7" gives "007", "USD"
// stays), Nada never pads.
void FrmCaratula::buscarCodigo(QLineEdit* caja, const QString& clave, QLabel* etiqueta, QLineEdit* cambio,
                               Relleno relleno, bool porId) {
    if (caja->text().trimmed().isEmpty()) return;
    double n = 0;
    if (relleno == Relleno::Ceros ||
        (relleno == Relleno::CerosSiCorto && caja->text().size() < 3 && ValueKit::Coercer::LeerNumero(caja->text(), n)))
        caja->setText(tresDigitos(caja->text()));
    QString extra;
    // An id lookup replaces the box's text with what BuscarId returns and leaves any description
    // and rate alone.
    if (porId) {
        caja->setText(Global::BuscarId(clave, caja->text().trimmed(), extra, 0));
        return;
    }
    // A description lookup fills the label and, for currencies, the rate box with the lookup's
    // extra value.
    const QString desc = Global::BuscarDescripcion(clave, caja->text().trimmed(), extra, 0);
    if (etiqueta) etiqueta->setText(desc);
    if (cambio) cambio->setText(extra);
}

// F6 picks a sub-regime and lays the window out; Enter looks the typed code up.
void FrmCaratula::TxtSubReg_Keydown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6) {
        QString codigo, desc;
        // The operation type goes in and comes back through the list's extra value, so a pick sets
        // TipoOperacion, which MostrarMOTTEMP needs.
        QString tipo = TipoOperacion;
        Global::CargarLista(ControlTag::Tag(TxtSubReg).mid(3), codigo, desc, tipo);
        // A cancelled pick changes nothing: no layout, no DJAI hiding.
        if (listaCancelada()) return;
        TipoOperacion = tipo;
        TxtSubReg->setText(codigo);
        TxtSubRegDesc->setText(desc);
        // Mostrar runs first; the operation-type rules below then override it for the description
        // box of the second customs, the country, commissions, bank and shipping date.
        Mostrar(codigo);
        // The layout of the operation type.
        if (TipoOperacion == QStringLiteral("E")) {
            for (QWidget* w : std::initializer_list<QWidget*>{TxtAduana2, TxtIdpais, txtDCComiExt, txtDCBancos}) {
                w->setVisible(true);
                w->setEnabled(true);
            }
            lbFechaEmbarque1->setVisible(false);
            lbFechaEmbarque2->setVisible(false);
            txtFechaEmbarque->setVisible(false);
            txtFechaEmbarque->setEnabled(false);
        } else {
            txtDCBancos->setVisible(true);
            txtDCBancos->setEnabled(true);
            // The description labels are emptied; the code boxes keep their text, and for the exit
            // customs only the description label is hidden.
            TxtAduana2->clear();
            TxtdescPais->clear();
            for (QWidget* w : std::initializer_list<QWidget*>{TxtAduana2, TxtIdpais, txtDCComiExt}) {
                w->setVisible(false);
                w->setEnabled(false);
            }
            lbFechaEmbarque1->setVisible(true);
            lbFechaEmbarque2->setVisible(true);
            txtFechaEmbarque->setVisible(true);
            txtFechaEmbarque->setEnabled(true);
        }
        // After the type rules, "DIR" and "IG0" codes still get the bank box.
        if (codigo.startsWith(QLatin1String("DIR")) || codigo.startsWith(QLatin1String("IG0"))) {
            txtDCBancos->setVisible(true);
            txtDCBancos->setEnabled(true);
        }
        // DJAI fields are shown again for the exact code "DJAI" only, since the type rules above
        // do not touch them.
        const bool djai = codigo == QStringLiteral("DJAI");
        for (QWidget* w : std::initializer_list<QWidget*>{chkDJAI_ForzarDescripcionMercaderia,
                                                          txtDJAI_ForzarDescripcion, txtDJAIFechaArriboAprox,
                                                          txtDJAIFechaEmbarqueAprox})
            w->setVisible(djai);
        return;
    }
    // Enter with a blank box does nothing; BuscarDescripcion also refreshes TipoOperacion through
    // its third argument.
    if (KeyCode != VbKeys::vbKeyReturn) return;
    const QString codigo = TxtSubReg->text().trimmed();
    if (codigo.isEmpty()) return;
    const QString desc = Global::BuscarDescripcion(QStringLiteral("SUBREG"), codigo, TipoOperacion, 0);
    TxtSubRegDesc->setText(desc);
    // The layout changes only for a code with a description; the type rules of the F6 path are not
    // applied here.
    if (!desc.isEmpty()) Mostrar(TxtSubReg->text());
}

void FrmCaratula::txtIdAduana1_KeyDown(int& KeyCode, int) {
    // F6 and Enter both go through the helpers; customs codes are always padded to three digits.
    if (KeyCode == VbKeys::vbKeyF6) elegirCodigo(txtIdAduana1, ControlTag::Tag(txtIdAduana1).mid(3), TxtAduana1, nullptr);
    if (KeyCode == VbKeys::vbKeyReturn)
        buscarCodigo(txtIdAduana1, QStringLiteral("ADUANA"), TxtAduana1, nullptr, Relleno::Ceros, false);
}

void FrmCaratula::TxtIdAduana2_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6) elegirCodigo(TxtIdAduana2, ControlTag::Tag(TxtIdAduana2).mid(3), TxtAduana2, nullptr);
    if (KeyCode == VbKeys::vbKeyReturn)
        buscarCodigo(TxtIdAduana2, QStringLiteral("ADUANA"), TxtAduana2, nullptr, Relleno::Ceros, false);
}

void FrmCaratula::Txtidpais_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6) elegirCodigo(TxtIdpais, ControlTag::Tag(TxtIdpais).mid(3), TxtdescPais, nullptr);
    if (KeyCode == VbKeys::vbKeyReturn)
        buscarCodigo(TxtIdpais, QStringLiteral("PAIS"), TxtdescPais, nullptr, Relleno::Ceros, false);
}

// Sale condition codes are looked up as typed, with no padding.
void FrmCaratula::Txtidcondventa_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6)
        elegirCodigo(Txtidcondventa, ControlTag::Tag(Txtidcondventa).mid(3), lbDescConven, nullptr);
    if (KeyCode == VbKeys::vbKeyReturn)
        buscarCodigo(Txtidcondventa, QStringLiteral("CODVENTA"), lbDescConven, nullptr, Relleno::Nada, false);
}

// Currency codes fill the rate box, not a label; the rate change then recomputes the dollars
// through textChanged.
void FrmCaratula::TxtCoddivfob_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6) elegirCodigo(TxtCoddivfob, ControlTag::Tag(TxtCoddivfob).mid(3), nullptr, TxtDivValorFob);
    if (KeyCode == VbKeys::vbKeyReturn)
        buscarCodigo(TxtCoddivfob, QStringLiteral("DIVISAS"), nullptr, TxtDivValorFob, Relleno::CerosSiCorto, false);
}

void FrmCaratula::TxtCodDivFlete_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6)
        elegirCodigo(TxtCodDivFlete, ControlTag::Tag(TxtCodDivFlete).mid(3), nullptr, TxtDivValorFlete);
    if (KeyCode == VbKeys::vbKeyReturn)
        buscarCodigo(TxtCodDivFlete, QStringLiteral("DIVISAS"), nullptr, TxtDivValorFlete, Relleno::CerosSiCorto,
                     false);
}

void FrmCaratula::TxtCodDivseguro_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6)
        elegirCodigo(TxtCodDivseguro, ControlTag::Tag(TxtCodDivseguro).mid(3), nullptr, TxtDivValorSeguro);
    if (KeyCode == VbKeys::vbKeyReturn)
        buscarCodigo(TxtCodDivseguro, QStringLiteral("DIVISAS"), nullptr, TxtDivValorSeguro, Relleno::CerosSiCorto,
                     false);
}

void FrmCaratula::txtDCBancos_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6) {
        elegirCodigo(txtDCBancos, ControlTag::Tag(txtDCBancos).mid(3), nullptr, nullptr);
        // The bank box is the only code box whose F6 is swallowed after the pick.
        KeyCode = 0;
    }
    if (KeyCode == VbKeys::vbKeyReturn)
        buscarCodigo(txtDCBancos, QStringLiteral("BANCOS"), nullptr, nullptr, Relleno::Ceros, true);
}

void FrmCaratula::txtDCEstMerc_KeyDown(int& KeyCode, int) {
    // The goods state list is opened by a fixed key, not by the box's tag; its codes are not
    // padded.
    if (KeyCode == VbKeys::vbKeyF6) elegirCodigo(txtDCEstMerc, QStringLiteral("ESTADOMERCADERIA"), nullptr, nullptr);
    if (KeyCode == VbKeys::vbKeyReturn)
        buscarCodigo(txtDCEstMerc, QStringLiteral("ESTADOMERCADERIA"), nullptr, nullptr, Relleno::Nada, true);
}

void FrmCaratula::txtDCPaisOrigen_KeyDown(int& KeyCode, int) {
    // The item countries share the "PAIS" list; their codes are padded and replaced by the id
    // lookup.
    if (KeyCode == VbKeys::vbKeyF6) elegirCodigo(txtDCPaisOrigen, QStringLiteral("PAIS"), nullptr, nullptr);
    if (KeyCode == VbKeys::vbKeyReturn)
        buscarCodigo(txtDCPaisOrigen, QStringLiteral("PAIS"), nullptr, nullptr, Relleno::Ceros, true);
}

void FrmCaratula::txtDCPaisDest_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6) elegirCodigo(txtDCPaisDest, QStringLiteral("PAIS"), nullptr, nullptr);
    if (KeyCode == VbKeys::vbKeyReturn)
        buscarCodigo(txtDCPaisDest, QStringLiteral("PAIS"), nullptr, nullptr, Relleno::Ceros, true);
}

namespace {

// Enter in an S/N item default: anything but S or N (either case) is emptied and reported.
void comprobarSN(QLineEdit* caja, int KeyCode) {
    // Only Enter is checked; other keys pass untouched.
    if (KeyCode != VbKeys::vbKeyReturn) return;
    static const QStringList validos = {QStringLiteral("S"), QStringLiteral("s"), QStringLiteral("N"),
                                        QStringLiteral("n")};
    // The text must be exactly one of the four letters: "S " with a space, an empty box or "x" is
    // emptied and reported.
    if (validos.contains(caja->text())) return;
    caja->clear();
    UiHost::MsgBox(QStringLiteral("No ingresó valores válidos (S/N)"));
}

} // namespace

void FrmCaratula::TxtDCRegalias_KeyDown(int& KeyCode, int) {
    comprobarSN(TxtDCRegalias, KeyCode);
}

void FrmCaratula::txtDCStandard_KeyDown(int& KeyCode, int) {
    comprobarSN(txtDCStandard, KeyCode);
}

// F6 opens the reasons list; other keys go on to the box.
void FrmCaratula::Txtmotdestsusp_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6) MostrarMOTTEMP();
}

void FrmCaratula::MostrarMOTTEMP() {
    // The reasons depend on the operation type: without a sub-regime there is no list to show.
    if (TipoOperacion.isEmpty()) {
        UiHost::MsgBox(QStringLiteral("Ingrese primero el SubRégimen: los motivos dependen de si la operación "
                                      "es de importación o de exportación."),
                       UiHost::vbExclamation);
        return;
    }
    QString codigo, desc, extra;
    Global::CargarLista(QStringLiteral("MOTIVOSTEMP") + TipoOperacion, codigo, desc, extra);
    // A closed list or an empty code changes nothing.
    if (listaCancelada() || codigo.isEmpty()) return;
    // A chosen code may carry the authorization period after a bar: "M1|90" puts "M1" in the
    // reason and "90" in the period; with no bar only the reason is set.
    const auto barra = codigo.indexOf(QLatin1Char('|'));
    Txtmotdestsusp->setText(barra < 0 ? codigo : codigo.left(barra));
    if (barra >= 0) TxtPlazoaut->setText(codigo.mid(barra + 1));
}

void FrmCaratula::TxtPlazoaut_LostFocus() {
    QDate d;
    // A text that reads as a date is rewritten day-month-year with dashes; anything else stays as
    // typed.
    if (Fecha::Leer(TxtPlazoaut->text(), d)) TxtPlazoaut->setText(d.toString(QStringLiteral("dd-MM-yyyy")));
    // The period is one of the untracked fields, so leaving it turns tracking back on.
    Global::gMarcarCambiosCaratula = true;
}

void FrmCaratula::Txtidvendedor_Change() {
    // Only a blank id clears the name; a different id keeps the old name until a lookup replaces
    // it.
    if (Txtidvendedor->text().trimmed().isEmpty()) TxtNombreven->clear();
}

void FrmCaratula::TxtCuitAduana_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6) {
        // The globals are cleared before the list opens, so an empty CUIT afterwards means nothing
        // was chosen and the boxes keep their values.
        Global::gCuitDespachanteSeleccionado.clear();
        Global::gNombreDespachanteSeleccionado.clear();
        FrmListadoDespachante lista(this);
        UiHost::MostrarModal(lista);
        if (!Global::gCuitDespachanteSeleccionado.isEmpty()) {
            TxtCuitAduana->setText(Global::gCuitDespachanteSeleccionado);
            TxtNombreadu->setText(Global::gNombreDespachanteSeleccionado);
        }
        return;
    }
    if (KeyCode != VbKeys::vbKeyReturn) return;
    double n = 0;
    // Enter looks up only a CUIT that reads as a number; otherwise the name is left as it was.
    if (!ValueKit::Coercer::LeerNumero(TxtCuitAduana->text(), n)) return;
    QString nombre;
    // A CUIT with no despachante empties the name.
    if (Global::BuscarDespachante(TxtCuitAduana->text(), nombre))
        TxtNombreadu->setText(nombre);
    else
        TxtNombreadu->clear();
}

void FrmCaratula::TxtCUITCliente_KeyDown(int& KeyCode, int) {
    // Enter looks the typed CUIT up; F6 opens the client picker.
    if (KeyCode == VbKeys::vbKeyReturn) BuscarCliente(TxtCUITCliente->text());
    if (KeyCode == VbKeys::vbKeyF6) SeleccionarCliente();
}

void FrmCaratula::Txtidvendedor_KeyDown(int& KeyCode, int) {
    QString codigo, nombre;
    bool hallado = false;
    if (KeyCode == VbKeys::vbKeyReturn) {
        // A blank id ignores Enter; any key other than Enter or F6 leaves `hallado` false and
        // changes nothing.
        if (Txtidvendedor->text().trimmed().isEmpty()) return;
        codigo = Txtidvendedor->text();
        hallado = Global::BuscarVendedor(codigo, nombre, this);
    } else if (KeyCode == VbKeys::vbKeyF6) {
        hallado = Global::SeleccionarVendedor(codigo, nombre, this);
    }
    // Only a found or chosen seller fills the id and name.
    if (!hallado) return;
    Txtidvendedor->setText(codigo);
    TxtNombreven->setText(nombre);
}

void FrmCaratula::BuscarCliente(const QString& cuit) {
    // A blank CUIT is reported and nothing is looked up.
    if (cuit.trimmed().isEmpty()) {
        UiHost::MsgBox(QStringLiteral("Falta ingresar CUIT como parametro"), UiHost::vbInformation);
        return;
    }
    // Another client's percentages never fill this one's FOB adjustment.
    PorcentajeRegalias = 0;
    PorcentajeVinculacion = 0;
    UiHost::MousePointer(UiHost::vbHourglass);
    EntityStore::Recordset rs;
    bool hallado = false;
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
        cn->Sql = QStringLiteral("select nombre, regalias, ajxvinc_4102 from clientes where cuit = ?");
        hallado = cn->crearrs(rs, {cuit});
    } catch (...) {
        UiHost::MousePointer(UiHost::vbArrow);
        throw;
    }
    if (hallado) {
        TxtNombre->setText(Global::gFormat->EsNull(rs.Fields(QStringLiteral("nombre"))));
        // The royalty and link percentages are kept for Txtfobdivisas_KeyPress.
        PorcentajeRegalias = Global::gFormat->EsNumero(rs.Fields(QStringLiteral("regalias")));
        PorcentajeVinculacion = Global::gFormat->EsNumero(rs.Fields(QStringLiteral("ajxvinc_4102")));
    }
    rs.Close();
    UiHost::MousePointer(UiHost::vbArrow);
    // A CUIT not in `clientes` opens the client picker.
    if (!hallado) SeleccionarCliente();
}

void FrmCaratula::SeleccionarCliente() {
    try {
        ClientDirectory::Picker picker;
        picker.SetDataConnection(Global::gDAM.get());
        picker.Seleccionar = true;
        picker.OrigenQuenda = true;
        picker.MostrarListado(this);
        // A chosen client's CUIT goes back through the Enter handler, so BuscarCliente fills the
        // name and percentages; a closed picker leaves the box as it was.
        if (!picker.Cliente_Cuit.trimmed().isEmpty()) {
            TxtCUITCliente->setText(picker.Cliente_Cuit);
            int k = VbKeys::vbKeyReturn;
            TxtCUITCliente_KeyDown(k, 0);
        }
    } catch (const AppError& e) {
        // Picker and lookup errors are shown with their number; the window stays open.
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description +
                           QStringLiteral("\n\n[QUENDA.MenuP.Clientes]"),
                       UiHost::vbCritical);
    }
}

// ------------------------------------------------------------------ save, invoices

namespace {

// The invoice numbers joined for `factura1`: each followed by ",", cut to 80
// characters, the last character dropped (possibly inside a number: outside
// readers may rely on that form).
QString unirFacturas(const QListWidget* lista) {
    // Each invoice is followed by a comma: "A1" and "B2" give "A1,B2,", and dropping the last
    // character gives "A1,B2".
    QString t;
    for (int i = 0; i < lista->count(); ++i)
        t += lista->item(i)->text() + QLatin1Char(',');
    // With more than 80 characters the cut comes first, so the character dropped is the 80th, not
    // the trailing comma.
    t = t.left(80);
    t.chop(1);
    return t;
}

// Single quotes become spaces, so the text keeps its length.
QString sinComillas(QString t) {
    return t.replace(QLatin1Char('\''), QLatin1Char(' '));
}

} // namespace

// Validates the header, writes it in one update and decides whether the window closes; every way
// out either closes through Descargar or leaves the window open with everything typed.
void FrmCaratula::CmdGuardar() {
    // The step being run: the error report's locator.
    int paso = 10;
    // Visible relative to this window, so the check works the same whether or not the window
    // itself is on screen.
    auto visible = [this](const QWidget* w) { return w->isVisibleTo(this); };
    auto esNumero = [](const QLineEdit* c) {
        double n = 0;
        return ValueKit::Coercer::LeerNumero(c->text(), n);
    };
    // The number of a box: the number it reads as, 0 when it is not one.
    auto numeroDe = [](const QLineEdit* c) {
        double n = 0;
        return ValueKit::Coercer::LeerNumero(c->text(), n) ? n : 0.0;
    };
    // Only a warning: missing invoices never stop leaving; "EC" sub-regimes are exempt.
    auto faltanFacturas = [&] {
        if (visible(TxtFactura) && LstFact->count() == 0 &&
            TxtSubReg->text().left(2).toUpper() != QStringLiteral("EC"))
            UiHost::MsgBox(QStringLiteral("Faltan Facturas."), UiHost::vbExclamation);
    };
    // The exit question: Yes leaves without saving, No stays.
    auto preguntarSalida = [&] {
        const int r = UiHost::MsgBox(QStringLiteral("desea SALIR de la caratula, sin guardar la información?"),
                                     UiHost::vbYesNo | UiHost::vbQuestion);
        if (r == UiHost::vbYes) {
            faltanFacturas();
            UiHost::MousePointer(UiHost::vbArrow);
            Descargar();
        } else {
            UiHost::MousePointer(UiHost::vbArrow);
        }
    };
    try {
        // The sub-regime is stored in capitals, and the DJAI and LAPI checks compare against the
        // capitalized text.
        TxtSubReg->setText(TxtSubReg->text().toUpper());
        const QString sr = TxtSubReg->text();
        const bool djai = sr == QStringLiteral("DJAI");
        const bool djaiOLapi = djai || sr == QStringLiteral("LAPI");

        paso = 20;
        // An invalid closing date stops the save at once without the exit question; an empty one
        // passes.
        if (!TxtCierreVenta->text().trimmed().isEmpty() && !Fecha::EsValida(TxtCierreVenta->text())) {
            UiHost::MsgBox(QStringLiteral("El valor ingresado en el campo CIERRE DE VENTA no es una FECHA valida. "
                                          "Corrija el Valor o deje vacio el campo."),
                           UiHost::vbCritical);
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        UiHost::MousePointer(UiHost::vbHourglass);

        // A failed check: its message, the focus where it belongs, then the
        // exit question or (stay) back to the open window.
        auto falla = [&](const char* mensaje, QWidget* foco, bool pregunta) {
            UiHost::MsgBox(QString::fromUtf8(mensaje), UiHost::vbExclamation);
            if (foco) foco->setFocus();
            if (pregunta)
                preguntarSalida();
            else
                UiHost::MousePointer(UiHost::vbArrow);
        };
        paso = 41;
        // The despachante's CUIT is the only field required whatever the layout.
        if (TxtCuitAduana->text().trimmed().isEmpty())
            return falla("Debe ingresar el CUIT de DESPACHANTE", nullptr, true);
        paso = 42;
        // The seller is required only when its box shows and the sub-regime is not "DJAI".
        if (visible(Txtidvendedor) && !djai && Txtidvendedor->text().isEmpty())
            return falla("Debe seleccionar vendedor", nullptr, true);
        paso = 43;
        if (visible(Txtidcondventa) && Txtidcondventa->text().isEmpty())
            return falla("Debe ingresar Condición de venta", nullptr, true);
        paso = 44;
        // The option lists are required only when the global setting asks for them and they are
        // shown; the focus goes to the IVA list and the exit question is skipped.
        if (Global::gResponderOpcionesObligatorio && visible(cboOpcionesGanancias) &&
            (cboOpcionesGanancias->currentIndex() < 0 || cboOpcionIVA->currentIndex() < 0))
            return falla("Debe seleccionar alguna opción en IVA y Ganancias", cboOpcionIVA, false);
        paso = 45;
        QDate fecha;
        // The shipping date is read once; the result both checks it and rewrites it.
        const bool fechaEmbarque = Fecha::Leer(txtFechaEmbarque->text(), fecha);
        if (visible(txtFechaEmbarque) && !txtFechaEmbarque->text().trimmed().isEmpty() && !fechaEmbarque)
            return falla("Debe ingresar una fecha válida en Fecha de Embarque (dd/mm/yyyy)", nullptr, true);
        // A hidden shipping date is emptied, so it is written as empty; a valid one is rewritten
        // day/month/year with slashes.
        if (!visible(txtFechaEmbarque))
            txtFechaEmbarque->clear();
        else if (fechaEmbarque)
            txtFechaEmbarque->setText(fecha.toString(QStringLiteral("dd/MM/yyyy")));
        paso = 46;
        // FOB needs a numeric amount, a currency code and a numeric rate, but only when its box
        // shows.
        if (visible(Txtfobdivisas)) {
            if (!esNumero(Txtfobdivisas)) return falla("El valor FOB debe ser un valor númerico", nullptr, true);
            paso = 47;
            if (TxtCoddivfob->text().isEmpty()) return falla("Codigo de divisa no ingresado", nullptr, true);
            paso = 48;
            if (!esNumero(TxtDivValorFob))
                return falla("El tipo de cambio debe ser un valor numerico valido", nullptr, true);
        }
        // An empty freight becomes "0" before the checks, so it passes and is written as 0.
        if (Txtfletedivisas->text().trimmed().isEmpty()) Txtfletedivisas->setText(QStringLiteral("0"));
        paso = 49;
        // "DJAI" and "LAPI" skip the freight checks.
        if (!djaiOLapi && visible(Txtfletedivisas)) {
            if (!esNumero(Txtfletedivisas))
                return falla("El valor FLETE debe ser un valor númerico", nullptr, true);
            paso = 410;
            if (TxtCodDivFlete->text().isEmpty()) return falla("Codigo de divisa en FLETE no ingresado", nullptr, true);
            paso = 411;
            if (!esNumero(TxtDivValorFlete))
                return falla("El tipo de cambio en FLETE debe ser un valor numerico valido", nullptr, true);
        }
        paso = 412;
        QDate arribo, embarque;
        // Both DJAI dates are read here, since the DJAI columns below also use them.
        const bool hayArribo = Fecha::Leer(txtDJAIFechaArriboAprox->text(), arribo);
        const bool hayEmbarque = Fecha::Leer(txtDJAIFechaEmbarqueAprox->text(), embarque);
        bool forzarDescripcion = false;
        QString descripcionDjai;
        if (djai) {
            // For "DJAI" each shown estimate needs a valid date, and a checked forced description
            // needs text; the focus goes to the failing box.
            if (visible(txtDJAIFechaArriboAprox) && !hayArribo)
                return falla("Fecha de Arribo Aproximado debe tener una fecha válida", txtDJAIFechaArriboAprox, true);
            paso = 413;
            if (visible(txtDJAIFechaEmbarqueAprox) && !hayEmbarque)
                return falla("Fecha de Embarque Aproximado debe tener una fecha válida", txtDJAIFechaEmbarqueAprox,
                             true);
            paso = 414;
            if (chkDJAI_ForzarDescripcionMercaderia->isChecked() &&
                txtDJAI_ForzarDescripcion->toPlainText().trimmed().isEmpty())
                return falla("Debe escribir descripcion de mercaderia", txtDJAI_ForzarDescripcion, true);
            forzarDescripcion = chkDJAI_ForzarDescripcionMercaderia->isChecked();
            // The description is kept now, without quotes, for the DJAI columns below.
            descripcionDjai = sinComillas(txtDJAI_ForzarDescripcion->toPlainText());
            if (hayArribo) txtDJAIFechaArriboAprox->setText(arribo.toString(QStringLiteral("dd/MM/yyyy")));
            if (hayEmbarque) txtDJAIFechaEmbarqueAprox->setText(embarque.toString(QStringLiteral("dd/MM/yyyy")));
        }
        // Insurance follows the same rules as freight: empty becomes 0, and "DJAI"/"LAPI" skip its
        // checks.
        if (Txtsegurodivisas->text().trimmed().isEmpty()) Txtsegurodivisas->setText(QStringLiteral("0"));
        paso = 415;
        if (visible(Txtsegurodivisas) && !djaiOLapi) {
            if (!esNumero(Txtsegurodivisas))
                return falla("El valor SEGURO debe ser un valor númerico", nullptr, true);
            paso = 416;
            if (TxtCodDivseguro->text().isEmpty())
                return falla("Codigo de divisa en SEGURO no ingresado", nullptr, true);
            paso = 417;
            if (!esNumero(TxtDivValorSeguro))
                return falla("El tipo de cambio en SEGURO debe ser un valor numerico valido", nullptr, true);
        }

        // The statement: column names fixed here, every value bound.
        paso = 60;
        // `columnas` and `valores` grow together, one placeholder per value, so their order must
        // match.
        QStringList columnas;
        QVariantList valores;
        auto poner = [&](const char* columna, const QVariant& valor) {
            columnas << QString::fromLatin1(columna) + QStringLiteral(" = ?");
            valores << valor;
        };
        // A hidden box writes an empty string, whatever it still holds.
        auto siVisible = [&](QLineEdit* c) { return visible(c) ? c->text() : QString(); };
        poner("idsubreg", sr);
        poner("idaduana", txtIdAduana1->text());
        poner("idaduanasal", siVisible(TxtIdAduana2));
        poner("cuitcliente", TxtCUITCliente->text());
        poner("cuitdespaduana", TxtCuitAduana->text());
        // With no invoices the `factura1` column is not in the update and keeps its stored value.
        if (LstFact->count() > 0) poner("factura1", unirFacturas(LstFact));
        // The seller's, despachante's and client's names are stored in the `factura` columns 2, 3
        // and 7, and the storage deposit in 5.
        poner("factura2", TxtNombreven->text());
        poner("factura3", TxtNombreadu->text());
        poner("factura5", siVisible(txtDepAlm));
        poner("factura7", sinComillas(TxtNombre->text()));
        poner("idvendedor", siVisible(Txtidvendedor));
        // numeroDe writes 0 for any box that does not read as a number, hidden or not.
        poner("fobdivisas", numeroDe(Txtfobdivisas));
        poner("fobcoddivisas", TxtCoddivfob->text());
        poner("fobdivcambio", numeroDe(TxtDivValorFob));
        poner("fletedivisas", numeroDe(Txtfletedivisas));
        poner("fletecoddivisas", TxtCodDivFlete->text());
        poner("fletedivcambio", numeroDe(TxtDivValorFlete));
        poner("segurodivisas", numeroDe(Txtsegurodivisas));
        poner("segurocoddivisas", TxtCodDivseguro->text());
        poner("segurodivcambio", numeroDe(TxtDivValorSeguro));
        poner("seguroporcentaje", numeroDe(txtPorc));
        poner("valoraprorratear", numeroDe(TxtProrratear));
        poner("ajusteincluir", numeroDe(TxtAjustIncluir));
        poner("ajustededucir", numeroDe(TxtAjustDeducir));
        poner("factorconver", numeroDe(TxtFactCon));
        poner("idcondiciondeventa", siVisible(Txtidcondventa));
        poner("idpaisdestino", siVisible(TxtIdpais));
        poner("motivodestsuspensiva", siVisible(Txtmotdestsusp));
        poner("autorizdestsuspensiva", siVisible(TxtautdestSusp));
        poner("plazoautorizacion", siVisible(TxtPlazoaut));
        // The closing date is written only when shown and valid; otherwise the column keeps its
        // stored value.
        if (visible(TxtCierreVenta) && Fecha::EsValida(TxtCierreVenta->text()))
            poner("cierreventa", TxtCierreVenta->text());
        paso = 632;
        QString pago;
        // A hidden payment facility writes empty; a shown one with no choice warns and still
        // writes empty.
        if (visible(cboFacilidadPago)) {
            if (cboFacilidadPago->currentIndex() < 0) {
                // A warning only: the save goes on with the column empty.
                UiHost::MsgBox(QStringLiteral("Debe seleccionar S/N en Facilidad de Pago"), UiHost::vbCritical);
                UiHost::MousePointer(UiHost::vbArrow);
            } else {
                pago = cboFacilidadPago->currentText();
            }
        }
        poner("facilidadpago", pago);
        paso = 633;
        // Hidden commissions are written as 0.
        poner("DCComExt", visible(txtDCComiExt) ? numeroDe(txtDCComiExt) : 0.0);
        poner("DCEstMerc", txtDCEstMerc->text());
        // The checkboxes are stored as "S" or "N".
        poner("DCForzarEstMerc", chkDCForzarEstMerc->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        poner("DCPaisOrigen", txtDCPaisOrigen->text());
        poner("DCForzarPaisOrigen", chkDCForzarPaisOrigen->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        poner("DCPaisDestino", txtDCPaisDest->text());
        // The S/N boxes are stored in capitals, so a typed "s" is saved as "S".
        poner("DCStandard", txtDCStandard->text().toUpper());
        poner("DCRegalias", TxtDCRegalias->text().toUpper());
        poner("DCBancos", txtDCBancos->text());
        poner("DCKgNeto", numeroDe(TxtKgNeto));
        // Buyer and transinter texts are trimmed and lose their quotes, and are written empty when
        // hidden.
        poner("DATOCOMPRADOR", visible(txtDATOCOMPRADOR) ? sinComillas(txtDATOCOMPRADOR->text().trimmed()) : QString());
        poner("NROTRANSINTER", visible(txtNROTRANSINTER) ? sinComillas(txtNROTRANSINTER->text().trimmed()) : QString());
        // The options are stored as the codes Global maps from each list's index; a hidden list
        // writes empty.
        poner("OpcionesIVA", visible(cboOpcionIVA) ? Global::GetCodigoIVAByIndex(cboOpcionIVA->currentIndex()) : QString());
        poner("OpcionesGanancias", visible(cboOpcionesGanancias)
                                       ? Global::GetCodigoGananciasByIndex(cboOpcionesGanancias->currentIndex())
                                       : QString());
        paso = 647;
        // Expenses: three decimals, 0 when not above 0.
        auto gasto = [&](const QLineEdit* c) {
            const double n = Global::gFormat->EsNumero(c->text());
            // A negative, zero or non-numeric expense is written as 0.
            return n > 0 ? VbFormat::Redondear(n, 3) : 0.0;
        };
        poner("gastos_anteriores_fob", gasto(txtGastosAnterioresFOB));
        poner("gastos_posteriores_fob", gasto(txtGastosPosterioresFOB));
        // The DJAI columns are written only for "DJAI"; other sub-regimes leave them as stored.
        if (djai) {
            paso = 649;
            // A box that holds no date (reachable only when it is hidden) is written as no date.
            const QVariant sinFecha(QMetaType(QMetaType::QDateTime));
            poner("DJAI_FECHA_EMB_APROX", hayEmbarque ? QVariant(embarque.startOfDay()) : sinFecha);
            poner("DJAI_FECHA_ARRIB_APROX", hayArribo ? QVariant(arribo.startOfDay()) : sinFecha);
            poner("DC_DJAI_ForzarDescripcionMercaderia", forzarDescripcion ? QStringLiteral("S") : QStringLiteral("N"));
            // At most 400 characters of the description are written.
            poner("DC_DJAI_DescripcionMercaderia", descripcionDjai.left(400));
        }
        poner("fechaembarque", txtFechaEmbarque->text());
        poner("anexo_vendedor", txtAnexo_Vendedor->text());
        // The interno is the last value, matching the placeholder of the where clause.
        valores << interno;

        paso = 70;
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("update caratula set ") + columnas.join(QStringLiteral(", ")) +
                  QStringLiteral(" where interno = ?");
        // One or more updated rows means a successful save: the window closes.
        if (cn->Ejecutar(valores) > 0) {
            Descargar();
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        // With no row updated (no header row for the interno) the user chooses between leaving and
        // staying.
        const int r = UiHost::MsgBox(QStringLiteral("Los datos no pueden ser guardados, desea SALIR de caratula?"),
                                     UiHost::vbYesNo | UiHost::vbQuestion);
        if (r == UiHost::vbYes) {
            faltanFacturas();
            UiHost::MousePointer(UiHost::vbArrow);
            Descargar();
            return;
        }
        UiHost::MousePointer(UiHost::vbArrow);
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(ErrorReport::Seccion(e, QStringLiteral("FrmCaratula.CmdGuardar"), paso), UiHost::vbExclamation);
        preguntarSalida();
    }
}

namespace {

// The number rule of the header: a box is a number exactly when it reads as one.
bool numero(const QLineEdit* caja, double& n) {
    // These are the only numeric tests of this part: a box counts as a number exactly when
    // LeerNumero accepts its text.
    return ValueKit::Coercer::LeerNumero(caja->text(), n);
}
bool numero(const QLabel* etiqueta, double& n) {
    return ValueKit::Coercer::LeerNumero(etiqueta->text(), n);
}

void dolares(QLineEdit* importe, QLineEdit* cambio, QLabel* dolar) {
    double a = 0, c = 0;
    // The dollars change only when both amount and rate read as numbers; otherwise the label keeps
    // its last value.
    if (numero(importe, a) && numero(cambio, c)) dolar->setText(Global::MultiplicarImporte(c, a));
}

void dosDecimales(QLineEdit* caja) {
    double n = 0;
    // A non-number is left as typed; a number is rewritten with VbFormat's "00.00" pattern.
    if (numero(caja, n)) caja->setText(VbFormat::Formato(n, QStringLiteral("00.00")));
}

} // namespace

// Called for changes to the FOB amount or rate; the freight and insurance handlers below do the
// same for their rows.
void FrmCaratula::TxtDivValorFob_Change() {
    dolares(Txtfobdivisas, TxtDivValorFob, TxtDolFob);
}

void FrmCaratula::TxtDivValorFlete_Change() {
    dolares(Txtfletedivisas, TxtDivValorFlete, TxtDolFlete);
}

void FrmCaratula::TxtDivValorSeguro_Change() {
    dolares(Txtsegurodivisas, TxtDivValorSeguro, TxtDolSeguro);
}

void FrmCaratula::TxtDivValorFob_LostFocus() {
    // BuscarCambio receives the currency code and the typed rate; its result replaces the rate,
    // and the change signal then recomputes the dollars.
    TxtDivValorFob->setText(Global::BuscarCambio(TxtCoddivfob->text(), TxtDivValorFob->text()));
    // Tracking turns on when any rate box is left.
    Global::gMarcarCambiosCaratula = true;
}

void FrmCaratula::TxtDivValorFlete_LostFocus() {
    TxtDivValorFlete->setText(Global::BuscarCambio(TxtCodDivFlete->text(), TxtDivValorFlete->text()));
    Global::gMarcarCambiosCaratula = true;
}

void FrmCaratula::TxtDivValorSeguro_LostFocus() {
    TxtDivValorSeguro->setText(Global::BuscarCambio(TxtCodDivseguro->text(), TxtDivValorSeguro->text()));
    Global::gMarcarCambiosCaratula = true;
}

// Leaving each amount or the percentage rewrites it through dosDecimales.
void FrmCaratula::Txtfobdivisas_LostFocus() {
    dosDecimales(Txtfobdivisas);
}

void FrmCaratula::Txtfletedivisas_LostFocus() {
    dosDecimales(Txtfletedivisas);
}

void FrmCaratula::Txtsegurodivisas_LostFocus() {
    dosDecimales(Txtsegurodivisas);
}

void FrmCaratula::txtPorc_LostFocus() {
    dosDecimales(txtPorc);
}

void FrmCaratula::Txtfobdivisas_KeyPress(int& KeyAscii) {
    // Only Enter with a numeric FOB acts.
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    double fob = 0;
    if (!numero(Txtfobdivisas, fob)) return;
    // Each percentage fills its box only when above 0: a FOB of 1000 with royalties at 5 puts 50
    // in the include adjustment, and a link at 10 puts 100 in the proration value.
    if (PorcentajeRegalias > 0)
        TxtAjustIncluir->setText(VbFormat::Formato(fob * PorcentajeRegalias / 100, QStringLiteral("00.00")));
    if (PorcentajeVinculacion > 0)
        TxtProrratear->setText(VbFormat::Formato(fob * PorcentajeVinculacion / 100, QStringLiteral("00.00")));
}

// Recomputes the insurance from the percentage on each key release.
void FrmCaratula::TxtPorc_KeyUp(int&, int) {
    if (txtPorc->text().trimmed().isEmpty()) return;
    double porcentaje = 0;
    // A percentage that does not read as a number empties the insurance amount and dollars; 0
    // leaves them as they are.
    if (!numero(txtPorc, porcentaje)) {
        Txtsegurodivisas->clear();
        TxtDolSeguro->clear();
        return;
    }
    if (porcentaje == 0) return;
    double fob = 0, flete = 0;
    // Both the FOB and the freight dollars must be numbers, so a cleared freight label stops the
    // calculation.
    if (!numero(TxtDolFob, fob) || !numero(TxtDolFlete, flete)) return;
    double prorratear = 0;
    const bool hayProrrateo = numero(TxtProrratear, prorratear);
    // The proration value and the stored total join the base only when either exists: FOB dollars
    // 1000, freight 200, proration box 50 and total 0 give 1250; with neither, 1200.
    double base = 0;
    if (hayProrrateo || Global::gTotalProrrateo > 0)
        base = fob + (hayProrrateo ? prorratear : 0) + Global::gTotalProrrateo + flete;
    else
        base = flete + fob;
    // The insurance in dollars, rounded to two decimals.
    const double seguro = VbFormat::Redondear(Global::CalcularPorcentaje(base, porcentaje), 2);
    // First the number's plain text; the amount written below recomputes the label.
    TxtDolSeguro->setText(Global::gFormat->EsNull(seguro));
    double cambio = 0;
    // With a rate above 0 the insurance is converted back to the currency: 12.5 dollars at a rate
    // of 2 writes 6.25 as the amount.
    if (numero(TxtDivValorSeguro, cambio) && cambio > 0)
        Txtsegurodivisas->setText(VbFormat::Formato(seguro / cambio, QStringLiteral("00.00")));
}

void FrmCaratula::TxtProrratear_Change() {
    double n = 0;
    // The CODIGOS button is enabled only while the proration value is empty, not a number or 0:
    // "150" disables it, "0" enables it.
    CmdProrrat->setEnabled(!(numero(TxtProrratear, n) && n != 0));
}

// ------------------------------------------------------------------ invoices

void FrmCaratula::Agregar_Facturas(const QString& delInterno, const QString& factura, bool recargar) {
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        if (!factura.trimmed().isEmpty()) {
            auto existe = [&] {
                // The count query reports whether the number is already stored for this interno.
                cn->Sql = QStringLiteral("select count(*) as cant from facturas where interno = ? and factura = ?");
                EntityStore::Recordset rs;
                cn->crearrs(rs, {delInterno, factura});
                return Global::gFormat->EsNumero(rs.Fields(QStringLiteral("Cant"))) > 0;
            };
            auto duplicada = [] {
                UiHost::MsgBox(QStringLiteral("Ya existe esta factura."), UiHost::vbExclamation);
                UiHost::MousePointer(UiHost::vbArrow);
            };
            // A duplicate is reported and nothing is written.
            if (existe()) return duplicada();
            // The order is taken inside the insert: two workstations never give one order twice.
            cn->Sql = QStringLiteral("insert into facturas (interno, orden, factura) "
                                     "select ?, coalesce(max(orden), 0) + 1, ? from facturas where interno = ?");
            try {
                cn->Ejecutar({delInterno, factura, delInterno});
            } catch (const AppError&) {
                // Another workstation added the same number in between: the unique key refused it.
                if (existe()) return duplicada();
                throw;
            }
            // Without reload the list is left as it was.
            if (!recargar) {
                UiHost::MousePointer(UiHost::vbArrow);
                return;
            }
        }
        cn->Sql = QStringLiteral("select factura from facturas where interno = ? order by orden");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {delInterno});
        // The list is rebuilt in invoice order; with any row the first is selected and the invoice
        // box emptied.
        LstFact->clear();
        for (; !rs.Eof(); rs.MoveNext())
            LstFact->addItem(Global::gFormat->EsNull(rs.Fields(QStringLiteral("factura"))));
        if (LstFact->count() > 0) {
            LstFact->setCurrentRow(0);
            TxtFactura->clear();
        }
        // The list takes the focus only when it has rows.
        LstFact->setEnabled(LstFact->count() > 0);
    } catch (const AppError& e) {
        // A database error is shown and the list stays as it was.
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" [AGREGAR_FACTURAS] ") + e.Description,
                       UiHost::vbCritical);
        return;
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

void FrmCaratula::Eliminar_Factura(const QString& delInterno, const QString& factura) {
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        // Every row of the interno with that number is removed, then the list is reloaded.
        cn->Sql = QStringLiteral("delete from facturas where interno = ? and factura = ?");
        cn->Ejecutar({delInterno, factura});
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        // A failed delete is shown and the list is not reloaded.
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" [Eliminar Facturas] ") + e.Description,
                       UiHost::vbCritical);
        return;
    }
    Agregar_Facturas(delInterno, QString(), true);
    UiHost::MousePointer(UiHost::vbArrow);
}

void FrmCaratula::TxtFactura_KeyPress(int& KeyAscii) {
    // Enter with a non-blank box adds the invoice; other keys pass through.
    if (KeyAscii != VbKeys::vbKeyReturn || TxtFactura->text().trimmed().isEmpty()) return;
    Agregar_Facturas(interno, TxtFactura->text(), true);
    // The Enter is swallowed, and the box is emptied whether or not the invoice was added.
    KeyAscii = 0;
    TxtFactura->clear();
    TxtFactura->setCursorPosition(0);
}

void FrmCaratula::LstFact_KeyDown(int& KeyCode, int) {
    // Delete in an empty list does nothing; otherwise the key is swallowed.
    if (KeyCode != VbKeys::vbKeyDelete || LstFact->count() == 0) return;
    KeyCode = 0;
    QListWidgetItem* fila = LstFact->currentItem();
    // The current row is deleted only when it is selected; with no selection an empty number is
    // passed, which removes only rows with an empty number.
    Eliminar_Factura(interno, fila && fila->isSelected() ? fila->text() : QString());
}
