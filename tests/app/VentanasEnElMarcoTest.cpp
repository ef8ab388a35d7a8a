#include "ConfiguracionDePrueba.h"

#include "MedidaDelMarco.h"
#include "app/FrmBase.h"
#include "app/FrmConGen.h"
#include "app/FrmConfig.h"
#include "app/FrmListado.h"
#include "app/frmActualizacion.h"

#include <QListWidget>
#include <memory>

// The frame's dialogs at 96 dots per inch with the program's fonts: the
// configuration windows, the pick list and the update window are no larger
// than the main window.
namespace {

using ConfiguracionEnElMarcoTest = ConfiguracionDePrueba;

} // namespace

TEST_F(ConfiguracionEnElMarcoTest, VentanasDeConfiguracionCabenComoDialogos) {
    FrmConfig parametros;
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&parametros));
    FrmBase carpetas;
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&carpetas));
    FrmConGen general;
    general.Form_Load();
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&general));
}

TEST_F(ConfiguracionEnElMarcoTest, ListaDeCodigosCabeComoDialogo) {
    FrmListado lista;
    for (int i = 0; i < 40; ++i)
        lista.AgregarFila(QStringLiteral("DESCRIPCION DE UN CODIGO DE LA LISTA %1").arg(i), QString::number(i));
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&lista));
}

// The update window opens at its own size with its status lines, the
// separator of 117 hyphens among them, never taking the whole screen.
TEST_F(ConfiguracionEnElMarcoTest, ActualizacionAbreConSuTamano) {
    frmActualizacion ventana;
    ventana.AgregarEstado(QStringLiteral("Versión Actual : 330"));
    ventana.AgregarEstado(QString(117, QLatin1Char('-')));
    ventana.AgregarEstado(QStringLiteral("No se pudo comprobar si existe una actualización."));
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&ventana));
    EXPECT_FALSE(ventana.isMaximized() || ventana.isFullScreen());
    EXPECT_GE(ventana.ListaEstado->viewport()->height(), 3 * ventana.ListaEstado->sizeHintForRow(0));
}
