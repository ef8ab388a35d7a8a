/*
 * Drives the update-check window against a small HTTP server on the loopback address. Each test
 * publishes a version-file body, opens frmActualizacion, and checks the status lines, whether the
 * Actualizar button is enabled, the messages caught by the fixture's host, and what the registered
 * launcher was asked to open. The fixture points the configuration's URLACTUALIZACION key at the
 * server, replaces program termination with a counter and shortens the window's wait; TearDown
 * undoes both. A body holds the published version number and the download address separated by
 * "</>".
 */
#include "ConfiguracionDePrueba.h"

#include "app/Module1.h"
#include "app/Version.h"
#include "app/frmActualizacion.h"
#include "platform/Programa.h"
#include "platform/Shell.h"

#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A tiny web server on the loopback address: every request gets the same
// answer (or none at all), and the connection is closed after it.
class ServidorDePrueba : public QObject {
public:
    // When listening fails the constructor returns early; the fixture's SetUp then fails on
    // isListening.
    ServidorDePrueba() {
        if (!servidor.listen(QHostAddress::LocalHost)) return;
        connect(&servidor, &QTcpServer::newConnection, this, [this] {
            // Each socket is parented to the server object, so it is deleted with it even if the
            // client never closes it.
            while (QTcpSocket* s = servidor.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request may arrive in several reads, so the bytes so far are kept in a
                    // socket property until the blank line that ends the headers appears.
                    QByteArray leido = s->property("pedido").toByteArray() + s->readAll();
                    s->setProperty("pedido", leido);
                    // With responder false a complete request is never answered, which lets a test
                    // run the window into its timeout.
                    if (!leido.contains("\r\n\r\n") || !responder) return;
                    // Keeps the last complete request so that a test can check the method and path
                    // that were sent.
                    pedido = leido;
                    // Content-Length is taken from the body and the connection is closed after the
                    // reply, so the client does not wait for more data.
                    s->write("HTTP/1.1 " + estado + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                             QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo);
                    s->disconnectFromHost();
                });
            }
        });
    }
    // The port is the one picked when listening started, so the address is only valid while this
    // server lives.
    QString direccion() const {
        return QStringLiteral("http://127.0.0.1:%1/sistemas/QUENDA3/actualizaciones/VersionApp.xml")
            .arg(servidor.serverPort());
    }
    QTcpServer servidor;
    QByteArray estado = "200 OK";
    QByteArray cuerpo;
    QByteArray pedido;
    bool responder = true;
};

class frmActualizacionTest : public ConfiguracionDePrueba {
protected:
    void SetUp() override {
        ConfiguracionDePrueba::SetUp();
        // When the base setup skipped the test, nothing below may run.
        if (IsSkipped()) return;
        ASSERT_TRUE(servidor.servidor.isListening());
        usarDireccion(servidor.direccion());
        // The window's request to end the program only increments a counter, so the test process
        // keeps running.
        Programa::InstalarTerminacion([this] { ++terminaciones; });
        // A shorter wait keeps the failing cases quick; TearDown puts 15000 back.
        frmActualizacion::EsperaMs = 5000;
    }
    void TearDown() override {
        Programa::InstalarTerminacion({});
        frmActualizacion::EsperaMs = 15000;
        ConfiguracionDePrueba::TearDown();
    }
    void usarDireccion(const QString& d) {
        ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("URLACTUALIZACION"), d,
                                            Global::gArchivoINI));
    }
    // The body must be set before Form_Load, which makes the check; the lines are read right after
    // this returns, so the check has finished by then.
    std::unique_ptr<frmActualizacion> comprobar(const QByteArray& cuerpo) {
        servidor.cuerpo = cuerpo;
        auto f = std::make_unique<frmActualizacion>();
        f->Form_Load();
        f->show();
        return f;
    }
    static QStringList lineas(const frmActualizacion& f) {
        QStringList r;
        for (int i = 0; i < f.ListaEstado->count(); ++i)
            r << f.ListaEstado->item(i)->text();
        return r;
    }
    static QString version(int n) { return QString::number(n); }
    // Matches the window's separator line of 117 hyphens.
    const QString separador = QString(117, QLatin1Char('-'));
    const QString instalada = QStringLiteral("Versión Actual : ") + version(Version::Numero);
    const QString noComprobada = QStringLiteral("No se pudo comprobar si existe una actualización.");
    ServidorDePrueba servidor;
    Shell::LanzadorRegistrado lanzador;
    int terminaciones = 0;
};

// A newer published version lists the offer and enables "Actualizar", which opens the download and ends the
// program.
TEST_F(frmActualizacionTest, VersionNuevaOfreceDescarga) {
    // A long download address shows that it is kept whole, not cut.
    const QByteArray descarga = "https://descargas.example.com/quenda/Setup" + QByteArray(200, 'x') + ".exe";
    // Text after the second "</>" is ignored.
    auto f = comprobar(QByteArray::number(Version::Numero + 1) + "</>" + descarga + "</>resto");
    EXPECT_EQ(lineas(*f), (QStringList{instalada, separador, " ", "Existe una Actualización Disponible.",
                                       "Versión Disponible para Actualizar : " + version(Version::Numero + 1),
                                       separador, "¿Procede a DESCARGAR e INSTALAR la Actualización?",
                                       "-> Haga CLIC en el botón ACTUALIZAR si desea hacerlo ahora"}));
    EXPECT_TRUE(f->cmdActualizar->isEnabled());
    EXPECT_EQ(f->DireccionDescarga(), QString::fromLatin1(descarga));
    // The window requests the configured path with a GET over HTTP/1.1.
    EXPECT_TRUE(servidor.pedido.startsWith("GET /sistemas/QUENDA3/actualizaciones/VersionApp.xml HTTP/1.1"));
    EXPECT_TRUE(host.mensajes.empty());

    // Clicking opens the address as a URL, not as a program, requests termination once and hides
    // the window.
    QTest::mouseClick(f->cmdActualizar, Qt::LeftButton);
    EXPECT_EQ(lanzador.urls, QStringList{QString::fromLatin1(descarga)});
    EXPECT_TRUE(lanzador.programas.isEmpty());
    EXPECT_EQ(terminaciones, 1);
    EXPECT_FALSE(f->isVisible());
}

// The same or an older published version says the program is up to date; the button stays off.
TEST_F(frmActualizacionTest, VersionAlDia) {
    // An equal version and an older one are both treated as up to date.
    for (int publicada : {Version::Numero, Version::Numero - 1}) {
        SCOPED_TRACE(publicada);
        auto f = comprobar(QByteArray::number(publicada) + "</>https://descargas.example.com/x.exe");
        EXPECT_EQ(lineas(*f), (QStringList{instalada, separador,
                                           "La Versión Actual está Actualizada. No necesita Actualizar."}));
        EXPECT_FALSE(f->cmdActualizar->isEnabled());
        EXPECT_TRUE(host.mensajes.empty());
    }
}

// A version file that does not read as a number and an address says the check could not be made.
TEST_F(frmActualizacionTest, ArchivoMalformado) {
    // Covers an empty body, an HTML page, a word, a decimal, and a number far above any 32-bit
    // int.
    for (const QByteArray& cuerpo :
         {QByteArray(), QByteArray("<html>no encontrado</html>"), QByteArray("tres</>https://x.example.com/"),
          QByteArray("3.5</>https://x.example.com/"), QByteArray("99999999999</>https://x.example.com/")}) {
        SCOPED_TRACE(cuerpo.toStdString());
        // The host lives in the fixture, so its messages are cleared at the start of each pass.
        host.limpiar();
        auto f = comprobar(cuerpo);
        EXPECT_EQ(lineas(*f), (QStringList{instalada, separador, noComprobada}));
        EXPECT_FALSE(f->cmdActualizar->isEnabled());
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_TRUE(host.mensajes[0].texto.startsWith(noComprobada));
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    }
}

// A server that cannot be reached, answers with an error or never answers: the page error, and no button.
TEST_F(frmActualizacionTest, ServidorInalcanzable) {
    // A port is reserved and then released, so connecting to it is refused.
    QTcpServer cerrado;
    ASSERT_TRUE(cerrado.listen(QHostAddress::LocalHost));
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    const struct {
        const char* caso;
        QString direccion;
        QByteArray estado;
        bool responde;
    } casos[] = {
        {"puerto cerrado", QStringLiteral("http://127.0.0.1:%1/VersionApp.xml").arg(puerto), "200 OK", true},
        {"no encontrado", servidor.direccion(), "404 Not Found", true},
        {"sin respuesta", servidor.direccion(), "200 OK", false},
        {"no es web", QStringLiteral("file:///etc/hostname"), "200 OK", true},
    };
    // With 400 ms the case where the server never answers times out quickly.
    frmActualizacion::EsperaMs = 400;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        host.limpiar();
        usarDireccion(c.direccion);
        servidor.estado = c.estado;
        servidor.responder = c.responde;
        auto f = comprobar("999</>https://x.example.com/");
        EXPECT_EQ(lineas(*f), (QStringList{instalada, separador, noComprobada}));
        EXPECT_FALSE(f->cmdActualizar->isEnabled());
        ASSERT_EQ(host.mensajes.size(), 1u);
        // Every kind of transport failure gives the same message with icon 0, unlike the
        // malformed-body warning.
        EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Error opening Web page"));
        EXPECT_EQ(host.mensajes[0].icono(), 0);
    }
}

// A download address that is not an https web address is refused and never opened; the program goes
// on.
TEST_F(frmActualizacionTest, DescargaNoWebSeRechaza) {
    for (const QByteArray& direccion :
         {QByteArray("http://descargas.example.com/quenda/Setup.exe"), QByteArray("HTTP://x.example.com/a"),
          QByteArray("file:///etc/passwd"), QByteArray("javascript:alert(1)"), QByteArray("cmd.exe /c calc"),
          QByteArray("ftp://descargas.example.com/x.exe"), QByteArray("https://"), QByteArray()}) {
        SCOPED_TRACE(direccion.toStdString());
        host.limpiar();
        auto f = comprobar(QByteArray::number(Version::Numero + 1) + "</>" + direccion);
        // The button is enabled because the version is newer; the address is checked only on the
        // click.
        ASSERT_TRUE(f->cmdActualizar->isEnabled());
        QTest::mouseClick(f->cmdActualizar, Qt::LeftButton);
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_TRUE(host.mensajes[0].texto.startsWith(
            QStringLiteral("La dirección de descarga publicada no es una dirección web válida")));
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_TRUE(lanzador.urls.isEmpty());
    EXPECT_TRUE(lanzador.programas.isEmpty());
    EXPECT_EQ(terminaciones, 0);
}

// When the browser cannot be asked to open the download, the user is told and the program goes on.
TEST_F(frmActualizacionTest, NavegadorQueNoAbre) {
    // The launcher reports failure; the URL was still attempted, one message is shown and
    // termination is not requested.
    lanzador.resultado = false;
    auto f = comprobar(QByteArray::number(Version::Numero + 1) + "</>https://descargas.example.com/x.exe");
    QTest::mouseClick(f->cmdActualizar, Qt::LeftButton);
    EXPECT_EQ(lanzador.urls.size(), 1);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(terminaciones, 0);
}

// "Salir" forgets the download address and closes the window.
TEST_F(frmActualizacionTest, SalirOlvidaLaDireccion) {
    auto f = comprobar(QByteArray::number(Version::Numero + 1) + "</>https://descargas.example.com/x.exe");
    QTest::mouseClick(f->cmdSalir, Qt::LeftButton);
    EXPECT_TRUE(f->DireccionDescarga().isEmpty());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(terminaciones, 0);
}

// The reply is read up to 64 kB: a longer one is abandoned as a page that could not be read.
TEST_F(frmActualizacionTest, RespuestaLargaNoSeLee) {
    const QByteArray oferta =
        QByteArray::number(Version::Numero + 1) + "</>https://descargas.example.com/x.exe";
    auto f = comprobar(oferta + QByteArray(60000, ' '));
    EXPECT_TRUE(f->cmdActualizar->isEnabled());
    EXPECT_TRUE(host.mensajes.empty());

    // The body's total size is TamanoMaximo + 1, one byte over the limit, while the 60000-byte
    // padding above stays under it.
    f = comprobar(oferta + QByteArray(Module1::TamanoMaximo + 1 - oferta.size(), ' '));
    EXPECT_EQ(lineas(*f), (QStringList{instalada, separador, noComprobada}));
    EXPECT_FALSE(f->cmdActualizar->isEnabled());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Error opening Web page"));
}

// The version file's address comes from the configuration, or from the build when the key is blank;
// with neither the check says so and offers nothing.
TEST_F(frmActualizacionTest, DireccionDelArchivoDeVersion) {
    EXPECT_EQ(frmActualizacion::DireccionVersion(), servidor.direccion());
    // A key holding only blanks counts as unset and falls back to the build's default address.
    usarDireccion(QStringLiteral("  "));
    EXPECT_EQ(frmActualizacion::DireccionVersion(), frmActualizacion::DireccionVersionPorDefecto);
    // The rest runs only when the build has no default address, since otherwise the check would go
    // to it.
    if (!frmActualizacion::DireccionVersionPorDefecto.isEmpty()) return;
    frmActualizacion f;
    f.Form_Load();
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("URLACTUALIZACION")));
    EXPECT_FALSE(f.cmdActualizar->isEnabled());
}

} // namespace
