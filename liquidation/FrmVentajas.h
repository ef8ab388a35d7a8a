#pragma once
#include <QDialog>
#include <QString>

class QListWidget;

namespace Global {
// The code chosen in FrmVentajas; empty when nothing was chosen.
extern QString gVentajaSeleccionada;
} // namespace Global

// The code picker of an item's additional information and advantages: one
// fixed-pitch list, each row the code padded to column 18 and the description
// in capitals; Enter or a double click chooses, Escape chooses nothing.
class FrmVentajas : public QDialog {
    Q_OBJECT
public:
    // The codes of table `informacion` or of table `ventajas`.
    enum class Tabla { Informacion, Ventajas };

    explicit FrmVentajas(QWidget* parent = nullptr);

    // Fills the picker with the table's codes and shows it over the item
    // window; the chosen code (trimmed), empty when none.
    static QString Elegir(QWidget* ventanaItem, Tabla tabla);
    // A row of the list: the code, blanks up to column 18, the description in capitals.
    static QString Fila(const QString& codigo, const QString& descripcion);

    QListWidget* Lst;

    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Seleccionar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
};
