#include "BaseDePrueba.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "liquidation/AlimentarLiquidacion.h"
#include "liquidation/ClassLiquidacion.h"
#include "liquidation/PasadaItemCero.h"
#include "platform/AppError.h"
#include "platform/ScriptedUiHost.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

const QString kInterno = QStringLiteral("Z-0");
const QVariant kNulo; // bound as SQL NULL

class PasadaItemCeroTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        anterior = QLocale();
        QLocale::setDefault(QLocale::c());
        Global::gIVARIN = 21;
        Global::gIVARNI = 10.5;
        // Positions: rates and no marks; LAPI; LAPI with the automotive mark.
        base().ejecutar(QStringLiteral("NCM"),
                        QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"015\", \"016\", \"018\", \"026\", "
                                       "\"028\", \"048\", \"059\") values (?, ?, ?, 14, 0.5, 5, 20, ?, 2, ?), "
                                       "(?, ?, ?, 14, 0.5, 5, 20, ?, 2, ?), (?, ?, ?, 14, 0.5, 5, 20, ?, 2, ?)"),
                        {QStringLiteral("8471.30.12"), QStringLiteral("100"), QStringLiteral("A"), QString(), QString(),
                         QStringLiteral("8708.29.99"), QStringLiteral("000"), QStringLiteral("B"), QString(),
                         QStringLiteral("*"), QStringLiteral("8703.23.10"), QStringLiteral("100"),
                         QStringLiteral("H"), QStringLiteral("*"), QStringLiteral("*")});
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into tax (ctax, ltaxabr) values ('010', 'DERECHO IMPORT.'), "
                                       "('011', 'TASA ESTADIST.'), ('415', 'IVA'), ('500', 'SIM'), ('020', 'DER. EXPO')"));
        caratula(QStringLiteral("IC01"));
    }
    void TearDown() override {
        if (!IsSkipped()) QLocale::setDefault(anterior);
        PruebaConBase::TearDown();
    }

    void caratula(const QString& subregimen) {
        subregimen_ = subregimen;
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula"));
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into caratula (interno, idsubreg, fobdivisas, fobdivcambio, fletedivisas, "
                                       "fletedivcambio, segurodivisas, segurodivcambio, seguroporcentaje, "
                                       "ajusteincluir, ajustededucir, factorconver) values (?, ?, 1600, 1, 0, 1, 0, 1, "
                                       "0, 0, 0, 1)"),
                        {kInterno, subregimen});
    }
    void item(int id, const QVariant& ncm, double fob, const QVariant& lista = kNulo,
              const QString& pais = QStringLiteral("101"), const QVariant& itmodif = kNulo) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into item (interno, id, ncm, fobtotal, itflete, itseguro, ajusteinc, "
                                       "ajusteded, idpais, lista, itmodif) values (?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)"),
                        {kInterno, id, ncm, fob, id == 4 ? 4.0 : 0.0, id == 4 ? 2.0 : 0.0, pais, lista, itmodif});
    }
    void fila(int item, const QString& codigo, const QVariant& porcentaje, const QVariant& baseimp, double valor = 0,
              const QVariant& pgc = QStringLiteral("P"), const QVariant& motivo = kNulo) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into itemliq (interno, iditem, idconceptos, porcentaje, baseimp, total, "
                                       "valor, pgc, motivo) values (?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                        {kInterno, item, codigo, porcentaje, baseimp, valor, pgc, motivo});
    }

    // The pass as the item window runs it: the carátula into a new calculator, compute, write.
    PasadaItemCero& pasada(bool devolver = true) {
        liq_ = std::make_unique<ClassLiquidacion>();
        liq_->FijarInterno(kInterno);
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select * from caratula where interno = ?");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {kInterno});
        AlimentarLiquidacion::Caratula(*liq_, rs);
        p_ = std::make_unique<PasadaItemCero>(*liq_, kInterno, subregimen_);
        p_->Calcular();
        p_->Escribir(devolver);
        return *p_;
    }

    // liqcero as "code|text|amount|mark" in code order (Null as "~").
    QStringList resumen() {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select idconcepto, concepto, valor, pgc from liqcero where interno = ? order by "
                                 "idconcepto");
        QStringList r;
        EntityStore::Lector l = cn->abrirLector({kInterno});
        auto t = [&](int i) { return l.EsNulo(i) ? QStringLiteral("~") : l.Texto(i); };
        while (l.Siguiente())
            r << t(0) + QLatin1Char('|') + t(1) + QLatin1Char('|') + QString::number(l.Valor(2).toDouble(), 'g', 15) +
                     QLatin1Char('|') + t(3);
        return r;
    }
    // itemliq as "item code rate base total mark motive" in key order.
    QStringList filas() {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select iditem, idconceptos, porcentaje, baseimp, total, pgc, motivo from itemliq "
                                 "where interno = ? order by clave");
        QStringList r;
        EntityStore::Lector l = cn->abrirLector({kInterno});
        while (l.Siguiente()) {
            QStringList c;
            for (int i = 0; i < 7; ++i)
                c << (l.EsNulo(i) ? QStringLiteral("~") : l.Texto(i));
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }
    QStringList ventajas() {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select iditem from itemventaja where interno = ? and idventaja = 'VEHICULOPARTES' "
                                 "order by iditem");
        QStringList r;
        EntityStore::Lector l = cn->abrirLector({kInterno});
        while (l.Siguiente())
            r << l.Texto(0);
        return r;
    }

    UiHost::ScriptedHost host;
    QLocale anterior;
    QString subregimen_;
    std::unique_ptr<ClassLiquidacion> liq_;
    std::unique_ptr<PasadaItemCero> p_;
};

// A whole pass: an import item (rates from the nomenclature, IVA by its
// exemption code, a SIM fee, a code absent from tax with mark "G", FCV with its
// own rate), a MERCOSUR item (its duty row computed without its own rate), an
// item with a hand row of its own rate and base, and an item whose position is
// missing (computed without rates, named once after the pass). Every row goes
// back to its own itemliq row; liqcero holds the concept lines in the order
// first met, the SIM fee at 10, FCV without a mark, and the four bases.
TEST_P(PasadaItemCeroTest, PasadaCompletaYResumen) {
    item(1, QStringLiteral("8471.30.12.100A"), 1000);
    fila(1, QStringLiteral("010"), 0.0, 0.0);
    fila(1, QStringLiteral("011"), 0.0, 0.0);
    fila(1, QStringLiteral("415"), kNulo, 0.0, 0, kNulo);
    fila(1, QStringLiteral("500"), 0.0, 0.0);
    fila(1, QStringLiteral("999"), 2.0, 100.0, 0, QStringLiteral(" G "), QStringLiteral("12"));
    fila(1, QStringLiteral("FCV"), 1.0, 1000.0, 0, QStringLiteral("P"));
    item(2, QStringLiteral("8471.30.12.100A"), 200, QStringLiteral("mercosur"));
    fila(2, QStringLiteral("010"), 16.0, 500.0);
    item(3, QStringLiteral("8471.30.12.100A"), 300);
    fila(3, QStringLiteral("010"), 5.0, 1000.0, 1);
    fila(3, QStringLiteral("415"), 0.0, 0.0);
    item(4, QStringLiteral("9999.99.99.999Z"), 100);
    fila(4, QStringLiteral("415"), 0.0, 0.0);

    PasadaItemCero& p = pasada();
    // Item 4 carries adjustments of 4 and 2.
    EXPECT_DOUBLE_EQ(p.SumBaseImp, 1000 + 200 + 300 + 102);
    EXPECT_DOUBLE_EQ(p.SumBaseIVA, 1145 + 200 + 315 + 102);
    EXPECT_DOUBLE_EQ(p.SumAjusteInc, 4);
    EXPECT_DOUBLE_EQ(p.SumAjusteDed, 2);
    EXPECT_EQ(resumen().join(QLatin1Char(',')).toStdString(), (QStringList{
                             QStringLiteral("###ajded|~|2|~"),
                             QStringLiteral("###ajinc|~|4|~"),
                             QStringLiteral("###baseimp|~|1602|~"),
                             QStringLiteral("###baseiva|~|1762|~"),
                             QStringLiteral("010|DERECHO IMPORT.|190|P"),
                             QStringLiteral("011|TASA ESTADIST.|5|P"),
                             QStringLiteral("415|IVA|306.6|P"),
                             QStringLiteral("500|ARANCEL SIM IMPO|10|P"),
                             QStringLiteral("999||20|G"),
                             QStringLiteral("FCV|Factor de Convergencia|10|~"),
                         }).join(QLatin1Char(',')).toStdString());
    EXPECT_DOUBLE_EQ(p.TotalPagar, 190 + 5 + 306.6 + 10 + 10);
    EXPECT_DOUBLE_EQ(p.TotalGarantizar, 20);
    EXPECT_DOUBLE_EQ(p.TotalCobrar, 0);
    EXPECT_EQ(filas().join(QLatin1Char(',')).toStdString(), (QStringList{
                           QStringLiteral("1 010 14 1000 140 P "),
                           QStringLiteral("1 011 0.5 1000 5 P "),
                           QStringLiteral("1 415 21 1145 240.45 P "),
                           QStringLiteral("1 500 0 0 0 P "),
                           // Its own rate on the calculator's base (value 0: the customs value).
                           QStringLiteral("1 999 2 1000 20 G 12"),
                           QStringLiteral("1 FCV 1 1000 10 P "),
                           QStringLiteral("2 010 0 0 0 P "),
                           QStringLiteral("3 010 5 1000 50 P "),
                           QStringLiteral("3 415 21 315 66.15 P "),
                           // No position: no IVA exemption code, rate 0.
                           QStringLiteral("4 415 0 102 0 P "),
                       }).join(QLatin1Char(',')).toStdString());
    // The summary grid: code, text, amount under "Total".
    ASSERT_EQ(p.grilla.size(), 6u);
    EXPECT_EQ(p.grilla[3].concepto, QStringLiteral("SIM"));
    EXPECT_EQ(p.grilla[5].nro, QStringLiteral("FCV"));
    EXPECT_EQ(p.grilla[5].total, QStringLiteral("10.00"));
    // The missing position, named once after the pass.
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("Item 4: 9999.99.99.999Z")));
}

// Without the write-back the summary is rebuilt and itemliq stays as it was.
TEST_P(PasadaItemCeroTest, SinDevolverSoloElResumen) {
    item(1, QStringLiteral("8471.30.12.100A"), 1000);
    fila(1, QStringLiteral("010"), 0.0, 0.0);
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into liqcero (interno, idconcepto, valor) values (?, 'VIEJO', 1)"), {kInterno});
    const QStringList antes = filas();
    pasada(false);
    EXPECT_EQ(filas().join(QLatin1Char(',')).toStdString(), antes.join(QLatin1Char(',')).toStdString());
    EXPECT_FALSE(resumen().join(QLatin1Char(',')).contains(QStringLiteral("VIEJO")));
    EXPECT_TRUE(resumen().contains(QStringLiteral("010|DERECHO IMPORT.|140|P")));
}

// An interno without items: only the four base lines, totals 0.
TEST_P(PasadaItemCeroTest, InternoVacioSoloBases) {
    PasadaItemCero& p = pasada();
    EXPECT_EQ(resumen().join(QLatin1Char(',')).toStdString(), (QStringList{QStringLiteral("###ajded|~|0|~"), QStringLiteral("###ajinc|~|0|~"),
                                      QStringLiteral("###baseimp|~|0|~"), QStringLiteral("###baseiva|~|0|~")}).join(QLatin1Char(',')).toStdString());
    EXPECT_DOUBLE_EQ(p.TotalPagar, 0);
    EXPECT_TRUE(p.grilla.empty());
}

// Two rows of one concept each go back to their own row; a hand-set rate and
// base are kept; a position missing between two found ones lends nothing.
TEST_P(PasadaItemCeroTest, CadaFilaASuFilaYPosicionFaltante) {
    item(1, QStringLiteral("8471.30.12.100A"), 1000);
    fila(1, QStringLiteral("010"), 9.0, 400.0, 1);
    item(2, QStringLiteral("9999.99.99.999Z"), 1000);
    fila(2, QStringLiteral("010"), 0.0, 0.0);
    fila(2, QStringLiteral("011"), 0.0, 0.0);
    item(3, QStringLiteral("8471.30.12.100A"), 1000);
    fila(3, QStringLiteral("011"), 0.5, 100.0, 1);
    fila(3, QStringLiteral("011"), 0.5, 300.0, 1);
    PasadaItemCero& p = pasada();
    EXPECT_EQ(filas().join(QLatin1Char(',')).toStdString(), (QStringList{
                           QStringLiteral("1 010 9 400 36 P "),
                           QStringLiteral("2 010 0 1000 0 P "),
                           QStringLiteral("2 011 0 1000 0 P "),
                           QStringLiteral("3 011 0.5 100 0.5 P "),
                           QStringLiteral("3 011 0.5 300 1.5 P "),
                       }).join(QLatin1Char(',')).toStdString());
    // Item 1's own duty rate; item 2 computed without rates (its IVA base is its
    // customs value); item 3's own statistical fee, its first "011" row's.
    EXPECT_DOUBLE_EQ(p.SumBaseIVA, (1000 + 90) + 1000 + (1000 + 5));
}

// The additional duty rate: a hand-set "016" row, else the decree options in
// their order, only in IC81 and the temporary sub-regimes.
TEST_P(PasadaItemCeroTest, TasaDelDerechoAdicional) {
    struct Caso {
        const char* subregimen;
        const char* dto1439;
        const char* a7;
        bool propia;
        double esperado;
    };
    const Caso casos[] = {{"IC81", "N", "S", false, 48}, {"IC81", "S", "S", false, 24}, {"IC01", "S", "S", false, 0},
                          {"IT01", "N", "N", false, 0},  {"IT01", "N", "S", true, 7},   {"IC81", "", "", false, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.subregimen) + c.dto1439 + c.a7);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from item"));
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from itemliq"));
        caratula(QLatin1String(c.subregimen));
        Global::gDto1439 = QLatin1String(c.dto1439);
        Global::gD1330A7 = QLatin1String(c.a7);
        item(1, QStringLiteral("8471.30.12.100A"), 1000);
        if (c.propia) fila(1, QStringLiteral("016"), 7.0, 1000.0, 1);
        pasada();
        EXPECT_DOUBLE_EQ(liq_->NcmDerechoAdicional(), c.esperado);
    }
}

// The automotive and list rules: which items gain VEHICULOPARTES, whether the
// question is asked (once), the LAPI notice with the removal, the MERCOSUR mark.
TEST_P(PasadaItemCeroTest, ReglasAutomotrizYMercosur) {
    const QString automotriz = QStringLiteral("314/R.AUTOMOTRIZ");
    const QString lapi = QStringLiteral("8708.29.99.000B"), aec = QStringLiteral("8703.23.10.100H");
    struct Caso {
        const char* subregimen;
        QString lista, posicion, pais;
        int respuesta; // 0: no question expected
        QString ventajas;
        bool aviso;
    };
    const Caso casos[] = {
        {"DIR6", automotriz, lapi, "101", 0, "", false},
        {"IDA4", automotriz, aec, "101", 0, "", false},
        {"IC01", automotriz, lapi, "101", 0, "", false},
        {"ICR2", QString(), lapi, "101", 0, "1,2", false},
        {"ICR1", automotriz, aec, "101", 0, "1,2", false},
        {"ICR1", automotriz, aec, "225", 0, "", false},
        {"ICR1", automotriz, lapi, "101", UiHost::vbYes, "1,2", false},
        {"ICR1", automotriz, lapi, "101", UiHost::vbNo, "", false},
        {"ICR3", automotriz, lapi, "101", UiHost::vbYes, "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.subregimen) + " " + c.posicion.toStdString() + " " + c.pais.toStdString());
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from item"));
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from itemventaja"));
        caratula(QLatin1String(c.subregimen));
        item(1, c.posicion, 100, c.lista.isEmpty() ? kNulo : QVariant(c.lista), c.pais);
        item(2, c.posicion, 100, c.lista.isEmpty() ? kNulo : QVariant(c.lista), c.pais);
        host.limpiar();
        if (c.respuesta) host.respuestas.push_back(c.respuesta);
        PasadaItemCero& p = pasada();
        const auto preguntas = std::count_if(host.mensajes.begin(), host.mensajes.end(), [](const auto& m) {
            return m.texto == PasadaItemCero::kPreguntaVehiculoPartes;
        });
        EXPECT_EQ(preguntas, c.respuesta ? 1 : 0);
        EXPECT_EQ(ventajas().join(QLatin1Char(',')).toStdString(), c.ventajas.toStdString());
        EXPECT_EQ(p.AvisoLAPI, c.aviso);
        EXPECT_EQ(host.textos().contains(PasadaItemCero::kAvisoLAPI), c.aviso);
    }
}

// Brazil with the VELMORARAF option: put on the MERCOSUR list (and computed
// so), unless changed by hand.
TEST_P(PasadaItemCeroTest, BrasilALaListaMercosur) {
    caratula(QStringLiteral("ICR1"));
    Global::gVelmoraRaf = true;
    const QString lapi = QStringLiteral("8708.29.99.000B");
    item(1, lapi, 100, QStringLiteral("314/R.AUTOMOTRIZ"), QStringLiteral("203"));
    item(2, lapi, 100, QStringLiteral("314/R.AUTOMOTRIZ"), QStringLiteral("203"), QStringLiteral("S"));
    fila(1, QStringLiteral("010"), 0.0, 0.0);
    fila(2, QStringLiteral("010"), 0.0, 0.0);
    pasada();
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select lista from item where id = 1")).toString(),
              QStringLiteral("MERCOSUR"));
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select lista from item where id = 2")).toString(),
              QStringLiteral("314/R.AUTOMOTRIZ"));
    EXPECT_EQ(filas()[0].toStdString(), "1 010 0 0 0 P ");
}

// A failure in the write phase: nothing of the pass is written.
TEST_P(PasadaItemCeroTest, FallaAlEscribirNoDejaNada) {
    caratula(QStringLiteral("ICR2"));
    item(1, QStringLiteral("8708.29.99.000B"), 100);
    fila(1, QStringLiteral("010"), 0.0, 0.0);
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into liqcero (interno, idconcepto, valor) values (?, 'VIEJO', 1)"), {kInterno});
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from tax"));
    // Two concept lines of one code under the unique key make the summary's insert fail.
    ClassLiquidacion l;
    l.FijarInterno(kInterno);
    PasadaItemCero p(l, kInterno, QStringLiteral("ICR2"));
    p.Calcular();
    p.resumen.push_back(p.resumen.front());
    EXPECT_THROW(p.Escribir(true), AppError);
    EXPECT_TRUE(ventajas().isEmpty());
    EXPECT_EQ(resumen().join(QLatin1Char(',')).toStdString(), "VIEJO|~|1|~");
    EXPECT_EQ(filas().join(QLatin1Char(',')).toStdString(), "1 010 0 0 0 P ~");
}

// A row whose letter is a lower-case "p" counts to pay in the summary and
// goes back with its own letter; a code with several tax rows is described by
// the row the seeding takes (both filled, then case-insensitive, then the
// exact text), whatever order the rows were stored in and whatever other rows
// the table holds.
TEST_P(PasadaItemCeroTest, MarcaSinCasoYDescripcionFija) {
    item(1, QStringLiteral("8471.30.12.100A"), 1000);
    fila(1, QStringLiteral("011"), 0.0, 0.0, 0, QStringLiteral("p"));
    fila(1, QStringLiteral("415"), kNulo, 0.0, 0, kNulo);
    // Beside the fixture's ('415', 'IVA') whose letter is Null.
    const QVariantList nombres = {QStringLiteral("iva"), QStringLiteral("Iva"), kNulo};
    for (bool alReves : {false, true}) {
        SCOPED_TRACE(alReves ? "al revés" : "en orden");
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("delete from tax where ctax = '415' and CTAXPOG = 'P'"));
        for (int i = 0; i < nombres.size(); ++i) {
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("insert into tax (ctax, ltaxabr, CTAXPOG) values ('415', ?, 'P')"),
                            {nombres[alReves ? nombres.size() - 1 - i : i]});
            base().ejecutar(
                QStringLiteral("INTERNOS"),
                QStringLiteral("insert into tax (ctax, ltaxabr, CTAXPOG) values (?, 'OTRA', 'G')"),
                {QStringLiteral("8%1%2").arg(alReves ? 1 : 2).arg(i)});
        }
        PasadaItemCero& p = pasada();
        const QStringList r = resumen();
        EXPECT_TRUE(r.contains(QStringLiteral("011|TASA ESTADIST.|5|P"))) << r.join(',').toStdString();
        EXPECT_TRUE(r.contains(QStringLiteral("415|Iva|211.05|P"))) << r.join(',').toStdString();
        EXPECT_DOUBLE_EQ(p.TotalPagar, 5 + 211.05);
        EXPECT_EQ(filas(), (QStringList{"1 011 0.5 1000 5 p ", "1 415 21 1005 211.05 P "}));
    }
}

QUENDA_EN_AMBOS_MOTORES(PasadaItemCeroTest);

} // namespace
