#include "CarreraDePuestos.h"
#include "BaseDePrueba.h"

#include <QDate>
#include <QDateTime>
#include <iostream>

class CarreraDePuestosTest : public PruebaConBase {
protected:
    void crearInternos(std::initializer_list<const char*> internos) {
        for (const char* n : internos)
            base().ejecutar(
                QStringLiteral("INTERNOS"),
                QStringLiteral(
                    "insert into caratula (interno, fechaalta, ONCCAHabilitado) values (?, ?, 'N')"),
                {QString::fromLatin1(n), QDateTime::currentDateTime()});
    }
    // The interno's lock row as "computer|user" ("-" for no user), empty when there is none.
    QString fila(const char* interno) {
        return base()
            .valor(QStringLiteral("INTERNOS"),
                   QStringLiteral(
                       "select maquina || '|' || coalesce(usuario, '-') from interno where interno = ?"),
                   {QString::fromLatin1(interno)})
            .toString();
    }
    // The workstation opens the interno and is refused, the one message naming
    // the workstation that holds it (`quien`, "PC-1, usuario ana"); it shows no hub.
    static void esperarRechazo(CarreraDePuestos::PuestoGuiado& puesto, const char* interno, const QString& quien) {
        const QStringList avisos = puesto.Abrir(QString::fromLatin1(interno));
        ASSERT_EQ(avisos.size(), 1) << avisos.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("Este interno esta abierto por la PC: ") + quien +
                                         QStringLiteral("\n\nAccedido el ")))
            << avisos[0].toStdString();
        EXPECT_TRUE(puesto.Hub().isEmpty());
    }
};
QUENDA_EN_AMBOS_MOTORES(CarreraDePuestosTest);

// Four workstations, each a process, open, switch, reopen, close and delete
// three internos at random at once: every hub always holds its own lock row,
// no workstation deletes another's, nothing fails, and every lock is
// released at the end.
TEST_P(CarreraDePuestosTest, UnSoloTitularPorInterno) {
    CarreraDePuestos::Carrera c;
    c.perfil = broker().PerfilActual();
    c.carpeta = base().carpeta() + QStringLiteral("puestos");
    c.puestos = 4;
    c.rondas = 40;
    const CarreraDePuestos::Resultado r = CarreraDePuestos::Correr(c);
    std::cout << r.Resumen().toStdString() << std::endl;

    EXPECT_EQ(r.procesos, c.puestos) << r.detalles.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.rondas, c.puestos * c.rondas);
    EXPECT_EQ(r.sinFila, 0) << r.detalles.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.errores, 0) << r.detalles.join(QLatin1Char('\n')).toStdString();
    // The race really raced: internos changed hands, were refused and deleted.
    EXPECT_GT(r.cambios, 0);
    EXPECT_GT(r.reaperturas, 0);
    EXPECT_GT(r.borrados, 0);
    EXPECT_GT(r.rechazos + r.borradosRechazados, 0);
    EXPECT_EQ(
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from interno")).toInt(), 0);
}

// A terminal server: two users of one computer are two workstations, each a program process of its own. The
// second user is refused the interno the first has open, told the computer and the first user, and the first
// keeps its lock after the second's program ends. The first user's next run is told of the lock its earlier
// run left and takes it over, and takes over as well a lock row of an earlier build that names the computer
// only.
TEST_P(CarreraDePuestosTest, DosUsuariosDeUnEquipo) {
    crearInternos({"C-1", "C-2"});
    CarreraDePuestos::Carrera c;
    c.perfil = broker().PerfilActual();
    c.carpeta = base().carpeta() + QStringLiteral("puestos");

    {
        CarreraDePuestos::PuestoGuiado ana(c, QStringLiteral("TS-1"), QStringLiteral("ana"));
        EXPECT_EQ(ana.Abrir(QStringLiteral("C-1")), QStringList());
        EXPECT_EQ(ana.Hub(), QStringLiteral("C-1"));
        EXPECT_EQ(fila("C-1"), QStringLiteral("TS-1|ana"));
        {
            CarreraDePuestos::PuestoGuiado beto(c, QStringLiteral("TS-1"), QStringLiteral("beto"));
            esperarRechazo(beto, "C-1", QStringLiteral("TS-1, usuario ana"));
            EXPECT_EQ(beto.Escape(), QStringList());
            EXPECT_TRUE(beto.Terminar());
        }
        EXPECT_EQ(fila("C-1"), QStringLiteral("TS-1|ana"));
        // The first user's hub still holds it: Escape there releases it, and the program ends.
        EXPECT_EQ(ana.Escape(), QStringList());
        EXPECT_TRUE(ana.Hub().isEmpty());
        EXPECT_TRUE(fila("C-1").isEmpty());
        EXPECT_EQ(ana.Abrir(QStringLiteral("C-1")), QStringList());
        EXPECT_TRUE(ana.Terminar()); // without Escape: the lock row stays
    }
    EXPECT_EQ(fila("C-1"), QStringLiteral("TS-1|ana"));

    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into interno (interno, maquina, fecha) values ('C-2', 'TS-1', ?)"),
                    {QDate::currentDate()});
    CarreraDePuestos::PuestoGuiado ana(c, QStringLiteral("TS-1"), QStringLiteral("ana"));
    for (const char* interno : {"C-1", "C-2"}) {
        SCOPED_TRACE(interno);
        const QStringList avisos = ana.Abrir(QString::fromLatin1(interno));
        ASSERT_EQ(avisos.size(), 1) << avisos.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(
            avisos[0].startsWith(QStringLiteral("El estado de INTERNO indica que el mismo esta abierto.")));
        EXPECT_EQ(ana.Hub(), QString::fromLatin1(interno));
        EXPECT_EQ(fila(interno), QStringLiteral("TS-1|ana"));
    }
    EXPECT_EQ(ana.Escape(), QStringList());
    EXPECT_TRUE(ana.Terminar());
    EXPECT_EQ(
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from interno")).toInt(), 0);
}

// Two accounts of one computer whose login names differ only in case ("ana" and "ANA") are two workstations:
// ANA is refused the interno that ana's program has open, told ana's name as stored, and ana keeps her lock.
// Two programs of ana herself are one workstation: the second is told of the lock and takes it over, and its
// Escape releases it.
TEST_P(CarreraDePuestosTest, UsuariosQueSoloDifierenEnMayusculas) {
    crearInternos({"C-1"});
    CarreraDePuestos::Carrera c;
    c.perfil = broker().PerfilActual();
    c.carpeta = base().carpeta() + QStringLiteral("puestos");

    CarreraDePuestos::PuestoGuiado ana(c, QStringLiteral("PC-1"), QStringLiteral("ana"));
    EXPECT_EQ(ana.Abrir(QStringLiteral("C-1")), QStringList());
    EXPECT_EQ(fila("C-1"), QStringLiteral("PC-1|ana"));
    {
        CarreraDePuestos::PuestoGuiado otra(c, QStringLiteral("PC-1"), QStringLiteral("ANA"));
        esperarRechazo(otra, "C-1", QStringLiteral("PC-1, usuario ana"));
        EXPECT_TRUE(otra.Terminar());
    }
    EXPECT_EQ(fila("C-1"), QStringLiteral("PC-1|ana"));
    EXPECT_EQ(ana.Hub(), QStringLiteral("C-1"));

    CarreraDePuestos::PuestoGuiado copia(c, QStringLiteral("PC-1"), QStringLiteral("ana"));
    const QStringList avisos = copia.Abrir(QStringLiteral("C-1"));
    ASSERT_EQ(avisos.size(), 1) << avisos.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(
        avisos[0].startsWith(QStringLiteral("El estado de INTERNO indica que el mismo esta abierto.")));
    EXPECT_EQ(copia.Hub(), QStringLiteral("C-1"));
    EXPECT_EQ(fila("C-1"), QStringLiteral("PC-1|ana"));
    EXPECT_EQ(copia.Escape(), QStringList());
    EXPECT_TRUE(fila("C-1").isEmpty());
    EXPECT_TRUE(copia.Terminar());
    EXPECT_TRUE(ana.Terminar());
}
