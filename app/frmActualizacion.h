#pragma once
#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

// The update check: reads the version file published on the update server
// (the version number, "</>", the download address), compares it with this
// build's version and lists the result. When a newer version exists,
// "Actualizar" opens the download address in the web browser and ends the
// program.
class frmActualizacion : public QDialog {
    Q_OBJECT
public:
    explicit frmActualizacion(QWidget* parent = nullptr);

    QListWidget* ListaEstado;
    QPushButton* cmdActualizar;
    QPushButton* cmdSalir;

    void Form_Load();
    void ComprobarActualizacion();
    void AgregarEstado(const QString& texto);
    void cmdActualizar_Click();
    void cmdSalir_Click();

    // The download address the check found (empty before a check or after "Salir").
    const QString& DireccionDescarga() const { return direccionDescarga_; }

    // The version file's address: key "URLACTUALIZACION" of section GENERAL of
    // the configuration file, or the address given to the build when the key is blank.
    static QString DireccionVersion();
    static const QString DireccionVersionPorDefecto;
    // How long the version file may take to arrive, in milliseconds.
    static int EsperaMs;

private:
    QString direccionDescarga_;
};
