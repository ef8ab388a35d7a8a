#include "app/Global.h"

#include "platform/AppError.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Dollar amounts of the carátula: product formatted "00.00", "0" for a zero product, overflow raised.
TEST(GlobalProcsTest, MultiplicarImporteYPorcentaje) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    struct Caso {
        double a, b;
        const char* esperado;
    } casos[] = {
        {100, 0, "0"}, {1000, 3.5, "3500,00"}, {0.5, 0.5, "00,25"}, {1.005, 1, "01,01"}, {-2, 1.5, "-03,00"}};
    for (auto c : casos)
        EXPECT_EQ(Global::MultiplicarImporte(c.a, c.b), QLatin1String(c.esperado)) << c.a << "*" << c.b;
    double grande = 1e308, diez = 10;
    EXPECT_THROW(Global::MultiplicarImporte(grande, diez), AppError);

    struct Porcentaje {
        double valor, porcentaje, esperado;
    } porcentajes[] = {{1000, 1.5, 15}, {33.33, 10, 3.33}, {267.5, 1, 2.68}, {0, 21, 0}};
    for (auto p : porcentajes)
        EXPECT_DOUBLE_EQ(Global::CalcularPorcentaje(p.valor, p.porcentaje), p.esperado)
            << p.valor << "%" << p.porcentaje;
    QLocale::setDefault(antes);
}

// Folders end with "/" so that file names are appended directly.
TEST(GlobalProcsTest, AgregarBarra) {
    EXPECT_EQ(Global::AgregarBarra(QString()), QStringLiteral("/"));
    EXPECT_EQ(Global::AgregarBarra(QStringLiteral("/datos")), QStringLiteral("/datos/"));
    EXPECT_EQ(Global::AgregarBarra(QStringLiteral("/datos/")), QStringLiteral("/datos/"));
}

// The IVA and income-tax lists store their codes by position and find positions by exact code.
TEST(GlobalProcsTest, OpcionesIVAyGanancias) {
    const char* iva[] = {"NOCONTESTA", "NO_VALIDA", "IVAAD1", "IVAAD2"};
    const char* ganancias[] = {"NOCONTESTA", "NO_VALIDA", "COMERC", "BDEUSO", "USOPAR"};
    for (short i = 0; i < 4; ++i) {
        EXPECT_EQ(Global::GetCodigoIVAByIndex(i), QLatin1String(iva[i]));
        EXPECT_EQ(Global::GetIndexIVAByCodigo(QLatin1String(iva[i])), i);
    }
    for (short i = 0; i < 5; ++i) {
        EXPECT_EQ(Global::GetCodigoGananciasByIndex(i), QLatin1String(ganancias[i]));
        EXPECT_EQ(Global::GetIndexGananciasByCodigo(QLatin1String(ganancias[i])), i);
    }
    EXPECT_EQ(Global::GetCodigoIVAByIndex(-1), QString());
    EXPECT_EQ(Global::GetCodigoIVAByIndex(4), QString());
    EXPECT_EQ(Global::GetCodigoGananciasByIndex(5), QString());
    EXPECT_EQ(Global::GetIndexGananciasByCodigo(QStringLiteral("comerc")), -1);
    EXPECT_EQ(Global::GetIndexIVAByCodigo(QStringLiteral("COMERC")), -1);
}

namespace {
// A sub-item-like window: catalogue and article boxes, a description box, a
// combo with an edit part and a spin box, a hidden section.
struct Ventana {
    Ventana() {
        auto* l = new QVBoxLayout(&w);
        for (const char* n : {"TxtIdCatalogo", "TxtCatalogo", "txtIdArticulo", "TxtCantidad"}) {
            auto* t = new QLineEdit(QStringLiteral("x"), &w);
            t->setObjectName(QLatin1String(n));
            l->addWidget(t);
        }
        desc = new QPlainTextEdit(QStringLiteral("descripcion"), &w);
        l->addWidget(desc);
        combo = new QComboBox(&w);
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("combo"));
        l->addWidget(combo);
        spin = new QSpinBox(&w);
        l->addWidget(spin);
        oculto = new QLineEdit(QStringLiteral("oculto"), &w);
        oculto->setObjectName(QStringLiteral("TxtOculto"));
        l->addWidget(oculto);
        oculto->hide();
    }
    QLineEdit* caja(const char* n) { return w.findChild<QLineEdit*>(QLatin1String(n)); }
    QDialog w;
    QPlainTextEdit* desc;
    QComboBox* combo;
    QSpinBox* spin;
    QLineEdit* oculto;
};
} // namespace

// Clearing the entry boxes keeps the catalogue box, and the article boxes too with "SbtMantCodart".
TEST(GlobalProcsTest, LimpiarTextBoxes) {
    for (bool mantener : {false, true}) {
        Ventana v;
        Global::gSbtMantCodart = mantener;
        Global::LimpiarTextBoxes(&v.w);
        EXPECT_EQ(v.caja("TxtIdCatalogo")->text(), QStringLiteral("x"));
        EXPECT_EQ(v.caja("TxtCatalogo")->text(), mantener ? QStringLiteral("x") : QString());
        EXPECT_EQ(v.caja("txtIdArticulo")->text(), mantener ? QStringLiteral("x") : QString());
        EXPECT_EQ(v.caja("TxtCantidad")->text(), QString());
        EXPECT_EQ(v.desc->toPlainText(), QString());
        EXPECT_EQ(v.combo->currentText(), QStringLiteral("combo"));
    }
    Global::gSbtMantCodart = false;
}

// Switching boxes off touches text boxes only; the highest tab position counts visible boxes only.
TEST(GlobalProcsTest, HabilitarYTabIndex) {
    Ventana v;
    Global::HabilitarTextBoxes(&v.w, false);
    EXPECT_FALSE(v.caja("TxtCantidad")->isEnabled());
    EXPECT_FALSE(v.desc->isEnabled());
    EXPECT_TRUE(v.combo->isEnabled());
    EXPECT_TRUE(v.combo->lineEdit()->isEnabled());
    EXPECT_TRUE(v.spin->isEnabled());
    Global::HabilitarTextBoxes(&v.w, true);
    EXPECT_TRUE(v.caja("TxtCantidad")->isEnabled());

    EXPECT_EQ(Global::ObtenerMaximoTabIndex(&v.w), 0); // window not shown yet
    v.w.show();
    EXPECT_EQ(Global::ObtenerMaximoTabIndex(&v.w), Global::TabIndex(v.desc));
    EXPECT_LT(Global::TabIndex(v.caja("TxtCantidad")), Global::TabIndex(v.desc));
    EXPECT_LT(Global::TabIndex(v.desc), Global::TabIndex(v.oculto));
    v.oculto->show();
    EXPECT_EQ(Global::ObtenerMaximoTabIndex(&v.w), Global::TabIndex(v.oculto));
}

// Closing a window runs its close and empties the caller's variable; a window made to be deleted on close
// goes.
TEST(GlobalProcsTest, DescargarFormulario) {
    QPointer<QDialog> seguimiento;
    auto* ventana = new QDialog;
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    seguimiento = ventana;
    ventana->show();
    Global::DescargarFormulario(ventana);
    EXPECT_EQ(ventana, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seguimiento.isNull());

    QDialog propia;
    propia.show();
    Global::DescargarFormulario(&propia);
    EXPECT_FALSE(propia.isVisible());
}

// The carátula stays above the other windows.
TEST(GlobalProcsTest, PonerSiempreVisible) {
    QDialog w;
    w.show();
    Global::PonerSiempreVisible(&w);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
}
