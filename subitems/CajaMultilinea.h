#pragma once
#include "platform/Medidas.h"

#include <QEvent>
#include <QPlainTextEdit>

// A text box of several lines that reads and writes like a one-line box:
// setting the text it already holds changes nothing and raises no change,
// so change rules between boxes end as they do on one-line boxes. Tab moves
// to the next field; lines are separated by "\n". It is as tall as three
// whole lines of its font, also after its font changes.
class CajaMultilinea : public QPlainTextEdit {
public:
    static constexpr int kLineas = 3;

    explicit CajaMultilinea(QWidget* parent = nullptr) : QPlainTextEdit(parent) {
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
    void ajustarAlto() { setFixedHeight(Medidas::AltoParaLineas(this, kLineas)); }
};
