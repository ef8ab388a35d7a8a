#include "BaseDePrueba.h"

#include "app/Global.h"
#include "liquidation/ClassLiquidacion.h"
#include "platform/AppError.h"
#include "platform/ScriptedUiHost.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class ImpuestosInternosTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        anterior = QLocale();
        QLocale::setDefault(QLocale::c());
        base().ejecutar(QStringLiteral("USUARIO"),
                        QStringLiteral("insert into impuestos_internos (ncm, decreto, tasa_nominal) values "
                                       "(?, ?, ?), (?, ?, ?), (?, ?, ?), (?, ?, ?), (?, ?, ?)"),
                        {QStringLiteral("8703.23.10.100H"), QStringLiteral("  SINDEC "), 20.0,
                         QStringLiteral("2203.00.00.000A"), QStringLiteral("DEC290_00"), 20.0,
                         QStringLiteral("2402.20.00.000K"), QStringLiteral("SINDEC"), QVariant(),
                         QStringLiteral("8703'23.10.100H"), QStringLiteral("OTRO"), 20.0,
                         QStringLiteral("9999.99.99.999Z"), QStringLiteral("SINDEC"), 100.0});
    }
    void TearDown() override {
        QLocale::setDefault(anterior);
        PruebaConBase::TearDown();
    }

    // An item with an IVA base of 1000 and the internal tax of its position.
    void item(ClassLiquidacion& l, const QString& ncm) {
        l.CaratulaSubRegimen(QStringLiteral("IC01"));
        l.CaratulaDivisasFOB(1);
        l.FOBTotalITEM(1000);
        l.GetMarcaImpuestosInternos(ncm);
        l.ObtenerBaseImponible();
        l.ObtenerBaseIVA();
    }
    static double valor417(ClassLiquidacion& l, QString& tasa, double& baseAplicada) {
        double valor = 0, manual = 0;
        QString tasaB;
        return l.ObtenerValorConcepto(QStringLiteral("417"), tasa, valor, baseAplicada, tasaB, manual, false);
    }

    UiHost::ScriptedHost host;
    QLocale anterior;
};

// The internal tax by the position's decree: "SINDEC" 1.3 times the effective
// rate (nominal 20: effective 25, 325 on 1000), "DEC290_00" plain (250), another
// decree 0 with the rate shown, no row nothing; the decree is read without its
// blanks, and the position with a quote is found like any other.
TEST_P(ImpuestosInternosTest, ImpuestoInternoPorDecreto) {
    struct Caso {
        const char* ncm;
        const char* decreto;
        double nominal, importe, base, porcentaje;
        const char* tasa;
    } casos[] = {
        {"8703.23.10.100H", "SINDEC", 20, 325, 1000, 20, "20"},
        {"2203.00.00.000A", "DEC290_00", 20, 250, 1000, 20, "20"},
        {"8703'23.10.100H", "OTRO", 20, 0, 1000, 20, "20"},
        {"0101.00.00.000X", "", 0, 0, 55, 0, "Vacio"},
    };
    ClassLiquidacion l;
    for (const auto& c : casos) {
        item(l, QLatin1String(c.ncm));
        EXPECT_EQ(l.ImpIntDecreto(), QLatin1String(c.decreto)) << c.ncm;
        EXPECT_DOUBLE_EQ(l.ImpIntTasaNominal(), c.nominal) << c.ncm;
        QString tasa = QStringLiteral("Vacio");
        double base = 55;
        EXPECT_DOUBLE_EQ(valor417(l, tasa, base), c.importe) << c.ncm;
        EXPECT_DOUBLE_EQ(base, c.base) << c.ncm;
        EXPECT_DOUBLE_EQ(l.ObtenerLqPorc(), c.porcentaje) << c.ncm;
        EXPECT_EQ(tasa, QLatin1String(c.tasa)) << c.ncm;
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// A Null rate keeps the decree with rate 0; a nominal rate of 100 is the
// division's error, raised to the caller.
TEST_P(ImpuestosInternosTest, TasaNulaYTasaCien) {
    ClassLiquidacion l;
    item(l, QStringLiteral("2402.20.00.000K"));
    EXPECT_EQ(l.ImpIntDecreto(), QStringLiteral("SINDEC"));
    EXPECT_EQ(l.ImpIntTasaNominal(), 0);
    QString tasa = QStringLiteral("Vacio");
    double base = 0;
    EXPECT_EQ(valor417(l, tasa, base), 0);

    item(l, QStringLiteral("9999.99.99.999Z"));
    tasa = QStringLiteral("Vacio");
    try {
        valor417(l, tasa, base);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 11);
    }
}

// One prepared statement serves every lookup of the object (one statement per
// lookup through the broker), also after the connections were closed; each
// lookup first forgets the previous position's values.
TEST_P(ImpuestosInternosTest, UnaSentenciaPorConsulta) {
    ClassLiquidacion l;
    const long antes = broker().SentenciasEjecutadas();
    l.GetMarcaImpuestosInternos(QStringLiteral("8703.23.10.100H"));
    EXPECT_EQ(l.ImpIntDecreto(), QStringLiteral("SINDEC"));
    l.GetMarcaImpuestosInternos(QStringLiteral("0101.00.00.000X"));
    EXPECT_EQ(l.ImpIntDecreto(), QString());
    EXPECT_EQ(l.ImpIntTasaNominal(), 0);
    EXPECT_EQ(broker().SentenciasEjecutadas() - antes, 2);

    broker().CloseAllDataConnection();
    l.GetMarcaImpuestosInternos(QStringLiteral("2203.00.00.000A"));
    EXPECT_EQ(l.ImpIntDecreto(), QStringLiteral("DEC290_00"));
    EXPECT_DOUBLE_EQ(l.ImpIntTasaNominal(), 20);
}

// Without the table the lookup says nothing and leaves no internal tax.
TEST_P(ImpuestosInternosTest, TablaInexistenteNoInforma) {
    ClassLiquidacion l;
    l.GetMarcaImpuestosInternos(QStringLiteral("8703.23.10.100H"));
    ASSERT_EQ(l.ImpIntDecreto(), QStringLiteral("SINDEC"));
    base().ejecutar(QStringLiteral("USUARIO"), QStringLiteral("drop table impuestos_internos"));
    l.GetMarcaImpuestosInternos(QStringLiteral("8703.23.10.100H"));
    EXPECT_EQ(l.ImpIntDecreto(), QString());
    EXPECT_EQ(l.ImpIntTasaNominal(), 0);
    ClassLiquidacion nueva;
    nueva.GetMarcaImpuestosInternos(QStringLiteral("8703.23.10.100H"));
    EXPECT_EQ(nueva.ImpIntDecreto(), QString());
    EXPECT_TRUE(host.mensajes.empty());
}

QUENDA_EN_AMBOS_MOTORES(ImpuestosInternosTest);

// A new database carries the demo position's internal tax.
class ImpuestosInternosDemoTest : public PruebaConBase {
protected:
    bool conDatosDemo() const override { return true; }
};

TEST_P(ImpuestosInternosDemoTest, DatosDemoTienenImpuestoInterno) {
    ClassLiquidacion l;
    l.GetMarcaImpuestosInternos(QStringLiteral("8703.23.10.100H"));
    EXPECT_EQ(l.ImpIntDecreto(), QStringLiteral("SINDEC"));
    EXPECT_GT(l.ImpIntTasaNominal(), 0);
}

QUENDA_EN_AMBOS_MOTORES(ImpuestosInternosDemoTest);

} // namespace
