#pragma once
#include "data/Broker.h"
#include "data/Coercer.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace CodeBook {
class Describer;
}
namespace StoreLink {
class Handle;
}
namespace UiKit {
class Toolbox;
}
namespace SupplyLedger {
class Engine;
}
namespace TempStock {
class Catalog;
}
class clVerificadorSufijos;
class QComboBox;
class QWidget;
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
// The sum of the proration values of the carátula's interno.
extern double gTotalProrrateo;
// The seller chosen or added in the seller windows (empty: none).
extern QString gCodigoSeleccionado;
extern QString gDescripcionSeleccionada;
// The proration code chosen in the proration pick list (empty: none).
extern QString gCodigoProrrateoSeleccionado;
extern QString gCodigoListado;
extern QString gCuitDespachanteSeleccionado;
extern QString gNombreDespachanteSeleccionado;
// The transport agent chosen in the agent list (both empty: none).
extern QString gCuitTransportistaSeleccionado;
extern QString gNombreTransportistaSeleccionado;
extern QString gArticuloSeleccionado; // the article pick list's choice (empty: none)
extern QString gResultadoArmado;
extern bool gCalcularMultas;
extern bool gRecalcularLiquidacion;
// The interno's decree options DTO.1439/96, D1439/96-AI and D1330/04-A6, -A7,
// -A8: "S", "N" or empty.
extern QString gDto1439, gDto1439AI, gD1330A6, gD1330A7, gD1330A8;
extern short gDJAIUsarDescripcion;
extern bool gCalcularServicioDigitalizacion;
extern bool gCalcularCoefExpo;
extern std::unique_ptr<SupplyLedger::Engine> go_SupplyLedger;
extern std::unique_ptr<TempStock::Catalog> gTempStock;

// ---- answers of the nomenclature's pick windows (the caller clears them before showing the window)
// The position browser (FrmPosicion): the chosen position ("" = nothing chosen) and its attributes.
extern QString gPosicionSeleccionada;
extern QString gPosicionUnidadEstadistica;     // "012"
extern QString gPosicionUnidadDerEsp;          // "020"
extern bool gPosicionPoseeLAPI;                // trimmed "059" is "*"
extern bool gPosicionReintegro;                // "019" above 0
extern bool gPosicionSegElectrica;             // "052" is "*"
extern bool gPosicionProhibicion;              // "044" is "*"
extern QString gPosicionUnidadEstadisticaDesc; // cleared by the callers, never set by the browser
// The suffix option window (FrmCargaSufijos): the chosen line, "###CANCELADO###"
// after Escape, "" when the window closed any other way.
extern QString gResultadoSufijo;
// Set by the goods lines' suffix rebuild when an article's suffixes differ from
// the position's; VerificarSufijos warns while it is set and clears it after a rebuild.
extern bool gAvisarDiferenciaSufijos;
// The sub-item window: the list ordinal ("0001") of the sub-item chosen for
// modification ("0" after the window loads), and the value-entry mode ("F"
// total FOB, "U" unit price) read from and written back to the user's store.
extern QString gIdSubItemModificar;
extern QString gCargaSbtPor;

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
// The quote's mail hand-over: set by the quote window, read by the SMTP client.
extern QString gMailNombreRemitente, gMailAsunto, gMailCuerpo, gMailDestinatario, gMailNombreDestinatario;
// The quote pickers' answers, emptied by the quote window before each pick:
// the chosen name, the amount ("00.00") and its currency ("0" pesos, "1" dollars).
extern QString gConceptoSeleccionado, gValorIngresado, gMonedaIngresada;

// ---- start-up
// The program's entry point: creates the shared components, reads the
// configuration, probes the nomenclature database and shows the windows.
// Returns false when the start ended on an error and the program must end
// at once, with a failure status.
bool Main();
void VerificarDatos();
QString ObtenerNombrePC();
QString ObtenerPrefijoPerfil();

// Reads the configuration file and the per-user values into the settings above.
void LeerConfig();
// The number written at the start of a text ("ARMARITEM", "LISTADO"); 0 when none.
double NumeroInicial(const QString& texto);

// The interno the hub holds open (the hub's Tag); empty when none is open.
// The hub sets it when it opens or closes an interno; every window reads it here.
QString InternoActual();
void FijarInternoActual(const QString& interno);

// ---- code-table pick lists and lookups
// Shows the code list of a table key ("PAIS", "DIVISAS", ...) in the pick
// list and hands back the chosen code (for "PUERTO" also the port's name in
// `descripcion`; for "SUBREG" the sub-regime's import/export class and for
// "DIVISAS" the currency's rate in `extra`). What was not chosen keeps the
// caller's value. Returns the empty text.
QString CargarLista(const QString& clave, QString& codigo, QString& descripcion, QString& extra);
// F6 in a code box whose Tag begins with "LL-": opens the list the rest of
// the Tag names and puts the chosen code into the box. False when the Tag
// names no list (or names the seller or broker picker, which are not lists).
bool CargarListaDeCaja(QWidget* caja, QString& descripcion, QString& extra);
QString BuscarDescripcion(const QString& clave, const QString& codigo, QString& extra, short silencio = 0);
QString BuscarId(const QString& clave, const QString& codigo, QString& extra, short silencio = 0);
QString BuscarCambio(const QString& codigo, const QString& tipeado);
bool BuscarDespachante(QString cuit, QString& nombre);
bool VALCUIT(const QVariant& cuit);
QString BuscarPersonal(const QString& clave, const QVariant& tabla);

// Creates the temporary-stock component when this workstation has it (a
// workstation without it answers nullptr); the configuration reading only
// tests whether it can be created.
extern std::function<std::unique_ptr<TempStock::Catalog>()> gCrearTempStock;

// ---- shared window and value procedures
// First factor times the second, formatted "00.00"; "0" when the product is 0.
QString MultiplicarImporte(double& factor1, double& factor2);
// valor * porcentaje / 100, rounded to two decimals as the "00.00" format rounds.
double CalcularPorcentaje(double& valor, double& porcentaje);
// Text boxes of a window: switch them on or off, empty them (except the
// catalogue boxes that are kept), and the highest tab position of the visible ones.
void HabilitarTextBoxes(QWidget* ventana, bool habilitar);
void LimpiarTextBoxes(QWidget* ventana);
int ObtenerMaximoTabIndex(QWidget* ventana);
// A control's tab position: its place in its window's tab order (0 first).
int TabIndex(const QWidget* control);
// Closes a window (its close handlers run; a window made to be deleted on close
// is deleted) and empties the caller's variable.
void CerrarVentana(QWidget* ventana);
template <class T> void DescargarFormulario(T*& ventana) {
    CerrarVentana(ventana);
    ventana = nullptr;
}
template <class T> void DescargarFormulario(T*&& ventana) {
    CerrarVentana(ventana);
}
// Keeps the window above the other windows.
void PonerSiempreVisible(QWidget* ventana);
// The folder path with a trailing "/" unless it already ends with one.
QString AgregarBarra(const QString& ruta);
// The IVA and income-tax option codes of the option lists' positions and back.
QString GetCodigoIVAByIndex(short indice);
short GetIndexIVAByCodigo(const QString& codigo);
QString GetCodigoGananciasByIndex(short indice);
short GetIndexGananciasByCodigo(const QString& codigo);
// The entries of the two option lists, in the positions the codes above take.
void LlenarOpciones(QComboBox* iva, QComboBox* ganancias);
// Opens an interno in the hub under this workstation's lock (or says why not).
void abririnterno(const QString& interno);
// Saves the hub's per-interno options and releases the interno's lock.
void GuardarEstados(FrmDetalleInterno& frm);

// Forgets the whole shared state (between tests).
void Reiniciar();

} // namespace Global
