#pragma once
#include <QAbstractItemModel>
#include <QFont>
#include <QIcon>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <vector>

// One interno of the list, as the search read it.
struct FilaInterno {
    QString interno;                // column 2
    QString subregimen;             // column 3
    QString tipo;                   // column 4: "Importacion", "Exportacion" or "Otros"
    QString despachante;            // column 5
    QString cliente;                // column 6
    QString vendedor;               // column 7
    QString detalle;                // column 8, three lines joined by CR LF
    int imagen = -1;                // column 1: 0 import, 1 export, -1 none
};

// The internos grid's model: the rows of the last search, optionally grouped
// under heading rows by one column. The list is flat (a heading is a row of
// its own, followed by its rows), so even a very long list lays out at once.
// The eight columns exist only while the model holds rows (an empty search
// leaves a grid without columns).
class InternosModelo : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Columna {
        ColFlag = 0,
        ColInterno,
        ColSubRegimen,
        ColTipo,
        ColDespachante,
        ColCliente,
        ColVendedor,
        ColDetalle
    };
    static constexpr int kColumnas = 8;
    enum Rol { RolDetalle = Qt::UserRole + 1, RolEsGrupo };

    explicit InternosModelo(QObject* parent = nullptr);

    // Replaces the rows; `columnaGrupo` is the column the rows are grouped by (-1: none).
    void cargar(std::vector<FilaInterno> filas, int columnaGrupo);
    // No rows and no columns.
    void limpiar();
    // Removes the data row of an index (its heading stays).
    void quitarFila(const QModelIndex& indice);

    bool tieneColumnas() const { return conColumnas_; }
    int columnaGrupo() const { return columnaGrupo_; }
    bool esGrupo(const QModelIndex& indice) const;
    // The row behind an index, or nullptr for a heading row.
    const FilaInterno* fila(const QModelIndex& indice) const;
    // The Interno column's text of an index's row (empty for a heading row).
    QString interno(const QModelIndex& indice) const;
    // Data rows in display order (headings left out).
    int totalFilas() const { return static_cast<int>(filas_.size()); }
    // The first displayed row (a heading when grouped).
    QModelIndex primera() const;
    // The text of a heading row.
    QString tituloGrupo(const QModelIndex& indice) const;

    void setFuentes(const QFont& fila, const QFont& detalle, const QFont& normal);
    const QFont& fuenteDetalle() const { return fuenteDetalle_; }
    void setImagenes(const QIcon& importacion, const QIcon& exportacion);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& indice, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    // Sorts the rows (within their groups) by one column.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // A column's text of a row (the row keeps it; empty for the flag column).
    static const QString& texto(const FilaInterno& f, int columna);

private:
    struct Grupo {
        QString valor;
        std::vector<int> miembros;
    };
    std::vector<FilaInterno> filas_;
    std::vector<int> orden_;    // ungrouped display order
    std::vector<Grupo> grupos_; // grouped display order
    std::vector<int> vista_;    // displayed rows: a row's index in filas_, or -(group + 1) for a heading
    void armarVista();
    int columnaGrupo_ = -1;
    bool conColumnas_ = false;
    QFont fuenteFila_, fuenteDetalle_, fuenteNormal_;
    QIcon imagenes_[2];
};

// Draws a data row's cells on its first line, leaving the space below for
// the detail text. Every row has the same height, worked out once per load.
class InternosDelegado : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAnchoDetalle = 544; // the detail column's width, in pixels
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Height of a row's first line, where its cells are drawn.
    static int alturaLinea(const QFont& fuente);
    // Height of a detail text wrapped at the detail column's width.
    static int alturaDetalle(const QString& detalle, const QFont& fuente);
    void setAlturaFila(int alto) { alturaFila_ = alto; }
    int alturaFila() const { return alturaFila_; }

private:
    int alturaFila_ = 0;
};

// The grid: a tree view whose every data row carries its word-wrapped detail
// text drawn across the whole row, under the row's other cells. Rows share
// one height, so the view never lays out each row.
class GrillaInternos : public QTreeView {
    Q_OBJECT
public:
    explicit GrillaInternos(QWidget* parent = nullptr);
    // The row the grid's keys act on (the current one).
    QModelIndex filaSeleccionada() const;
    // Sets the rows' height and the automatic columns' widths for the rows
    // just loaded, measuring a small sample of them.
    void ajustarAlContenido();
    // Rows measured from the top of the list (besides the longest texts).
    static constexpr int kMuestra = 20;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
};
