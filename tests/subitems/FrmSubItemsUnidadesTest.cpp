#include "VentanaSubItemsDePrueba.h"

#include "subitems/FrmSubItems.h"
#include "LocalTemporal.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

// Units, quantities and kilos of the sub-item window: the unit box, the
// conversions of the declared quantity and the boxes that follow each other.
class FrmSubItemsUnidadesTest : public VentanaSubItemsDePrueba {
protected:
    void SetUp() override {
        VentanaSubItemsDePrueba::SetUp();
        if (IsSkipped()) return;
        conversion(QStringLiteral("07"), QStringLiteral("05"), 0.5);
        conversion(QStringLiteral("07"), QStringLiteral("01"), 2);
        f = abrir();
        ASSERT_NE(f, nullptr);
    }
    // The units of a position as its lookup leaves them.
    void unidades(const QString& estadistica, const QString& derEsp) {
        f->PonerEtiqueta(f->LbCodigoEstadistica, estadistica);
        f->PonerEtiqueta(f->LbIdDerEsp, derEsp);
        f->FramDerEsp->setVisible(!derEsp.isEmpty());
    }
    void vaciar() {
        for (QLineEdit* c : {f->TxtUnidad, f->TxtCantidad, f->TxtValorsobreestadistica, f->TxtDerEsp, f->TxtKgNeto,
                             f->txtKgUnitario})
            c->clear();
    }
    FrmSubItems* f = nullptr;
};
QUENDA_EN_AMBOS_MOTORES(FrmSubItemsUnidadesTest);

// The declared quantity into the position's units, then the kilos per unit.
TEST_P(FrmSubItemsUnidadesTest, ConversionesYKilosPorUnidad) {
    const QLocale punto(QLocale::English, QLocale::UnitedStates);
    LocalTemporal local(punto);
    struct Caso {
        QString nombre;
        QString unidad, cantidad, porUnidad, estadistica;
        QString cantidadDespues, valorEstadistico, kgNeto;
    };
    const Caso casos[] = {
        // 07 -> 05 by 0.5 and 07 -> 01 by 2: both conversions; no kilos per unit.
        {"conversion", "07", "10", "", "05", "10.00", "5", "20"},
        // Kilos per unit replace the converted kilos, in "00.00".
        {"kilos por unidad", "07", "3", "1.25", "05", "03.00", "1.5", "03.75"},
        // A kilogram statistical unit follows the kilos.
        {"estadistica en kilos", "07", "3", "1.25", "01", "03.00", "03.75", "03.75"},
        // Unit 01 computes nothing from the kilos per unit: the kilograms follow the quantity.
        {"unidad kilo", "01", "4", "1.25", "01", "04.00", "04.00", "04.00"},
        // Not a number: nothing at all.
        {"no numero", "07", "x", "1.25", "05", "x", "", ""},
    };
    for (const Caso& c : casos) {
        vaciar();
        unidades(c.estadistica, QString());
        f->TxtUnidad->setText(c.unidad);
        f->txtKgUnitario->setText(c.porUnidad);
        f->TxtCantidad->setText(c.cantidad);
        f->CalcularUnidades();
        f->CalcularKgUnitario();
        const std::string n = c.nombre.toStdString();
        EXPECT_EQ(f->TxtCantidad->text(), c.cantidadDespues) << n;
        EXPECT_EQ(f->TxtValorsobreestadistica->text(), c.valorEstadistico) << n;
        EXPECT_EQ(f->TxtKgNeto->text(), c.kgNeto) << n;
    }
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_EQ(host->puntero, UiHost::vbArrow);
}

// Net kilos typed under a "," locale fill both kilogram quantities and
// emptying them empties both; equal units other than kilos copy once.
TEST_P(FrmSubItemsUnidadesTest, CajasQueSeSiguen) {
    LocalTemporal local(QLocale(QLocale::Spanish, QLocale::Argentina));
    unidades(QStringLiteral("01"), QStringLiteral("01"));
    QTest::keyClicks(f->TxtKgNeto, QStringLiteral("12,5"));
    EXPECT_EQ(f->TxtValorsobreestadistica->text(), QStringLiteral("12,5"));
    EXPECT_EQ(f->TxtDerEsp->text(), QStringLiteral("12,5"));
    f->TxtKgNeto->clear();
    EXPECT_TRUE(f->TxtValorsobreestadistica->text().isEmpty());
    EXPECT_TRUE(f->TxtDerEsp->text().isEmpty());

    vaciar();
    unidades(QStringLiteral("07"), QStringLiteral("07"));
    QSignalSpy cambiosDerEsp(f->TxtDerEsp, &QLineEdit::textChanged);
    QSignalSpy cambiosEstadistica(f->TxtValorsobreestadistica, &QLineEdit::textChanged);
    QTest::keyClick(f->TxtValorsobreestadistica, Qt::Key_4);
    EXPECT_EQ(f->TxtDerEsp->text(), QStringLiteral("4"));
    EXPECT_EQ(cambiosDerEsp.count(), 1);
    EXPECT_EQ(cambiosEstadistica.count(), 1);
    EXPECT_TRUE(f->TxtKgNeto->text().isEmpty());

    // A kilogram statistical unit with declared unit 01: the quantity follows too.
    vaciar();
    unidades(QStringLiteral("01"), QString());
    f->TxtUnidad->setText(QStringLiteral("01"));
    QTest::keyClicks(f->TxtValorsobreestadistica, QStringLiteral("7"));
    EXPECT_EQ(f->TxtKgNeto->text(), QStringLiteral("7"));
    EXPECT_EQ(f->TxtCantidad->text(), QStringLiteral("7"));
    // Emptying the statistical unit empties its description.
    f->PonerEtiqueta(f->LbEstadisticaDescripcion, QStringLiteral("KILOGRAMO"));
    f->PonerEtiqueta(f->LbCodigoEstadistica, QStringLiteral(" "));
    EXPECT_TRUE(f->LbEstadisticaDescripcion->text().isEmpty());
}

// The unit box: leaving it writes "00" or empties it; F6 and Enter, and the
// kilogram refused while the kilos section is hidden.
TEST_P(FrmSubItemsUnidadesTest, CajaDeUnidad) {
    for (const auto& [tipeado, queda] : {std::pair{"5", "05"}, {"X", ""}, {"07", "07"}}) {
        f->TxtUnidad->setText(QString::fromLatin1(tipeado));
        salir(f->TxtUnidad);
        EXPECT_EQ(f->TxtUnidad->text(), QString::fromLatin1(queda)) << tipeado;
    }
    // Enter shows the description; F6 chooses; a list left without a choice changes nothing.
    f->TxtUnidad->setText(QStringLiteral("07"));
    QTest::keyClick(f->TxtUnidad, Qt::Key_Return);
    EXPECT_EQ(f->LbDescUnidad->text(), QStringLiteral("UNIDAD"));
    host->modales.push_back(elegir(QStringLiteral("PARES")));
    QTest::keyClick(f->TxtUnidad, Qt::Key_F6);
    EXPECT_EQ(f->TxtUnidad->text(), QStringLiteral("09"));
    EXPECT_TRUE(f->LbDescUnidad->text().contains(QStringLiteral("PARES")));
    host->modales.push_back(cancelar());
    QTest::keyClick(f->TxtUnidad, Qt::Key_F6);
    EXPECT_EQ(f->TxtUnidad->text(), QStringLiteral("09"));
    EXPECT_TRUE(f->LbDescUnidad->text().contains(QStringLiteral("PARES")));
    EXPECT_TRUE(host->mensajes.empty());

    // Kilos section hidden: 01 by F6 keeps the earlier unit, by Enter empties the box.
    f->FramInsumos->setVisible(false);
    const QString aviso = QStringLiteral("No puede cargar Kilos.\n\nDebe habilitar el campo Kilos Neto");
    host->modales.push_back(elegir(QStringLiteral("KILOGRAMO")));
    QTest::keyClick(f->TxtUnidad, Qt::Key_F6);
    EXPECT_EQ(f->TxtUnidad->text(), QStringLiteral("09"));
    EXPECT_EQ(host->textos(), QStringList{aviso});
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbInformation);
    host->limpiar();
    f->TxtUnidad->setText(QStringLiteral("01"));
    QTest::keyClick(f->TxtUnidad, Qt::Key_Return);
    EXPECT_TRUE(f->TxtUnidad->text().isEmpty());
    EXPECT_EQ(host->textos(), QStringList{aviso});
}

// Leaving the statistical quantity saves only when it is the last box and
// the last navigation key was neither Up nor F9.
TEST_P(FrmSubItemsUnidadesTest, SalirDeLaUltimaCajaGraba) {
    int grabados = 0;
    FrmSubItems::AlGrabarSubItems = [&](FrmSubItems&, int) { ++grabados; };
    salir(f->TxtValorsobreestadistica);
    EXPECT_EQ(grabados, 0); // not the last box as the window is laid out
    f->mMaxTabIndex = f->TabIndexDe(f->TxtValorsobreestadistica);
    for (const auto& [tecla, graba] : {std::pair{0, 1}, {38, 0}, {120, 0}}) {
        grabados = 0;
        f->mUltimaTecla = tecla;
        salir(f->TxtValorsobreestadistica);
        EXPECT_EQ(grabados, graba) << tecla;
    }
    // Focus taken by a message box or a pick list is not leaving the box.
    grabados = 0;
    f->mUltimaTecla = 0;
    QFocusEvent porVentana(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(f->TxtValorsobreestadistica, &porVentana);
    EXPECT_EQ(grabados, 0);
}
