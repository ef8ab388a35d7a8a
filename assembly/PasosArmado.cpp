/*
 * Builds the run's ordered table of steps and the helpers the steps use to read recordset columns.
 * Each step pairs a number and a label with its body and with the checklist changes (row, mark)
 * applied before and after the body runs. Lista builds a new vector on every call, and Paso only
 * packs its arguments into that vector. coercer picks the program's global formatter when one is
 * set, and otherwise a local default.
 */
#include "assembly/PasosArmado.h"

#include "app/Global.h"

namespace PasosArmado {

namespace {
using M = ProgresoArmado::Marca;
using F = ProgresoArmado::Fila;

// The before and after lists default to empty, so most steps change no checklist row. The label is
// read as UTF-8 because the literals carry accented letters.
PasoArmado Paso(int numero, const char* nombre, std::function<void(ValoresArmado&)> cuerpo,
                std::vector<PasoArmado::Cambio> antes = {}, std::vector<PasoArmado::Cambio> despues = {}) {
    return {numero, QString::fromUtf8(nombre), std::move(cuerpo), std::move(antes), std::move(despues)};
}
} // namespace

const ValueKit::Coercer& coercer() {
    // The fallback is built once, on the first call that reaches it, and lives until exit, so the
    // returned reference stays usable.
    static const ValueKit::Coercer propio;
    // The global is tested on every call, so a formatter installed after the first read is still
    // picked up.
    return Global::gFormat ? *Global::gFormat : propio;
}

QString texto(const EntityStore::Recordset& rs, const char* campo) {
    return coercer().EsNull(rs.Fields(QLatin1String(campo)));
}

double numero(const EntityStore::Recordset& rs, const char* campo) {
    return coercer().EsNumero(rs.Fields(QLatin1String(campo)));
}

// Each group of steps has its own source.
std::vector<PasoArmado> Lista() {
    // A checklist row opened in one step is closed in a later one. For example, Agrupar is marked
    // in progress after step 10 and done after step 14. Steps 21, 29 and 33 set their rows before
    // their body runs rather than after it.
    return {
        Paso(1, "borrar las opciones de decreto del interno", BorrarSysflag),
        Paso(2, "leer la carátula y la descripción DJAI forzada", LeerCaratula),
        Paso(3, "opciones de decreto", OpcionesDecreto),
        Paso(4, "respuesta de arancel externo común", RespuestaAec),
        Paso(5, "valores de la carátula para el armado", ValoresCaratula),
        Paso(6, "coeficiente de exportación", CoeficienteExportacion),
        Paso(7, "borrar grupos, vínculos, liquidación, ventajas e información", BorrarArmadoAnterior),
        Paso(8, "normalizar subitems y descargas", NormalizarSubitems),
        Paso(9, "descripciones DJAI", DescripcionesDjai),
        Paso(10, "revalidar sufijos", RevalidarSufijos, {}, {{F::Sufijos, M::Hecha}, {F::Agrupar, M::EnCurso}}),
        Paso(11, "agrupar subitems", AgruparSubitems),
        Paso(12, "completar unidades y columnas de los grupos", CompletarGrupos),
        Paso(13, "vincular los grupos de un subitem", VincularGruposDeUnSubitem),
        Paso(14, "vincular los subitems de los demás grupos", VincularSubitemsDeLosGrupos, {},
             {{F::Agrupar, M::Hecha}, {F::Prorrateo, M::EnCurso}}),
        Paso(15, "exenciones del cliente", ExencionesCliente),
        Paso(16, "códigos de prorrateo", ProrratearCodigos),
        Paso(17, "valor a prorratear", ProrratearValor, {}, {{F::Prorrateo, M::Hecha}}),
        Paso(18, "valores por defecto de la carátula en los grupos", ValoresPorDefectoGrupos),
        Paso(19, "unificar grupos casi iguales", UnificarGrupos, {}, {{F::KiloBruto, M::EnCurso}}),
        Paso(20, "kilos brutos de los bultos", KilosBrutos, {}, {{F::KiloBruto, M::Hecha}}),
        Paso(21, "generar los items", GenerarItems, {{F::GenerarItems, M::EnCurso}}),
        Paso(22, "datos del comprador de los items", DatosCompradorItems),
        Paso(23, "flete y seguro de los items", FleteYSeguro),
        Paso(24, "item 0 y valores de la carátula en los items", ItemCeroYCaratula),
        Paso(25, "listas de preferencia", ListasDePreferencia, {},
             {{F::GenerarItems, M::Hecha}, {F::Liquidacion, M::EnCurso}}),
        Paso(26, "registros de liquidación", RegistrosLiquidacion),
        Paso(27, "ventajas del cliente", VentajasCliente, {},
             {{F::Liquidacion, M::Hecha}, {F::Terminar, M::EnCurso}}),
        Paso(28, "marcas de las posiciones", MarcasDePosiciones, {}, {{F::Terminar, M::Hecha}}),
        Paso(29, "marca de rearmado y marcas de modificación", MarcasDeCierre, {{F::Integridad, M::EnCurso}},
             {{F::Integridad, M::Hecha}}),
        Paso(30, "tipos de item G y D", TiposDeItem),
        Paso(31, "insumos", InsumosDeItems),
        Paso(32, "prorrateos de comisión y kilos, ventajas vinculadas", ProrrateosDeItems),
        Paso(33, "avisos de LAPI y estampillas", AvisosLapiEstampillas, {{F::MarcasNcm, M::EnCurso}}, {{F::MarcasNcm, M::Hecha}}),
        Paso(34, "verificar integridad", VerificarIntegridad),
        Paso(35, "subregímenes TLR1 e ICR3", SubregimenesTlrIcr),
        Paso(36, "descripción DJAI mezclada", DescripcionDjaiMezclada),
    };
}

} // namespace PasosArmado
