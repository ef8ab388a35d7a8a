/*
 * Tests the text built for a position's non-automatic licences from the tables loaded in SetUp.
 * mostrarDatosLNAPIParaDescripcionNCM builds numbered licence lines and then a clarification
 * section, or falls back on a letter looked up by prefix. obtenerAclaracionesPorPA builds the
 * clarification groups alone, and obtenerLNAPIPorPosicion fills a recordset. SetUp also sets
 * Global::gCnnNCM to the NCM entity's connection before any call, and errors are read from the
 * scripted host's messages.
 */
#include "nomenclator/LicenciaNoAutomatica.h"

#include "BaseDePrueba.h"
#include "app/Global.h"
#include "platform/ScriptedUiHost.h"

#include <gtest/gtest.h>

namespace {

// aclaraciones holds clarification numbers separated by blanks. 3 has a NULL text and 9 has no row
// at all, while '1 x' holds a piece that is not a number. Both '8703' and '8703.23' are letter
// prefixes, so a position can match two of them.
const char* kFixture = R"(
insert into LNAPIPosicionesAfectadas (posicion, lnapi, norma, aclaraciones) values ('6109.10.00', 'LNA TEXTIL', 'RES 1', '2');
insert into LNAPIPosicionesAfectadas (posicion, lnapi, norma, aclaraciones) values ('6109.10.00', 'SIN ACLARAR', 'RES 3', '');
insert into LNAPIPosicionesAfectadas (posicion, lnapi, norma, aclaraciones) values ('6109.10.00', 'CERT ETIQUETADO', 'RES 2', '5 2');
insert into LNAPIPosicionesAfectadas (posicion, lnapi, norma, aclaraciones) values ('6110.20.00', 'NULA', NULL, NULL);
insert into LNAPIPosicionesAfectadas (posicion, lnapi, norma, aclaraciones) values ('8711.20.10', 'MOTOS', 'RES 4', '9');
insert into LNAPIPosicionesAfectadas (posicion, lnapi, norma, aclaraciones) values ('8711.60.00', 'ELECTRICAS', 'RES 5', ' 1  3 ');
insert into LNAPIPosicionesAfectadas (posicion, lnapi, norma, aclaraciones) values ('3923.10.90', 'CAJAS', 'RES 6', '1 x');
insert into LNAPIAclaraciones (aclaracion, descripcion) values (1, 'UNO');
insert into LNAPIAclaraciones (aclaracion, descripcion) values (2, 'DOS');
insert into LNAPIAclaraciones (aclaracion, descripcion) values (3, NULL);
insert into LNAPIAclaraciones (aclaracion, descripcion) values (5, 'CINCO');
insert into LNALetraPosicion (prefijo, letra) values ('8703', 'V');
insert into LNALetraPosicion (prefijo, letra) values ('8703.23', 'W');
insert into LNALetras (letra, descripcion) values ('V', 'VEHICULOS');
insert into LNALetras (letra, descripcion) values ('W', 'AUTOMOVILES');
)";

// The header placed between the licence lines and the clarification groups, with CRLF line ends
// like the rest of the text.
const QString kSeccion = QStringLiteral("---------------\r\nAclaraciones:\r\n---------------\r\n");

} // namespace

class LicenciaTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        base().cargar(QStringLiteral("NCM"), QString::fromUtf8(kFixture));
        // Set after the fixture loads, so the module's reads see the loaded tables.
        Global::gCnnNCM = broker().getDataConnectionByEntity(QStringLiteral("NCM"));
    }
    UiHost::ScriptedHost host;
};
QUENDA_EN_AMBOS_MOTORES(LicenciaTest);

// Several licence lines: numbered in one order (clarifications descending, empty
// last), clarification group n from line n, the full position and its first ten
// characters giving the same block.
TEST_P(LicenciaTest, LineasYAclaracionesEnUnOrden) {
    // Lines sort by aclaraciones descending, empty last: '5 2', then '2', then ''. Group (1) then
    // lists 5 (CINCO) before 2 (DOS), in the order they were written, and group (3) gets the "No
    // posee" line. The whole text ends with one more CRLF.
    const QString esperado =
        QStringLiteral("(1) CERT ETIQUETADO\r\nNorma: RES 2\r\n(2) LNA TEXTIL\r\nNorma: RES 1\r\n(3) SIN ACLARAR\r\n"
                       "Norma: RES 3\r\n") +
        kSeccion +
        QStringLiteral("Aclaraciones para (1)\r\n* CINCO\r\n* DOS\r\nAclaraciones para (2)\r\n* DOS\r\n"
                       "Aclaraciones para (3)\r\n* No posee aclaraciones la posición\r\n\r\n");
    EXPECT_EQ(LicenciaNoAutomatica::mostrarDatosLNAPIParaDescripcionNCM(QStringLiteral("6109.10.00.000C")), esperado);
    // The first ten characters select the same three lines as the full position with suffix and
    // letter.
    EXPECT_EQ(LicenciaNoAutomatica::mostrarDatosLNAPIParaDescripcionNCM(QStringLiteral("6109.10.00")), esperado);
    EntityStore::Recordset rs;
    ASSERT_TRUE(LicenciaNoAutomatica::obtenerLNAPIPorPosicion(QStringLiteral("6109.10.00.000C"), rs));
    EXPECT_EQ(rs.RecordCount(), 3);
    // The recordset's first record is RES 2, the same order as the text's line (1).
    EXPECT_EQ(rs.Fields(QStringLiteral("norma")).toString(), QStringLiteral("RES 2"));
    EXPECT_TRUE(host.mensajes.empty());
}

// The cases of the clarification text: a Null list, a number without a text, a
// list with extra blanks (now read) and a Null text ("* "), none raising a message.
TEST_P(LicenciaTest, TextosDeAclaraciones) {
    struct Caso {
        const char* posicion;
        const char* texto;
    } casos[] = {
        {"6110.20.00.000J", "Aclaraciones para (1)\r\n* No posee aclaraciones la posición\r\n"},
        {"8711.20.10.000K", "Aclaraciones para (1)\r\n* No Posee Descripción la aclaración número: 9\r\n"},
        {"8711.60.00", "Aclaraciones para (1)\r\n* UNO\r\n* \r\n"},
        {"8703.23.10.100H", "-1"},
        {"61'9.10.00", "-1"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LicenciaNoAutomatica::obtenerAclaracionesPorPA(QString::fromUtf8(c.posicion)), QString::fromUtf8(c.texto))
            << c.posicion;
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(LicenciaNoAutomatica::mostrarDatosLNAPIParaDescripcionNCM(QStringLiteral("6110.20.00")),
              QStringLiteral("(1) NULA\r\nNorma: \r\n") + kSeccion +
                  QStringLiteral("Aclaraciones para (1)\r\n* No posee aclaraciones la posición\r\n\r\n"));
}

// A position without licence lines falls back on its letter: the letter's text
// with "Norma: SIN DATOS", or "NO POSEE" alone; no clarification section.
TEST_P(LicenciaTest, SinLineasUsaLaLetra) {
    // 8703.23.10 matches both prefixes and takes 8703.23's W, while 8703.21 matches only 8703 and
    // takes V.
    EXPECT_EQ(LicenciaNoAutomatica::mostrarDatosLNAPIParaDescripcionNCM(QStringLiteral("8703.23.10.100H")),
              QStringLiteral("AUTOMOVILES\r\nNorma: SIN DATOS\r\n"));
    EXPECT_EQ(LicenciaNoAutomatica::mostrarDatosLNAPIParaDescripcionNCM(QStringLiteral("8703.21.00.100B")),
              QStringLiteral("VEHICULOS\r\nNorma: SIN DATOS\r\n"));
    // No lines and no letter prefix give "NO POSEE" alone.
    EXPECT_EQ(LicenciaNoAutomatica::mostrarDatosLNAPIParaDescripcionNCM(QStringLiteral("8471.30.12.000A")),
              QStringLiteral("NO POSEE\r\n"));
    EntityStore::Recordset rs;
    // Returns false when the position has no licence rows.
    EXPECT_FALSE(LicenciaNoAutomatica::obtenerLNAPIPorPosicion(QStringLiteral("8471.30.12.000A"), rs));
    EXPECT_TRUE(host.mensajes.empty());
}

// A piece that is not a number: one report, and the block ends with the section over an empty text.
TEST_P(LicenciaTest, PiezaNoNumericaSeInforma) {
    // With '1 x', the clarification text comes back empty (even UNO is dropped), so only the
    // header and a CRLF follow the line.
    EXPECT_EQ(LicenciaNoAutomatica::mostrarDatosLNAPIParaDescripcionNCM(QStringLiteral("3923.10.90.000E")),
              QStringLiteral("(1) CAJAS\r\nNorma: RES 6\r\n") + kSeccion + QStringLiteral("\r\n"));
    ASSERT_EQ(host.textos(), QStringList{"Error 13 (No coinciden los tipos) in procedure obtenerAclaracionesPorPA of "
                                         "Módulo LicenciaNoAutomatica"});
    EXPECT_EQ(host.mensajes[0].estilo, UiHost::vbOKOnly);
}

// A database failure is reported by the block itself, which then answers "".
TEST_P(LicenciaTest, FallaDeLaBaseDaTextoVacio) {
    // Dropping the table makes the first query fail, so the error handler of
    // mostrarDatosLNAPIParaDescripcionNCM reports it once and returns an empty string.
    base().ejecutar(QStringLiteral("NCM"), QStringLiteral("drop table LNAPIPosicionesAfectadas"));
    EXPECT_EQ(LicenciaNoAutomatica::mostrarDatosLNAPIParaDescripcionNCM(QStringLiteral("6109.10.00.000C")), QString());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.endsWith(
        QStringLiteral("in procedure mostrarDatosLNAPIParaDescripcionNCM of Módulo LicenciaNoAutomatica")));
}
