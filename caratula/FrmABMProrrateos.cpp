/*
 * Lists, adds and deletes the proration codes of one interno in the prorrateo table, switching
 * between a list mode and an entry mode kept in the dialog's Tag. Keys from the boxes and the list
 * are caught by the dialog's event filter and go to Form_KeyDown first, then, for the list, to
 * Lst_KeyDown; a handler that zeroes the code swallows the key. Each change reloads the list, and
 * the reload sums the values into Global::gTotalProrrateo. Closing replaces that total with a sum
 * taken from the database before the dialog is accepted.
 */
#include "caratula/FrmABMProrrateos.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "app/Mayusculas.h"
#include "app/ModeloDeFilas.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Status-bar legends for list mode and for entry mode.
const QString kListaLeyenda = QStringLiteral("[INSERT] Agregar - [DELETE] Eliminar - [ESC] Cerrar");
const QString kEntradaLeyenda = QStringLiteral("[F11] Agregar - [ESC] Cancelar");

// Draws the 16 by 16 icon that the model gives each row.
QIcon iconoCodigo() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(110, 80, 30));
    g.setBrush(QColor(245, 220, 160));
    g.drawRect(QRectF(2.5, 2.5, 11, 11));
    g.drawLine(QPointF(5, 6), QPointF(11, 6));
    g.drawLine(QPointF(5, 9), QPointF(9, 9));
    return QIcon(p);
}

// A grey label with white text, used as a column heading over the entry boxes.
QLabel* leyenda(QWidget* duenio, const QString& texto) {
    auto* l = new QLabel(texto, duenio);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    return l;
}

} // namespace

FrmABMProrrateos::FrmABMProrrateos(const QString& delInterno, QWidget* parent)
    : QDialog(parent), interno(delInterno) {
    setObjectName(QStringLiteral("FrmABMProrrateos"));
    setWindowTitle(QStringLiteral("Códigos de Prorrateo"));
    auto* raiz = new QVBoxLayout(this);
    FramDatos = new QFrame(this);
    FramDatos->setObjectName(QStringLiteral("FramDatos"));
    auto* franja = new QGridLayout(FramDatos);
    TxtCodigo = new QLineEdit(FramDatos);
    TxtCodigo->setObjectName(QStringLiteral("TxtCodigo"));
    // The code takes up to 10 characters and the description up to 30; the value has no length
    // limit and is checked as a number when a code is added.
    TxtCodigo->setMaxLength(10);
    TxtDescripcion = new QLineEdit(FramDatos);
    TxtDescripcion->setObjectName(QStringLiteral("TxtDescripcion"));
    TxtDescripcion->setMaxLength(30);
    TxtValor = new QLineEdit(FramDatos);
    TxtValor->setObjectName(QStringLiteral("TxtValor"));
    franja->addWidget(leyenda(FramDatos, QStringLiteral("  Código")), 0, 0);
    franja->addWidget(leyenda(FramDatos, QStringLiteral("  Descripción")), 0, 1);
    franja->addWidget(leyenda(FramDatos, QStringLiteral("  Valor")), 0, 2);
    franja->addWidget(TxtCodigo, 1, 0);
    franja->addWidget(TxtDescripcion, 1, 1);
    franja->addWidget(TxtValor, 1, 2);
    franja->setColumnStretch(1, 2);
    raiz->addWidget(FramDatos);
    modelo = new ModeloDeFilas(
        {QStringLiteral("Codigo"), QStringLiteral("Descripción"), QStringLiteral("Valor")}, this);
    modelo->setIcono(iconoCodigo());
    // Widths in twips: 2117, 5292, 2540.
    Lst = ModeloDeFilas::CrearVista(this, modelo, {141, 353, 169});
    raiz->addWidget(Lst, 1);
    Sb = new QLabel(this);
    Sb->setObjectName(QStringLiteral("Sb"));
    Sb->setFrameShape(QFrame::StyledPanel);
    raiz->addWidget(Sb);
    resize(700, 380);
    // Form_Load runs inside the constructor, so the list is already filled when the dialog is
    // first shown.
    Form_Load();
}

QString FrmABMProrrateos::Modo() const {
    return ControlTag::Tag(this);
}

void FrmABMProrrateos::Form_Load() {
    for (QLineEdit* c : {TxtCodigo, TxtDescripcion, TxtValor}) {
        auto* o = new ClCntrl(this);
        o->sLinkText(c);
    }
    // The window sees its keys first.
    for (QWidget* w : {static_cast<QWidget*>(TxtCodigo), static_cast<QWidget*>(TxtDescripcion),
                       static_cast<QWidget*>(TxtValor), static_cast<QWidget*>(Lst)})
        w->installEventFilter(this);
    // The dialog starts in list mode; Form_Activate, run on each show, then switches to entry mode
    // when the list is empty.
    ControlTag::SetTag(this, QStringLiteral("0"));
    CargarList();
}

void FrmABMProrrateos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Every show runs Form_Activate, so an interno with no codes opens straight into entry mode.
    Form_Activate();
}

// Enables the boxes, shows the entry legend, sets Tag "1" and puts the caret in the code box.
void FrmABMProrrateos::modoEntrada() {
    Sb->setText(kEntradaLeyenda);
    FramDatos->setEnabled(true);
    ControlTag::SetTag(this, QStringLiteral("1"));
    TxtCodigo->setFocus();
}

void FrmABMProrrateos::Form_Activate() {
    // With no rows there is nothing to select in the list, so entry mode is forced.
    if (modelo->rowCount() == 0) {
        modoEntrada();
        return;
    }
    // Otherwise the dialog is in list mode: boxes disabled, first row selected, Tag back to "0".
    FramDatos->setEnabled(false);
    Lst->setFocus();
    ModeloDeFilas::Seleccionar(Lst, 0);
    Sb->setText(kListaLeyenda);
    ControlTag::SetTag(this, QStringLiteral("0"));
}

void FrmABMProrrateos::CargarList() {
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        // Ordered by code, so that both engines list the codes alike.
        cn->Sql = QStringLiteral("select * from prorrateo where interno = ? order by codigo");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {interno});
        // The total is reset before the loop, so it holds only the sum of the rows just read; for
        // values 10 and 2.5 it becomes 12.5.
        Global::gTotalProrrateo = 0;
        std::vector<QStringList> filas;
        const ValueKit::Coercer& f = *Global::gFormat;
        for (; !rs.Eof(); rs.MoveNext()) {
            const double valor = f.EsNumero(rs.Fields(QStringLiteral("valor")));
            filas.push_back({f.EsNull(rs.Fields(QStringLiteral("codigo"))),
                             f.EsNull(rs.Fields(QStringLiteral("descripcion"))),
                             VbFormat::Formato(valor, QStringLiteral("00.00"))});
            Global::gTotalProrrateo += valor;
        }
        // The model is replaced only after the whole result was read, so an error keeps the rows
        // shown before.
        modelo->cargar(std::move(filas));
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QStringLiteral("[PRORRATEO.CARGAR_LISTA] ") + e.Description);
        return;
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

void FrmABMProrrateos::Agregar() {
    auto aviso = [](const QString& texto) { UiHost::MsgBox(texto, UiHost::vbExclamation); };
    // The checks run in order: code not blank, value numeric, value greater than zero; the first
    // failure warns and focuses its box.
    if (TxtCodigo->text().trimmed().isEmpty()) {
        aviso(QStringLiteral("Debe ingresar un valor en el campo CODIGO"));
        TxtCodigo->setFocus();
        return;
    }
    double valor = 0;
    if (!ValueKit::Coercer::LeerNumero(TxtValor->text(), valor)) {
        aviso(QStringLiteral("Debe ingresar un dato Númerico en el campo VALOR"));
        TxtValor->setFocus();
        return;
    }
    // Written as a negated comparison, so zero, negatives and NaN are all refused.
    if (!(valor > 0)) {
        aviso(QStringLiteral("El dato en el campo VALOR debe ser MAYOR A 0 (cero)"));
        TxtValor->setFocus();
        return;
    }
    const QString codigo = TxtCodigo->text().trimmed();
    const QString descripcion = TxtDescripcion->text().trimmed();
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        // Counts the rows with this code for this interno, reusing the connection and overwriting
        // its Sql.
        auto existe = [&] {
            cn->Sql = QStringLiteral("select count(1) as cont from prorrateo where codigo = ? and interno = ?");
            EntityStore::Recordset rs;
            cn->crearrs(rs, {codigo, interno});
            return Global::gFormat->EsNumero(rs.Fields(QStringLiteral("Cont"))) > 0;
        };
        auto duplicado = [&] {
            aviso(QStringLiteral("El codigo ya Existe"));
            UiHost::MousePointer(UiHost::vbArrow);
        };
        if (existe()) return duplicado();
        cn->Sql = QStringLiteral("insert into prorrateo (interno, codigo, descripcion, valor) values (?, ?, ?, ?)");
        try {
            // The value is sent as the parsed number, not as the box text.
            cn->Ejecutar({interno, codigo, descripcion, valor});
        } catch (const AppError&) {
            // Another workstation added the code in between: the unique key refused it.
            if (existe()) return duplicado();
            throw;
        }
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QStringLiteral("[PRORRATEO.AGREGAR] ") + e.Description, UiHost::vbCritical);
        return;
    }
    // After a successful insert the list and total are reloaded and the boxes emptied; the dialog
    // stays in entry mode for the next code.
    CargarList();
    TxtCodigo->clear();
    TxtDescripcion->clear();
    TxtValor->clear();
    TxtCodigo->setFocus();
}

void FrmABMProrrateos::Eliminar(const QString& codigo) {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("delete from prorrateo where interno = ? and codigo = ?");
        // The row is removed with no confirmation; on error the list is not reloaded.
        cn->Ejecutar({interno, codigo});
    } catch (const AppError& e) {
        UiHost::MsgBox(QStringLiteral("[PRORRATEO.ELIMINAR] ") + e.Description, UiHost::vbCritical);
        return;
    }
    CargarList();
}

void FrmABMProrrateos::cerrar() {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select sum(valor) as tot from prorrateo where interno = ?");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {interno});
        // The total comes from the database rather than from the list, so it covers every row the
        // interno has at closing time.
        Global::gTotalProrrateo = Global::gFormat->EsNumero(rs.Fields(QStringLiteral("tot")));
    } catch (const AppError& e) {
        // Without the total the carátula's insurance would be wrong: the window stays.
        UiHost::MsgBox(QStringLiteral("[PRORRATEO.TOTAL] ") + e.Description, UiHost::vbCritical);
        return;
    }
    // QDialog::done is called directly because reject is overridden to call cerrar, and calling it
    // here would come straight back.
    QDialog::done(QDialog::Accepted);
}

void FrmABMProrrateos::reject() {
    cerrar();
}

void FrmABMProrrateos::Form_KeyDown(int& KeyCode, int) {
    switch (KeyCode) {
    case VbKeys::vbKeyEscape:
        KeyCode = 0;
        // Escape closes from list mode or from an empty list; from entry mode with codes listed it
        // only returns to the list.
        if (Modo() == QStringLiteral("0") || modelo->rowCount() == 0)
            cerrar();
        else
            Form_Activate();
        break;
    case VbKeys::vbKeyInsert:
        KeyCode = 0;
        modoEntrada();
        break;
    case VbKeys::vbKeyF11:
        KeyCode = 0;
        Agregar();
        break;
    default:
        break;
    }
}

void FrmABMProrrateos::Lst_KeyDown(int& KeyCode, int) {
    // Only Delete does anything, and only when at least one row is listed.
    if (KeyCode != VbKeys::vbKeyDelete || modelo->rowCount() == 0) return;
    KeyCode = 0;
    const QModelIndex i = Lst->currentIndex();
    // Column 0 holds the code; with no current row the first row is taken.
    Eliminar(modelo->fila(i.isValid() ? i.row() : 0).value(0));
    // Reselects the first row, or falls to entry mode when the last code was deleted.
    Form_Activate();
}

bool FrmABMProrrateos::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        // A key with no code of its own (punctuation) starts at 0: only a handler zeroing a code swallows it.
        const bool conCodigo = codigo != 0;
        const int shift = VbKeys::Shift(k);
        Form_KeyDown(codigo, shift);
        // Lst_KeyDown sees only keys that come from the list and that Form_KeyDown left
        // unconsumed.
        if (conCodigo && codigo != 0 && o == Lst) Lst_KeyDown(codigo, shift);
        // A key that had a code and now has 0 was handled, so it is swallowed.
        if (conCodigo && codigo == 0) return true;
        // The code and the description are typed in capitals.
        if ((o == TxtCodigo || o == TxtDescripcion) && Global::TipearEnMayusculas(static_cast<QWidget*>(o), k))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// Keys that reach the window itself (QDialog's own Escape and Enter are not used).
void FrmABMProrrateos::keyPressEvent(QKeyEvent* e) {
    if (VbKeys::TeclaDelDialogo(e, [this](int& c, int s) { Form_KeyDown(c, s); })) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
