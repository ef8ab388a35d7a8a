#include "HubDePrueba.h"

#include "platform/ScriptedUiHost.h"
#include "platform/Sistema.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <optional>

class AbrirInternoTest : public HubDePrueba {};
QUENDA_EN_AMBOS_MOTORES(AbrirInternoTest);

namespace {
const QString kApp = QStringLiteral("QUENDA");

// A lock row that a test finds, and what the opening then does.
struct CasoDePuesto {
    const char* nombre;
    QString maquina;
    std::optional<QString> usuario; // none: a row written without a user (NULL)
    QString quien;                  // the workstation the refusal names; empty when the row is taken over
};

void escape(FrmDetalleInterno* h) {
    QTest::keyClick(h->cmdCaratula, Qt::Key_Escape);
}
} // namespace

// Opening a free interno: no question, one lock row for this workstation, the hub shows it with every box
// checked.
TEST_P(AbrirInternoTest, InternoLibreSeAbre) {
    crearInterno(QStringLiteral("A-100"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("A-100"));

    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(filasBloqueo(QStringLiteral("A-100")), 1);
    EXPECT_EQ(
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select maquina from interno")).toString(),
        QStringLiteral("PC-PRUEBA"));
    EXPECT_EQ(
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select usuario from interno")).toString(),
        QStringLiteral("usuario-prueba"));
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select fecha from interno")).toDate(),
              QDate::currentDate());
    ASSERT_NE(hub(), nullptr);
    EXPECT_TRUE(hub()->isVisible());
    EXPECT_EQ(ControlTag::Tag(hub()), QStringLiteral("A-100"));
    EXPECT_EQ(Global::InternoActual(), QStringLiteral("A-100"));
    EXPECT_EQ(hub()->LbInterno->text(), QStringLiteral("A-100"));
    EXPECT_EQ(hub()->LbSubregimen->text(), QStringLiteral("IC04"));
    for (QCheckBox* c : hub()->CkFlag)
        EXPECT_EQ(c->checkState(), Qt::Checked);
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
}

// Another workstation has the interno: the user is told which one and since when; nothing changes here.
TEST_P(AbrirInternoTest, AbiertoEnOtraPcSeRechaza) {
    crearInterno(QStringLiteral("A-100"));
    base().ejecutar(
        QStringLiteral("INTERNOS"),
        QStringLiteral("insert into interno (interno, maquina, usuario, fecha) values (?, ?, '', ?)"),
        {QStringLiteral("A-100"), QStringLiteral("Caja-2 "), QDate(2026, 3, 5)});
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("a-100"));

    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("Este interno esta abierto por la PC: Caja-2 \n\nAccedido el ") +
                  VbFormat::Formato(QDate(2026, 3, 5), QStringLiteral("Long Date")));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbInformation);
    EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 1);
    EXPECT_EQ(
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select maquina from interno")).toString(),
        QStringLiteral("Caja-2 "));
    EXPECT_EQ(hub(), nullptr);
    EXPECT_TRUE(Global::InternoActual().isEmpty());
    EXPECT_TRUE(UserSettings::Claves(kApp, QStringLiteral("A-100")).isEmpty());
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
}

// A lock left by this workstation (name in another case or with blanks, with or without a date) is reported
// and replaced.
TEST_P(AbrirInternoTest, BloqueoPropioSeInformaYReemplaza) {
    struct Caso {
        QString maquina;
        QVariant fecha;
    };
    const Caso casos[] = {{QStringLiteral("PC-PRUEBA"), QDate(2026, 1, 2)},
                          {QStringLiteral("  pc-prueba "), QVariant()}};
    crearInterno(QStringLiteral("A-100"));
    for (const Caso& c : casos) {
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from interno"));
        base().ejecutar(
            QStringLiteral("INTERNOS"),
            QStringLiteral(
                "insert into interno (interno, maquina, usuario, fecha) values ('A-100', ?, '', ?)"),
            {c.maquina, c.fecha.isNull() ? QVariant(QMetaType(QMetaType::QDateTime)) : c.fecha});
        UiHost::ScriptedHost host;
        Global::abririnterno(QStringLiteral("A-100"));
        ASSERT_EQ(host.mensajes.size(), 1u);
        const QString fecha =
            c.fecha.isNull() ? QString() : VbFormat::Formato(c.fecha.toDate(), QStringLiteral("Long Date"));
        EXPECT_EQ(host.mensajes[0].texto,
                  QStringLiteral("El estado de INTERNO indica que el mismo esta abierto.\n\n"
                                 "Se procedera a cambiar el estado.\n\nUltimo Acceso: ") +
                      fecha);
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
        EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 1);
        EXPECT_EQ(base()
                      .valor(QStringLiteral("INTERNOS"), QStringLiteral("select maquina from interno"))
                      .toString(),
                  QStringLiteral("PC-PRUEBA"));
        ASSERT_NE(hub(), nullptr);
        EXPECT_EQ(ControlTag::Tag(hub()), QStringLiteral("A-100"));
    }
}

// A workstation is the computer and the user of its session (here "PC-PRUEBA" and "usuario-prueba"): another
// user of this computer, also one whose name differs only in case or blanks, is another workstation and is
// refused, naming the computer and the user; the same user (the computer's name with blanks and case aside)
// is told of the lock left and takes it over, and so is a row of an earlier build, which names the computer
// only (its user is unknown).
TEST_P(AbrirInternoTest, PuestoEsEquipoYUsuario) {
    const CasoDePuesto casos[] = {
        {"otro usuario del equipo", QStringLiteral("PC-PRUEBA"), QStringLiteral("beto"),
         QStringLiteral("PC-PRUEBA, usuario beto")},
        {"otro equipo, el mismo usuario", QStringLiteral("Caja-2"), QStringLiteral("usuario-prueba"),
         QStringLiteral("Caja-2, usuario usuario-prueba")},
        {"otro equipo, fila anterior", QStringLiteral("Caja-2"), std::nullopt, QStringLiteral("Caja-2")},
        {"usuario en mayusculas", QStringLiteral("PC-PRUEBA"), QStringLiteral("USUARIO-PRUEBA"),
         QStringLiteral("PC-PRUEBA, usuario USUARIO-PRUEBA")},
        {"usuario con un blanco", QStringLiteral("PC-PRUEBA"), QStringLiteral("usuario-prueba "),
         QStringLiteral("PC-PRUEBA, usuario usuario-prueba ")},
        {"el mismo usuario", QStringLiteral(" pc-prueba"), QStringLiteral("usuario-prueba"), QString()},
        {"fila anterior, usuario vacio", QStringLiteral("PC-PRUEBA"), QString(QLatin1String("")), QString()},
        {"fila anterior, usuario nulo", QStringLiteral("PC-PRUEBA"), std::nullopt, QString()},
    };
    crearInterno(QStringLiteral("A-100"));
    const QString fecha = VbFormat::Formato(QDate(2026, 3, 5), QStringLiteral("Long Date"));
    for (const CasoDePuesto& c : casos) {
        SCOPED_TRACE(c.nombre);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from interno"));
        if (c.usuario)
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("insert into interno (interno, maquina, usuario, fecha) "
                                           "values ('A-100', ?, ?, ?)"),
                            {c.maquina, *c.usuario, QDate(2026, 3, 5)});
        else
            base().ejecutar(
                QStringLiteral("INTERNOS"),
                QStringLiteral("insert into interno (interno, maquina, fecha) values ('A-100', ?, ?)"),
                {c.maquina, QDate(2026, 3, 5)});
        UiHost::ScriptedHost host;
        Global::abririnterno(QStringLiteral("A-100"));
        const QString fila =
            base()
                .valor(QStringLiteral("INTERNOS"),
                       QStringLiteral("select maquina || '|' || coalesce(usuario, '-') from interno"))
                .toString();
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 1);
        if (!c.quien.isEmpty()) {
            EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Este interno esta abierto por la PC: ") +
                                                  c.quien + QStringLiteral("\n\nAccedido el ") + fecha);
            EXPECT_EQ(fila, c.maquina + QLatin1Char('|') + c.usuario.value_or(QStringLiteral("-")));
            EXPECT_EQ(hub(), nullptr);
            continue;
        }
        EXPECT_TRUE(host.mensajes[0].texto.startsWith(
            QStringLiteral("El estado de INTERNO indica que el mismo esta abierto.")));
        EXPECT_EQ(fila, QStringLiteral("PC-PRUEBA|usuario-prueba"));
        ASSERT_NE(hub(), nullptr);
        EXPECT_EQ(ControlTag::Tag(hub()), QStringLiteral("A-100"));
        escape(hub());
        EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 0);
    }
}

// Escape releases only this workstation's row, the user compared exactly: on computer "PC-1", "ana" releases
// her own row; a row that is now "ANA"'s stays at ana's Escape, one that is now ana's stays at ANA's, and so
// does another user's.
TEST_P(AbrirInternoTest, EscapeLiberaSoloLaFilaDelMismoUsuario) {
    struct Caso {
        QString puesto; // the user of the session whose hub holds the interno
        QString fila;   // the user the interno's row names when Escape is pressed
        bool liberada;
    } casos[] = {
        {QStringLiteral("ana"), QStringLiteral("ana"), true},
        {QStringLiteral("ANA"), QStringLiteral("ana"), false},
        {QStringLiteral("ana"), QStringLiteral("ANA"), false},
        {QStringLiteral("ana"), QStringLiteral("beto"), false},
    };
    crearInterno(QStringLiteral("A-100"));
    Global::gMaquina = QStringLiteral("PC-1");
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.puesto + QStringLiteral(" / ") + c.fila).toStdString());
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from interno"));
        Sistema::FijarNombreUsuario(c.puesto);
        UiHost::ScriptedHost host;
        Global::abririnterno(QStringLiteral("A-100"));
        ASSERT_NE(hub(), nullptr);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update interno set usuario = ?"),
                        {c.fila});
        escape(hub());
        EXPECT_EQ(hub(), nullptr);
        EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(base()
                      .valor(QStringLiteral("INTERNOS"),
                             QStringLiteral("select maquina || '|' || usuario from interno"))
                      .toString(),
                  c.liberada ? QString() : QStringLiteral("PC-1|") + c.fila);
    }
}

// Two workstations open the same interno at the same moment: one gets the hub, the other is refused.
TEST_P(AbrirInternoTest, DosAperturasSimultaneas) {
    crearInterno(QStringLiteral("A-100"));
    UiHost::ScriptedHost host;
    // Between this workstation's look at the lock and its write, "PC-OTRA" opens the interno.
    AbrirInterno::antesDeTomarBloqueo = [](const QString& interno) {
        AbrirInterno::antesDeTomarBloqueo = nullptr;
        Global::gMaquina = QStringLiteral("PC-OTRA");
        Global::abririnterno(interno);
        Global::gMaquina = QStringLiteral("PC-PRUEBA");
    };
    Global::abririnterno(QStringLiteral("A-100"));

    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.startsWith(
        QStringLiteral("Este interno esta abierto por la PC: PC-OTRA, usuario usuario-prueba\n\n")));
    EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 1);
    EXPECT_EQ(
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select maquina from interno")).toString(),
        QStringLiteral("PC-OTRA"));
    ASSERT_NE(hub(), nullptr); // the winner's hub
    EXPECT_EQ(ControlTag::Tag(hub()), QStringLiteral("A-100"));
}

// Between this workstation's look at the lock and its write, another copy of the program of this same
// workstation (this computer, exactly this user) writes the row: the row is this workstation's own, so the
// user is told of it with its last access and it is taken over, as is a row of an earlier build that names
// this computer only. A row written at that moment by another user of this computer refuses the opening.
TEST_P(AbrirInternoTest, CarreraConOtraCopiaDelPuesto) {
    const CasoDePuesto casos[] = {
        {"el mismo puesto", QStringLiteral("PC-PRUEBA"), QStringLiteral("usuario-prueba"), QString()},
        {"el equipo escrito de otro modo", QStringLiteral(" pc-prueba"), QStringLiteral("usuario-prueba"),
         QString()},
        {"fila anterior del equipo", QStringLiteral("PC-PRUEBA"), std::nullopt, QString()},
        {"otro usuario del equipo", QStringLiteral("PC-PRUEBA"), QStringLiteral("USUARIO-PRUEBA"),
         QStringLiteral("PC-PRUEBA, usuario USUARIO-PRUEBA")},
    };
    crearInterno(QStringLiteral("A-100"));
    const QString fecha = VbFormat::Formato(QDate(2026, 3, 5), QStringLiteral("Long Date"));
    for (const CasoDePuesto& c : casos) {
        SCOPED_TRACE(c.nombre);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from interno"));
        AbrirInterno::antesDeTomarBloqueo = [&](const QString& interno) {
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("insert into interno (interno, maquina, usuario, fecha) "
                                           "values (?, ?, ?, ?)"),
                            {interno, c.maquina,
                             c.usuario ? QVariant(*c.usuario) : QVariant(QMetaType(QMetaType::QString)),
                             QDate(2026, 3, 5)});
        };
        UiHost::ScriptedHost host;
        Global::abririnterno(QStringLiteral("A-100"));
        AbrirInterno::antesDeTomarBloqueo = nullptr;

        ASSERT_EQ(host.mensajes.size(), 1u) << host.textos().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 1);
        const QString fila =
            base()
                .valor(QStringLiteral("INTERNOS"),
                       QStringLiteral("select maquina || '|' || coalesce(usuario, '-') from interno"))
                .toString();
        if (!c.quien.isEmpty()) {
            EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Este interno esta abierto por la PC: ") +
                                                  c.quien + QStringLiteral("\n\nAccedido el ") + fecha);
            EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbInformation);
            EXPECT_EQ(fila, c.maquina + QLatin1Char('|') + c.usuario.value_or(QStringLiteral("-")));
            EXPECT_EQ(hub(), nullptr);
            continue;
        }
        EXPECT_EQ(host.mensajes[0].texto,
                  QStringLiteral("El estado de INTERNO indica que el mismo esta abierto.\n\n"
                                 "Se procedera a cambiar el estado.\n\nUltimo Acceso: ") +
                      fecha);
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
        EXPECT_EQ(fila, QStringLiteral("PC-PRUEBA|usuario-prueba"));
        EXPECT_EQ(
            base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select fecha from interno")).toDate(),
            QDate::currentDate());
        ASSERT_NE(hub(), nullptr);
        EXPECT_EQ(ControlTag::Tag(hub()), QStringLiteral("A-100"));
        escape(hub());
        EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 0);
    }
}

// The boxes are saved by Escape and read back at the next opening; Escape also releases the lock.
TEST_P(AbrirInternoTest, CasillasSobrevivenEscape) {
    crearInterno(QStringLiteral("A-100"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("A-100"));
    ASSERT_NE(hub(), nullptr);
    QTest::mouseClick(hub()->CkFlag[2], Qt::LeftButton);
    hub()->CkFlag[6]->setCheckState(Qt::PartiallyChecked);
    escape(hub());

    EXPECT_EQ(hub(), nullptr);
    EXPECT_TRUE(Global::InternoActual().isEmpty());
    EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 0);
    EXPECT_EQ(UserSettings::GetSetting(kApp, QStringLiteral("A-100"), QStringLiteral("FLAG2")),
              QStringLiteral("0"));
    EXPECT_EQ(UserSettings::GetSetting(kApp, QStringLiteral("A-100"), QStringLiteral("FLAG6")),
              QStringLiteral("2"));
    EXPECT_EQ(UserSettings::GetSetting(kApp, QStringLiteral("A-100"), QStringLiteral("FLAG0")),
              QStringLiteral("1"));
    // An import interno: the export box is disabled, so its stored answer stays as it was.
    EXPECT_EQ(UserSettings::GetSetting(kApp, QStringLiteral("A-100"), QStringLiteral("COEFEXPO"),
                                       QStringLiteral("-")),
              QStringLiteral("-"));

    Global::abririnterno(QStringLiteral("A-100"));
    ASSERT_NE(hub(), nullptr);
    EXPECT_EQ(hub()->CkFlag[2]->checkState(), Qt::Unchecked);
    EXPECT_EQ(hub()->CkFlag[6]->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(hub()->CkFlag[0]->checkState(), Qt::Checked);
    EXPECT_TRUE(host.mensajes.empty());

    // With the export box enabled its value is written too.
    hub()->ChCOEF->setEnabled(true);
    hub()->ChCOEF->setChecked(true);
    escape(hub());
    EXPECT_EQ(UserSettings::GetSetting(kApp, QStringLiteral("A-100"), QStringLiteral("COEFEXPO")),
              QStringLiteral("1"));
}

// A stored value that a box cannot take leaves the box as it was; reopening the shown interno rereads the
// store.
TEST_P(AbrirInternoTest, ValorInvalidoConservaLaCasilla) {
    crearInterno(QStringLiteral("A-100"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("A-100"));
    ASSERT_NE(hub(), nullptr);
    const QString invalidos[] = {QStringLiteral("x"), QStringLiteral("7"), QStringLiteral("-1"),
                                 QStringLiteral(" ")};
    for (const QString& v : invalidos) {
        for (Qt::CheckState antes : {Qt::Checked, Qt::Unchecked}) {
            UserSettings::SaveSetting(kApp, QStringLiteral("A-100"), QStringLiteral("FLAG4"), v);
            UserSettings::SaveSetting(kApp, QStringLiteral("A-100"), QStringLiteral("FLAG3"),
                                      QStringLiteral("0"));
            hub()->CkFlag[4]->setCheckState(antes);
            hub()->CkFlag[3]->setCheckState(Qt::Checked);
            host.limpiar();
            Global::abririnterno(QStringLiteral("A-100"));
            // The shown interno opened again: its own lock is reported and replaced.
            ASSERT_EQ(host.mensajes.size(), 1u);
            EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
            EXPECT_EQ(hub()->CkFlag[4]->checkState(), antes) << v.toStdString();
            EXPECT_EQ(hub()->CkFlag[3]->checkState(), Qt::Unchecked);
            EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 1);
        }
    }
}

// Opening another interno from the list while the hub is open: the first one's windows close, its options are
// saved and its lock is released.
TEST_P(AbrirInternoTest, OtroInternoLiberaElAnterior) {
    crearInterno(QStringLiteral("A-100"));
    crearInterno(QStringLiteral("B-200"), QStringLiteral("EC01"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("A-100"));
    ASSERT_NE(hub(), nullptr);
    hub()->CkFlag[1]->setChecked(false);
    hub()->CmdSubItems_Click();
    ASSERT_NE(FrmSubItems::Existente(), nullptr);

    Global::abririnterno(QStringLiteral("B-200"));
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(FrmSubItems::Existente(), nullptr);
    EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 0);
    EXPECT_EQ(filasBloqueo(QStringLiteral("B-200")), 1);
    EXPECT_EQ(UserSettings::GetSetting(kApp, QStringLiteral("A-100"), QStringLiteral("FLAG1")),
              QStringLiteral("0"));
    EXPECT_EQ(ControlTag::Tag(hub()), QStringLiteral("B-200"));
    EXPECT_EQ(Global::InternoActual(), QStringLiteral("B-200"));
    EXPECT_EQ(hub()->LbSubregimen->text(), QStringLiteral("EC01"));
    EXPECT_EQ(hub()->CkFlag[1]->checkState(), Qt::Checked);
}

// Escape while a window of the interno refuses to close: the hub stays with its interno and its lock.
TEST_P(AbrirInternoTest, EscapeConVentanaQueNoCierra) {
    crearInterno(QStringLiteral("A-100"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("A-100"));
    hub()->CmdSubItems_Click();
    FrmSubItems* sub = FrmSubItems::Existente();
    ASSERT_NE(sub, nullptr);

    struct NoCierra : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() != QEvent::Close) return false;
            static_cast<QCloseEvent*>(e)->ignore();
            return true;
        }
    } filtro;
    sub->installEventFilter(&filtro);
    escape(hub());
    ASSERT_NE(hub(), nullptr);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 1);
    EXPECT_EQ(Global::InternoActual(), QStringLiteral("A-100"));

    // Once it lets go, Escape closes it first and then the hub.
    sub->removeEventFilter(&filtro);
    escape(hub());
    EXPECT_EQ(FrmSubItems::Existente(), nullptr);
    EXPECT_EQ(hub(), nullptr);
    EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 0);
}

// A release that cannot delete the lock is reported, the hub closes anyway, and the next opening meets its
// own lock.
TEST_P(AbrirInternoTest, LiberacionFallida) {
    crearInterno(QStringLiteral("A-100"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("A-100"));
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("alter table interno rename to interno_aparte"));
    escape(hub());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("[ESTADOS.GUARDAR] ")));
    EXPECT_EQ(host.mensajes[0].icono(), 0);
    EXPECT_EQ(hub(), nullptr);
    // The options were saved before the failed delete.
    EXPECT_EQ(UserSettings::GetSetting(kApp, QStringLiteral("A-100"), QStringLiteral("FLAG0")),
              QStringLiteral("1"));

    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("alter table interno_aparte rename to interno"));
    host.limpiar();
    Global::abririnterno(QStringLiteral("A-100"));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 1);
}

// A database failure while opening is reported with the procedure's section and leaves no hub.
TEST_P(AbrirInternoTest, ErrorAlAbrir) {
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("drop table interno"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("A-100"));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(
        host.mensajes[0].texto.endsWith(QStringLiteral("\n\n Seccion [quenda.global.abririnterno (20)]")))
        << host.mensajes[0].texto.toStdString();
    EXPECT_EQ(hub(), nullptr);
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
}

// Closing the hub any other way than Escape keeps the lock and does not save the boxes.
TEST_P(AbrirInternoTest, CerrarSinEscapeNoLibera) {
    crearInterno(QStringLiteral("A-100"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("A-100"));
    ASSERT_NE(hub(), nullptr);
    hub()->CkFlag[5]->setChecked(false);
    EXPECT_TRUE(hub()->close());
    EXPECT_EQ(hub(), nullptr);
    EXPECT_TRUE(Global::InternoActual().isEmpty());
    EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 1);
    EXPECT_TRUE(UserSettings::GetSetting(kApp, QStringLiteral("A-100"), QStringLiteral("FLAG5")).isEmpty());
    EXPECT_TRUE(host.mensajes.empty());
}

// Switching to an interno that another workstation takes at that moment: the hub stays on its interno and
// keeps its lock.
TEST_P(AbrirInternoTest, CambioPerdidoConservaElAnterior) {
    crearInterno(QStringLiteral("A-100"));
    crearInterno(QStringLiteral("B-200"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("A-100"));
    AbrirInterno::antesDeTomarBloqueo = [this](const QString& interno) {
        base().ejecutar(
            QStringLiteral("INTERNOS"),
            QStringLiteral(
                "insert into interno (interno, maquina, usuario, fecha) values (?, 'PC-OTRA', '', ?)"),
            {interno, QDate::currentDate()});
    };
    Global::abririnterno(QStringLiteral("B-200"));

    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(
        host.mensajes[0].texto.startsWith(QStringLiteral("Este interno esta abierto por la PC: PC-OTRA")));
    ASSERT_NE(hub(), nullptr);
    EXPECT_EQ(ControlTag::Tag(hub()), QStringLiteral("A-100"));
    EXPECT_EQ(Global::InternoActual(), QStringLiteral("A-100"));
    EXPECT_EQ(base()
                  .valor(QStringLiteral("INTERNOS"),
                         QStringLiteral("select maquina from interno where interno = ?"),
                         {QStringLiteral("A-100")})
                  .toString(),
              QStringLiteral("PC-PRUEBA"));
}

// Reopening the shown interno keeps its row throughout (its date is renewed): no moment in which another
// workstation could take it. Escape then deletes only this workstation's row.
TEST_P(AbrirInternoTest, ReabrirSinHuecoYLiberarSoloLoPropio) {
    crearInterno(QStringLiteral("A-100"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("A-100"));
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update interno set fecha = ?"),
                    {QDate(2026, 1, 2)});
    int vistas = 0;
    AbrirInterno::antesDeTomarBloqueo = [&](const QString& interno) {
        ++vistas;
        EXPECT_EQ(filasBloqueo(interno), 1);
    };
    Global::abririnterno(QStringLiteral("A-100"));
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(filasBloqueo(QStringLiteral("A-100")), 1);
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select fecha from interno")).toDate(),
              QDate::currentDate());

    // The row now belongs to another workstation (say, taken over by hand): Escape leaves it alone.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update interno set maquina = 'PC-OTRA'"));
    escape(hub());
    EXPECT_EQ(hub(), nullptr);
    EXPECT_EQ(
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select maquina from interno")).toString(),
        QStringLiteral("PC-OTRA"));
}
