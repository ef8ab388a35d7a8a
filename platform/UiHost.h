#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Everything a person answers goes through the UI host: message boxes, modal
// windows and pick lists, input boxes, folder and file choosers and the busy
// pointer. The Qt host is the default; tests install a scripted host.
namespace UiHost {

// Message box styles (buttons + icon + default button), as the system writes them.
enum Estilo : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
};

// Answers.
enum Respuesta : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Mouse pointers.
enum Puntero : int { vbDefault = 0, vbArrow = 1, vbHourglass = 11 };

inline int Botones(int estilo) {
    return estilo & 0x0F;
}
inline int Icono(int estilo) {
    return estilo & 0xF0;
}

// What a save chooser is asked: its title, the folder it opens on, its file
// filters (each "Name (*.ext)"), the filter preselected (on return: the one
// the user chose) and the suffix given to a name typed without one. The
// chooser asks before it lets the user pick an existing file.
struct PedidoGuardar {
    QString titulo;
    QString carpetaInicial;
    QStringList filtros;
    QString filtroElegido;
    QString sufijoPorDefecto;
};

// The application's title, the default caption of every message box.
QString TituloAplicacion();

class Host {
public:
    virtual ~Host() = default;
    virtual int MsgBox(const QString& texto, int estilo, const QString& titulo) = 0;
    // Shows a window modally; returns the dialog's result code.
    virtual int MostrarModal(QDialog& ventana) = 0;
    // Returns no value when the user cancels.
    virtual std::optional<QString> InputBox(const QString& mensaje, const QString& titulo,
                                            const QString& valorInicial, int largoMaximo) = 0;
    // Empty text when the user cancels.
    virtual QString ElegirCarpeta(const QString& titulo, const QString& carpetaInicial) = 0;
    virtual QString ElegirArchivoGuardar(const QString& titulo, const QString& archivoInicial,
                                         const QString& filtro) = 0;
    // Sets the application's pointer (no stacking: the last call wins).
    virtual void MousePointer(int puntero) = 0;
    // The save chooser with a starting folder, filters and a default suffix;
    // empty text when the user cancels. By default the plain save chooser.
    virtual QString GuardarArchivoComo(PedidoGuardar& pedido);
};

// The installed host (the Qt host unless another one was installed).
Host& host();
// Installs a host; passing nullptr goes back to the Qt host. The caller keeps ownership.
void Instalar(Host* nuevo);

// A window just shown reaches the screen only when the window manager has
// mapped it, and work that keeps the event loop busy (a long step) would
// leave it unpainted: waits (two seconds at most) until it is on screen and
// paints it at once.
void PintarEnPantalla(QWidget& ventana);

// Shortcuts to the installed host.
int MsgBox(const QString& texto, int estilo = vbOKOnly, const QString& titulo = QString());
int MostrarModal(QDialog& ventana);
std::optional<QString> InputBox(const QString& mensaje, const QString& titulo = QString(),
                                const QString& valorInicial = QString(), int largoMaximo = 0);
QString ElegirCarpeta(const QString& titulo, const QString& carpetaInicial = QString());
QString ElegirArchivoGuardar(const QString& titulo, const QString& archivoInicial = QString(),
                             const QString& filtro = QString());
void MousePointer(int puntero);
QString GuardarArchivoComo(PedidoGuardar& pedido);

// The host that shows real Qt dialogs.
class QtHost : public Host {
public:
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override;
    int MostrarModal(QDialog& ventana) override;
    std::optional<QString> InputBox(const QString& mensaje, const QString& titulo,
                                    const QString& valorInicial, int largoMaximo) override;
    QString ElegirCarpeta(const QString& titulo, const QString& carpetaInicial) override;
    QString ElegirArchivoGuardar(const QString& titulo, const QString& archivoInicial,
                                 const QString& filtro) override;
    void MousePointer(int puntero) override;
    QString GuardarArchivoComo(PedidoGuardar& pedido) override;

private:
    int puntero_ = vbDefault;
};

} // namespace UiHost
