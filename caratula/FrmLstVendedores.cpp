/*
 * Lists the sellers from the vendedor table, ordered by name or by code as
 * Global::gVendedorOrderxNombre says, with two boxes that jump to the first match by name or by
 * code. The column holding the ordering field is the first one: columnaCodigo and columnaNombre
 * swap under that flag. Because fila, titulos, the row reads and the searches all go through those
 * two, rows, captions and lookups stay in step. A header click sorts the proxy, and each reload
 * drops that sort. Keys from the boxes and the list reach eventFilter first; Enter or a double
 * click stores code and name in two globals.
 */
#include "caratula/FrmLstVendedores.h"

#include "app/Global.h"
#include "app/ModeloDeFilas.h"
#include "caratula/FrmNewVendedor.h"
#include "platform/AppError.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The row picture: a small person.
QIcon iconoVendedor() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(60, 90, 60));
    g.setBrush(QColor(190, 225, 190));
    g.drawEllipse(QRectF(5, 1.5, 6, 6));
    g.drawRoundedRect(QRectF(2.5, 8.5, 11, 6), 3, 3);
    return QIcon(p);
}

// The columns of the code and of the name: the first column holds the one the list is ordered by.
int columnaCodigo() {
    return Global::gVendedorOrderxNombre ? 1 : 0;
}
int columnaNombre() {
    return Global::gVendedorOrderxNombre ? 0 : 1;
}

// A row of the list: the code and the name in their columns of the current order, then address and level.
QStringList fila(const QString& codigo, const QString& nombre, const QString& domicilio, const QString& nivel) {
    QStringList f{QString(), QString(), domicilio, nivel};
    // With the name order, codigo "12" and nombre "Ana" give {"Ana", "12", domicilio, nivel}; with
    // the code order the two swap back.
    f[columnaCodigo()] = codigo;
    f[columnaNombre()] = nombre;
    return f;
}

// The column captions of the current order: they stand over their own columns.
QStringList titulos() {
    return fila(QStringLiteral("Código"), QStringLiteral("Nombre / Razón Social"), QStringLiteral("Domicilio"),
                QStringLiteral("Nivel"));
}

} // namespace

FrmLstVendedores::FrmLstVendedores(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmLstVendedores"));
    setWindowTitle(QStringLiteral("Vendedores"));
    auto* raiz = new QVBoxLayout(this);
    auto* busquedas = new QFormLayout;
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscarPorCodigo = new QLineEdit(this);
    txtBuscarPorCodigo->setObjectName(QStringLiteral("txtBuscarPorCodigo"));
    busquedas->addRow(QStringLiteral("Buscar por NOMBRE:"), txtBuscar);
    busquedas->addRow(QStringLiteral("Buscar por CODIGO:"), txtBuscarPorCodigo);
    raiz->addLayout(busquedas);

    modelo = new ModeloDeFilas(titulos(), this);
    modelo->setIcono(iconoVendedor());
    orden = new QSortFilterProxyModel(this);
    orden->setSourceModel(modelo);
    orden->setSortCaseSensitivity(Qt::CaseInsensitive);
    // Widths in twips: 5292, 5292, 2117, 882.
    Lst = ModeloDeFilas::CrearVista(this, orden, {353, 353, 141, 59});
    Lst->header()->setSectionsClickable(true);
    Lst->header()->setSortIndicatorShown(false);
    raiz->addWidget(Lst, 1);
    Sb = new QLabel(QStringLiteral("[INSERT] Agregar - [F6] Modificar - [DELETE] Eliminar - [ESC] Salir"), this);
    Sb->setObjectName(QStringLiteral("Sb"));
    Sb->setFrameShape(QFrame::StyledPanel);
    raiz->addWidget(Sb);
    resize(700, 480);

    connect(txtBuscar, &QLineEdit::textChanged, this, &FrmLstVendedores::txtBuscar_Change);
    connect(txtBuscarPorCodigo, &QLineEdit::textChanged, this, &FrmLstVendedores::txtBuscarPorCodigo_Change);
    connect(Lst, &QTreeView::doubleClicked, this, [this] { Lst_DblClick(); });
    connect(Lst->header(), &QHeaderView::sectionClicked, this, &FrmLstVendedores::Lst_ColumnClick);
    // The window sees its keys first.
    for (QWidget* w : {static_cast<QWidget*>(txtBuscar), static_cast<QWidget*>(txtBuscarPorCodigo),
                       static_cast<QWidget*>(Lst)})
        w->installEventFilter(this);
    Form_Load();
}

void FrmLstVendedores::informar(const AppError& e) {
    // The pointer goes back to the arrow before the message, since Form_Load sets the hourglass
    // around the load.
    UiHost::MousePointer(UiHost::vbArrow);
    UiHost::MsgBox(e.Description);
}

void FrmLstVendedores::Form_Load() {
    UiHost::MousePointer(UiHost::vbHourglass);
    CargarLst();
    UiHost::MousePointer(UiHost::vbArrow);
}

void FrmLstVendedores::CargarLst() {
    // The model is emptied first, so a failed read leaves an empty list rather than stale rows.
    modelo->limpiar();
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
        cn->Sql = Global::gVendedorOrderxNombre ? QStringLiteral("select * from vendedor order by nombre")
                                                : QStringLiteral("select * from vendedor order by codigo");
        EntityStore::Recordset rs;
        // A false result from crearrs is treated as no sellers: the message shows and the list
        // stays empty.
        if (!cn->crearrs(rs)) {
            UiHost::MsgBox(QStringLiteral("No hay vendedores en la Base"), UiHost::vbExclamation);
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        const ValueKit::Coercer& f = *Global::gFormat;
        std::vector<QStringList> filas;
        filas.reserve(static_cast<size_t>(rs.RecordCount()));
        // Column positions of the statement's fields, looked up once.
        int cCodigo = -1, cNombre = -1, cDomicilio = -1, cNivel = -1;
        // Names are compared in lower case, so the field names match whatever case the table uses.
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QString n = rs.FieldName(i).toLower();
            if (n == QLatin1String("codigo")) cCodigo = i;
            if (n == QLatin1String("nombre")) cNombre = i;
            if (n == QLatin1String("domicilio")) cDomicilio = i;
            if (n == QLatin1String("nivel")) cNivel = i;
        }
        // A field the statement did not return reads as an empty string in every row.
        auto campo = [&](int c) { return c < 0 ? QString() : f.EsNull(rs.Fields(c)); };
        for (; !rs.Eof(); rs.MoveNext())
            filas.push_back(fila(campo(cCodigo), campo(cNombre), campo(cDomicilio), campo(cNivel)));
        // Sorting by column -1 puts the proxy back in source order, so rows show in the
        // statement's order rather than under an earlier header sort.
        orden->sort(-1);
        // Captions are set again because the order flag may have changed since the model was
        // built.
        modelo->setTitulos(titulos());
        modelo->cargar(std::move(filas));
        ModeloDeFilas::Seleccionar(Lst, 0);
    } catch (const AppError& e) {
        informar(e);
    }
}

QString FrmLstVendedores::CodigoDeFila(int fila) const {
    return orden->index(fila, columnaCodigo()).data().toString();
}

QString FrmLstVendedores::NombreDeFila(int fila) const {
    return orden->index(fila, columnaNombre()).data().toString();
}

int FrmLstVendedores::FilaSeleccionada() const {
    const QModelIndex i = Lst->currentIndex();
    // Returns -1 when no row is current; callers clamp it with std::max to row 0.
    return i.isValid() ? i.row() : -1;
}

void FrmLstVendedores::LstC() {
    try {
        // An empty list still closes as accepted, but with both globals emptied, so the caller
        // sees an empty choice.
        if (orden->rowCount() == 0) {
            Global::gCodigoSeleccionado.clear();
            Global::gDescripcionSeleccionada.clear();
        } else {
            const int fila = std::max(FilaSeleccionada(), 0);
            Global::gCodigoSeleccionado = CodigoDeFila(fila);
            Global::gDescripcionSeleccionada = NombreDeFila(fila);
        }
        accept();
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description);
    }
}

void FrmLstVendedores::Eliminar(const QString& codigo) {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
        cn->Sql = QStringLiteral("delete from vendedor where codigo = ?");
        // The list is read again only when the statement did not throw; after an error the rows
        // stay as they were.
        cn->Ejecutar({codigo});
    } catch (const AppError& e) {
        informar(e);
        return;
    }
    CargarLst();
}

void FrmLstVendedores::agregar() {
    FrmNewVendedor editor(this);
    UiHost::MostrarModal(editor);
    // The list is read again whatever the editor did, so a new seller appears.
    CargarLst();
}

void FrmLstVendedores::modificar() {
    if (orden->rowCount() == 0) return;
    FrmNewVendedor editor(this);
    // The editor gets the code of the selected row, or of row 0 when none is current.
    editor.Vendedor = CodigoDeFila(std::max(FilaSeleccionada(), 0));
    editor.TxtCodigo->setEnabled(true);
    editor.LbCod->setText(QStringLiteral("1"));
    UiHost::MostrarModal(editor);
    editor.Vendedor.clear();
}

void FrmLstVendedores::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    Global::gCodigoSeleccionado.clear();
    Global::gDescripcionSeleccionada.clear();
    reject();
}

void FrmLstVendedores::Lst_KeyDown(int& KeyCode, int Shift) {
    // Shift is tested as bits: plain Enter chooses, while Enter with bit 1 set modifies like F6.
    // Enter with other bits but not bit 1 matches no branch and goes on to the list.
    if (KeyCode == VbKeys::vbKeyReturn && Shift == 0) {
        KeyCode = 0;
        LstC();
    } else if (KeyCode == VbKeys::vbKeyInsert) {
        KeyCode = 0;
        agregar();
    } else if (KeyCode == VbKeys::vbKeyF6 || (KeyCode == VbKeys::vbKeyReturn && (Shift & 1))) {
        KeyCode = 0;
        modificar();
    } else if (KeyCode == VbKeys::vbKeyDelete) {
        KeyCode = 0;
        // Delete is zeroed and swallowed even on an empty list.
        if (orden->rowCount() > 0) Eliminar(CodigoDeFila(std::max(FilaSeleccionada(), 0)));
    }
}

void FrmLstVendedores::Lst_DblClick() {
    LstC();
}

void FrmLstVendedores::Lst_ColumnClick(int columna) {
    // Always ascending: clicking the same header again does not reverse the order.
    orden->sort(columna, Qt::AscendingOrder);
}

// Each box searches what its label names, in either order of the list: "Buscar por NOMBRE:" the names,
// "Buscar por CODIGO:" the codes and the columns after the first two.
void FrmLstVendedores::txtBuscar_Change() {
    // The search runs over the proxy, so the match is a shown row and the selection lands where
    // the user sees it.
    ModeloDeFilas::Seleccionar(Lst, ModeloDeFilas::BuscarPrefijo(*orden, txtBuscar->text(), {columnaNombre()}));
}

void FrmLstVendedores::txtBuscarPorCodigo_Change() {
    ModeloDeFilas::Seleccionar(Lst,
                               ModeloDeFilas::BuscarPrefijo(*orden, txtBuscarPorCodigo->text(), {columnaCodigo(), 2, 3}));
}

void FrmLstVendedores::txtBuscarPorCodigo_KeyDown(int& KeyCode, int) {
    // F6 in the code box modifies the selected row, the same as F6 on the list.
    if (KeyCode == VbKeys::vbKeyF6) {
        KeyCode = 0;
        modificar();
    }
}

void FrmLstVendedores::Form_Resize() {
    // The layout gives the list the window's width and the height down to the legend.
}

void FrmLstVendedores::keyPressEvent(QKeyEvent* e) {
    int codigo = VbKeys::KeyCode(e);
    Form_KeyDown(codigo, VbKeys::Shift(e));
    // A zeroed code means Escape was handled, so QDialog never sees it.
    if (codigo == 0)
        e->accept();
    else
        QDialog::keyPressEvent(e);
}

void FrmLstVendedores::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}

bool FrmLstVendedores::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        // A key with no code of its own (punctuation) starts at 0: only a handler zeroing a code swallows it.
        const bool conCodigo = codigo != 0;
        const int shift = VbKeys::Shift(k);
        Form_KeyDown(codigo, shift);
        // Each handler runs only for its own widget, and only if Escape did not take the key
        // first.
        if (conCodigo && codigo != 0 && o == Lst) Lst_KeyDown(codigo, shift);
        if (conCodigo && codigo != 0 && o == txtBuscarPorCodigo) txtBuscarPorCodigo_KeyDown(codigo, shift);
        // A key that a handler zeroed is kept from the widget; every other key reaches it
        // unchanged, so typing in the boxes still works.
        if (conCodigo && codigo == 0) return true;
    }
    return QDialog::eventFilter(o, e);
}
