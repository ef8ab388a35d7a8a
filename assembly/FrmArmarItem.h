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
};
