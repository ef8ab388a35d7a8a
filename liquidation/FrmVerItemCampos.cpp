// The item fields' own handlers: item 0's refusals, the code pick lists (F6)
// and descriptions (Enter), the yes/no fields, the adjustments that mark the
// liquidation for recompute, F6 in "Kg Neto" (the net-kilo proration), and the
// ten ONCCA buttons.
#include "liquidation/FrmVerItem.h"

#include "app/Global.h"
#include "components/CodeBook.h"
#include "liquidation/FrmProrKg.h"
#include "platform/ControlTag.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

namespace {

const QString kPais = QStringLiteral("Si desea establecer un PAIS ORIGEN para todos los item's , debe ingresarlo en Caratula");
const QString kProc =
    QStringLiteral("Si desea establecer un PAIS DESTINO / PROC para todos los item's, debe ingresarlo en Caratula");
const QString kEstado =
    QStringLiteral("Si establecer un código común en ESTADO DE MERCADERIA, debe ingresarlo en caratula");
const QString kComisiones =
    QStringLiteral("Si desea prorratear Comsiones al Exterior, debe ingresar el valor total en CARATULA.");
const QString kKgNeto = QStringLiteral("Si desea prorratear Kilos Neto, debe ingresar el valor total en Caratula");

// A description member of the code-description service.
using Describir = QString (CodeBook::Describer::*)(const QString&) const;

void informar(const QString& texto) {
    UiHost::MsgBox(texto, UiHost::vbInformation, UiHost::TituloAplicacion());
}

// A pick from a code table: the code into the box and the description into its
// label (the list's, else the describer's); a pick closed without a choice
// leaves both as they were.
void elegir(const QString& tabla, QLineEdit* caja, QLabel* etiqueta, Describir describir) {
    QString codigo, descripcion, extra;
    Global::CargarLista(tabla, codigo, descripcion, extra);
    if (Texto::Trim(codigo).isEmpty()) return;
    caja->setText(codigo);
    etiqueta->setText(descripcion.isEmpty() ? (FrmVerItem::describidorDeCodigos().*describir)(codigo) : descripcion);
}

// Keys that edit a box without being a character: paste, cut, Delete.
bool editaSinCaracter(const QKeyEvent* k) {
    return k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Cut) || k->key() == Qt::Key_Delete;
}

} // namespace

// Routes the item fields' key events to their handlers, as the system's
// KeyDown and KeyPress: a handler that zeroes the code swallows the key; a
// KeyPress that changes the character types the new one.
class FiltroCamposItem : public QObject {
public:
    explicit FiltroCamposItem(FrmVerItem* f) : QObject(f), f_(f) {}
    bool eventFilter(QObject* o, QEvent* e) override { return f_->filtrarCampo(o, e); }

private:
    FrmVerItem* f_;
};

void FrmVerItem::conectarCampos() {
    auto* filtro = new FiltroCamposItem(this);
    for (QLineEdit* c : {TxtIdpais, TxtIdproc, TxtEstadoMerc, txtItComExt, TxtTotKgNeto, TxtAjusteInc, txtAjusteDed,
                         TxtReg, TxtStan})
        c->installEventFilter(filtro);
    connect(TxtEstadoMerc, &QLineEdit::textChanged, this, [this] { TxtEstadoMerc_Change(); });
    // Any edit by the user of an adjustment (typing, deleting, pasting) marks
    // the liquidation; text set by the display does not.
    for (QLineEdit* c : {TxtAjusteInc, txtAjusteDed})
        connect(c, &QLineEdit::textEdited, this, [] { Global::gRecalcularLiquidacion = true; });
    // Royalties and standard: "S" and "N" only, pasted text too, in capitals.
    for (QLineEdit* c : {TxtReg, TxtStan}) {
        c->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[SNsn]*")), c));
        connect(c, &QLineEdit::textEdited, c, [c](const QString& t) {
            if (t == t.toUpper()) return;
            const int cursor = c->cursorPosition();
            c->setText(t.toUpper());
            c->setCursorPosition(cursor);
        });
    }
    const std::pair<QPushButton*, void (FrmVerItem::*)()> botones[] = {
        {cmdAcuerdo, &FrmVerItem::cmdAcuerdo_Click},
        {cmdCategoria, &FrmVerItem::cmdCategoria_Click},
        {cmdCorte, &FrmVerItem::cmdCorte_Click},
        {cmdEOB, &FrmVerItem::cmdEOB_Click},
        {cmdExpecie, &FrmVerItem::cmdExpecie_Click},
        {cmdListaElaborador, &FrmVerItem::cmdListaElaborador_Click},
        {cmdListaFaneador, &FrmVerItem::cmdListaFaneador_Click},
        {cmdMatadero, &FrmVerItem::cmdMatadero_Click},
        {cmdRes3106, &FrmVerItem::cmdRes3106_Click},
        {cmdSisProd, &FrmVerItem::cmdSisProd_Click},
    };
    for (const auto& [boton, handler] : botones)
        connect(boton, &QPushButton::clicked, this, handler);
}

bool FrmVerItem::filtrarCampo(QObject* o, QEvent* e) {
    const bool cero = Scr->value() == 0;
    // On item 0 the boxes whose typing is refused take no edit at all.
    const bool rehusa = cero && (o == TxtIdpais || o == TxtIdproc || o == TxtEstadoMerc || o == txtItComExt);
    if (rehusa && (e->type() == QEvent::ContextMenu || e->type() == QEvent::Drop)) return true;
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);

    int codigo = VbKeys::KeyCode(k);
    const int shift = VbKeys::Shift(k);
    const int codigoAntes = codigo;
    if (o == TxtIdpais) TxtIdpais_KeyDown(codigo, shift);
    else if (o == TxtIdproc) TxtIdproc_KeyDown(codigo, shift);
    else if (o == TxtEstadoMerc) TxtEstadoMerc_KeyDown(codigo, shift);
    else if (o == TxtTotKgNeto) TxtTotKgNeto_KeyDown(codigo, shift);
    if (codigoAntes != 0 && codigo == 0) return true;

    if (rehusa && editaSinCaracter(k)) {
        // Refused like a typed character.
        informar(o == TxtIdpais ? kPais : o == TxtIdproc ? kProc : o == TxtEstadoMerc ? kEstado : kComisiones);
        return true;
    }

    int ascii = VbKeys::KeyAscii(k);
    // Tab moves the focus: the boxes never see it as a character.
    if (ascii == 0 || ascii == VbKeys::vbKeyTab || (k->modifiers() & Qt::ControlModifier)) return false;
    const int antes = ascii;
    if (o == TxtIdpais) TxtIdpais_KeyPress(ascii);
    else if (o == TxtIdproc) TxtIdproc_KeyPress(ascii);
    else if (o == TxtEstadoMerc) TxtEstadoMerc_KeyPress(ascii);
    else if (o == txtItComExt) txtItComExt_KeyPress(ascii);
    else if (o == TxtAjusteInc) TxtAjusteInc_KeyPress(ascii);
    else if (o == txtAjusteDed) txtAjusteDed_KeyPress(ascii);
    else if (o == TxtReg) TxtReg_KeyPress(ascii);
    else if (o == TxtStan) TxtStan_KeyPress(ascii);
    if (ascii == 0) return true;
    if (ascii != antes) {
        static_cast<QLineEdit*>(o)->insert(QString(QChar(ascii)));
        return true;
    }
    return false;
}

// ------------------------------------------------------------------ the code fields

namespace {

// F6 in a code field: on item 0 refused with the field's message (the key
// consumed), otherwise the pick from `tabla`.
void f6EnCodigo(int& KeyCode, bool cero, const QString& aviso, const QString& tabla, QLineEdit* caja,
                QLabel* etiqueta, Describir describir) {
    if (KeyCode != VbKeys::vbKeyF6) return;
    if (cero) {
        informar(aviso);
        KeyCode = 0;
        return;
    }
    elegir(tabla, caja, etiqueta, describir);
}

// Item 0 takes no typing in the fields the carátula sets for every item: any
// character but Enter is refused with the field's message. True on item 0.
bool rehusadoEnItemCero(int& KeyAscii, bool cero, const QString& aviso) {
    if (!cero) return false;
    if (KeyAscii != VbKeys::vbKeyReturn) {
        informar(aviso);
        KeyAscii = 0;
    }
    return true;
}

// Enter in a code field that holds a code: its description into the label.
void describirConEnter(int KeyAscii, const QLineEdit* caja, QLabel* etiqueta, Describir describir) {
    if (KeyAscii == VbKeys::vbKeyReturn && !Texto::Trim(caja->text()).isEmpty())
        etiqueta->setText((FrmVerItem::describidorDeCodigos().*describir)(caja->text()));
}

} // namespace

void FrmVerItem::TxtIdpais_KeyDown(int& KeyCode, int) {
    // The table named by the box's Tag ("LL-PAIS") after its first three characters.
    f6EnCodigo(KeyCode, Scr->value() == 0, kPais, ControlTag::Tag(TxtIdpais).mid(3), TxtIdpais, LbDescPais,
               &CodeBook::Describer::getPaisDescripcion);
}

void FrmVerItem::TxtIdpais_KeyPress(int& KeyAscii) {
    if (!rehusadoEnItemCero(KeyAscii, Scr->value() == 0, kPais))
        describirConEnter(KeyAscii, TxtIdpais, LbDescPais, &CodeBook::Describer::getPaisDescripcion);
}

void FrmVerItem::TxtIdproc_KeyDown(int& KeyCode, int) {
    f6EnCodigo(KeyCode, Scr->value() == 0, kProc, QStringLiteral("PAIS"), TxtIdproc, LbDest,
               &CodeBook::Describer::getPaisDescripcion);
}

void FrmVerItem::TxtIdproc_KeyPress(int& KeyAscii) {
    if (!rehusadoEnItemCero(KeyAscii, Scr->value() == 0, kProc))
        describirConEnter(KeyAscii, TxtIdproc, LbDest, &CodeBook::Describer::getPaisDescripcion);
}

void FrmVerItem::TxtEstadoMerc_KeyDown(int& KeyCode, int) {
    f6EnCodigo(KeyCode, Scr->value() == 0, kEstado, QStringLiteral("ESTADOMERCADERIA"), TxtEstadoMerc, LbEstMerc,
               &CodeBook::Describer::getEstadoMercaderiaDescripcion);
}

void FrmVerItem::TxtEstadoMerc_KeyPress(int& KeyAscii) {
    if (!rehusadoEnItemCero(KeyAscii, Scr->value() == 0, kEstado))
        describirConEnter(KeyAscii, TxtEstadoMerc, LbEstMerc, &CodeBook::Describer::getEstadoMercaderiaDescripcion);
}

void FrmVerItem::TxtEstadoMerc_Change() {
    if (Texto::Trim(TxtEstadoMerc->text()).isEmpty()) LbEstMerc->clear();
}

void FrmVerItem::txtItComExt_KeyPress(int& KeyAscii) {
    rehusadoEnItemCero(KeyAscii, Scr->value() == 0, kComisiones);
}

// F6: the net-kilo proration of the item shown; item 0 is refused.
void FrmVerItem::TxtTotKgNeto_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyF6) return;
    if (Scr->value() == 0) {
        informar(kKgNeto);
        return;
    }
    FrmProrKg::Mostrar(this, interno_, Scr->value(), TxtTotKgNeto);
}

void FrmVerItem::TxtAjusteInc_KeyPress(int& KeyAscii) {
    if (KeyAscii != VbKeys::vbKeyReturn && KeyAscii != VbKeys::vbKeyEscape) Global::gRecalcularLiquidacion = true;
}

void FrmVerItem::txtAjusteDed_KeyPress(int& KeyAscii) {
    TxtAjusteInc_KeyPress(KeyAscii);
}

// "S" and "N" only, typed in either case, kept in capitals.
void FrmVerItem::TxtReg_KeyPress(int& KeyAscii) {
    const QChar c = QChar(KeyAscii).toUpper();
    if (c != QLatin1Char('S') && c != QLatin1Char('N') && KeyAscii != VbKeys::vbKeyTab &&
        KeyAscii != VbKeys::vbKeyBack && KeyAscii != VbKeys::vbKeyReturn) {
        KeyAscii = 0;
        return;
    }
    KeyAscii = c.unicode();
}

void FrmVerItem::TxtStan_KeyPress(int& KeyAscii) {
    TxtReg_KeyPress(KeyAscii);
}

// ------------------------------------------------------------------ the ONCCA buttons

namespace {

// A pick from an ONCCA list: a chosen code puts its description into the box
// and the code into the box's Tag; no choice changes nothing.
void elegirOncca(QLineEdit* caja, const QString& codigo, const std::function<QString(const QString&)>& describir) {
    if (codigo.isEmpty()) return;
    caja->setText(describir(codigo));
    ControlTag::SetTag(caja, codigo);
}

// The same from one of the lists that take no filter.
void elegirOncca(QLineEdit* caja, QString (CodeBook::Describer::*listado)() const, Describir describir) {
    const CodeBook::Describer& d = FrmVerItem::describidorDeCodigos();
    elegirOncca(caja, (d.*listado)(), [&](const QString& c) { return (d.*describir)(c); });
}

} // namespace

void FrmVerItem::cmdAcuerdo_Click() {
    elegirOncca(txtAcuerdo, &CodeBook::Describer::getONCCAAcuerdoListado, &CodeBook::Describer::getONCCAAcuerdo);
}

void FrmVerItem::cmdCategoria_Click() {
    elegirOncca(txtCategoria, &CodeBook::Describer::getONCCACategoriaListado, &CodeBook::Describer::getONCCACategoria);
}

// The cuts are asked with the item's position as the window shows it.
void FrmVerItem::cmdCorte_Click() {
    const CodeBook::Describer& d = describidorDeCodigos();
    const QString posicion = lbNCM->text();
    elegirOncca(txtCorte, d.getONCCACortesListado(posicion),
                [&](const QString& c) { return d.getONCCACortes(c, posicion); });
}

void FrmVerItem::cmdEOB_Click() {
    elegirOncca(txtEOC, &CodeBook::Describer::getONCCAMecoorgbioListado, &CodeBook::Describer::getONCCAMecoorgbio);
}

void FrmVerItem::cmdExpecie_Click() {
    elegirOncca(txtEspecie, &CodeBook::Describer::getONCCAEspecieListado, &CodeBook::Describer::getONCCAEspecie);
}

void FrmVerItem::cmdListaElaborador_Click() {
    elegirOncca(txtElaborador, &CodeBook::Describer::getONCCAElaboradorListado,
                &CodeBook::Describer::getONCCAElaborador);
}

void FrmVerItem::cmdListaFaneador_Click() {
    elegirOncca(txtFaneador, &CodeBook::Describer::getONCCAFaneadorListado, &CodeBook::Describer::getONCCAFaneador);
}

// The slaughterhouse is picked from the slaughterers' list.
void FrmVerItem::cmdMatadero_Click() {
    elegirOncca(txtMatadero, &CodeBook::Describer::getONCCAFaneadorListado, &CodeBook::Describer::getONCCAFaneador);
}

void FrmVerItem::cmdRes3106_Click() {
    elegirOncca(txtRes3106, &CodeBook::Describer::getONCCAres3106Listado, &CodeBook::Describer::getONCCAres3106);
}

void FrmVerItem::cmdSisProd_Click() {
    elegirOncca(txtSisProd, &CodeBook::Describer::getONCCASisProListado, &CodeBook::Describer::getONCCASisPro);
}
