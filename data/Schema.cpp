#include "data/Schema.h"

#include "platform/AppError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QResource>
#include <QSqlQuery>
#include <cctype>
#include <functional>
#include <map>
#include <set>

namespace Schema {

namespace {

using EntityStore::Motor;

// The table where a database keeps the fingerprint of its table files (see below).
const QString kTablaHuella = QStringLiteral("esquema_huella");

struct Archivo {
    QString nombre;
    QString entidad;
    QByteArray bytes;
};

// The entity a file's first line names ("-- entity: NAME"), in capitals;
// empty when the line names none.
QString entidadDeCabecera(QByteArrayView linea) {
    const auto espacios = [&linea] {
        while (!linea.isEmpty() && (linea.front() == ' ' || linea.front() == '\t'))
            linea = linea.sliced(1);
    };
    if (!linea.startsWith("--")) return {};
    linea = linea.sliced(2);
    espacios();
    if (linea.size() < 7 || linea.first(7).compare("entity:", Qt::CaseInsensitive) != 0) return {};
    linea = linea.sliced(7);
    espacios();
    qsizetype n = 0;
    while (n < linea.size() && (std::isalnum(static_cast<unsigned char>(linea[n])) || linea[n] == '_'))
        ++n;
    return QString::fromLatin1(linea.first(n)).toUpper();
}

// The files of a folder (the table files or the demo rows, compiled into the
// program), each with the entity its first line names; read once a run.
const std::vector<Archivo>& leer(const QString& carpeta) {
    static QMutex cerrojo;
    static std::map<QString, std::vector<Archivo>> leidos;
    const QMutexLocker bloqueo(&cerrojo);
    auto it = leidos.find(carpeta);
    if (it != leidos.end()) return it->second;
    std::vector<Archivo> r;
    QDir dir(carpeta);
    for (const QString& nombre : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        // A file compiled in uncompressed is used where it lies, without a copy.
        const QResource compilado(dir.filePath(nombre));
        QByteArray bytes;
        if (compilado.isValid() && compilado.compressionAlgorithm() == QResource::NoCompression) {
            bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(compilado.data()), compilado.size());
        } else {
            QFile f(dir.filePath(nombre));
            if (!f.open(QIODevice::ReadOnly)) continue;
            bytes = f.readAll();
        }
        r.push_back({nombre, entidadDeCabecera(bytes.left(bytes.indexOf('\n'))), bytes});
    }
    return leidos.emplace(carpeta, std::move(r)).first->second;
}

bool deLaEntidad(const Archivo& a, const QString& entidad) {
    return entidad.isEmpty() || a.entidad.compare(entidad, Qt::CaseInsensitive) == 0;
}

QStringList de(const QString& carpeta, const QString& entidad) {
    QStringList r;
    for (const auto& a : leer(carpeta))
        if (deLaEntidad(a, entidad)) r << Dividir(QString::fromUtf8(a.bytes));
    return r;
}

// ------------------------------------------------------------------ the model

// A name as the engines compare it: without its quotes, in lower case.
QString clave(const QString& identificador) {
    QString t = identificador.trimmed();
    if (t.size() >= 2 && t.front() == QLatin1Char('"') && t.back() == QLatin1Char('"'))
        t = t.mid(1, t.size() - 2);
    return t.toLower();
}

// The statement without "--" comments (outside quotes).
QString sinComentarios(const QString& s) {
    QString r;
    QChar comilla;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('-') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('-')) {
            while (i < s.size() && s.at(i) != QLatin1Char('\n'))
                ++i;
            r += QLatin1Char('\n');
            continue;
        }
        r += c;
    }
    return r.trimmed();
}

struct Columna {
    QString nombre;     // as compared
    QString definicion; // as written: name, type and constraints
    bool enCrear;       // part of the table's CREATE TABLE statement
};

struct Tabla {
    QString nombre;  // as compared
    QString escrito; // as written in the statement
    QString crear;   // its CREATE TABLE statement
    std::vector<Columna> columnas;
};

struct Indice {
    QString nombre, tabla; // as compared
    QString crear;
    QString columnas;
    bool unico = false;
};

struct Modelo {
    std::vector<Tabla> tablas;
    std::vector<Indice> indices;
    QStringList otras; // statements for a new database only
    Tabla* tabla(const QString& nombre) {
        for (Tabla& t : tablas)
            if (t.nombre == nombre) return &t;
        return nullptr;
    }
};

const QString kIdentificador = QStringLiteral("(\"[^\"]+\"|[\\w]+)");
const auto kOpciones =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

void agregarColumna(Tabla& t, const QString& definicion, bool enCrear) {
    static const QRegularExpression primera(QStringLiteral("^") + kIdentificador, kOpciones);
    static const QStringList restricciones = {QStringLiteral("constraint"), QStringLiteral("primary"),
                                              QStringLiteral("unique"),     QStringLiteral("check"),
                                              QStringLiteral("foreign"),    QStringLiteral("exclude")};
    const auto m = primera.match(definicion);
    if (!m.hasMatch() || restricciones.contains(m.captured(1).toLower())) return; // a table constraint
    const QString nombre = clave(m.captured(1));
    for (const Columna& c : t.columnas)
        if (c.nombre == nombre) return;
    t.columnas.push_back({nombre, definicion, enCrear});
}

Modelo modelo(const QStringList& sentencias) {
    static const QRegularExpression crearTabla(
        QStringLiteral("^CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?") + kIdentificador +
            QStringLiteral("\\s*\\((.*)\\)\\s*$"),
        kOpciones);
    static const QRegularExpression agregar(
        QStringLiteral("^ALTER\\s+TABLE\\s+") + kIdentificador +
            QStringLiteral("\\s+ADD\\s+(?:COLUMN\\s+)?(?:IF\\s+NOT\\s+EXISTS\\s+)?(.+)$"),
        kOpciones);
    static const QRegularExpression crearIndice(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?") + kIdentificador +
            QStringLiteral("\\s+ON\\s+") + kIdentificador + QStringLiteral("\\s*\\(([^)]*)\\)"),
        kOpciones);
    Modelo r;
    for (const QString& escrito : sentencias) {
        const QString s = sinComentarios(escrito);
        if (const auto m = crearTabla.match(s); m.hasMatch()) {
            const QString nombre = clave(m.captured(1));
            Tabla* t = r.tabla(nombre);
            const bool primera = !t;
            if (primera) {
                r.tablas.push_back({nombre, m.captured(1), s, {}});
                t = &r.tablas.back();
            }
            for (const QString& p : Partes(m.captured(2)))
                agregarColumna(*t, p, primera);
        } else if (const auto a = agregar.match(s); a.hasMatch() && r.tabla(clave(a.captured(1)))) {
            agregarColumna(*r.tabla(clave(a.captured(1))), a.captured(2).trimmed(), false);
        } else if (const auto i = crearIndice.match(s); i.hasMatch()) {
            r.indices.push_back({clave(i.captured(2)), clave(i.captured(3)), s, i.captured(4).simplified(),
                                 !i.captured(1).isEmpty()});
        } else {
            r.otras << s;
        }
    }
    return r;
}

// ------------------------------------------------------------ the catalogue

struct Catalogo {
    std::map<QString, std::set<QString>> columnas; // table -> its columns
    std::set<QString> indices;
};

QSqlQuery ejecutar(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw EntityStore::ErrorDeBase(q.lastError(), q.driver());
    return q;
}

// What the database holds, in one statement.
Catalogo leerCatalogo(QSqlDatabase& db, Motor motor) {
    const QString sql =
        motor == Motor::SQLite
            ? QStringLiteral("SELECT 'c', m.name, p.name FROM sqlite_master AS m "
                             "JOIN pragma_table_info(m.name) AS p WHERE m.type = 'table' "
                             "UNION ALL SELECT 'i', tbl_name, name FROM sqlite_master WHERE type = 'index'")
            : QStringLiteral("SELECT 'c', c.relname, a.attname FROM pg_class c "
                             "JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "JOIN pg_attribute a ON a.attrelid = c.oid "
                             "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') "
                             "AND a.attnum > 0 AND NOT a.attisdropped "
                             "UNION ALL SELECT 'i', c.relname, c.relname FROM pg_class c "
                             "JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE n.nspname = current_schema() AND c.relkind = 'i'");
    Catalogo r;
    QSqlQuery q = ejecutar(db, sql);
    while (q.next()) {
        if (q.value(0).toString() == QLatin1String("c"))
            r.columnas[q.value(1).toString().toLower()].insert(q.value(2).toString().toLower());
        else
            r.indices.insert(q.value(2).toString().toLower());
    }
    return r;
}

// ------------------------------------------------------------------ the plan

struct Plan {
    bool nueva = false;
    std::vector<const Tabla*> tablas;
    std::vector<std::pair<const Tabla*, const Columna*>> columnas;
    std::vector<const Indice*> indices;
    bool vacio() const { return !nueva && tablas.empty() && columnas.empty() && indices.empty(); }
};

Plan planear(const Modelo& m, const Catalogo& c) {
    Plan p;
    // New: none of the files' tables is there (the fingerprint's own may be, for another set of files).
    p.nueva = std::none_of(m.tablas.begin(), m.tablas.end(), [&](const Tabla& t) {
        return t.nombre != kTablaHuella && c.columnas.count(t.nombre) > 0;
    });
    std::set<QString> habra; // tables the database will hold
    for (const Tabla& t : m.tablas) {
        const auto existe = c.columnas.find(t.nombre);
        if (existe == c.columnas.end()) {
            if (!p.nueva && TablasComprobadas().contains(t.nombre, Qt::CaseInsensitive)) continue;
            p.tablas.push_back(&t);
            habra.insert(t.nombre);
            continue;
        }
        habra.insert(t.nombre);
        for (const Columna& col : t.columnas)
            if (!existe->second.count(col.nombre)) p.columnas.emplace_back(&t, &col);
    }
    for (const Indice& i : m.indices)
        if (!c.indices.count(i.nombre) && habra.count(i.tabla)) p.indices.push_back(&i);
    return p;
}

// Runs one change of an existing table under a savepoint: when the rows it
// holds refuse the change, it is undone alone and named in the report.
void cambioProtegido(QSqlDatabase& db, EntityStore::InformeEsquema& inf, const QString& sql,
                     const QString& aviso) {
    ejecutar(db, QStringLiteral("SAVEPOINT esquema"));
    try {
        ejecutar(db, sql);
        ++inf.sentencias;
    } catch (const AppError& e) {
        ejecutar(db, QStringLiteral("ROLLBACK TO SAVEPOINT esquema"));
        inf.avisos << aviso + QStringLiteral(" (") + e.Description.trimmed() + QStringLiteral(")");
    }
    ejecutar(db, QStringLiteral("RELEASE SAVEPOINT esquema"));
}

QString agregarColumnaSql(const Tabla& t, const Columna& c) {
    return QStringLiteral("ALTER TABLE ") + t.escrito + QStringLiteral(" ADD COLUMN ") + c.definicion;
}

void aplicar(QSqlDatabase& db, Motor motor, const Modelo& m, const Plan& p, const QStringList& datos,
             EntityStore::InformeEsquema& inf) {
    auto sentencia = [&](const QString& sql) {
        ejecutar(db, AdaptarTipos(sql, motor));
        ++inf.sentencias;
    };
    if (motor == Motor::PostgreSQL) sentencia(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    std::set<QString> creadas;
    for (const Tabla* t : p.tablas) {
        sentencia(t->crear);
        creadas.insert(t->nombre);
        // Columns that later statements add to the table.
        for (const Columna& c : t->columnas)
            if (!c.enCrear) sentencia(agregarColumnaSql(*t, c));
    }
    for (const auto& [t, c] : p.columnas)
        cambioProtegido(db, inf, AdaptarTipos(agregarColumnaSql(*t, *c), motor),
                        QStringLiteral("La tabla ") + t->nombre + QStringLiteral(" no recibió la columna ") +
                            c->nombre);
    for (const Indice* i : p.indices) {
        if (creadas.count(i->tabla))
            sentencia(i->crear);
        else
            cambioProtegido(db, inf, AdaptarTipos(i->crear, motor),
                            QStringLiteral("La tabla ") + i->tabla +
                                (i->unico ? QStringLiteral(" no recibió la clave única ")
                                          : QStringLiteral(" no recibió el índice ")) +
                                i->nombre + QStringLiteral(" (") + i->columnas + QStringLiteral(")"));
    }
    if (!p.nueva) return;
    for (const QString& s : m.otras)
        sentencia(s);
    for (const QString& s : datos)
        sentencia(s);
}

// ------------------------------------------------------------ the fingerprint

// Each database keeps, per set of table files, the fingerprint of the files
// that last brought it up to date and the tables, columns and indexes they
// required then. A start whose files have that fingerprint checks those
// names against the catalogue it reads anyway and, when none is missing,
// neither splits nor reads the files as a model. The row is written only at
// the end of a pass that left nothing missing, in the pass's transaction.
long lecturasDeArchivos = 0;
const QStringList& sentenciasHuella() {
    static const QStringList s = {
        QStringLiteral("CREATE TABLE esquema_huella (entidad TEXT NOT NULL, huella TEXT, requisitos TEXT, "
                       "marca TEXT)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_esquema_huella_entidad ON esquema_huella (entidad)")};
    return s;
}

// What a set of table files gives: read and split only when needed.
struct Fuente {
    QString clave; // the set's row in esquema_huella
    QByteArray huella;
    std::function<QStringList()> sentencias;
    std::function<QStringList()> datos; // demo rows of a new database
};

struct Registro {
    QByteArray huella;
    QString requisitos;
};

QByteArray huellaDe(const std::function<void(QCryptographicHash&)>& contenido) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& s : sentenciasHuella())
        h.addData(s.toUtf8());
    contenido(h);
    return h.result().toHex();
}

// The tables (with their columns) and indexes a model requires, one per line.
QString requisitos(const Modelo& m) {
    QString r;
    for (const Tabla& t : m.tablas) {
        r += QStringLiteral("t\t") + t.nombre;
        for (const Columna& c : t.columnas)
            r += QLatin1Char('\t') + c.nombre;
        r += QLatin1Char('\n');
    }
    for (const Indice& i : m.indices)
        r += QStringLiteral("i\t") + i.nombre + QLatin1Char('\t') + i.tabla + QLatin1Char('\n');
    return r;
}

// A model of names only, read back from its requirements.
Modelo modeloDeRequisitos(const QString& texto) {
    Modelo m;
    for (QStringView linea : QStringView(texto).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto partes = linea.split(QLatin1Char('\t'));
        if (partes.size() >= 2 && partes[0] == u"t") {
            Tabla t{partes[1].toString(), {}, {}, {}};
            for (qsizetype k = 2; k < partes.size(); ++k)
                t.columnas.push_back({partes[k].toString(), {}, true});
            m.tablas.push_back(std::move(t));
        } else if (partes.size() == 3 && partes[0] == u"i") {
            m.indices.push_back({partes[1].toString(), partes[2].toString(), {}, {}, false});
        }
    }
    return m;
}

Registro leerRegistro(QSqlDatabase& db, const Catalogo& c, const QString& clave) {
    const auto t = c.columnas.find(kTablaHuella);
    if (t == c.columnas.end() || !t->second.count(QStringLiteral("huella")) ||
        !t->second.count(QStringLiteral("requisitos")))
        return {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT huella, requisitos FROM esquema_huella WHERE entidad = ?")))
        throw EntityStore::ErrorDeBase(q.lastError());
    q.addBindValue(clave);
    if (!q.exec()) throw EntityStore::ErrorDeBase(q.lastError());
    if (!q.next()) return {};
    return {q.value(0).toString().toLatin1(), q.value(1).toString()};
}

void escribirRegistro(QSqlDatabase& db, const QString& clave, const Registro& r) {
    const auto correr = [&](const QString& sql, const QVariantList& valores) {
        QSqlQuery q(db);
        if (!q.prepare(sql)) throw EntityStore::ErrorDeBase(q.lastError());
        for (const QVariant& v : valores)
            q.addBindValue(v);
        if (!q.exec()) throw EntityStore::ErrorDeBase(q.lastError());
    };
    correr(QStringLiteral("DELETE FROM esquema_huella WHERE entidad = ?"), {clave});
    correr(QStringLiteral("INSERT INTO esquema_huella (entidad, huella, requisitos) VALUES (?, ?, ?)"),
           {clave, QString::fromLatin1(r.huella), r.requisitos});
}

EntityStore::InformeEsquema preparar(QSqlDatabase& db, const Fuente& fuente, Motor motor) {
    EntityStore::InformeEsquema inf;
    ++inf.lecturas;
    const Catalogo catalogo = leerCatalogo(db, motor);
    const Registro guardado = leerRegistro(db, catalogo, fuente.clave);
    if (!guardado.huella.isEmpty() && guardado.huella == fuente.huella &&
        planear(modeloDeRequisitos(guardado.requisitos), catalogo).vacio())
        return inf;

    ++lecturasDeArchivos;
    Modelo m = modelo(fuente.sentencias());
    if (m.tablas.empty()) return inf;
    const Modelo propio = modelo(sentenciasHuella());
    m.tablas.insert(m.tablas.end(), propio.tablas.begin(), propio.tablas.end());
    m.indices.insert(m.indices.end(), propio.indices.begin(), propio.indices.end());
    const Registro nuevo{fuente.huella, requisitos(m)};
    if (planear(m, catalogo).vacio() && guardado.huella == nuevo.huella &&
        guardado.requisitos == nuevo.requisitos)
        return inf;

    // Something is missing or the fingerprint is not this build's: take the
    // write lock, then look again, since another workstation may have made
    // the same changes meanwhile.
    if (motor == Motor::SQLite) {
        ejecutar(db, QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        ejecutar(db, QStringLiteral("BEGIN"));
    }
    try {
        if (motor == Motor::PostgreSQL) ejecutar(db, QStringLiteral("SELECT pg_advisory_xact_lock(733300)"));
        ++inf.lecturas;
        const Plan p = planear(m, leerCatalogo(db, motor));
        inf.nueva = p.nueva;
        if (!p.vacio())
            aplicar(db, motor, m, p, p.nueva && fuente.datos ? fuente.datos() : QStringList(), inf);
        if (inf.avisos.isEmpty()) escribirRegistro(db, fuente.clave, nuevo);
        ejecutar(db, QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return inf;
}

} // namespace

QStringList Partes(const QString& lista) {
    QStringList r;
    QString actual;
    int nivel = 0;
    QChar comilla;
    for (const QChar c : lista) {
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            --nivel;
        } else if (c == QLatin1Char(',') && nivel == 0) {
            r << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += c;
    }
    if (!actual.trimmed().isEmpty()) r << actual.trimmed();
    return r;
}

long LecturasDeArchivos() {
    return lecturasDeArchivos;
}

const QStringList& TablasComprobadas() {
    static const QStringList t = {QStringLiteral("version"), QStringLiteral("control_fecha")};
    return t;
}

QStringList EntidadesConTablas() {
    QStringList r;
    for (const auto& a : leer(QStringLiteral(":/schema")))
        if (!a.entidad.isEmpty() && !r.contains(a.entidad)) r << a.entidad;
    return r;
}

namespace {

// The fingerprint of the entity's files, worked out once a run.
QByteArray huellaDeEntidad(const QString& entidad) {
    static QMutex cerrojo;
    static std::map<QString, QByteArray> huellas;
    const QMutexLocker bloqueo(&cerrojo);
    QByteArray& h = huellas[entidad.toUpper()];
    if (h.isEmpty())
        h = huellaDe([&](QCryptographicHash& hash) {
            for (const Archivo& a : leer(QStringLiteral(":/schema")))
                if (deLaEntidad(a, entidad)) {
                    hash.addData(a.nombre.toUtf8());
                    hash.addData(QByteArrayView("\0", 1));
                    hash.addData(a.bytes);
                }
        });
    return h;
}

QString claveDeEntidad(const QString& entidad) {
    return entidad.isEmpty() ? QStringLiteral("*") : entidad.toUpper();
}

// The schema version of a schema of an embedded connection ("main" or an
// attached one): the file counts every change of its schema in it.
QString versionDelEsquema(QSqlDatabase& db, const QString& esquema) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA \"") + esquema + QStringLiteral("\".schema_version")) || !q.next())
        return {};
    return q.value(0).toString();
}

// The server's catalogue of the connection's schema as one digest: every
// table's columns with their types and keys, the tables' options, the
// indexes' definitions and the functions' signatures.
const QString& sqlDigestoDelServidor() {
    static const QString s = QStringLiteral(
        "SELECT md5(coalesce(string_agg(x, E'\\n' ORDER BY x), '')) FROM ("
        "SELECT 'c ' || c.relname || ' ' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || ' ' || "
        "a.attidentity::text || ' ' || a.attnotnull::text AS x FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
        "UNION ALL SELECT 't ' || c.relname || ' ' || coalesce(array_to_string(c.reloptions, ','), '') "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') "
        "UNION ALL SELECT 'i ' || pg_get_indexdef(c.oid) FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relkind = 'i' "
        "UNION ALL SELECT 'f ' || p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ')' "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = current_schema()) s");
    return s;
}

// Whether the fingerprint row of this build's files of the entity, in schema
// `esquema`, records `marca`; a file or database of an earlier build has no
// such table or column: the statement fails.
bool registraMarca(QSqlDatabase& db, const QString& esquema, const QString& entidad, const QString& marca) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT huella, marca FROM ") + esquema +
                   QStringLiteral("esquema_huella WHERE entidad = ?")))
        return false;
    q.addBindValue(claveDeEntidad(entidad));
    if (!q.exec() || !q.next()) return false;
    return q.value(0).toString().toLatin1() == huellaDeEntidad(entidad) && q.value(1).toString() == marca;
}

// Writes `marca` in the fingerprint row of this build's files of the entity,
// only when it differs.
void escribirMarca(QSqlDatabase& db, const QString& entidad, const QString& marca) {
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("UPDATE esquema_huella SET marca = ? WHERE entidad = ? AND huella = ? "
                                  "AND (marca IS NULL OR marca <> ?)")))
        throw EntityStore::ErrorDeBase(q.lastError());
    for (const QVariant& v : QVariantList{marca, claveDeEntidad(entidad),
                                          QString::fromLatin1(huellaDeEntidad(entidad)), marca})
        q.addBindValue(v);
    if (!q.exec()) throw EntityStore::ErrorDeBase(q.lastError());
}

// The digest of the server's catalogue; empty when it cannot be read, or
// an error when `obligatorio` (inside a transaction, which a failed
// statement would spoil).
QString digestoDelServidor(QSqlDatabase& db, bool obligatorio) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(sqlDigestoDelServidor()) && q.next()) return q.value(0).toString();
    if (obligatorio) throw EntityStore::ErrorDeBase(q.lastError());
    return {};
}

} // namespace

bool SinCambiosDesdeElUltimoPaso(QSqlDatabase db, const QString& esquema, const QString& entidad) {
    const QString version = versionDelEsquema(db, esquema);
    return !version.isEmpty() &&
           registraMarca(db, QLatin1Char('"') + esquema + QStringLiteral("\"."), entidad, version);
}

void MarcarPasoCompleto(QSqlDatabase db, const QString& entidad) {
    const QString version = versionDelEsquema(db, QStringLiteral("main"));
    if (!version.isEmpty()) escribirMarca(db, entidad, version);
}

bool SinCambiosEnElServidor(QSqlDatabase db) {
    const QString digesto = digestoDelServidor(db, false);
    return !digesto.isEmpty() && registraMarca(db, QString(), QString(), digesto);
}

void MarcarPasoCompletoEnElServidor(QSqlDatabase db) {
    escribirMarca(db, QString(), digestoDelServidor(db, true));
}

EntityStore::InformeEsquema Preparar(QSqlDatabase db, const QString& entidad, Motor motor, bool datosDemo) {
    Fuente f;
    f.clave = claveDeEntidad(entidad);
    f.huella = huellaDeEntidad(entidad);
    f.sentencias = [entidad] { return de(QStringLiteral(":/schema"), entidad); };
    if (datosDemo) f.datos = [entidad] { return DatosDemo(entidad); };
    return preparar(db, f, motor);
}

EntityStore::InformeEsquema PrepararSentencias(QSqlDatabase db, const QStringList& sentencias, Motor motor,
                                               const QStringList& datos) {
    Fuente f;
    f.clave = QStringLiteral("(sentencias)");
    f.huella = huellaDe([&](QCryptographicHash& hash) {
        for (const QString& s : sentencias) {
            hash.addData(s.toUtf8());
            hash.addData(QByteArrayView("\0", 1));
        }
    });
    f.sentencias = [&] { return sentencias; };
    f.datos = [&] { return datos; };
    return preparar(db, f, motor);
}

QStringList Dividir(const QString& script) {
    QStringList r;
    QString actual;
    for (const QString& linea : script.split(QLatin1Char('\n'))) {
        const QString t = linea.trimmed();
        if (t.startsWith(QStringLiteral("--")) || (t.isEmpty() && actual.isEmpty())) continue;
        actual += linea + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            actual = actual.trimmed();
            actual.chop(1);
            r << actual;
            actual.clear();
        }
    }
    if (!actual.trimmed().isEmpty()) r << actual.trimmed();
    return r;
}

QString AdaptarTipos(QString sentencia, EntityStore::Motor motor) {
    static const QRegularExpression texto(QStringLiteral("\\bTEXT\\b"));
    if (motor == EntityStore::Motor::SQLite)
        sentencia.replace(texto, QStringLiteral("TEXT COLLATE NOCASE"));
    else
        sentencia.replace(texto, QStringLiteral("citext"));
    return sentencia;
}

QStringList Sentencias(const QString& entidad, EntityStore::Motor motor) {
    QStringList r;
    for (const QString& s : de(QStringLiteral(":/schema"), entidad))
        r << AdaptarTipos(s, motor);
    return r;
}

QStringList DatosDemo(const QString& entidad) {
    return de(QStringLiteral(":/demo"), entidad);
}

} // namespace Schema
