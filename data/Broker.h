#pragma once
#include "data/Recordset.h"
#include "platform/AppError.h"

#include <QDateTime>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QSqlQuery;

namespace EntityStore {

enum class Motor { SQLite, PostgreSQL };

// What a profile selects: the engine and where the data live.
struct Perfil {
    QString ruta;   // the profile file ("" when no profile is selected)
    QString nombre; // display name, shown before the main window's caption
    Motor motor = Motor::SQLite;
    QString carpeta;  // SQLite: folder of the entity files ("" = the configured folders)
    QString servidor; // PostgreSQL: host name or socket folder
    int puerto = 5432;
    QString baseDatos;
    QString usuario;
};

class Broker;

// What the schema step did on the databases of a broker.
struct InformeEsquema {
    bool nueva = false; // a database was initialised
    int lecturas = 0;   // reads of a database's catalogue
    bool sinCambios = false; // every file, or the server, as its last complete pass left it: no pass ran
    int sentencias = 0; // statements that changed a schema or inserted rows
    QStringList avisos; // columns and keys that existing rows refused, each naming its table

    void sumar(const InformeEsquema& otro) {
        nueva = nueva || otro.nueva;
        sinCambios = sinCambios && otro.sinCambios;
        lecturas += otro.lecturas;
        sentencias += otro.sentencias;
        avisos << otro.avisos;
    }
};

// A database error as the callers receive it (number, description, source);
// the driver, when given, names the database in a busy-database report.
AppError ErrorDeBase(const QSqlError& error, const QSqlDriver* driver = nullptr);

// The description of a wait for another workstation that ran out, naming the
// database (its file, or the server's database) when it is known.
QString BaseOcupada(const QString& base);

// A forward-only reading of a query's rows, straight from the engine: the
// caller reads each row's values by column position and moves on; no row is
// copied on this side. For lists read once from top to bottom (the Recordset
// stays for callers that move back and forth). While it reads, no other
// statement may run on the same database: the server connection would drop
// the rows not read yet.
class Lector {
public:
    Lector() = default;
    Lector(Lector&&) noexcept = default;
    Lector& operator=(Lector&& otro) noexcept;
    ~Lector();

    // Moves to the next row (the first on the first call); false past the last.
    bool Siguiente();
    int Columnas() const { return columnas_; }
    QString NombreColumna(int i) const;
    // The current row's value of a column.
    QVariant Valor(int i) const;
    bool EsNulo(int i) const;
    // The value as text, a null as empty text.
    QString Texto(int i) const;
    // Ends the reading and lets the engine free the rows.
    void Cerrar();

private:
    friend class Connection;
    std::shared_ptr<QSqlQuery> q_;
    std::vector<bool> fechas_; // columns whose text is a date on the embedded engine
    int columnas_ = 0;
};

// One entity's connection: set `Sql`, then `crearrs` for a query or
// `Ejecutar` for a command. Values go as bound parameters ("?" in the text).
class Connection {
public:
    Connection(Broker* broker, QString entidad) : broker_(broker), entidad_(std::move(entidad)) {}

    QString Sql;

    // Runs `Sql` as a query: true when rows came back, `rs` then positioned on
    // the first row; false otherwise (rs empty, still closable).
    bool crearrs(Recordset& rs, const QVariantList& parametros = {});
    // Runs `Sql` as a query and reads its rows forward only.
    Lector abrirLector(const QVariantList& parametros = {});
    // Runs `Sql` as a command; returns the affected rows.
    long Ejecutar(const QVariantList& parametros = {});
    // The database connection itself.
    QSqlDatabase GetAssemblyConnection();

    const QString& Entidad() const { return entidad_; }
    Broker& broker() const { return *broker_; }

private:
    Broker* broker_;
    QString entidad_;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// The data-access component: the profile, one connection per data entity,
// literal formats, and the schema of every entity created on first use.
class Broker {
public:
    Broker();
    ~Broker();
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    // The entities the program knows.
    static const QStringList& Entidades();

    // Selects the profile of the application; returns its file path, empty when none.
    QString seleccionarPerfil(const QString& aplicacion);
    // Makes every entity's connection obtainable.
    void LoadParameters();
    ConnectionPtr getDataConnectionByEntity(const QString& entidad);
    QString getDateFormatbyEntity(const QString& entidad, const QDateTime& fecha) const;
    QString getDecimalSeparatorbyEntity(const QString& entidad) const;
    QString getNumberFormatbyEntity(const QString& entidad, const QString& mascara, int decimales) const;
    // "SQL" for the shared server database, "ACCESS" for the embedded files.
    QString getDataConnectionTAG(const QString& entidad) const;
    QString obtenerNombreDePerfilSeleccionado() const;
    // Closes the open connections; connection objects keep working afterwards.
    void CloseAllDataConnection();

    // Transactions on the database that holds an entity, in the manner of the
    // original's connection object. New code uses the scoped
    // EntityStore::Transaccion (data/Transaccion.h); both share one nesting.
    void BeginTrans(const QString& entidad);
    void CommitTrans(const QString& entidad);
    void RollbackTrans(const QString& entidad);

    // The nesting behind Transaccion and BeginTrans: level 1 is the database's
    // transaction, deeper levels are savepoints inside it. A mark also
    // remembers which opening of the connection the level belongs to.
    struct MarcaTransaccion {
        int nivel = 0;
        quint64 apertura = 0;
    };
    MarcaTransaccion EmpezarTransaccion(const QString& entidad);
    // Ends a level: confirms it or undoes it. A confirmation that fails undoes
    // the level and throws; undoing never throws.
    void TerminarTransaccion(const QString& entidad, const MarcaTransaccion& marca, bool confirmar);

    // Sets the profile directly (tests and tools).
    void UsarPerfil(const Perfil& perfil);
    const Perfil& PerfilActual() const { return perfil_; }
    Motor motor() const { return perfil_.motor; }
    // Whether a new database gets the demo reference data (on by default).
    void setDatosDemo(bool si) { datosDemo_ = si; }

    // The entity's database file (SQLite).
    QString ArchivoEntidad(const QString& entidad) const;
    // The folders of the embedded database files, each once (none on the server).
    QStringList CarpetasDeLaBase() const;

    // Prepares every database now (start-up): brings its schema up to this
    // build's. A database folder that does not exist fails naming the folder and
    // its configuration key; a database folder or file that this account cannot
    // write fails (BaseInaccesible) naming it, before anything is written;
    // columns and keys that existing rows refused are reported as an error once
    // the rest is done.
    void PrepararBases();
    // What the schema step did (empty until a database is first used).
    const InformeEsquema& InformeDelEsquema() const { return informe_; }

    // Why the server refused the connection (the driver's text) in Spanish,
    // with the server and database of the profile and what to do.
    static QString MensajeDeConexion(const QString& detalle, const Perfil& perfil);

    // Why the server's database is not used: its LC_CTYPE (`lcCtype`, as the
    // server lists it) does not lower accented capitals, so texts that the
    // program takes for one would be two there; with what to do.
    static QString MensajeDeMinusculas(const QString& lcCtype, const Perfil& perfil);

    // The open database of an entity (opened and prepared on first use).
    QSqlDatabase Base(const QString& entidad);

    // How many statements this broker's connections have run (performance checks count them).
    long SentenciasEjecutadas() const { return sentencias_; }
    void ContarSentencia() { ++sentencias_; }

    // Runs a whole SQL script (statements ending with ";" at the end of a line).
    void EjecutarScript(const QString& entidad, const QString& script);

    // How many statements stay prepared on a server connection.
    static constexpr int kSentenciasPreparadas = 32;
    // Statements prepared on the server connection now (tests).
    int SentenciasPreparadas() const { return static_cast<int>(preparadas_.size()); }

private:
    friend class Connection;
    // Runs a statement on an entity's database. On the server the statement
    // stays prepared, keyed by its text, for the next call.
    std::shared_ptr<QSqlQuery> sentencia(const QString& entidad, const QString& sql,
                                         const QVariantList& parametros);
    void olvidarPreparadas();

    QString claveFisica(const QString& entidad) const;
    QString nombreConexion(const QString& clave) const;
    QSqlDatabase abrirSQLite(const QString& clave);
    QSqlDatabase conectarSQLite(const QString& clave);
    QSqlDatabase abrirPostgres();
    bool archivosSinCambios(QSqlDatabase& db, InformeEsquema& informe) const;
    void prepararSQLite();
    void comprobarCarpetas() const;

    int id_;
    Perfil perfil_;
    bool cargado_ = false;
    bool datosDemo_ = true;
    bool esquemaListo_ = false;
    InformeEsquema informe_;
    std::set<QString> abiertas_;
    std::map<QString, int> nivelesTransaccion_; // per physical connection
    quint64 aperturas_ = 0;                     // counts the closings of the connections
    long sentencias_ = 0;
    struct Preparada {
        QString sql;
        std::shared_ptr<QSqlQuery> q;
    };
    std::list<Preparada> preparadas_; // most recently used first
};

// A statement prepared once and run many times with new bound values: a
// lookup or a keyed write repeated for each row of a longer run. When the broker's connection was
// closed and opened again, it is prepared again on first use.
class SentenciaPreparada {
public:
    SentenciaPreparada(Broker& broker, QString entidad, QString sql);

    // Runs with the values bound; true when a row came back, `fila` then holds
    // the first row's values by column position as the engine gives them (the
    // remaining rows are not read). Failures raise the engine's error, as crearrs.
    bool PrimeraFila(const QVariantList& valores, QVariantList& fila);
    // Runs a command with the values bound; the affected rows.
    long Ejecutar(const QVariantList& valores);

private:
    QSqlQuery& preparada();
    Broker& broker_;
    QString entidad_;
    QString sql_;
    std::optional<QSqlQuery> q_;
    QPointer<QSqlDriver> driver_; // null once the connection it was prepared on is gone
};

// One statement on a database handle, outside the entities (the start's
// preparation of a database): values bound in order, a failure thrown as
// AppError the way every statement's failure is reported.
QSqlQuery EjecutarEnBase(QSqlDatabase db, const QString& sql, const QVariantList& valores = {});

} // namespace EntityStore
