/*
 * Shows the proration codes stored for one interno: it reads the matching prorrateo rows in code
 * order into a three-column row model shown in a tree view. The constructor loads the list at
 * once. The view's event filter turns Escape into a cancel and any typed character into a choice,
 * which stores the selected code in a global and accepts.
 */
#include "caratula/FrmLstProrrateo.h"

#include "app/Global.h"
#include "app/ModeloDeFilas.h"
#include "platform/AppError.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

FrmLstProrrateo::FrmLstProrrateo(const QString& delInterno, QWidget* parent) : QDialog(parent), interno(delInterno) {
    setObjectName(QStringLiteral("FrmLstProrrateo"));
    setWindowTitle(QStringLiteral("Códigos Prorrateo"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    modelo = new ModeloDeFilas(
        {QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("Valor")}, this);
    // Widths in twips: 2540, 5292, 2540.
    Lst = ModeloDeFilas::CrearVista(this, modelo, {169, 353, 169});
    raiz->addWidget(Lst);
    Lst->installEventFilter(this);
    resize(720, 320);
    Form_Load();
}

void FrmLstProrrateo::Form_Load() {
    CargarList();
}

void FrmLstProrrateo::CargarList() {
    // The hourglass is set before the read and put back to the arrow on both the success path and
    // the error path.
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select * from prorrateo where interno = ? order by codigo");
        EntityStore::Recordset rs;
        // The interno is bound to the statement's single placeholder.
        cn->crearrs(rs, {interno});
        const ValueKit::Coercer& f = *Global::gFormat;
        std::vector<QStringList> filas;
        for (; !rs.Eof(); rs.MoveNext())
            filas.push_back({f.EsNull(rs.Fields(QStringLiteral("codigo"))).trimmed(),
                             f.EsNull(rs.Fields(QStringLiteral("descripcion"))),
                             VbFormat::Formato(f.EsNumero(rs.Fields(QStringLiteral("valor"))), QStringLiteral("00.00"))});
        modelo->cargar(std::move(filas));
        // Row 0 is selected so that a key typed straight away chooses the first code.
        ModeloDeFilas::Seleccionar(Lst, 0);
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QStringLiteral("[PRORRATEO.CARGAR_LISTA] ") + e.Description);
        return;
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

void FrmLstProrrateo::Lst_KeyPress(int& KeyAscii) {
    // A zero KeyAscii means the key typed no character, so nothing is chosen; an empty list has
    // nothing to choose either.
    if (KeyAscii == 0 || modelo->rowCount() == 0) return;
    const QModelIndex i = Lst->currentIndex();
    // With no current index, the first row's code is taken.
    Global::gCodigoProrrateoSeleccionado = modelo->fila(i.isValid() ? i.row() : 0).value(0);
    KeyAscii = 0;
    accept();
}

void FrmLstProrrateo::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    reject();
}

void FrmLstProrrateo::Form_Resize() {
    // The layout gives the list the whole inner area.
}

bool FrmLstProrrateo::eventFilter(QObject* o, QEvent* e) {
    if (o == Lst && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        // A key with no code of its own (punctuation) starts at 0: only a handler zeroing a code swallows it.
        const bool conCodigo = codigo != 0;
        Form_KeyDown(codigo, VbKeys::Shift(k));
        // Form_KeyDown zeroes only Escape, so Escape is the only key swallowed at this step.
        if (conCodigo && codigo == 0) return true;
        int ascii = VbKeys::KeyAscii(k);
        Lst_KeyPress(ascii);
        // A typed character is the choice (or nothing, on an empty list); it never searches.
        if (VbKeys::KeyAscii(k) != 0) return true;
    }
    return QDialog::eventFilter(o, e);
}

void FrmLstProrrateo::keyPressEvent(QKeyEvent* e) {
    if (VbKeys::TeclaDelDialogo(e, [this](int& c, int s) { Form_KeyDown(c, s); })) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
