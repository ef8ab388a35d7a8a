#include "app/FrmPrincipal.h"

#include "app/Global.h"
#include "app/MenuP.h"
#include "app/Version.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Programa.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/UiHost.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <cfenv>
#include <cmath>

namespace {

QPointer<FrmPrincipal> principal;

// Twips to pixels at 96 dots per inch (15 twips a pixel); Qt scales for the screen.
int Pixeles(int twips) {
    return twips / 15;
}

// A value converted to a 16-bit whole number as the original's conversion did:
// rounded half to even, Null and non-numbers and out-of-range values are errors.
short EnteroCorto(const QVariant& v) {
    if (v.isNull()) throw AppError(94, QStringLiteral("Invalid use of Null"), QStringLiteral("QUENDA"));
    bool ok = false;
    const double d =
        v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok) throw AppError(13, QStringLiteral("Type mismatch"), QStringLiteral("QUENDA"));
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(d);
    if (r < -32768 || r > 32767) throw AppError(6, QStringLiteral("Overflow"), QStringLiteral("QUENDA"));
    return static_cast<short>(r);
}

} // namespace

FrmPrincipal::FrmPrincipal(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmPrincipal"));
    // The program has one main window: the first one made is the one task windows open in.
    if (!principal) principal = this;
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    // The main window keeps its size: a task window taller or wider than the
    // area is scrolled into view rather than cut off.
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A closed window hands the focus back to the one used before it (the hub
    // after its item window), not to the first window opened.
    mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdiArea);
    mnuopciones = menuBar()->addMenu(QStringLiteral("Opciones"));
    mnuopciones->setObjectName(QStringLiteral("mnuopciones"));
    mnuinternos = mnuopciones->addAction(QStringLiteral("Internos"));
    mnuinternos->setObjectName(QStringLiteral("mnuinternos"));
    connect(mnuinternos, &QAction::triggered, this, [this] { mnuinternos_Click(); });
#if QT_CONFIG(sessionmanager)
    // The session manager asks for the data before the log-off or shutdown.
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { FinDeSesion(); });
#endif
    fijarTamano();
}

FrmPrincipal::~FrmPrincipal() = default;

FrmPrincipal* FrmPrincipal::Principal() {
    if (!principal) {
        principal = new FrmPrincipal;
        principal->setAttribute(Qt::WA_DeleteOnClose);
        principal->MDIForm_Load();
    }
    return principal;
}

FrmPrincipal* FrmPrincipal::Existente() {
    return principal;
}

QSize FrmPrincipal::MaximoDialogo() {
    // Twice the manager's allowance: some desktops draw a frame of their own
    // around a dialog besides the manager's.
    return {Pixeles(AnchoTwips) - 2 * BordesAncho, Pixeles(AltoTwips) - BordesAlto - 10};
}

QWidget* FrmPrincipal::MostrarHija(QWidget* ventana) {
    QMdiSubWindow* marco = mdiArea->addSubWindow(ventana);
    marco->setAttribute(Qt::WA_DeleteOnClose);
    ventana->show();
    mdiArea->setActiveSubWindow(marco);
    return marco;
}

QMdiSubWindow* FrmPrincipal::MostrarTarea(QWidget* ventana) {
    auto* marco = qobject_cast<QMdiSubWindow*>(ventana->parentWidget());
    if (!marco && principal) {
        marco = principal->mdiArea->addSubWindow(ventana);
        marco->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (!marco) {
        ventana->show();
        ventana->raise();
        ventana->activateWindow();
        return nullptr;
    }
    if (marco->isMinimized()) marco->showNormal();
    ventana->show();
    marco->show();
    marco->raise();
    if (QMdiArea* area = marco->mdiArea()) area->setActiveSubWindow(marco);
    return marco;
}

void FrmPrincipal::activarHija(QWidget* ventana) {
    for (QMdiSubWindow* marco : mdiArea->subWindowList()) {
        if (marco->widget() != ventana) continue;
        if (marco->isMinimized()) marco->showNormal();
        mdiArea->setActiveSubWindow(marco);
        return;
    }
    MostrarHija(ventana);
}

void FrmPrincipal::MDIForm_Load() {
    // Every step goes on when the one before it failed.
    try {
        Global::gMaquina = Global::ObtenerNombrePC();
    } catch (const AppError&) {
    }
    QString prefijo;
    try {
        prefijo = Global::ObtenerPrefijoPerfil();
    } catch (const AppError&) {
    }
    setWindowTitle(prefijo + QStringLiteral("QUENDA Windows - v") + QString::number(Version::Major) +
                   QLatin1Char('.') + QString::number(Version::Minor) + QLatin1Char('.') +
                   QStringLiteral("%1").arg(Version::Revision, 3, 10, QLatin1Char('0')) +
                   QStringLiteral(" - PC [") + Global::gMaquina + QLatin1Char(']'));
    // No close and no maximise command in the frame.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    comprobarVersionYOfrecerActualizar();
}

void FrmPrincipal::fijarTamano() {
    if (isMinimized()) return;
    // The twips are the frame's outer size; the frame's own margins are known once it is shown.
    const QSize margenes = frameGeometry().size() - geometry().size();
    const QSize tamano(Pixeles(AnchoTwips) - margenes.width(), Pixeles(AltoTwips) - margenes.height());
    if (minimumSize() != tamano || maximumSize() != tamano) setFixedSize(tamano);
    if (size() != tamano) resize(tamano);
}

void FrmPrincipal::MDIForm_Activate() {
    fijarTamano();
}
void FrmPrincipal::MDIForm_Resize() {
    fijarTamano();
}

void FrmPrincipal::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) MDIForm_Activate();
}

void FrmPrincipal::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    MDIForm_Resize();
}

void FrmPrincipal::closeEvent(QCloseEvent* e) {
    // A close that comes from the window system (the frame's button or keys of
    // the window manager) is the user's: refused while the program runs, so an
    // unsaved edit and the open interno's lock are not dropped. The program's
    // own close and the application's quit (which the end of the session goes
    // through) unload the window.
    if (e->spontaneous() && !finDeSesion_) {
        e->ignore();
        return;
    }
    e->accept();
    MDIForm_Unload();
}

void FrmPrincipal::FinDeSesion() {
    finDeSesion_ = true;
}

void FrmPrincipal::MDIForm_Unload() {
    Global::gCnnNCM.reset();
    Global::gCnnCatalogos.reset();
    Programa::Terminar();
}

void FrmPrincipal::mnuinternos_Click() {
    MenuP::AbrirInternos();
}

QString FrmPrincipal::ProgramaActualizador() {
    // Looked up under the installation folder, never through the environment.
    return Sistema::CarpetaPrograma() + QStringLiteral("QUENDA/Actualizar3.exe");
}

void FrmPrincipal::iniciarActualizador() {
    const QString programa = ProgramaActualizador();
    if (!Shell::IniciarPrograma(programa))
        throw AppError(53, QStringLiteral("File not found: ") + programa, QStringLiteral("QUENDA"));
}

void FrmPrincipal::comprobarVersionYOfrecerActualizar() {
    const QString kMensaje = QStringLiteral("Se necesita actualizar la base de datos");
    auto informar = [](const AppError& e) {
        UiHost::MsgBox(ErrorReport::Procedimiento(e, QStringLiteral("comprobarVersionYOfrecerActualizar"),
                                                  QStringLiteral("FrmPrincipal")));
    };
    try {
        short version = 300;
        if (!Global::gDAM)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"),
                           QStringLiteral("QUENDA"));
        EntityStore::ConnectionPtr cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select valor from version where propiedad = ?");
        EntityStore::Recordset rs;
        if (cn->crearrs(rs, {QStringLiteral("version")})) {
            rs.MoveFirst();
            version = EnteroCorto(rs.Fields(QStringLiteral("Valor")));
        }
        if (version < 330) {
            UiHost::MsgBox(kMensaje, UiHost::vbInformation);
            iniciarActualizador();
        }
        rs.Close();
    } catch (const AppError& e) {
        if (e.Number != AppError::TablaInexistente) {
            informar(e);
            return;
        }
        // No table of versions at all: the database is older still.
        UiHost::MsgBox(kMensaje, UiHost::vbInformation);
        try {
            iniciarActualizador();
        } catch (const AppError& e2) {
            informar(e2);
        }
    }
}
