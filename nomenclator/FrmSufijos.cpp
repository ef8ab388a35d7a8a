/*
 * Builds the read-only three-tab detail window and provides static helpers that callers use to
 * fill its grids: AgregarFila appends aligned rows, Pintar colours a row's first cell and Combinar
 * sets the merged spans. Escape goes through Form_KeyDown both from the window's own key handler
 * and from the event filter installed on each child control, so it closes the window whichever
 * control has the focus. Showing, resizing and changing tabs all recompute the width of Grid2's
 * last column through Form_Resize.
 */
#include "nomenclator/FrmSufijos.h"

#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Converts twips to pixels at 15 twips per pixel, rounded: 11000 twips gives 733 pixels and 100
// twips gives 7.
int px(int twips) {
    return qRound(twips / 15.0);
}

QFont fuente(const char* familia, QFont::StyleHint pista, double puntos) {
    QFont f{QString::fromLatin1(familia)};
    f.setStyleHint(pista);
    f.setPointSizeF(puntos);
    return f;
}

// Each grid starts with three columns and one row, so the first row that AgregarFila appends is
// row 1. Row height is the font height plus 6 pixels.
QTableWidget* grilla(QWidget* padre, const char* nombre, const QFont& f) {
    auto* g = new QTableWidget(padre);
    g->setObjectName(QLatin1String(nombre));
    g->setFont(f);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(false);
    g->setWordWrap(false);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    // The design state: a header row and one empty row, three columns.
    g->setColumnCount(3);
    g->setRowCount(1);
    return g;
}
} // namespace

QColor FrmSufijos::VerdeClaro() {
    return QColor(214, 237, 214);
}

FrmSufijos::FrmSufijos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSufijos"));
    setWindowTitle(QStringLiteral("Sufijos"));
    setSizeGripEnabled(true);
    const QFont tahoma = fuente("Tahoma", QFont::SansSerif, 8.25);
    setFont(tahoma);

    StB = new QTabWidget(this);
    StB->setObjectName(QStringLiteral("StB"));
    auto* pagina = new QWidget(StB);
    Grid = grilla(pagina, "Grid", fuente("MS Sans Serif", QFont::SansSerif, 8.25));
    auto* capa1 = new QVBoxLayout(pagina);
    capa1->addWidget(Grid);
    StB->addTab(pagina, QStringLiteral("SUFIJOS"));

    auto* pagina2 = new QWidget(StB);
    Grid2 = grilla(pagina2, "Grid2", fuente("Courier New", QFont::Monospace, 9));
    auto* capa2 = new QVBoxLayout(pagina2);
    capa2->addWidget(Grid2);
    StB->addTab(pagina2, QStringLiteral("DETALLES DEL NOMENCLADOR"));

    auto* pagina3 = new QWidget(StB);
    Text = new QPlainTextEdit(pagina3);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setReadOnly(true);
    Text->setFont(tahoma);
    labelLNAFechaNCM = new QLabel(
        QStringLiteral("Licencia No Automática (Datos 5TA ENMIENDA, con fecha de NCM de menú principal):"), pagina3);
    labelLNAFechaNCM->setObjectName(QStringLiteral("labelLNAFechaNCM"));
    txtLNAPINcm = new QLineEdit(pagina3);
    txtLNAPINcm->setObjectName(QStringLiteral("txtLNAPINcm"));
    txtLNAPINcm->setReadOnly(true);
    txtLNAPINcm->setFont(tahoma);
    labelLNA = new QLabel(QStringLiteral("Licencia No Automática (Datos con fecha LNAPI de menú principal):"), pagina3);
    labelLNA->setObjectName(QStringLiteral("labelLNA"));
    txtLNAPI = new QPlainTextEdit(pagina3);
    txtLNAPI->setObjectName(QStringLiteral("txtLNAPI"));
    txtLNAPI->setReadOnly(true);
    txtLNAPI->setFont(tahoma);
    auto* capa3 = new QVBoxLayout(pagina3);
    capa3->addWidget(Text, 1);
    capa3->addWidget(labelLNAFechaNCM);
    capa3->addWidget(txtLNAPINcm);
    capa3->addWidget(labelLNA);
    capa3->addWidget(txtLNAPI, 2);
    StB->addTab(pagina3, QStringLiteral("DESCRIPCION"));

    // The starting size is 733 by 500 pixels.
    resize(px(11000), px(7500));
    // Changing tabs recomputes Grid2's value column, so it is sized again when the details tab is
    // shown.
    connect(StB, &QTabWidget::currentChanged, this, [this] { Form_Resize(); });
    // The window sees Escape whichever control has the focus.
    for (QWidget* w : {static_cast<QWidget*>(StB), static_cast<QWidget*>(Grid), static_cast<QWidget*>(Grid2),
                       static_cast<QWidget*>(Text), static_cast<QWidget*>(txtLNAPINcm),
                       static_cast<QWidget*>(txtLNAPI)})
        w->installEventFilter(this);
}

// The new row always goes at the end, and its index is returned. textos.value(c) gives an empty
// string for a missing entry, so a short list leaves the trailing cells blank and extra entries
// are ignored. A column with no entry in "alineacion", or a grid without that property, is aligned
// left and vertically centred.
int FrmSufijos::AgregarFila(QTableWidget* grid, const QStringList& textos) {
    const int fila = grid->rowCount();
    grid->insertRow(fila);
    for (int c = 0; c < grid->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(textos.value(c));
        const QVariant alineacion = grid->property("alineacion").toList().value(c);
        item->setTextAlignment(alineacion.isValid() ? Qt::Alignment(alineacion.toInt())
                                                    : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        grid->setItem(fila, c, item);
    }
    return fila;
}

// Only the cell in column 0 is coloured. Nothing happens when that cell has no item.
void FrmSufijos::Pintar(QTableWidget* grid, int fila, const QColor& color) {
    if (auto* item = grid->item(fila, 0)) item->setBackground(color);
}

// Spans are cleared first, so a repeated call replaces the earlier merging instead of adding to
// it. The title row never starts or joins a vertical run. Example: with title row 0 and column 0
// texts "A", "A", "B" in rows 1 to 3, rows 1 and 2 become one cell. Cells without an item read as
// empty text, so adjacent empty cells merge as well.
void FrmSufijos::Combinar(QTableWidget* grid, int filaTitulo) {
    grid->clearSpans();
    if (filaTitulo >= 0 && filaTitulo < grid->rowCount()) grid->setSpan(filaTitulo, 0, 1, grid->columnCount());
    auto texto = [grid](int f, int c) {
        const QTableWidgetItem* i = grid->item(f, c);
        return i ? i->text() : QString();
    };
    for (int c = 0; c < 2 && c < grid->columnCount(); ++c) {
        int desde = 0;
        while (desde < grid->rowCount()) {
            int hasta = desde + 1;
            if (desde != filaTitulo)
                while (hasta < grid->rowCount() && hasta != filaTitulo && texto(hasta, c) == texto(desde, c))
                    ++hasta;
            if (hasta - desde > 1) grid->setSpan(desde, c, hasta - desde, 1);
            desde = hasta;
        }
    }
}

// Gives the SUFIJOS grid the focus so the keys act on it from the start.
void FrmSufijos::Form_Activate() {
    UiHost::MousePointer(UiHost::vbArrow);
    Grid->setFocus(Qt::OtherFocusReason);
}

// Setting KeyCode to 0 is the signal that eventFilter and keyPressEvent read to consume the key.
// Any other key is left untouched.
void FrmSufijos::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    reject();
}

void FrmSufijos::Form_Resize() {
    // The value column of the details takes the rest of the width.
    const int resto = StB->width() - px(100) - Grid2->columnWidth(0) - Grid2->columnWidth(1) - px(350);
    if (resto > 0) Grid2->setColumnWidth(2, resto);
}

// Key presses in the child controls pass through Form_KeyDown with Shift as 0. Returning true
// keeps Escape away from the control itself.
bool FrmSufijos::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        int code = VbKeys::KeyCode(static_cast<QKeyEvent*>(evento));
        Form_KeyDown(code, 0);
        if (code == 0) return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Keys that reach the dialog directly are passed on to QDialog's default handling unless
// Form_KeyDown consumed them.
void FrmSufijos::keyPressEvent(QKeyEvent* evento) {
    int code = VbKeys::KeyCode(evento);
    Form_KeyDown(code, VbKeys::Shift(evento));
    if (code == 0) return;
    QDialog::keyPressEvent(evento);
}

void FrmSufijos::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    // The tabs keep a margin of about 100 twips on each side. The size is clamped at zero for very
    // small windows. Form_Resize runs afterwards so that it reads the new tab width.
    StB->setGeometry(px(100), px(100), std::max(0, width() - px(200)), std::max(0, height() - px(200)));
    Form_Resize();
}

// The base class runs first. Then the details column is sized and the focus goes to Grid.
void FrmSufijos::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    Form_Resize();
    Form_Activate();
}
