#include "../internos/HubDePrueba.h"
#include "ArmadoDePrueba.h"

#include "ReglasArmado.h"
#include "assembly/FrmArmarItem.h"
#include "assembly/FrmMostrarDatos.h"
#include "components/clVerificadorSufijos.h"
#include "data/Coercer.h"
#include "internos/FrmInternoNew.h"
#include "output/FrmPresupuesto.h"
#include "platform/GrillaFlex.h"
#include "platform/UserSettings.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

namespace {

// Every suffix string valid, without asking the nomenclature.
struct SufijosValidos : clVerificadorSufijos {
    short CompararSufijos(const QString&, const QString&) override { return 0; }
};

// In the progress window shown by the hub: lets its run start and end (its tag leaves "0" when the run is over).
void EsperarLaCorrida(QDialog& d) {
    for (int i = 0; i < 5 && ControlTag::Tag(&d) == QStringLiteral("0"); ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Whole runs of all the steps from the hub's button through the real progress window, on about forty
// sub-items.
class ArmadoCompletoTest : public HubDePrueba {
protected:
    const QString kI = QStringLiteral("H-1");

    void SetUp() override {
        HubDePrueba::SetUp();
        if (IsSkipped()) return;
        Global::gResultadoArmado = QStringLiteral("SI");
        Global::gVerificadorSufijos = std::make_unique<SufijosValidos>();
        CorridaArmado::CrearLedger = [] { return std::make_unique<SupplyLedger::Engine>(); };
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into caratula (interno, fechaalta, ONCCAHabilitado, idsubreg, idaduana, "
                                       "factura8, cuitcliente, fobdivisas, fletedivisas, segurodivisas, "
                                       "valoraprorratear, datocomprador) values (?, ?, 'N', 'IC01', '001', 'S', "
                                       "'30500000001', 1000, 0, 0, 0, 'COMPRADOR')"),
                        {kI, QDateTime::currentDateTime()});
        // Mixed keys: three positions, two prices close enough to merge, two countries, G and N lines.
        for (int i = 1; i <= 40; ++i)
            base().ejecutar(
                QStringLiteral("INTERNOS"),
                QStringLiteral("insert into subitems (id, interno, ncm, preciounitario, cantidad, fob, idunidad, "
                               "estadistica, idpais, idpaisproc, tipoitem, idarticulo, kgneto, kgbruto, "
                               "cancelaciones) values (?, ?, ?, ?, ?, ?, '07', ?, ?, '310', ?, ?, ?, 1, '')"),
                {i * 3, kI, QStringLiteral("N%1").arg(i % 3), i % 4 == 0 ? 1.5 : 1.505, 1.0 + i % 2,
                 (1.0 + i % 2) * (i % 4 == 0 ? 1.5 : 1.505), i % 7 == 0 ? "10" : "07", i % 5 == 0 ? "203" : "310",
                 i % 6 == 0 ? "G" : "N", QStringLiteral("A%1").arg(i % 2), 0.333 * i});
    }
    void TearDown() override {
        CorridaArmado::ListaDePasos = PasosArmado::Lista;
        Global::go_SupplyLedger.reset();
        Global::gVerificadorSufijos.reset();
        HubDePrueba::TearDown();
    }

    // Opens the hub on the interno, chooses the item order and presses ARMADO DE ITEMS; `durante` runs in the
    // progress window once its run has had its chance to end.
    FrmDetalleInterno* armar(UiHost::ScriptedHost& host, bool porPosicion,
                             std::function<void(QDialog&)> durante = {}) {
        Global::abririnterno(kI);
        FrmDetalleInterno* h = hub();
        if (!h) return nullptr;
        habilitarTareas(h);
        (porPosicion ? h->opOrdenxNCM : h->opOrdenxCarga)->setChecked(true);
        host.modales.push_back([durante](QDialog& d) {
            EsperarLaCorrida(d);
            if (durante) durante(d);
        });
        h->cmdITEM_Click();
        return h;
    }

    // Every row of the interno that a run writes or reads, table by table, each table's rows sorted.
    QString filasDelInterno() {
        QString r;
        for (const char* t : {"caratula", "subitems", "descargas", "groupsubitems", "idrel", "item", "itemliq",
                              "itemventaja", "iteminfo", "itemref", "liqcero", "sysflag"}) {
            QStringList filas = FilasDeConsulta(QStringLiteral("select * from %1 where interno = ?").arg(QLatin1String(t)),
                                        kI)
                                    .split(QLatin1Char('|'));
            std::sort(filas.begin(), filas.end());
            r += QLatin1String(t) + QLatin1Char(':') + filas.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
        return r;
    }
    QVariant valor(const QString& sql) { return base().valor(QStringLiteral("INTERNOS"), sql, {kI}); }
};
QUENDA_EN_AMBOS_MOTORES(ArmadoCompletoTest);

// In each order the run ends "SI", the hub's mark is cleared, the rules between sub-items, groups, links and
// items hold (groups share their item's columns only when the items follow the positions), and the item
// window opens.
TEST_P(ArmadoCompletoTest, CorridaCompletaDesdeElHubEnCadaOrden) {
    for (bool porPosicion : {true, false}) {
        SCOPED_TRACE(porPosicion ? "por posicion" : "por orden de carga");
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set factura8 = 'S'"));
        UiHost::ScriptedHost host;
        bool cerrada = false;
        ASSERT_NE(armar(host, porPosicion, [&](QDialog& d) { cerrada = !d.isVisible(); }), nullptr);
        EXPECT_TRUE(host.modalesMostrados.contains(QStringLiteral("FrmArmarItem")));
        EXPECT_TRUE(cerrada);
        EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("SI")) << host.textos().join('|').toStdString();
        EXPECT_EQ(Global::gArmarItem, porPosicion ? 1 : 2);
        std::vector<int> reglas = ReglasArmado::Reglas(ReglasArmado::Verificar(broker(), kI));
        if (!porPosicion) std::erase(reglas, 3);
        EXPECT_EQ(reglas, std::vector<int>{});
        for (const auto& f : ReglasArmado::Verificar(broker(), kI))
            if (porPosicion || f.regla != 3) ADD_FAILURE() << f.regla << ": " << f.detalle.toStdString();
        EXPECT_GT(valor(QStringLiteral("select count(*) from item where interno = ? and id > 0")).toInt(), 3);
        EXPECT_EQ(valor(QStringLiteral("select factura8 from caratula where interno = ?")).toString(),
                  QStringLiteral("N"));
        ASSERT_NE(FrmVerItem::Existente(), nullptr);
        EXPECT_TRUE(FrmVerItem::Existente()->isVisible());
        delete FrmVerItem::Existente();
        delete FrmDetalleInterno::Existente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An error at the second-to-last step undoes the whole run: the error report, every row of the interno as it
// was before, the progress window open until Escape, no item window.
TEST_P(ArmadoCompletoTest, ErrorEnElPenultimoPasoDejaTodoComoEstaba) {
    {
        UiHost::ScriptedHost host;
        armar(host, true);
        ASSERT_EQ(Global::gResultadoArmado, QStringLiteral("SI")) << host.textos().join('|').toStdString();
        delete FrmVerItem::Existente();
        delete FrmDetalleInterno::Existente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A second run would change the groups, items and liquidation.
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("update subitems set fob = fob * 2, kgneto = kgneto + 1 where interno = ?"), {kI});
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set factura8 = 'S'"));
    const QString antes = filasDelInterno();
    ASSERT_GT(valor(QStringLiteral("select count(*) from item where interno = ? and id > 0")).toInt(), 3);
    CorridaArmado::ListaDePasos = [] {
        std::vector<PasoArmado> pasos = PasosArmado::Lista();
        pasos[34].cuerpo = [cuerpo = pasos[34].cuerpo](ValoresArmado& v) {
            cuerpo(v);
            throw AppError(3021, QStringLiteral("Sin registro"), QStringLiteral("prueba"));
        };
        return pasos;
    };
    UiHost::ScriptedHost host;
    bool abierta = false;
    armar(host, true, [&](QDialog& d) {
        abierta = d.isVisible();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_TRUE(abierta);
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
    ASSERT_FALSE(host.mensajes.empty());
    EXPECT_TRUE(host.mensajes.back().texto.startsWith(QStringLiteral("3021 - Sin registro [ArmarItem.Generar]:35")))
        << host.mensajes.back().texto.toStdString();
    EXPECT_EQ(filasDelInterno(), antes);
    EXPECT_EQ(FrmVerItem::Existente(), nullptr);
}

// Deleting an interno after a whole run: none of its rows stays, neither in the operation tables nor in the
// run's links between sub-items (idrel) and decree flags (sysflag); another interno keeps its rows.
TEST_P(ArmadoCompletoTest, EliminarTrasElArmadoNoDejaFilas) {
    {
        UiHost::ScriptedHost host;
        ASSERT_NE(armar(host, true), nullptr);
        ASSERT_EQ(Global::gResultadoArmado, QStringLiteral("SI")) << host.textos().join('|').toStdString();
        delete FrmVerItem::Existente();
        delete FrmDetalleInterno::Existente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("insert into idrel (interno, idsub) values ('OTRO', 1)"));
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into sysflag (flag, valor, item, interno) values ('1439/96', 'N', 0, 'OTRO')"));
    ASSERT_GT(valor(QStringLiteral("select count(*) from idrel where interno = ?")).toInt(), 0);
    ASSERT_GT(valor(QStringLiteral("select count(*) from sysflag where interno = ?")).toInt(), 0);

    UiHost::ScriptedHost host;
    host.respuestas = {UiHost::vbYes};
    FrmInternoNew lista;
    QString n = kI;
    ASSERT_TRUE(lista.EliminarInterno(n)) << host.textos().join('|').toStdString();
    QString quedan;
    for (const char* t : {"subitems", "groupsubitems", "item", "liqcero", "itemventaja", "itemref", "itempresu",
                          "itemliq", "iteminfo", "interno", "caratula", "facturas", "prorrateo", "descargas", "idrel",
                          "sysflag"})
        if (const int filas = valor(QStringLiteral("select count(*) from %1 where interno = ?").arg(QLatin1String(t))).toInt())
            quedan += QStringLiteral(" %1=%2").arg(QLatin1String(t)).arg(filas);
    for (const char* t : {"hval", "hvalexp"})
        if (const int filas = base()
                                  .valor(QStringLiteral("SYSTABLAS"),
                                         QStringLiteral("select count(*) from %1 where interno = ?").arg(QLatin1String(t)), {kI})
                                  .toInt())
            quedan += QStringLiteral(" %1=%2").arg(QLatin1String(t)).arg(filas);
    EXPECT_EQ(quedan, QString());
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from idrel where interno = 'OTRO'")).toInt(), 1);
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from sysflag where interno = 'OTRO'")).toInt(), 1);
}

// The demo internos of a new database, assembled from the hub as a new user does.
class ArmadoDemoDesdeElHubTest : public HubDePrueba {
protected:
    bool conDatosDemo() const override { return true; }
    void SetUp() override {
        HubDePrueba::SetUp();
        if (IsSkipped()) return;
        Global::gResultadoArmado = QStringLiteral("SI");
        Global::gVerificadorSufijos.reset();
        CorridaArmado::CrearLedger = [] { return std::make_unique<SupplyLedger::Engine>(); };
    }
    void TearDown() override {
        Global::go_SupplyLedger.reset();
        HubDePrueba::TearDown();
    }
    // Presses ARMADO DE ITEMS in the hub with the items in tariff order; `resultados` receives the text of the
    // results window when the run shows it.
    void armar(FrmDetalleInterno* h, UiHost::ScriptedHost& host, QString* resultados) {
        h->opOrdenxNCM->setChecked(true);
        host.modales.push_back(EsperarLaCorrida);
        host.modales.push_back(
            [resultados](QDialog& d) { *resultados = static_cast<FrmMostrarDatos&>(d).Txt->toPlainText(); });
        h->cmdITEM_Click();
    }
    QString valor(const QString& sql) {
        return base().valor(QStringLiteral("INTERNOS"), sql, {QStringLiteral("DEMO02")}).toString();
    }
};
QUENDA_EN_AMBOS_MOTORES(ArmadoDemoDesdeElHubTest);

// The second demo interno: its line without net kilos shares its item with two lines that have them, so the
// run ends at the integrity check. The results window lists the item's lines with that one at zero kilos,
// the result is "NO", the run's items stay, the hub marks the interno for a new run, clears its
// common-external-tariff answer and opens no item window. With the kilos typed the next run ends "SI", the
// item window opens, and closing it shows the items generated on the hub.
TEST_P(ArmadoDemoDesdeElHubTest, SegundoInternoDemoFallaLaIntegridadHastaTenerSusKilos) {
    const QString kI = QStringLiteral("DEMO02");
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), kI, QStringLiteral("S"));
    {
        UiHost::ScriptedHost host;
        Global::abririnterno(kI);
    }
    FrmDetalleInterno* h = hub();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->LbEstadoItem->text(), QStringLiteral("SIN GENERAR"));
    ASSERT_TRUE(h->cmdITEM->isEnabled());
    {
        UiHost::ScriptedHost host;
        QString resultados;
        armar(h, host, &resultados);
        EXPECT_EQ(host.modalesMostrados, (QStringList{"FrmArmarItem", "FrmMostrarDatos"}));
        // Price and net kilos of each line of the item, in load order.
        QStringList lineas;
        for (const QString& l : resultados.split(QLatin1Char('\n')))
            if (l.startsWith(QStringLiteral("6109.10.00.000C"))) {
                const QStringList c = l.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                lineas << c[3] + QLatin1Char(' ') + c.last();
            }
        EXPECT_EQ(lineas, (QStringList{"36.00 03.00", "30.00 02.50", "25.00 00.00"})) << resultados.toStdString();
        EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from item where interno = ? and id > 0")), "1");
        EXPECT_EQ(valor(QStringLiteral("select count(*) from groupsubitems where interno = ?")), "3");
        EXPECT_EQ(valor(QStringLiteral("select factura8 from caratula where interno = ?")), "S");
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), kI, QStringLiteral("?")),
                  QString());
        EXPECT_EQ(FrmVerItem::Existente(), nullptr);
        EXPECT_EQ(h->LbEstadoItem->text(), QStringLiteral("SIN GENERAR"));
    }

    // The missing kilos, as the sub-item window saves them.
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("update subitems set kgneto = 2, kgbruto = 2.4 where interno = ? and kgneto = 0"),
                    {kI});
    UiHost::ScriptedHost host;
    QString resultados;
    armar(h, host, &resultados);
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmArmarItem"}) << resultados.toStdString();
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("SI")) << host.textos().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select factura8 from caratula where interno = ?")), "N");
    EXPECT_EQ(valor(QStringLiteral("select totalkneto from item where interno = ? and id = 1")).toDouble(), 7.5);
    ASSERT_NE(FrmVerItem::Existente(), nullptr);
    EXPECT_TRUE(FrmVerItem::Existente()->isVisible());
    EXPECT_EQ(h->LbEstadoItem->text(), QStringLiteral("SIN GENERAR"));
    EXPECT_TRUE(FrmVerItem::Existente()->CerrarComoEscape()) << host.textos().join('|').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmVerItem::Existente(), nullptr);
    EXPECT_EQ(h->LbEstadoItem->text(), QStringLiteral("GENERADO!"));
}

// The first demo interno of a new database, assembled from the hub as a new office does: no message before
// the progress window and no warning about its lines, result "SI", one liquidation row per concept and item, IVA on every item at
// the general and at the reduced rate; the item window's summary and the quote show, concept by concept, the
// sums of the items' rows, and their totals agree.
TEST_P(ArmadoDemoDesdeElHubTest, PrimerInternoDemoLiquidaComoUnaOficina) {
    const QString kI = QStringLiteral("DEMO01");
    // The demo office's IVA rates (its configuration file beside the program).
    Global::gIVARIN = 21;
    Global::gIVARNI = 10.5;
    {
        UiHost::ScriptedHost host;
        Global::abririnterno(kI);
    }
    FrmDetalleInterno* h = hub();
    ASSERT_NE(h, nullptr);
    UiHost::ScriptedHost host;
    size_t mensajesAlAbrir = 99;
    h->opOrdenxNCM->setChecked(true);
    host.modales.push_back([&](QDialog& d) {
        mensajesAlAbrir = host.mensajes.size();
        EsperarLaCorrida(d);
    });
    h->cmdITEM_Click();
    EXPECT_EQ(mensajesAlAbrir, 0u);
    // No warning about its lines: only the notices that some of its positions carry licence (LAPI) data and
    // stamps.
    EXPECT_EQ(host.textos(), (QStringList{QStringLiteral("Se han encontrado posiciones con LAPI"),
                                          QStringLiteral("Se han encontrado posiciones con ESTAMPILLAS")}));
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmArmarItem"});
    ASSERT_EQ(Global::gResultadoArmado, QStringLiteral("SI"));

    const auto v = [&](const char* sql) {
        return base().valor(QStringLiteral("INTERNOS"), QString::fromLatin1(sql), {kI});
    };
    const int items = v("select count(*) from item where interno = ? and id > 0").toInt();
    ASSERT_GT(items, 3);
    EXPECT_EQ(v("select count(*) from (select iditem, idconceptos from itemliq where interno = ? "
                "group by iditem, idconceptos having count(*) > 1) d")
                  .toInt(),
              0);
    EXPECT_EQ(v("select count(*) from itemliq where interno = ? and iditem > 0 and idconceptos = '011'").toInt(),
              items);
    EXPECT_EQ(v("select count(*) from itemliq where interno = ? and iditem > 0 and idconceptos = '415' and total > 0")
                  .toInt(),
              items);
    EXPECT_EQ(v("select count(distinct porcentaje) from itemliq where interno = ? and idconceptos = '415' and "
                "iditem > 0 and (porcentaje = 21 or porcentaje = 10.5)")
                  .toInt(),
              2);

    // What the items' rows add up to, by concept and by obligation; the SIM fee line carries its fixed 10.
    std::map<QString, double> esperado;
    std::map<QString, double> porObligacion;
    {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select l.idconceptos, t.ltaxabr, l.pgc, sum(l.total) from itemliq l join tax t on "
                                 "t.ctax = l.idconceptos where l.interno = ? and l.iditem > 0 "
                                 "group by l.idconceptos, t.ltaxabr, l.pgc");
        EntityStore::Recordset rs;
        for (cn->crearrs(rs, {kI}); !rs.Eof(); rs.MoveNext()) {
            const QString codigo = rs.Fields(0).toString();
            const double total = codigo == QStringLiteral("500") ? 10 : rs.Fields(3).toDouble();
            if (total <= 0) continue;
            esperado[codigo == QStringLiteral("500") ? QStringLiteral("ARANCEL SIM IMPO") : rs.Fields(1).toString()] +=
                total;
            porObligacion[rs.Fields(2).toString()] += total;
        }
    }
    ASSERT_GT(esperado.size(), 4u);
    const auto numero = [](const QString& texto) {
        double n = 0;
        EXPECT_TRUE(ValueKit::Coercer::LeerNumero(texto, n)) << texto.toStdString();
        return n;
    };
    FrmVerItem* ventana = FrmVerItem::Existente();
    ASSERT_NE(ventana, nullptr);
    EXPECT_NEAR(numero(ventana->lbTOTALG->text()), porObligacion["P"], 0.005);
    // Items 1 to 3 each show their own totals: the sums of their rows by obligation.
    for (int item = 1; item <= 3; ++item) {
        SCOPED_TRACE(item);
        std::map<QString, double> delItem;
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select pgc, sum(total) from itemliq where interno = ? and iditem = ? and total > 0 "
                                 "group by pgc");
        EntityStore::Recordset rs;
        for (cn->crearrs(rs, {kI, item}); !rs.Eof(); rs.MoveNext())
            delItem[rs.Fields(0).toString().trimmed().toUpper()] += rs.Fields(1).toDouble();
        ASSERT_GT(delItem["P"], 0);
        ventana->Scr->setValue(item);
        EXPECT_NEAR(numero(ventana->lbTOTALG->text()), delItem["P"], 0.005);
        EXPECT_NEAR(numero(ventana->lbTOTGAR->text()), delItem["G"], 0.005);
        EXPECT_NEAR(numero(ventana->lbTOTCOB->text()), delItem["C"], 0.005);
        EXPECT_LT(numero(ventana->lbTOTALG->text()), porObligacion["P"]);
    }
    EXPECT_TRUE(ventana->CerrarComoEscape()) << host.textos().join('|').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    habilitarTareas(h);
    QTest::mouseClick(h->CmdPresupuesto, Qt::LeftButton);
    FrmPresupuesto* p = FrmPresupuesto::Existente();
    ASSERT_NE(p, nullptr);
    std::map<QString, double> enElPresupuesto;
    for (int f = 1; f < p->GrdLiq->Rows(); ++f)
        enElPresupuesto[p->GrdLiq->TextMatrix(f, 0)] += numero(p->GrdLiq->TextMatrix(f, 3));
    ASSERT_EQ(enElPresupuesto.size(), esperado.size());
    for (const auto& [concepto, total] : esperado) {
        SCOPED_TRACE(concepto.toStdString());
        EXPECT_NEAR(enElPresupuesto[concepto], total, 0.005);
    }
    EXPECT_NEAR(numero(p->LbGastosDespacho->text()), porObligacion["P"], 0.005);
    EXPECT_NEAR(numero(p->lbTOTALGARDol->text()), porObligacion["G"], 0.005);
    EXPECT_NEAR(numero(p->lbTOTALCOBDol->text()), porObligacion["C"], 0.005);
}
