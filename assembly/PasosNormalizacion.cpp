// Steps 7-8 of the assembly run: what an earlier run built for the interno
// goes, and its sub-items and discharges are rewritten so that the grouping
// can compare their columns with "=".
#include "assembly/PasosArmado.h"

#include "assembly/ArmadoSql.h"

namespace PasosArmado {

void BorrarArmadoAnterior(ValoresArmado& v) {
    int id = 701;
    for (const char* tabla : {"groupsubitems", "idrel", "itemliq", "itemventaja", "iteminfo"}) {
        v.Sentencia(id++);
        v.cn->Sql = QStringLiteral("delete from ") + QLatin1String(tabla) + QStringLiteral(" where ") +
                    ArmadoSql::DelInterno(QLatin1String(tabla));
        v.cn->Ejecutar({v.interno});
    }
}

void NormalizarSubitems(ValoresArmado& v) {
    // One pass over the interno's sub-items. Each expression reads the row as
    // it was, so the ones that depend on a Null fix (the suffix ending, the
    // derived quantities) repeat that fix in themselves. Only the rows that
    // some expression changes are written: a later run of the same interno
    // finds them done and rewrites none.
    v.Sentencia(801);
    v.cn->Sql = QStringLiteral(
        "update subitems set "
        "biendeuso = case when biendeuso is null or biendeuso = '' then 'N' else biendeuso end, "
        "tipoitem = case when tipoitem is null or tipoitem = '' then 'N' else tipoitem end, "
        "valorderesp = coalesce(valorderesp, 0), "
        "sufijos = case when sufijos is null or sufijos = '' or sufijos = 'SIN SUFIJOS' then '' "
        "when substr(sufijos, length(sufijos), 1) = '-' then sufijos else sufijos || '-' end, "
        "idarticulo = coalesce(idarticulo, ''), idpais = coalesce(idpais, ''), "
        "descripcion_maria = coalesce(descripcion_maria, ''), descripcion = coalesce(descripcion, ''), "
        "idpaisproc = coalesce(idpaisproc, ''), estadomerc = coalesce(estadomerc, ''), "
        "codprorrateo = coalesce(codprorrateo, ''), lapi = coalesce(lapi, ''), itfiller = coalesce(itfiller, ''), "
        "deresp = coalesce(deresp, ''), cancelaciones = coalesce(cancelaciones, ''), "
        "codigoean = coalesce(codigoean, ''), insumostemp = coalesce(insumostemp, 0), "
        "insumosacons = coalesce(insumosacons, 0), "
        "kgneto = case when idunidad = '01' and coalesce(kgneto, 0) = 0 then cantidad else coalesce(kgneto, 0) end, "
        "onccacategoria = coalesce(onccacategoria, ''), onccacortes = coalesce(onccacortes, ''), "
        "idexportacion = coalesce(idexportacion, '0'), ajusteincluir = coalesce(ajusteincluir, 0), "
        "ajustededucir = coalesce(ajustededucir, 0), "
        "valorrelacionestadistica = case when idunidad = estadistica and valorrelacionestadistica = 0 "
        "then cantidad else valorrelacionestadistica end "
        "where interno = ? and (biendeuso is null or biendeuso = '' or tipoitem is null or tipoitem = '' or "
        "valorderesp is null or sufijos is null or sufijos = 'SIN SUFIJOS' or "
        "(sufijos <> '' and substr(sufijos, length(sufijos), 1) <> '-') or idarticulo is null or idpais is null or "
        "descripcion_maria is null or descripcion is null or idpaisproc is null or estadomerc is null or "
        "codprorrateo is null or lapi is null or itfiller is null or deresp is null or cancelaciones is null or "
        "codigoean is null or insumostemp is null or insumosacons is null or kgneto is null or "
        "(idunidad = '01' and kgneto = 0 and (cantidad is null or cantidad <> 0)) or onccacategoria is null or "
        "onccacortes is null or idexportacion is null or ajusteincluir is null or ajustededucir is null or "
        "(idunidad = estadistica and valorrelacionestadistica = 0 and (cantidad is null or cantidad <> 0)))");
    v.cn->Ejecutar({v.interno});
    // Discharges: no export operation is 0, an empty item is none, and one that
    // belongs to an item loses its external reference.
    v.Sentencia(802);
    v.cn->Sql = QStringLiteral("update descargas set idexportacion = coalesce(idexportacion, 0), "
                               "iditem = case when iditem = '' then null else iditem end, "
                               "idext = case when iditem is not null and iditem <> '' then null else idext end "
                               "where interno = ? and (idexportacion is null or iditem = '' or (iditem is not null "
                               "and idext is not null))");
    v.cn->Ejecutar({v.interno});
}

} // namespace PasosArmado
