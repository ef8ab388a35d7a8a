#include "CarreraDePuestos.h"
#include "BaseDePrueba.h"

#include <iostream>

class CarreraDePuestosTest : public PruebaConBase {};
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
