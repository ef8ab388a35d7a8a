/*
 * Runs race and guided workstations as child processes of the test program itself. The driver
 * (Correr, PuestoGuiado) starts the same executable and passes each child its race as compact
 * JSON, and its name, in environment variables; the program's main hands such a child to
 * CorrerPuesto, which builds a Puesto on the shared database. A Puesto either takes random steps
 * and prints one RESULTADO line of counters, or, when guided, answers one JSON line per command
 * read from standard input. Problems go to the child's error output one per line, which Correr
 * gathers into Resultado::detalles and a guided workstation forwards to the test's.
 */
#include "CarreraDePuestos.h"

#include "app/Global.h"
#include "data/Coercer.h"
#include "internos/AbrirInterno.h"
#include "internos/FrmDetalleInterno.h"
#include "internos/FrmInternoNew.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Sistema.h"
#include "platform/UserSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace CarreraDePuestos {

namespace {

// Names of the environment variables through which the driver hands a child its workstation name
// and its race; both sides read and write these same names.
const char* const kPuesto = "QUENDA_PUESTO";
const char* const kCarrera = "QUENDA_CARRERA";
// A guided workstation: the session user's name, and the mark of the mode.
const char* const kUsuario = "QUENDA_PUESTO_USUARIO";
// Only the presence of this variable is tested, so any value marks the guided mode.
const char* const kGuiado = "QUENDA_PUESTO_GUIADO";
// How long, in milliseconds (two minutes), the guided side waits for one answer line and for the
// process to end.
const int kEsperaPasoMs = 120000;

// The race as the JSON text put in QUENDA_CARRERA; puestos is left out because only the driver
// uses it. The motor becomes 1 for PostgreSQL and 0 otherwise, the internos one text joined by
// '|', and the seed a 64-bit integer, which holds any quint32 value unchanged.
QJsonObject comoJson(const Carrera& c) {
    QJsonObject o;
    o[QStringLiteral("motor")] = c.perfil.motor == EntityStore::Motor::PostgreSQL ? 1 : 0;
    o[QStringLiteral("carpetaBase")] = c.perfil.carpeta;
    o[QStringLiteral("servidor")] = c.perfil.servidor;
    o[QStringLiteral("puerto")] = c.perfil.puerto;
    o[QStringLiteral("base")] = c.perfil.baseDatos;
    o[QStringLiteral("usuario")] = c.perfil.usuario;
    o[QStringLiteral("carpeta")] = c.carpeta;
    o[QStringLiteral("rondas")] = c.rondas;
    o[QStringLiteral("internos")] = c.internos.join(QLatin1Char('|'));
    o[QStringLiteral("semilla")] = qint64(c.semilla);
    return o;
}

// Inverse of comoJson: any nonzero motor reads as PostgreSQL, and the internos are split back on
// '|', so "C-1|C-2|C-3" gives the three names again.
Carrera deJson(const QJsonObject& o) {
    Carrera c;
    c.perfil.motor =
        o[QStringLiteral("motor")].toInt() ? EntityStore::Motor::PostgreSQL : EntityStore::Motor::SQLite;
    c.perfil.carpeta = o[QStringLiteral("carpetaBase")].toString();
    c.perfil.servidor = o[QStringLiteral("servidor")].toString();
    c.perfil.puerto = o[QStringLiteral("puerto")].toInt();
    c.perfil.baseDatos = o[QStringLiteral("base")].toString();
    c.perfil.usuario = o[QStringLiteral("usuario")].toString();
    c.carpeta = o[QStringLiteral("carpeta")].toString();
    c.rondas = o[QStringLiteral("rondas")].toInt();
    c.internos = o[QStringLiteral("internos")].toString().split(QLatin1Char('|'));
    c.semilla = quint32(o[QStringLiteral("semilla")].toInteger());
    return c;
}

// The interno exists again after a deletion, so that the race goes on.
void crearInternos(const QStringList& internos) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    // Rows that already exist are skipped, so calling this with internos that are present, as the
    // driver does before the race and a workstation after each deletion, adds only the missing
    // ones; each new row gets the current time as fechaalta.
    cn->Sql = QStringLiteral("insert into caratula (interno, fechaalta, ONCCAHabilitado) values (?, ?, 'N') "
                             "on conflict do nothing");
    for (const QString& n : internos)
        cn->Ejecutar({n, QDateTime::currentDateTime()});
}

// The counters a workstation reports in its last line.
const char* const kCampos[] = {
    "rondas",   "aperturas",          "cambios",          "reaperturas", "rechazos",
    "borrados", "borradosRechazados", "abiertosBorrados", "sinFila",     "errores"};

// Maps an index of kCampos to the same counter of r; both lists must keep one order, because
// Resumen, the RESULTADO line and its parsing in Correr all walk them by index. i must be from 0
// to 9.
int* campo(Resultado& r, int i) {
    int* campos[] = {&r.rondas,   &r.aperturas,          &r.cambios,          &r.reaperturas, &r.rechazos,
                     &r.borrados, &r.borradosRechazados, &r.abiertosBorrados, &r.sinFila,     &r.errores};
    return campos[i];
}

// One workstation inside a child process: it sets up the program's global state for as long as it
// lives, keeps a list form for deletions and a random stream for its steps, and counts what
// happens in a Resultado.
class Puesto {
public:
    // A workstation of this computer's name; a user's name, when given, is the
    // session's (each user of a computer keeps a per-user store of their own).
    Puesto(const Carrera& c, const QString& nombre, const QString& usuario = QString())
        : carrera_(c), nombre_(nombre) {
        // Clears the globals first, then points the per-user store and the program folder at
        // folders of this workstation only, carpeta/<nombre> or carpeta/<nombre>-<usuario>, so
        // workstations share no local files.
        Global::Reiniciar();
        const QString propia = c.carpeta + QStringLiteral("/") + nombre +
                               (usuario.isEmpty() ? QString() : QLatin1Char('-') + usuario);
        UserSettings::UsarCarpeta(propia + QStringLiteral("/usuario"));
        QDir().mkpath(propia + QStringLiteral("/programa"));
        Sistema::FijarCarpetaPrograma(propia + QStringLiteral("/programa"));
        Sistema::FijarNombreEquipo(nombre);
        if (!usuario.isEmpty()) Sistema::FijarNombreUsuario(usuario);
        Global::gMaquina = nombre;
        Global::gDAM = std::make_unique<EntityStore::Broker>();
        Global::gDAM->UsarPerfil(c.perfil);
        Global::gDAM->setDatosDemo(false);
        Global::gDAM->LoadParameters();
        Global::gFormat = std::make_unique<ValueKit::Coercer>();
        FrmDetalleInterno::ComprobarInterno = [](QString&) { return false; };
        lista_ = std::make_unique<FrmInternoNew>();
        // Seeds with semilla * 7919 plus the hash of the name, wrapping at 32 bits: the same race
        // and name repeat the same steps, while PC-1 and PC-2 of one race draw different ones.
        azar_.seed(c.semilla * 7919u + quint32(qHash(nombre)));
    }

    ~Puesto() {
        // The forms go first, the list and then any hub, and the deletions they posted are run
        // while the globals still hold the broker; Reiniciar comes last.
        lista_.reset();
        delete FrmDetalleInterno::Existente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Global::Reiniciar();
    }

    // Takes rondas random steps. No event loop runs here, so each step's deferred deletions are
    // run by hand before the next step looks for a hub. A hub still open at the end is closed with
    // Escape and checked once more under the step name "fin".
    void correr() {
        for (int i = 0; i < carrera_.rondas; ++i) {
            ++r_.rondas;
            paso(i);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (hubInterno().isEmpty()) return;
        escape();
        comprobar(QStringLiteral("fin"));
    }

    Resultado& resultado() { return r_; }

    // Steps told by the test, one a line ("abrir <interno>", "escape", "fin");
    // each answered with one line: the messages shown and the hub's interno.
    int guiar() {
        std::string linea;
        // Ends on the command "fin" or at the end of input, which Terminar both sends. Each
        // command gets its own ScriptedHost, so its answer holds only that step's messages; an
        // unknown command changes nothing but still gets an answer.
        while (std::getline(std::cin, linea)) {
            const QString orden = QString::fromStdString(linea).trimmed();
            if (orden == QStringLiteral("fin")) break;
            UiHost::ScriptedHost host;
            if (orden.startsWith(QStringLiteral("abrir "))) {
                // mid(6) drops the "abrir " prefix, so "abrir C-2" opens C-2.
                Global::abririnterno(orden.mid(6));
            } else if (orden == QStringLiteral("escape")) {
                if (FrmDetalleInterno* h = FrmDetalleInterno::Existente()) {
                    // 27 is the Escape key's code, the same key the race's escape step sends.
                    int tecla = 27;
                    h->Form_KeyDown(tecla, 0);
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QJsonObject respuesta;
            respuesta[QStringLiteral("mensajes")] = QJsonArray::fromStringList(host.textos());
            respuesta[QStringLiteral("hub")] = hubInterno();
            // One compact JSON object per line, flushed at once, because the driver reads standard
            // output line by line through a pipe and waits for each answer.
            std::printf("%s\n", QJsonDocument(respuesta).toJson(QJsonDocument::Compact).constData());
            std::fflush(stdout);
        }
        return 0;
    }

private:
    // The hub form's tag holds the interno it shows; empty when there is no hub.
    QString hubInterno() const {
        FrmDetalleInterno* h = FrmDetalleInterno::Existente();
        return h ? ControlTag::Tag(h) : QString();
    }

    // The hub's interno must still hold this workstation's row.
    void comprobar(const QString& paso) {
        // No hub, no check. Otherwise the interno's lock row must exist and name this workstation;
        // either failure adds to sinFila with a text, and a read that throws adds to errores.
        const QString interno = hubInterno();
        if (interno.isEmpty()) return;
        try {
            auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
            EntityStore::Recordset rs;
            if (!AbrirInterno::LeerBloqueo(cn, interno, rs)) {
                anotar(r_.sinFila,
                       paso + QStringLiteral(": hub on ") + interno + QStringLiteral(" without a lock row"));
            } else if (!AbrirInterno::EsEstePuesto(AbrirInterno::PuestoDeLaFila(rs))) {
                anotar(r_.sinFila,
                       paso + QStringLiteral(": hub on ") + interno + QStringLiteral(" whose row is ") +
                           rs.Fields(QStringLiteral("maquina")).toString() + QStringLiteral("'s"));
            }
        } catch (const AppError& e) {
            anotar(r_.errores, paso + QStringLiteral(": check failed: ") + e.Description);
        }
    }

    // Each problem becomes one error-output line prefixed by the workstation's name, which is how
    // the driver learns what went wrong.
    void anotar(int& contador, const QString& que) {
        ++contador;
        std::fprintf(stderr, "%s %s\n", qPrintable(nombre_), qPrintable(que));
    }

    // What the user was told during a step: refusals are counted, anything
    // else but the own-row notice is an error.
    void revisar(const UiHost::ScriptedHost& host, const QString& paso, bool borrando) {
        // The deletion's confirmation and the INTERNO state notice are passed over; the message
        // that another PC has the interno counts as a refusal, of deleting or of opening according
        // to borrando.
        for (const auto& m : host.mensajes) {
            if (m.texto.startsWith(QStringLiteral("Confirma eliminar"))) continue;
            if (m.texto.startsWith(QStringLiteral("Este interno esta abierto por la PC: "))) {
                ++(borrando ? r_.borradosRechazados : r_.rechazos);
                continue;
            }
            if (m.texto.startsWith(QStringLiteral("El estado de INTERNO indica"))) continue;
            // Opened in the moment between its deletion and its creation again.
            if (m.texto.startsWith(QStringLiteral("No se encuentra la carátula del interno "))) {
                ++r_.abiertosBorrados;
                continue;
            }
            anotar(r_.errores, paso + QStringLiteral(": ") + m.texto);
        }
    }

    void abrir(const QString& interno) {
        // The outcome comes from the hub before and after: from C-1 to C-2 counts an opening and a
        // change, from none to C-2 only an opening, C-2 again a reopening. A refused opening
        // leaves the hub where it was and is counted by revisar; a hub that ends anywhere else,
        // closed included, is an error.
        const QString antes = hubInterno();
        comprobar(QStringLiteral("before opening ") + interno);
        UiHost::ScriptedHost host;
        Global::abririnterno(interno);
        revisar(host, QStringLiteral("opening ") + interno, false);
        if (hubInterno() == interno) {
            if (antes == interno)
                ++r_.reaperturas;
            else {
                ++r_.aperturas;
                if (!antes.isEmpty()) ++r_.cambios;
            }
        } else if (hubInterno() != antes) {
            anotar(r_.errores,
                   QStringLiteral("opening ") + interno + QStringLiteral(" left the hub on ") + hubInterno());
        }
        comprobar(QStringLiteral("after opening ") + interno);
    }

    // Without a hub there is nothing to close or check; the row is checked before the key, and no
    // check follows it.
    void escape() {
        FrmDetalleInterno* h = FrmDetalleInterno::Existente();
        if (!h) return;
        comprobar(QStringLiteral("before Escape"));
        UiHost::ScriptedHost host;
        int tecla = 27;
        h->Form_KeyDown(tecla, 0);
        revisar(host, QStringLiteral("Escape"), false);
    }

    void borrar(const QString& interno) {
        UiHost::ScriptedHost host;
        // The single scripted answer, yes, accepts the deletion's confirmation.
        host.respuestas = {UiHost::vbYes};
        // EliminarInterno takes a non-const reference, so it gets a copy and interno stays as
        // given.
        QString n = interno;
        const bool borrado = lista_->EliminarInterno(n);
        revisar(host, QStringLiteral("deleting ") + interno, true);
        // A deleted interno is created again at once so later steps still find it; another
        // workstation may open it in between, which revisar counts in abiertosBorrados. A failure
        // to create it again is an error.
        if (borrado) {
            ++r_.borrados;
            try {
                crearInternos({interno});
            } catch (const AppError& e) {
                anotar(r_.errores,
                       QStringLiteral("creating ") + interno + QStringLiteral(" again: ") + e.Description);
            }
        }
        comprobar(QStringLiteral("after deleting ") + interno);
    }

    // Draws an interno uniformly and a number from 0 to 99: below 45 opens the drawn one, 45 to 59
    // reopens the hub's own when there is one, up to 84 deletes, and 85 or more presses Escape.
    // With no hub, 45 to 59 falls into deleting too, so a roll of 50 deletes.
    void paso(int) {
        const QString actual = hubInterno();
        const QString cualquiera = carrera_.internos[int(azar_.bounded(carrera_.internos.size()))];
        const int dado = int(azar_.bounded(100));
        if (dado < 45) {
            abrir(cualquiera); // a free one, another workstation's, or the shown one
        } else if (dado < 60 && !actual.isEmpty()) {
            abrir(actual);
        } else if (dado < 85) {
            // The hub's own interno is left alone: deleting it is this workstation's choice.
            if (QString::compare(cualquiera, actual, Qt::CaseInsensitive) != 0) borrar(cualquiera);
        } else {
            escape();
        }
    }

    Carrera carrera_;
    QString nombre_;
    Resultado r_;
    std::unique_ptr<FrmInternoNew> lista_;
    QRandomGenerator azar_;
};

} // namespace

// Gives "procesos=N" followed by each counter as name=value in kCampos order; detalles are left
// out. campo needs a non-const Resultado, hence the copy.
QString Resultado::Resumen() const {
    QString r = QStringLiteral("procesos=%1").arg(procesos);
    Resultado copia = *this;
    for (int i = 0; i < int(std::size(kCampos)); ++i)
        r += QStringLiteral(" %1=%2").arg(QString::fromLatin1(kCampos[i])).arg(*campo(copia, i));
    return r;
}

// Only the variable's presence counts, not its value.
bool EsPuesto() {
    return qEnvironmentVariableIsSet(kPuesto);
}

int CorrerPuesto() {
    // Race and name come from the environment the driver set; without the user variable the user
    // is empty, so the folder has no user suffix and FijarNombreUsuario is not called.
    const Carrera c = deJson(QJsonDocument::fromJson(qgetenv(kCarrera)).object());
    const QString nombre = qEnvironmentVariable(kPuesto);
    Resultado r;
    try {
        Puesto p(c, nombre, qEnvironmentVariable(kUsuario));
        // A guided workstation returns guiar's code and prints no RESULTADO line.
        if (qEnvironmentVariableIsSet(kGuiado)) return p.guiar();
        p.correr();
        r = p.resultado();
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s stopped: %s\n", qPrintable(nombre), qPrintable(e.Description));
        return 2;
    }
    // "RESULTADO" followed by the ten counters, space-separated in kCampos order and without
    // names: Correr reads them by position.
    QString linea = QStringLiteral("RESULTADO");
    for (int i = 0; i < int(std::size(kCampos)); ++i)
        linea += QStringLiteral(" %1").arg(*campo(r, i));
    std::printf("%s\n", qPrintable(linea));
    std::fflush(stdout);
    return 0;
}

// The race workstations' environment plus the user's name and the guided mark; standard output
// stays piped for orden, and the offscreen platform lets the forms be built without a display.
PuestoGuiado::PuestoGuiado(const Carrera& carrera, const QString& maquina, const QString& usuario) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPuesto), maquina);
    env.insert(QString::fromLatin1(kUsuario), usuario);
    env.insert(QString::fromLatin1(kGuiado), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kCarrera),
               QString::fromUtf8(QJsonDocument(comoJson(carrera)).toJson(QJsonDocument::Compact)));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    proceso_.setProcessEnvironment(env);
    // What the workstation writes on its error output reaches the test's.
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_.start(QCoreApplication::applicationFilePath(), {});
    // A failed start is only reported; later commands then get the no-answer message from orden.
    if (!proceso_.waitForStarted())
        std::fprintf(stderr, "workstation %s did not start\n", qPrintable(maquina));
}

PuestoGuiado::~PuestoGuiado() {
    // When Terminar fails, by timeout or by a bad exit, the process is killed and waited for.
    if (proceso_.state() == QProcess::NotRunning) return;
    if (!Terminar()) {
        proceso_.kill();
        proceso_.waitForFinished();
    }
}

QStringList PuestoGuiado::orden(const QString& linea) {
    // Sends one command line, then reads lines until one parses as a JSON object, skipping any
    // other output the child prints; each wait for data is bounded by kEsperaPasoMs. The answer's
    // hub is stored for Hub.
    proceso_.write((linea + QLatin1Char('\n')).toUtf8());
    for (;;) {
        while (!proceso_.canReadLine()) {
            if (!proceso_.waitForReadyRead(kEsperaPasoMs)) {
                // The test sees this instead of the messages it expects.
                return {QStringLiteral("(the workstation did not answer \"") + linea + QStringLiteral("\")")};
            }
        }
        const QJsonDocument respuesta = QJsonDocument::fromJson(proceso_.readLine());
        if (!respuesta.isObject()) continue;
        hub_ = respuesta[QStringLiteral("hub")].toString();
        QStringList mensajes;
        for (const QJsonValue& m : respuesta[QStringLiteral("mensajes")].toArray())
            mensajes << m.toString();
        return mensajes;
    }
}

QStringList PuestoGuiado::Abrir(const QString& interno) {
    return orden(QStringLiteral("abrir ") + interno);
}

QStringList PuestoGuiado::Escape() {
    return orden(QStringLiteral("escape"));
}

// The hub from the last answer, not asked of the process anew.
QString PuestoGuiado::Hub() {
    return hub_;
}

bool PuestoGuiado::Terminar() {
    // Sending "fin" and closing the input both end guiar's loop, and the child's Puesto is then
    // destroyed without Escape. True only for a normal exit with code 0 within kEsperaPasoMs.
    proceso_.write("fin\n");
    proceso_.closeWriteChannel();
    if (!proceso_.waitForFinished(kEsperaPasoMs)) return false;
    return proceso_.exitStatus() == QProcess::NormalExit && proceso_.exitCode() == 0;
}

Resultado Correr(const Carrera& carrera) {
    // The internos exist before any workstation starts. Every workstation gets the same race text
    // and a name PC-1 to PC-n, with no user, and all are started before any is awaited so they run
    // together.
    crearInternos(carrera.internos);
    const QByteArray json = QJsonDocument(comoJson(carrera)).toJson(QJsonDocument::Compact);
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int i = 1; i <= carrera.puestos; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kPuesto), QStringLiteral("PC-%1").arg(i));
        env.insert(QString::fromLatin1(kCarrera), QString::fromUtf8(json));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {});
        procesos.push_back(std::move(p));
    }
    Resultado total;
    for (auto& p : procesos) {
        // Each wait lasts up to ten minutes, one after another. Error output goes into detalles
        // line by line whatever the outcome; a workstation that did not finish is killed and only
        // noted.
        const bool termino = p->waitForFinished(600000);
        const QString salida = QString::fromLocal8Bit(p->readAllStandardOutput());
        const QString errores = QString::fromLocal8Bit(p->readAllStandardError()).trimmed();
        if (!errores.isEmpty()) total.detalles << errores.split(QLatin1Char('\n'));
        if (!termino) {
            p->kill();
            p->waitForFinished();
            total.detalles << QStringLiteral("a workstation did not finish");
            continue;
        }
        for (const QString& linea : salida.split(QLatin1Char('\n'))) {
            // Only lines starting "RESULTADO " with exactly ten values count: mid(10) skips that
            // prefix, and each value is added to the counter at its position, so a workstation
            // reporting 30 rondas adds 30 to total.rondas.
            if (!linea.startsWith(QStringLiteral("RESULTADO "))) continue;
            const QStringList v = linea.mid(10).split(QLatin1Char(' '));
            if (v.size() != int(std::size(kCampos))) continue;
            ++total.procesos;
            for (int i = 0; i < v.size(); ++i)
                *campo(total, i) += v[i].toInt();
        }
    }
    return total;
}

} // namespace CarreraDePuestos
