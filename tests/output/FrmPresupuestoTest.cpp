#include "MedidaDelMarco.h"
#include "PresupuestoDePrueba.h"

#include "app/ArchivosINI.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QRadioButton>

class FrmPresupuestoTest : public PresupuestoDePrueba {};
QUENDA_EN_AMBOS_MOTORES(FrmPresupuestoTest);

namespace {
const QString kApp = QStringLiteral("QUENDA");
QString flag() {
    return UserSettings::GetSetting(kApp, QStringLiteral("FLAGS"), QStringLiteral("XOUTLOOK"));
}
} // namespace

// A first opening stores the rate 1.40 and the line 0 and shows the rate with the user's separator;
// a stored rate shows as stored.
TEST_P(FrmPresupuestoTest, PrimeraAperturaGuardaPaseYLinea) {
    struct Caso {
        QLocale local;
        QString guardado, esperado, guardadoDespues;
    };
    const Caso casos[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "", "01.400000", "1.40"},
        {QLocale(QLocale::Spanish, QLocale::Argentina), "", "01,400000", "1.40"},
        {QLocale(QLocale::Spanish, QLocale::Argentina), "02,500000", "02,500000", "02,500000"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "3.25", "03.250000", "3.25"},
    };
    for (const Caso& c : casos) {
        LocalTemporal l(c.local);
        UserSettings::DeleteSetting(kApp, QStringLiteral("PRESUPUESTO"));
        if (!c.guardado.isEmpty())
            UserSettings::SaveSetting(kApp, QStringLiteral("PRESUPUESTO"), QStringLiteral("PASE"), c.guardado);
        FrmPresupuesto* p = abrir();
        EXPECT_EQ(p->TxtPase->text(), c.esperado);
        EXPECT_EQ(ajuste(QStringLiteral("PASE")), c.guardadoDespues);
        EXPECT_EQ(ajuste(QStringLiteral("LINEA")), QStringLiteral("0"));
        EXPECT_EQ(p->CbLineas->currentText(), QStringLiteral("0"));
    }
    EXPECT_TRUE(host->mensajes.empty());
}

// The header, the values with their factors and the taxable base: "EC" and "EG" sub-regimes
// (in any case) leave freight and insurance out.
TEST_P(FrmPresupuestoTest, BaseImponibleSegunSubregimen) {
    Global::gArchivoINI = base().carpeta() + QStringLiteral("QUENDA.ini");
    ArchivosINI::EscribirINI(QStringLiteral("SMTP"), QStringLiteral("EMAIL"), QStringLiteral("ofi@example.com"),
                             Global::gArchivoINI);
    ArchivosINI::EscribirINI(QStringLiteral("SMTP"), QStringLiteral("SERVER"), QStringLiteral("mail:2525"),
                             Global::gArchivoINI);
    grupo(QStringLiteral("Q-1"), 1, 600);
    grupo(QStringLiteral("Q-1"), 2, 400);
    const std::pair<QString, QString> casos[] = {
        {"IC01", "1620.00"}, // 1000 x 1.5 + 100 x 1 + 10 x 2
        {"ec02", "1500.00"},
        {"EG02", "1500.00"},
    };
    for (const auto& [subregimen, base] : casos) {
        this->base().ejecutar("INTERNOS", "update caratula set idsubreg = ? where interno = 'Q-1'", {subregimen});
        FrmPresupuesto* p = abrir();
        EXPECT_EQ(p->LbBaseImp->text(), base) << subregimen.toStdString();
        EXPECT_EQ(p->LbFOB->text(), QStringLiteral("1000.00"));
        EXPECT_EQ(p->LbPaseFob->text(), QStringLiteral("01.500000"));
        EXPECT_EQ(p->LbFlete->text(), QStringLiteral("100.00"));
        EXPECT_EQ(p->LbPaseSeguro->text(), QStringLiteral("02.000000"));
        EXPECT_EQ(p->LbDespachante->text(), QStringLiteral("PEREZ MARIA"));
        EXPECT_EQ(p->LbCliente->text(), QStringLiteral("DISTRIBUIDORA SA"));
        EXPECT_EQ(p->LbCLIDOM->text(), QStringLiteral("CORRIENTES 1234"));
        EXPECT_EQ(p->TxtEmail->text(), QStringLiteral("compras@example.com"));
        EXPECT_EQ(p->LbInterno->text(), QStringLiteral("Q-1"));
    }
    EXPECT_EQ(Global::gMailRemitente, QStringLiteral("ofi@example.com"));
    EXPECT_EQ(Global::gMailServidor, QStringLiteral("mail:2525"));
    EXPECT_EQ(Global::gMailNombreRemitente, QStringLiteral("PEREZ MARIA"));
    EXPECT_EQ(Global::gMailNombreDestinatario, QStringLiteral("DISTRIBUIDORA SA"));
    EXPECT_EQ(Global::gMailDestinatario, QStringLiteral("compras@example.com"));
    EXPECT_TRUE(host->mensajes.empty());
}

// Header adjustments of 0: the items' own are summed, item 0 and values that are no number
// left out; header adjustments above 0 are shown as they are and enter the base at the FOB factor.
TEST_P(FrmPresupuestoTest, AjustesDeCaratulaODeItems) {
    const bool sqlite = GetParam() == EntityStore::Motor::SQLite;
    const QVariantList items[] = {{0, 99, 99}, {1, 10, 4}, {2, QVariant(), 1}};
    for (const QVariantList& i : items)
        base().ejecutar("INTERNOS", "insert into item (interno, id, ajusteded, ajusteinc) values ('Q-1', ?, ?, ?)", i);
    // The embedded engine keeps a text in a number column, as the original files could.
    if (sqlite) base().ejecutar("INTERNOS", "insert into item (interno, id, ajusteded) values ('Q-1', 3, 'abc')");
    FrmPresupuesto* p = abrir();
    EXPECT_EQ(p->LbAjDed->text(), QStringLiteral("10.00"));
    EXPECT_EQ(p->LbAjInc->text(), QStringLiteral("05.00"));
    // no groups (FOB 0) + 100 x 1 + 10 x 2 + 5 x 1.5 - 10 x 1.5
    EXPECT_EQ(p->LbBaseImp->text(), QStringLiteral("112.50"));

    base().ejecutar("INTERNOS", "update caratula set ajusteincluir = 20, ajustededucir = NULL where interno = 'Q-1'");
    p = abrir();
    EXPECT_EQ(p->LbAjInc->text(), QStringLiteral("20.00"));
    EXPECT_EQ(p->LbAjDed->text(), QStringLiteral("00.00"));
    EXPECT_EQ(p->LbBaseImp->text(), QStringLiteral("150.00")); // 120 + 20 x 1.5
    EXPECT_TRUE(host->mensajes.empty());
}

// The liquidation by obligation: to pay, to guarantee, to collect, each by concept; the bases
// never show; another letter and a missing obligation show but add to no total.
TEST_P(FrmPresupuestoTest, LiquidacionPorObligacion) {
    UserSettings::SaveSetting(kApp, QStringLiteral("PRESUPUESTO"), QStringLiteral("PASE"), QStringLiteral("2"));
    const QString q = QStringLiteral("Q-1");
    liq(q, "010", "DERECHOS", 100.125, "P");
    liq(q, "011", "ESTADISTICA", 5, "P");
    liq(q, "020", "IVA", 50, "G");
    liq(q, "030", "GANANCIAS", 30, "C");
    liq(q, "040", "DIGITALIZACION", 7, "D");
    liq(q, "050", "SIN OBLIGACION", 3, QVariant());
    liq(q, "###baseimp", "BASE IMPONIBLE", 1000, "P");
    liq(q, "###baseiva", "BASE IVA", 1234.5, "");
    liq(QStringLiteral("OTRO"), "010", "DERECHOS", 999, "P");
    FrmPresupuesto* p = abrir();
    ASSERT_EQ(p->GrdLiq->Rows(), 7);
    EXPECT_EQ(fila(p->GrdLiq, 0), (QStringList{"Concepto", "PGC", "Peso", "Dolar"}));
    EXPECT_EQ(fila(p->GrdLiq, 1), (QStringList{"DERECHOS", "P", "200.25", "100.13"}));
    EXPECT_EQ(fila(p->GrdLiq, 2), (QStringList{"ESTADISTICA", "P", "10.00", "05.00"}));
    EXPECT_EQ(fila(p->GrdLiq, 3), (QStringList{"IVA", "G", "100.00", "50.00"}));
    EXPECT_EQ(fila(p->GrdLiq, 4), (QStringList{"DIGITALIZACION", "D", "14.00", "07.00"}));
    EXPECT_EQ(fila(p->GrdLiq, 5), (QStringList{"GANANCIAS", "C", "60.00", "30.00"}));
    EXPECT_EQ(fila(p->GrdLiq, 6), (QStringList{"SIN OBLIGACION", "", "06.00", "03.00"}));
    EXPECT_EQ(p->LbGastosDespachoPeso->text(), QStringLiteral("210.25"));
    EXPECT_EQ(p->LbGastosDespacho->text(), QStringLiteral("105.13"));
    EXPECT_EQ(p->lbTotalGARPes->text(), QStringLiteral("100.00"));
    EXPECT_EQ(p->lbTOTALGARDol->text(), QStringLiteral("50.00"));
    EXPECT_EQ(p->lbTOTALCOBPes->text(), QStringLiteral("60.00"));
    EXPECT_EQ(p->lbTOTALCOBDol->text(), QStringLiteral("30.00"));
    EXPECT_EQ(p->LbBaseIVA->text(), QStringLiteral("1234.50"));
    EXPECT_EQ(p->GrdLiq->Row(), 1);
}

// Nothing to show: the fixed row and one blank row in each grid, every total 00.00 with the
// user's separator, the IVA base "0", no reference row.
TEST_P(FrmPresupuestoTest, SinFilasQuedanFilaFijaYBlanca) {
    LocalTemporal l(QLocale(QLocale::Spanish, QLocale::Argentina));
    FrmPresupuesto* p = abrir();
    EXPECT_EQ(p->GrdLiq->Rows(), 2);
    EXPECT_EQ(fila(p->GrdLiq, 1), (QStringList{"", "", "", ""}));
    for (QLabel* t : {p->LbGastosDespachoPeso, p->LbGastosDespacho, p->lbTotalGARPes, p->lbTOTALGARDol,
                      p->lbTOTALCOBPes, p->lbTOTALCOBDol, p->LbGastosOperativos, p->LbGastosOperativosDol})
        EXPECT_EQ(t->text(), QStringLiteral("00,00")) << t->objectName().toStdString();
    EXPECT_EQ(p->LbBaseIVA->text(), QStringLiteral("0"));
    EXPECT_EQ(p->Grd->Rows(), 2);
    EXPECT_EQ(fila(p->Grd, 0), (QStringList{"Concepto", "Pesos", "Dolar"}));
    EXPECT_EQ(p->Grd2->Rows(), 0);
    EXPECT_EQ(p->txtAcuenta->text(), QStringLiteral("0"));
    EXPECT_TRUE(host->mensajes.empty());
}

// Own concepts and references of this interno only, by name, with their totals.
TEST_P(FrmPresupuestoTest, ConceptosYReferenciasDelInterno) {
    base().ejecutar("INTERNOS", "insert into itempresu (interno, concepto, valorpeso, valordolar) values "
                                "('Q-1', 'HONORARIOS', 1500, 0), ('Q-1', 'FLETE', 0, 120.5), ('Q-2', 'X', 9, 9)");
    base().ejecutar("INTERNOS", "insert into itemref (interno, referencia, valor) values "
                                "('Q-1', 'ORDEN', ' OC-1 '), ('Q-1', 'FACTURA', 'A-0001'), ('Q-2', 'X', 'Y')");
    FrmPresupuesto* p = abrir();
    ASSERT_EQ(p->Grd->Rows(), 3);
    EXPECT_EQ(fila(p->Grd, 1), (QStringList{"FLETE", "00.00", "120.50"}));
    EXPECT_EQ(fila(p->Grd, 2), (QStringList{"HONORARIOS", "1500.00", "00.00"}));
    EXPECT_EQ(p->LbGastosOperativos->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(p->LbGastosOperativosDol->text(), QStringLiteral("120.50"));
    ASSERT_EQ(p->Grd2->Rows(), 2);
    EXPECT_EQ(fila(p->Grd2, 0), (QStringList{"FACTURA", "A-0001"}));
    EXPECT_EQ(fila(p->Grd2, 1), (QStringList{"ORDEN", "OC-1"}));
    EXPECT_EQ(p->Grd2->Row(), 0);
}

// A carátula without client (or with a CUIT not found) after one with a client: empty
// fields and an empty hand-over, never the earlier client.
TEST_P(FrmPresupuestoTest, SinClienteNoQuedaElAnterior) {
    crearCaratula(QStringLiteral("Q-2"), QStringLiteral("IC01"), QVariant());
    crearCaratula(QStringLiteral("Q-3"), QStringLiteral("IC01"), QStringLiteral("99999999999"));
    for (const QString& interno : {QStringLiteral("Q-2"), QStringLiteral("Q-3")}) {
        abrir(QStringLiteral("Q-1"));
        ASSERT_EQ(Global::gMailDestinatario, QStringLiteral("compras@example.com"));
        FrmPresupuesto* p = abrir(interno);
        EXPECT_EQ(p->LbCliente->text(), QString());
        EXPECT_EQ(p->LbCLIDOM->text(), QString());
        EXPECT_EQ(p->TxtEmail->text(), QString());
        EXPECT_EQ(Global::gMailDestinatario, QString());
        EXPECT_EQ(Global::gMailNombreDestinatario, QString());
        EXPECT_EQ(p->LbDespachante->text(), QStringLiteral("PEREZ MARIA"));
    }
}

// A missing carátula is reported and nothing else is filled.
TEST_P(FrmPresupuestoTest, InternoInexistente) {
    FrmPresupuesto* p = abrir(QStringLiteral("NO-EXISTE"));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("No se encontro interno!"));
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(p->LbBaseImp->text(), QString());
}

// Escape stores the sending method and the amount on account (a text that is no number as 0)
// and closes; the close box stores nothing.
TEST_P(FrmPresupuestoTest, EscapeGuardaYCierraCerrarNoGuarda) {
    auto factura6 = [this] {
        return base().valor("INTERNOS", "select factura6 from caratula where interno = 'Q-1'").toDouble();
    };
    struct Caso {
        QString tipeado;
        double guardado;
    };
    for (const Caso& c : {Caso{"1234.567", 1234.57}, Caso{"abc", 0}, Caso{"", 0}, Caso{"-5", -5}}) {
        FrmPresupuesto* p = abrir();
        p->opSMTP->setChecked(true);
        p->txtAcuenta->setText(c.tipeado);
        QTest::keyClick(p->txtAcuenta, Qt::Key_Escape);
        EXPECT_EQ(FrmPresupuesto::Existente(), nullptr);
        EXPECT_DOUBLE_EQ(factura6(), c.guardado) << c.tipeado.toStdString();
        EXPECT_EQ(flag(), QStringLiteral("N"));
    }
    base().ejecutar("INTERNOS", "update caratula set factura6 = 77 where interno = 'Q-1'");
    FrmPresupuesto* p = abrir();
    EXPECT_EQ(p->txtAcuenta->text(), QStringLiteral("77"));
    EXPECT_FALSE(p->opOutLook->isChecked());
    p->opOutLook->setChecked(true);
    p->txtAcuenta->setText(QStringLiteral("5"));
    p->close();
    EXPECT_DOUBLE_EQ(factura6(), 77);
    EXPECT_EQ(flag(), QStringLiteral("N"));

    p = abrir();
    p->opOutLook->setChecked(true);
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_EQ(flag(), QStringLiteral("S"));
    p = abrir();
    EXPECT_TRUE(p->opOutLook->isChecked());
}

// The quote shows whole in the main window's area, nothing in it cut.
TEST_P(FrmPresupuestoTest, CabeEnElMarco) {
    FrmPresupuesto* p = abrir();
    EXPECT_TRUE(MedidaDelMarco::CabeEnElMarco(p));
    cerrar();
}
