/*
 * Lets the item window pick a code from table informacion or table ventajas. Elegir clears
 * Global::gVentajaSeleccionada, fills the list with one Fila row per table row, shows the dialog
 * modally and then returns that global. Seleccionar sets it from the current row on Enter or a
 * double click, and Form_KeyDown clears it on Escape; both close the window.
 */
#include "liquidation/FrmVentajas.h"

#include "app/Global.h"
#include "data/Recordset.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace Global {
QString gVentajaSeleccionada;
} // namespace Global

FrmVentajas::FrmVentajas(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmVentajas"));
    setWindowTitle(QString());
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    Lst = new QListWidget(this);
    Lst->setObjectName(QStringLiteral("Lst"));
    // A fixed-pitch font keeps the descriptions lined up, since Fila aligns them with blanks.
    QFont fijo(QStringLiteral("Courier New"));
    fijo.setStyleHint(QFont::TypeWriter);
    fijo.setFixedPitch(true);
    Lst->setFont(fijo);
    raiz->addWidget(Lst);
    resize(520, 300);
    Lst->installEventFilter(this);
    connect(Lst, &QListWidget::itemDoubleClicked, this, [this] { Seleccionar(); });
}

QString FrmVentajas::Fila(const QString& codigo, const QString& descripcion) {
    // A code of 2 characters gets 15 blanks, so its description starts at column 18; a code of 17
    // or more characters gets none.
    return codigo + QString(std::max<qsizetype>(0, 17 - codigo.size()), QLatin1Char(' ')) + descripcion.toUpper();
}

QString FrmVentajas::Elegir(QWidget* ventanaItem, Tabla tabla) {
    Global::gVentajaSeleccionada.clear();
    FrmVentajas frm(ventanaItem);
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
        cn->Sql = tabla == Tabla::Informacion ? QStringLiteral("select id, descripcion from informacion order by id")
                                              : QStringLiteral("select id, descripcion from ventajas order by id");
        EntityStore::Recordset rs;
        cn->crearrs(rs);
        QStringList filas;
        for (; !rs.Eof(); rs.MoveNext())
            filas << Fila(Global::gFormat->EsNull(rs.Fields(0)), Global::gFormat->EsNull(rs.Fields(1)));
        frm.Lst->addItems(filas);
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral("Sección [QUENDA.FrmVentajas.Cargar]")),
                       UiHost::vbCritical);
        return {};
    }
    UiHost::MousePointer(UiHost::vbArrow);
    UiHost::MostrarModal(frm);
    return Global::gVentajaSeleccionada;
}

void FrmVentajas::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void FrmVentajas::Form_Activate() {
    // Each time the dialog shows, the first row is current, so an immediate Enter chooses it.
    if (Lst->count() > 0) Lst->setCurrentRow(0);
    Lst->setFocus();
}

// The code is the row's first 16 characters, kept without its blanks.
void FrmVentajas::Seleccionar() {
    const QListWidgetItem* fila = Lst->currentItem();
    // For example, "A1" followed by 15 blanks and the description gives "A1".
    Global::gVentajaSeleccionada = fila ? fila->text().left(16).trimmed() : QString();
    Global::CerrarVentana(this);
}

void FrmVentajas::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    Global::gVentajaSeleccionada.clear();
    Global::CerrarVentana(this);
}

bool FrmVentajas::eventFilter(QObject* o, QEvent* e) {
    // Every key on the list passes through Form_KeyDown first: Escape comes back as 0 and is
    // consumed, Enter chooses the current row, and other keys reach the list.
    if (o == Lst && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        Form_KeyDown(codigo, VbKeys::Shift(k));
        if (codigo == 0) return true;
        if (codigo == VbKeys::vbKeyReturn) {
            Seleccionar();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmVentajas::keyPressEvent(QKeyEvent* e) {
    if (VbKeys::TeclaDelDialogo(e, [this](int& c, int s) { Form_KeyDown(c, s); }))
        e->accept();
    else
        QDialog::keyPressEvent(e);
}
