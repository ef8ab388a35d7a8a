#include "platform/UiHost.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace UiHost {

namespace {
QtHost& hostQt() {
    static QtHost h;
    return h;
}
Host* instalado = nullptr;
QString titulo(const QString& t) {
    return t.isEmpty() ? TituloAplicacion() : t;
}
} // namespace

QString TituloAplicacion() {
    return QStringLiteral("QUENDA");
}

Host& host() {
    return instalado ? *instalado : static_cast<Host&>(hostQt());
}
void Instalar(Host* nuevo) {
    instalado = nuevo;
}

int MsgBox(const QString& texto, int estilo, const QString& t) {
    return host().MsgBox(texto, estilo, titulo(t));
}

void PintarEnPantalla(QWidget& ventana) {
    QElapsedTimer espera;
    espera.start();
    QTimer despertador;
    despertador.start(20);
    while (ventana.isVisible() && !(ventana.windowHandle() && ventana.windowHandle()->isExposed()) &&
           espera.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (ventana.isVisible()) ventana.repaint();
    QCoreApplication::processEvents();
}
int MostrarModal(QDialog& ventana) {
    return host().MostrarModal(ventana);
}
std::optional<QString> InputBox(const QString& mensaje, const QString& t, const QString& valorInicial,
                                int largoMaximo) {
    return host().InputBox(mensaje, titulo(t), valorInicial, largoMaximo);
}
QString ElegirCarpeta(const QString& t, const QString& carpetaInicial) {
    return host().ElegirCarpeta(t, carpetaInicial);
}
QString ElegirArchivoGuardar(const QString& t, const QString& archivoInicial, const QString& filtro) {
    return host().ElegirArchivoGuardar(t, archivoInicial, filtro);
}
void MousePointer(int puntero) {
    host().MousePointer(puntero);
}
QString GuardarArchivoComo(PedidoGuardar& pedido) {
    return host().GuardarArchivoComo(pedido);
}

QString Host::GuardarArchivoComo(PedidoGuardar& pedido) {
    return ElegirArchivoGuardar(pedido.titulo, pedido.carpetaInicial, pedido.filtros.join(QStringLiteral(";;")));
}

namespace {
QString TextoBoton(int respuesta) {
    switch (respuesta) {
    case vbOK:
        return QStringLiteral("Aceptar");
    case vbCancel:
        return QStringLiteral("Cancelar");
    case vbAbort:
        return QStringLiteral("Anular");
    case vbRetry:
        return QStringLiteral("Reintentar");
    case vbIgnore:
        return QStringLiteral("Omitir");
    case vbYes:
        return QStringLiteral("Sí");
    case vbNo:
        return QStringLiteral("No");
    default:
        return {};
    }
}

// A Spanish desktop's question box takes S for "Sí" and N for "No", typed
// without Alt in either case. The focused button lets a letter pass on to
// the box, where this picks it up.
class LetrasDeRespuesta : public QObject {
public:
    LetrasDeRespuesta(QMessageBox& box, QAbstractButton* si, QAbstractButton* no) : QObject(&box), si_(si), no_(no) {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress) return QObject::eventFilter(objeto, evento);
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
        QAbstractButton* boton = k->key() == Qt::Key_S ? si_ : k->key() == Qt::Key_N ? no_ : nullptr;
        if (!boton) return false;
        boton->click();
        return true;
    }

private:
    QAbstractButton* si_;
    QAbstractButton* no_;
};
// The control that had the keyboard before a box or a modal window gets it
// back once that one has closed: a window manager may leave no window
// focused then, and the next key (Escape in a task window) would go nowhere.
// A closing that gave the focus to another control on purpose is left alone.
// The window system activates a window a moment later: a box or window that
// opens meanwhile (no control has the keyboard yet) hands it back to the same
// control.
class FocoDevuelto {
public:
    FocoDevuelto() : control_(QApplication::focusWidget()) {
        if (!control_ && pendiente() && pendiente()->isVisible()) control_ = pendiente();
    }
    ~FocoDevuelto() {
        if (!control_ || !control_->isVisible() || !control_->isEnabled()) return;
        if (QWidget* actual = QApplication::focusWidget(); actual && actual != control_) return;
        QWidget* ventana = control_->window();
        if (!ventana->isActiveWindow()) ventana->activateWindow();
        control_->setFocus(Qt::ActiveWindowFocusReason);
        pendiente() = control_->hasFocus() ? nullptr : control_;
    }
    FocoDevuelto(const FocoDevuelto&) = delete;
    FocoDevuelto& operator=(const FocoDevuelto&) = delete;

private:
    static QPointer<QWidget>& pendiente() {
        static QPointer<QWidget> p;
        return p;
    }
    QPointer<QWidget> control_;
};
} // namespace

int QtHost::MsgBox(const QString& texto, int estilo, const QString& t) {
    const FocoDevuelto foco; // declared first: it acts after the box is gone
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(t);
    box.setText(texto);
    // The text can be selected and copied: a message may give a command line to run.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    switch (Icono(estilo)) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    struct Boton {
        QMessageBox::StandardButton qt;
        int respuesta;
    };
    std::vector<Boton> botones;
    switch (Botones(estilo)) {
    case vbOKCancel:
        botones = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbAbortRetryIgnore:
        botones = {
            {QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        break;
    case vbYesNoCancel:
        botones = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbYesNo:
        botones = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
        break;
    case vbRetryCancel:
        botones = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
        break;
    default:
        botones = {{QMessageBox::Ok, vbOK}};
        break;
    }
    QMessageBox::StandardButtons todos;
    for (const auto& b : botones)
        todos |= b.qt;
    box.setStandardButtons(todos);
    // The buttons read as on a Spanish desktop, whatever translation Qt has.
    for (const auto& b : botones)
        box.button(b.qt)->setText(TextoBoton(b.respuesta));
    const size_t porDefecto = (estilo & vbDefaultButton2) && botones.size() > 1 ? 1 : 0;
    box.setDefaultButton(botones[porDefecto].qt);
    if (box.button(QMessageBox::Yes) && box.button(QMessageBox::No))
        new LetrasDeRespuesta(box, box.button(QMessageBox::Yes), box.button(QMessageBox::No));
    // Puntero normal mientras se espera la respuesta.
    const bool habiaEspera = QApplication::overrideCursor() != nullptr;
    if (habiaEspera) QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Painted as soon as it is on screen, also when it comes in the middle of long work.
    QTimer::singleShot(0, &box, [&box] { PintarEnPantalla(box); });
    const auto elegido = static_cast<QMessageBox::StandardButton>(box.exec());
    if (habiaEspera) QApplication::restoreOverrideCursor();
    for (const auto& b : botones)
        if (b.qt == elegido) return b.respuesta;
    // Closed with Escape or the window's close box.
    for (const auto& b : botones)
        if (b.respuesta == vbCancel || b.respuesta == vbNo) return b.respuesta;
    return botones.front().respuesta;
}

int QtHost::MostrarModal(QDialog& ventana) {
    const FocoDevuelto foco;
    return ventana.exec();
}

std::optional<QString> QtHost::InputBox(const QString& mensaje, const QString& t, const QString& valorInicial,
                                        int largoMaximo) {
    const FocoDevuelto foco;
    QInputDialog dlg(QApplication::activeWindow());
    dlg.setWindowTitle(t);
    dlg.setLabelText(mensaje);
    dlg.setTextValue(valorInicial);
    if (largoMaximo > 0) {
        if (auto* edit = dlg.findChild<QLineEdit*>()) edit->setMaxLength(largoMaximo);
    }
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

QString QtHost::ElegirCarpeta(const QString& t, const QString& carpetaInicial) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), t, carpetaInicial);
}

QString QtHost::ElegirArchivoGuardar(const QString& t, const QString& archivoInicial, const QString& filtro) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), t, archivoInicial, filtro);
}

QString QtHost::GuardarArchivoComo(PedidoGuardar& pedido) {
    QFileDialog dlg(QApplication::activeWindow(), pedido.titulo, pedido.carpetaInicial);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters(pedido.filtros);
    if (!pedido.filtroElegido.isEmpty()) dlg.selectNameFilter(pedido.filtroElegido);
    dlg.setDefaultSuffix(pedido.sufijoPorDefecto);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    pedido.filtroElegido = dlg.selectedNameFilter();
    return dlg.selectedFiles().constFirst();
}

void QtHost::MousePointer(int puntero) {
    const bool espera = puntero == vbHourglass;
    if (espera) {
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    puntero_ = puntero;
}

} // namespace UiHost
