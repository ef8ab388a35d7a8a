#include "HubDePrueba.h"

#include "MedidaDelMarco.h"
#include "internos/FrmInternoNew.h"
#include "internos/Frm_ComprobacionErrores.h"
#include "platform/ScriptedUiHost.h"

#include <QListWidget>

// The internos' windows at 96 dots per inch with the program's fonts fit the
// main window whole: the list and the hub in its area, the report of
// differences no larger than it.
class VentanasEnElMarcoTest : public HubDePrueba {
protected:
    bool conDatosDemo() const override { return true; }
};
QUENDA_EN_AMBOS_MOTORES(VentanasEnElMarcoTest);

TEST_P(VentanasEnElMarcoTest, ListaDeInternosCabeEnElMarco) {
    UiHost::ScriptedHost host;
    FrmInternoNew lista;
    EXPECT_TRUE(MedidaDelMarco::CabeEnElMarco(&lista));
}

// The hub shows every button and option whole without scrolling, for an
// interno with the longest numbers and names of its summary.
TEST_P(VentanasEnElMarcoTest, HubCabeEnElMarco) {
    crearInterno(QStringLiteral("DEMO-INTERNO-LARGO"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("DEMO-INTERNO-LARGO"));
    ASSERT_NE(hub(), nullptr);
    EXPECT_TRUE(MedidaDelMarco::CabeEnElMarco(hub()));
}

TEST_P(VentanasEnElMarcoTest, ReporteDeDiferenciasCabeComoDialogo) {
    Frm_ComprobacionErrores reporte;
    reporte.LstReporte->addItem(QStringLiteral("ERROR DE INCONGRUENCIA DE DATOS Item:1(Pais Origen SUBITEM=CN) "
                                               "difiere de (Pais Origen Grupo=AR) - Forzar DESACTIVADO"));
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&reporte));
}
