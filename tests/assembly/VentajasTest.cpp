#include "BaseDePrueba.h"

#include "assembly/FrmArmarItem.h"
#include "platform/AppError.h"
#include "platform/ScriptedUiHost.h"

namespace {
const QString kI = QStringLiteral("W-1");
}

// Linked advantages, additional information and the mixed description of DJAI items.
class VentajasTest : public PruebaConBase {
protected:
    bool servidor() const { return GetParam() == EntityStore::Motor::PostgreSQL; }
    void ejecutar(const QString& sql, const QVariantList& v = {}) { base().ejecutar(QStringLiteral("INTERNOS"), sql, v); }
    QStringList lista(const QString& sql) {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = sql;
        EntityStore::Recordset rs;
        cn->crearrs(rs, {kI});
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString() + QLatin1Char(':') + rs.Fields(1).toString();
        return r;
    }
    // Item 1: group of sub-item 10 (article A1) with sub-item 11 (A2) merged into it;
    // item 2: group of sub-item 20 (A1); item 0.
    void items() {
        for (int id : {0, 1, 2})
            ejecutar(QStringLiteral("insert into item (interno, id) values (?, ?)"), {kI, id});
        for (const auto& [id, art] : std::vector<std::pair<int, const char*>>{{10, "A1"}, {11, "A2"}, {20, "A1"}, {30, "A3"}})
            ejecutar(QStringLiteral("insert into subitems (id, interno, idcatalogo, idarticulo, descripcion) values (?, ?, 'C', ?, ?)"),
                     {id, kI, QLatin1String(art), QStringLiteral("DESC ") + QLatin1String(art)});
        ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub) values (?, 1, 10)"), {kI});
        ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub) values (?, 2, 20)"), {kI});
        ejecutar(QStringLiteral("insert into idrel (interno, idroot, idsub) values (?, 10, 11)"), {kI});
    }
};
QUENDA_EN_AMBOS_MOTORES(VentajasTest);

// Each item gets the distinct advantages of the articles behind it, merged
// sub-items included; an article used by two items gives them to both; an
// advantage already present is inserted again.
TEST_P(VentajasTest, VentajasVinculadas) {
    if (!servidor()) GTEST_SKIP() << "the linked advantages run only on the server database";
    ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS articulo_ventaja (idcatalogo citext, idarticulo citext, ventaja citext)"));
    for (const auto& [art, v] : std::vector<std::pair<const char*, const char*>>{
             {"A1", "V1"}, {"A1", "V2"}, {"A2", "V1"}, {"A2", "V3"}, {"A3", "V9"}})
        ejecutar(QStringLiteral("insert into articulo_ventaja (idcatalogo, idarticulo, ventaja) values ('C', ?, ?)"),
                 {QLatin1String(art), QLatin1String(v)});
    items();
    ejecutar(QStringLiteral("insert into itemventaja (interno, iditem, idventaja) values (?, 1, 'V1')"), {kI});
    FrmArmarItem f;
    f.ProcesarVentajasVinculadas(kI);
    EXPECT_EQ(lista(QStringLiteral("select iditem, idventaja from itemventaja where interno = ? order by iditem, idventaja, clave")),
              (QStringList{"1:V1", "1:V1", "1:V2", "1:V3", "2:V1", "2:V2"}));
}

// A failing statement reaches the run as a raised error with the step's place in its source.
TEST_P(VentajasTest, ErrorSeLevantaAlArmado) {
    ejecutar(QStringLiteral("drop table itemventaja"));
    items();
    FrmArmarItem f;
    try {
        f.ProcesarVentajasVinculadas(kI);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, -2146102393);
        EXPECT_TRUE(e.Source.startsWith(QStringLiteral("[ QUENDA.FrmArmarItem.ProcesarVentajasVinculadas Linea 2 ]")));
    }
}

// Additional information: the value's apostrophes become blanks, nothing else changes.
TEST_P(VentajasTest, InformacionAdicional) {
    FrmArmarItem f;
    f.AgregarInformacionAdicional(kI, 3, QStringLiteral("DATO-COMPRADOR"), QStringLiteral("O'HIGGINS 'S.A.' % _"));
    EXPECT_EQ(lista(QStringLiteral("select iditem, valor from iteminfo where interno = ?")),
              QStringList{"3:O HIGGINS  S.A.  % _"});
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select idinfo from iteminfo")).toString(),
              QStringLiteral("DATO-COMPRADOR"));
}

// The mixed description: the prefix, a blank and the merged descriptions of the
// item's groups without their last character, squeezed and cut to 400.
TEST_P(VentajasTest, DescripcionMezclada) {
    if (!servidor()) GTEST_SKIP() << "the mixed description runs only on the server database";
    struct Caso {
        const char* nombre;
        QString prefijo;
        std::vector<QVariant> descripciones; // of the sub-items 10 and 11, both grouped into item 1
        QString esperado;
    };
    const Caso casos[] = {
        {"prefijo y dos descripciones", "MERCADERIA", {"UNO", " DOS "}, "MERCADERIA UNO, DOS"},
        {"la misma descripcion una vez", "M", {"UNO", "uno"}, "M UNO"},
        {"prefijo vacio deja un blanco", "", {"UNO", "DOS"}, " UNO, DOS"},
        {"sin descripciones: el prefijo solo", "MERCADERIA", {"", QVariant()}, "MERCADERIA"},
        {"prefijo con saltos y blancos", "LINEA1\r\nLINEA2\nX\rY   Z", {"UNO", ""}, "LINEA1 LINEA2 X Y Z UNO"},
        {"16 blancos dan uno, 17 dan dos", "P", {"A" + QString(16, ' ') + "B", "C" + QString(17, ' ') + "D"},
         "P A B, C  D"},
        {"comilla", "P", {"O'HARA", ""}, "P O'HARA"},
        {"400 caracteres", "P", {QString(500, 'X'), ""}, "P " + QString(398, 'X')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const char* t : {"item", "subitems", "groupsubitems", "idrel"})
            ejecutar(QStringLiteral("delete from ") + QLatin1String(t));
        ejecutar(QStringLiteral("insert into item (interno, id) values (?, 1)"), {kI});
        ejecutar(QStringLiteral("insert into subitems (id, interno, descripcion) values (10, ?, ?)"), {kI, c.descripciones[0]});
        ejecutar(QStringLiteral("insert into subitems (id, interno, descripcion) values (11, ?, ?)"), {kI, c.descripciones[1]});
        ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub, descripcion) values (?, 1, 10, 'VIEJA')"), {kI});
        ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub, descripcion) values (?, 1, 11, 'VIEJA')"), {kI});
        FrmArmarItem f;
        f.MezclarDescripcionITEM(c.prefijo, kI);
        EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select descripcion from item where interno = ?"), {kI})
                      .toString()
                      .toStdString(),
                  c.esperado.toStdString());
    }
}

// On the embedded engine the database function does not exist: the error reaches the run.
TEST_P(VentajasTest, DescripcionMezcladaSinFuncionLevantaError) {
    if (servidor()) GTEST_SKIP() << "the function exists on the server";
    items();
    FrmArmarItem f;
    try {
        f.MezclarDescripcionITEM(QStringLiteral("P"), kI);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, -2146102393);
        EXPECT_TRUE(e.Source.startsWith(QStringLiteral("[ QUENDA.FrmArmarItem.MezclarDescripcionITEM Linea 0 ]")));
    }
}
