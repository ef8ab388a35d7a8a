#pragma once
// QPointer needs the complete types of the controls it keeps.
#include <QComboBox>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QString>

class QEvent;
class QWidget;

// The common keyboard and focus behaviour of the windows' text, list and
// combo boxes. A window creates one object per control, links the control
// and keeps the object for the window's life (parenting it to the window is
// enough).
//
// Linked text box (QLineEdit, QPlainTextEdit or QTextEdit):
//  - Enter moves to the next field (unless the Tag is "NOENTER"); Down and Up
//    move to the next and previous field unless the Tag is "NOENTER" or
//    Global::gNoNavegarConFlechas is on;
//  - on entry it turns light green (light peach when the Tag ends in "#F6")
//    with its whole text selected, and white on leaving; a Tag beginning with
//    "BB" gets no colour and no selection and keeps its colour on leaving;
//  - the keypad's decimal key types the user's decimal separator;
//  - while Global::gMarcarCambiosCaratula is on, every change (typed or set by
//    code) marks the current interno's items for re-processing and empties its
//    stored common-external-tariff answer.
// Linked list or combo box: prefix search; a list box shows the row under the
// mouse pointer as its tooltip.
//
// The object watches the control with an event filter. A window that must see
// a key first (and may swallow it, or zero its code) installs its own filter on
// the control after linking it: Qt runs the filter installed last first.
class ClCntrl : public QObject {
    Q_OBJECT
public:
    explicit ClCntrl(QObject* parent = nullptr);

    void sLinkText(QWidget* vTextBox);
    void sLinkListBox(QListWidget* InvListBox);
    void sLinkCBoBox(QComboBox* InvCboBox);

    // Selects in the linked list (combo) box the first row that begins with
    // the text, ignoring case; no row selected when none does.
    void LstBuscarStr(const QString& texto);
    void BuscarCBO(const QString& texto);

    // Reads the user's decimal separator again and returns it.
    QString Separador_Decimal();
    QString Obtener_Sep_Decim();
    void ObtenerDecimal();

    // Empties every text box of the window (also inside frames and tabs);
    // labels, combo boxes, spin and date boxes are left alone.
    void VaciarTxt(QWidget* ventana);

    // Handlers of the linked text box's events.
    void vTextCtrl_GotFocus();
    void vTextCtrl_LostFocus();
    void vTextCtrl_KeyPress(int& KeyAscii);
    void vTextCtrl_KeyDown(int& KeyCode, int Shift);

    QWidget* vTextCtrl() const { return vTextCtrl_; }
    QListWidget* vListBox() const { return vListBox_; }
    QComboBox* vCboBox() const { return vCboBox_; }

    // The focus colours.
    static constexpr unsigned ColorFoco = 0xC0FFC0;   // light green
    static constexpr unsigned ColorFocoF6 = 0xFEE4D6; // light peach (RGB)
    static constexpr unsigned ColorBlanco = 0xFFFFFF;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void vTextCtrl_Change();
    void vTextCtrl_KeyUp(int& KeyCode, int Shift);
    void vListBox_MouseMove(const QPoint& punto, bool conBoton);
    bool teclaEnTexto(QEvent* evento);
    void seleccionarTodo();
    void moverFoco(bool adelante);

    QPointer<QWidget> vTextCtrl_;
    QPointer<QListWidget> vListBox_;
    QPointer<QComboBox> vCboBox_;
    QString separador_;
    bool teclaDecimal_ = false;
    bool reenviando_ = false;
};
