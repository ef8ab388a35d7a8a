/*
 * Feeds Broker::MensajeDeConexion one PostgreSQL profile and a series of client-library error
 * texts, then checks the message built for each. The message must start with the Spanish
 * explanation chosen for that kind of refusal and end with the profile path and the library text
 * unchanged. The expected openings are built from shared pieces, so cases meant to get the same
 * explanation compare equal. The later PGPASSWORD and certificate checks rely on that equality.
 */
#include "data/Broker.h"

#include <QString>
#include <gtest/gtest.h>

// The server's refusals as the client library words them, each read as the user's message in Spanish: the
// server, the user and the database named, what to do, then the profile and the library's own text. A server
// whose pg_hba.conf admits no line for this computer gets its own message, not the password's, and one whose
// pg_hba.conf has a line that rejects it another.
TEST(MensajeDeConexion, CadaRechazoConSuMensaje) {
    // Every case uses this one profile. Its server, port, database and user reappear quoted in
    // each expected message, and its ruta is the path shown after Perfil.
    EntityStore::Perfil p;
    p.motor = EntityStore::Motor::PostgreSQL;
    p.ruta = QStringLiteral("/srv/quenda/oficina.ini");
    p.servidor = QStringLiteral("db.oficina.local");
    p.puerto = 5433;
    p.baseDatos = QStringLiteral("quenda");
    p.usuario = QStringLiteral("ana");
    // The server is named with its port, as every expected opening words it.
    const QString servidor = QStringLiteral("servidor \"db.oficina.local\" (puerto 5433)");
    // This is the prefix the library puts before a FATAL reply from the server. The cases built on
    // it differ only in the text that follows.
    const QString enServidor = QStringLiteral("connection to server at \"db.oficina.local\" (192.168.1.10), port 5433 "
                                              "failed: FATAL:  ");
    // Expected when no pg_hba.conf line matches, whether the attempt was unencrypted or used SSL,
    // so both of those cases share this opening.
    const QString noAdmite = QStringLiteral("El ") + servidor +
                             QStringLiteral(" no admite conexiones desde este equipo para el usuario \"ana\" y la base "
                                            "de datos \"quenda\".\n\nEl administrador del servidor agrega al archivo "
                                            "pg_hba.conf del servidor la línea que admite a los equipos de la oficina");
    // A line that turns the connection away is removed or changed, or the admitting line goes before it:
    // one appended after it is never reached.
    const QString rechaza = QStringLiteral("Una línea del archivo pg_hba.conf del ") + servidor +
                            QStringLiteral(" rechaza las conexiones desde este equipo para el usuario \"ana\" y la "
                                           "base de datos \"quenda\".\n\nEl servidor aplica la primera línea de ese "
                                           "archivo que corresponde a la conexión. El administrador del servidor "
                                           "quita o cambia esa línea (o pone antes de ella la línea que admite");
    // This single opening covers each refusal that comes after the server was reached: a wrong or
    // missing password, an absent role, a role without login, or no permission on the database.
    const QString noAcepta =
        QStringLiteral("El ") + servidor + QStringLiteral(" no aceptó el ingreso del usuario \"ana\" a la base de datos \"quenda\".");
    // This opening is for when the server was never reached, either because the connection was
    // refused or because the host name did not resolve.
    const QString noAbre = QStringLiteral("No se pudo abrir la base de datos \"quenda\" en el ") + servidor +
                           QStringLiteral(" con el usuario \"ana\".\n\nRevise que el servidor esté en marcha");
    // The server's certificate not accepted (PGSSLMODE=verify-full): said in Spanish, with what to check.
    const QString certificado = QStringLiteral("No se aceptó el certificado del ") + servidor +
                                QStringLiteral(": este equipo pide comprobarlo (PGSSLMODE=verify-full)");
    // Used for the socket case, where requirepeer names one account but the peer is another.
    const QString otraCuenta = QStringLiteral("No se envió la contraseña al ") + servidor +
                               QStringLiteral(": en su socket no escucha la cuenta dueña de la carpeta del socket");
    // This prefix precedes failures reported by the client without a FATAL reply, such as failed
    // certificate checks.
    const QString enConexion =
        QStringLiteral("connection to server at \"db.oficina.local\" (192.168.1.10), port 5433 failed: ");
    // Each case pairs the library's full text with the opening its message must start with.
    // Openings are later compared with ==, so cases that share one must use the same QString.
    const struct Caso {
        QString detalle, comienzo;
    } casos[] = {
        {enConexion + QStringLiteral("SSL error: certificate verify failed"), certificado},
        {enConexion + QStringLiteral("server certificate for \"otro.oficina.local\" does not match host name "
                                     "\"db.oficina.local\""),
         certificado},
        {enConexion + QStringLiteral("root certificate file \"/home/ana/.postgresql/root.crt\" does not exist Either "
                                     "provide the file or change sslmode to disable server certificate verification."),
         certificado},
        {QStringLiteral("connection to server on socket \"/var/run/postgresql/.s.PGSQL.5433\" failed: requirepeer "
                        "specifies \"postgres\", but actual peer user name is \"ext\""),
         otraCuenta},
        {enServidor + QStringLiteral("database \"quenda\" does not exist"),
         QStringLiteral("No existe la base de datos \"quenda\" en el ") + servidor +
             QStringLiteral(".\n\nAntes del primer inicio hay que crearla")},
        {enServidor + QStringLiteral("no pg_hba.conf entry for host \"192.168.1.23\", user \"ana\", database "
                                     "\"quenda\", no encryption"),
         noAdmite},
        {enServidor + QStringLiteral("no pg_hba.conf entry for host \"192.168.1.23\", user \"ana\", database "
                                     "\"quenda\", SSL encryption"),
         noAdmite},
        {enServidor + QStringLiteral("pg_hba.conf rejects connection for host \"192.168.1.23\", user \"ana\", "
                                     "database \"quenda\", no encryption"),
         rechaza},
        {enServidor + QStringLiteral("password authentication failed for user \"ana\""), noAcepta},
        {QStringLiteral("connection to server at \"db.oficina.local\" (192.168.1.10), port 5433 failed: "
                        "fe_sendauth: no password supplied"),
         noAcepta},
        {enServidor + QStringLiteral("role \"ana\" does not exist"), noAcepta},
        {enServidor + QStringLiteral("role \"ana\" is not permitted to log in"), noAcepta},
        {enServidor + QStringLiteral("permission denied for database \"quenda\""), noAcepta},
        {QStringLiteral("connection to server at \"db.oficina.local\" (192.168.1.10), port 5433 failed: Connection "
                        "refused Is the server running on that host and accepting TCP/IP connections?"),
         noAbre},
        {QStringLiteral("could not translate host name \"db.oficina.local\" to address: Name or service not known"),
         noAbre},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.detalle.toStdString());
        // Called statically, so the result is built from the detail text and the profile alone,
        // with no Broker instance.
        const QString texto = EntityStore::Broker::MensajeDeConexion(c.detalle, p);
        EXPECT_TRUE(texto.startsWith(c.comienzo)) << texto.toStdString();
        // In every case the tail is a blank line, Perfil and the profile's ruta, then another
        // blank line, Detalle and the library text verbatim.
        EXPECT_TRUE(texto.endsWith(QStringLiteral("\n\nPerfil: /srv/quenda/oficina.ini\n\nDetalle: ") + c.detalle))
            << texto.toStdString();
        // The password is named only where it can be the cause.
        EXPECT_EQ(texto.contains(QStringLiteral("PGPASSWORD")), c.comienzo == noAcepta || c.comienzo == noAbre)
            << texto.toStdString();
        if (c.comienzo == certificado) {
            // Certificate messages must name the default root certificate location, the variable
            // that overrides it and the SERVIDOR key of the profile, since these are what the user
            // checks.
            for (const char* parte : {"~/.postgresql/root.crt", "PGSSLROOTCERT", "la clave SERVIDOR del perfil"})
                EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << ": " << texto.toStdString();
        }
    }
}
