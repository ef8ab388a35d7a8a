#pragma once
#include "platform/UiHost.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// A UI host that answers from queues and records what was shown. Tests
// install it so that message boxes, modal windows and choosers never block.
namespace UiHost {

struct MensajeMostrado {
    QString texto;
    int estilo = 0;
    QString titulo;
    int respuesta = 0;
    int icono() const { return Icono(estilo); }
    int botones() const { return Botones(estilo); }
};

class ScriptedHost : public Host {
public:
    ScriptedHost();           // installs itself
    ~ScriptedHost() override; // puts back the host that was installed before it

    // Queues.
    std::deque<int> respuestas;                        // message box answers
    std::deque<std::function<void(QDialog&)>> modales; // runs while the modal window is shown
    std::deque<std::optional<QString>> entradas;       // input box answers (nullopt = Cancel)
    std::deque<QString> carpetas;                      // folder chooser answers
    std::deque<QString> archivos;                      // save chooser answers

    // Records.
    std::vector<MensajeMostrado> mensajes;
    QStringList modalesMostrados;   // object names of the modal windows shown
    QStringList entradasPedidas;    // prompts of the input boxes
    std::vector<int> largosEntrada; // their maximum lengths
    QStringList titulosEntrada;     // their titles
    QStringList valoresEntrada;     // their proposed values
    std::vector<int> punteros;      // every pointer set
    std::vector<PedidoGuardar> pedidosGuardar; // what each save chooser was asked
    std::deque<QString> filtrosElegidos;       // the filter each save chooser answers (empty queue: as preselected)
    int sinRespuesta = 0;           // messages or windows met with an empty queue
    int puntero = vbDefault;

    QStringList textos() const;
    void limpiar();

    int MsgBox(const QString& texto, int estilo, const QString& titulo) override;
    int MostrarModal(QDialog& ventana) override;
    std::optional<QString> InputBox(const QString& mensaje, const QString& titulo,
                                    const QString& valorInicial, int largoMaximo) override;
    QString ElegirCarpeta(const QString& titulo, const QString& carpetaInicial) override;
    QString ElegirArchivoGuardar(const QString& titulo, const QString& archivoInicial,
                                 const QString& filtro) override;
    void MousePointer(int p) override;
    QString GuardarArchivoComo(PedidoGuardar& pedido) override;

private:
    Host* anterior_;
};

} // namespace UiHost
