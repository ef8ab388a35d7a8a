#include "VentanaSubItemsDePrueba.h"

#include "MedidaDelMarco.h"
#include "subitems/FrmSubItems.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

// The sub-item window at 96 dots per inch with the program's fonts fits the
// main window's area, also with a line loaded whose texts are long.
class VentanasEnElMarcoTest : public VentanaSubItemsDePrueba {};
QUENDA_EN_AMBOS_MOTORES(VentanasEnElMarcoTest);

namespace {

// The caption that names a box (its buddy).
QLabel* leyendaDe(QWidget* caja) {
    for (QLabel* l : caja->window()->findChildren<QLabel*>())
        if (l->buddy() == caja) return l;
    return nullptr;
}

} // namespace

TEST_P(VentanasEnElMarcoTest, VentanaVaciaCabeEnElMarco) {
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(MedidaDelMarco::CabeEnElMarco(f));
}

// A loaded line's position box stays beside its caption and clear of the
// suffixes' caption; the window still fits whole.
TEST_P(VentanasEnElMarcoTest, LineaCargadaNoTapaLeyendas) {
    posicion(QStringLiteral("8471.30.12"), QStringLiteral("100"), QStringLiteral("W"),
             QStringLiteral("MAQUINAS AUTOMATICAS PARA TRATAMIENTO O PROCESAMIENTO DE DATOS, DIGITALES, PORTATILES"),
             QStringLiteral("DE PESO INFERIOR O IGUAL A 10 KG, QUE ESTEN CONSTITUIDAS, AL MENOS, POR UNA UNIDAD CENTRAL"),
             QStringLiteral("07"), QString(), 3.5);
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into subitems (interno, ncm, estadistica, idunidad, cantidad, "
                                   "preciounitario, fob, valorrelacionestadistica, sufijos, descripcion, idpais) "
                                   "values ('S-1', '8471.30.12.100W', '07', '07', 99999, 99999.99, 9999999.99, "
                                   "99999, 'AA(UNA MARCA MUY LARGA)-AI(MODELO X1)-', "
                                   "'COMPUTADORA PORTATIL CON PANTALLA DE CATORCE PULGADAS Y TECLADO EN ESPANOL', "
                                   "'310')"));
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    f->MostrarTotales(f->GetSubItemsOnListView());
    f->cmdModificar_Click();
    f->LstArticulos->setCurrentIndex(f->LstArticulos->model()->index(0, 0));
    QTest::keyClick(f->LstArticulos, Qt::Key_Return);
    ASSERT_EQ(f->TxtPosicion->text(), QStringLiteral("8471.30.12.100W"));
    EXPECT_TRUE(MedidaDelMarco::CabeEnElMarco(f));
    EXPECT_TRUE(MedidaDelMarco::TextoEntero(f->TxtPosicion));
    QLabel* sufijos = leyendaDe(f->txtSufijos);
    ASSERT_NE(sufijos, nullptr);
    const QRect caja(f->TxtPosicion->mapTo(f, QPoint(0, 0)), f->TxtPosicion->size());
    const QRect leyenda(sufijos->mapTo(f, QPoint(0, 0)), sufijos->size());
    EXPECT_FALSE(caja.intersects(leyenda));
    EXPECT_GE(sufijos->width(), sufijos->minimumSizeHint().width());
}
