#include "CarreraDePuestos.h"
#include "platform/Estilo.h"
#include "platform/Fuentes.h"
#include "platform/QuienEscribe.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Test programs run the windows offscreen with one application object.
int main(int argc, char** argv) {
    // What the tests make gets the modes they mean whatever umask the runner has
    // (root's rules refuse a folder that its group may write, which umask 002
    // would give it): the usual 022. A test about the umask sets its own and puts
    // this one back; the copies of this program that a test starts inherit it.
    ::umask(022);
    // The tests' accounts of the office's group (4242), which no account
    // database lists: 4243 and 4244; 4245 is the account outside the office;
    // 4247 left the office (files of its making stay its own).
    for (const uid_t cuenta : {4243u, 4244u})
        QuienEscribe::FijarMiembro(cuenta, 4242);
    // Group 4246 is one that accounts of the office and outside it share (as
    // Debian's "users"): 4243 and 4245 are in it.
    for (const uid_t cuenta : {4243u, 4245u})
        QuienEscribe::FijarMiembro(cuenta, 4246);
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
