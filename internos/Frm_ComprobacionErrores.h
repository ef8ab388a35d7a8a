#pragma once
#include <QDialog>

class QLabel;
class QListWidget;

// The report of the consistency check: one row per report line; Escape closes it.
class Frm_ComprobacionErrores : public QDialog {
    Q_OBJECT
public:
    explicit Frm_ComprobacionErrores(QWidget* parent = nullptr);

    QListWidget* LstReporte;
    QLabel* Label1;

    void Form_KeyDown(int& KeyCode, int Shift);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
