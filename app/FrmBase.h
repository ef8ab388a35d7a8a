#pragma once
#include <QDialog>
#include <memory>

class ClassFile;
class ClCntrl;
class QLineEdit;

// The database folders window: the five folders of the configuration file.
// F6 in a box opens the folder chooser. Closing the window, whichever way,
// writes the folders back (each with a trailing "/"; an emptied box is written
// blank, so that the program's "db/" folder applies; a relative folder as it
// is, taken from the program's folder) and rebuilds the
// database file paths of this run.
class FrmBase : public QDialog {
    Q_OBJECT
public:
    explicit FrmBase(QWidget* parent = nullptr);
    ~FrmBase() override;

    QLineEdit* txtInterno;
    QLineEdit* TxtPersonal;
    QLineEdit* TxtNcm;
    QLineEdit* TxtEstado;
    QLineEdit* TxtUsuario;

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Unload();
    void txtInterno_KeyDown(int& KeyCode, int Shift);
    void TxtPersonal_KeyDown(int& KeyCode, int Shift);
    void TxtNcm_KeyDown(int& KeyCode, int Shift);
    void TxtEstado_KeyDown(int& KeyCode, int Shift);
    void TxtUsuario_KeyDown(int& KeyCode, int Shift);

public slots:
    // Every way of closing the window ends here: the folders are saved once.
    void done(int resultado) override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void examinar(QLineEdit* caja, int KeyCode);

    ClCntrl* oEstado = nullptr;
    ClCntrl* oInterno = nullptr;
    ClCntrl* oNcm = nullptr;
    ClCntrl* oPersonal = nullptr;
    ClCntrl* oUsuario = nullptr;
    std::unique_ptr<ClassFile> oArchivo; // created at the first F6
    bool descargado_ = false;
};
