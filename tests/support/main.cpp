#include "CarreraDePuestos.h"
#include "platform/Estilo.h"
#include "platform/Fuentes.h"

#include <QApplication>
#include <gtest/gtest.h>

// Test programs run the windows offscreen with one application object.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUENDA"));
    // The same fonts and style as the program, so that window sizes measured here hold.
    Fuentes::Aplicar();
    Estilo::Aplicar();
    // A copy of this program started as one workstation of a race.
    if (CarreraDePuestos::EsPuesto()) return CarreraDePuestos::CorrerPuesto();
    return RUN_ALL_TESTS();
}
