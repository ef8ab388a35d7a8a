#include "ArmadoDePrueba.h"

#include "assembly/FrmABMClientes.h"
#include "assembly/FrmArmarItem.h"
#include "assembly/FrmMostrarDatos.h"
#include "components/UiKit.h"
#include "components/clVerificadorSufijos.h"
#include "platform/UserSettings.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

const QString kI = QStringLiteral("K-1");

struct Item {
    int id;
    const char* ncm;
    const char* unidad = "07";
    QVariant cantidad = 1;
};

struct Marcas {
    const char* posicion; // 15 characters
    const char* m028;
    const char* m041;
    const char* m059;
};

} // namespace

// Steps 28-36 of the assembly run, each on a small fixture of items, groups
// and nomenclature rows inserted directly, with the run values they read.
class CierreArmadoTest : public ArmadoDePrueba {
protected:
    ValoresArmado v;
    UiHost::ScriptedHost host;

    void SetUp() override {
        ArmadoDePrueba::SetUp();
        if (IsSkipped()) return;
        v.interno = kI;
        v.cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        ejecutar(QStringLiteral("insert into caratula (interno, fechaalta, idsubreg, idaduana, factura8) values (?, ?, "
                                "'IC01', '001', 'S')"),
                 {kI, QDateTime::currentDateTime()});
    }
    void TearDown() override {
        Global::gToolbox.reset();
        Global::gVerificadorSufijos.reset();
        ArmadoDePrueba::TearDown();
    }
    void ejecutar(const QString& sql, const QVariantList& valores = {}) {
        base().ejecutar(QStringLiteral("INTERNOS"), sql, valores);
    }
    QVariant valor(const QString& sql, const QVariantList& valores = {}) {
        return base().valor(QStringLiteral("INTERNOS"), sql, valores);
    }
    void limpiar() {
        for (const char* t : {"item", "groupsubitems", "iteminfo", "itemventaja", "insconsumo"})
            ejecutar(QStringLiteral("delete from ") + QLatin1String(t));
        v.detencion.reset();
        host.limpiar();
    }
    void items(const std::vector<Item>& lista) {
        for (const Item& i : lista)
            ejecutar(QStringLiteral("insert into item (interno, id, ncm, idunidad, cantidad) values (?, ?, ?, ?, ?)"),
                     {kI, i.id, QLatin1String(i.ncm), QLatin1String(i.unidad), i.cantidad});
    }
    void nomenclador(const std::vector<Marcas>& lista) {
        for (const Marcas& m : lista) {
            const QString p = QLatin1String(m.posicion);
            base().ejecutar(QStringLiteral("NCM"),
                            QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"028\", \"041\", \"059\") "
                                           "values (?, ?, ?, ?, ?, ?)"),
                            {p.left(10), p.mid(11, 3), p.mid(14, 1), QLatin1String(m.m028), QLatin1String(m.m041),
                             QLatin1String(m.m059)});
        }
    }
    QString aec(const QString& interno = kI) {
        return UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno, QStringLiteral("-"));
    }
    void fijarAec(const QString& respuesta, const QString& interno = kI) {
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno, respuesta);
    }
    // "item:value" of the interno's rows of an information code, or "item" of an advantage.
    QStringList filas(const QString& sql) {
        QStringList r;
        v.cn->Sql = sql;
        EntityStore::Recordset rs;
        if (v.cn->crearrs(rs, {kI}))
            for (; !rs.Eof(); rs.MoveNext()) {
                QStringList campos;
                for (int c = 0; c < rs.FieldCount(); ++c)
                    campos << (rs.Fields(c).isNull() ? QStringLiteral("null") : rs.Fields(c).toString());
                r << campos.join(QLatin1Char(':'));
            }
        return r;
    }
    QStringList info(const char* codigo) {
        return filas(QStringLiteral("select iditem, valor from iteminfo where interno = ? and idinfo = '") +
                     QLatin1String(codigo) + QStringLiteral("' order by iditem"));
    }
    QStringList ventajas() {
        return filas(QStringLiteral("select iditem, idventaja from itemventaja where interno = ? order by iditem, "
                                    "idventaja"));
    }
    bool sql() const { return GetParam() == EntityStore::Motor::PostgreSQL; }
    // Runs the steps given through the frame, on the interno, after a first
    // step that gives the run the values of the case.
    CorridaArmado::Fin correr(std::function<void(ValoresArmado&)> preparar, std::vector<PasoArmado> pasos) {
        CorridaArmado::ListaDePasos = [&] {
            std::vector<PasoArmado> lista{Paso(1, preparar)};
            for (auto& p : pasos)
                lista.push_back(p);
            return lista;
        };
        CorridaArmado c(kI, progreso);
        return c.Ejecutar();
    }
    ProgresoGrabado progreso;
};
QUENDA_EN_AMBOS_MOTORES(CierreArmadoTest);

// Step 28 outside the examined sub-regimes: "N" for every one not beginning
// with "IC" or "IG" (case-sensitive), nothing for the other IC ones.
TEST_P(CierreArmadoTest, RespuestaAecSinMarcas) {
    items({{1, "8703.23.10.000A"}});
    nomenclador({{"8703.23.10.000A", "*", "*", "*"}});
    struct Caso {
        const char* subregimen;
        const char* aec;
    };
    for (const Caso& c : {Caso{"EC02", "N"}, Caso{"IT14", "N"}, Caso{"icr1", "N"}, Caso{"ig05", "N"},
                          Caso{"IC01", "-"}, Caso{"IG01", "-"}}) {
        SCOPED_TRACE(c.subregimen);
        UserSettings::DeleteSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), kI);
        v.subregimen = QLatin1String(c.subregimen);
        PasosArmado::MarcasDePosiciones(v);
        EXPECT_EQ(aec(), QLatin1String(c.aec));
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_TRUE(info("CANT.ESTAMPILLAS").isEmpty());
        EXPECT_TRUE(ventajas().isEmpty());
    }
}

// "ICR…": items of a stamped position in unit "07" get their quantity as text;
// other units, unstamped positions and positions outside the nomenclature get
// none; a position with two rows (check letters) acts once.
TEST_P(CierreArmadoTest, EstampillasDeLasPosiciones) {
    nomenclador({{"4911.99.00.100A", "", "*", ""},
                 {"4911.99.00.100B", "", "*", ""},
                 {"8703.23.10.000A", "*", "", "*"}});
    items({{1, "4911.99.00.100A", "07", 12},
           {2, "4911.99.00.100A", "07", 2.5},
           {3, "4911.99.00.100A", "01", 4},
           {4, "8703.23.10.000A", "07", 3},
           {5, "9999.99.99.999Z", "07", 3},
           {6, "4911.99.00.100A", "07", 0.125}});
    for (const char* sr : {"ICR1", "icr3"}) {
        SCOPED_TRACE(sr);
        ejecutar(QStringLiteral("delete from iteminfo"));
        fijarAec(QStringLiteral("R"));
        v.subregimen = QLatin1String(sr);
        PasosArmado::MarcasDePosiciones(v);
        if (QLatin1String(sr) == QLatin1String("icr3")) {
            // Step 1 compares case-sensitively: "N" and nothing examined.
            EXPECT_EQ(aec(), QStringLiteral("N"));
            EXPECT_TRUE(info("CANT.ESTAMPILLAS").isEmpty());
            continue;
        }
        EXPECT_EQ(info("CANT.ESTAMPILLAS"), (QStringList{"1:12", "2:2.5", "6:0.125"}));
        EXPECT_EQ(aec(), QStringLiteral("R"));
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_TRUE(ventajas().isEmpty());
    }
}

// "IG04"-"IG06": the question once per run for the positions marked both
// automotive and LAPI; Yes gives their items the advantage, No none.
TEST_P(CierreArmadoTest, VehiculoPartesUnaPreguntaPorCorrida) {
    nomenclador({{"8708.29.99.000A", "*", "", "*"},
                 {"8708.30.11.000B", " * ", "", "*"},
                 {"8708.40.00.000C", "*", "", ""}});
    items({{1, "8708.29.99.000A"},
           {2, "8708.30.11.000B"},
           {3, "8708.29.99.000A"},
           {4, "8708.40.00.000C"},
           {5, "9999.99.99.999Z"}});
    for (int respuesta : {UiHost::vbYes, UiHost::vbNo}) {
        SCOPED_TRACE(respuesta);
        ejecutar(QStringLiteral("delete from itemventaja"));
        host.limpiar();
        host.respuestas = {respuesta};
        v.subregimen = QStringLiteral("IG05");
        PasosArmado::MarcasDePosiciones(v);
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto, PasosArmado::PreguntaVehiculoPartes());
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbQuestion);
        EXPECT_EQ(host.mensajes[0].botones(), UiHost::vbYesNo);
        EXPECT_EQ(ventajas(), respuesta == UiHost::vbYes
                                  ? (QStringList{"1:VEHICULOPARTES", "2:VEHICULOPARTES", "3:VEHICULOPARTES"})
                                  : QStringList{});
    }
    EXPECT_EQ(PasosArmado::PreguntaVehiculoPartes(),
              QStringLiteral("Hay Artículos con LAPI y Pertenecientes al Régimen automotriz\nDesea agregarle la "
                             "ventaja << VEHICULOPARTES >>\n\n(Repuestos en IG04, IG05, IG06)"));
}

// The stamp quantity as text, alike on both engines.
TEST_P(CierreArmadoTest, CantidadComoTexto) {
    const std::pair<QVariant, const char*> casos[] = {
        {12.0, "12"}, {2.5, "2.5"}, {0.125, "0.125"}, {1000000.0, "1000000"}, {0.0, "0"}, {-3.75, "-3.75"},
        {QVariant(), ""}};
    for (const auto& [q, t] : casos)
        EXPECT_EQ(PasosArmado::CantidadComoTexto(q), QLatin1String(t));
    EXPECT_TRUE(PasosArmado::CantidadComoTexto(QVariant()).isNull());
}

// The question window with real keys: Alt+S stores "R" or "P" by the option,
// Alt+N "N", under its interno only; Escape and the close box store nothing.
TEST_P(CierreArmadoTest, VentanaAecConTeclas) {
    struct Caso {
        const char* nombre;
        bool produccion;
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
        const char* esperado;
    };
    const Caso casos[] = {
        {"Si con Reposición", false, Qt::Key_S, Qt::AltModifier, "R"},
        {"Si con Producción", true, Qt::Key_S, Qt::AltModifier, "P"},
        {"No", false, Qt::Key_N, Qt::AltModifier, "N"},
        {"No con Producción", true, Qt::Key_N, Qt::AltModifier, "N"},
        {"Escape", false, Qt::Key_Escape, Qt::NoModifier, "-"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        UserSettings::DeleteSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("Q-1"));
        fijarAec(QStringLiteral("R"), QStringLiteral("OTRO"));
        FrmABMClientes w(QStringLiteral("Q-1"));
        EXPECT_TRUE(w.opREP->isChecked());
        EXPECT_FALSE(w.opPRO->isChecked());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        if (c.produccion) QTest::mouseClick(w.opPRO, Qt::LeftButton);
        // Through the window system, as a typed key arrives (mnemonics included).
        QTest::keyClick(w.windowHandle(), c.tecla, c.mod);
        // A button's mnemonic clicks it the way a press shows: a moment later, however loaded the machine.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 30000));
        EXPECT_EQ(aec(QStringLiteral("Q-1")), QLatin1String(c.esperado));
        EXPECT_EQ(aec(QStringLiteral("OTRO")), QStringLiteral("R"));
    }
    {
        FrmABMClientes w(QStringLiteral("Q-1"));
        w.show();
        w.close();
        EXPECT_EQ(aec(QStringLiteral("Q-1")), QStringLiteral("-"));
    }
    // Through the question the duty calculator asks: modal through the UI host.
    host.modales.push_back([](QDialog& d) {
        auto& w = static_cast<FrmABMClientes&>(d);
        w.opPRO->setChecked(true);
        w.cmdAceptar->click();
    });
    FrmABMClientes::Pregunta(nullptr)->Preguntar(QStringLiteral("Q-2"));
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmABMClientes"});
    EXPECT_EQ(aec(QStringLiteral("Q-2")), QStringLiteral("P"));
    if (const QString carpeta = qEnvironmentVariable("QUENDA_CAPTURAS"); !carpeta.isEmpty()) {
        FrmABMClientes w(QStringLiteral("Q-3"));
        w.show();
        QTest::qWait(200);
        w.grab().save(carpeta + QStringLiteral("/FrmABMClientes.png"));
    }
}

// Step 29: the re-assembly mark cleared, "N" outside "IC" (case-sensitive),
// the items' modification marks cleared, for the run's interno only.
TEST_P(CierreArmadoTest, MarcasDeCierre) {
    ejecutar(QStringLiteral("insert into caratula (interno, fechaalta, idsubreg, idaduana, factura8) values ('K-2', ?, "
                            "'IC01', '001', 'S')"),
             {QDateTime::currentDateTime()});
    items({{1, "8703.23.10.000A"}});
    ejecutar(QStringLiteral("update item set itmodif = 'S'"));
    ejecutar(QStringLiteral("insert into item (interno, id, itmodif) values ('K-2', 1, 'S')"));
    for (const auto& [sr, esperado] : {std::pair{"IC06", "R"}, std::pair{"EC02", "N"}, std::pair{"ic01", "N"}}) {
        SCOPED_TRACE(sr);
        fijarAec(QStringLiteral("R"));
        ejecutar(QStringLiteral("update caratula set factura8 = 'S'"));
        v.subregimen = QLatin1String(sr);
        PasosArmado::MarcasDeCierre(v);
        EXPECT_EQ(aec(), QLatin1String(esperado));
        EXPECT_EQ(valor(QStringLiteral("select factura8 from caratula where interno = ?"), {kI}).toString(), "N");
        EXPECT_EQ(valor(QStringLiteral("select factura8 from caratula where interno = 'K-2'")).toString(), "S");
        EXPECT_EQ(valor(QStringLiteral("select itmodif from item where interno = ?"), {kI}).toString(), "");
        EXPECT_EQ(valor(QStringLiteral("select itmodif from item where interno = 'K-2'")).toString(), "S");
    }
}

// Step 30: the G/D rule with the flag on, and nothing without it.
TEST_P(CierreArmadoTest, TiposDeItemGyD) {
    const QString sin = QStringLiteral("\r\n\r\nNo se establecio el ITEM RELACIONADO!");
    struct Caso {
        const char* nombre;
        std::vector<const char*> tipos; // items 1, 2, ...
        bool bandera;
        QString mensaje;
        int icono;
        const char* asociados; // itemasociado of each item
    };
    const Caso casos[] = {
        {"G primero y tres D", {"G", "D", "D", "D"}, true,
         QStringLiteral("Se establecio como ITEM RELACIONADO el 001 en todos los items tipo D"), UiHost::vbInformation,
         "null,001,001,001"},
        {"G segundo", {"D", "G", "D"}, true,
         QStringLiteral("ADVERTENCIA!: El Item tipo G debe ser el primer item") + sin, UiHost::vbExclamation,
         "null,null,null"},
        {"dos G", {"G", "G", "D"}, true,
         QStringLiteral("ADVERTENCIA!: Hay mas de 1 item tipo G, solo puede haber uno y ser el primer item") + sin,
         UiHost::vbExclamation, "null,null,null"},
        {"sin G", {"D", "D"}, true, QString(), 0, "null,null"},
        {"bandera apagada", {"G", "D"}, false, QString(), 0, "null,null"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiar();
        int id = 0;
        for (const char* t : c.tipos)
            ejecutar(QStringLiteral("insert into item (interno, id, tipoitem) values (?, ?, ?)"),
                     {kI, ++id, QLatin1String(t)});
        v.velmoraRaf = c.bandera;
        PasosArmado::TiposDeItem(v);
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(host.mensajes.empty());
        } else {
            ASSERT_EQ(host.mensajes.size(), 1u);
            EXPECT_EQ(host.mensajes[0].texto, c.mensaje);
            EXPECT_EQ(host.mensajes[0].icono(), c.icono);
        }
        EXPECT_EQ(filas(QStringLiteral("select itemasociado from item where interno = ? order by id")).join(','),
                  QLatin1String(c.asociados));
    }
}

// Step 31 through the frame: every "OK" item with its groups' sub-items in
// order to the real ledger; a refusal names the item, stops "NO" and undoes
// the run (the ledger's numbers included); without a ledger nothing is sent.
TEST_P(CierreArmadoTest, InsumosNumeradosPorItem) {
    auto preparar = [&] {
        limpiar();
        // Items 1 and 3 cancel supplies; 2 does not; 4 cancels them without groups.
        for (const auto& [id, canc] : {std::pair{1, "OK"}, std::pair{2, ""}, std::pair{3, "OK"}, std::pair{4, "OK"}})
            ejecutar(QStringLiteral("insert into item (interno, id, cancelaciones) values (?, ?, ?)"),
                     {kI, id, QLatin1String(canc)});
        for (const auto& [item, idsub] : {std::pair{1, 12}, std::pair{1, 7}, std::pair{2, 20}, std::pair{3, 30}})
            ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub) values (?, ?, ?)"),
                     {kI, item, idsub});
        for (int sub : {7, 12, 20, 30})
            ejecutar(QStringLiteral("insert into insconsumo (interno, subitem, catnro, prdnro, cantidad, valor, item) "
                                    "values (?, ?, 'C', 'P', 1, 1, 99)"),
                     {kI, sub});
    };
    auto numeros = [&] {
        return filas(QStringLiteral("select subitem, item from insconsumo where interno = ? order by subitem"));
    };
    auto conSubregimen = [](const char* sr) {
        return [sr](ValoresArmado& v) { v.subregimen = QLatin1String(sr); };
    };
    const PasoArmado paso31{31, QStringLiteral("insumos"), PasosArmado::InsumosDeItems, {}, {}};

    // Accepted: 1 with "7|12", 3 with "30", 4 with nothing; 20 (item 2) untouched.
    preparar();
    Companion::Limpiar();
    EXPECT_EQ(correr(conSubregimen("IC06"), {paso31}), CorridaArmado::Fin::Completo);
    EXPECT_EQ(Companion::Llamadas().filter(QStringLiteral("EnviarNroItem")),
              (QStringList{"SupplyLedger.Engine.EnviarNroItem(K-1|1|7|12)",
                           "SupplyLedger.Engine.EnviarNroItem(K-1|3|30)", "SupplyLedger.Engine.EnviarNroItem(K-1|4|)"}));
    EXPECT_EQ(numeros(), (QStringList{"7:1", "12:1", "20:99", "30:3"}));
    EXPECT_TRUE(progreso.insumos);
    EXPECT_TRUE(host.mensajes.empty());

    // Refused at the second item (its sub-item holds no supplies): message, "NO", nothing kept.
    preparar();
    ejecutar(QStringLiteral("delete from insconsumo where subitem = 30"));
    Companion::Limpiar();
    EXPECT_EQ(correr(conSubregimen("IC06"), {paso31}), CorridaArmado::Fin::Detenido);
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, PasosArmado::MensajeInsumosRechazados(3));
    EXPECT_EQ(Companion::Llamadas().filter(QStringLiteral("EnviarNroItem")).size(), 2);
    EXPECT_EQ(numeros(), (QStringList{"7:99", "12:99", "20:99"}));

    // A sub-regime outside the list: the row is shown, nothing sent.
    preparar();
    progreso.insumos = false;
    Companion::Limpiar();
    EXPECT_EQ(correr(conSubregimen("IC01"), {paso31}), CorridaArmado::Fin::Completo);
    EXPECT_TRUE(progreso.insumos);
    EXPECT_TRUE(Companion::Llamadas().filter(QStringLiteral("EnviarNroItem")).isEmpty());

    // No ledger: no row, nothing sent, the run goes on.
    preparar();
    progreso.insumos = false;
    CorridaArmado::CrearLedger = [] { return std::unique_ptr<SupplyLedger::Engine>(); };
    EXPECT_EQ(correr(conSubregimen("IC06"), {paso31}), CorridaArmado::Fin::Completo);
    EXPECT_FALSE(progreso.insumos);
    EXPECT_EQ(numeros(), (QStringList{"7:99", "12:99", "20:99", "30:99"}));
}

// Step 32: each proration only for an amount above 0; the linked advantages
// only on the server engine.
TEST_P(CierreArmadoTest, ProrrateosDeLosItems) {
    if (sql())
        ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS articulo_ventaja (idcatalogo citext, idarticulo citext, "
                                "ventaja citext)"));
    ejecutar(QStringLiteral("insert into articulo_ventaja (idcatalogo, idarticulo, ventaja) values ('C', 'A', "
                            "'VENTAJA1')"));
    struct Caso {
        double comision, kilos;
        bool prorratea;
    };
    for (const Caso& c : {Caso{0, 0, false}, Caso{-10, -5, false}, Caso{10, 50, true}}) {
        SCOPED_TRACE(c.comision);
        limpiar();
        ejecutar(QStringLiteral("delete from subitems"));
        ejecutar(QStringLiteral("insert into item (interno, id, totalkneto, itcomext) values (?, 0, 0, 0)"), {kI});
        for (int id : {1, 2}) {
            ejecutar(QStringLiteral("insert into item (interno, id, fobtotal, estadistica, deresp, itcomext) values "
                                    "(?, ?, 100, '07', '', 0)"),
                     {kI, id});
            ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub, fob, kgneto, estadistica, deresp) "
                                    "values (?, ?, ?, 100, 0, '07', '')"),
                     {kI, id, id * 10});
            ejecutar(QStringLiteral("insert into subitems (interno, id, idcatalogo, idarticulo) values (?, ?, 'C', "
                                    "'A')"),
                     {kI, id * 10});
        }
        v.dcComExt = c.comision;
        v.dcKgNeto = c.kilos;
        v.fob = 200;
        PasosArmado::ProrrateosDeItems(v);
        EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
        EXPECT_EQ(filas(QStringLiteral("select itcomext, totalkneto from item where interno = ? order by id")),
                  c.prorratea ? (QStringList{"10:50", "5:25", "5:25"}) : (QStringList{"0:0", "0:null", "0:null"}));
        EXPECT_EQ(ventajas(), sql() ? (QStringList{"1:VENTAJA1", "2:VENTAJA1"}) : QStringList{});
    }
}

// Step 33: the notices for the sub-regimes that look at positions, LAPI first.
TEST_P(CierreArmadoTest, AvisosDeLapiYEstampillas) {
    nomenclador({{"8471.30.12.000A", "", "", "*"}, {"4911.99.00.100A", "", " *", ""}});
    items({{1, "8471.30.12.000A"}, {2, "4911.99.00.100A"}});
    const QString lapi = QStringLiteral("Se han encontrado posiciones con LAPI");
    const QString est = QStringLiteral("Se han encontrado posiciones con ESTAMPILLAS");
    for (const auto& [sr, esperado] :
         {std::pair{"DIR6", QStringList{lapi, est}}, std::pair{"IC01", QStringList{lapi, est}},
          std::pair{"ZFE1", QStringList{lapi, est}}, std::pair{"EC02", QStringList{}},
          std::pair{"dir6", QStringList{}}}) {
        SCOPED_TRACE(sr);
        host.limpiar();
        v.subregimen = QLatin1String(sr);
        PasosArmado::AvisosLapiEstampillas(v);
        EXPECT_EQ(host.textos(), esperado);
        for (const auto& m : host.mensajes)
            EXPECT_EQ(m.icono(), UiHost::vbInformation);
    }
    // Only the LAPI position: one notice.
    ejecutar(QStringLiteral("delete from item where id = 2"));
    host.limpiar();
    v.subregimen = QStringLiteral("DIR6");
    PasosArmado::AvisosLapiEstampillas(v);
    EXPECT_EQ(host.textos(), QStringList{lapi});
}

// The checker's position record: each mark a trimmed "*"; neither outside the nomenclature.
TEST_P(CierreArmadoTest, RegistroDePosicion) {
    nomenclador({{"8471.30.12.000A", "", "", " * "},
                 {"4911.99.00.100A", "", "*", "*"},
                 {"4911.99.00.100B", "", "", ""},
                 {"6109.10.00.000C", "", "x", "**"}});
    clVerificadorSufijos verificador;
    struct Caso {
        const char* posicion;
        bool lapi, estampillas;
    };
    for (const Caso& c : {Caso{"8471.30.12.000A", true, false}, Caso{"4911.99.00.100A", true, true},
                          Caso{"4911.99.00.100B", false, false}, Caso{"6109.10.00.000C", false, false},
                          Caso{"9999.99.99.999Z", false, false}, Caso{"", false, false}}) {
        SCOPED_TRACE(c.posicion);
        RegistroPosicion r{true, true};
        verificador.LlenarRegistroPosicion(QLatin1String(c.posicion), r);
        EXPECT_EQ(r.LAPI, c.lapi);
        EXPECT_EQ(r.Estampillas, c.estampillas);
    }
}

// Step 35: "TLR1" removes every advantage of the interno; "ICR3" asks the
// number (the Part's arguments), writes it for item 1 when not blank, and
// calls the server procedure on PostgreSQL only.
TEST_P(CierreArmadoTest, SubregimenesTlr1EIcr3) {
    Global::gToolbox = std::make_unique<UiKit::Toolbox>();
    if (sql())
        // A procedure that leaves a trace of its call, in place of the empty one.
        ejecutar(QStringLiteral("CREATE OR REPLACE FUNCTION ProcesarDescargasconTLR1(p_interno text) RETURNS void "
                                "LANGUAGE plpgsql AS $$ begin insert into sysflag (flag, valor, item, interno) values "
                                "('TLR1', 'S', 0, p_interno); end $$"));
    items({{1, "8471.30.12.000A"}, {2, "8471.30.12.000A"}});
    ejecutar(QStringLiteral("insert into itemventaja (interno, iditem, idventaja) values (?, 1, 'V1'), (?, 2, 'V2'), "
                            "('OTRO', 1, 'V3')"),
             {kI, kI});
    v.subregimen = QStringLiteral("TLR1");
    PasosArmado::SubregimenesTlrIcr(v);
    EXPECT_TRUE(ventajas().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from itemventaja")).toInt(), 1);
    EXPECT_TRUE(host.entradasPedidas.isEmpty());

    struct Caso {
        const char* nombre;
        std::optional<QString> respuesta;
        QStringList filas;
    };
    const Caso casos[] = {
        {"número", QStringLiteral("0012-34'5"), {"1:0012-34 5"}},
        {"blancos", QStringLiteral("   "), {}},
        {"cancelar", std::nullopt, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ejecutar(QStringLiteral("delete from iteminfo"));
        ejecutar(QStringLiteral("delete from sysflag"));
        host.limpiar();
        host.entradas = {c.respuesta};
        v.subregimen = QStringLiteral("ICR3");
        PasosArmado::SubregimenesTlrIcr(v);
        EXPECT_EQ(host.titulosEntrada, QStringList{"NÚMERO TLR1"});
        EXPECT_EQ(host.entradasPedidas, QStringList{"Por favor, ingrese el número de TLR1 (NRO.DECLAR-TLR1)"});
        EXPECT_EQ(host.largosEntrada, std::vector<int>{16});
        EXPECT_EQ(info("NRO.DECLAR-TLR1"), c.filas);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from sysflag where flag = 'TLR1' and interno = ?"), {kI}).toInt(),
                  sql() ? 1 : 0);
    }
    // Other sub-regimes: nothing asked, nothing removed.
    host.limpiar();
    v.subregimen = QStringLiteral("icr3");
    PasosArmado::SubregimenesTlrIcr(v);
    EXPECT_TRUE(host.entradasPedidas.isEmpty());
}

// Step 36: the mixed description on the server engine only, for "DJAI" with option 3.
TEST_P(CierreArmadoTest, DescripcionDjaiMezclada) {
    items({{1, "8471.30.12.000A"}});
    ejecutar(QStringLiteral("update item set descripcion = 'ORIGINAL'"));
    ejecutar(QStringLiteral("insert into subitems (interno, id, descripcion) values (?, 10, 'TORNILLOS')"), {kI});
    ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub, descripcion) values (?, 1, 10, '')"), {kI});
    struct Caso {
        const char* subregimen;
        short opcion;
        bool mezcla;
    };
    for (const Caso& c : {Caso{"DJAI", 3, true}, Caso{"DJAI", 2, false}, Caso{"IC01", 3, false}}) {
        SCOPED_TRACE(c.subregimen);
        ejecutar(QStringLiteral("update item set descripcion = 'ORIGINAL'"));
        v.subregimen = QLatin1String(c.subregimen);
        v.djaiUsarDescripcion = c.opcion;
        v.djaiDescripcion = QStringLiteral("PIEZAS:");
        PasosArmado::DescripcionDjaiMezclada(v);
        EXPECT_EQ(valor(QStringLiteral("select descripcion from item where interno = ?"), {kI}).toString(),
                  c.mezcla && sql() ? QStringLiteral("PIEZAS: TORNILLOS") : QStringLiteral("ORIGINAL"));
    }
}

// Step 34 through the frame: a failing check shows the item's groups, the run
// completes and keeps its rows, and the outcome is "NO"; a passing one "SI".
TEST_P(CierreArmadoTest, IntegridadFallidaNoDetieneLaCorrida) {
    auto preparar = [&](double kgSegundo) {
        limpiar();
        ejecutar(QStringLiteral("insert into item (interno, id, estadistica, deresp, totalkneto) values (?, 1, '07', "
                                "'', 10)"),
                 {kI});
        for (const auto& [sub, kg] : {std::pair{10, 10.0}, std::pair{11, kgSegundo}})
            ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub, kgneto, estadistica, deresp, ncm) "
                                    "values (?, 1, ?, ?, '07', '', '8471.30.12.000A')"),
                     {kI, sub, kg});
    };
    const PasoArmado paso34{34, QStringLiteral("verificar integridad"), PasosArmado::VerificarIntegridad, {}, {}};
    const PasoArmado marca{35, QStringLiteral("una fila"), [](ValoresArmado& v) {
                               v.cn->Sql = QStringLiteral("insert into iteminfo (interno, iditem, idinfo) values (?, "
                                                          "1, 'DESPUES')");
                               v.cn->Ejecutar({v.interno});
                           },
                           {},
                           {}};
    preparar(0);
    Global::gResultadoArmado = QStringLiteral("SI");
    EXPECT_EQ(correr([](ValoresArmado&) {}, {paso34, marca}), CorridaArmado::Fin::Completo);
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmMostrarDatos"});
    EXPECT_EQ(info("DESPUES"), QStringList{"1:null"});

    preparar(5);
    Global::gResultadoArmado = QStringLiteral("SI");
    EXPECT_EQ(correr([](ValoresArmado&) {}, {paso34}), CorridaArmado::Fin::Completo);
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("SI"));
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
}

// The net-kilo proration sends as many statements for two items as for
// twenty, also when the minimum kilos are taken from several groups.
TEST_P(CierreArmadoTest, ProrrateoDeKilosSinSentenciaPorGrupo) {
    long cuenta[2][2] = {{0, 0}, {0, 0}};
    for (int varios : {0, 1}) {
        for (int n : {2, 20}) {
            limpiar();
            ejecutar(QStringLiteral("insert into item (interno, id, totalkneto) values (?, 0, 0)"), {kI});
            for (int i = 1; i <= n; ++i) {
                ejecutar(QStringLiteral("insert into item (interno, id, estadistica, deresp) values (?, ?, '01', "
                                        "'01')"),
                         {kI, i});
                // Every item: one group with kilos and one without. Without `varios`
                // the missing kilo goes by FOB to the groups without kilos; with it
                // nothing has FOB, and each group without kilos takes its minimum
                // from the heavy groups, each of which can give only part of it.
                ejecutar(QStringLiteral("insert into groupsubitems (interno, id, idsub, fob, kgneto, estadistica, "
                                        "deresp) values (?, ?, ?, 0, ?, '01', '01'), (?, ?, ?, ?, 0, '07', '')"),
                         {kI, i, i * 10, varios ? 0.05 : 50.0, kI, i, i * 10 + 1, varios ? 0 : 100});
            }
            const double K = varios ? 0.05 * n + 0.004 : 50.0 * n + 1;
            FrmArmarItem f;
            const long antes = broker().SentenciasEjecutadas();
            EXPECT_TRUE(f.Prorratear_ItemCeroEx(kI, K))
                << host.textos().join('|').toStdString();
            cuenta[varios][n == 2 ? 0 : 1] = broker().SentenciasEjecutadas() - antes;
            EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
            // Every group ends with kilos and the total is the carátula's.
            EXPECT_EQ(valor(QStringLiteral("select count(*) from groupsubitems where interno = ? and kgneto <= 0"),
                            {kI})
                          .toInt(),
                      0);
            EXPECT_NEAR(valor(QStringLiteral("select sum(kgneto) from groupsubitems where interno = ?"), {kI})
                            .toDouble(),
                        K, varios ? 0.005 : 1e-6);
            // Each item's total is its last unit combination's kilos ("07" after "01").
            EXPECT_NEAR(valor(QStringLiteral("select totalkneto from item where interno = ? and id = 1"), {kI})
                            .toDouble(),
                        valor(QStringLiteral("select kgneto from groupsubitems where interno = ? and idsub = 11"), {kI})
                            .toDouble(),
                        1e-9);
        }
        EXPECT_EQ(cuenta[varios][0], cuenta[varios][1]) << "varios " << varios;
    }
}
