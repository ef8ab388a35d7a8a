/*
 * Runs the client directory. Picker::MostrarListado clears its last choice, builds an FrmClientes
 * dialog, loads it from the clients table and shows it modally, then copies back the CUIT and name
 * the dialog chose. The dialog fills a two-column grid once in Cargar and hides non-matching rows
 * as the search text changes (Filtrar). In pick mode it stores the selected row on Enter or a
 * double click (Elegir). Keys are handled in one event filter installed on both the search box and
 * the grid, so Enter and Escape act the same from either.
 */
#include "components/ClientDirectory.h"

#include "data/Broker.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ClientDirectory {

void Picker::MostrarListado(QWidget* duenio) {
    // Cleared before showing the dialog, so a cancelled or failed listing leaves both blank
    // instead of keeping the previous choice.
    Cliente_Cuit.clear();
    Cliente_nombre.clear();
    FrmClientes frm(broker_, Seleccionar, duenio);
    frm.Cargar();
    UiHost::MostrarModal(frm);
    // Read after the modal loop ends. Escape cleared both fields, and a close without a choice
    // never set them, so in both cases they come back blank.
    Cliente_Cuit = frm.cuitElegido;
    Cliente_nombre = frm.nombreElegido;
}

FrmClientes::FrmClientes(EntityStore::Broker* broker, bool seleccionar, QWidget* duenio)
    : QDialog(duenio), broker_(broker), seleccionar_(seleccionar) {
    setObjectName(QStringLiteral("FrmClientes"));
    setWindowTitle(seleccionar ? QStringLiteral("Seleccionar cliente") : QStringLiteral("Clientes"));
    resize(620, 460);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Buscar (nombre o CUIT):"), this));
    TxtBuscar = new QLineEdit(this);
    TxtBuscar->setObjectName(QStringLiteral("TxtBuscar"));
    lay->addWidget(TxtBuscar);
    // Column 0 holds the CUIT and column 1 the name. Filtrar and Elegir read the cells by these
    // indexes.
    Grilla = new QTableWidget(0, 2, this);
    Grilla->setObjectName(QStringLiteral("Grilla"));
    Grilla->setHorizontalHeaderLabels({QStringLiteral("CUIT"), QStringLiteral("Nombre")});
    Grilla->horizontalHeader()->setStretchLastSection(true);
    Grilla->verticalHeader()->hide();
    Grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    Grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grilla->setColumnWidth(0, 130);
    lay->addWidget(Grilla);
    lay->addWidget(new QLabel(seleccionar ? QStringLiteral("[ENTER] Seleccionar - [ESC] Salir")
                                          : QStringLiteral("[ESC] Salir"),
                              this));
    // The filter is installed on both children, so a key pressed in either reaches eventFilter
    // before the widget handles it.
    TxtBuscar->installEventFilter(this);
    Grilla->installEventFilter(this);
    connect(TxtBuscar, &QLineEdit::textChanged, this, &FrmClientes::Filtrar);
    // A double click goes through Elegir, so it does nothing outside pick mode.
    connect(Grilla, &QTableWidget::cellDoubleClicked, this, [this] { Elegir(); });
}

void FrmClientes::Cargar() {
    // The grid is emptied before the broker check, so a dialog with no data-access component shows
    // an empty grid.
    Grilla->setRowCount(0);
    if (!broker_) return;
    try {
        auto cn = broker_->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
        cn->Sql = QStringLiteral("select cuit, nombre from clientes order by nombre");
        EntityStore::Recordset rs;
        if (cn->crearrs(rs)) {
            // Rows are sized up front from RecordCount and then filled by index while the
            // recordset is walked.
            Grilla->setRowCount(rs.RecordCount());
            for (int fila = 0; !rs.Eof(); rs.MoveNext(), ++fila) {
                Grilla->setItem(fila, 0, new QTableWidgetItem(rs.Fields(QStringLiteral("cuit")).toString()));
                Grilla->setItem(fila, 1,
                                new QTableWidgetItem(rs.Fields(QStringLiteral("nombre")).toString()));
            }
        }
        // Selecting the first row lets Enter choose it without the user touching the grid.
        if (Grilla->rowCount() > 0) Grilla->selectRow(0);
    } catch (const AppError& e) {
        // A data-access error is reported in a critical message box. The dialog still opens with
        // whatever rows were already added.
        UiHost::MsgBox(ErrorReport::Procedimiento(e, QStringLiteral("Cargar"), QStringLiteral("FrmClientes")),
                       UiHost::vbCritical);
    }
}

void FrmClientes::Filtrar(const QString& texto) {
    // A row shows when the trimmed text is a case-insensitive prefix of either column. For
    // example, "30" keeps every row whose CUIT begins with 30. Blank text shows all rows.
    const QString t = texto.trimmed();
    int primera = -1;
    for (int fila = 0; fila < Grilla->rowCount(); ++fila) {
        const bool ve = t.isEmpty() || Grilla->item(fila, 0)->text().startsWith(t, Qt::CaseInsensitive) ||
                        Grilla->item(fila, 1)->text().startsWith(t, Qt::CaseInsensitive);
        Grilla->setRowHidden(fila, !ve);
        // The first visible row becomes the selection. When no row is visible, the selection is
        // cleared so that Elegir has nothing to choose.
        if (ve && primera < 0) primera = fila;
    }
    if (primera >= 0)
        Grilla->selectRow(primera);
    else
        Grilla->clearSelection();
}

void FrmClientes::Elegir() {
    if (!seleccionar_) return;
    const auto filas = Grilla->selectionModel()->selectedRows();
    // Guards against a selection left on a row the filter has since hidden.
    if (filas.isEmpty() || Grilla->isRowHidden(filas.first().row())) return;
    cuitElegido = Grilla->item(filas.first().row(), 0)->text();
    nombreElegido = Grilla->item(filas.first().row(), 1)->text();
    accept();
}

bool FrmClientes::eventFilter(QObject* o, QEvent* e) {
    // Only key presses are intercepted; every other event goes to the base class.
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    switch (VbKeys::KeyCode(static_cast<QKeyEvent*>(e))) {
    // Escape clears the choice before rejecting, so the picker reads blanks.
    case VbKeys::vbKeyEscape:
        cuitElegido.clear();
        nombreElegido.clear();
        reject();
        return true;
    case VbKeys::vbKeyReturn:
        Elegir();
        return true;
    case VbKeys::vbKeyDown:
    case VbKeys::vbKeyUp:
        // Up or Down in the search box moves focus to the grid and forwards the same key event, so
        // the selection moves one row while the user keeps typing. Inside the grid these keys fall
        // through to normal handling.
        if (o == TxtBuscar) {
            Grilla->setFocus();
            QApplication::sendEvent(Grilla, e);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace ClientDirectory
