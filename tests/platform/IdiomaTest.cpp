#include "platform/Idioma.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileIconProvider>
#include <QTemporaryDir>
#include <QTranslator>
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

// Before the application object: a neutral environment gets Spanish dates for what Qt formats with the
// system's locale (the file dialogs' lists); a configured locale is left alone.
TEST(IdiomaTest, EntornoNeutroTomaFechasEnCastellano) {
    const char* variables[] = {"LC_ALL", "LC_TIME", "LANG"};
    std::vector<std::pair<QByteArray, bool>> antes;
    for (const char* v : variables)
        antes.emplace_back(qgetenv(v), qEnvironmentVariableIsSet(v));
    struct Caso {
        QByteArray todo, fechas, idioma; // LC_ALL, LC_TIME, LANG before ("" = unset)
        QByteArray todoDespues, fechasDespues;
    } casos[] = {
        {"", "", "", "", "es_AR.UTF-8"},
        {"", "", "C.UTF-8", "", "es_AR.UTF-8"},
        {"POSIX", "", "", "", "es_AR.UTF-8"},
        {"C", "de_DE.UTF-8", "", "", "de_DE.UTF-8"},
        {"", "", "de_DE.UTF-8", "", ""},
        {"en_US.UTF-8", "", "", "en_US.UTF-8", ""},
        {"", "C", "fr_FR.UTF-8", "", "es_AR.UTF-8"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.todo.toStdString() + "/" + c.fechas.toStdString() + "/" + c.idioma.toStdString());
        const QByteArray valores[] = {c.todo, c.fechas, c.idioma};
        for (int i = 0; i < 3; ++i)
            valores[i].isEmpty() ? qunsetenv(variables[i]) : qputenv(variables[i], valores[i]);
        Idioma::PrepararEntorno();
        EXPECT_EQ(qgetenv("LC_ALL"), c.todoDespues);
        EXPECT_EQ(qgetenv("LC_TIME"), c.fechasDespues);
        EXPECT_EQ(qgetenv("LANG"), c.idioma);
    }
    for (int i = 0; i < 3; ++i)
        antes[i].second ? qputenv(variables[i], antes[i].first) : qunsetenv(variables[i]);
}

// The file dialogs' list calls a folder "Carpeta", a text Qt's Spanish translation lacks.
TEST(IdiomaTest, CarpetaEnLosDialogosDeArchivos) {
    QTemporaryDir dir;
    const QFileInfo carpeta(dir.path());
    QFileIconProvider proveedor;
    QTranslator* faltantes = Idioma::TextosFaltantes(nullptr);
    QCoreApplication::installTranslator(faltantes);
    EXPECT_EQ(proveedor.type(carpeta), QStringLiteral("Carpeta"));
    delete faltantes;
    EXPECT_EQ(proveedor.type(carpeta), QStringLiteral("Folder"));
}
