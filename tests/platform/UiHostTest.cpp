#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VbKeys.h"
#include "TeclaEnMensaje.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A small window that asks before closing on Escape, as the system's windows do.
class VentanaPrueba : public QDialog {
public:
    VentanaPrueba() {
        setObjectName(QStringLiteral("VentanaPrueba"));
        edit = new QLineEdit(this);
        edit->installEventFilter(this);
    }
    QLineEdit* edit;
    QList<int> teclas;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        int key = VbKeys::KeyCode(static_cast<QKeyEvent*>(e));
        teclas << key;
        if (key == VbKeys::vbKeyEscape &&
            UiHost::MsgBox(QStringLiteral("Desea salir?"), UiHost::vbYesNo + UiHost::vbQuestion) ==
                UiHost::vbYes)
            accept();
        return key == VbKeys::vbKeyEscape;
    }
};
} // namespace

// Keys pressed in a window reach its handler with their codes; the question is answered from the script.
TEST(UiHostTest, VentanaConTeclasYPregunta) {
    UiHost::ScriptedHost host;
    VentanaPrueba w;
    w.show();
    host.respuestas = {UiHost::vbNo, UiHost::vbYes};
    QTest::keyClick(w.edit, Qt::Key_F6);
    QTest::keyClick(w.edit, Qt::Key_Return);
    QTest::keyClick(w.edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(w.edit, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(w.edit, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.teclas, (QList<int>{117, 13, 110, 27, 27}));
    ASSERT_EQ(host.mensajes.size(), 2u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Desea salir?"));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbQuestion);
    EXPECT_EQ(host.mensajes[0].botones(), UiHost::vbYesNo);
    EXPECT_EQ(host.mensajes[0].titulo, QStringLiteral("QUENDA"));
}

// A modal window runs its script and returns its result; with no script it is cancelled and counted.
TEST(UiHostTest, ModalesConGuion) {
    UiHost::ScriptedHost host;
    VentanaPrueba w;
    host.modales.push_back([](QDialog& d) { d.accept(); });
    EXPECT_EQ(UiHost::MostrarModal(w), QDialog::Accepted);
    EXPECT_EQ(UiHost::MostrarModal(w), QDialog::Rejected);
    EXPECT_EQ(host.sinRespuesta, 1);
    EXPECT_EQ(host.modalesMostrados,
              (QStringList{QStringLiteral("VentanaPrueba"), QStringLiteral("VentanaPrueba")}));
    host.entradas.push_back(QStringLiteral("12345"));
    EXPECT_EQ(UiHost::InputBox(QStringLiteral("Crear"), {}, {}, 3), QStringLiteral("123"));
    EXPECT_EQ(UiHost::InputBox(QStringLiteral("Crear")), std::nullopt);
    ControlTag::SetTag(&w, QStringLiteral("LL-PAIS"));
    EXPECT_EQ(ControlTag::Tag(&w), QStringLiteral("LL-PAIS"));
}

// The three shapes of the error reports.
TEST(ErrorReportTest, Formas) {
    const AppError e(-2147217865, QStringLiteral("falta la tabla %1"), QStringLiteral("EntityStore"));
    EXPECT_EQ(
        ErrorReport::Inicio(e, 20),
        QStringLiteral("-2147217865 / falta la tabla %1\n\nseccion [QUENDA.Global.Main::EntityStore] 20"));
    EXPECT_EQ(ErrorReport::Seccion(e, QStringLiteral("FrmCaratula.CmdGuardar"), 30),
              QStringLiteral("falta la tabla %1\n\n-2147217865 - seccion[QUENDA.FrmCaratula.CmdGuardar Linea "
                             "30 ]::EntityStore"));
    EXPECT_EQ(ErrorReport::Procedimiento(e, QStringLiteral("comprobarVersionYOfrecerActualizar"),
                                         QStringLiteral("FrmPrincipal")),
              QStringLiteral(
                  "Error -2147217865 (falta la tabla %1) in procedure comprobarVersionYOfrecerActualizar of "
                  "Formulario FrmPrincipal"));
    EXPECT_TRUE(ErrorReport::Procedimiento(e, QStringLiteral("P"), QStringLiteral("Global"), true)
                    .endsWith(QStringLiteral(" of Módulo Global")));
}

// A scripted host made inside another's scope (a helper of a test with its own) gives the outer one back when
// it goes: the test's later messages are still answered from the outer script, never by a real dialog.
TEST(UiHostTest, HostsAnidadosDevuelvenElAnterior) {
    UiHost::ScriptedHost externo;
    externo.respuestas = {UiHost::vbNo};
    {
        UiHost::ScriptedHost interno;
        interno.respuestas = {UiHost::vbYes};
        EXPECT_EQ(&UiHost::host(), &interno);
        EXPECT_EQ(UiHost::MsgBox(QStringLiteral("dentro"), UiHost::vbYesNo), UiHost::vbYes);
    }
    EXPECT_EQ(&UiHost::host(), &externo);
    EXPECT_EQ(UiHost::MsgBox(QStringLiteral("fuera"), UiHost::vbYesNo), UiHost::vbNo);
    EXPECT_EQ(externo.textos(), QStringList{QStringLiteral("fuera")});
}

// The real question boxes answer the letters of a Spanish desktop: a user who types "n" to "desea SALIR ...
// sin guardar?" gets No, whichever button is the default; "S" answers Sí; upper or lower case alike. Escape
// still cancels a Sí/No/Cancelar box, and Enter presses the default button each caller chose.
TEST(UiHostTest, CuadroRealRespondeSYN) {
    UiHost::Instalar(nullptr);
    struct Caso {
        int estilo;
        int tecla;
        Qt::KeyboardModifiers modificadores;
        int respuesta;
        const char* porDefecto;
    };
    const Caso casos[] = {
        {UiHost::vbYesNo + UiHost::vbQuestion, Qt::Key_N, Qt::NoModifier, UiHost::vbNo, "Sí"},
        {UiHost::vbYesNo + UiHost::vbQuestion, Qt::Key_N, Qt::ShiftModifier, UiHost::vbNo, "Sí"},
        {UiHost::vbYesNo + UiHost::vbDefaultButton2, Qt::Key_S, Qt::NoModifier, UiHost::vbYes, "No"},
        {UiHost::vbYesNo + UiHost::vbExclamation, Qt::Key_S, Qt::ShiftModifier, UiHost::vbYes, "Sí"},
        {UiHost::vbYesNoCancel, Qt::Key_N, Qt::NoModifier, UiHost::vbNo, "Sí"},
        {UiHost::vbYesNoCancel + UiHost::vbDefaultButton2, Qt::Key_S, Qt::NoModifier, UiHost::vbYes, "No"},
        {UiHost::vbYesNoCancel, Qt::Key_Escape, Qt::NoModifier, UiHost::vbCancel, "Sí"},
        {UiHost::vbYesNo, Qt::Key_Return, Qt::NoModifier, UiHost::vbYes, "Sí"},
        {UiHost::vbYesNo + UiHost::vbDefaultButton2, Qt::Key_Return, Qt::NoModifier, UiHost::vbNo, "No"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "estilo " << c.estilo << " tecla " << c.tecla);
        TeclaEnMensaje tecla(c.tecla, c.modificadores);
        const int respuesta = UiHost::MsgBox(QStringLiteral("desea SALIR de la caratula, sin guardar la información?"),
                                             c.estilo);
        ASSERT_TRUE(tecla.pulsada());
        EXPECT_FALSE(tecla.seguiaAbierto());
        EXPECT_EQ(respuesta, c.respuesta);
        EXPECT_EQ(tecla.porDefecto(), QString::fromUtf8(c.porDefecto));
    }
    // A box without Sí and No does not take the letters.
    TeclaEnMensaje tecla(Qt::Key_N);
    EXPECT_EQ(UiHost::MsgBox(QStringLiteral("Reintentar?"), UiHost::vbRetryCancel), UiHost::vbCancel);
    EXPECT_TRUE(tecla.seguiaAbierto());
}

// The text of a real box is selected with the mouse, to be copied: a message may give root a command line to run,
// and a double click on its first word takes that word.
TEST(UiHostTest, TextoDelCuadroSeSelecciona) {
    UiHost::Instalar(nullptr);
    const QString texto = QStringLiteral("mount /srv/quenda-red/red\\ datos");
    QString seleccion;
    bool visto = false;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        reloj.stop();
        for (QLabel* l : box->findChildren<QLabel*>()) {
            if (l->text() != texto) continue;
            visto = true;
            const QRect r = l->contentsRect();
            const QPoint punto(r.left() + l->margin() + l->fontMetrics().horizontalAdvance(QStringLiteral("mo")),
                               r.top() + l->margin() + l->fontMetrics().height() / 2);
            QTest::mouseDClick(l, Qt::LeftButton, {}, punto);
            seleccion = l->selectedText();
        }
        box->reject();
    });
    reloj.start(10);
    UiHost::MsgBox(texto, UiHost::vbCritical);
    EXPECT_TRUE(visto);
    EXPECT_EQ(seleccion, QStringLiteral("mount"));
}

// The control that had the keyboard has it again after a real box, and after a modal window that showed a box
// before it opened (as the mail window does when its data are incomplete): the next key reaches the task window.
TEST(UiHostTest, FocoVuelveTrasCuadroYModal) {
    UiHost::Instalar(nullptr);
    QWidget tarea;
    auto* primero = new QLineEdit(&tarea);
    auto* segundo = new QLineEdit(&tarea);
    segundo->move(0, 40);
    tarea.show();
    tarea.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tarea));
    segundo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), segundo);

    {
        TeclaEnMensaje tecla(Qt::Key_Return);
        UiHost::MsgBox(QStringLiteral("Datos incompletos."), UiHost::vbCritical);
        ASSERT_TRUE(tecla.pulsada());
    }
    // The window system hands the activation over as an event of its own.
    const auto conFoco = [segundo] { return QTest::qWaitFor([segundo] { return segundo->hasFocus(); }, 10000); };
    EXPECT_TRUE(conFoco());

    QDialog envio(&tarea);
    {
        TeclaEnMensaje tecla(Qt::Key_Return);
        UiHost::MsgBox(QStringLiteral("Datos incompletos."), UiHost::vbCritical);
    }
    QTimer::singleShot(50, &envio, [&envio] { envio.reject(); });
    UiHost::MostrarModal(envio);
    EXPECT_TRUE(conFoco());
    EXPECT_TRUE(tarea.isActiveWindow());
    EXPECT_FALSE(primero->hasFocus());
}
