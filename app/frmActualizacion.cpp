#include "app/frmActualizacion.h"

#include "app/ArchivosINI.h"
#include "app/Global.h"
#include "app/Module1.h"
#include "app/Version.h"
#include "platform/Programa.h"
#include "platform/Shell.h"
#include "platform/UiHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// The maker's update server is given when the program is built (an empty
// address means the office must configure its own).
const QString frmActualizacion::DireccionVersionPorDefecto = QStringLiteral(QUENDA_URL_ACTUALIZACION);
int frmActualizacion::EsperaMs = 15000;

namespace {

const QString SEPARADOR = QStringLiteral("</>");
const QString NO_COMPROBADA = QStringLiteral("No se pudo comprobar si existe una actualización.");

// An https address with a host: the file read over the network decides what the
// user downloads and runs, so nothing else is handed to the browser.
bool EsDireccionWeb(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() && url.scheme() == QStringLiteral("https");
}

} // namespace

frmActualizacion::frmActualizacion(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmActualizacion"));
    setWindowTitle(QStringLiteral("Actualizaciónn Quenda v3 de TORVANE"));

    auto* titulo = new QLabel(QStringLiteral("Comprobando Actualización en Línea"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);

    ListaEstado = new QListWidget(this);
    ListaEstado->setObjectName(QStringLiteral("ListaEstado"));
    ListaEstado->setMinimumSize(440, 160);
    cmdActualizar = new QPushButton(QStringLiteral("Actualizar"), this);
    cmdActualizar->setObjectName(QStringLiteral("cmdActualizar"));
    cmdActualizar->setEnabled(false);
    cmdSalir = new QPushButton(QStringLiteral("Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdActualizar);
    botones->addWidget(cmdSalir);
    auto* l = new QVBoxLayout(this);
    l->addWidget(titulo);
    l->addWidget(new QLabel(QStringLiteral("Estado de Actualización:"), this));
    l->addWidget(ListaEstado);
    l->addLayout(botones);

    // Its own size, within the main window's, whatever the status lines hold.
    resize(600, 330);

    connect(cmdActualizar, &QPushButton::clicked, this, [this] { cmdActualizar_Click(); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] { cmdSalir_Click(); });
}

QString frmActualizacion::DireccionVersion() {
    const QString d = ArchivosINI::LeerINI(QStringLiteral("GENERAL"), QStringLiteral("URLACTUALIZACION"),
                                           Global::gArchivoINI);
    return d.trimmed().isEmpty() ? DireccionVersionPorDefecto : d.trimmed();
}

void frmActualizacion::Form_Load() {
    ListaEstado->clear();
    ComprobarActualizacion();
}

void frmActualizacion::AgregarEstado(const QString& texto) {
    ListaEstado->addItem(texto);
}

void frmActualizacion::ComprobarActualizacion() {
    if (DireccionVersion().isEmpty()) {
        AgregarEstado(NO_COMPROBADA);
        UiHost::MsgBox(NO_COMPROBADA + QStringLiteral("\n\nNo hay una dirección de actualización configurada "
                                                      "(clave URLACTUALIZACION de la sección GENERAL)."),
                       UiHost::vbExclamation);
        return;
    }
    bool leida = false;
    const QString pagina = Module1::LeerPaginaWeb(DireccionVersion(), &leida, EsperaMs);
    const int instalada = Version::Numero;
    AgregarEstado(QStringLiteral("Versión Actual : ") + QString::number(instalada));
    AgregarEstado(QString(117, QLatin1Char('-')));

    // The published version is the whole number before the separator, the
    // download address what follows it (up to a second separator, if any).
    const QStringList partes = pagina.split(SEPARADOR);
    bool numero = false;
    const int publicada = partes.size() >= 2 ? partes[0].trimmed().toInt(&numero, 10) : 0;
    if (!numero) {
        AgregarEstado(NO_COMPROBADA);
        // A page that could not be read has already been reported.
        if (leida)
            UiHost::MsgBox(NO_COMPROBADA + QStringLiteral("\n\nEl archivo de versión publicado en ") +
                               DireccionVersion() + QStringLiteral(" no tiene el formato esperado."),
                           UiHost::vbExclamation);
        return;
    }
    direccionDescarga_ = partes[1];

    if (publicada <= instalada) {
        AgregarEstado(QStringLiteral("La Versión Actual está Actualizada. No necesita Actualizar."));
        return;
    }
    AgregarEstado(QStringLiteral(" "));
    AgregarEstado(QStringLiteral("Existe una Actualización Disponible."));
    AgregarEstado(QStringLiteral("Versión Disponible para Actualizar : ") + QString::number(publicada));
    AgregarEstado(QString(117, QLatin1Char('-')));
    AgregarEstado(QStringLiteral("¿Procede a DESCARGAR e INSTALAR la Actualización?"));
    AgregarEstado(QStringLiteral("-> Haga CLIC en el botón ACTUALIZAR si desea hacerlo ahora"));
    cmdActualizar->setEnabled(true);
}

void frmActualizacion::cmdActualizar_Click() {
    // The address comes from the server: only a web address goes to the
    // browser, and never as a command line.
    const QUrl url(direccionDescarga_.trimmed(), QUrl::StrictMode);
    if (!EsDireccionWeb(url)) {
        UiHost::MsgBox(
            QStringLiteral("La dirección de descarga publicada no es una dirección web válida:\n\n") +
                direccionDescarga_,
            UiHost::vbExclamation);
        return;
    }
    Global::DescargarFormulario(this);
    if (!Shell::AbrirUrl(url)) {
        UiHost::MsgBox(QStringLiteral("No se pudo abrir el navegador con la dirección de descarga:\n\n") +
                           url.toString(),
                       UiHost::vbExclamation);
        return;
    }
    Programa::Terminar();
}

void frmActualizacion::cmdSalir_Click() {
    direccionDescarga_.clear();
    Global::DescargarFormulario(this);
}
