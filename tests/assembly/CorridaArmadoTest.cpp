#include "ArmadoDePrueba.h"

#include "components/clVerificadorSufijos.h"
#include "platform/UiHost.h"

#include <stdexcept>

class CorridaArmadoTest : public ArmadoDePrueba {
protected:
    bool esSql() const { return GetParam() == EntityStore::Motor::PostgreSQL; }

    // Runs the steps without a window for the interno "A-1".
    CorridaArmado::Fin correr(std::vector<PasoArmado> pasos) {
        CorridaArmado c(QStringLiteral("A-1"), progreso);
        c.pasos = std::move(pasos);
        return c.Ejecutar();
    }
    ProgresoGrabado progreso;
};
QUENDA_EN_AMBOS_MOTORES(CorridaArmadoTest);

using Fin = CorridaArmado::Fin;

// How a run ends decides what it keeps and what it reports: a complete run keeps its writes ("SI", or the
// integrity check's answer); an orderly stop undoes everything and reports the stop's answer.
TEST_P(CorridaArmadoTest, FinalesCompletosYDetenidos) {
    struct Caso {
        const char* nombre;
        std::vector<PasoArmado> pasos;
        Fin fin;
        QString resultado;
        QString items;
    };
    auto integridad = [](const char* r) { return Paso(3, [r](ValoresArmado& v) { v.resultado = r; }); };
    auto detener = [](const char* r) { return Paso(3, [r](ValoresArmado& v) { v.Detener(r); }); };
    const std::vector<Caso> casos = {
        {"completo", {Reemplazar(1), Agregar(2, 7)}, Fin::Completo, "SI", "7"},
        {"integridad No", {Reemplazar(1), Agregar(2, 7), integridad("No")}, Fin::Completo, "No", "7"},
        {"integridad NO", {Reemplazar(1), Agregar(2, 7), integridad("NO"), Agregar(4, 8)}, Fin::Completo, "NO",
         "7,8"},
        {"detenido No", {Reemplazar(1), Agregar(2, 7), detener("No"), Agregar(4, 8)}, Fin::Detenido, "No", "1,2"},
        {"detenido NO", {Reemplazar(1), detener("NO")}, Fin::Detenido, "NO", "1,2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from item where interno = 'A-1'"));
        base().cargar(QStringLiteral("INTERNOS"),
                      QStringLiteral("insert into item (interno, id) values ('A-1', 1);\n"
                                     "insert into item (interno, id) values ('A-1', 2);"));
        Global::gResultadoArmado = QStringLiteral("SI");
        UiHost::ScriptedHost host;
        EXPECT_EQ(correr(c.pasos), c.fin);
        EXPECT_EQ(Global::gResultadoArmado, c.resultado);
        EXPECT_EQ(items(), c.items);
        EXPECT_EQ(items(QStringLiteral("B-9")), QStringLiteral("1"));
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_EQ(host.puntero, UiHost::vbDefault);
        EXPECT_EQ(host.punteros.front(), UiHost::vbHourglass);
    }
}

// An error at the first, a middle or the last step undoes the whole run, reports "NO" and shows one critical
// message naming the error, the statement and the source; the pointer comes back.
TEST_P(CorridaArmadoTest, ErrorEnCualquierPasoDeshaceLaCorrida) {
    auto falla = [](int numero) {
        return Paso(numero, [](ValoresArmado& v) {
            v.cn->Sql = QStringLiteral("insert into item (interno, id) values (?, 99)");
            v.cn->Ejecutar({v.interno});
            v.Sentencia(1234);
            throw AppError(5, QStringLiteral("Falla de prueba"), QStringLiteral("PruebaFuente"));
        });
    };
    const std::vector<std::vector<PasoArmado>> listas = {
        {falla(1), Reemplazar(2), Agregar(3, 7)},
        {Reemplazar(1), falla(2), Agregar(3, 7)},
        {Reemplazar(1), Agregar(2, 7), falla(3)},
    };
    for (const auto& pasos : listas) {
        UiHost::ScriptedHost host;
        progreso.marcas.clear();
        EXPECT_EQ(correr(pasos), Fin::Error);
        EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
        EXPECT_EQ(items(), QStringLiteral("1,2"));
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto,
                  QStringLiteral("5 - Falla de prueba [ArmarItem.Generar]:1234 : PruebaFuente"));
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
        EXPECT_EQ(host.mensajes[0].titulo, UiHost::TituloAplicacion());
        EXPECT_EQ(host.puntero, UiHost::vbDefault);
        // Row 1 stays under way: the markers are left as the error found them.
        ASSERT_EQ(progreso.marcas.size(), 1u);
        EXPECT_EQ(progreso.marcas[0].first, ProgresoArmado::Sufijos);
    }
}

// A failing statement, a foreign exception and an absent ledger all reach the trap; without a statement id of
// its own a step reports its number times 100.
TEST_P(CorridaArmadoTest, OtrosErroresLleganAlTrap) {
    {
        UiHost::ScriptedHost host;
        EXPECT_EQ(correr({Reemplazar(1), Paso(4, [](ValoresArmado& v) {
                              v.cn->Sql = QStringLiteral("select * from tabla_que_no_existe");
                              EntityStore::Recordset rs;
                              v.cn->crearrs(rs);
                          })}),
                  Fin::Error);
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_TRUE(host.mensajes[0].texto.startsWith(QString::number(AppError::TablaInexistente) + " - "));
        EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral(" [ArmarItem.Generar]:400 : ")));
        EXPECT_EQ(items(), QStringLiteral("1,2"));
    }
    {
        UiHost::ScriptedHost host;
        EXPECT_EQ(correr({Reemplazar(1), Paso(2, [](ValoresArmado&) { throw std::runtime_error("roto"); })}),
                  Fin::Error);
        EXPECT_EQ(host.textos(), QStringList{QStringLiteral("51 - roto [ArmarItem.Generar]:200 : ArmarItem")});
        EXPECT_EQ(items(), QStringLiteral("1,2"));
    }
    {
        CorridaArmado::CrearLedger = [] { return std::unique_ptr<SupplyLedger::Engine>(); };
        UiHost::ScriptedHost host;
        bool sinLedger = false;
        EXPECT_EQ(correr({Paso(3,
                               [&](ValoresArmado& v) {
                                   sinLedger = v.ledger == nullptr;
                                   v.Ledger();
                               })}),
                  Fin::Error);
        EXPECT_TRUE(sinLedger);
        EXPECT_EQ(host.textos(),
                  QStringList{QStringLiteral("91 - Variable de objeto o de bloque With no establecida "
                                             "[ArmarItem.Generar]:300 : go_SupplyLedger")});
        EXPECT_EQ(Global::go_SupplyLedger, nullptr);
    }
}

// A creator that fails leaves the run without a ledger and the run goes on.
TEST_P(CorridaArmadoTest, LedgerQueNoSePuedeCrear) {
    CorridaArmado::CrearLedger = []() -> std::unique_ptr<SupplyLedger::Engine> {
        throw AppError(429, QStringLiteral("ActiveX no puede crear el objeto"));
    };
    UiHost::ScriptedHost host;
    bool sinLedger = false;
    EXPECT_EQ(correr({Paso(1, [&](ValoresArmado& v) { sinLedger = v.ledger == nullptr; })}), Fin::Completo);
    EXPECT_TRUE(sinLedger);
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("SI"));
}

// A step that reports a failed statement itself and goes on: on PostgreSQL the transaction refuses every
// statement after it, so the run fails there and the next step never runs; the embedded engine carries on.
TEST_P(CorridaArmadoTest, PasoQueInformaUnaSentenciaFallida) {
    UiHost::ScriptedHost host;
    bool siguiente = false;
    const Fin fin = correr({Reemplazar(1), Paso(2,
                                                [](ValoresArmado& v) {
                                                    try {
                                                        v.cn->Sql = QStringLiteral("insert into no_existe values (1)");
                                                        v.cn->Ejecutar();
                                                    } catch (const AppError& e) {
                                                        UiHost::MsgBox(e.Description);
                                                    }
                                                }),
                            Paso(3, [&](ValoresArmado& v) {
                                siguiente = true;
                                v.cn->Sql = QStringLiteral("insert into item (interno, id) values (?, 5)");
                                v.cn->Ejecutar({v.interno});
                            })});
    if (esSql()) {
        EXPECT_EQ(fin, Fin::Error);
        EXPECT_FALSE(siguiente);
        EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
        ASSERT_EQ(host.mensajes.size(), 2u);
        EXPECT_TRUE(host.mensajes[1].texto.contains(QStringLiteral(" [ArmarItem.Generar]:200 : ")));
        EXPECT_EQ(items(), QStringLiteral("1,2"));
    } else {
        EXPECT_EQ(fin, Fin::Completo);
        EXPECT_TRUE(siguiente);
        EXPECT_EQ(items(), QStringLiteral("5"));
    }
}

// The run keeps the options it started with; the markers of the standard list's groups follow their steps.
TEST_P(CorridaArmadoTest, ValoresYMarcadores) {
    Global::gArmarItem = 2;
    Global::gDJAIUsarDescripcion = 1;
    Global::gVrySbtDup = QStringLiteral("S");
    std::vector<PasoArmado> pasos = PasosArmado::Lista();
    ASSERT_EQ(pasos.size(), 36u);
    for (size_t i = 0; i < pasos.size(); ++i) {
        EXPECT_EQ(pasos[i].numero, int(i) + 1);
        pasos[i].cuerpo = [](ValoresArmado&) {};
    }
    short armar = 0, djai = 0;
    QString dup;
    pasos[0].cuerpo = [](ValoresArmado&) {
        Global::gArmarItem = 1;
        Global::gVrySbtDup = QStringLiteral("N");
    };
    pasos[20].cuerpo = [&](ValoresArmado& v) {
        armar = v.armarItem;
        djai = v.djaiUsarDescripcion;
        dup = v.vrySbtDup;
    };
    UiHost::ScriptedHost host;
    EXPECT_EQ(correr(pasos), Fin::Completo);
    EXPECT_EQ(armar, 2);
    EXPECT_EQ(djai, 1);
    EXPECT_EQ(dup, QStringLiteral("S"));
    using M = ProgresoArmado::Marca;
    const std::vector<std::pair<int, M>> esperadas = {
        {1, M::EnCurso}, {1, M::Hecha},   {2, M::EnCurso}, {2, M::Hecha},   {3, M::EnCurso}, {3, M::Hecha},
        {4, M::EnCurso}, {4, M::Hecha},   {5, M::EnCurso}, {5, M::Hecha},   {6, M::EnCurso}, {6, M::Hecha},
        {7, M::EnCurso}, {7, M::Hecha},   {8, M::EnCurso}, {8, M::Hecha},   {9, M::EnCurso}, {9, M::Hecha}};
    EXPECT_EQ(progreso.marcas, esperadas);
}

// The steps the run has send as many statements for an interno as for the same interno with every sub-item
// repeated ten times: their work is done by set statements, never row by row. Every group has several
// members in both, so the supplies of each group are moved in both.
TEST_P(CorridaArmadoTest, SentenciasNoCrecenConLosSubitems) {
    // Every suffix string valid, without asking the nomenclature.
    struct Valido : clVerificadorSufijos {
        short CompararSufijos(const QString&, const QString&) override { return 0; }
    };
    Global::gVerificadorSufijos = std::make_unique<Valido>();
    long cuenta[2] = {0, 0};
    for (int veces : {2, 20}) {
        const QString interno = QStringLiteral("S-%1").arg(veces);
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into caratula (interno, fechaalta, idsubreg, idaduana, factura8, "
                                       "cuitcliente, fobdivisas, fletedivisas, segurodivisas, valoraprorratear) "
                                       "values (?, ?, 'IC04', '001', 'S', '30500000001', 300, 10, 1, 0)"),
                        {interno, QDateTime::currentDateTime()});
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < veces; ++k)
                base().ejecutar(QStringLiteral("INTERNOS"),
                                QStringLiteral("insert into subitems (interno, fob, idcatalogo, idarticulo, "
                                               "IdPais, IdPaisProc, ncm, cancelaciones, codprorrateo, cantidad) "
                                               "values (?, ?, 'CAT1', ?, '101', '101', ?, 'OK', 'C', 1)"),
                                {interno, 100.0 / veces, QStringLiteral("ART%1").arg(i), QStringLiteral("N%1").arg(i)});
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into prorrateo (interno, codigo, descripcion, valor) values (?, 'C', "
                                       "'FLETE INTERNO', 30)"),
                        {interno});
        UiHost::ScriptedHost host;
        CorridaArmado c(interno, progreso);
        const long antes = broker().SentenciasEjecutadas();
        progreso.marcas.clear();
        c.Ejecutar();
        cuenta[veces == 2 ? 0 : 1] = broker().SentenciasEjecutadas() - antes;
        // The run went through the grouping, the links and the prorations.
        EXPECT_NE(std::find(progreso.marcas.begin(), progreso.marcas.end(),
                            std::pair<int, ProgresoArmado::Marca>(ProgresoArmado::Prorrateo, ProgresoArmado::Marca::Hecha)),
                  progreso.marcas.end());
    }
    Global::gVerificadorSufijos.reset();
    EXPECT_EQ(cuenta[0], cuenta[1]);
}
