#pragma once
#include <QWidget>

// The article catalogue window. For now a plain window that says it is not
// built yet.
class FrmCatArticulos : public QWidget {
    Q_OBJECT
public:
    explicit FrmCatArticulos(QWidget* parent = nullptr);
};
