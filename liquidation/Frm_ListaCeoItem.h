#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QTableWidget;

// "Certificados de Origen del Item": the certificate-of-origin lines of the
// item shown, in a larger grid, until Escape. It only displays.
class Frm_ListaCeoItem : public QDialog {
    Q_OBJECT
public:
    explicit Frm_ListaCeoItem(QWidget* parent = nullptr);

    // A fresh window over the item window with these lines (nothing when there
    // are none), shown modally.
    static void Mostrar(QWidget* ventanaItem, const QStringList& lineas);

    // Header "Certificados de Origen", then one row per line.
    QTableWidget* MSFGCertificadosOrigenDelItem;
    QLabel* LblMenu;

    // Appends one line in the first column.
    void AddCeoDelItem(const QString& linea);
    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void anchoPrimeraColumna();
};
