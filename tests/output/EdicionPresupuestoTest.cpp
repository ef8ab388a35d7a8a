#include "PresupuestoDePrueba.h"

#include "output/FrmConceptos.h"
#include "output/FrmDatos.h"
#include "output/FrmLstDiv.h"
#include "output/FrmReferencias.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString kApp = QStringLiteral("QUENDA");
}

class EdicionPresupuestoTest : public PresupuestoDePrueba {
protected:
    void SetUp() override {
        PresupuestoDePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        base().ejecutar("INTERNOS", "insert into conpresu (concepto) values ('HONORARIOS'), ('FLETE'), ('D''ALESSIO')");
        base().ejecutar("INTERNOS", "insert into referencias (referencia) values ('ORDEN'), ('FACTURA')");
    }
    // The pick list answers with the named entry (Escape when empty).
    template <class T> void elegir(const QString& nombre) {
        host->modales.push_back([nombre](QDialog& d) {
            auto* f = dynamic_cast<T*>(&d);
            ASSERT_NE(f, nullptr);
            QListWidget* lista = f->template findChild<QListWidget*>();
            if (nombre.isEmpty()) {
                QTest::keyClick(lista, Qt::Key_Escape);
                return;
            }
            const auto hallados = lista->findItems(nombre, Qt::MatchExactly);
            ASSERT_EQ(hallados.size(), 1);
            lista->setCurrentItem(hallados.first());
            QTest::keyClick(lista, Qt::Key_Return);
        });
    }
    // The amount window answers with a value in pesos or dollars (Escape when empty).
    void monto(const QString& valor, bool dolares = false) {
        host->modales.push_back([valor, dolares](QDialog& d) {
            auto* f = dynamic_cast<FrmDatos*>(&d);
            ASSERT_NE(f, nullptr);
            if (valor.isEmpty()) {
                QTest::keyClick(f->TxtValor, Qt::Key_Escape);
                return;
            }
            if (dolares) f->Option2->setChecked(true);
            f->TxtValor->setText(valor);
            QTest::keyClick(f->TxtValor, Qt::Key_Return);
        });
    }
    QStringList presupuesto() {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select concepto, valorpeso, valordolar from itempresu where interno = 'Q-1' "
                                 "order by concepto");
        EntityStore::Lector l = cn->abrirLector();
        QStringList r;
        while (l.Siguiente())
            r << l.Texto(0) + QLatin1Char('=') + QString::number(l.Valor(1).toDouble()) + QLatin1Char('/') +
                     QString::number(l.Valor(2).toDouble());
        return r;
    }
    QStringList referencias() {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select referencia, valor from itemref where interno = 'Q-1' order by referencia");
        EntityStore::Lector l = cn->abrirLector();
        QStringList r;
        while (l.Siguiente())
            r << l.Texto(0) + QLatin1Char('=') + l.Texto(1);
        return r;
    }
};
QUENDA_EN_AMBOS_MOTORES(EdicionPresupuestoTest);

// F6: a concept in pesos and one in dollars are stored and listed; a concept already in the quote
// is refused before the amount window; an amount window left without an amount, or no concept
// chosen, adds nothing; a name with a quote is stored as it is.
TEST_P(EdicionPresupuestoTest, F6AgregaConceptos) {
    FrmPresupuesto* p = abrir();
    elegir<FrmConceptos>(QStringLiteral("HONORARIOS"));
    monto(QStringLiteral("1500"));
    QTest::keyClick(p->TxtEmail, Qt::Key_F6);
    elegir<FrmConceptos>(QStringLiteral("FLETE"));
    monto(QStringLiteral("120.5"), true);
    QTest::keyClick(p->Grd, Qt::Key_F6);
    EXPECT_EQ(presupuesto(), (QStringList{"FLETE=0/120.5", "HONORARIOS=1500/0"}));
    EXPECT_EQ(fila(p->Grd, 1), (QStringList{"FLETE", "00.00", "120.50"}));
    EXPECT_EQ(fila(p->Grd, 2), (QStringList{"HONORARIOS", "1500.00", "00.00"}));
    EXPECT_EQ(p->LbGastosOperativos->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(p->LbGastosOperativosDol->text(), QStringLiteral("120.50"));
    EXPECT_TRUE(host->mensajes.empty());

    host->limpiar();
    elegir<FrmConceptos>(QStringLiteral("HONORARIOS"));
    QTest::keyClick(p->Grd, Qt::Key_F6);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Este concepto ya existe en el presupuesto."));
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_EQ(host->modalesMostrados, QStringList{"FrmConceptos"});

    host->limpiar();
    elegir<FrmConceptos>(QStringLiteral("D'ALESSIO"));
    monto(QString());
    QTest::keyClick(p->Grd, Qt::Key_F6);
    elegir<FrmConceptos>(QString());
    QTest::keyClick(p->Grd, Qt::Key_F6);
    EXPECT_EQ(host->modalesMostrados, (QStringList{"FrmConceptos", "FrmDatos", "FrmConceptos"}));
    EXPECT_EQ(presupuesto().size(), 2);

    elegir<FrmConceptos>(QStringLiteral("D'ALESSIO"));
    monto(QStringLiteral("7"));
    QTest::keyClick(p->Grd, Qt::Key_F6);
    EXPECT_EQ(presupuesto(), (QStringList{"D'ALESSIO=7/0", "FLETE=0/120.5", "HONORARIOS=1500/0"}));
    EXPECT_EQ(host->punteros.back(), UiHost::vbArrow);
}

// F5: a duplicate is refused before the value is asked; an empty value asks whether to cancel
// (No asks again, Yes ends); the value is stored exactly as typed, quotes included.
TEST_P(EdicionPresupuestoTest, F5AgregaReferencias) {
    FrmPresupuesto* p = abrir();
    elegir<FrmReferencias>(QStringLiteral("ORDEN"));
    host->entradas = {QString(), QStringLiteral("USD 1.200")};
    host->respuestas = {UiHost::vbNo};
    QTest::keyClick(p, Qt::Key_F5);
    EXPECT_EQ(referencias(), QStringList{"ORDEN=USD 1.200"});
    EXPECT_EQ(host->entradasPedidas, (QStringList{"Ingrese el valor de ORDEN", "Ingrese el valor de ORDEN"}));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Desea cancelar la operación"));
    EXPECT_EQ(host->mensajes[0].botones(), UiHost::vbYesNo);
    EXPECT_EQ(fila(p->Grd2, 0), (QStringList{"ORDEN", "USD 1.200"}));

    host->limpiar();
    elegir<FrmReferencias>(QStringLiteral("ORDEN"));
    QTest::keyClick(p, Qt::Key_F5);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("La Referencia ya Existe!"));
    EXPECT_TRUE(host->entradasPedidas.isEmpty());

    host->limpiar();
    elegir<FrmReferencias>(QStringLiteral("FACTURA"));
    host->entradas = {std::nullopt};
    host->respuestas = {UiHost::vbYes};
    QTest::keyClick(p, Qt::Key_F5);
    EXPECT_EQ(referencias().size(), 1);

    elegir<FrmReferencias>(QStringLiteral("FACTURA"));
    host->entradas = {QStringLiteral("A-0001 'B' \"C\"")};
    QTest::keyClick(p->Grd2, Qt::Key_F5);
    EXPECT_EQ(referencias(), (QStringList{"FACTURA=A-0001 'B' \"C\"", "ORDEN=USD 1.200"}));
}

// Delete removes the selected concept or reference (not the last one, also after a document was
// built); on the blank row or an empty grid it does nothing.
TEST_P(EdicionPresupuestoTest, DeleteBorraLaFilaElegida) {
    base().ejecutar("INTERNOS", "insert into itempresu (interno, concepto, valorpeso, valordolar) values "
                                "('Q-1', 'A''S', 1, 0), ('Q-1', 'B', 2, 0), ('Q-1', 'C', 3, 0)");
    base().ejecutar("INTERNOS", "insert into itemref (interno, referencia, valor) values "
                                "('Q-1', 'R1', 'x'), ('Q-1', 'R2', 'y')");
    QDir().mkpath(Sistema::CarpetaPrograma() + QStringLiteral("seccion"));
    for (const QString& n : QDir(QStringLiteral(QUENDA_SECCION_DIR)).entryList({QStringLiteral("*.cpl")}))
        QFile::copy(QStringLiteral(QUENDA_SECCION_DIR "/") + n, Sistema::CarpetaPrograma() + QStringLiteral("seccion/") + n);
    FrmPresupuesto* p = abrir();
    p->Grd->setRow(1);
    p->Grd2->setRow(0);
    ASSERT_NE(p->LP_ArmarRep(QString(), 2), QStringLiteral("NO"));
    QTest::keyClick(p->Grd, Qt::Key_Delete);
    EXPECT_EQ(fila(p->Grd, 1), (QStringList{"B", "02.00", "00.00"}));
    EXPECT_EQ(p->Grd->Rows(), 3);
    QTest::keyClick(p->Grd2, Qt::Key_Delete);
    EXPECT_EQ(p->Grd2->Rows(), 1);
    EXPECT_EQ(fila(p->Grd2, 0), (QStringList{"R2", "y"}));
    QTest::keyClick(p->Grd2, Qt::Key_Delete);
    EXPECT_EQ(p->Grd2->Rows(), 0);
    QTest::keyClick(p->Grd2, Qt::Key_Delete);
    EXPECT_EQ(p->Grd2->Rows(), 0);

    base().ejecutar("INTERNOS", "delete from itempresu");
    p->Cargar();
    QTest::keyClick(p->Grd, Qt::Key_Delete);
    EXPECT_EQ(p->Grd->Rows(), 2);
    EXPECT_TRUE(host->mensajes.empty());
}

// Dropping a liquidation row lowers only the totals of its own obligation; a cell that is no
// number leaves that total; the only row leaves the fixed row alone. A new rate brings it back.
TEST_P(EdicionPresupuestoTest, QuitarFilaDeLiquidacion) {
    struct Caso {
        QString pgc;
        QStringList totales; // pay, guarantee, collect (pesos/dollars) after the drop
    };
    const QString q = QStringLiteral("Q-1");
    liq(q, "001", "UNA", 10, "P");
    liq(q, "002", "DOS", 20, "P");
    liq(q, "003", "TRES", 30, "G");
    liq(q, "004", "CUATRO", 40, "C");
    liq(q, "005", "CINCO", 50, "X");
    FrmPresupuesto* p = abrir();
    auto totales = [p] {
        return QStringList{p->LbGastosDespachoPeso->text(), p->LbGastosDespacho->text(), p->lbTotalGARPes->text(),
                           p->lbTOTALGARDol->text(), p->lbTOTALCOBPes->text(), p->lbTOTALCOBDol->text()};
    };
    ASSERT_EQ(totales(), (QStringList{"42.00", "30.00", "42.00", "30.00", "56.00", "40.00"}));
    auto quitar = [p](const QString& concepto) {
        for (int r = 1; r < p->GrdLiq->Rows(); ++r)
            if (p->GrdLiq->TextMatrix(r, 0) == concepto) p->GrdLiq->setRow(r);
        QTest::keyClick(p->GrdLiq, Qt::Key_Delete);
    };
    quitar(QStringLiteral("CINCO"));
    EXPECT_EQ(totales(), (QStringList{"42.00", "30.00", "42.00", "30.00", "56.00", "40.00"}));
    quitar(QStringLiteral("TRES"));
    EXPECT_EQ(totales(), (QStringList{"42.00", "30.00", "00.00", "00.00", "56.00", "40.00"}));
    quitar(QStringLiteral("CUATRO"));
    EXPECT_EQ(totales(), (QStringList{"42.00", "30.00", "00.00", "00.00", "00.00", "00.00"}));
    // A cell that is no number leaves its total ("DOS": 20 dollars, its pesos made unreadable).
    p->GrdLiq->setTextMatrix(1, 2, QStringLiteral("abc"));
    quitar(QStringLiteral("DOS"));
    EXPECT_EQ(totales(), (QStringList{"42.00", "10.00", "00.00", "00.00", "00.00", "00.00"}));
    ASSERT_EQ(p->GrdLiq->Rows(), 2);
    quitar(p->GrdLiq->TextMatrix(1, 0));
    EXPECT_EQ(totales(), (QStringList{"28.00", "00.00", "00.00", "00.00", "00.00", "00.00"}));
    EXPECT_EQ(p->GrdLiq->Rows(), 1);
    QTest::keyClick(p->GrdLiq, Qt::Key_Delete);
    EXPECT_EQ(p->GrdLiq->Rows(), 1);

    // A new rate loads the carátula part again: every row back; an unsaved amount on account is replaced.
    p->txtAcuenta->setText(QStringLiteral("99"));
    p->TxtPase->setText(QStringLiteral("2"));
    QTest::keyClick(p->TxtPase, Qt::Key_Return);
    EXPECT_EQ(p->GrdLiq->Rows(), 6);
    EXPECT_EQ(totales(), (QStringList{"60.00", "30.00", "60.00", "30.00", "80.00", "40.00"}));
    EXPECT_EQ(p->txtAcuenta->text(), QStringLiteral("0"));
    EXPECT_TRUE(host->mensajes.empty());
}

// A rate typed with either separator is shown with six decimals in the user's form, stored as
// shown and used for every peso amount; a text that is no number changes nothing.
TEST_P(EdicionPresupuestoTest, NuevoTipoDeCambio) {
    struct Caso {
        QLocale local;
        QString tipeado, mostrado, pesos;
    };
    const Caso casos[] = {
        {QLocale(QLocale::Spanish, QLocale::Argentina), "2,5", "02,500000", "25,00"},
        {QLocale(QLocale::Spanish, QLocale::Argentina), "2.5", "02,500000", "25,00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2.5", "02.500000", "25.00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2,5", "02.500000", "25.00"},
    };
    liq(QStringLiteral("Q-1"), "001", "UNA", 10, "P");
    for (const Caso& c : casos) {
        LocalTemporal l(c.local);
        UserSettings::DeleteSetting(kApp, QStringLiteral("PRESUPUESTO"));
        FrmPresupuesto* p = abrir();
        p->TxtPase->setText(c.tipeado);
        QTest::keyClick(p->TxtPase, Qt::Key_Return);
        EXPECT_EQ(p->TxtPase->text(), c.mostrado) << c.tipeado.toStdString();
        EXPECT_EQ(ajuste(QStringLiteral("PASE")), c.mostrado);
        EXPECT_EQ(p->GrdLiq->TextMatrix(1, 2), c.pesos);
        EXPECT_EQ(p->LbGastosDespachoPeso->text(), c.pesos);
        // The next opening starts from the stored rate.
        p = abrir();
        EXPECT_EQ(p->TxtPase->text(), c.mostrado);
    }
    FrmPresupuesto* p = abrir();
    p->TxtPase->setText(QStringLiteral("abc"));
    QTest::keyClick(p->TxtPase, Qt::Key_Return);
    EXPECT_EQ(p->TxtPase->text(), QStringLiteral("abc"));
    EXPECT_EQ(ajuste(QStringLiteral("PASE")), QStringLiteral("02.500000"));
    EXPECT_EQ(p->GrdLiq->TextMatrix(1, 2), QStringLiteral("25.00"));
    EXPECT_TRUE(host->mensajes.empty());
}

// "Comentarios" edits the comment of the quote's own interno.
TEST_P(EdicionPresupuestoTest, BotonComentarios) {
    FrmPresupuesto* p = abrir();
    host->modales.push_back([](QDialog& d) {
        auto* f = dynamic_cast<FrmLstDiv*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->interno, QStringLiteral("Q-1"));
        f->TxtCom->setPlainText(QStringLiteral("uno\ndos"));
        QTest::keyClick(f->TxtCom, Qt::Key_Escape);
    });
    QTest::mouseClick(p->cmdComent, Qt::LeftButton);
    EXPECT_EQ(base().valor("SYSTABLAS", "select coment from coment where interno = 'Q-1'").toString(),
              QStringLiteral("uno\ndos"));
}
