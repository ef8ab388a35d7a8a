#pragma once
#include <QDialog>
#include <QString>

class ClCntrl;
class QLabel;
class QLineEdit;
class QListWidget;

// The office's list of quote names that the quote concepts and the quote
// references share: the names of one table, trimmed and in capitals, ordered
// by name; Insert turns entry mode on (a new name is typed), Enter in the list
// chooses the selected name (Global::gConceptoSeleccionado) and closes, Delete
// removes it at once, Escape leaves entry mode or closes without a choice.
// Names are compared trimmed and without regard to case.
class ListaDeNombres : public QDialog {
    Q_OBJECT
public:
    QLabel* Label1;
    QLabel* Lb1;
    QLabel* Lb2;
    QLabel* LbMensaje;

    // Whether a new name is being typed.
    bool ModoIngreso() const { return mIngreso; }

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    // Reloads the list.
    void Cargar();

protected:
    struct Tabla {
        const char* nombre;  // the table
        const char* columna; // its name column
    };
    ListaDeNombres(const QString& objeto, const QString& titulo, const QString& leyenda, Tabla tabla,
                   const char* nombreTexto, const char* nombreLista, QWidget* parent);

    QLineEdit* texto_;
    QListWidget* lista_;

    void EntrarIngreso();
    void SalirIngreso();
    void Borrar();
    // The stored names that equal the given one, trimmed and without regard to case.
    QStringList Guardados(const QString& nombre);
    void Insertar(const QString& nombre);

    // Enter in the text box: stores the typed name.
    virtual void Guardar() = 0;
    // Whether Insert turns entry mode on from anywhere (else only from the list).
    virtual bool InsertarDesdeCualquierParte() const = 0;
    // Whether entry mode hides the help lines "INSERT ..." and "DELETE ...".
    virtual bool OcultarAyudaAlIngresar() const { return false; }

    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ListaKeyDown(int& KeyCode);
    bool teclaDeControl(QObject* o, int& codigo, int shift);
    Tabla tabla_;
    bool mIngreso = false;
};
