/*
 * A modal search dialog over the articles of one catalogue, which is fixed at construction. Its
 * rows come from LlenarConArticulos. Typing in the search box selects the first row whose code
 * starts with the text. Enter or a double click stores the selected code in
 * Global::gArticuloSeleccionado and accepts. Delete asks, then removes the article from the store
 * and from the list, and F6 in the list opens a filter window over the same model. Key presses of
 * the box and the list pass through eventFilter, and a handler that consumes a key sets its code
 * to 0.
 */
#include "catalog/FrmCatArticulosBuscar.h"

#include "app/Global.h"
#include "catalog/FilasModelo.h"
#include "catalog/FrmbArticulos.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

FrmCatArticulosBuscar::FrmCatArticulosBuscar(const QString& catalogo, QWidget* parent)
    : QDialog(parent), catalogo_(catalogo) {
    setObjectName(QStringLiteral("FrmCatArticulosBuscar"));
    setWindowTitle(QStringLiteral("Buscar"));
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    // Column 0 holds the article code that searching, choosing and deleting read; column 3, the
    // Log, joins user and date.
    modelo = new FilasModelo({QStringLiteral("Articulo"), QStringLiteral("Descripcion"), QStringLiteral("NCM"),
                              QStringLiteral("Log")},
                             this);
    Lst = new QTreeView(this);
    Lst->setObjectName(QStringLiteral("Lst"));
    Lst->setModel(modelo);
    Lst->setRootIsDecorated(false);
    Lst->setUniformRowHeights(true);
    Lst->setSelectionMode(QAbstractItemView::SingleSelection);
    Lst->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lst->setAllColumnsShowFocus(true);
    Lst->header()->setSectionsClickable(true);
    Lst->setColumnWidth(0, 110);
    Lst->setColumnWidth(1, 260);
    Lst->setColumnWidth(2, 120);
    Label1 = new QLabel(QStringLiteral("[ENTER] Seleccionar - [DEL] Eliminar - [ESC] Salir"), this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(txtBuscar);
    l->addWidget(Lst, 1);
    l->addWidget(Label1);
    resize(680, 420);

    connect(txtBuscar, &QLineEdit::textChanged, this, [this] { txtBuscar_Change(); });
    connect(Lst->header(), &QHeaderView::sectionClicked, this, [this](int c) { Lst_ColumnClick(c); });
    connect(Lst, &QAbstractItemView::doubleClicked, this, [this] { elegir(); });
    // Both filters let the dialog see Escape, Enter, Delete, arrows and F6 before the box or the
    // list handles them.
    txtBuscar->installEventFilter(this);
    Lst->installEventFilter(this);
    // Form_Load runs last so that the store exists before any deletion can reach
    // Articulo_Eliminar.
    Form_Load();
}

FrmCatArticulosBuscar::~FrmCatArticulosBuscar() = default;

void FrmCatArticulosBuscar::Form_Load() {
    articulos_ = std::make_unique<clArticulos>();
    articulos_->Conectar(Global::gDAM.get());
    UiHost::MousePointer(UiHost::vbArrow);
}

// Replaces every row of the model; an article with usuario U and fecha F shows "U - F" in the Log
// column.
void FrmCatArticulosBuscar::LlenarConArticulos(const std::vector<ArticuloRec>& articulos) {
    std::vector<QStringList> filas;
    filas.reserve(articulos.size());
    for (const ArticuloRec& a : articulos)
        filas.push_back({a.idarticulo, a.descripcion, a.ncm, a.usuario + QStringLiteral(" - ") + a.fecha});
    modelo->cargar(std::move(filas));
}

// A current row that is not selected counts as no selection, so callers get -1 and not a stale
// row.
int FrmCatArticulosBuscar::FilaSeleccionada() const {
    const QModelIndex i = Lst->currentIndex();
    return i.isValid() && Lst->selectionModel()->isRowSelected(i.row(), {}) ? i.row() : -1;
}

void FrmCatArticulosBuscar::seleccionar(int fila) {
    const QModelIndex i = modelo->index(fila, 0);
    Lst->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Lst->scrollTo(i);
}

void FrmCatArticulosBuscar::lf_MoverArriba() {
    try {
        if (modelo->filas() == 0) return;
        const int fila = FilaSeleccionada();
        // With no selection fila is -1, so nothing moves; on row 0 the selection stays put.
        if (fila > 0) seleccionar(fila - 1);
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description +
                           QStringLiteral("\nSeccion [QUENDA.frmCatarticulosbuscar.lf_moverArriba]"),
                       UiHost::vbCritical);
    }
}

void FrmCatArticulosBuscar::lf_MoverAbajo() {
    try {
        if (modelo->filas() == 0) return;
        const int fila = FilaSeleccionada();
        // With no selection fila is -1, and -1 + 1 = 0 selects the first row; on the last row
        // nothing moves.
        if (fila + 1 < modelo->filas()) seleccionar(fila + 1);
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description +
                           QStringLiteral("\nSeccion [QUENDA.frmCatarticulosbuscar.lf_MoverAbajo]"),
                       UiHost::vbCritical);
    }
}

// Returns true only when the user answers Yes and the store reports the article deleted; a refusal
// shows the store's last reason.
bool FrmCatArticulosBuscar::Articulo_Eliminar(const QString& catalogo, const QString& articulo) {
    try {
        if (UiHost::MsgBox(QStringLiteral("Confima eliminar el articulo ") + articulo,
                           UiHost::vbYesNo | UiHost::vbQuestion) != UiHost::vbYes)
            return false;
        bool borrado = false;
        articulos_->BorrarArticulo(catalogo, articulo, borrado);
        if (!borrado)
            UiHost::MsgBox(QStringLiteral("No se eliminó el artículo: ") + articulos_->UltimoMotivo(),
                           UiHost::vbExclamation);
        return borrado;
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::ConFuente(e, QStringLiteral(" Seccion quenda.frmcatarticulosbuscar.articulo_eliminar::")),
                       UiHost::vbCritical);
        return false;
    }
}

void FrmCatArticulosBuscar::txtBuscar_Change() {
    const QString texto = txtBuscar->text();
    // Linear scan where the first match wins; an empty text matches row 0, and when nothing
    // matches the selection stays where it was.
    for (int i = 0; i < modelo->filas(); ++i) {
        if (modelo->texto(i, 0).startsWith(texto, Qt::CaseInsensitive)) {
            seleccionar(i);
            return;
        }
    }
}

void FrmCatArticulosBuscar::elegir() {
    const int fila = FilaSeleccionada();
    if (modelo->filas() == 0 || fila < 0) return;
    // The opener reads the chosen code from this global after accept() returns Accepted.
    Global::gArticuloSeleccionado = modelo->texto(fila, 0);
    accept();
}

void FrmCatArticulosBuscar::eliminarSeleccionado() {
    const int fila = FilaSeleccionada();
    if (modelo->filas() == 0 || fila < 0) return;
    // The article is deleted from the opener's catalogue; without one nothing can be named.
    if (Texto::Trim(catalogo_).isEmpty()) {
        UiHost::MsgBox(QStringLiteral("No hay un catálogo elegido: no se puede eliminar el artículo."),
                       UiHost::vbExclamation);
        return;
    }
    // The row leaves the list only after a successful deletion, so the list keeps matching the
    // store.
    if (Articulo_Eliminar(catalogo_, modelo->texto(fila, 0))) modelo->quitarFila(fila);
}

// Enter chooses and Delete deletes, from the search box and the list alike.
bool FrmCatArticulosBuscar::elegirOEliminar(int& KeyCode) {
    if (KeyCode == VbKeys::vbKeyReturn) {
        KeyCode = 0;
        elegir();
        return true;
    }
    if (KeyCode == VbKeys::vbKeyDelete) {
        // Never a character of the search box: the selected article.
        KeyCode = 0;
        eliminarSeleccionado();
        return true;
    }
    return false;
}

// Up and Down move the list's selection while the focus stays in the search box.
void FrmCatArticulosBuscar::txtBuscar_KeyDown(int& KeyCode, int /*Shift*/) {
    if (elegirOEliminar(KeyCode)) return;
    if (KeyCode == VbKeys::vbKeyDown) {
        KeyCode = 0;
        lf_MoverAbajo();
    } else if (KeyCode == VbKeys::vbKeyUp) {
        KeyCode = 0;
        lf_MoverArriba();
    }
}

void FrmCatArticulosBuscar::Lst_KeyDown(int& KeyCode, int /*Shift*/) {
    // Keys other than Enter, Delete and F6 return untouched, so the list's own navigation still
    // handles them.
    if (elegirOEliminar(KeyCode) || KeyCode != VbKeys::vbKeyF6) return;
    KeyCode = 0;
    FrmbArticulos filtro(catalogo_, modelo, this);
    UiHost::MostrarModal(filtro);
    // After filtering, the first row is selected when none is, so Enter has a target.
    if (modelo->filas() > 0 && FilaSeleccionada() < 0) seleccionar(0);
}

void FrmCatArticulosBuscar::Lst_ColumnClick(int columna) {
    // Always ascending: clicking the same header again does not reverse the order.
    modelo->sort(columna, Qt::AscendingOrder);
}

void FrmCatArticulosBuscar::Form_KeyDown(int& KeyCode, int /*Shift*/) {
    // Escape closes with Rejected and leaves gArticuloSeleccionado unchanged.
    if (KeyCode == VbKeys::vbKeyEscape) {
        KeyCode = 0;
        reject();
    }
}

bool FrmCatArticulosBuscar::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    int code = VbKeys::KeyCode(k);
    const int shift = VbKeys::Shift(k);
    // The dialog-level handler runs first so Escape works from either control; a zeroed code skips
    // the control's handler.
    Form_KeyDown(code, shift);
    if (code != 0) {
        if (objeto == txtBuscar)
            txtBuscar_KeyDown(code, shift);
        else if (objeto == Lst)
            Lst_KeyDown(code, shift);
    }
    // Returning true swallows a consumed key; any other key goes on to the control unchanged.
    return code == 0 ? true : QDialog::eventFilter(objeto, evento);
}

// Handles keys that reach the dialog itself rather than the box or the list; only Escape is
// consumed there.
void FrmCatArticulosBuscar::keyPressEvent(QKeyEvent* evento) {
    int code = VbKeys::KeyCode(evento);
    Form_KeyDown(code, VbKeys::Shift(evento));
    if (code == 0) return;
    QDialog::keyPressEvent(evento);
}
