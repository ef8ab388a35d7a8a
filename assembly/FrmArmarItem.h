#pragma once
#include "assembly/ProgresoArmado.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

// The item assembly run's progress window, shown modally by the hub: a
// checklist of the run's stages. Its first showing starts the run once
// (`Tag` "0" until then, "1" from the start); the run closes it at its end
// and at every orderly stop, and after an error it stays open until Escape.
class FrmArmarItem : public QDialog, public ProgresoArmado {
    Q_OBJECT
public:
    // `interno` is the interno the run works on; `fijarCoefExpo` sets the hub's
    // export-coefficient box.
    FrmArmarItem(QString interno, std::function<void(bool)> fijarCoefExpo, QWidget* duenio = nullptr);
    // For the interno the hub holds open, without the hub's export-coefficient box.
    explicit FrmArmarItem(QWidget* duenio = nullptr);
    ~FrmArmarItem() override;

    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Generar();
    bool Corriendo() const { return corriendo_; }

    // The two marker pictures: 1 under way, 2 done.
    static QPixmap Imagen(int indice);

    // Checklist rows: markers, captions and the controls under them.
    QLabel *Image8, *Label8, *Image1, *Label1, *Image2, *Label5, *Image3, *Label7, *Image4, *Label2, *Image5,
        *Label4, *lbITM, *Image6, *Label3, *Image7, *Label6, *Image10, *Label, *Image9, *lbInsumos;
    QProgressBar *pbSUF, *Pb1;

    void Texto(const QString& control, const QString& texto) override;
    void Barra(const QString& barra, int valor, int maximo) override;
    void MostrarInsumos() override;

protected:
    void PonerMarca(int fila, Marca marca) override;
    void ProcesarEventos() override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

public slots:
    void done(int r) override;

private:
    QLabel* marcador(int fila) const;
    QString interno_;
    std::function<void(bool)> fijarCoefExpo_;
    bool corriendo_ = false;
    bool mostrado_ = false;
};
