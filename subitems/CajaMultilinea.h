#pragma once
#include <QPlainTextEdit>

// A text box of several lines that reads and writes like a one-line box:
// setting the text it already holds changes nothing and raises no change,
// so change rules between boxes end as they do on one-line boxes. Tab moves
// to the next field; lines are separated by "\n".
class CajaMultilinea : public QPlainTextEdit {
public:
    explicit CajaMultilinea(QWidget* parent = nullptr) : QPlainTextEdit(parent) {
        setTabChangesFocus(true);
        setFixedHeight(fontMetrics().lineSpacing() * 3 + 10);
    }
    QString text() const { return toPlainText(); }
    void setText(const QString& texto) {
        if (texto != toPlainText()) setPlainText(texto);
    }
};
