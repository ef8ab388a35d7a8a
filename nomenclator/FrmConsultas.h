#pragma once
#include <QWidget>

// The tariff-position query window. For now a plain window that says it is
// not built yet.
class FrmConsultas : public QWidget {
    Q_OBJECT
public:
    explicit FrmConsultas(QWidget* parent = nullptr);
};
