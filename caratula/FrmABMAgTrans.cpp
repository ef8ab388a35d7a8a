/*
 * Adds or edits one transport agent, a CUIT and a name, in the transporte table. The dialog's Tag
 * picks the action, and the hidden LbCuit carries the CUIT of the row being edited, so the update
 * can find that row even when the CUIT box changes. Enter in either box is routed to the save
 * button, which runs the statement and closes the dialog only on success; a refusal keeps it open.
 */
#include "caratula/FrmABMAgTrans.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FrmABMAgTrans::FrmABMAgTrans(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmABMAgTrans"));
    setWindowTitle(QStringLiteral("Agente de Transporte"));
    auto* raiz = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    TxtCuit = new QLineEdit(this);
    TxtCuit->setObjectName(QStringLiteral("TxtCuit"));
    // The CUIT box holds at most 11 characters.
    TxtCuit->setMaxLength(11);
    TxtNombre = new QLineEdit(this);
    TxtNombre->setObjectName(QStringLiteral("TxtNombre"));
    LbCuit = new QLabel(this);
    LbCuit->setObjectName(QStringLiteral("LbCuit"));
    // Never shown: it only carries the original CUIT for the update's where clause.
    LbCuit->setVisible(false);
    campos->addRow(QStringLiteral("CUIT:"), TxtCuit);
    campos->addRow(QStringLiteral("Nombre:"), TxtNombre);
    raiz->addLayout(campos);
    auto* botones = new QHBoxLayout;
    CmdGuardar = new QPushButton(QStringLiteral("Guardar"), this);
    CmdGuardar->setObjectName(QStringLiteral("CmdGuardar"));
    CmdGuardar->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancelar"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Cancel is kept from becoming the default when it has focus, so Enter never lands on it.
    Command2->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(CmdGuardar);
    botones->addWidget(Command2);
    raiz->addLayout(botones);
    resize(420, 130);
    connect(CmdGuardar, &QPushButton::clicked, this, &FrmABMAgTrans::CmdGuardar_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

void FrmABMAgTrans::Form_Load() {
    // The arrows move between the boxes; the window takes Enter first and gives
    // it to the default button, so that Enter saves from either box.
    for (QLineEdit* c : {TxtCuit, TxtNombre}) {
        auto* o = new ClCntrl(this);
        o->sLinkText(c);
        c->installEventFilter(this);
    }
}

bool FrmABMAgTrans::eventFilter(QObject* o, QEvent* e) {
    // Enter on either box clicks Guardar and is swallowed, so the box itself never sees it; every
    // other key goes on as usual.
    if (e->type() == QEvent::KeyPress && VbKeys::KeyCode(static_cast<QKeyEvent*>(e)) == VbKeys::vbKeyReturn) {
        CmdGuardar->click();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void FrmABMAgTrans::CmdGuardar_Click() {
    UiHost::MousePointer(UiHost::vbHourglass);
    const QString modo = ControlTag::Tag(this);
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
    // Returns the query's result for the CUIT now in the box, reusing the same connection and
    // overwriting its Sql.
    auto existe = [&] {
        cn->Sql = QStringLiteral("select nombre from transporte where cuit = ?");
        EntityStore::Recordset rs;
        return cn->crearrs(rs, {TxtCuit->text()});
    };
    // Restores the pointer and warns without closing; it returns void, so a handler can end with
    // return rechazar(...).
    auto rechazar = [](const QString& texto) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(texto, UiHost::vbExclamation);
    };
    const QString duplicado = QStringLiteral("El CUIT ingresado ya existe en el sistema");
    try {
        if (modo == QStringLiteral("1")) {
            if (existe()) return rechazar(duplicado);
            cn->Sql = QStringLiteral("insert into transporte (cuit, nombre) values (?, ?)");
            try {
                // A count of zero or fewer changed rows is taken as not saved.
                if (cn->Ejecutar({TxtCuit->text(), TxtNombre->text()}) <= 0)
                    return rechazar(QStringLiteral("El agente no se guardó."));
            } catch (const AppError&) {
                // Another workstation added the CUIT in between: the unique key refused it.
                if (existe()) return rechazar(duplicado);
                // A failure that is not a duplicate is rethrown to the outer handler, which
                // reports it with its number and a section tag.
                throw;
            }
        } else if (modo == QStringLiteral("2")) {
            cn->Sql = QStringLiteral("update transporte set cuit = ?, nombre = ? where cuit = ?");
            try {
                // The row is located by the original CUIT in LbCuit, so the CUIT itself may
                // change; zero changed rows means that original row is gone.
                if (cn->Ejecutar({TxtCuit->text(), TxtNombre->text(), LbCuit->text()}) <= 0)
                    return rechazar(
                        QStringLiteral("El agente ya no existe en la base: los cambios no se guardaron."));
            } catch (const AppError&) {
                // The unique key refuses a CUIT that another agent has.
                if (TxtCuit->text().compare(LbCuit->text(), Qt::CaseInsensitive) != 0 && existe())
                    return rechazar(duplicado);
                throw;
            }
        }
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" [AG_TRANSPORTE.GUARDAR] ") + e.Description);
        return;
    }
    // Reached on success and also when the Tag is neither "1" nor "2"; in that case nothing is
    // written and the dialog is still accepted.
    UiHost::MousePointer(UiHost::vbArrow);
    accept();
}
