#pragma once
#include "platform/Medidas.h"

#include <QEvent>
#include <QPlainTextEdit>

// A text box of several lines that reads and writes like a one-line box:
// setting the text it already holds changes nothing and raises no change,
// so change rules between boxes end as they do on one-line boxes. Tab moves
// to the next field; lines are separated by "\n". It is as tall as the
// whole lines it is made for, also after its font changes: no line shows cut.
class CajaMultilinea : public QPlainTextEdit {
public:
    explicit CajaMultilinea(QWidget* parent = nullptr, int lineas = 2) : QPlainTextEdit(parent), lineas_(lineas) {
        setTabChangesFocus(true);
        ajustarAlto();
    }
    QString text() const { return toPlainText(); }
    void setText(const QString& texto) {
        if (texto != toPlainText()) setPlainText(texto);
    }

protected:
    void changeEvent(QEvent* e) override {
        QPlainTextEdit::changeEvent(e);
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) ajustarAlto();
    }

private:
    void ajustarAlto() { setFixedHeight(Medidas::AltoParaLineas(this, lineas_)); }
    int lineas_;
};
