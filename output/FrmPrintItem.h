#pragma once
#include "app/ClassPrinterOrientation.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

class ClassLiquidacion;
class PreguntaAEC;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// "Imprimir Listados": the liquidation printout of a range of the interno's
// items. The run builds every item's block of fixed-column lines, keeps them as
// this workstation's listing in table tabla (PERSONAL) and hands them to the
// report DrLIQ, previewed or sent to the application's printer.
class FrmPrintItem : public QDialog {
    Q_OBJECT
public:
    // The window of the interno the item window shows; `pregunta` asks the
    // automotive-regime question when an item needs it (none: not asked).
    explicit FrmPrintItem(const QString& interno, PreguntaAEC* pregunta = nullptr, QWidget* duenio = nullptr);
    ~FrmPrintItem() override;

    // The print button's opening: both lists filled with "1" to the last item,
    // the first entry chosen, then the window shown modally.
    static void Mostrar(const QString& interno, int ultimoItem, PreguntaAEC* pregunta, QWidget* duenio);
    // Fills both lists with "1" to the last item and selects their first entries.
    void LlenarItems(int ultimoItem);

    QLabel* Label1;
    QCheckBox* ChSubitems;
    QCheckBox* ChVistaPrel;
    QFrame* Line1;
    QFrame* Line2;
    QLabel* Label2;
    QLabel* Label3;
    QComboBox* cbDesde;
    QLabel* Label4;
    QComboBox* CbHasta;
    QPushButton* CmdPrint;
    QProgressBar* PB;
    QLabel* LbDesc;

    void CmdPrint_Click();
    void Form_KeyDown(int& KeyCode, int Shift);
    // The run: the items from `desde` to `hasta` of the interno, with their
    // sub-item groups when `subitems` is 1, previewed when `vista`. True when
    // the listing was written and shown or printed.
    bool pr_ImprimirLiq(const long& desde, const long& hasta, const QString& interno, const short& subitems,
                        const bool& vista);

    // The lines of the last listing, as read back from tabla.
    const QStringList& Listado() const { return listado_; }
    // The calculator of the last run (nullptr before the first).
    ClassLiquidacion* Liquidacion() const { return liq_.get(); }

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // One item's block, appended to `lineas`; `linea` names the statement running.
    void bloque(long item, long ultimo, const QString& interno, short subitems, QStringList& lineas, int& linea);
    void progreso(long item, long ultimo);
    // This workstation's listing replaced by `lineas`, in one transaction.
    static void guardarListado(const QStringList& lineas);
    static QStringList leerListado();
    void mostrar(bool vista);

    QString interno_;
    PreguntaAEC* pregunta_;
    std::unique_ptr<ClassLiquidacion> liq_;
    ClassPrinterOrientation orientacion_;
    QStringList listado_;
};
