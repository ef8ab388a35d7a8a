#pragma once
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QTimer>

// Answers the next message box of the Qt host as a person at the keyboard
// does: once the box is the active modal window, the key goes to the control
// that has the focus in it (from there Qt passes it on to the box). Tests that
// drive the real boxes install the Qt host for the time they need it.
class TeclaEnMensaje : public QObject {
public:
    explicit TeclaEnMensaje(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);

    // The key was pressed in a box.
    bool pulsada() const { return pulsada_; }
    // The box was still open after the key (then it is closed, as with Escape, so the test goes on).
    bool seguiaAbierto() const { return seguiaAbierto_; }
    // What the box showed: its text and the caption of its default button.
    const QString& texto() const { return texto_; }
    const QString& porDefecto() const { return porDefecto_; }

private:
    void mirar();

    int tecla_;
    Qt::KeyboardModifiers modificadores_;
    QTimer reloj_;
    int vueltas_ = 0;
    bool pulsada_ = false;
    bool seguiaAbierto_ = false;
    QString texto_;
    QString porDefecto_;
};
