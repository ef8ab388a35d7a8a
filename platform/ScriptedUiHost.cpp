/*
 * A test UI host that answers each call from its own queue and records what was asked. When a
 * queue is empty it gives the default answer (the first button, Cancel, an empty path) and counts
 * it in sinRespuesta, except for a message whose only answer is OK. Building one installs it in
 * place of the current host, which it remembers. Destroying it puts that host back. limpiar resets
 * the records and the counter but keeps the queued answers.
 */
#include "platform/ScriptedUiHost.h"

#include <QDialog>

namespace UiHost {

// A host made inside another scripted host's scope (a test helper's own)
// gives the outer one back when it goes, not the Qt host, so that no later
// message of the test meets a real dialog.
ScriptedHost::ScriptedHost() : anterior_(&host()) {
    Instalar(this);
}
ScriptedHost::~ScriptedHost() {
    // Restores only while it is still the installed host, so a host destroyed out of order does
    // not displace one installed after it.
    if (&host() == this) Instalar(anterior_);
}

QStringList ScriptedHost::textos() const {
    QStringList t;
    for (const auto& m : mensajes)
        t << m.texto;
    return t;
}

void ScriptedHost::limpiar() {
    mensajes.clear();
    modalesMostrados.clear();
    entradasPedidas.clear();
    largosEntrada.clear();
    titulosEntrada.clear();
    valoresEntrada.clear();
    punteros.clear();
    pedidosGuardar.clear();
    // Queued answers and the current pointer stay as they are.
    sinRespuesta = 0;
}

int ScriptedHost::MsgBox(const QString& texto, int estilo, const QString& titulo) {
    int r;
    if (!respuestas.empty()) {
        r = respuestas.front();
        respuestas.pop_front();
    } else {
        // The first button, as a user pressing Enter would answer.
        switch (Botones(estilo)) {
        case vbYesNo:
        case vbYesNoCancel:
            r = vbYes;
            ++sinRespuesta;
            break;
        case vbAbortRetryIgnore:
            r = vbAbort;
            ++sinRespuesta;
            break;
        case vbRetryCancel:
            r = vbRetry;
            ++sinRespuesta;
            break;
        // Any other button set, such as OK alone, has one possible answer, so no missing answer is
        // counted.
        default:
            r = vbOK;
            break;
        }
    }
    mensajes.push_back({texto, estilo, titulo, r});
    return r;
}

int ScriptedHost::MostrarModal(QDialog& ventana) {
    modalesMostrados << ventana.objectName();
    // Shown non-modal so that show() returns and the script can act on the window instead of
    // exec() blocking.
    ventana.setModal(false);
    ventana.show();
    if (!modales.empty()) {
        auto guion = std::move(modales.front());
        modales.pop_front();
        guion(ventana);
    } else {
        ++sinRespuesta;
    }
    // A window the script left open, or that had no script, is rejected, so the result is Rejected
    // unless the script accepted it.
    if (ventana.isVisible()) ventana.reject();
    return ventana.result();
}

std::optional<QString> ScriptedHost::InputBox(const QString& mensaje, const QString& titulo,
                                              const QString& valorInicial, int largoMaximo) {
    entradasPedidas << mensaje;
    largosEntrada.push_back(largoMaximo);
    titulosEntrada << titulo;
    valoresEntrada << valorInicial;
    if (entradas.empty()) {
        ++sinRespuesta;
        return std::nullopt;
    }
    auto r = entradas.front();
    entradas.pop_front();
    // As the real box limits typing, "abcdef" with a limit of 4 gives "abcd"; a limit of 0 or less
    // keeps the whole text, and Cancel stays Cancel.
    if (r && largoMaximo > 0) r = r->left(largoMaximo);
    return r;
}

QString ScriptedHost::ElegirCarpeta(const QString&, const QString&) {
    if (carpetas.empty()) {
        ++sinRespuesta;
        return {};
    }
    auto r = carpetas.front();
    carpetas.pop_front();
    return r;
}

QString ScriptedHost::ElegirArchivoGuardar(const QString&, const QString&, const QString&) {
    if (archivos.empty()) {
        ++sinRespuesta;
        return {};
    }
    auto r = archivos.front();
    archivos.pop_front();
    return r;
}

QString ScriptedHost::GuardarArchivoComo(PedidoGuardar& pedido) {
    // Recorded before filtroElegido is set, so the record shows what was asked.
    pedidosGuardar.push_back(pedido);
    if (!filtrosElegidos.empty()) {
        pedido.filtroElegido = filtrosElegidos.front();
        filtrosElegidos.pop_front();
    }
    if (archivos.empty()) {
        ++sinRespuesta;
        return {};
    }
    auto r = archivos.front();
    archivos.pop_front();
    return r;
}

void ScriptedHost::MousePointer(int p) {
    puntero = p;
    punteros.push_back(p);
}

} // namespace UiHost
