/*
 * Defines the state shared across the program: the data broker and its connections, helper objects
 * owned through unique_ptr, settings held as strings, shorts, doubles and flags, and result slots
 * through which one window hands a choice back to its caller, as FrmListado does with
 * gCodigoListado. Every value starts empty, zero or false, and Reiniciar resets each one of them,
 * together with the current interno, to that starting state. The current interno is reached only
 * through InternoActual and FijarInternoActual.
 */
#include "app/Global.h"

#include "components/CodeBook.h"
#include "components/StoreLink.h"
#include "components/SupplyLedger.h"
#include "components/TempStock.h"
#include "components/UiKit.h"
#include "components/clVerificadorSufijos.h"

namespace Global {

// Owned here. Reiniciar destroys the broker only after the connections and the other owned
// helpers.
std::unique_ptr<EntityStore::Broker> gDAM;
QString gPerfil;
// Reset by Reiniciar and, for NCM and Catalogos, also when the main window unloads.
EntityStore::ConnectionPtr gCnnNCM;
EntityStore::ConnectionPtr gCnnInternos;
EntityStore::ConnectionPtr gCnnCatalogos;
EntityStore::ConnectionPtr gCnnSysTablas;
QString gFechaHoyEntidad;
std::unique_ptr<ValueKit::Coercer> gFormat;
std::unique_ptr<CodeBook::Describer> gCodeBook;
std::unique_ptr<StoreLink::Handle> gStoreLink;
std::unique_ptr<StoreLink::Handle> gStoreLink2;
std::unique_ptr<UiKit::Toolbox> gToolbox;
std::unique_ptr<clVerificadorSufijos> gVerificadorSufijos;
// Set from the machine name when the main window loads, and left unchanged if that lookup throws.
QString gMaquina;

bool gNoNavegarConFlechas = false;
bool gMarcarCambiosCaratula = false;
double gTotalProrrateo = 0;
QString gCodigoSeleccionado;
QString gDescripcionSeleccionada;
QString gCodigoProrrateoSeleccionado;
// Written by the pick list: the chosen row's hidden text, or empty after any exit without a
// choice.
QString gCodigoListado;
QString gCuitDespachanteSeleccionado;
QString gCuitTransportistaSeleccionado;
QString gNombreTransportistaSeleccionado;
QString gArticuloSeleccionado;
QString gNombreDespachanteSeleccionado;
QString gResultadoArmado;
bool gCalcularMultas = false;
bool gRecalcularLiquidacion = false;
QString gDto1439, gDto1439AI, gD1330A6, gD1330A7, gD1330A8;
short gDJAIUsarDescripcion = 0;
bool gCalcularServicioDigitalizacion = false;
bool gCalcularCoefExpo = false;
std::unique_ptr<SupplyLedger::Engine> go_SupplyLedger;
std::unique_ptr<TempStock::Catalog> gTempStock;

QString gPosicionSeleccionada;
QString gPosicionUnidadEstadistica;
QString gPosicionUnidadDerEsp;
bool gPosicionPoseeLAPI = false;
bool gPosicionReintegro = false;
bool gPosicionSegElectrica = false;
bool gPosicionProhibicion = false;
QString gPosicionUnidadEstadisticaDesc;
QString gResultadoSufijo;
bool gAvisarDiferenciaSufijos = false;
QString gIdSubItemModificar;
QString gCargaSbtPor;

QString gArchivoINI;
QString gBaseInternos, gBaseSysTablas, gBasePersonal, gBaseNCM, gBaseEstados, gBaseUsuario;
bool gTempStockInstalado = false;
bool gVelmora = false;
bool gVelmoraRaf = false;
QString gNroSufij;
short gModifCat = 0;
short gValorCat = 0;
short gPrimR100 = 0;
bool gGroupByArt = false;
short gArmarItem = 0;
QString gModArtSub;
short gVersion = 0;
QString gVrySbtDup;
bool gSbtMantCodart = false;
bool gSbtMantDatos = false;
bool gSbtMostrarAsc = false;
bool gFlgIdArtTOOtros = false;
bool gSbtNroArtAI = false;
bool gNoCalcLiqu = false;
bool gEnviarComExt = false;
bool gSbtForzarNroArtAI = false;
bool gVendedorOrderxNombre = false;
bool gSbtFuncionCargaPor = false;
bool gResponderOpcionesObligatorio = false;
bool gOperacionesMostrarTODO = false;
bool gNoEnviarDescripcionAlITEM = false;
bool gCancelManual = false;
short gListado = 0;
double gIVARIN = 0;
double gIVARNI = 0;
QString gDeviceName;
QString gDriverName;
QString gPort;
double gDiemChinaIndMaxArancel = 0;
double gDiemChinaPrefPorc = 0;
bool gRestarPerMer = false;
QString gMailRemitente;
QString gMailServidor;
QString gMailNombreRemitente, gMailAsunto, gMailCuerpo, gMailDestinatario, gMailNombreDestinatario;
QString gConceptoSeleccionado, gValorIngresado, gMonedaIngresada;

namespace {
// Kept in an anonymous namespace, so other files reach it only through the getter and the setter
// below.
QString internoActual;
}
QString InternoActual() {
    return internoActual;
}
void FijarInternoActual(const QString& interno) {
    internoActual = interno;
}

// The connections are dropped first and gDAM, which they are obtained from, is dropped after every
// other owned object. The strings, numbers and flags are then returned to their starting values.
void Reiniciar() {
    internoActual.clear();
    gCnnNCM.reset();
    gCnnInternos.reset();
    gCnnCatalogos.reset();
    gCnnSysTablas.reset();
    gVerificadorSufijos.reset();
    gToolbox.reset();
    gStoreLink2.reset();
    gStoreLink.reset();
    gCodeBook.reset();
    gFormat.reset();
    go_SupplyLedger.reset();
    gTempStock.reset();
    gDAM.reset();
    gPerfil.clear();
    gFechaHoyEntidad.clear();
    gMaquina.clear();
    gNoNavegarConFlechas = gMarcarCambiosCaratula = false;
    gTotalProrrateo = 0;
    gCodigoSeleccionado.clear();
    gDescripcionSeleccionada.clear();
    gCodigoProrrateoSeleccionado.clear();
    gCodigoListado.clear();
    gCuitDespachanteSeleccionado.clear();
    gCuitTransportistaSeleccionado.clear();
    gNombreTransportistaSeleccionado.clear();
    gArticuloSeleccionado.clear();
    gNombreDespachanteSeleccionado.clear();
    gResultadoArmado.clear();
    gCalcularMultas = gRecalcularLiquidacion = false;
    // Looping over pointers clears the five strings declared together in one statement.
    for (QString* d : {&gDto1439, &gDto1439AI, &gD1330A6, &gD1330A7, &gD1330A8})
        d->clear();
    gDJAIUsarDescripcion = 0;
    gCalcularServicioDigitalizacion = gCalcularCoefExpo = false;
    gPosicionSeleccionada.clear();
    gPosicionUnidadEstadistica.clear();
    gPosicionUnidadDerEsp.clear();
    gPosicionUnidadEstadisticaDesc.clear();
    gPosicionPoseeLAPI = gPosicionReintegro = gPosicionSegElectrica = gPosicionProhibicion = false;
    gResultadoSufijo.clear();
    gAvisarDiferenciaSufijos = false;
    gIdSubItemModificar.clear();
    gCargaSbtPor.clear();
    gArchivoINI.clear();
    gBaseInternos.clear();
    gBaseSysTablas.clear();
    gBasePersonal.clear();
    gBaseNCM.clear();
    gBaseEstados.clear();
    gBaseUsuario.clear();
    gTempStockInstalado = gVelmora = gVelmoraRaf = false;
    gNroSufij.clear();
    // The chained assignment gives 0 to each of these six shorts.
    gModifCat = gValorCat = gPrimR100 = gArmarItem = gVersion = gListado = 0;
    gGroupByArt = false;
    gModArtSub.clear();
    gVrySbtDup.clear();
    gSbtMantCodart = gSbtMantDatos = gSbtMostrarAsc = gFlgIdArtTOOtros = gSbtNroArtAI = false;
    gNoCalcLiqu = gEnviarComExt = gSbtForzarNroArtAI = gVendedorOrderxNombre = false;
    gSbtFuncionCargaPor = gResponderOpcionesObligatorio = gOperacionesMostrarTODO = false;
    gNoEnviarDescripcionAlITEM = gCancelManual = gRestarPerMer = false;
    // Zeroes the four remaining doubles. gTotalProrrateo was reset above.
    gIVARIN = gIVARNI = gDiemChinaIndMaxArancel = gDiemChinaPrefPorc = 0;
    gDeviceName.clear();
    gDriverName.clear();
    gPort.clear();
    // These ten are the mail fields and the three strings declared after them. With them, every
    // string defined in this namespace has been cleared.
    for (QString* m : {&gMailRemitente, &gMailServidor, &gMailNombreRemitente, &gMailAsunto, &gMailCuerpo,
                       &gMailDestinatario, &gMailNombreDestinatario, &gConceptoSeleccionado, &gValorIngresado,
                       &gMonedaIngresada})
        m->clear();
}

} // namespace Global
