// Steps 1-6 of the assembly run: the interno's decree options, the carátula
// values the later steps use, the common-external-tariff answer and the
// export-coefficient question.
#include "assembly/PasosArmado.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "platform/AppError.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"

namespace PasosArmado {

namespace {

// The error number every Null rejection in this file carries, always with "FrmArmarItem" as the
// source.
constexpr long kUsoInvalidoDeNull = 94;

// A value the run cannot go without: a Null ends the run through its trap,
// naming what is missing.
QVariant requerido(const EntityStore::Recordset& rs, const char* campo, const QString& falta) {
    const QVariant valor = rs.Fields(QLatin1String(campo));
    if (valor.isNull())
        throw AppError(kUsoInvalidoDeNull, QStringLiteral("Uso no válido de Null: ") + falta,
                       QStringLiteral("FrmArmarItem"));
    return valor;
}

double numeroRequerido(const EntityStore::Recordset& rs, const char* campo, const QString& falta) {
    // Null is rejected before coercion, so unlike numero() a Null never turns into 0 here.
    return coercer().EsNumero(requerido(rs, campo, falta));
}

} // namespace

QString AvisoDjai() {
    return QStringLiteral("ADVERTENCIA: El sistema no envía la descripción de mercadería, ni lo tiene encuenta para "
                          "el armado de ítems, requerido por DJAI.\n\nEs su responsabilidad cargar la descripción "
                          "correspondiente en el SIM.");
}

QString PreguntaExportacion() {
    return QStringLiteral("calculo del coeficiente de Exportación\n\n¿Los derechos y demás tributos están "
                          "incluidos en el precio FOB declarado?");
}

void BorrarSysflag(ValoresArmado& v) {
    // Clears the interno's sysflag rows so that step 3 writes its flags onto an empty set.
    v.Sentencia(101);
    v.cn->Sql = QStringLiteral("delete from sysflag where interno = ?");
    v.cn->Ejecutar({v.interno});
}

void LeerCaratula(ValoresArmado& v) {
    v.Sentencia(201);
    v.cn->Sql = QStringLiteral(
        "SELECT idsubreg, cuitcliente, FOBDIVISAS, VALORAPRORRATEAR, fletedivisas, segurodivisas, "
        "motivodestsuspensiva, DCEstMerc, DCForzarEstMerc, DCPaisOrigen, DCForzarPaisOrigen, DCPaisDestino, "
        "DCStandard, DCRegalias, DCKgNeto, DCComExt, ONCCAAcuerdo, ONCCAElaborador, ONCCAEspecie, ONCCAFaneador, "
        "ONCCAMatadero, ONCCAMeccoorgbio, ONCCARes3106, ONCCASisPro, ONCCACategoria, ONCCACortes, OpcionesIVA, "
        "OpcionesGanancias, DATOCOMPRADOR, NROTRANSINTER, DC_DJAI_ForzarDescripcionMercaderia, "
        "DC_DJAI_DescripcionMercaderia FROM caratula WHERE interno = ?");
    EntityStore::Recordset rs;
    // With no carátula row, the optional is emptied and steps 3-5 return at once. Step 6 does not
    // look at it and still runs.
    if (!v.cn->crearrs(rs, {v.interno})) {
        v.caratula.reset();
        return;
    }
    v.caratula = rs;
    v.subregimen = texto(rs, "idsubreg");
    // Starts as the subregime itself; step 6 replaces it only when the sta table has a row for the
    // subregime.
    v.codigoImpExp = v.subregimen;
    v.djaiForzarDescripcion = texto(rs, "DC_DJAI_ForzarDescripcionMercaderia") == QStringLiteral("S");
    QString descripcion = texto(rs, "DC_DJAI_DescripcionMercaderia").trimmed();
    // "\r\n" is replaced first so a Windows line break becomes one space, not two. For example,
    // "A\r\nB" becomes "A B", and any stray "\n" or "\r" then becomes a space.
    descripcion.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    descripcion.replace(QLatin1Char('\n'), QLatin1Char(' '));
    descripcion.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.djaiDescripcion = descripcion;
    // A description forced on the carátula replaces the hub's DJAI option for the rest of the run.
    if (v.djaiForzarDescripcion) {
        // Both the global and the run's copy are overwritten, so later steps and other code see
        // the same setting.
        Global::gNoEnviarDescripcionAlITEM = v.noEnviarDescripcionAlITEM = true;
        Global::gDJAIUsarDescripcion = v.djaiUsarDescripcion = 0;
    }
    // Warns only for the exact subregime "DJAI" when descriptions are not sent, none is forced,
    // and the mode is not 3. Mode 3 is the one step 36 mixes.
    if (v.subregimen == QStringLiteral("DJAI") && v.noEnviarDescripcionAlITEM && !v.djaiForzarDescripcion &&
        v.djaiUsarDescripcion != 3)
        UiHost::MsgBox(AvisoDjai(), UiHost::vbInformation);
}

void OpcionesDecreto(ValoresArmado& v) {
    if (!v.caratula) return;
    struct Opcion {
        const char* motivo;
        QString* bandera;
        const char* codigo;
    };
    const Opcion opciones[] = {
        {"DTO.1439/96", &Global::gDto1439, "1439/96"},       {"D1439/96-AI", &Global::gDto1439AI, "1439/96A1"},
        {"D1330/04-A6", &Global::gD1330A6, "D1330/04A6"}, {"D1330/04-A7", &Global::gD1330A7, "D1330/04A7"},
        {"D1330/04-A8", &Global::gD1330A8, "D1330/04A8"},
    };
    // All five flags go back to "N" first, so a flag from an earlier interno does not linger when
    // no motive matches.
    for (const Opcion& o : opciones)
        *o.bandera = QStringLiteral("N");
    const QString motivo = texto(*v.caratula, "motivodestsuspensiva").trimmed();
    v.Sentencia(301);
    // For a temporary subregime, the first motive equal to the trimmed carátula motive sets its
    // flag and inserts one 'S' row, then returns without the default rows. For example,
    // "D1330/04-A7" sets gD1330A7 to "S" and writes flag "D1330/04A7".
    if (ModGif::SubregimenTemporal(v.subregimen)) {
        for (const Opcion& o : opciones) {
            if (motivo != QLatin1String(o.motivo)) continue;
            *o.bandera = QStringLiteral("S");
            v.cn->Sql = QStringLiteral("insert into sysflag (flag, valor, item, interno) values (?, 'S', 0, ?)");
            v.cn->Ejecutar({QLatin1String(o.codigo), v.interno});
            return;
        }
    }
    // Reached when the subregime is not temporary or no motive matched. It writes 'N' rows only
    // for 1439/96 and 1439/96A1, and the D1330 codes get no row.
    v.Sentencia(302);
    v.cn->Sql = QStringLiteral("insert into sysflag (flag, valor, item, interno) values "
                               "('1439/96', 'N', 0, ?), ('1439/96A1', 'N', 0, ?)");
    v.cn->Ejecutar({v.interno, v.interno});
}

void RespuestaAec(ValoresArmado& v) {
    if (!v.caratula) return;
    // Only the first two letters are compared, ignoring case, so "icr3" keeps any saved answer.
    // Any other subregime stores "N" under QUENDA/AEC for this interno.
    if (v.subregimen.left(2).toUpper() != QStringLiteral("IC"))
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), v.interno, QStringLiteral("N"));
}

void ValoresCaratula(ValoresArmado& v) {
    if (!v.caratula) return;
    const EntityStore::Recordset& rs = *v.caratula;
    v.Sentencia(501);
    // These four values end the run with an AppError when Null; every other column is read
    // leniently, as empty text or 0.
    v.cuitCliente = requerido(rs, "cuitcliente", QStringLiteral("la carátula no tiene CUIT del cliente")).toString();
    v.valorAProrratear =
        numeroRequerido(rs, "VALORAPRORRATEAR", QStringLiteral("la carátula no tiene valor a prorratear"));
    // The proration base starts equal to the FOB.
    v.fob = v.fobProrrateo = numeroRequerido(rs, "FOBDIVISAS", QStringLiteral("la carátula no tiene FOB"));
    v.flete = numeroRequerido(rs, "fletedivisas", QStringLiteral("la carátula no tiene flete"));
    v.seguro = numeroRequerido(rs, "segurodivisas", QStringLiteral("la carátula no tiene seguro"));
    v.dcEstMerc = texto(rs, "DCEstMerc");
    v.dcPaisOrigen = texto(rs, "DCPaisOrigen");
    v.dcPaisDestino = texto(rs, "DCPaisDestino");
    v.dcStandard = texto(rs, "DCStandard");
    v.dcRegalias = texto(rs, "DCRegalias");
    v.dcForzarEstMerc = texto(rs, "DCForzarEstMerc") == QStringLiteral("S");
    v.dcForzarPaisOrigen = texto(rs, "DCForzarPaisOrigen") == QStringLiteral("S");
    // Step 32 prorates net kilos and foreign-trade commission only when these are above 0.
    v.dcKgNeto = coercer().EsNumero(rs.Fields(QStringLiteral("DCKgNeto")));
    v.dcComExt = coercer().EsNumero(rs.Fields(QStringLiteral("DCComExt")));
    v.onccaAcuerdo = texto(rs, "ONCCAAcuerdo");
    v.onccaElaborador = texto(rs, "ONCCAElaborador");
    v.onccaEspecie = texto(rs, "ONCCAEspecie");
    v.onccaFaneador = texto(rs, "ONCCAFaneador");
    v.onccaMatadero = texto(rs, "ONCCAMatadero");
    v.onccaMeccoorgbio = texto(rs, "ONCCAMeccoorgbio");
    v.onccaRes3106 = texto(rs, "ONCCARes3106");
    v.onccaSisPro = texto(rs, "ONCCASisPro");
    v.onccaCategoria = texto(rs, "ONCCACategoria");
    v.onccaCortes = texto(rs, "ONCCACortes");
    v.opcionesIVA = texto(rs, "OpcionesIVA");
    v.opcionesGanancias = texto(rs, "OpcionesGanancias");
    v.datoComprador = texto(rs, "DATOCOMPRADOR").trimmed();
}

void CoeficienteExportacion(ValoresArmado& v) {
    v.Sentencia(601);
    auto sys = Global::gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
    sys->Sql = QStringLiteral("select cstaimpexp from sta where id = ?");
    EntityStore::Recordset rs;
    // With no sta row, codigoImpExp keeps the subregime from step 2. A row whose code is Null ends
    // the run.
    if (sys->crearrs(rs, {v.subregimen})) {
        const QVariant codigo = rs.Fields(QStringLiteral("cstaimpexp"));
        if (codigo.isNull())
            throw AppError(kUsoInvalidoDeNull,
                           QStringLiteral("Uso no válido de Null: el subrégimen ") + v.subregimen +
                               QStringLiteral(" no tiene código de importación o exportación"),
                           QStringLiteral("FrmArmarItem"));
        v.codigoImpExp = codigo.toString();
    }
    bool coeficiente = false;
    // Only subregimes starting with 'E' ask the question. Answering No (taxes not in the FOB) sets
    // the coefficient to true; every other subregime passes false.
    if (v.subregimen.startsWith(QLatin1Char('E')))
        coeficiente = UiHost::MsgBox(PreguntaExportacion(), UiHost::vbYesNo | UiHost::vbQuestion) == UiHost::vbNo;
    // The setter is optional; without it the answer is dropped.
    if (v.fijarCoefExpo) v.fijarCoefExpo(coeficiente);
}

} // namespace PasosArmado
