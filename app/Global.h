#pragma once
#include "data/Broker.h"
#include "data/Coercer.h"

#include <QString>
#include <memory>

namespace CodeBook { class Describer; }
namespace StoreLink { class Handle; }
namespace UiKit { class Toolbox; }
namespace SupplyLedger { class Engine; }
namespace TempStock { class Catalog; }
class clVerificadorSufijos;
class FrmDetalleInterno;

// The module of shared procedures and the state that start-up fills and
// every window reads.
namespace Global {

// ---- components and connections kept for the whole run
extern std::unique_ptr<EntityStore::Broker> gDAM;
extern QString gPerfil;
extern EntityStore::ConnectionPtr gCnnNCM;
extern EntityStore::ConnectionPtr gCnnInternos;
extern EntityStore::ConnectionPtr gCnnCatalogos;
extern EntityStore::ConnectionPtr gCnnSysTablas;
extern QString gFechaHoyEntidad;
extern std::unique_ptr<ValueKit::Coercer> gFormat;
extern std::unique_ptr<CodeBook::Describer> gCodeBook;
extern std::unique_ptr<StoreLink::Handle> gStoreLink;
extern std::unique_ptr<StoreLink::Handle> gStoreLink2;
extern std::unique_ptr<UiKit::Toolbox> gToolbox;
extern std::unique_ptr<clVerificadorSufijos> gVerificadorSufijos;
extern QString gMaquina;

// ---- state that windows set and read
extern bool gNoNavegarConFlechas;
extern bool gMarcarCambiosCaratula;
extern QString gCodigoListado;
extern QString gCuitDespachanteSeleccionado;
extern QString gNombreDespachanteSeleccionado;
extern QString gResultadoArmado;
extern bool gCalcularMultas;
extern bool gRecalcularLiquidacion;
extern short gDJAIUsarDescripcion;
extern bool gCalcularServicioDigitalizacion;
extern bool gCalcularCoefExpo;
extern std::unique_ptr<SupplyLedger::Engine> go_SupplyLedger;
extern std::unique_ptr<TempStock::Catalog> gTempStock;

// ---- configuration settings (read at start-up)
extern QString gArchivoINI;
extern QString gBaseInternos, gBaseSysTablas, gBasePersonal, gBaseNCM, gBaseEstados, gBaseUsuario;
extern bool gTempStockInstalado;
extern bool gVelmora;
extern bool gVelmoraRaf;
extern QString gNroSufij;
extern short gModifCat;
extern short gValorCat;
extern short gPrimR100;
extern bool gGroupByArt;
extern short gArmarItem;
extern QString gModArtSub;
extern short gVersion;
extern QString gVrySbtDup;
extern bool gSbtMantCodart;
extern bool gSbtMantDatos;
extern bool gSbtMostrarAsc;
extern bool gFlgIdArtTOOtros;
extern bool gSbtNroArtAI;
extern bool gNoCalcLiqu;
extern bool gEnviarComExt;
extern bool gSbtForzarNroArtAI;
extern bool gVendedorOrderxNombre;
extern bool gSbtFuncionCargaPor;
extern bool gResponderOpcionesObligatorio;
extern bool gOperacionesMostrarTODO;
extern bool gNoEnviarDescripcionAlITEM;
extern bool gCancelManual;
extern short gListado;
extern double gIVARIN;
extern double gIVARNI;
extern QString gDeviceName;
extern QString gDriverName;
extern QString gPort;
extern double gDiemChinaIndMaxArancel;
extern double gDiemChinaPrefPorc;
extern bool gRestarPerMer;
extern QString gMailRemitente;
extern QString gMailServidor;

// ---- start-up
// The program's entry point: creates the shared components, reads the
// configuration, probes the nomenclature database and shows the windows.
// Returns false when the program must end at once.
bool Main();
void VerificarDatos();
QString ObtenerNombrePC();
QString ObtenerPrefijoPerfil();

// Reads the configuration file and the per-user values into the settings above.
void LeerConfig();

// The interno the hub holds open (the hub's Tag); empty when none is open.
// The hub sets it when it opens or closes an interno; every window reads it here.
QString InternoActual();
void FijarInternoActual(const QString& interno);

// Opens an interno in the hub under this workstation's lock (or says why not).
void abririnterno(const QString& interno);
// Saves the hub's per-interno options and releases the interno's lock.
void GuardarEstados(FrmDetalleInterno& frm);

// Forgets the whole shared state (between tests).
void Reiniciar();

} // namespace Global
