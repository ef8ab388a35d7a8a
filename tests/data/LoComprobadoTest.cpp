#include "data/Broker.h"
#include "data/VfsSinEnlaces.h"
#include "data/Recordset.h"
#include "platform/AppError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each file of a folder with a digest of its bytes.
QStringList contenido(const QString& carpeta) {
    QStringList r;
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile f(carpeta + QLatin1Char('/') + nombre);
        r << nombre + QLatin1Char(' ') +
                 (f.open(QIODevice::ReadOnly)
                      ? QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex())
                      : QStringLiteral("?"));
    }
    return r;
}

bool escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

int renombrar(const QString& de, const QString& a) {
    return ::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData());
}

int enlazarDuro(const QString& de, const QString& a) {
    return ::link(QFile::encodeName(de).constData(), QFile::encodeName(a).constData());
}

// A test's folder: db/, the database folder, and otra/, another folder on the same file system holding
// victima.db, a file of this account that only it writes; the work of another account that swaps names
// in a moment, and undoes it, is done with `cambiar` and `deshacer`.
class LoComprobado : public ::testing::Test {
protected:
    void SetUp() override {
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
        r_ = dir_.path() + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(r_ + QStringLiteral("db")));
        ASSERT_TRUE(QDir().mkpath(r_ + QStringLiteral("otra")));
    }
    void TearDown() override { VfsSinEnlaces::FijarAntesDeAbrir({}); }

    // The databases prepared in db/ by a new broker: "ok" or the error's text.
    QString preparar() {
        EntityStore::Broker b;
        EntityStore::Perfil p;
        p.carpeta = r_ + QStringLiteral("db/");
        b.UsarPerfil(p);
        try {
            b.PrepararBases();
            return QStringLiteral("ok");
        } catch (const AppError& e) {
            return e.Description;
        }
    }

    QTemporaryDir dir_;
    QString r_;
};

} // namespace

// What another account puts, for a moment, in place of the database folder or of a database file once the
// program has judged it and before the engine opens it is never opened: the engine opens the folder and the
// file that were judged, or is refused and says why; the file is not made or changed in what was put there.
// At a first start, where the engine makes the program's tables in the file that it opens.
TEST_F(LoComprobado, LoQueSeCambiaAntesDeAbrirNoSeAbre) {
    using Cambio = std::function<void(const QString& r, const QString& archivo)>;
    const struct Caso {
        const char* nombre;
        Cambio cambiar, deshacer;
        const char* resultado; // "ok" or a part of the message
    } casos[] = {
        {"otra carpeta en lugar de la carpeta",
         [](const QString& r, const QString&) {
             renombrar(r + QStringLiteral("db"), r + QStringLiteral("db.aparte"));
             renombrar(r + QStringLiteral("otra"), r + QStringLiteral("db"));
         },
         [](const QString& r, const QString&) {
             renombrar(r + QStringLiteral("db"), r + QStringLiteral("otra"));
             renombrar(r + QStringLiteral("db.aparte"), r + QStringLiteral("db"));
         },
         "ok"},
        {"un enlace a otra carpeta en lugar de la carpeta",
         [](const QString& r, const QString&) {
             renombrar(r + QStringLiteral("db"), r + QStringLiteral("db.aparte"));
             ::symlink(QFile::encodeName(r + QStringLiteral("otra")).constData(),
                       QFile::encodeName(r + QStringLiteral("db")).constData());
         },
         [](const QString& r, const QString&) {
             ::unlink(QFile::encodeName(r + QStringLiteral("db")).constData());
             renombrar(r + QStringLiteral("db.aparte"), r + QStringLiteral("db"));
         },
         "ok"},
        {"otro nombre de un archivo ajeno en lugar del archivo",
         [](const QString& r, const QString& archivo) {
             renombrar(archivo, archivo + QStringLiteral(".aparte"));
             enlazarDuro(r + QStringLiteral("otra/victima.db"), archivo);
         },
         [](const QString&, const QString& archivo) {
             ::unlink(QFile::encodeName(archivo).constData());
             renombrar(archivo + QStringLiteral(".aparte"), archivo);
         },
         "ya no es el archivo que el programa comprobó"},
        {"un segundo nombre afuera que el archivo gana",
         [](const QString& r, const QString& archivo) { enlazarDuro(archivo, r + QStringLiteral("otra/copia.db")); },
         [](const QString& r, const QString&) {
             ::unlink(QFile::encodeName(r + QStringLiteral("otra/copia.db")).constData());
         },
         "ahora tiene también otro nombre (un enlace duro)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(QDir(r_ + QStringLiteral("db")).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(r_ + QStringLiteral("db")));
        // An empty file of this account: the engine would take it for a new database and make its tables there.
        ASSERT_TRUE(escribir(r_ + QStringLiteral("otra/victima.db"), {}));
        ::chmod(QFile::encodeName(r_ + QStringLiteral("otra/victima.db")).constData(), 0644);
        const QStringList antes = contenido(r_ + QStringLiteral("otra"));
        // The swap comes when a file is judged for the second time (the first start looks at every file on one
        // connection, then makes each file's tables on a connection of its own), and is undone at the next
        // file's judgement.
        QString cambiado;
        bool deshecho = false;
        QStringList juzgados;
        VfsSinEnlaces::FijarAntesDeAbrir([&](const QString& ruta) {
            juzgados << ruta;
            if (cambiado.isEmpty() && juzgados.count(ruta) == 2) {
                cambiado = ruta;
                c.cambiar(r_, ruta);
            } else if (!cambiado.isEmpty() && !deshecho) {
                c.deshacer(r_, cambiado);
                deshecho = true;
            }
        });
        const QString texto = preparar();
        VfsSinEnlaces::FijarAntesDeAbrir({});
        if (!cambiado.isEmpty() && !deshecho) c.deshacer(r_, cambiado);
        ASSERT_FALSE(cambiado.isEmpty());
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.resultado))) << texto.toStdString();
        // Files that later openings judged in the folder that stood there for a moment may be there; the one
        // swapped is not, and the file there is as it was.
        const QString nombre = QFileInfo(cambiado).fileName();
        const QStringList despues = contenido(r_ + QStringLiteral("otra"));
        EXPECT_TRUE(despues.filter(nombre).isEmpty()) << despues.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(despues.filter(QStringLiteral("victima.db")), antes);
        EXPECT_TRUE(QFileInfo(cambiado).isFile());
        for (const QString& n : QDir(r_ + QStringLiteral("otra")).entryList(QDir::Files))
            if (n != QStringLiteral("victima.db")) QFile::remove(r_ + QStringLiteral("otra/") + n);
    }
}

// A journal name that is a second name of another file is never written, beside the database file or in a
// folder put in place of the database folder between two changes: the change is refused and says why, or
// made with its journals in the folder that was judged (across two attached files too).
TEST_F(LoComprobado, UnDiarioQueEsOtroNombreNoSeEscribe) {
    const struct Caso {
        const char* nombre;
        bool carpetaCambiada; // db/ is moved away and another folder takes its name between the two changes
        const char* resultado; // of the second change: "ok" or a part of the message
    } casos[] = {
        {"junto al archivo", false, "tiene también otro nombre (un enlace duro)"},
        {"en otra carpeta puesta entre dos cambios", true, "ok"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A file whose first byte is zero: the engine takes such a journal for one with nothing to undo and writes
        // over it.
        const QString victima = r_ + QStringLiteral("otra/victima");
        ASSERT_TRUE(escribir(victima, QByteArray(1, '\0') + QByteArray(8191, 'v')));
        ::chmod(QFile::encodeName(victima).constData(), 0600);
        const QStringList antes = contenido(r_ + QStringLiteral("otra"));

        EntityStore::Broker b;
        EntityStore::Perfil p;
        p.carpeta = r_ + QStringLiteral("db/");
        b.UsarPerfil(p);
        const EntityStore::ConnectionPtr cn = b.getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("CREATE TABLE IF NOT EXISTS prueba_diario (n INTEGER)");
        ASSERT_NO_THROW(cn->Ejecutar());
        cn->Sql = QStringLiteral("CREATE TABLE IF NOT EXISTS personal.prueba_diario (n INTEGER)");
        ASSERT_NO_THROW(cn->Ejecutar());

        if (c.carpetaCambiada) {
            ASSERT_EQ(renombrar(r_ + QStringLiteral("db"), r_ + QStringLiteral("db.aparte")), 0);
            ASSERT_TRUE(QDir().mkpath(r_ + QStringLiteral("db")));
        }
        for (const char* diario : {"db/internos.db-journal", "db/personal.db-journal"})
            ASSERT_EQ(enlazarDuro(victima, r_ + QLatin1String(diario)), 0);
        QString texto = QStringLiteral("ok");
        try {
            b.BeginTrans(QStringLiteral("INTERNOS"));
            for (const char* tabla : {"prueba_diario", "personal.prueba_diario"}) {
                cn->Sql = QStringLiteral("INSERT INTO %1 (n) VALUES (?)").arg(QLatin1String(tabla));
                cn->Ejecutar({7});
            }
            b.CommitTrans(QStringLiteral("INTERNOS"));
        } catch (const AppError& e) {
            texto = e.Description;
            try {
                b.RollbackTrans(QStringLiteral("INTERNOS"));
            } catch (const AppError&) {
            }
        }
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.resultado))) << texto.toStdString();
        EXPECT_EQ(contenido(r_ + QStringLiteral("otra")), antes);
        if (c.carpetaCambiada && texto == QStringLiteral("ok")) {
            // Both rows are in the files that were judged.
            cn->Sql = QStringLiteral("SELECT (SELECT count(*) FROM prueba_diario) + "
                                     "(SELECT count(*) FROM personal.prueba_diario)");
            EntityStore::Recordset rs;
            ASSERT_TRUE(cn->crearrs(rs));
            EXPECT_EQ(rs.Fields(0).toInt(), 2);
        }
        b.CloseAllDataConnection();
        for (const char* diario : {"db/internos.db-journal", "db/personal.db-journal"})
            ::unlink(QFile::encodeName(r_ + QLatin1String(diario)).constData());
        if (c.carpetaCambiada) {
            ASSERT_TRUE(QDir(r_ + QStringLiteral("db")).removeRecursively());
            ASSERT_EQ(renombrar(r_ + QStringLiteral("db.aparte"), r_ + QStringLiteral("db")), 0);
        }
        EXPECT_EQ(preparar(), QStringLiteral("ok"));
    }
}
