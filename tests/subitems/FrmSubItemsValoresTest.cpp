#include "VentanaSubItemsDePrueba.h"

#include "LocalTemporal.h"
#include "platform/UserSettings.h"
#include "subitems/FrmSubItems.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// Quantity, unit price and FOB total of the sub-item window, typed with real
// keys under a "." and a "," locale, and the entry mode kept per user.
class FrmSubItemsValoresTest : public VentanaSubItemsDePrueba {
protected:
    void SetUp() override {
        VentanaSubItemsDePrueba::SetUp();
        if (IsSkipped()) return;
        Global::gSbtFuncionCargaPor = true;
        f = abrir();
        ASSERT_NE(f, nullptr);
    }
    void TearDown() override {
        Global::gSbtFuncionCargaPor = false;
        VentanaSubItemsDePrueba::TearDown();
    }
    void vaciar() {
        for (QLineEdit* c : {f->TxtUnidad, f->TxtCantidad, f->TxtUnitario, f->TxtFobTotal, f->TxtValorsobreestadistica})
            c->clear();
        f->PonerEtiqueta(f->LbCodigoEstadistica, QStringLiteral("07"));
        f->TxtUnidad->setText(QStringLiteral("07"));
    }
    FrmSubItems* f = nullptr;
};
QUENDA_EN_AMBOS_MOTORES(FrmSubItemsValoresTest);

namespace {
// A number text of the cases written with "." in the locale's separator.
QString local(const char* texto) {
    return QString::fromLatin1(texto).replace(QLatin1Char('.'), QLocale().decimalPoint());
}
} // namespace

// Each case: the mode, what is typed into which box key by key, and what the
// watched box shows after each key.
TEST_P(FrmSubItemsValoresTest, SecuenciasTipeadas) {
    enum Caja { Cantidad, Unitario, Total };
    struct Paso {
        Caja caja;
        QString teclas; // "." stands for the locale's decimal separator, "<" for Backspace, "|" for Enter
        Caja mirada;
        std::vector<const char*> despues;
    };
    struct Caso {
        const char* nombre;
        bool unitario;
        std::vector<Paso> pasos;
    };
    const Caso casos[] = {
        {"cantidad y luego unitario", true,
         {{Cantidad, "10", Total, {"", ""}}, {Unitario, "2.5", Total, {"20.00", "20.00", "25.00"}}}},
        {"unitario y luego cantidad", true,
         {{Unitario, "2.5", Total, {"", "", ""}}, {Cantidad, "10", Total, {"02.50", "25.00"}}}},
        {"modo total", false, {{Cantidad, "4", Total, {""}}, {Total, "100", Unitario, {"00.25000", "02.50000", "25.00000"}},
                               {Total, "|", Total, {"100.00"}}}},
        {"modo unitario", true, {{Cantidad, "3", Total, {""}}, {Unitario, "2.5", Total, {"06.00", "06.00", "07.50"}}}},
        {"letras en el unitario", true, {{Cantidad, "3", Total, {""}}, {Unitario, "ab5", Total, {"", "", ""}}}},
        {"cantidad cero, total", false, {{Cantidad, "0", Total, {""}}, {Total, "5", Unitario, {""}}}},
        {"cantidad cero, unitario", true, {{Cantidad, "0", Total, {""}}, {Unitario, "5", Total, {"00.00"}}}},
        {"vaciar total y cantidad", false,
         {{Cantidad, "2", Total, {""}}, {Total, "5", Unitario, {"02.50000"}}, {Total, "<", Unitario, {""}},
          {Cantidad, "<", Total, {"000"}}}},
        {"cantidad cambiada tras el total", false,
         {{Cantidad, "3", Total, {""}}, {Total, "1", Unitario, {"00.33333"}},
          {Cantidad, "000", Total, {"10.00", "100.00", "999.99"}}}},
    };
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Spanish, QLocale::Argentina)}) {
        LocalTemporal localTemporal(l);
        for (const Caso& c : casos) {
            vaciar();
            (c.unitario ? f->opFobUnitario : f->opFobTotal)->click();
            QLineEdit* cajas[] = {f->TxtCantidad, f->TxtUnitario, f->TxtFobTotal};
            for (const Paso& p : c.pasos) {
                for (int i = 0; i < p.teclas.size(); ++i) {
                    const QChar t = p.teclas.at(i);
                    if (t == QLatin1Char('<'))
                        QTest::keyClick(cajas[p.caja], Qt::Key_Backspace);
                    else if (t == QLatin1Char('|'))
                        QTest::keyClick(cajas[p.caja], Qt::Key_Return);
                    else
                        QTest::keyClick(cajas[p.caja], t == QLatin1Char('.') ? QLocale().decimalPoint().at(0).toLatin1()
                                                                              : t.toLatin1());
                    EXPECT_EQ(cajas[p.mirada]->text(), local(p.despues[static_cast<size_t>(i)]))
                        << c.nombre << " " << l.name().toStdString() << " key " << i;
                }
            }
        }
    }
    EXPECT_TRUE(host->mensajes.empty());
}

// Declared unit 01 with another statistical unit: the quantity follows the
// statistical quantity; with equal units the statistical quantity follows it.
TEST_P(FrmSubItemsValoresTest, CantidadYUnidadEstadistica) {
    vaciar();
    f->opFobUnitario->click();
    f->TxtUnidad->setText(QStringLiteral("01"));
    f->PonerEtiqueta(f->LbCodigoEstadistica, QStringLiteral("05"));
    f->TxtValorsobreestadistica->setText(QStringLiteral("12"));
    QTest::keyClick(f->TxtCantidad, '7');
    EXPECT_EQ(f->TxtCantidad->text(), QStringLiteral("12"));
    vaciar();
    QTest::keyClicks(f->TxtCantidad, QStringLiteral("8"));
    EXPECT_EQ(f->TxtValorsobreestadistica->text(), QStringLiteral("8"));
    // Enter in the quantity and leaving the unit price write their formats.
    const QLocale punto(QLocale::English, QLocale::UnitedStates);
    LocalTemporal localTemporal(punto);
    QTest::keyClick(f->TxtCantidad, Qt::Key_Return);
    EXPECT_EQ(f->TxtCantidad->text(), QStringLiteral("08.00"));
    f->TxtUnitario->setText(QStringLiteral("1.5"));
    salir(f->TxtUnitario);
    EXPECT_EQ(f->TxtUnitario->text(), QStringLiteral("01.50000"));
    f->TxtFobTotal->setText(QStringLiteral("3"));
    salir(f->TxtFobTotal);
    EXPECT_EQ(f->TxtFobTotal->text(), QStringLiteral("03.00"));
}

// The entry mode: choosing the unit price stores "U" and the next window
// starts in it; with the choice switched off both boxes stay enabled.
TEST_P(FrmSubItemsValoresTest, ModoDeCarga) {
    auto guardado = [] {
        return UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("FLAGS"), QStringLiteral("CARGASBTPOR"));
    };
    // Loading selected the total and stored it again.
    EXPECT_TRUE(f->opFobTotal->isChecked());
    EXPECT_EQ(guardado(), QStringLiteral("F"));
    EXPECT_FALSE(f->TxtUnitario->isEnabled());
    f->opFobUnitario->click();
    EXPECT_EQ(guardado(), QStringLiteral("U"));
    EXPECT_EQ(Global::gCargaSbtPor, QStringLiteral("U"));
    EXPECT_TRUE(f->TxtUnitario->isEnabled());
    EXPECT_FALSE(f->TxtFobTotal->isEnabled());

    auto reabrir = [&] {
        ASSERT_TRUE(f->CerrarComoEscape());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete FrmDetalleInterno::Existente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = abrir();
        ASSERT_NE(f, nullptr);
    };
    reabrir();
    EXPECT_TRUE(f->opFobUnitario->isChecked());
    EXPECT_FALSE(f->TxtFobTotal->isEnabled());
    EXPECT_TRUE(f->TxtUnitario->isEnabled());

    Global::gSbtFuncionCargaPor = false;
    reabrir();
    EXPECT_FALSE(f->opFobUnitario->isChecked());
    EXPECT_FALSE(f->opFobTotal->isChecked());
    EXPECT_FALSE(f->opFobUnitario->isEnabled());
    EXPECT_FALSE(f->opFobTotal->isEnabled());
    EXPECT_TRUE(f->TxtFobTotal->isEnabled());
    EXPECT_TRUE(f->TxtUnitario->isEnabled());
    EXPECT_EQ(guardado(), QStringLiteral("U"));
}
