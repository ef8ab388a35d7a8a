#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class FilasModelo;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace EntityStore {
class Recordset;
}

// What the two article filter windows share: the field combo ("MOSTRAR
// TODO", "ARTICULO", "DESCRIPCIÓN", "POSICIÓN"), the value box and the
// search button. A search reads the articles of the window's catalogue whose
// chosen column contains the value and refills the opener's list; the
// window stays open until Escape.
class FiltroDeArticulos : public QDialog {
    Q_OBJECT
public:
    // `catalogo` is the catalogue of the window that opens the filter;
    // `destino` the list it refills.
    FiltroDeArticulos(const QString& catalogo, FilasModelo* destino, QWidget* parent);

    QLabel* Label1;
    QComboBox* CboCampo;
    QLineEdit* TxtValor;
    QPushButton* CmdBuscar;

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void CboCampo_Click();
    void CmdBuscar_Click();

    // The column each combo position searches ("" for "MOSTRAR TODO").
    static QString Columna(int posicion);

protected:
    // The statement of "MOSTRAR TODO" and the columns a field search reads
    // (the field condition and the order are added by the search).
    virtual QString SentenciaTodo() const = 0;
    virtual QString SentenciaCampo() const = 0;
    // The cells of the current row.
    virtual QStringList Celdas(const EntityStore::Recordset& rs) const = 0;
    // An amount cell: "00.00" with the user's separator; a Null amount gives an empty cell.
    static QString Importe(const QVariant& valor);

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QString catalogo_;
    FilasModelo* destino_;
};
