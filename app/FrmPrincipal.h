#pragma once
#include <QMainWindow>
#include <QPointer>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The program's main window: the parent of the start menu and of every
// modeless task window. Its caption names the profile, the version and this
// workstation; it has a fixed size and no maximise or close command: a close
// asked from its frame is refused, and only the end of the system's session
// (or the application's own quit) unloads it.
class FrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmPrincipal(QWidget* parent = nullptr);
    ~FrmPrincipal() override;

    // The program's main window, created and loaded on first use.
    static FrmPrincipal* Principal();
    // The main window when it exists, else nullptr.
    static FrmPrincipal* Existente();

    // Shows a task window as a child of the main window and returns its frame.
    QWidget* MostrarHija(QWidget* ventana);
    // Shows a modeless task window as a child of the main window's area (on its
    // own when there is no main window, as in tests) and brings it to the
    // front; returns its frame in the area, or nullptr.
    static QMdiSubWindow* MostrarTarea(QWidget* ventana);
    // Shows the single instance of a task window, creating it when it is not open.
    template <class T> static T* MostrarUnica() {
        static QPointer<T> instancia;
        if (!instancia) {
            instancia = new T;
            Principal()->MostrarHija(instancia);
        } else {
            Principal()->activarHija(instancia);
        }
        return instancia;
    }

    // Window size in twips, as the window keeps it.
    static constexpr int AltoTwips = 8445;
    static constexpr int AnchoTwips = 12000;
    // What a desktop's window manager adds around a window (title bar and
    // borders), measured on a small manager (openbox) with some margin.
    static constexpr int BordesAncho = 8;
    static constexpr int BordesAlto = 30;
    // The largest size a dialog opened outside the frame may take, its
    // manager's frame left out, so that with it it is no larger than the main window.
    static QSize MaximoDialogo();

    QMdiArea* mdiArea;
    QMenu* mnuopciones;
    QAction* mnuinternos;

    void MDIForm_Load();
    void MDIForm_Activate();
    void MDIForm_Resize();
    void MDIForm_Unload();
    void mnuinternos_Click();
    void comprobarVersionYOfrecerActualizar();
    // The system's session is ending (log-off, shutdown): from now on a close
    // asked from the frame unloads the window and ends the program.
    void FinDeSesion();

    // The database updater's path.
    static QString ProgramaActualizador();

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool finDeSesion_ = false;
    void fijarTamano();
    void activarHija(QWidget* ventana);
    void iniciarActualizador();
};
