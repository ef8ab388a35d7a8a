/*
 * Backs the internos grid with a flat model whose rows can be grouped under headings by one
 * column's value. vista_ maps each displayed row either to an index into filas_ or, as a negative
 * code, to a group heading. cargar fills the rows and groups, and sort reorders orden_ or each
 * group's members. Both then rebuild vista_ through armarVista, while quitarFila only takes a row
 * out of the display. InternosDelegado paints the background and each row's first line.
 * GrillaInternos draws headings across the full width and the wrapped detail text under each row,
 * and gives every row one height measured from a sample.
 */
#include "internos/InternosModelo.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <map>
#include <optional>

namespace {

const QColor kColorDetalle(0, 102, 102);
const QColor kFondoGrupo(255, 209, 163);
const QColor kTextoGrupo(0, 0, 255);
const int kMargen = 2; // pixels (30 twips) added under the detail text

// Headings of the columns, in order; the operation-type, flag and detail
// columns have none.
const char* const kTitulos[InternosModelo::kColumnas] = {
    "", "Interno", "SubRegimen", "", "Despachante", "Cliente", "Vendedor", "detalle"};

// Compares two texts ignoring case, runs of digits by their value ("IM-9" before "IM-10").
int compararNatural(const QString& a, const QString& b) {
    // Example: "IM-9" against "IM-10" matches up to the digits. The runs "9" and "10" differ in
    // length (1 against 2), so the result is -1. Leading zeros are skipped first, so "IM-007" and
    // "IM-7" compare equal.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype fi = i, fj = j;
            while (fi < a.size() && a[fi] == QLatin1Char('0'))
                ++fi;
            while (fj < b.size() && b[fj] == QLatin1Char('0'))
                ++fj;
            qsizetype ei = fi, ej = fj;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // With leading zeros gone, a longer run of digits is the larger number; runs of equal
            // length compare digit by digit.
            if (ei - fi != ej - fj) return ei - fi < ej - fj ? -1 : 1;
            const int c = QStringView(a).mid(fi, ei - fi).compare(QStringView(b).mid(fj, ej - fj));
            if (c != 0) return c;
            i = ei;
            j = ej;
            continue;
        }
        const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // When one text is a prefix of the other, the shorter one sorts first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// Turns CRLF into LF, so the detail is measured and drawn with the same line breaks.
QString paraMostrar(QString t) {
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

InternosModelo::InternosModelo(QObject* parent) : QAbstractItemModel(parent) {}

void InternosModelo::setFuentes(const QFont& fila, const QFont& detalle, const QFont& normal) {
    fuenteFila_ = fila;
    fuenteDetalle_ = detalle;
    fuenteNormal_ = normal;
}

void InternosModelo::setImagenes(const QIcon& importacion, const QIcon& exportacion) {
    imagenes_[0] = importacion;
    imagenes_[1] = exportacion;
}

// Returns a reference, so columns without text (the flag column) get a static empty string that
// stays valid after the call.
const QString& InternosModelo::texto(const FilaInterno& f, int columna) {
    static const QString kNinguno;
    switch (columna) {
    case ColInterno:
        return f.interno;
    case ColSubRegimen:
        return f.subregimen;
    case ColTipo:
        return f.tipo;
    case ColDespachante:
        return f.despachante;
    case ColCliente:
        return f.cliente;
    case ColVendedor:
        return f.vendedor;
    case ColDetalle:
        return f.detalle;
    default:
        return kNinguno;
    }
}

// Replaces every row at once. orden_ starts in the search's order, and when columnaGrupo is 0 or
// more the rows are gathered under one heading per case-folded value of that column.
void InternosModelo::cargar(std::vector<FilaInterno> filas, int columnaGrupo) {
    beginResetModel();
    filas_ = std::move(filas);
    columnaGrupo_ = columnaGrupo;
    conColumnas_ = true;
    orden_.resize(filas_.size());
    for (size_t i = 0; i < filas_.size(); ++i)
        orden_[i] = static_cast<int>(i);
    grupos_.clear();
    if (columnaGrupo_ >= 0) {
        // One heading per value, headings in ascending order of their value
        // (ignoring case, as the database compares), rows in the search's order.
        std::map<QString, size_t> porClave;
        for (size_t i = 0; i < filas_.size(); ++i) {
            const QString valor = texto(filas_[i], columnaGrupo_);
            const QString clave = valor.toCaseFolded();
            auto it = porClave.find(clave);
            if (it == porClave.end()) {
                // The heading shows the spelling of the first row seen with that key. For example,
                // "ACME" then "acme" make one group shown as "ACME".
                it = porClave.emplace(clave, grupos_.size()).first;
                grupos_.push_back({valor, {}});
            }
            grupos_[it->second].miembros.push_back(static_cast<int>(i));
        }
        std::vector<Grupo> ordenados;
        ordenados.reserve(grupos_.size());
        // std::map walks its keys in ascending order, so this puts the headings in key order while
        // each group keeps its rows in search order.
        for (const auto& [clave, pos] : porClave)
            ordenados.push_back(std::move(grupos_[pos]));
        grupos_ = std::move(ordenados);
    }
    armarVista();
    endResetModel();
}

void InternosModelo::limpiar() {
    beginResetModel();
    filas_.clear();
    orden_.clear();
    grupos_.clear();
    vista_.clear();
    columnaGrupo_ = -1;
    conColumnas_ = false;
    endResetModel();
}

// Heading g is stored as -g-1, so group 0 is -1 and never collides with row 0. Example: groups of
// rows {0,2} and {1} give [-1, 0, 2, -2, 1].
void InternosModelo::armarVista() {
    vista_.clear();
    if (columnaGrupo_ < 0) {
        vista_ = orden_;
        return;
    }
    vista_.reserve(filas_.size() + grupos_.size());
    for (size_t g = 0; g < grupos_.size(); ++g) {
        vista_.push_back(-static_cast<int>(g) - 1);
        vista_.insert(vista_.end(), grupos_[g].miembros.begin(), grupos_[g].miembros.end());
    }
}

bool InternosModelo::esGrupo(const QModelIndex& indice) const {
    return indice.isValid() && indice.row() < static_cast<int>(vista_.size()) && vista_[indice.row()] < 0;
}

const FilaInterno* InternosModelo::fila(const QModelIndex& indice) const {
    if (!indice.isValid() || indice.row() >= static_cast<int>(vista_.size())) return nullptr;
    const int v = vista_[indice.row()];
    return v < 0 ? nullptr : &filas_[v];
}

QString InternosModelo::tituloGrupo(const QModelIndex& indice) const {
    if (!esGrupo(indice)) return QString();
    // Undoes the heading code, for example -(-2)-1 = 1 for the second group.
    const auto& g = grupos_[-vista_[indice.row()] - 1];
    const QString titulo = QString::fromLatin1(kTitulos[columnaGrupo_]);
    const QString valor = g.valor.isEmpty() ? QStringLiteral("(sin dato)") : g.valor;
    // Example: grouping by Cliente, a group valued "X" with 3 rows reads "Cliente: X  (3)". A
    // column with an empty heading shows only the value and count.
    return (titulo.isEmpty() ? valor : titulo + QStringLiteral(": ") + valor) +
           QStringLiteral("  (%1)").arg(g.miembros.size());
}

QString InternosModelo::interno(const QModelIndex& indice) const {
    const FilaInterno* f = fila(indice);
    return f ? f->interno : QString();
}

QModelIndex InternosModelo::primera() const {
    return rowCount() > 0 ? index(0, 0) : QModelIndex();
}

// Headings and invalid indexes are ignored. A group that loses a row keeps its heading, and its
// count drops by one because it is the size of miembros.
void InternosModelo::quitarFila(const QModelIndex& indice) {
    const FilaInterno* f = fila(indice);
    if (!f) return;
    const int v = vista_[indice.row()];
    beginRemoveRows(QModelIndex(), indice.row(), indice.row());
    // The row's data stay in filas_; only its place in the display goes.
    for (auto& g : grupos_)
        g.miembros.erase(std::remove(g.miembros.begin(), g.miembros.end(), v), g.miembros.end());
    // Also removed from orden_, so a later ungrouped sort or armarVista does not bring the row
    // back.
    orden_.erase(std::remove(orden_.begin(), orden_.end(), v), orden_.end());
    vista_.erase(vista_.begin() + indice.row());
    endRemoveRows();
}

QModelIndex InternosModelo::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= static_cast<int>(vista_.size()) || column < 0 ||
        column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex InternosModelo::parent(const QModelIndex&) const {
    return {};
}

int InternosModelo::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(vista_.size());
}

int InternosModelo::columnCount(const QModelIndex&) const {
    // Reports no columns until the first cargar and again after limpiar, so the header shows
    // nothing over an empty grid.
    return conColumnas_ ? kColumnas : 0;
}

QVariant InternosModelo::data(const QModelIndex& indice, int role) const {
    if (!indice.isValid()) return {};
    const int col = indice.column();
    if (esGrupo(indice)) {
        switch (role) {
        case Qt::DisplayRole:
            return QVariant(); // the grid draws the heading across the row
        case Qt::FontRole:
            return fuenteFila_;
        case Qt::BackgroundRole:
            return kFondoGrupo;
        case Qt::ForegroundRole:
            return kTextoGrupo;
        case RolEsGrupo:
            return true;
        default:
            return {};
        }
    }
    const FilaInterno* f = fila(indice);
    if (!f) return {};
    switch (role) {
    case Qt::DisplayRole:
        // The flag column shows only its icon, never text.
        if (col == ColFlag) return {};
        if (col == ColDetalle) return paraMostrar(f->detalle);
        return texto(*f, col);
    case RolDetalle:
        return f->detalle;
    case RolEsGrupo:
        return false;
    case Qt::DecorationRole:
        // imagen 0 is the import icon and 1 the export icon, as given to setImagenes; any other
        // value shows no icon.
        if (col == ColFlag && (f->imagen == 0 || f->imagen == 1)) return imagenes_[f->imagen];
        return {};
    case Qt::FontRole:
        if (col == ColInterno || col == ColSubRegimen || col == ColDespachante) return fuenteFila_;
        if (col == ColDetalle) return fuenteDetalle_;
        return fuenteNormal_;
    case Qt::ForegroundRole:
        if (col == ColDetalle) return kColorDetalle;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant InternosModelo::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(kTitulos[section]);
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags InternosModelo::flags(const QModelIndex& indice) const {
    if (!indice.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Before sorting, each persistent index is recorded by what it points at: a filas_ index or
// heading code, or INT_MIN when its row is past the end. This lets the selection follow its rows
// afterwards.
void InternosModelo::sort(int column, Qt::SortOrder order) {
    if (!conColumnas_ || column < 0 || column >= kColumnas) return;
    emit layoutAboutToBeChanged();
    const QModelIndexList antes = persistentIndexList();
    std::vector<int> vistaAntes;
    vistaAntes.reserve(antes.size());
    for (const QModelIndex& i : antes)
        vistaAntes.push_back(i.row() < int(vista_.size()) ? vista_[i.row()] : INT_MIN);

    // The Interno column compares numbers inside the text by their value
    // ("IM-9" before "IM-10"); the other columns compare text ignoring case.
    std::vector<QString> claves(filas_.size());
    for (size_t i = 0; i < filas_.size(); ++i)
        claves[i] = column == ColFlag ? QString::number(filas_[i].imagen) : texto(filas_[i], column);
    auto menor = [&](int a, int b) {
        const int c = column == ColInterno ? compararNatural(claves[a], claves[b])
                                           : claves[a].compare(claves[b], Qt::CaseInsensitive);
        // Descending order just flips the test. stable_sort keeps rows with equal keys in the
        // search's order.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    };
    // When grouped, rows sort only inside their own group, and the headings keep their order.
    if (columnaGrupo_ >= 0)
        for (auto& g : grupos_)
            std::stable_sort(g.miembros.begin(), g.miembros.end(), menor);
    else
        std::stable_sort(orden_.begin(), orden_.end(), menor);
    armarVista();

    // Keep the current row and the selection on the same rows.
    QModelIndexList despues;
    if (!antes.isEmpty()) {
        std::map<int, int> donde;
        // Maps each filas_ index or heading code to its new display row, so a selected heading
        // follows its group too.
        for (size_t r = 0; r < vista_.size(); ++r)
            donde[vista_[r]] = int(r);
        for (int i = 0; i < antes.size(); ++i) {
            const auto it = donde.find(vistaAntes[i]);
            // A row no longer displayed gets an invalid index, which drops it from the selection.
            despues << (it == donde.end() ? QModelIndex() : createIndex(it->second, antes[i].column()));
        }
    }
    changePersistentIndexList(antes, despues);
    emit layoutChanged();
}

// ------------------------------------------------------------------ delegate

int InternosDelegado::alturaLinea(const QFont& fuente) {
    // Example: a font 15 pixels high gives 22 (18 + 4), and one 20 pixels high gives 24.
    return std::max(QFontMetrics(fuente).height(), 18) + 4;
}

int InternosDelegado::alturaDetalle(const QString& detalle, const QFont& fuente) {
    // Wraps the text at the detail width inside a very tall box, so the height is never cut short;
    // drawRow wraps at the same width.
    return QFontMetrics(fuente)
        .boundingRect(QRect(0, 0, kAnchoDetalle, 100000), Qt::TextWordWrap | Qt::AlignLeft, paraMostrar(detalle))
        .height();
}

QSize InternosDelegado::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Once ajustarAlContenido has set a height, every row uses it; before that, the style's own
    // hint applies.
    if (alturaFila_ > 0) s.setHeight(alturaFila_);
    return s;
}

void InternosDelegado::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const auto* m = qobject_cast<const InternosModelo*>(index.model());
    // Headings and other models keep the default painting, since drawRow paints headings itself.
    if (!m || m->esGrupo(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* w = option.widget;
    QStyle* st = w ? w->style() : QApplication::style();
    // Background (and selection) over the whole row height, cell on the first line.
    st->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, w);
    QStyleOptionViewItem linea = opt;
    const QFont fuente =
        m->data(m->index(index.row(), InternosModelo::ColInterno, index.parent()), Qt::FontRole).value<QFont>();
    // The cell's text is kept to the first line, which leaves the rest of the row free for the
    // detail that drawRow draws below it.
    linea.rect.setHeight(std::min(option.rect.height(), alturaLinea(fuente)));
    st->drawControl(QStyle::CE_ItemViewItem, &linea, painter, w);
}

// ---------------------------------------------------------------------- grid

GrillaInternos::GrillaInternos(QWidget* parent) : QTreeView(parent) {
    setItemDelegate(new InternosDelegado(this));
    // With uniform heights the view takes one row's height for all, so the single height set on
    // the delegate must fit the tallest detail measured.
    setUniformRowHeights(true);
}

void GrillaInternos::ajustarAlContenido() {
    const auto* m = qobject_cast<const InternosModelo*>(model());
    auto* delegado = qobject_cast<InternosDelegado*>(itemDelegate());
    if (!m || !delegado) return;
    const int filas = m->rowCount();

    // The sample: the first rows shown, and the row with the longest text of
    // each measured column (found by length, without measuring every row).
    std::vector<int> muestra;
    // Rows that are group headings have no FilaInterno; their index yields nullptr and they are
    // skipped when measured.
    for (int r = 0; r < std::min(filas, kMuestra); ++r)
        muestra.push_back(r);
    const int columnas[] = {InternosModelo::ColInterno, InternosModelo::ColSubRegimen,
                            InternosModelo::ColDespachante, InternosModelo::ColCliente, InternosModelo::ColDetalle};
    for (int c : columnas) {
        int mayor = -1;
        qsizetype largo = -1;
        for (int r = 0; r < filas; ++r) {
            const FilaInterno* f = m->fila(m->index(r, 0));
            if (!f) continue;
            const qsizetype l = InternosModelo::texto(*f, c).size();
            if (l > largo) {
                largo = l;
                mayor = r;
            }
        }
        // Rows within the first kMuestra are already in the sample. A row that is longest in
        // several columns is added more than once, which only measures it again.
        if (mayor >= kMuestra) muestra.push_back(mayor);
    }

    // One height for every row: the first line and the tallest detail of the sample.
    const QFont fuenteFila = m->data(m->index(0, InternosModelo::ColInterno), Qt::FontRole).value<QFont>();
    int detalle = 0;
    for (int r : muestra)
        if (const FilaInterno* f = m->fila(m->index(r, 0)))
            detalle = std::max(detalle, InternosDelegado::alturaDetalle(f->detalle, m->fuenteDetalle()));
    // The first line is also at least the view font's height plus 4, so rows never come out
    // shorter than the grid's own text.
    const int linea = std::max(InternosDelegado::alturaLinea(fuenteFila), QFontMetrics(font()).height() + 4);
    delegado->setAlturaFila(linea + detalle + kMargen);

    // The automatic columns as wide as their widest text in the sample.
    const int margen = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
    for (int c : {InternosModelo::ColFlag, InternosModelo::ColInterno, InternosModelo::ColSubRegimen,
                  InternosModelo::ColDespachante, InternosModelo::ColCliente}) {
        if (c == InternosModelo::ColFlag) {
            // The flag column is only as wide as its icon.
            header()->resizeSection(c, iconSize().width() + margen);
            continue;
        }
        // Starts from the heading text's width, so no column ends up narrower than its heading.
        int ancho = QFontMetrics(header()->font()).horizontalAdvance(m->headerData(c, Qt::Horizontal).toString());
        std::optional<QFontMetrics> fm;
        for (int r : muestra) {
            const QModelIndex i = m->index(r, c);
            if (m->esGrupo(i)) continue;
            if (!fm) fm.emplace(m->data(i, Qt::FontRole).value<QFont>()); // one font per column
            ancho = std::max(ancho, fm->horizontalAdvance(m->data(i).toString()));
        }
        header()->resizeSection(c, ancho + margen);
    }
    // Vendedor is not measured; it only widens to 160 when narrower than 120.
    if (columnWidth(InternosModelo::ColVendedor) < 120) setColumnWidth(InternosModelo::ColVendedor, 160);
    // Heights are taken again from the delegate.
    scheduleDelayedItemsLayout();
}

QModelIndex GrillaInternos::filaSeleccionada() const {
    const QModelIndex i = currentIndex();
    // Column 0 is returned, so callers get the same index whichever cell was clicked.
    return i.isValid() ? i.siblingAtColumn(0) : QModelIndex();
}

void GrillaInternos::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const auto* m = qobject_cast<const InternosModelo*>(model());
    if (m && m->esGrupo(index)) {
        // A heading runs across the whole row.
        const bool elegida = selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
        painter->save();
        painter->fillRect(option.rect, elegida ? palette().color(QPalette::Highlight) : kFondoGrupo);
        QFont f = m->data(index, Qt::FontRole).value<QFont>();
        painter->setFont(f);
        painter->setPen(elegida ? palette().color(QPalette::HighlightedText) : kTextoGrupo);
        painter->drawText(option.rect.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          m->tituloGrupo(index));
        // A black rule under each heading separates it from its group's rows.
        painter->setPen(QColor(0, 0, 0));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
        return;
    }
    QTreeView::drawRow(painter, option, index);
    if (!m) return;
    const FilaInterno* f = m->fila(index);
    if (!f) return;
    // The detail starts below the first line, using the same height the delegate gave that line.
    const int arriba = InternosDelegado::alturaLinea(
        m->data(m->index(index.row(), InternosModelo::ColInterno, index.parent()), Qt::FontRole).value<QFont>());
    // The detail starts where the Interno column starts and runs across the
    // row, wrapped at the detail column's width as the row's height was measured.
    const int x = columnViewportPosition(InternosModelo::ColInterno) + 4;
    // The box is kAnchoDetalle wide, the width alturaDetalle measured with, so the wrapped text
    // fits the row height that was worked out.
    const QRect r(x, option.rect.top() + arriba, InternosDelegado::kAnchoDetalle,
                  option.rect.height() - arriba);
    painter->save();
    painter->setFont(m->fuenteDetalle());
    painter->setPen(kColorDetalle);
    painter->drawText(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                      m->data(m->index(index.row(), InternosModelo::ColDetalle, index.parent())).toString());
    painter->restore();
}
