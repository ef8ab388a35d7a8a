#pragma once
#include "platform/ConversacionSmtp.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// "  Proceso de envío": sends the quote of the mail hand-over (Global::gMail*)
// through the SMTP client and logs the conversation. Escape and the close box
// work only once the conversation has ended.
class FrmProcesando : public QDialog {
    Q_OBJECT
public:
    explicit FrmProcesando(QWidget* parent = nullptr);

    QLabel* Label1;
    QPlainTextEdit* TxtMen;
    ConversacionSmtp* Winsock1;

    // The end flag: sent, refused, failed, or never started.
    bool Fin() const { return fin_; }

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void registrar(const QString& texto);
    void noEnviar(const QString& texto);
    void alTerminar(ConversacionSmtp::Fin fin, const QString& detalle, int numero);
    bool fin_ = false;
};
