/*
 * Checks the first nine steps of the assembly run for the interno "P-1" by seeding tables and
 * globals, running a truncated CorridaArmado, and reading back what it left. The steps covered are
 * the decree flags, the stored common-external-tariff answer, the export question, the values read
 * from the carátula, the stops on Null, the sub-item and discharge normalisation, and the DJAI
 * checks. PasosInicialesTest builds a carátula row through caratula() and runs through correr().
 * It reads results from sysflag(), banderas(), aec(), the coef callback, the ScriptedHost's dialog
 * texts and the copied ValoresArmado. NormalizacionTest adds subitem() and fila(), which write and
 * read sub-item rows keyed by factura_nro. Answers for any dialog must be queued in
 * host.respuestas before correr() is called.
 */
#include "ArmadoDePrueba.h"

#include "platform/UserSettings.h"

#include <map>

// The first nine steps of the assembly run on an interno "P-1": decree options, carátula values, the
// common-external-tariff answer, the export question, the clearing and normalisation of sub-items and
// discharges, the DJAI description check. The run stops where the built steps end and keeps what they wrote.
class PasosInicialesTest : public ArmadoDePrueba {
protected:
    // The base SetUp runs first, and a skipped test returns before touching anything. The two DJAI
    // globals are reset because they outlive a test and the run itself rewrites them, as AvisoDjai
    // shows.
    void SetUp() override {
        ArmadoDePrueba::SetUp();
        if (IsSkipped()) return;
        Global::gNoEnviarDescripcionAlITEM = false;
        Global::gDJAIUsarDescripcion = 0;
    }

    // A carátula row for P-1 with every amount the run reads; `valores` replaces columns (an invalid
    // QVariant writes Null).
    void caratula(const std::map<QString, QVariant>& valores = {}) {
        // Every default here is non-Null on purpose, because NulosQueDetienenLaCorrida shows that
        // nulling any amount or the CUIT ends the run with an error. The 0.0 for valoraprorratear
        // still counts as present.
        std::map<QString, QVariant> fila = {
            {QStringLiteral("idsubreg"), QStringLiteral("IC04")},
            {QStringLiteral("cuitcliente"), QStringLiteral("30500000001")},
            {QStringLiteral("fobdivisas"), 1000.0},
            {QStringLiteral("valoraprorratear"), 0.0},
            {QStringLiteral("fletedivisas"), 50.0},
            {QStringLiteral("segurodivisas"), 5.0},
            {QStringLiteral("factura8"), QStringLiteral("S")},
        };
        // An override replaces a default or adds a new column, so passing QVariant() for a default
        // column turns it into Null.
        for (const auto& [k, v] : valores)
            fila[k] = v;
        QStringList columnas, marcas;
        // The interno is the first bound value, which is why the SQL text starts with "interno, "
        // and "?, " before the generated lists.
        QVariantList datos{QStringLiteral("P-1")};
        // Columns, marks and values are appended in the same pass over the map, so they stay
        // aligned whatever key order the map uses.
        for (const auto& [k, v] : fila) {
            columnas << k;
            marcas << QStringLiteral("?");
            datos << (v.isValid() ? v : QVariant());
        }
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into caratula (interno, ") + columnas.join(',') +
                            QStringLiteral(") values (?, ") + marcas.join(',') + ")",
                        datos);
    }

    // Runs steps 1-9 of the standard list for P-1 (it ends after them, keeping what they wrote).
    CorridaArmado::Fin correr() {
        // The callback turns the boolean into 1 or 0; a remaining -1 shows it was never called.
        CorridaArmado c(QStringLiteral("P-1"), progreso, [this](bool b) { coef = b ? 1 : 0; });
        // Cutting the standard list to its first nine steps makes the run end after step 9,
        // keeping whatever those steps wrote.
        c.pasos.resize(9);
        const auto fin = c.Ejecutar();
        // The run's values are copied out so that tests can inspect them after the CorridaArmado
        // is gone.
        valores = c.valores();
        return fin;
    }

    // Lists one interno's sysflag rows as "flag=valor/item", ordered by flag and joined by spaces.
    // It returns an empty string when there are no rows or the query cannot be opened.
    QString sysflag(const QString& interno = QStringLiteral("P-1")) {
        QStringList r;
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select flag, valor, item from sysflag where interno = ? order by flag");
        EntityStore::Recordset rs;
        if (cn->crearrs(rs, {interno}))
            for (; !rs.Eof(); rs.MoveNext())
                r << rs.Fields("flag").toString() + "=" + rs.Fields("valor").toString() + "/" +
                         rs.Fields("item").toString();
        return r.join(' ');
    }
    // Concatenates the five decree globals in a fixed order, so "SNNNN" means that only gDto1439
    // is "S".
    static QString banderas() {
        return Global::gDto1439 + Global::gDto1439AI + Global::gD1330A6 + Global::gD1330A7 + Global::gD1330A8;
    }
    // "-" is the fallback when nothing is stored, so it reads as "no answer saved" for P-1.
    QString aec() {
        return UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("P-1"),
                                        QStringLiteral("-"));
    }

    // Filled by the run through the fixture; the tests never read it directly.
    ProgresoGrabado progreso;
    ValoresArmado valores;
    int coef = -1;
};
QUENDA_EN_AMBOS_MOTORES(PasosInicialesTest);

// The motive selects one decree option only for a temporary sub-regime, compared exactly after trimming;
// otherwise the two "N" rows. An earlier run's rows are replaced.
TEST_P(PasosInicialesTest, OpcionesDeDecreto) {
    // Each case gives the expected flag string and the expected sysflag rows for a sub-regime and
    // motive pair.
    struct Caso {
        const char* subregimen;
        const char* motivo;
        const char* banderas;
        const char* filas;
    };
    // The motive is trimmed but otherwise compared exactly. "  DTO.1439/96  " under IT01 gives
    // "SNNNN" and the single row "1439/96=S/0", while the lowercase "dto.1439/96" or a
    // non-temporary IC01 writes the two "N" rows instead.
    const Caso casos[] = {
        {"IT01", "  DTO.1439/96  ", "SNNNN", "1439/96=S/0"},
        {"ET01", " D1439/96-AI", "NSNNN", "1439/96A1=S/0"},
        {"IT04", "D1330/04-A6 ", "NNSNN", "D1330/04A6=S/0"},
        {"ETE2", "D1330/04-A7", "NNNSN", "D1330/04A7=S/0"},
        {"IT17", "D1330/04-A8", "NNNNS", "D1330/04A8=S/0"},
        {"IC01", "DTO.1439/96", "NNNNN", "1439/96=N/0 1439/96A1=N/0"},
        {"IT01", "dto.1439/96", "NNNNN", "1439/96=N/0 1439/96A1=N/0"},
        {"IT01", "otro motivo", "NNNNN", "1439/96=N/0 1439/96A1=N/0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.subregimen) + " / " + c.motivo);
        // The carátula is emptied so that caratula() can insert P-1 again. The 'viejo' row added
        // on every pass never appears in the expected output, which shows that earlier rows are
        // replaced.
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula"));
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into sysflag (flag, valor, item, interno) values ('viejo', 'S', 0, 'P-1')"));
        caratula({{QStringLiteral("idsubreg"), QString::fromUtf8(c.subregimen)},
                  {QStringLiteral("motivodestsuspensiva"), QString::fromUtf8(c.motivo)}});
        UiHost::ScriptedHost host;
        // One Yes is queued so that the export question asked for ET01 and ETE2, both starting
        // with a capital "E", gets an answer.
        host.respuestas = {UiHost::vbYes};
        EXPECT_EQ(correr(), CorridaArmado::Fin::Completo);
        EXPECT_EQ(banderas(), QString::fromUtf8(c.banderas));
        EXPECT_EQ(sysflag(), QString::fromUtf8(c.filas));
    }
}

// Without a carátula row: the old rows are gone, none are written, the flags keep their values, no answer is
// stored, and the export box is cleared.
TEST_P(PasosInicialesTest, SinCaratula) {
    // The second row belongs to OTRO, which checks that the deletion only reaches P-1.
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into sysflag (flag, valor, item, interno) values ('1439/96', 'S', 0, 'P-1'), "
                                   "('1439/96', 'S', 0, 'OTRO')"));
    // All five flags are set to "S" beforehand, so finding "SSSSS" afterwards shows that they are
    // left alone when there is no carátula row.
    Global::gDto1439 = Global::gDto1439AI = Global::gD1330A6 = Global::gD1330A7 = Global::gD1330A8 = "S";
    UiHost::ScriptedHost host;
    correr();
    EXPECT_EQ(sysflag(), QString());
    EXPECT_EQ(sysflag(QStringLiteral("OTRO")), QStringLiteral("1439/96=S/0"));
    EXPECT_EQ(banderas(), QStringLiteral("SSSSS"));
    EXPECT_EQ(aec(), QStringLiteral("-"));
    // Expecting 0 rather than -1 shows that the callback still ran with false, clearing the export
    // box.
    EXPECT_EQ(coef, 0);
    EXPECT_TRUE(host.textos().isEmpty());
}

// The stored answer "N" for every sub-regime not beginning with "IC" (either case); the export question only
// for a capital "E", No ticking the box.
TEST_P(PasosInicialesTest, RespuestaYPreguntaDeExportacion) {
    struct Caso {
        const char* subregimen;
        int respuesta;
        const char* guardada;
        bool pregunta;
        int coef;
    };
    // A respuesta of 0 queues nothing. "IC01" and "ic01" leave the stored answer at "-", while
    // "IG04" and "EC02" store "N". Only the uppercase "EC02" asks the question: Yes gives coef 0
    // and No gives coef 1, whereas "ec02" asks nothing.
    const Caso casos[] = {
        {"IC01", 0, "-", false, 0},          {"ic01", 0, "-", false, 0},
        {"IG04", 0, "N", false, 0},          {"EC02", UiHost::vbYes, "N", true, 0},
        {"EC02", UiHost::vbNo, "N", true, 1}, {"ec02", 0, "N", false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.subregimen) + " " + std::to_string(c.respuesta));
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula"));
        // The stored answer is reset to "-" on every pass, so a value stored by the previous case
        // cannot satisfy the next one.
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("P-1"), "-");
        caratula({{QStringLiteral("idsubreg"), QString::fromUtf8(c.subregimen)}});
        UiHost::ScriptedHost host;
        if (c.respuesta) host.respuestas = {c.respuesta};
        // Resetting coef means each case must see its own callback call.
        coef = -1;
        correr();
        EXPECT_EQ(aec(), QString::fromUtf8(c.guardada));
        EXPECT_EQ(coef, c.coef);
        EXPECT_EQ(host.textos().contains(PasosArmado::PreguntaExportacion()), c.pregunta);
        if (c.pregunta) {
            // The question is checked as the first message shown, with Yes/No buttons and the
            // question icon.
            EXPECT_EQ(host.mensajes[0].botones(), UiHost::vbYesNo);
            EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbQuestion);
        }
    }
}

// The DJAI warning: a DJAI interno whose descriptions are not sent, without a forced description and without
// the mixed option. A forced description sets the two DJAI values for the rest of the run.
TEST_P(PasosInicialesTest, AvisoDjai) {
    // Sixteen combinations: two sub-regimes, forced or not, and DJAI options 0 to 3.
    for (const char* subregimen : {"DJAI", "IC04"})
        for (bool forzada : {false, true})
            for (int opcion = 0; opcion <= 3; ++opcion) {
                SCOPED_TRACE(std::string(subregimen) + (forzada ? " forzada " : " ") + std::to_string(opcion));
                base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula"));
                caratula({{QStringLiteral("idsubreg"), QString::fromUtf8(subregimen)},
                          {QStringLiteral("DC_DJAI_ForzarDescripcionMercaderia"), forzada ? "S" : "N"},
                          {QStringLiteral("DC_DJAI_DescripcionMercaderia"), QStringLiteral(" Tornillos\r\nde acero\n ")}});
                // Options 0 and 3 are paired with not sending descriptions to the item, the same
                // pairing DescripcionesDjai uses.
                const bool noEnviar = opcion == 0 || opcion == 3;
                Global::gNoEnviarDescripcionAlITEM = noEnviar;
                Global::gDJAIUsarDescripcion = short(opcion);
                UiHost::ScriptedHost host;
                correr();
                // Only DJAI with no forced description and option 0 warns; option 3, which also
                // does not send descriptions, does not.
                const bool aviso = QString::fromUtf8(subregimen) == "DJAI" && !forzada && opcion == 0;
                EXPECT_EQ(host.textos().contains(PasosArmado::AvisoDjai()), aviso);
                // A forced description sets "not sent" and option 0 for the rest of the run, for
                // IC04 as well as DJAI.
                EXPECT_EQ(Global::gNoEnviarDescripcionAlITEM, forzada ? true : noEnviar);
                EXPECT_EQ(Global::gDJAIUsarDescripcion, forzada ? 0 : opcion);
                EXPECT_EQ(valores.djaiUsarDescripcion, forzada ? 0 : opcion);
                EXPECT_EQ(valores.djaiForzarDescripcion, forzada);
                // The description is trimmed and its line breaks collapsed, so " Tornillos\r\nde
                // acero\n " becomes "Tornillos de acero".
                EXPECT_EQ(valores.djaiDescripcion, QStringLiteral("Tornillos de acero"));
            }
}

// The run values from a full carátula row, with the Part's conversions.
TEST_P(PasosInicialesTest, ValoresDeLaCaratula) {
    // The sta row maps IC04 to the code 'I', which the run reads into codigoImpExp.
    base().cargar(QStringLiteral("SYSTABLAS"), QStringLiteral("insert into sta (id, descripcion, cstaimpexp) "
                                                              "values ('IC04', 'IMPORTACION', 'I');"));
    // The columns set to QVariant() check the conversions below: a Null text becomes an empty
    // string, a Null flag becomes false, a Null amount becomes 0.0, and "S" becomes true.
    caratula({{QStringLiteral("valoraprorratear"), 12.5},
              {QStringLiteral("DCEstMerc"), QVariant()},
              {QStringLiteral("DCPaisOrigen"), QStringLiteral("203")},
              {QStringLiteral("DcForzarPaisOrigen"), QStringLiteral("S")},
              {QStringLiteral("DCForzarEstMerc"), QVariant()},
              {QStringLiteral("DCKgNeto"), QVariant()},
              {QStringLiteral("DCComExt"), 7.25},
              {QStringLiteral("ONCCACortes"), QStringLiteral("C1")},
              {QStringLiteral("OpcionesIVA"), QStringLiteral("IVAAD1")},
              {QStringLiteral("DATOCOMPRADOR"), QStringLiteral("  COMPRADOR SA  ")}});
    UiHost::ScriptedHost host;
    correr();
    EXPECT_EQ(valores.subregimen, QStringLiteral("IC04"));
    EXPECT_EQ(valores.codigoImpExp, QStringLiteral("I"));
    EXPECT_EQ(valores.cuitCliente, QStringLiteral("30500000001"));
    EXPECT_EQ(valores.valorAProrratear, 12.5);
    EXPECT_EQ(valores.fob, 1000.0);
    EXPECT_EQ(valores.fobProrrateo, 1000.0);
    EXPECT_EQ(valores.flete, 50.0);
    EXPECT_EQ(valores.seguro, 5.0);
    EXPECT_EQ(valores.dcEstMerc, QString());
    EXPECT_EQ(valores.dcPaisOrigen, QStringLiteral("203"));
    EXPECT_TRUE(valores.dcForzarPaisOrigen);
    EXPECT_FALSE(valores.dcForzarEstMerc);
    EXPECT_EQ(valores.dcKgNeto, 0.0);
    EXPECT_EQ(valores.dcComExt, 7.25);
    EXPECT_EQ(valores.onccaCortes, QStringLiteral("C1"));
    EXPECT_EQ(valores.opcionesIVA, QStringLiteral("IVAAD1"));
    // The buyer's data is trimmed of its surrounding spaces.
    EXPECT_EQ(valores.datoComprador, QStringLiteral("COMPRADOR SA"));
}

// A Null the run cannot go without ends it through the trap with a message naming it; nothing is changed.
TEST_P(PasosInicialesTest, NulosQueDetienenLaCorrida) {
    struct Caso {
        const char* columna;
        QString texto;
    };
    // The "sta" case leaves the carátula complete and relies instead on the sta row's Null
    // import/export code.
    const Caso casos[] = {
        {"cuitcliente", "la carátula no tiene CUIT del cliente"},
        {"valoraprorratear", "la carátula no tiene valor a prorratear"},
        {"fobdivisas", "la carátula no tiene FOB"},
        {"fletedivisas", "la carátula no tiene flete"},
        {"segurodivisas", "la carátula no tiene seguro"},
        {"sta", "el subrégimen IC04 no tiene código de importación o exportación"},
    };
    // The sta row with a Null code is present in every case, yet the carátula cases expect the
    // carátula message, which shows that those Nulls are checked before the code is looked up.
    base().cargar(QStringLiteral("SYSTABLAS"),
                  QStringLiteral("insert into sta (id, descripcion, cstaimpexp) values ('IC04', 'IMPORTACION', null);"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.columna);
        const bool sta = QLatin1String(c.columna) == QLatin1String("sta");
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula"));
        // Each pass starts with a single "S" row; finding it unchanged after the error shows the
        // run stopped before the decree step rewrote sysflag.
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from sysflag"));
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into sysflag (flag, valor, item, interno) values ('1439/96', 'S', 0, 'P-1')"));
        if (sta)
            caratula();
        else
            caratula({{QString::fromUtf8(c.columna), QVariant()}});
        UiHost::ScriptedHost host;
        EXPECT_EQ(correr(), CorridaArmado::Fin::Error);
        EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
        // The message is "94 - Uso no válido de Null: " followed by the reason and a location
        // suffix, which ends in 501 for carátula columns and 601 for the sta code.
        EXPECT_EQ(host.textos(), QStringList{QStringLiteral("94 - Uso no válido de Null: ") + c.texto +
                                             (sta ? QStringLiteral(" [ArmarItem.Generar]:601 : FrmArmarItem")
                                                  : QStringLiteral(" [ArmarItem.Generar]:501 : FrmArmarItem"))});
        EXPECT_EQ(sysflag(), QStringLiteral("1439/96=S/0"));
    }
}

namespace {
// The columns step 8 rewrites, as one text per sub-item.
const char* const kColumnas =
    "biendeuso, tipoitem, valorderesp, sufijos, idarticulo, idpais, descripcion_maria, descripcion, idpaisproc, "
    "estadomerc, codprorrateo, lapi, itfiller, deresp, cancelaciones, codigoean, insumostemp, insumosacons, kgneto, "
    "onccacategoria, onccacortes, idexportacion, ajusteincluir, ajustededucir, valorrelacionestadistica";
} // namespace

class NormalizacionTest : public PasosInicialesTest {
protected:
    // Sub-item `nombre` (kept in factura_nro) of an interno with the given columns; the rest Null.
    void subitem(const QString& nombre, const std::map<QString, QVariant>& valores,
                 const QString& interno = QStringLiteral("P-1")) {
        // factura_nro holds the test's name for the row, and fila() uses it as the key to find
        // that row again.
        QStringList columnas{QStringLiteral("interno"), QStringLiteral("factura_nro")};
        QVariantList datos{interno, nombre};
        for (const auto& [k, v] : valores) {
            columnas << k;
            datos << v;
        }
        QStringList marcas;
        for (int i = 0; i < columnas.size(); ++i)
            marcas << QStringLiteral("?");
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into subitems (") + columnas.join(',') + ") values (" +
                            marcas.join(',') + ")",
                        datos);
        // Columns with a default start as Null here, as rows written by older versions can be.
        QStringList nulos;
        // The insert lets column defaults apply, so this update turns every listed column that was
        // not given back into Null.
        for (const QString& c : QString::fromLatin1(kColumnas).split(QStringLiteral(", ")))
            if (!valores.count(c)) nulos << c + QStringLiteral(" = null");
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update subitems set ") + nulos.join(',') +
                            QStringLiteral(" where interno = ? and factura_nro = ?"),
                        {interno, nombre});
    }
    // Returns the chosen columns of one sub-item joined by '|', with "null" for Null fields, or
    // "(sin fila)" when the query cannot be opened.
    QString fila(const QString& nombre, const QString& columnas, const QString& interno = QStringLiteral("P-1")) {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select ") + columnas + QStringLiteral(" from subitems where interno = ? and factura_nro = ?");
        EntityStore::Recordset rs;
        if (!cn->crearrs(rs, {interno, nombre})) return QStringLiteral("(sin fila)");
        QStringList r;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QVariant v = rs.Fields(i);
            r << (v.isNull() ? QStringLiteral("null") : v.toString());
        }
        return r.join('|');
    }
};
QUENDA_EN_AMBOS_MOTORES(NormalizacionTest);

// Each rule on a sub-item of its own, the discharges' three rules, the earlier run's rows cleared; a second run
// changes nothing; another interno is untouched.
TEST_P(NormalizacionTest, SubitemsYDescargas) {
    caratula();
    // Each rule gets its own sub-item, so a failure names the rule through its factura_nro.
    subitem("nulos", {});
    subitem("vacios", {{"biendeuso", ""}, {"tipoitem", ""}});
    subitem("marcados", {{"biendeuso", "S"}, {"tipoitem", "D"}});
    subitem("sin sufijos", {{"sufijos", "SIN SUFIJOS"}});
    subitem("dos partes", {{"sufijos", "AA(1)-BB(2)"}});
    subitem("con guion", {{"sufijos", "AA(1)-"}});
    subitem("kilo", {{"idunidad", "01"}, {"cantidad", 12.5}});
    subitem("kilo con kilos", {{"idunidad", "01"}, {"cantidad", 12.5}, {"kgneto", 3.0}});
    subitem("estadistica 0", {{"idunidad", "07"}, {"estadistica", "07"}, {"cantidad", 3.0},
                              {"valorrelacionestadistica", 0.0}});
    subitem("estadistica 2", {{"idunidad", "07"}, {"estadistica", "07"}, {"cantidad", 3.0},
                              {"valorrelacionestadistica", 2.0}});
    subitem("otra unidad", {{"idunidad", "07"}, {"estadistica", "10"}, {"cantidad", 3.0},
                            {"valorrelacionestadistica", 0.0}});
    subitem("nulos", {}, QStringLiteral("OTRO"));
    base().cargar(QStringLiteral("INTERNOS"), QStringLiteral(
        "insert into descargas (interno, idexportacion, iditem, idext) values ('P-1', null, '', 'X1');\n"
        "insert into descargas (interno, idexportacion, iditem, idext) values ('P-1', 4, '3', 'X2');\n"
        "insert into descargas (interno, idexportacion, iditem, idext) values ('P-1', 5, null, 'X3');\n"
        "insert into descargas (interno, idexportacion, iditem, idext) values ('OTRO', null, '', 'X4');\n"
        "insert into groupsubitems (interno, id, idsub) values ('P-1', 1, 1);\n"
        "insert into groupsubitems (interno, id, idsub) values ('OTRO', 1, 1);\n"
        "insert into itemliq (interno, iditem) values ('P-1', 1);\n"
        "insert into itemventaja (interno, iditem, idventaja) values ('P-1', 1, 'V');\n"
        "insert into iteminfo (interno, iditem) values ('P-1', 1);\n"
        "insert into idrel (interno, idroot, idsub) values ('P-1', 1, 2);"));

    // With every column selected, the "nulos" row must show the following after the run: biendeuso
    // and tipoitem are "N", the numeric columns are 0, the texts are empty, and only
    // valorrelacionestadistica stays Null.
    const QString todas = QString::fromLatin1(kColumnas);
    struct Esperado {
        const char* nombre;
        const char* columnas;
        const char* valores;
    };
    // The other cases work as follows. "SIN SUFIJOS" clears the suffixes, "AA(1)-BB(2)" gains a
    // trailing "-" and "AA(1)-" keeps its one. Unit "01" with no kgneto takes cantidad 12.5, while
    // a given 3 is kept. Unit "07" matching estadistica "07" with a relation of 0 takes cantidad
    // 3, a relation of 2 is kept, and a different estadistica stays 0.
    const Esperado esperados[] = {
        {"nulos", kColumnas, "N|N|0||||||||||||||0|0|0|||0|0|0|null"},
        {"vacios", "biendeuso, tipoitem", "N|N"},
        {"marcados", "biendeuso, tipoitem", "S|D"},
        {"sin sufijos", "sufijos", ""},
        {"dos partes", "sufijos", "AA(1)-BB(2)-"},
        {"con guion", "sufijos", "AA(1)-"},
        {"kilo", "kgneto", "12.5"},
        {"kilo con kilos", "kgneto", "3"},
        {"estadistica 0", "valorrelacionestadistica", "3"},
        {"estadistica 2", "valorrelacionestadistica", "2"},
        {"otra unidad", "valorrelacionestadistica", "0"},
    };
    // OTRO's row is captured before the runs so it can be compared after each one.
    const QString antesOtro = fila(QStringLiteral("nulos"), todas, QStringLiteral("OTRO"));
    // The second round expects exactly the first round's results, so a repeated run must change
    // nothing.
    for (int vuelta = 1; vuelta <= 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        UiHost::ScriptedHost host;
        EXPECT_EQ(correr(), CorridaArmado::Fin::Completo);
        for (const Esperado& e : esperados) {
            SCOPED_TRACE(e.nombre);
            QString obtenido = fila(QString::fromUtf8(e.nombre), QString::fromLatin1(e.columnas));
            // A "0.0|" becomes "0|" so that the expected strings do not depend on how a double is
            // printed.
            obtenido.replace(QStringLiteral(".0|"), QStringLiteral("|"));
            EXPECT_EQ(obtenido.toStdString(), e.valores);
        }
        EXPECT_EQ(fila(QStringLiteral("nulos"), todas, QStringLiteral("OTRO")), antesOtro);
        auto descargas = [this](const QString& interno) {
            QStringList r;
            auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
            cn->Sql = QStringLiteral("select coalesce(idexportacion, -1), coalesce(iditem, 'null'), coalesce(idext, 'null') "
                                     "from descargas where interno = ? order by 1");
            EntityStore::Recordset rs;
            if (cn->crearrs(rs, {interno}))
                for (; !rs.Eof(); rs.MoveNext())
                    r << rs.Fields(0).toString() + "," + rs.Fields(1).toString() + "," + rs.Fields(2).toString();
            return r.join(' ');
        };
        // The three discharge rules: a Null idexportacion becomes 0 (X1), an empty iditem becomes
        // Null, and a row with an item (X2) loses its idext. X3, whose iditem is Null, keeps its
        // idext. OTRO's "-1,,X4" shows its row is untouched.
        EXPECT_EQ(descargas(QStringLiteral("P-1")), QStringLiteral("0,null,X1 4,3,null 5,null,X3"));
        EXPECT_EQ(descargas(QStringLiteral("OTRO")), QStringLiteral("-1,,X4"));
        // The rows P-1's earlier run left in these five tables are removed, while OTRO's
        // groupsubitems row survives.
        for (const char* tabla : {"groupsubitems", "idrel", "itemliq", "itemventaja", "iteminfo"})
            EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"),
                                   QStringLiteral("select count(*) from ") + tabla + " where interno = 'P-1'").toInt(),
                      0)
                << tabla;
        EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"),
                               QStringLiteral("select count(*) from groupsubitems where interno = 'OTRO'")).toInt(), 1);
    }
}

// The DJAI description check: option 2 copies the catalogue description; options 1 and 2 ask when sub-items
// are left without one, and No stops the run with every row as before it.
TEST_P(NormalizacionTest, DescripcionesDjai) {
    struct Caso {
        const char* subregimen;
        int opcion;
        bool forzada;
        int respuesta;   // 0: no question expected
        const char* maria; // descripcion_maria of the two sub-items after the run ("" when the run stopped)
    };
    // With option 2, "a" gets "TORNILLO" copied from its catalogue description, while "b" gets its
    // empty catalogue description, leaving one sub-item without a description and asking
    // PreguntaSinDescripcion(1). With option 1, "a" has no description for the customs system. The
    // "|PERNO M" cases also show that the Null on "a" was turned into an empty string.
    const Caso casos[] = {
        {"DJAI", 2, false, UiHost::vbYes, "TORNILLO|"},   // copied; one catalogue description is empty
        {"DJAI", 2, false, UiHost::vbNo, nullptr},        // stopped: everything as before
        {"DJAI", 1, false, UiHost::vbYes, "|PERNO M"},     // one description for the customs system is empty
        {"DJAI", 0, false, 0, "|PERNO M"},
        {"DJAI", 3, false, 0, "|PERNO M"},
        {"DJAI", 2, true, 0, "|PERNO M"},                  // a forced description turns the option off
        {"IC04", 2, false, 0, "|PERNO M"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.subregimen) + " " + std::to_string(c.opcion) + (c.forzada ? " forzada" : "") +
                     " " + std::to_string(c.respuesta));
        // Both tables are emptied so that "a" and "b" can be inserted again under the same names
        // on every pass.
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula"));
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from subitems"));
        caratula({{QStringLiteral("idsubreg"), QString::fromUtf8(c.subregimen)},
                  {QStringLiteral("DC_DJAI_ForzarDescripcionMercaderia"), c.forzada ? "S" : "N"}});
        subitem("a", {{"descripcion", "TORNILLO"}, {"descripcion_maria", QVariant()}});
        subitem("b", {{"descripcion", ""}, {"descripcion_maria", "PERNO M"}});
        // The globals are set as the carátula options would leave them. In the forced case no
        // question is expected, because forcing resets the option to 0.
        Global::gDJAIUsarDescripcion = short(c.opcion);
        Global::gNoEnviarDescripcionAlITEM = c.opcion == 0 || c.opcion == 3;
        UiHost::ScriptedHost host;
        if (c.respuesta) host.respuestas = {c.respuesta};
        const auto fin = correr();
        const QString pregunta = PasosArmado::PreguntaSinDescripcion(1);
        EXPECT_EQ(host.textos().contains(pregunta), c.respuesta != 0);
        if (c.respuesta) {
            EXPECT_EQ(host.mensajes[0].botones(), UiHost::vbYesNo);
        }
        // A null maria marks the case where No stopped the run: Detenido, "No" (unlike the error's
        // "NO"), "a" still Null, and biendeuso untouched, so not even the step 8 normalisation was
        // kept.
        if (!c.maria) {
            EXPECT_EQ(fin, CorridaArmado::Fin::Detenido);
            EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("No"));
            EXPECT_EQ(fila("a", "descripcion_maria") + "|" + fila("b", "descripcion_maria"), "null|PERNO M");
            EXPECT_EQ(fila("a", "biendeuso"), QStringLiteral("null"));
        } else {
            EXPECT_EQ(fila("a", "descripcion_maria") + "|" + fila("b", "descripcion_maria"),
                      QString::fromUtf8(c.maria));
        }
    }
}
