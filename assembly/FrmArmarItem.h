#pragma once
#include "assembly/ProgresoArmado.h"

#include <QDialog>
#include <functional>
#include <vector>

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

    // ---- support procedures of the run, usable without showing the window; each
    // takes the run's interno from its caller. A step answers false when it
    // failed (after its own report), so that the run stops and undoes its work.

    // Spreads the foreign commission over the items by FOB (item 0 gets the sum).
    bool ProrratearComExt(const QString& interno, double DCComExt, double FobInterno);
    // Spreads the interno's net kilos over the groups without kilos, by FOB.
    bool Prorratear_ItemCeroEx(const QString& interno, double kilos);
    // Checks that each item has kilos on all its groups or on none; sets
    // `gResultadoArmado` and shows the first failing item.
    bool VerificarIntegridad(const QString& interno);
    // Shows the groups of an item in the results window.
    void MostrarSubItems(const QString& interno, long id);
    // The text of the results window for an item's groups (lines end with "\n").
    QString TextoSubItems(const QString& interno, long id);

    // Merges the groups that agree on every key column and whose unit prices,
    // sorted, lie within 0.0099 of each other step by step, linking the
    // merged-away sub-items to the set's root and telling the supplies ledger
    // about merged groups that cancel supplies. A fixed number of statements.
    // `djai`: the interno's sub-regime is "DJAI" (descriptions are part of the key).
    static bool lp_BuscarDuplicados(const QString& interno, bool djai);
    // Re-points the interno's links so that every one ends at a final root.
    static bool UnificarIdRELbyInterno(const QString& interno);
    // Gives every item the advantages linked to the catalogue articles behind
    // it. Raises its errors to the run (-2146102393).
    static void ProcesarVentajasVinculadas(const QString& interno);
    // One additional-information row of an item. Raises its errors to the run.
    static void AgregarInformacionAdicional(const QString& interno, long item, const QString& tipo,
                                            const QString& valor);
    // The items' descriptions of a DJAI interno: the prefix followed by the
    // merged descriptions of each item's groups. Raises its errors to the run.
    static void MezclarDescripcionITEM(const QString& prefijo, const QString& interno);

    // Seeds the liquidation rows of one item: a row per concept of the list
    // (codes separated by ","), copied from the tax table, with the rates the
    // client's standing, the item's IVA rate, the sub-regime and the decree
    // options give them, and the item's advantage rows. One call is all or
    // nothing; a failure is shown (its description alone) and answered false.
    // Arguments in their order: list, item, interno, income-tax exemption,
    // additional-IVA reduction, CVDI, IVA rate (10.5 selects the reduced rate),
    // export refund (unread), gross-income rate, sub-regime, filler.
    static bool GenerarLiq(const QString& conceptos, const QString& item, const QString& interno,
                           double exencionGanancias, double reduccionIVA, bool cvdi, double tasaIVA, double reintegro,
                           double ingresosBrutos, const QString& subregimen, const QString& filler);
    // One call's own values: its list, item, IVA rate, gross-income rate and filler.
    struct LlamadaLiq {
        QString conceptos;
        qlonglong item = 0;
        double tasaIVA = 0;
        double ingresosBrutos = 0;
        QString filler;
    };
    // The rows of several calls of GenerarLiq with the same client and
    // sub-regime, as those calls made one after the other would leave them, in
    // a few statements. Raises its errors; the caller holds the unit of work.
    static void SembrarLiq(const QString& interno, const std::vector<LlamadaLiq>& llamadas, double exencionGanancias,
                           double reduccionIVA, bool cvdi, const QString& subregimen);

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
