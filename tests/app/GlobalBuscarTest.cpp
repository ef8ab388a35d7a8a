/*
 * Exercises the lookup helpers in Global against small tables seeded into the SYSTABLAS, INTERNOS
 * and PERSONAL databases, on both engines via QUENDA_EN_AMBOS_MOTORES. The ScriptedHost records
 * every message and pointer change and supplies queued answers to questions. That lets each case
 * check the returned text and the out parameter, and also what the user would have seen.
 * LocaleComa keeps a comma-decimal locale for the whole test, so numbers compare as the user types
 * and reads them, e.g. "1015,500000".
 */
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "platform/ScriptedUiHost.h"

namespace {

// The member `antes` is initialised before the constructor body changes the default, so it holds
// the previous locale. The destructor puts that locale back, keeping the Spanish (Argentina) comma
// formatting from leaking into other tests.
struct LocaleComa {
    QLocale antes;
    LocaleComa() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    ~LocaleComa() { QLocale::setDefault(antes); }
};

// The padded IC01 description checks that BuscarDescripcion trims it, and its cstaimpexp 'I' comes
// back as the extra value. EC01's NULL gives an empty extra. Aduana '999' has a NULL description
// for DescripcionNula.
const char* kSysTablas =
    R"(insert into sta (id, descripcion, cstaimpexp) values ('IC01', ' IMPORTACION A CONSUMO ', 'I');
insert into sta (id, descripcion, cstaimpexp) values ('EC01', 'EXPORTACION A CONSUMO', NULL);
insert into aduana (id, descripcion) values ('073', 'EZEIZA');
insert into aduana (id, descripcion) values ('999', NULL);
insert into pais (id, descripcion) values ('200', 'ARGENTINA');
insert into bancos (id, descripcion) values ('007', 'BANCO GALICIA');
insert into unidades (id, descripcion) values ('01', 'KILOGRAMO');)";

// The DOL rate 1015.5 is the stored value that BuscarCambio compares typed rates with and that
// cambio() reads back.
const char* kInternos = R"(insert into divisas (id, descripcion, imp) values ('DOL', 'DOLAR', 1015.5);
insert into estadomercaderia (id, descripcion) values ('1', 'NUEVO');
insert into puertos (cpor, lpor) values ('ARBUE', 'BUENOS AIRES');)";

// The names carry spaces on purpose: BuscarDespachante returns "PEREZ JUAN" trimmed, while
// BuscarPersonal returns the stored text unchanged.
const char* kPersonal = R"(insert into despadu (cuit, nombre) values ('20123456786', '  PEREZ JUAN  ');
insert into clientes (cuit, nombre) values ('30712345678', 'ACME SA ');
insert into vendedor (codigo, nombre) values ('V1', 'GOMEZ');)";

class BuscarTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        // When the base fixture skipped the test there is no database to seed, so seeding is left
        // out.
        if (IsSkipped()) return;
        base().cargar(QStringLiteral("SYSTABLAS"), QString::fromUtf8(kSysTablas));
        base().cargar(QStringLiteral("INTERNOS"), QString::fromUtf8(kInternos));
        base().cargar(QStringLiteral("PERSONAL"), QString::fromUtf8(kPersonal));
    }
    // Reads the stored rate straight from INTERNOS, bypassing Global, to show whether BuscarCambio
    // wrote it.
    double cambio() {
        return base()
            .valor(QStringLiteral("INTERNOS"), QStringLiteral("select imp from divisas where id = 'DOL'"))
            .toDouble();
    }
    // As a member, the locale is already switched when SetUp seeds the tables and stays switched
    // until the fixture is destroyed.
    LocaleComa coma;
    UiHost::ScriptedHost host;
};
QUENDA_EN_AMBOS_MOTORES(BuscarTest);

// Expected text of a missing-code warning; %1 appears twice. For example, faltante("ADUANA",
// "CARATULA.BUSCARDESCRIPCION") ends in "[CARATULA.BUSCARDESCRIPCION.ADUANA]".
QString faltante(const char* clave, const char* corchete) {
    return QStringLiteral("CODIGO INEXISTENTE DE %1\n\nNo se enconto DESCRIPCIÓN para esta CLAVE\n\n[%2.%1]")
        .arg(QString::fromLatin1(clave), QString::fromLatin1(corchete));
}

} // namespace

// The description or stored code beside a typed code, with its extra value and the message of a missing code.
TEST_P(BuscarTest, DescripcionEId) {
    // porId chooses BuscarId over BuscarDescripcion, and silencio is passed as the last argument.
    // With silencio 1, ADUANA "001" gives no warning, while the same miss with 0 would. The code
    // "0'73" with a quote is reported as a plain missing code.
    struct Caso {
        bool porId;
        const char* clave;
        const char* codigo;
        short silencio;
        const char* resultado;
        const char* extra; // extra passed in is "E"
        QString mensaje;
    } casos[] = {
        {false, "PAIS", "200", 0, "ARGENTINA", "E", {}},
        {false, "SUBREG", "IC01", 0, "IMPORTACION A CONSUMO", "I", {}},
        {false, "SUBREG", "EC01", 0, "EXPORTACION A CONSUMO", "", {}},
        {false, "DIVISAS", "DOL", 0, "DOLAR", "1015,500000", {}},
        {false, "DIVISAS", "XXX", 0, "", "", faltante("DIVISAS", "CARATULA.BUSCARDESCRIPCION")},
        {false, "ADUANA", "001", 1, "", "E", {}},
        {false, "ADUANA", "0'73", 0, "", "E", faltante("ADUANA", "CARATULA.BUSCARDESCRIPCION")},
        {false, "PUERTO", "ARBUE", 0, "BUENOS AIRES", "E", {}},
        {false, "UNIDADES", "01", 0, "KILOGRAMO", "E", {}},
        {false, "pais", "200", 0, "", "E", {}},
        {false, "BANCOS", "007", 0, "", "E", {}},
        {false, "PAIS", "", 0, "", "E", {}},
        {true, "BANCOS", "007", 0, "007", "E", {}},
        {true, "PAIS", "200", 0, "200", "E", {}},
        {true, "PUERTO", "ARBUE", 0, "ARBUE", "E", {}},
        {true, "ESTADOMERCADERIA", "9", 0, "", "E", faltante("ESTADOMERCADERIA", "CARATULA.BuscarId")},
        {true, "DIVISAS", "DOL", 0, "DOL", "1015,500000", {}},
    };
    // Each case starts from a cleared host, so messages and pointer records from earlier cases
    // never count.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.clave) + " " + c.codigo + (c.porId ? " id" : " descripcion"));
        host.limpiar();
        QString extra = QStringLiteral("E");
        const QString clave = QString::fromLatin1(c.clave), codigo = QString::fromLatin1(c.codigo);
        const QString r = c.porId ? Global::BuscarId(clave, codigo, extra, c.silencio)
                                  : Global::BuscarDescripcion(clave, codigo, extra, c.silencio);
        EXPECT_EQ(r, QString::fromLatin1(c.resultado));
        EXPECT_EQ(extra, QString::fromLatin1(c.extra));
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(host.mensajes.empty());
        } else {
            ASSERT_EQ(host.mensajes.size(), 1u);
            EXPECT_EQ(host.mensajes[0].texto, c.mensaje);
            EXPECT_EQ(host.mensajes[0].titulo, QStringLiteral("Buscar ") + clave);
            EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
        }
        // An empty code changes no pointer; any other code must leave the arrow pointer as the
        // last one set.
        if (codigo.isEmpty())
            EXPECT_TRUE(host.punteros.empty());
        else
            EXPECT_EQ(host.puntero, UiHost::vbArrow);
    }
}

// A code row without a description is reported as the lookup's error and gives the empty text.
TEST_P(BuscarTest, DescripcionNula) {
    QString extra;
    // Row 999 exists but its description is NULL. That case is reported as a critical lookup
    // error, not as a missing code.
    EXPECT_EQ(Global::BuscarDescripcion(QStringLiteral("ADUANA"), QStringLiteral("999"), extra), QString());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("[BDESCRIPCION] ")));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
}

// A typed exchange rate compared with the stored one: same rate, a new rate kept or not, and a rate that is
// no number.
TEST_P(BuscarTest, BuscarCambio) {
    // Both rates appear with six decimals and a comma under LocaleComa: typed "1020" shows as
    // "1020,000000", and stored 1015.5 as "1015,500000".
    const QString pregunta =
        QStringLiteral("El valor ingresado por usted es 1020,000000 este valor no corresponde al que tiene "
                       "guardado en la tabla de "
                       "Divisas que es 1015,500000, desea guardar el nuevo valor como predeterminado.");

    // Same rate: no question, and putting it back into the box will not mark the header.
    Global::gMarcarCambiosCaratula = true;
    // "1015,5" parses under the comma locale to the stored 1015.5, so no question is asked and the
    // header-change flag is cleared.
    EXPECT_EQ(Global::BuscarCambio(QStringLiteral("DOL"), QStringLiteral("1015,5")),
              QStringLiteral("1015,500000"));
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_FALSE(Global::gMarcarCambiosCaratula);

    // Different rate, No: nothing stored.
    host.respuestas.push_back(UiHost::vbNo);
    EXPECT_EQ(Global::BuscarCambio(QStringLiteral("DOL"), QStringLiteral("1020")),
              QStringLiteral("1020,000000"));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, pregunta);
    EXPECT_EQ(host.mensajes[0].botones(), UiHost::vbYesNo);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbQuestion);
    EXPECT_DOUBLE_EQ(cambio(), 1015.5);
    EXPECT_EQ(host.puntero, UiHost::vbArrow);

    // Different rate, Yes: the new rate is stored.
    host.limpiar();
    host.respuestas.push_back(UiHost::vbYes);
    EXPECT_EQ(Global::BuscarCambio(QStringLiteral("DOL"), QStringLiteral("1020")),
              QStringLiteral("1020,000000"));
    // The Yes path shows two messages: the same question first, then the confirmation.
    ASSERT_EQ(host.mensajes.size(), 2u);
    EXPECT_EQ(host.mensajes[1].texto, QStringLiteral("Valor Guardado Correctamente."));
    EXPECT_EQ(host.mensajes[1].icono(), UiHost::vbInformation);
    EXPECT_DOUBLE_EQ(cambio(), 1020);

    // Not a number: refused before any question; the stored rate stays.
    host.limpiar();
    // The stored rate is still 1020 from the Yes step, so these steps must run in this order.
    EXPECT_EQ(Global::BuscarCambio(QStringLiteral("DOL"), QStringLiteral("abc")), QString());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].botones(), UiHost::vbOKOnly);
    EXPECT_DOUBLE_EQ(cambio(), 1020);

    // A currency that is not in the table, and no currency at all.
    host.limpiar();
    EXPECT_EQ(Global::BuscarCambio(QStringLiteral("XXX"), QStringLiteral("1")), QString());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("No se encontro codigo de DIVISAS en base."));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbInformation);
    host.limpiar();
    // A blank currency code returns at once, with no message and no pointer change.
    EXPECT_EQ(Global::BuscarCambio(QStringLiteral("  "), QStringLiteral("1")), QString());
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_TRUE(host.punteros.empty());
}

// The broker's name from a CUIT typed in the header; a short CUIT is refused without a query.
TEST_P(BuscarTest, BuscarDespachante) {
    // The name is preset so the test can show that a 10-digit CUIT is refused before the out
    // parameter is touched.
    QString nombre = QStringLiteral("sin tocar");
    EXPECT_FALSE(Global::BuscarDespachante(QStringLiteral("2012345678"), nombre));
    EXPECT_EQ(nombre, QStringLiteral("sin tocar"));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Cuit Invalido"));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);

    host.limpiar();
    EXPECT_TRUE(Global::BuscarDespachante(QStringLiteral("20123456786"), nombre));
    EXPECT_EQ(nombre, QStringLiteral("PEREZ JUAN"));
    EXPECT_TRUE(host.mensajes.empty());

    // A well-formed but unknown CUIT clears the name and warns.
    EXPECT_FALSE(Global::BuscarDespachante(QStringLiteral("20123456780"), nombre));
    EXPECT_EQ(nombre, QString());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("No se encontró el CUIT Ingresado"));
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
}

// The names of a client, a broker and a seller for the hub's panel.
TEST_P(BuscarTest, BuscarPersonal) {
    EXPECT_EQ(Global::BuscarPersonal(QStringLiteral("30712345678"), QStringLiteral("clientes")),
              QStringLiteral("ACME SA "));
    EXPECT_EQ(Global::BuscarPersonal(QStringLiteral("20123456786"), QStringLiteral("despadu")),
              QStringLiteral("  PEREZ JUAN  "));
    EXPECT_EQ(Global::BuscarPersonal(QStringLiteral("V1"), QStringLiteral("vendedor")),
              QStringLiteral("GOMEZ"));
    EXPECT_EQ(Global::BuscarPersonal(QStringLiteral("V2"), QStringLiteral("vendedor")), QString());
    // The table name is matched as given: "VENDEDOR" finds nothing, while "vendedor" finds GOMEZ.
    EXPECT_EQ(Global::BuscarPersonal(QStringLiteral("V1"), QStringLiteral("VENDEDOR")), QString());
    host.limpiar();
    EXPECT_EQ(Global::BuscarPersonal(QString(), QStringLiteral("clientes")), QString());
    // An empty code still sets the arrow pointer exactly once and shows no message.
    EXPECT_EQ(host.punteros, std::vector<int>{UiHost::vbArrow});
    EXPECT_TRUE(host.mensajes.empty());
}

// The CUIT check digit of the packages window's transport agent.
TEST(VALCUIT, DigitoVerificador) {
    // Most invalid inputs (wrong length, dashes, a letter in the last place, empty) just return
    // false. A letter inside the body, "20A00000011", instead raises the reported Error 13 in
    // VALCUIT.
    UiHost::ScriptedHost host;
    const struct {
        const char* cuit;
        bool valido;
        bool mensaje;
    } casos[] = {
        {"20000000011", true, false}, // remainder 1, digit 1
        {"20000000060", true, false}, // remainder 0
        {"20000000001", true, false}, // remainder 10, digit 1
        {"20000000000", false, false},   {"20123456786", true, false},
        {"20123456780", false, false},   {"2000000001", false, false},
        {"20-00000001-1", false, false}, {"2000000000A", false, false},
        {"20A00000011", false, true},    {"", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuit);
        host.limpiar();
        EXPECT_EQ(Global::VALCUIT(QString::fromLatin1(c.cuit)), c.valido);
        // Only cases flagged with mensaje may show a message, and then exactly one.
        ASSERT_EQ(host.mensajes.size(), c.mensaje ? 1u : 0u);
        if (c.mensaje) {
            EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("Error 13 (")));
            EXPECT_TRUE(
                host.mensajes[0].texto.endsWith(QStringLiteral(") in procedure VALCUIT of Módulo Global")));
            EXPECT_EQ(host.mensajes[0].icono(), 0);
        }
    }
}
