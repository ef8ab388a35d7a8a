#pragma once
#include "assembly/ValoresArmado.h"
#include "data/Coercer.h"

#include <QString>
#include <functional>
#include <vector>

// One step of the assembly run: its number, what it does, and the checklist
// changes shown before and after it. Every step has a body.
struct PasoArmado {
    struct Cambio {
        int fila;
        ProgresoArmado::Marca marca;
    };
    int numero = 0;
    QString nombre;
    std::function<void(ValoresArmado&)> cuerpo;
    std::vector<Cambio> antes;
    std::vector<Cambio> despues;
};

namespace PasosArmado {
// The run's 36 steps in their fixed order.
std::vector<PasoArmado> Lista();

// Carátula snapshot and decree options (steps 1-6).
void BorrarSysflag(ValoresArmado& v);
void LeerCaratula(ValoresArmado& v);
void OpcionesDecreto(ValoresArmado& v);
void RespuestaAec(ValoresArmado& v);
void ValoresCaratula(ValoresArmado& v);
void CoeficienteExportacion(ValoresArmado& v);
// Clearing and normalisation (steps 7-8).
void BorrarArmadoAnterior(ValoresArmado& v);
void NormalizarSubitems(ValoresArmado& v);
// DJAI descriptions (step 9).
void DescripcionesDjai(ValoresArmado& v);

// Suffix revalidation, grouping and links (steps 10-14).
void RevalidarSufijos(ValoresArmado& v);
void AgruparSubitems(ValoresArmado& v);
void CompletarGrupos(ValoresArmado& v);
void VincularGruposDeUnSubitem(ValoresArmado& v);
void VincularSubitemsDeLosGrupos(ValoresArmado& v);
// Client exemptions and prorations (steps 15-17).
void ExencionesCliente(ValoresArmado& v);
void ProrratearCodigos(ValoresArmado& v);
void ProrratearValor(ValoresArmado& v);
// Closing steps (28-36): position marks, closing marks, item types, supplies
// numbering, prorations over the items, notices, integrity, TLR1/ICR3, DJAI.
void MarcasDePosiciones(ValoresArmado& v);
void MarcasDeCierre(ValoresArmado& v);
void TiposDeItem(ValoresArmado& v);
void InsumosDeItems(ValoresArmado& v);
void ProrrateosDeItems(ValoresArmado& v);
void AvisosLapiEstampillas(ValoresArmado& v);
void VerificarIntegridad(ValoresArmado& v);
void SubregimenesTlrIcr(ValoresArmado& v);
void DescripcionDjaiMezclada(ValoresArmado& v);
// The stamp quantity as the information row stores it: a whole number without
// decimals, any other with "." and no trailing zeros; Null stays Null (empty).
QString CantidadComoTexto(const QVariant& cantidad);
QString PreguntaVehiculoPartes();
// The message of a supplies refusal, naming the item.
QString MensajeInsumosRechazados(long item);

// The message of proration codes that no group carries, from the lines "code - description\n".
QString MensajeCodigosSinUtilizar(const QStringList& codigos);

// Carátula defaults, merging and gross kilos (steps 18-20); the items split,
// numbered and written, and the buyer data of each item (steps 21-22).
void ValoresPorDefectoGrupos(ValoresArmado& v);
void UnificarGrupos(ValoresArmado& v);
void KilosBrutos(ValoresArmado& v);
void GenerarItems(ValoresArmado& v);
void DatosCompradorItems(ValoresArmado& v);
// The notice of groups without gross kilos: its title and its text.
QString TituloKilosBrutos();
QString AvisoKilosBrutos();
// Freight and insurance, item 0, preference lists, liquidation rows and the
// client's advantages (steps 23-27).
void FleteYSeguro(ValoresArmado& v);
void ItemCeroYCaratula(ValoresArmado& v);
void ListasDePreferencia(ValoresArmado& v);
void RegistrosLiquidacion(ValoresArmado& v);
void VentajasCliente(ValoresArmado& v);
// The preference list an item's marker gives ("LISTA:314…" → "314/R.AUTOMOTRIZ"); empty for none.
QString ListaDelMarcador(const QString& marcador);
// The fines question of an "IDA4" interno, and the label of the item whose rows are being made.
QString PreguntaMultas();
QString TextoItemLiquidacion(const QString& item);

// The report of invalid suffix strings: its heading and each pair's lines.
QString TituloSufijosInvalidos();
QString LineasSufijoInvalido(const QString& posicion, const QString& sufijos, short resultado);

// The texts the early steps show.
QString AvisoDjai();
QString PreguntaExportacion();
QString PreguntaSinDescripcion(long cantidad);

// How the steps read their rows: the program's formatter (a plain one without
// it), a column as text (Null as empty) and as a number (Null as 0).
const ValueKit::Coercer& coercer();
QString texto(const EntityStore::Recordset& rs, const char* campo);
double numero(const EntityStore::Recordset& rs, const char* campo);
} // namespace PasosArmado
