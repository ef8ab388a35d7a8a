#include "platform/Idioma.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The default locale for one test, restored afterwards.
class ConLocal {
public:
    explicit ConLocal(const QLocale& l) : antes_(QLocale()) { QLocale::setDefault(l); }
    ~ConLocal() { QLocale::setDefault(antes_); }

private:
    QLocale antes_;
};
} // namespace

// A machine left in the neutral C/POSIX locale reads dates and numbers in Spanish (Argentina);
// a locale the office configured is followed as it is.
TEST(IdiomaTest, LocalDelPrograma) {
    const QDateTime fecha(QDate(2026, 11, 30), QTime(0, 0));
    struct Caso {
        QLocale sistema;
        QString fechaLarga, numero;
    } casos[] = {
        {QLocale::c(), QStringLiteral("lunes, 30 de noviembre de 2026"), QStringLiteral("1.234,5")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("Montag, 30. November 2026"),
         QStringLiteral("1.234,5")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Monday, November 30, 2026"),
         QStringLiteral("1,234.5")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sistema.name().toStdString());
        ConLocal local(Idioma::LocalDelPrograma(c.sistema));
        EXPECT_EQ(VbFormat::Formato(fecha, QStringLiteral("Long Date")), c.fechaLarga);
        EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), c.numero);
    }
    EXPECT_EQ(Idioma::LocalDelPrograma(QLocale::c()).name(), QStringLiteral("es_AR"));
}

// Message boxes show their buttons as a Spanish desktop does, whatever the locale.
TEST(IdiomaTest, BotonesEnCastellano) {
    ConLocal local(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Caso {
        int estilo;
        QStringList botones;
    } casos[] = {
        {UiHost::vbOKOnly, {QStringLiteral("Aceptar")}},
        {UiHost::vbOKCancel, {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}},
        {UiHost::vbYesNoCancel, {QStringLiteral("Sí"), QStringLiteral("No"), QStringLiteral("Cancelar")}},
        {UiHost::vbAbortRetryIgnore,
         {QStringLiteral("Anular"), QStringLiteral("Reintentar"), QStringLiteral("Omitir")}},
        {UiHost::vbRetryCancel, {QStringLiteral("Reintentar"), QStringLiteral("Cancelar")}},
    };
    for (const Caso& c : casos) {
        QStringList vistos;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* b : box->buttons())
                vistos << b->text();
            box->buttons().first()->click();
        });
        UiHost::MsgBox(QStringLiteral("Pregunta"), c.estilo);
        vistos.sort();
        QStringList esperados = c.botones;
        esperados.sort();
        EXPECT_EQ(vistos, esperados) << c.estilo;
    }
}
