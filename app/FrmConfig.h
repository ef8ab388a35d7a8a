#pragma once
#include <QDialog>

class QPushButton;

// The parameters window: the entry of the configuration, with one button for
// the database folders and one for the general options. Escape closes it.
class FrmConfig : public QDialog {
    Q_OBJECT
public:
    explicit FrmConfig(QWidget* parent = nullptr);

    QPushButton* CmdBase;
    QPushButton* Command1;

    void CmdBase_Click();
    void Command1_Click();
    void Form_KeyDown(int& KeyCode, int Shift);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
