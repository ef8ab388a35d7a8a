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

void informar(const QString& texto) {
    UiHost::MsgBox(texto, UiHost::vbInformation, UiHost::TituloAplicacion());
}

// A pick from a code table: the code into the box and the description into its
// label (the list's, else the describer's); a pick closed without a choice
// leaves both as they were.
void elegir(const QString& tabla, QLineEdit* caja, QLabel* etiqueta,
            QString (CodeBook::Describer::*describir)(const QString&) const) {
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

void FrmVerItem::TxtIdpais_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyF6) return;
    if (Scr->value() == 0) {
        informar(kPais);
        KeyCode = 0;
        return;
    }
    // The table named by the box's Tag ("LL-PAIS") after its first three characters.
    elegir(ControlTag::Tag(TxtIdpais).mid(3), TxtIdpais, LbDescPais, &CodeBook::Describer::getPaisDescripcion);
}

void FrmVerItem::TxtIdpais_KeyPress(int& KeyAscii) {
    if (Scr->value() == 0) {
        if (KeyAscii != VbKeys::vbKeyReturn) {
            informar(kPais);
            KeyAscii = 0;
        }
        return;
    }
    if (KeyAscii == VbKeys::vbKeyReturn && !Texto::Trim(TxtIdpais->text()).isEmpty())
        LbDescPais->setText(describidorDeCodigos().getPaisDescripcion(TxtIdpais->text()));
}

void FrmVerItem::TxtIdproc_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyF6) return;
    if (Scr->value() == 0) {
        informar(kProc);
        KeyCode = 0;
        return;
    }
    elegir(QStringLiteral("PAIS"), TxtIdproc, LbDest, &CodeBook::Describer::getPaisDescripcion);
}

void FrmVerItem::TxtIdproc_KeyPress(int& KeyAscii) {
    if (Scr->value() == 0) {
        if (KeyAscii != VbKeys::vbKeyReturn) {
            informar(kProc);
            KeyAscii = 0;
        }
        return;
    }
    if (KeyAscii == VbKeys::vbKeyReturn && !Texto::Trim(TxtIdproc->text()).isEmpty())
        LbDest->setText(describidorDeCodigos().getPaisDescripcion(TxtIdproc->text()));
}

void FrmVerItem::TxtEstadoMerc_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyF6) return;
    if (Scr->value() == 0) {
        informar(kEstado);
        KeyCode = 0;
        return;
    }
    elegir(QStringLiteral("ESTADOMERCADERIA"), TxtEstadoMerc, LbEstMerc,
           &CodeBook::Describer::getEstadoMercaderiaDescripcion);
}

void FrmVerItem::TxtEstadoMerc_KeyPress(int& KeyAscii) {
    if (Scr->value() == 0) {
        if (KeyAscii != VbKeys::vbKeyReturn) {
            informar(kEstado);
            KeyAscii = 0;
        }
        return;
    }
    if (KeyAscii == VbKeys::vbKeyReturn && !Texto::Trim(TxtEstadoMerc->text()).isEmpty())
        LbEstMerc->setText(describidorDeCodigos().getEstadoMercaderiaDescripcion(TxtEstadoMerc->text()));
}

void FrmVerItem::TxtEstadoMerc_Change() {
    if (Texto::Trim(TxtEstadoMerc->text()).isEmpty()) LbEstMerc->clear();
}

void FrmVerItem::txtItComExt_KeyPress(int& KeyAscii) {
    if (Scr->value() != 0 || KeyAscii == VbKeys::vbKeyReturn) return;
    KeyAscii = 0;
    informar(kComisiones);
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

} // namespace

void FrmVerItem::cmdAcuerdo_Click() {
    const CodeBook::Describer& d = describidorDeCodigos();
    elegirOncca(txtAcuerdo, d.getONCCAAcuerdoListado(), [&](const QString& c) { return d.getONCCAAcuerdo(c); });
}

void FrmVerItem::cmdCategoria_Click() {
    const CodeBook::Describer& d = describidorDeCodigos();
    elegirOncca(txtCategoria, d.getONCCACategoriaListado(), [&](const QString& c) { return d.getONCCACategoria(c); });
}

// The cuts are asked with the item's position as the window shows it.
void FrmVerItem::cmdCorte_Click() {
    const CodeBook::Describer& d = describidorDeCodigos();
    const QString posicion = lbNCM->text();
    elegirOncca(txtCorte, d.getONCCACortesListado(posicion),
                [&](const QString& c) { return d.getONCCACortes(c, posicion); });
}

void FrmVerItem::cmdEOB_Click() {
    const CodeBook::Describer& d = describidorDeCodigos();
    elegirOncca(txtEOC, d.getONCCAMecoorgbioListado(), [&](const QString& c) { return d.getONCCAMecoorgbio(c); });
}

void FrmVerItem::cmdExpecie_Click() {
    const CodeBook::Describer& d = describidorDeCodigos();
    elegirOncca(txtEspecie, d.getONCCAEspecieListado(), [&](const QString& c) { return d.getONCCAEspecie(c); });
}

void FrmVerItem::cmdListaElaborador_Click() {
    const CodeBook::Describer& d = describidorDeCodigos();
    elegirOncca(txtElaborador, d.getONCCAElaboradorListado(),
                [&](const QString& c) { return d.getONCCAElaborador(c); });
}

void FrmVerItem::cmdListaFaneador_Click() {
    const CodeBook::Describer& d = describidorDeCodigos();
    elegirOncca(txtFaneador, d.getONCCAFaneadorListado(), [&](const QString& c) { return d.getONCCAFaneador(c); });
}

// The slaughterhouse is picked from the slaughterers' list.
void FrmVerItem::cmdMatadero_Click() {
    const CodeBook::Describer& d = describidorDeCodigos();
    elegirOncca(txtMatadero, d.getONCCAFaneadorListado(), [&](const QString& c) { return d.getONCCAFaneador(c); });
}

void FrmVerItem::cmdRes3106_Click() {
    const CodeBook::Describer& d = describidorDeCodigos();
    elegirOncca(txtRes3106, d.getONCCAres3106Listado(), [&](const QString& c) { return d.getONCCAres3106(c); });
}

void FrmVerItem::cmdSisProd_Click() {
    const CodeBook::Describer& d = describidorDeCodigos();
    elegirOncca(txtSisProd, d.getONCCASisProListado(), [&](const QString& c) { return d.getONCCASisPro(c); });
}
