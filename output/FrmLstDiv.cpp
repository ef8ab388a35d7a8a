/*
 * Edits the comment stored for one interno in table coment, on the SYSTABLAS connection. The
 * constructor keeps the interno and loads the text into the box. Escape saves it, but only when
 * the load succeeded, and then closes. Grabar counts the rows for the interno and chooses update
 * or insert, with the values bound in the same order in both statements. Keys reach Form_KeyDown
 * from the text box through eventFilter, and from the dialog itself through keyPressEvent.
 */
#include "output/FrmLstDiv.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
const QString kSysTablas = QStringLiteral("SYSTABLAS");
}

// interno is set in the initializer list because Form_Load, called at the end of the constructor,
// binds it.
FrmLstDiv::FrmLstDiv(const QString& delInterno, QWidget* parent) : QDialog(parent), interno(delInterno) {
    setObjectName(QStringLiteral("FrmLstDiv"));
    setWindowTitle(QStringLiteral("Comentarios"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    TxtCom = new QPlainTextEdit(this);
    TxtCom->setObjectName(QStringLiteral("TxtCom"));
    raiz->addWidget(TxtCom);
    TxtCom->installEventFilter(this);
    resize(520, 320);
    Form_Load();
}

void FrmLstDiv::Form_Load() {
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(kSysTablas);
        cn->Sql = QStringLiteral("select coment from coment where interno = ?");
        EntityStore::Recordset rs;
        // With no row the box stays empty. Only the first column of the first row is shown.
        if (cn->crearrs(rs, {interno})) TxtCom->setPlainText(Global::gFormat->EsNull(rs.Fields(0)));
        // This flag is set even when no row exists, so that a first comment can still be saved.
        cargado_ = true;
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral("Sección Comentarios")), UiHost::vbCritical);
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

bool FrmLstDiv::Grabar() {
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(kSysTablas);
        cn->Sql = QStringLiteral("select count(*) as cont from coment where interno = ?");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {interno});
        // A count above 0 means update; otherwise insert.
        const bool existe = Global::gFormat->EsNumero(rs.Fields(QStringLiteral("cont"))) > 0;
        cn->Sql = existe ? QStringLiteral("update coment set coment = ? where interno = ?")
                         : QStringLiteral("insert into coment(coment,interno) values (?,?)");
        // Both statements take the text first and the interno second, so one list of values serves
        // either.
        cn->Ejecutar({TxtCom->toPlainText(), interno});
        UiHost::MousePointer(UiHost::vbArrow);
        return true;
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral("Sección Grabar Comentario")), UiHost::vbCritical);
        UiHost::MousePointer(UiHost::vbArrow);
        return false;
    }
}

// After a failed load the box does not hold the stored comment: Escape then
// closes without overwriting it.
void FrmLstDiv::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    // The window closes even when Grabar fails, after Grabar's own error message.
    if (cargado_) Grabar();
    reject();
}

bool FrmLstDiv::eventFilter(QObject* o, QEvent* e) {
    // Only the text box's keys are filtered here; other keys reach keyPressEvent.
    if (o == TxtCom && e->type() == QEvent::KeyPress) {
        int codigo = VbKeys::KeyCode(static_cast<QKeyEvent*>(e));
        const bool conCodigo = codigo != 0;
        Form_KeyDown(codigo, VbKeys::Shift(static_cast<QKeyEvent*>(e)));
        if (conCodigo && codigo == 0) return true;
    }
    return QDialog::eventFilter(o, e);
}

void FrmLstDiv::keyPressEvent(QKeyEvent* e) {
    int codigo = VbKeys::KeyCode(e);
    Form_KeyDown(codigo, VbKeys::Shift(e));
    if (codigo == 0) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
