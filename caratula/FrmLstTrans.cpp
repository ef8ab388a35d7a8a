/*
 * Lists the transport agents from the transporte table behind a sort proxy, and lets the user
 * choose, add, modify or delete one from the keyboard. Rows are addressed by their shown position
 * in the proxy, so CuitDeFila, NombreDeFila and FilaSeleccionada agree with the screen under any
 * header sort. Keys on the list go through eventFilter to Form_KeyDown first and then to
 * Lst_KeyDown. Add and modify open the agent editor and then reload everything with Cargar, while
 * delete removes one row in place. Leaving without a choice goes through reject, which empties the
 * two globals.
 */
#include "caratula/FrmLstTrans.h"

#include "app/Global.h"
#include "app/ModeloDeFilas.h"
#include "caratula/FrmABMAgTrans.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

FrmLstTrans::FrmLstTrans(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmLstTrans"));
    setWindowTitle(QStringLiteral("Agentes de Transporte"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    modelo = new ModeloDeFilas({QStringLiteral("CUIT"), QStringLiteral("NOMBRE")}, this);
    orden = new QSortFilterProxyModel(this);
    orden->setSourceModel(modelo);
    orden->setSortCaseSensitivity(Qt::CaseInsensitive);
    Lst = ModeloDeFilas::CrearVista(this, orden, {169, 353});
    Lst->header()->setSectionsClickable(true);
    Lst->header()->setSortIndicatorShown(false);
    raiz->addWidget(Lst, 1);
    Sb = new QLabel(QStringLiteral("[ENTER] Seleccionar - [INSERT] Agregar - [DELETE] Eliminar  -  [F6] Modificar"),
                    this);
    Sb->setObjectName(QStringLiteral("Sb"));
    Sb->setFrameShape(QFrame::StyledPanel);
    raiz->addWidget(Sb);
    resize(560, 380);
    connect(Lst->header(), &QHeaderView::sectionClicked, this, &FrmLstTrans::Lst_ColumnClick);
    // The window sees the list's keys first.
    Lst->installEventFilter(this);
    Form_Load();
}

void FrmLstTrans::Form_Load() {
    Cargar();
}

void FrmLstTrans::Form_Resize() {
    // The layout gives the list the window's width and the height down to the legend.
}

void FrmLstTrans::Cargar() {
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
        cn->Sql = QStringLiteral("select cuit, nombre from transporte order by nombre");
        EntityStore::Recordset rs;
        cn->crearrs(rs);
        const ValueKit::Coercer& f = *Global::gFormat;
        std::vector<QStringList> filas;
        filas.reserve(static_cast<size_t>(rs.RecordCount()));
        for (; !rs.Eof(); rs.MoveNext())
            filas.push_back({f.EsNull(rs.Fields(0)), f.EsNull(rs.Fields(1))});
        // A sort the user chose by a header stays over the new rows.
        modelo->cargar(std::move(filas));
        ModeloDeFilas::Seleccionar(Lst, 0);
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" [AG_TRANSPORTE.CARGA.LISTA] ") + e.Description);
        return;
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

QString FrmLstTrans::CuitDeFila(int fila) const {
    return orden->index(fila, 0).data().toString();
}

QString FrmLstTrans::NombreDeFila(int fila) const {
    return orden->index(fila, 1).data().toString();
}

int FrmLstTrans::FilaSeleccionada() const {
    const QModelIndex i = Lst->currentIndex();
    // Falls back to row 0 when no row is current, so callers that first check for rows get a row
    // that exists.
    return i.isValid() ? i.row() : 0;
}

void FrmLstTrans::Eliminar(const QString& cuit) {
    // Nothing is deleted unless the answer is Yes.
    if (UiHost::MsgBox(QStringLiteral("Confirma eliminar el Agente de Tranporte seleccionado"),
                       UiHost::vbYesNo | UiHost::vbQuestion) != UiHost::vbYes)
        return;
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
        cn->Sql = QStringLiteral("delete from transporte where cuit = ?");
        // If the statement touches no row, the user only gets a warning and the list is left
        // untouched.
        if (cn->Ejecutar({cuit}) <= 0) {
            UiHost::MsgBox(QStringLiteral("0 cero registros eliminados"), UiHost::vbExclamation);
            return;
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" [ELIMINAR TRANSPORTE] ") + e.Description);
        return;
    }
    // The row leaves the list in place; the list is not read again.
    const int fila = FilaSeleccionada();
    // The shown row is mapped back to its source row before removal because the proxy may be
    // sorted; for example, shown row 0 under a name sort can be source row 3.
    modelo->quitarFila(orden->mapToSource(orden->index(fila, 0)).row());
    // The selection stays at the same position, or moves up one when the last row went: deleting
    // shown row 4 of 5 leaves 4 rows and selects row 3.
    ModeloDeFilas::Seleccionar(Lst, std::min(fila, orden->rowCount() - 1));
}

void FrmLstTrans::Lst_ColumnClick(int columna) {
    // Always ascending: clicking the same header again does not reverse the order.
    orden->sort(columna, Qt::AscendingOrder);
}

void FrmLstTrans::editar(const QString& modo) {
    FrmABMAgTrans editor(this);
    // The mode travels to the editor on its tag.
    ControlTag::SetTag(&editor, modo);
    if (modo == QStringLiteral("2")) {
        const int fila = FilaSeleccionada();
        // In modify mode LbCuit and TxtCuit both start with the row's CUIT; in add mode LbCuit is
        // cleared instead.
        editor.LbCuit->setText(CuitDeFila(fila));
        editor.TxtCuit->setText(CuitDeFila(fila));
        editor.TxtNombre->setText(NombreDeFila(fila));
    } else {
        editor.LbCuit->clear();
    }
    UiHost::MostrarModal(editor);
    // The list is read again however the editor closed, so a new or changed agent shows up.
    Cargar();
}

void FrmLstTrans::Lst_KeyDown(int& KeyCode, int) {
    // Every handled key is zeroed even when there are no rows, so on an empty list F6, Delete and
    // Enter are swallowed and do nothing.
    const bool hayFilas = orden->rowCount() > 0;
    switch (KeyCode) {
    case VbKeys::vbKeyInsert:
        KeyCode = 0;
        editar(QStringLiteral("1"));
        break;
    case VbKeys::vbKeyF6:
        KeyCode = 0;
        if (hayFilas) editar(QStringLiteral("2"));
        break;
    case VbKeys::vbKeyDelete:
        KeyCode = 0;
        if (hayFilas) Eliminar(CuitDeFila(FilaSeleccionada()));
        break;
    case VbKeys::vbKeyReturn:
        KeyCode = 0;
        if (hayFilas) {
            Global::gCuitTransportistaSeleccionado = CuitDeFila(FilaSeleccionada());
            Global::gNombreTransportistaSeleccionado = NombreDeFila(FilaSeleccionada());
            accept();
        }
        break;
    default:
        break;
    }
}

void FrmLstTrans::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    reject();
}

// Escape and the close box: nothing chosen.
void FrmLstTrans::reject() {
    Global::gCuitTransportistaSeleccionado.clear();
    Global::gNombreTransportistaSeleccionado.clear();
    QDialog::reject();
}

bool FrmLstTrans::eventFilter(QObject* o, QEvent* e) {
    if (o == Lst && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        // Keys without a code of their own skip both handlers and go to the list as usual.
        if (codigo == 0) return QDialog::eventFilter(o, e);
        const int shift = VbKeys::Shift(k);
        Form_KeyDown(codigo, shift);
        // Lst_KeyDown runs only when Form_KeyDown left the key alone, so Escape never reaches it.
        if (codigo != 0) Lst_KeyDown(codigo, shift);
        if (codigo == 0) return true;
    }
    return QDialog::eventFilter(o, e);
}
