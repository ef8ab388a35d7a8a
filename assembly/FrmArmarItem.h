#pragma once
#include <QDialog>

class QProgressBar;

// The assembly run of the current interno's items, shown modally by the hub.
// Its frame is not written yet: it assembles nothing and reports the run as
// not done ("NO" in `gResultadoArmado`), so the hub keeps the interno marked.
// The steps that the run calls on the rows it has built are public and work
// without showing the window; each takes the run's interno from its caller.
// A step answers false when it failed (after its own report), so that the
// run stops and undoes its work; its own writes are already undone then.
class FrmArmarItem : public QDialog {
    Q_OBJECT
public:
    explicit FrmArmarItem(QWidget* duenio = nullptr);

    QProgressBar* Pb1;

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

    // Merges the groups that agree on every key column and whose unit prices
    // lie within 0.0099, linking the merged-away sub-items to the group's root
    // and telling the supplies ledger about merged groups that cancel supplies.
    // `djai`: the interno's sub-regime is "DJAI" (descriptions are part of the key).
    bool lp_BuscarDuplicados(const QString& interno, bool djai);
    // Re-points the interno's links so that every one ends at a final root.
    bool UnificarIdRELbyInterno(const QString& interno);
    // Gives every item the advantages linked to the catalogue articles behind
    // it. Raises its errors to the run (-2146102393).
    void ProcesarVentajasVinculadas(const QString& interno);
    // One additional-information row of an item. Raises its errors to the run.
    void AgregarInformacionAdicional(const QString& interno, long item, const QString& tipo, const QString& valor);
    // The items' descriptions of a DJAI interno: the prefix followed by the
    // merged descriptions of each item's groups. Raises its errors to the run.
    void MezclarDescripcionITEM(const QString& prefijo, const QString& interno);
};
