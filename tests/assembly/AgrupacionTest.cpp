#include "ArmadoDePrueba.h"
#include "ReglasArmado.h"

#include "assembly/FrmMostrarDatos.h"
#include "components/clVerificadorSufijos.h"
#include "data/Coercer.h"

#include <QPlainTextEdit>
#include <map>

namespace {

const QString kI = QStringLiteral("G-1");

// A checker that answers from a table by position (0 for any other) and counts its calls.
class VerificadorDoble : public clVerificadorSufijos {
public:
    std::map<QString, short> resultados;
    QStringList llamadas;
    short CompararSufijos(const QString& posicion, const QString& sufijos) override {
        llamadas << posicion + QLatin1Char('|') + sufijos;
        auto it = resultados.find(posicion);
        return it == resultados.end() ? 0 : it->second;
    }
};

// A supplies ledger that records its group calls and answers as told.
struct LedgerDoble : SupplyLedger::Engine {
    static inline QStringList llamadas;
    static inline bool acepta = true;
    bool EnviarGrupoIdSub(const QString& interno, const QString& raiz, const QString& lista) override {
        llamadas << interno + QLatin1Char(';') + raiz + QLatin1Char(';') + lista;
        return acepta;
    }
};

} // namespace

// Steps 10-14 of the assembly run, run for real up to the first step not built yet (whose
// incomplete end keeps what they wrote when asked to).
class AgrupacionTest : public ArmadoDePrueba {
protected:
    VerificadorDoble* verificador = nullptr;
    ProgresoGrabado progreso;

    void SetUp() override {
        ArmadoDePrueba::SetUp();
        if (IsSkipped()) return;
        auto v = std::make_unique<VerificadorDoble>();
        verificador = v.get();
        Global::gVerificadorSufijos = std::move(v);
        LedgerDoble::llamadas.clear();
        LedgerDoble::acepta = true;
        CorridaArmado::CrearLedger = [] { return std::make_unique<LedgerDoble>(); };
        Global::gFlgIdArtTOOtros = false;
        Global::gNoEnviarDescripcionAlITEM = false;
        Global::gDJAIUsarDescripcion = 0;
        caratula(QStringLiteral("IC01"));
    }
    void TearDown() override {
        Global::gVerificadorSufijos.reset();
        Global::gFlgIdArtTOOtros = false;
        ArmadoDePrueba::TearDown();
    }
    bool esSql() const { return GetParam() == EntityStore::Motor::PostgreSQL; }
    void ejecutar(const QString& sql, const QVariantList& v = {}) { base().ejecutar(QStringLiteral("INTERNOS"), sql, v); }
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        return base().valor(QStringLiteral("INTERNOS"), sql, v);
    }
    void caratula(const QString& subregimen, const char* forzarDjai = "N") {
        ejecutar(QStringLiteral("delete from caratula where interno = ?"), {kI});
        ejecutar(QStringLiteral("insert into caratula (interno, fechaalta, idsubreg, idaduana, factura8, cuitcliente, "
                                "fobdivisas, fletedivisas, segurodivisas, valoraprorratear, "
                                "DC_DJAI_ForzarDescripcionMercaderia) values (?, ?, ?, '001', 'S', '30500000001', "
                                "100, 0, 0, 0, ?)"),
                 {kI, QDateTime::currentDateTime(), subregimen, QLatin1String(forzarDjai)});
    }
    // One sub-item: plain values, changed by the pairs given (a missing QVariant() stands for Null).
    void sub(int id, const std::map<QString, QVariant>& cambios = {}) {
        std::map<QString, QVariant> c = {
            {"ncm", "8471.30.12.000A"}, {"preciounitario", 10.0}, {"cantidad", 1.0},  {"fob", 10.0},
            {"idunidad", "07"},         {"estadistica", "07"},    {"deresp", ""},     {"idpais", "310"},
            {"idpaisproc", "310"},      {"estadomerc", "1"},      {"biendeuso", "N"}, {"sufijos", "AA(1)-"},
            {"idcatalogo", "CAT"},      {"idarticulo", "A"},      {"otros", "OTRO"},  {"kgneto", 1.0},
            {"kgbruto", 2.0},           {"codprorrateo", ""},     {"cancelaciones", ""}};
        for (const auto& [k, v] : cambios)
            c[k] = v;
        QStringList cols = {QStringLiteral("interno"), QStringLiteral("id")};
        QVariantList vals = {kI, id};
        for (const auto& [k, v] : c) {
            cols << k;
            vals << v;
        }
        ejecutar(QStringLiteral("insert into subitems (") + cols.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                     QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                 vals);
    }
    // Steps 1-17 (the checks here are about the grouping and the links).
    CorridaArmado::Fin correr() {
        CorridaArmado c(kI, progreso);
        c.pasos.resize(17);
        return c.Ejecutar();
    }
    // The rows of a query as "a b c" joined by "|" (Null as "null", numbers as written by Qt).
    QString filas(const QString& sql) { return filasDe(sql, kI); }
    QString vinculos() { return filas(QStringLiteral("select idroot, idsub from idrel where interno = ? order by clave")); }
    QString grupos(const char* columnas) {
        return filas(QStringLiteral("select %1 from groupsubitems where interno = ? order by idsub").arg(QLatin1String(columnas)));
    }
};
QUENDA_EN_AMBOS_MOTORES(AgrupacionTest);

using Fin = CorridaArmado::Fin;

// The report of invalid pairs, line by line, and the orderly stop "No" with nothing grouped.
TEST_P(AgrupacionTest, InformeDeSufijosInvalidos) {
    struct Caso {
        const char* nombre;
        std::map<QString, short> resultados;
        QStringList lineas; // empty: no report
    };
    const QString p1 = QStringLiteral("8409.91.12.100G"), p2 = QStringLiteral("8471.30.12.000A");
    const QString regla = QString(37, QLatin1Char('-'));
    const QString cabecera = QStringLiteral("       Posición--------------- ---------- ");
    const QString blancos(33, QLatin1Char(' '));
    const Caso casos[] = {
        {"un par con resultado 2",
         {{p1, 2}},
         {"Se han encontrado subitem's inválidos", regla, "", cabecera, p1 + blancos + " - 1-", "Error: SUFIJO INVÁLIDOS",
          ""}},
        {"dos pares, 1 y 3",
         {{p1, 1}, {p2, 3}},
         {"Se han encontrado subitem's inválidos", regla, "", cabecera, p1 + blancos + " - 1-",
          "Error: POSICIÓN INVALIDA", "", p2 + blancos + " - AA(1)-", "Error: DESCONOCIDO", ""}},
        {"resultado -1",
         {{p2, -1}},
         {"Se han encontrado subitem's inválidos", regla, "", cabecera, p2 + blancos + " - AA(1)-",
          "Error: DESCONOCIDO", ""}},
        {"todos válidos", {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ejecutar(QStringLiteral("delete from subitems"));
        sub(1, {{"ncm", p1}, {"sufijos", "1-"}});
        for (int i = 2; i <= 11; ++i)
            sub(i); // ten sub-items sharing one pair
        verificador->resultados = c.resultados;
        verificador->llamadas.clear();
        progreso.marcas.clear();
        progreso.textos.clear();
        Global::gResultadoArmado = QStringLiteral("SI");
        UiHost::ScriptedHost host;
        QString informe;
        host.modales.push_back([&](QDialog& d) {
            informe = static_cast<FrmMostrarDatos&>(d).Txt->toPlainText();
            // A picture of the report for whoever wants to look at it.
            const QString captura = qEnvironmentVariable("QUENDA_CAPTURA_SUFIJOS");
            if (!captura.isEmpty() && c.resultados.size() == 2) {
                d.resize(760, 300);
                d.show();
                QCoreApplication::processEvents();
                d.grab().save(captura);
            }
        });
        correr();
        EXPECT_EQ(verificador->llamadas, QStringList({p1 + "|1-", p2 + "|AA(1)-"}));
        EXPECT_EQ(progreso.textos.filter(QStringLiteral("Label8=")),
                  QStringList({"Label8=Revalidando 1 de 2 Sufijos", "Label8=Revalidando 2 de 2 Sufijos"}));
        using M = ProgresoArmado::Marca;
        const bool hecha = std::find(progreso.marcas.begin(), progreso.marcas.end(),
                                     std::pair<int, M>(1, M::Hecha)) != progreso.marcas.end();
        if (c.lineas.isEmpty()) {
            EXPECT_TRUE(host.modalesMostrados.isEmpty());
            EXPECT_TRUE(hecha);
            EXPECT_EQ(valor(QStringLiteral("select count(*) from groupsubitems where interno = ?"), {kI}).toInt(), 2);
        } else {
            EXPECT_EQ(host.modalesMostrados, QStringList{QStringLiteral("FrmMostrarDatos")});
            EXPECT_EQ(informe.split(QLatin1Char('\n')), c.lineas + QStringList{QString()});
            EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("No"));
            EXPECT_FALSE(hecha);
            EXPECT_EQ(valor(QStringLiteral("select count(*) from groupsubitems where interno = ?"), {kI}).toInt(), 0);
            EXPECT_TRUE(host.mensajes.empty());
        }
    }
}

// Pairs that differ only in letter case are one pair; an interno without sub-items reports nothing.
TEST_P(AgrupacionTest, ParesSinDistinguirMayusculas) {
    sub(1, {{"sufijos", "aa(1)-"}});
    sub(2);
    UiHost::ScriptedHost host;
    correr();
    EXPECT_EQ(verificador->llamadas.size(), 1);
    ejecutar(QStringLiteral("delete from subitems"));
    verificador->llamadas.clear();
    progreso.textos.clear();
    correr();
    EXPECT_TRUE(verificador->llamadas.isEmpty());
    EXPECT_TRUE(progreso.textos.isEmpty());
}

// The grouping key, the sums, and the unit and kilo fills with their precedence.
TEST_P(AgrupacionTest, GruposSumasYRellenos) {
    // Sums: two equal sub-items; a price differing in the sixth decimal keeps its own group.
    sub(1, {{"cantidad", 3.0}, {"fob", 30.0}, {"kgneto", 1.5}, {"kgbruto", 2.5}, {"idarticulo", "X"}});
    sub(2, {{"cantidad", 5.0}, {"fob", 50.0}, {"kgneto", 2.5}, {"kgbruto", 3.0}});
    sub(3, {{"preciounitario", 10.000001}});
    // Fills: declared = statistical unit with quantity 0 → quantity.
    sub(10, {{"ncm", "F1"}, {"cantidad", 4.0}, {"deresp", "07"}, {"valorderesp", 9.0}});
    // Statistical kilogram, other declared unit → net kilos.
    sub(11, {{"ncm", "F2"}, {"estadistica", "01"}, {"kgneto", 8.5}});
    // Declared kilogram → net kilos are the quantity (the group's net kilos 0).
    sub(12, {{"ncm", "F3"}, {"idunidad", "01"}, {"estadistica", "10"}, {"cantidad", 12.0}, {"kgneto", 0.0}});
    // Statistical kilogram with quantity 7, net kilos 0 → 7 net kilos.
    sub(13, {{"ncm", "F4"}, {"estadistica", "01"}, {"valorrelacionestadistica", 7.0}, {"kgneto", 0.0}});
    // Statistical = specific-duty unit, other declared unit → the specific-duty quantity.
    sub(14, {{"ncm", "F5"}, {"estadistica", "10"}, {"deresp", "10"}, {"valorderesp", 6.0}});
    // Nulls in unit, gross kilos, country: filled.
    sub(15, {{"ncm", "F6"}, {"idunidad", QVariant()}, {"kgbruto", QVariant()}, {"estadomerc", QVariant()}});
    // Fills that read earlier ones: the specific-duty quantity becomes the statistical one, and that one the
    // net kilos still 0; with net kilos the statistical quantity already filled is not taken from them.
    sub(16, {{"ncm", "F7"}, {"estadistica", "01"}, {"deresp", "01"}, {"valorderesp", 5.0}, {"kgneto", 0.0}});
    sub(17, {{"ncm", "F8"}, {"estadistica", "01"}, {"deresp", "01"}, {"valorderesp", 5.0}, {"kgneto", 3.0}});
    UiHost::ScriptedHost host;
    EXPECT_EQ(correr(), Fin::Completo);
    EXPECT_EQ(grupos("idsub, cantidad, fob, kgneto, kgbruto, valorrelacionestadistica, valorderesp"),
              "1 8 80 4 5.5 8 0|3 1 10 1 2 1 0|10 4 10 1 2 4 9|11 1 10 8.5 2 8.5 0|12 12 10 12 2 0 0|"
              "13 1 10 7 2 7 0|14 1 10 1 2 6 6|15 1 10 1 0 0 0|16 1 10 5 2 5 5|17 1 10 3 2 5 5");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from groupsubitems where interno = ? and (idarticulo is null or "
                                   "kgbruto is null or idpais is null or idpaisproc is null or sufijos is null or "
                                   "idunidad is null or estadomerc is null or biendeuso is null or lapi is null or "
                                   "cancelaciones is null)"),
                    {kI})
                  .toInt(),
              0);
    EXPECT_EQ(filas(QStringLiteral("select idunidad, estadomerc, lapi from groupsubitems where interno = ? and idsub = 15")),
              QStringLiteral("  "));
    EXPECT_EQ(vinculos(), QStringLiteral("1 2"));
}

// Texts of the key group without regard to case, accented letters included, while accents still count: "año",
// "AÑO" and "Año" are one group, "ano" another; the links tie each group's members to its root.
TEST_P(AgrupacionTest, ClaveSinDistinguirMayusculas) {
    sub(1, {{"itfiller", "año"}, {"sufijos", "abc(1)-"}, {"idpais", "ab"}});
    sub(2, {{"itfiller", "AÑO"}, {"sufijos", "ABC(1)-"}, {"idpais", "AB"}, {"ncm", "8471.30.12.000a"}});
    sub(3, {{"itfiller", "ano"}, {"sufijos", "abc(1)-"}, {"idpais", "ab"}});
    sub(4, {{"itfiller", "Año"}, {"sufijos", "Abc(1)-"}, {"idpais", "Ab"}});
    UiHost::ScriptedHost host;
    EXPECT_EQ(correr(), Fin::Completo);
    EXPECT_EQ(grupos("idsub, cantidad"), QStringLiteral("1 3|3 1"));
    EXPECT_EQ(vinculos(), QStringLiteral("1 2|1 4"));
}

// Under DJAI description grouping the description is part of the key; otherwise, or forced, it is not.
TEST_P(AgrupacionTest, DescripcionDjaiEnLaClave) {
    struct Caso {
        const char* nombre;
        const char* subregimen;
        const char* forzar;
        const char* esperado;
    };
    const Caso casos[] = {
        {"DJAI", "DJAI", "N", "1 UNO|2 DOS"},
        {"otro subrégimen", "IC01", "N", "1 null"},
        {"DJAI forzada", "DJAI", "S", "1 null"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ejecutar(QStringLiteral("delete from subitems"));
        caratula(QLatin1String(c.subregimen), c.forzar);
        sub(1, {{"descripcion_maria", "UNO"}});
        sub(2, {{"descripcion_maria", "DOS"}});
        UiHost::ScriptedHost host;
        correr();
        EXPECT_EQ(grupos("idsub, descripcion"), QLatin1String(c.esperado));
    }
}

// Roots, links, articles and the supplies ledger of groups of several sub-items.
TEST_P(AgrupacionTest, VinculosArticulosYLedger) {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<int, std::map<QString, QVariant>>> subs;
        const char* grupos;   // idsub idarticulo idcatalogo
        const char* vinculos; // idroot idsub
        QStringList ledger;
    };
    using V = std::map<QString, QVariant>;
    const std::vector<Caso> casos = {
        {"7, 12 y 15; 7 OK",
         {{12, V{{"cancelaciones", "OK"}}}, {7, V{{"cancelaciones", "OK"}}}, {15, V{{"cancelaciones", "OK"}}}},
         "7 A CAT",
         "7 12|7 15",
         {"G-1;7;12|15"}},
        {"OK con blancos",
         {{7, V{{"cancelaciones", " OK "}}}, {12, V{{"cancelaciones", " OK "}}}, {15, V{{"cancelaciones", " OK "}}}},
         "7 A CAT",
         "7 12|7 15",
         {"G-1;7;12|15"}},
        {"ok en minúsculas en la raíz, OK en un miembro: un grupo, sin insumos",
         {{7, V{{"cancelaciones", "ok"}}}, {12, V{{"cancelaciones", "OK"}}}, {15, V{{"cancelaciones", "ok"}}}},
         "7 A CAT",
         "7 12|7 15",
         {}},
        {"artículos A, A y B", {{7, V{}}, {12, V{}}, {15, V{{"idarticulo", "B"}}}}, "7 agrupado! null", "7 12|7 15", {}},
        {"artículos A y a: la mayúscula cuenta en el artículo, no en la clave",
         {{7, V{}}, {12, V{{"idarticulo", "a"}, {"sufijos", "aa(1)-"}}}, {15, V{{"idarticulo", " A "}}}},
         "7 agrupado! null",
         "7 12|7 15",
         {}},
        {"artículos ' A' y A; catálogo de la raíz recortado",
         {{7, V{{"idarticulo", " A"}, {"idcatalogo", " C7 "}}}, {12, V{{"idcatalogo", "C12"}}}},
         "7 A C7",
         "7 12",
         {}},
        {"un subitem: artículo y catálogo tal cual", {{7, V{{"idarticulo", " A "}}}}, "7  A  CAT", "", {}},
        {"grupos que difieren sólo en código de prorrateo, unidad estadística u ONCCA",
         {{7, V{}}, {8, V{{"codprorrateo", "P1"}}}, {9, V{{"estadistica", "10"}}}, {10, V{{"ONCCACategoria", "X"}}},
          {11, V{}}},
         "7 A CAT|8 A CAT|9 A CAT|10 A CAT",
         "7 11",
         {}},
        {"miembro de cantidad 0, unidad Null, precio de seis decimales",
         {{7, V{{"preciounitario", 1.234567}}},
          {8, V{{"preciounitario", 1.234567}, {"cantidad", 0.0}}},
          {9, V{{"idunidad", QVariant()}}},
          {10, V{{"idunidad", QVariant()}}}},
         "7 A CAT|9 A CAT",
         "7 8|9 10",
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ejecutar(QStringLiteral("delete from subitems"));
        for (const auto& [id, cambios] : c.subs)
            sub(id, cambios);
        LedgerDoble::llamadas.clear();
        UiHost::ScriptedHost host;
        EXPECT_EQ(correr(), Fin::Completo);
        EXPECT_EQ(grupos("idsub, idarticulo, idcatalogo"), QLatin1String(c.grupos));
        EXPECT_EQ(vinculos(), QLatin1String(c.vinculos));
        EXPECT_EQ(LedgerDoble::llamadas, c.ledger);
    }
}

// The article from "otros" under the setting: a group of one on the embedded engine only, a group of several on both.
// A group of one whose "otros" is Null keeps a Null article there.
TEST_P(AgrupacionTest, ArticuloDeOtrosSegunMotor) {
    Global::gFlgIdArtTOOtros = true;
    sub(1, {{"ncm", "UNO"}});
    sub(2);
    sub(3);
    sub(4, {{"ncm", "DOS"}, {"otros", QVariant()}});
    UiHost::ScriptedHost host;
    correr();
    EXPECT_EQ(grupos("idsub, idarticulo"),
              esSql() ? QStringLiteral("1 A|2 OTRO|4 A") : QStringLiteral("1 OTRO|2 OTRO|4 null"));
}

// A ledger that refuses, or none at all, ends the run through the trap; nothing of the run stays.
TEST_P(AgrupacionTest, LedgerQueRechazaOAusente) {
    sub(7, {{"cancelaciones", "OK"}});
    sub(12, {{"cancelaciones", "OK"}});
    for (bool ausente : {false, true}) {
        SCOPED_TRACE(ausente ? "ausente" : "rechaza");
        LedgerDoble::acepta = false;
        if (ausente) CorridaArmado::CrearLedger = [] { return std::unique_ptr<SupplyLedger::Engine>(); };
        UiHost::ScriptedHost host;
        EXPECT_EQ(correr(), Fin::Error);
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto,
                  ausente ? QStringLiteral("91 - Variable de objeto o de bloque With no establecida "
                                           "[ArmarItem.Generar]:1403 : go_SupplyLedger")
                          : QStringLiteral("11101 - Error en enviar vinculación de subitems a insumos "
                                           "[ArmarItem.Generar]:1403 : go_SupplyLedger.EnviarGrupoIdSub"));
        EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from groupsubitems where interno = ?"), {kI}).toInt(), 0);
        EXPECT_EQ(vinculos(), QString());
    }
    // Without a group that cancels supplies the run needs no ledger.
    ejecutar(QStringLiteral("update subitems set cancelaciones = ''"));
    UiHost::ScriptedHost host;
    EXPECT_EQ(correr(), Fin::Completo);
    EXPECT_EQ(vinculos(), QStringLiteral("7 12"));
}

// On about forty sub-items of mixed keys every sub-item is the root of exactly one group or the
// member of exactly one link, and no root is a member.
TEST_P(AgrupacionTest, CadaSubitemEnUnSoloGrupo) {
    for (int i = 1; i <= 40; ++i) {
        std::map<QString, QVariant> c = {{"ncm", QStringLiteral("N%1").arg(i % 3)},
                                         {"preciounitario", i % 4 == 0 ? 1.5 : 2.5},
                                         {"codprorrateo", i % 5 == 0 ? "P" : ""},
                                         {"estadistica", i % 7 == 0 ? "10" : "07"},
                                         {"idunidad", i % 11 == 0 ? QVariant() : QVariant("07")},
                                         {"cantidad", i % 6 == 0 ? 0.0 : 1.0},
                                         {"idarticulo", QStringLiteral("A%1").arg(i % 2)}};
        sub(i * 3, c);
    }
    UiHost::ScriptedHost host;
    EXPECT_EQ(correr(), Fin::Completo);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from subitems s where s.interno = ? and 1 <> "
                                   "(select count(*) from groupsubitems g where g.interno = s.interno and g.idsub = s.id) + "
                                   "(select count(*) from idrel r where r.interno = s.interno and r.idsub = s.id)"),
                    {kI})
                  .toInt(),
              0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from idrel a where a.interno = ? and (exists (select 1 from idrel b "
                                   "where b.interno = a.interno and b.idsub = a.idroot) or not exists (select 1 from "
                                   "groupsubitems g where g.interno = a.interno and g.idsub = a.idroot))"),
                    {kI})
                  .toInt(),
              0);
    EXPECT_GT(valor(QStringLiteral("select count(*) from idrel where interno = ?"), {kI}).toInt(), 10);
}

// The demo interno as a new user finds it, through the whole run: its suffix strings pass the real
// checker, its lines carry their kilos so no kilos notice comes, and the run goes on to its end; the rows
// the run leaves keep the rules between sub-items, groups, links and items.
class AgrupacionDemoTest : public ArmadoDePrueba {
protected:
    bool conDatosDemo() const override { return true; }
};
QUENDA_EN_AMBOS_MOTORES(AgrupacionDemoTest);

TEST_P(AgrupacionDemoTest, InternoDemoArmaSusItems) {
    Global::gVerificadorSufijos.reset();
    UiHost::ScriptedHost host;
    QString informe;
    host.modales.push_back([&](QDialog& d) { informe = static_cast<FrmMostrarDatos&>(d).Txt->toPlainText(); });
    ProgresoGrabado progreso;
    CorridaArmado c(QStringLiteral("DEMO01"), progreso);
    EXPECT_EQ(c.Ejecutar(), CorridaArmado::Fin::Completo);
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("SI"));
    EXPECT_TRUE(host.modalesMostrados.isEmpty()) << informe.toStdString();
    // Every demo line carries its gross kilos: no kilos notice (the notices left are the closing steps').
    for (const auto& m : host.mensajes)
        EXPECT_NE(m.titulo, PasosArmado::TituloKilosBrutos()) << m.texto.toStdString();
    using M = ProgresoArmado::Marca;
    for (int fila = 1; fila <= 9; ++fila)
        EXPECT_NE(std::find(progreso.marcas.begin(), progreso.marcas.end(), std::pair<int, M>(fila, M::Hecha)),
                  progreso.marcas.end())
            << fila;
    for (const auto& f : ReglasArmado::Verificar(broker(), QStringLiteral("DEMO01")))
        ADD_FAILURE() << "regla " << f.regla << " " << f.detalle.toStdString();
    // The ten lines make nine items in tariff order (the two T-shirt lines differ in unit), and item 0.
    EXPECT_EQ(filasDe(QStringLiteral("select id, ncm from item where interno = ? order by id"), QStringLiteral("DEMO01")),
              QStringLiteral("0 null|1 6109.10.00.000C|2 6109.10.00.000C|3 6115.95.00.000D|4 8471.30.12.000A|"
                             "5 8471.30.19.000W|6 8471.30.19.000W|7 8481.80.99.900K|8 8481.80.99.900K|"
                             "9 8481.80.99.900K"));
}
