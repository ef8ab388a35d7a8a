#include "app/Global.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUENDA"));
    if (!Global::Main()) return 0;
    return app.exec();
}
