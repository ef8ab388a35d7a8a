#pragma once
#include <QDialog>

// The assembly run of the current interno's items, shown modally by the hub.
// Only its frame exists yet: it assembles nothing and reports the run as not
// done ("NO" in `gResultadoArmado`), so the hub keeps the interno marked.
class FrmArmarItem : public QDialog {
    Q_OBJECT
public:
    explicit FrmArmarItem(QWidget* duenio = nullptr);
};
