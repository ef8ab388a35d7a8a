#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace Shell {

namespace {
class LanzadorEscritorio : public Lanzador {
public:
    bool AbrirDocumento(const QString& ruta) override {
        if (!QFileInfo::exists(ruta)) return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
    }
    bool AbrirUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool IniciarPrograma(const QString& programa, const QStringList& argumentos) override {
        if (!QFileInfo(programa).isExecutable()) return false;
        return QProcess::startDetached(programa, argumentos);
    }
    bool IniciarProgramaEn(const QString& programa, const QString& carpetaTrabajo) override {
        if (!QFileInfo(programa).isExecutable()) return false;
        return QProcess::startDetached(programa, {}, carpetaTrabajo);
    }
};
LanzadorEscritorio escritorio;
Lanzador* instalado = nullptr;
} // namespace

Lanzador& lanzador() {
    return instalado ? *instalado : escritorio;
}
void Instalar(Lanzador* l) {
    instalado = l;
}

} // namespace Shell
