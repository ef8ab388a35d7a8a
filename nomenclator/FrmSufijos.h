#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;

// "Sufijos": the detail report of one tariff position, filled by
// Global::DetallesDelNomenclador and shown modally. Tabs "SUFIJOS" (Grid: the
// suffix rows of the position's four levels), "DETALLES DEL NOMENCLADOR"
// (Grid2: units, duties, their sources and the marks of the position) and
// "DESCRIPCION" (the descriptions and the licence data). Read only; Escape
// closes it from any tab. Each opening is a new window with empty grids.
class FrmSufijos : public QDialog {
    Q_OBJECT
public:
    explicit FrmSufijos(QWidget* parent = nullptr);

    QTabWidget* StB;
    QTableWidget* Grid;
    QTableWidget* Grid2;
    QPlainTextEdit* Text;
    QLabel* labelLNAFechaNCM;
    QLineEdit* txtLNAPINcm;
    QLabel* labelLNA;
    QPlainTextEdit* txtLNAPI;

    // Light green, the colour of painted cells.
    static QColor VerdeClaro();

    // Appends a row to a grid, each cell aligned as the grid's "alineacion"
    // property (a list of Qt alignments per column) says; painting colours its column-0 cell.
    static int AgregarFila(QTableWidget* grid, const QStringList& textos);
    static void Pintar(QTableWidget* grid, int fila, const QColor& color);
    // Merges adjacent cells of equal text in columns 0 and 1 (vertically) and
    // the cells of the given row across the columns, as the grid's free merging did.
    static void Combinar(QTableWidget* grid, int filaTitulo);

    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Resize();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
};
