/*
 * Builds the query window and runs its two searches. The constructor lays out two frames, each
 * holding a box and a Buscar button, above a LstResult tree view that shows a
 * ResultadoConsultaModelo. CmdBuscar_Click and Command1_Click check the typed text and call
 * buscar, which reads the matching NCM rows and reloads the model. One event filter on the five
 * controls turns focus changes into the Got/LostFocus handlers that keep predeterminado_. The same
 * filter turns Escape and Enter into closing the window, pressing a button, or opening
 * DetallesDelNomenclador for the current row.
 */
#include "nomenclator/FrmConsultas.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "nomenclator/GlobalNomenclador.h"
#include "nomenclator/Posicion.h"
#include "platform/AppError.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QAbstractTableModel>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <vector>

namespace {
// Twips to pixels at 15 per pixel, rounded: 1200 gives 80, and 5880 gives 392.
int px(int twips) {
    return qRound(twips / 15.0);
}

// Rows tall enough for the descriptions' capitals with accents and tildes
// ("NIÑOS"): at the small fonts of the list these marks rise above the font's
// ascent, and a row as tall as the font's line would cut them off. The text is
// centred in its row, so the overshoot is given above and below, plus a
// pixel of air on each side.
class FilaConAcentos : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        QSize s = QStyledItemDelegate::sizeHint(opcion, indice);
        const QFontMetrics& fm = opcion.fontMetrics;
        // sobresale is how far the accented capitals rise above the font's ascent, floored at 0.
        // For example, a box top of -13 with an ascent of 11 gives 2.
        const int sobresale = std::max(0, -fm.boundingRect(QStringLiteral("ÑÁÉÍÓÚ")).top() - fm.ascent());
        // Continuing the example, a 13-pixel font line becomes 13 + 4 + 2 = 19, unless the base
        // hint is already taller.
        s.setHeight(std::max(s.height(), fm.height() + 2 * sobresale + 2));
        return s;
    }
};
} // namespace

// The rows of the last search: the position and its two descriptions.
class ResultadoConsultaModelo : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    struct Fila {
        QString posicion, descripcion;
    };
    // Replaces every row at once inside a model reset, so the view drops its current index and
    // selection.
    void cargar(std::vector<Fila> filas) {
        beginResetModel();
        filas_ = std::move(filas);
        endResetModel();
    }
    // No bounds check is made: i must be from 0 to rowCount() - 1.
    const Fila& fila(int i) const { return filas_[static_cast<size_t>(i)]; }
    int rowCount(const QModelIndex& padre = {}) const override {
        // A flat table: a valid parent has no children.
        return padre.isValid() ? 0 : static_cast<int>(filas_.size());
    }
    int columnCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& i, int rol) const override {
        // The tooltip repeats the cell text, so a description cut off by the column width can
        // still be read.
        if (!i.isValid() || (rol != Qt::DisplayRole && rol != Qt::ToolTipRole)) return {};
        const Fila& f = fila(i.row());
        // Column 0 is the position; any other column gives the description.
        return i.column() == 0 ? f.posicion : f.descripcion;
    }
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override {
        if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
        return seccion == 0 ? QStringLiteral("Posición SIM") : QStringLiteral("Descripción NCM");
    }

private:
    std::vector<Fila> filas_;
};

FrmConsultas::FrmConsultas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmConsultas"));
    setWindowTitle(QStringLiteral("Consultas"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    // Both frames share the same top and size, 5700 by 1050 twips, which is 380 by 70 pixels; only
    // their x differs.
    auto marco = [this](const char* nombre, int x) {
        auto* f = new QGroupBox(this);
        f->setObjectName(QLatin1String(nombre));
        f->setGeometry(px(x), px(60), px(5700), px(1050));
        return f;
    };
    Frame1 = marco("Frame1", 60);
    Frame2 = marco("Frame2", 5880);
    // Places the same label, box and button geometry inside whichever frame it is given, and
    // returns the new widgets through the reference parameters.
    auto armar = [](QGroupBox* f, QLabel*& etiqueta, const char* nombreEtiqueta, const QString& texto,
                    QLineEdit*& caja, const char* nombreCaja, QPushButton*& boton, const char* nombreBoton) {
        etiqueta = new QLabel(texto, f);
        etiqueta->setObjectName(QLatin1String(nombreEtiqueta));
        etiqueta->setGeometry(px(120), px(240), px(1300), px(255));
        caja = new QLineEdit(f);
        caja->setObjectName(QLatin1String(nombreCaja));
        caja->setGeometry(px(120), px(540), px(3900), px(315));
        boton = new QPushButton(QStringLiteral("Buscar"), f);
        boton->setObjectName(QLatin1String(nombreBoton));
        boton->setGeometry(px(4200), px(500), px(1335), px(390));
        // Without auto-default, focusing a button never makes it the default; the default is only
        // what fijarPredeterminado sets.
        boton->setAutoDefault(false);
    };
    armar(Frame1, Label1, "Label1", QStringLiteral("Ingrese SIM"), TxtSIM, "TxtSIM", CmdBuscar, "CmdBuscar");
    armar(Frame2, Label2, "Label2", QStringLiteral("Descripción"), TxtDescripcion, "TxtDescripcion", Command1,
          "Command1");

    modelo_ = new ResultadoConsultaModelo(this);
    LstResult = new QTreeView(this);
    LstResult->setObjectName(QStringLiteral("LstResult"));
    LstResult->setModel(modelo_);
    LstResult->setFont(tahoma);
    LstResult->setItemDelegate(new FilaConAcentos(LstResult));
    LstResult->setRootIsDecorated(false);
    // With uniform heights the view takes every row's height from the first one, which the
    // delegate has already made tall enough.
    LstResult->setUniformRowHeights(true);
    LstResult->setItemsExpandable(false);
    LstResult->setAllColumnsShowFocus(true);
    LstResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstResult->setSelectionMode(QAbstractItemView::SingleSelection);
    LstResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With no stretch the widths below hold at 120 and 600 pixels; buscar later widens column 1 to
    // fill the view.
    LstResult->header()->setStretchLastSection(false);
    LstResult->setColumnWidth(0, px(1800));
    LstResult->setColumnWidth(1, px(9000));
    setTabOrder(TxtSIM, CmdBuscar);
    setTabOrder(CmdBuscar, TxtDescripcion);
    setTabOrder(TxtDescripcion, Command1);
    setTabOrder(Command1, LstResult);
    // sizeHint gives 784 by 453 pixels, from 11760 and 6800 twips.
    resize(sizeHint());

    // Form_Load: each search box gets the shared field behaviour.
    oSIM = new ClCntrl(this);
    oSIM->sLinkText(TxtSIM);
    oDescripcion = new ClCntrl(this);
    oDescripcion->sLinkText(TxtDescripcion);

    connect(CmdBuscar, &QPushButton::clicked, this, [this] { CmdBuscar_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(LstResult, &QTreeView::doubleClicked, this, [this] { LstResult_DblClick(); });
    // Installed after the links, so the window sees its controls' keys (and Enter) first.
    for (QWidget* w : {static_cast<QWidget*>(TxtSIM), static_cast<QWidget*>(TxtDescripcion),
                       static_cast<QWidget*>(CmdBuscar), static_cast<QWidget*>(Command1),
                       static_cast<QWidget*>(LstResult)})
        w->installEventFilter(this);
}

FrmConsultas::~FrmConsultas() = default;

int FrmConsultas::Filas() const {
    return modelo_->rowCount();
}

// fila must be a valid row, because the model's fila does not check it.
QString FrmConsultas::Posicion(int fila) const {
    return modelo_->fila(fila).posicion;
}

QString FrmConsultas::Descripcion(int fila) const {
    return modelo_->fila(fila).descripcion;
}

QPushButton* FrmConsultas::BotonPredeterminado() const {
    return predeterminado_;
}

// One button carries the default look, or none for nullptr. This pointer is what the event filter
// presses on Enter.
void FrmConsultas::fijarPredeterminado(QPushButton* boton) {
    predeterminado_ = boton;
    CmdBuscar->setDefault(boton == CmdBuscar);
    Command1->setDefault(boton == Command1);
}

void FrmConsultas::descargar() {
    // As an MDI child the window closes its frame; otherwise it closes itself.
    QWidget* marco = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    marco->close();
}

// ------------------------------------------------------------------ handlers

void FrmConsultas::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    descargar();
}

void FrmConsultas::Form_Resize() {
    const int arriba = px(1200);
    // At 80 pixels of height or less, the list keeps its old geometry.
    if (height() - arriba <= 0) return;
    // The list takes the full width and all the height below the 80-pixel search area.
    LstResult->setGeometry(0, arriba, width(), height() - arriba);
}

void FrmConsultas::TxtSIM_GotFocus() {
    fijarPredeterminado(CmdBuscar);
}

void FrmConsultas::TxtDescripcion_GotFocus() {
    fijarPredeterminado(Command1);
}

void FrmConsultas::TxtDescripcion_LostFocus() {
    // Clears the default only when it is still Command1. TxtSIM has no such handler, so CmdBuscar
    // stays the default after focus leaves TxtSIM.
    if (predeterminado_ == Command1) fijarPredeterminado(nullptr);
}

void FrmConsultas::CmdBuscar_Click() {
    // The hourglass shows before the check. The early return puts the arrow back itself, and
    // buscar does so at its end.
    UiHost::MousePointer(UiHost::vbHourglass);
    QString texto = Texto::Trim(TxtSIM->text());
    if (texto.isEmpty()) {
        UiHost::MsgBox(QStringLiteral("Debe ingresar una posición"));
        UiHost::MousePointer(UiHost::vbArrow);
        return;
    }
    // Commas become dots, so "8471,30" is searched as "8471.30".
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    buscar(false, texto);
}

void FrmConsultas::Command1_Click() {
    UiHost::MousePointer(UiHost::vbHourglass);
    const QString texto = Texto::Trim(TxtDescripcion->text());
    // The length is counted after trimming, so "  ab  " is rejected.
    if (texto.size() < 3) {
        UiHost::MsgBox(QStringLiteral("Debe ingresar al menos 3 caracteres para buscar una posición"));
        UiHost::MousePointer(UiHost::vbArrow);
        return;
    }
    buscar(true, texto);
}

void FrmConsultas::buscar(bool porDescripcion, const QString& texto) {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
        // The column names are digits, so they are quoted.
        const QString columnas = QStringLiteral("\"001\", \"002\", \"003\", \"004\", \"010\"");
        EntityStore::Recordset rs;
        if (porDescripcion)
            Posicion::LeerPorDescripcion(*cn, columnas, Texto::PatronLike(texto, Texto::Like::Contiene), rs);
        else
            Posicion::LeerPorComienzo(*cn, columnas, Texto::PatronLike(texto, Texto::Like::Comienzo), rs);
        // The separator depends on the search: " -- " for descriptions and " - - " for codes.
        const QString separador = porDescripcion ? QStringLiteral(" -- ") : QStringLiteral(" - - ");
        // The list is hidden while loading and shown again on both the success path and the error
        // path.
        LstResult->setVisible(false);
        const auto& f = *Global::gFormat;
        std::vector<ResultadoConsultaModelo::Fila> filas;
        filas.reserve(static_cast<size_t>(rs.RecordCount()));
        for (; !rs.Eof(); rs.MoveNext())
            filas.push_back({Posicion::Unir(f.EsNull(rs.Fields(QStringLiteral("001"))),
                                            f.EsNull(rs.Fields(QStringLiteral("002"))),
                                            f.EsNull(rs.Fields(QStringLiteral("003")))),
                             f.EsNull(rs.Fields(QStringLiteral("010"))) + separador +
                                 f.EsNull(rs.Fields(QStringLiteral("004")))});
        // With no rows the list is left empty, and the focus and the default button stay as they
        // were.
        modelo_->cargar(std::move(filas));
        LstResult->setVisible(true);
        if (Filas() > 0) {
            // Clearing the default first matters because the event filter presses a default button
            // on Enter before it checks for the list. A kept default would rerun the search
            // instead of opening the details.
            fijarPredeterminado(nullptr);
            LstResult->setFocus(Qt::OtherFocusReason);
            LstResult->setCurrentIndex(modelo_->index(0, 0));
            // Column 1 takes the rest of the view's width after column 0 and 8 pixels, and is
            // never negative.
            LstResult->setColumnWidth(1, std::max(0, LstResult->width() - LstResult->columnWidth(0) - px(120)));
        }
    } catch (const AppError& e) {
        // On an error the previous rows stay in the model, since cargar runs only after every
        // record is read.
        UiHost::MsgBox(e.Description);
        LstResult->setVisible(true);
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

void FrmConsultas::LstResult_DblClick() {
    // Needs rows and a valid current index. The position is copied into a local because
    // DetallesDelNomenclador takes it by non-const reference.
    if (Filas() == 0) return;
    const QModelIndex actual = LstResult->currentIndex();
    if (!actual.isValid()) return;
    QString posicion = Posicion(actual.row());
    Global::DetallesDelNomenclador(posicion);
}

void FrmConsultas::LstResult_KeyPress(int& KeyAscii) {
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    KeyAscii = 0;
    LstResult_DblClick();
}

bool FrmConsultas::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        // Only focus moving between the window's own controls counts, as the
        // boxes' focus handlers saw it: not the window's activation or a popup.
        // The first focus the window places when it opens counts.
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        // primero is true only for the first FocusIn that any filtered control receives, whatever
        // its reason.
        const bool primero = evento->type() == QEvent::FocusIn && !focoInicialVisto_;
        if (evento->type() == QEvent::FocusIn) focoInicialVisto_ = true;
        if (primero || (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)) {
            if (evento->type() == QEvent::FocusIn && objeto == TxtSIM) TxtSIM_GotFocus();
            if (evento->type() == QEvent::FocusIn && objeto == TxtDescripcion) TxtDescripcion_GotFocus();
            if (evento->type() == QEvent::FocusOut && objeto == TxtDescripcion) TxtDescripcion_LostFocus();
        }
        // Focus events are never consumed, so the controls still handle them.
        return QWidget::eventFilter(objeto, evento);
    }
    if (evento->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    int code = VbKeys::KeyCode(k);
    // Keys with no mapped code pass straight through.
    if (code == 0) return QWidget::eventFilter(objeto, evento);
    Form_KeyDown(code, VbKeys::Shift(k));
    // Form_KeyDown zeroed Escape and the window is closing, so the key is consumed.
    if (code == 0) return true;
    // The order is: a focused button, then the default button, then the list. Enter in a box with
    // no default falls through to that box.
    if (code == VbKeys::vbKeyReturn) {
        // A focused button is pressed by Enter itself; elsewhere the default button is.
        if (auto* boton = qobject_cast<QPushButton*>(objeto)) {
            boton->click();
            return true;
        }
        if (predeterminado_) {
            predeterminado_->click();
            return true;
        }
        if (objeto == LstResult) {
            int ascii = VbKeys::vbKeyReturn;
            LstResult_KeyPress(ascii);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void FrmConsultas::keyPressEvent(QKeyEvent* evento) {
    int code = VbKeys::KeyCode(evento);
    Form_KeyDown(code, VbKeys::Shift(evento));
    // Only keys that reach the window itself, outside its filtered controls, arrive here; Escape
    // closes the window as it does in the filter.
    if (code == 0) return;
    QWidget::keyPressEvent(evento);
}

QSize FrmConsultas::sizeHint() const {
    return {px(11760), px(6800)};
}

void FrmConsultas::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // Runs after the base handler, so the list is laid out with the new size.
    Form_Resize();
}
