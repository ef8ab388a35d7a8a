#pragma once
#include <QDialog>

// The packages window of the current interno, shown modally by the hub.
// Only its frame exists yet.
class FrmBultos : public QDialog {
    Q_OBJECT
public:
    explicit FrmBultos(QWidget* duenio = nullptr);
};
