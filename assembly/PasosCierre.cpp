// Steps 28-36 of the assembly run: the marks of the items' tariff positions,
// the closing marks, item types and supplies numbering, the prorations over
// the items, the notices, the integrity check, the TLR1/ICR3 rules and the
// mixed DJAI description.
#include "assembly/PasosArmado.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "app/ModTablas.h"
#include "assembly/ArmadoSql.h"
#include "assembly/FrmArmarItem.h"
#include "components/SupplyLedger.h"
#include "components/UiKit.h"
#include "components/clVerificadorSufijos.h"
#include "data/Coercer.h"
#include "nomenclator/Posicion.h"
#include "platform/AppError.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"

#include <memory>

namespace PasosArmado {

namespace {

// Steps 28 and 29 both store this "N" answer for subregimes they do not handle, so it may be
// written twice.
void GuardarRespuestaNo(const ValoresArmado& v) {
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), v.interno, QStringLiteral("N"));
}

// True when the INTERNOS connection is tagged "SQL". It gates the server-side calls in steps 32,
// 35 and 36.
bool EsSql() {
    return Global::gDAM->getDataConnectionTAG(QStringLiteral("INTERNOS")) == QStringLiteral("SQL");
}

// The run's window holds the prorations and the integrity check; a run without
// it (tests, the benchmark) gets a hidden one of its own for the step.
class Ventana {
public:
    // Uses the run's progress window when it is a FrmArmarItem. Otherwise it creates one with an
    // empty callback, owned here and destroyed when the step's Ventana goes out of scope.
    explicit Ventana(const ValoresArmado& v) : w_(dynamic_cast<FrmArmarItem*>(v.progreso)) {
        if (!w_) {
            propia_ = std::make_unique<FrmArmarItem>(v.interno, std::function<void(bool)>{});
            w_ = propia_.get();
        }
    }
    FrmArmarItem* operator->() const { return w_; }

private:
    FrmArmarItem* w_;
    std::unique_ptr<FrmArmarItem> propia_;
};

// The interno's distinct item positions (item 0 left out), in position order.
EntityStore::Recordset Posiciones(ValoresArmado& v) {
    // Item 0 is left out and each position appears once, however many items share it.
    v.cn->Sql = QStringLiteral("select distinct ncm from item where interno = ? and id <> 0 order by ncm");
    EntityStore::Recordset rs;
    v.cn->crearrs(rs, {v.interno});
    return rs;
}

bool Marcada(const EntityStore::Recordset& rs, int columna) {
    // A column counts only when its trimmed text is "*". Null reads as empty and so is unmarked.
    return Texto::Trim(coercer().EsNull(rs.Fields(columna))) == QStringLiteral("*");
}

} // namespace

QString CantidadComoTexto(const QVariant& cantidad) {
    // Returns a null QString, which the caller turns back into a Null parameter.
    if (cantidad.isNull() || !cantidad.isValid()) return QString();
    const double q = coercer().EsNumero(cantidad);
    // Prints 10 decimals, then strips trailing zeros and the dot. For example, 2.5 gives
    // "2.5000000000" then "2.5"; 3 gives "3." then "3"; -0.0 ends as "0". Digits beyond the tenth
    // decimal are rounded.
    QString t = QString::number(q, 'f', 10);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    if (t == QStringLiteral("-0")) t = QStringLiteral("0");
    return t;
}

QString PreguntaVehiculoPartes() {
    return QStringLiteral("Hay Artículos con LAPI y Pertenecientes al Régimen automotriz\n"
                          "Desea agregarle la ventaja << VEHICULOPARTES >>\n\n"
                          "(Repuestos en IG04, IG05, IG06)");
}

QString MensajeInsumosRechazados(long item) {
    return QStringLiteral("Los insumos no aceptaron el número del item ") + QString::number(item) +
           QStringLiteral(": el armado no se realizó.");
}

void MarcasDePosiciones(ValoresArmado& v) {
    const QString sr = v.subregimen;
    if (!sr.startsWith(QStringLiteral("IC")) && !sr.startsWith(QStringLiteral("IG"))) {
        GuardarRespuestaNo(v);
        return;
    }
    const QString SR = sr.toUpper();
    // ICR subregimes record stamp counts, and IG04 to IG06 offer the VEHICULOPARTES advantage.
    // Other IC or IG subregimes return here without touching any position.
    const bool estampillas = SR.startsWith(QStringLiteral("ICR"));
    const bool autopartes =
        SR == QStringLiteral("IG04") || SR == QStringLiteral("IG05") || SR == QStringLiteral("IG06");
    if (!estampillas && !autopartes) return;

    v.Sentencia(2801);
    EntityStore::Recordset posiciones = Posiciones(v);
    auto ncm = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
    int respuestaPartes = 0; // 0 not asked, 1 yes, 2 no
    for (; !posiciones.Eof(); posiciones.MoveNext()) {
        const QString N = coercer().EsNull(posiciones.Fields(0));
        v.Sentencia(2802);
        EntityStore::Recordset marcas;
        // Without its check letter the position's first row in key order answers, once.
        if (!Posicion::LeerExacta(*ncm, QStringLiteral("\"028\", \"041\", \"059\""), N, false, marcas)) continue;
        if (estampillas && Marcada(marcas, 1)) {
            v.Sentencia(2803);
            // Only items in unit '07' get a CANT.ESTAMPILLAS row, one row per item, holding its
            // quantity as text.
            v.cn->Sql = QStringLiteral("select id, cantidad from item where interno = ? and ncm = ? and "
                                       "idunidad = '07' order by id");
            EntityStore::Recordset items;
            v.cn->crearrs(items, {v.interno, N});
            v.Sentencia(2804);
            v.cn->Sql = QStringLiteral("insert into ITEMINFO (IDITEM, IDINFO, VALOR, INTERNO) values "
                                       "(?, 'CANT.ESTAMPILLAS', ?, ?)");
            for (; !items.Eof(); items.MoveNext()) {
                const QString cantidad = CantidadComoTexto(items.Fields(1));
                v.cn->Ejecutar({items.Fields(0), cantidad.isNull() ? QVariant() : QVariant(cantidad), v.interno});
            }
        }
        if (autopartes && Marcada(marcas, 0) && Marcada(marcas, 2)) {
            // The question is asked at most once per step: the first qualifying position asks, and
            // later ones reuse the answer.
            if (respuestaPartes == 0)
                respuestaPartes = UiHost::MsgBox(PreguntaVehiculoPartes(), UiHost::vbYesNo | UiHost::vbQuestion) ==
                                          UiHost::vbYes
                                      ? 1
                                      : 2;
            if (respuestaPartes == 1) {
                v.Sentencia(2805);
                // Adds the advantage to every item of the position, whatever its unit.
                v.cn->Sql = QStringLiteral("insert into itemventaja (iditem, idventaja, interno) select id, "
                                           "'VEHICULOPARTES', interno from item where interno = ? and ncm = ?");
                v.cn->Ejecutar({v.interno, N});
            }
        }
    }
}

void MarcasDeCierre(ValoresArmado& v) {
    v.Sentencia(2901);
    ModGif::ProcItemEstablecer(v.interno, false);
    if (!v.subregimen.startsWith(QStringLiteral("IC"))) GuardarRespuestaNo(v);
    v.Sentencia(2902);
    // Clears the modification mark on every item of the interno.
    v.cn->Sql = QStringLiteral("update item set itmodif = '' where interno = ?");
    v.cn->Ejecutar({v.interno});
}

void TiposDeItem(ValoresArmado& v) {
    if (!v.velmoraRaf) return;
    v.Sentencia(3001);
    v.cn->Sql = QStringLiteral("select id from item where interno = ? and tipoitem = 'G' order by id");
    EntityStore::Recordset rs;
    if (!v.cn->crearrs(rs, {v.interno})) return;
    const QString sinRelacion = QStringLiteral("\r\n\r\nNo se establecio el ITEM RELACIONADO!");
    // More than one G item, or a single G item that is not item 1, gets a warning, and no D item
    // is linked.
    if (rs.RecordCount() > 1) {
        UiHost::MsgBox(QStringLiteral("ADVERTENCIA!: Hay mas de 1 item tipo G, solo puede haber uno y ser el primer "
                                      "item") +
                           sinRelacion,
                       UiHost::vbExclamation);
        return;
    }
    if (rs.Fields(0).toLongLong() != 1) {
        UiHost::MsgBox(QStringLiteral("ADVERTENCIA!: El Item tipo G debe ser el primer item") + sinRelacion,
                       UiHost::vbExclamation);
        return;
    }
    v.Sentencia(3002);
    // Every D item of the interno is pointed at item 001.
    v.cn->Sql = QStringLiteral("update item set itemasociado = '001' where interno = ? and tipoitem = 'D'");
    v.cn->Ejecutar({v.interno});
    UiHost::MsgBox(QStringLiteral("Se establecio como ITEM RELACIONADO el 001 en todos los items tipo D"),
                   UiHost::vbInformation);
}

void InsumosDeItems(ValoresArmado& v) {
    if (!v.ledger) return;
    // The progress window shows the supplies even for subregimes outside group 2, which send
    // nothing.
    if (v.progreso) v.progreso->MostrarInsumos();
    if (!ModTablas::SubregimenGrupo2(v.subregimen)) return;
    // Each "OK" item with its groups' sub-items, in one query.
    v.Sentencia(3101);
    // The left join gives one row per item and sub-item pair, or one Null row for an item without
    // groups. Rows are ordered by item so the inner loop collects each item's run. For example,
    // (1,A),(1,B),(2,Null) sends "A|B" for item 1 and "" for item 2.
    v.cn->Sql = QStringLiteral("select i.id, g.idsub from item i left join groupsubitems g on g.interno = i.interno "
                               "and g.id = i.id where i.interno = ? and i.cancelaciones = 'OK' order by i.id, g.idsub");
    EntityStore::Recordset rs;
    v.cn->crearrs(rs, {v.interno});
    while (!rs.Eof()) {
        const long item = static_cast<long>(rs.Fields(0).toLongLong());
        QStringList lista;
        for (; !rs.Eof() && rs.Fields(0).toLongLong() == item; rs.MoveNext())
            if (!rs.Fields(1).isNull()) lista << rs.Fields(1).toString();
        v.Sentencia(3102);
        // The first refusal stops the run with "NO", and the later items are never sent.
        if (!v.Ledger().EnviarNroItem(v.interno, item, lista.join(QLatin1Char('|')))) {
            UiHost::MsgBox(MensajeInsumosRechazados(item), UiHost::vbExclamation);
            v.Detener(QStringLiteral("NO"));
            return;
        }
    }
}

void ProrrateosDeItems(ValoresArmado& v) {
    // Each proration runs only when its carátula amount is above 0, and the window is created only
    // if one of them runs. The commission is prorated against the FOB.
    const bool comision = v.dcComExt > 0;
    const bool kilos = v.dcKgNeto > 0;
    if (comision || kilos) {
        Ventana w(v);
        // The two prorations report their own failures and undo their own writes; the run goes on.
        v.Sentencia(3201);
        if (comision) w->ProrratearComExt(v.interno, v.dcComExt, v.fob);
        v.Sentencia(3202);
        if (kilos) w->Prorratear_ItemCeroEx(v.interno, v.dcKgNeto);
    }
    if (EsSql()) {
        v.Sentencia(3203);
        // The advantages of the whole interno's sub-items are joined at once, not probed sub-item by sub-item.
        ArmadoSql::SinBuclesAnidados(*v.cn, true);
        FrmArmarItem::ProcesarVentajasVinculadas(v.interno);
        ArmadoSql::SinBuclesAnidados(*v.cn, false);
    }
}

void AvisosLapiEstampillas(ValoresArmado& v) {
    const QString& sr = v.subregimen;
    bool revisar = false;
    // A prefix match: any subregime starting with one of these seven prefixes has its positions
    // checked.
    for (const char* p : {"IC", "LAPI", "DJAI", "ZFE", "DIR", "ECA", "IG"})
        revisar = revisar || sr.startsWith(QLatin1String(p));
    if (!revisar) return;
    v.Sentencia(3301);
    EntityStore::Recordset posiciones = Posiciones(v);
    // The suffix checker is built only when missing and stays in the global for later use.
    if (!Global::gVerificadorSufijos) Global::gVerificadorSufijos = std::make_unique<clVerificadorSufijos>();
    bool lapi = false;
    bool estampillas = false;
    v.Sentencia(3302);
    for (; !posiciones.Eof(); posiciones.MoveNext()) {
        RegistroPosicion registro;
        Global::gVerificadorSufijos->LlenarRegistroPosicion(coercer().EsNull(posiciones.Fields(0)), registro);
        // The flags accumulate over all positions, so each notice shows at most once however many
        // positions carry it.
        lapi = lapi || registro.LAPI;
        estampillas = estampillas || registro.Estampillas;
    }
    if (lapi) UiHost::MsgBox(QStringLiteral("Se han encontrado posiciones con LAPI"), UiHost::vbInformation);
    if (estampillas)
        UiHost::MsgBox(QStringLiteral("Se han encontrado posiciones con ESTAMPILLAS"), UiHost::vbInformation);
}

void VerificarIntegridad(ValoresArmado& v) {
    Ventana w(v);
    v.Sentencia(3401);
    // The check leaves its verdict in the shared outcome, starting from the run's own.
    Global::gResultadoArmado = v.resultado;
    w->VerificarIntegridad(v.interno);
    // The run's outcome takes whatever value the check leaves in the global.
    v.resultado = Global::gResultadoArmado;
}

void SubregimenesTlrIcr(ValoresArmado& v) {
    if (v.subregimen == QStringLiteral("TLR1")) {
        v.Sentencia(3501);
        // For TLR1, every itemventaja row of the interno is removed.
        v.cn->Sql = QStringLiteral("delete from itemventaja where interno = ?");
        v.cn->Ejecutar({v.interno});
    }
    if (v.subregimen != QStringLiteral("ICR3")) return;
    v.Sentencia(3502);
    // ICR3 cannot ask for the number without the toolbox, so the run ends with an error instead.
    if (!Global::gToolbox) throw AppError::ObjetoNoEstablecido(QStringLiteral("UiKit.Toolbox"));
    const QString numero = Global::gToolbox->ExInputBox(
        QStringLiteral("NÚMERO TLR1"), QStringLiteral("Por favor, ingrese el número de TLR1 (NRO.DECLAR-TLR1)"), 16,
        QStringLiteral("2"), QString(), false);
    // A blank or all-space answer adds no information row. Otherwise the number is stored as
    // typed, untrimmed.
    if (!Texto::Trim(numero).isEmpty()) {
        v.Sentencia(3503);
        FrmArmarItem::AgregarInformacionAdicional(v.interno, 1, QStringLiteral("NRO.DECLAR-TLR1"), numero);
    }
    // The discharges of the declaration are processed by the server database.
    if (EsSql()) {
        v.Sentencia(3504);
        v.cn->Sql = QStringLiteral("select ProcesarDescargasconTLR1(?)");
        EntityStore::Recordset rs;
        // The result set is never read; the query runs only for what the server function does.
        v.cn->crearrs(rs, {v.interno});
    }
}

void DescripcionDjaiMezclada(ValoresArmado& v) {
    // Mixes the description only for DJAI in mode 3 over an SQL connection. In every other case
    // the description read in step 2 goes unused here.
    if (v.subregimen != QStringLiteral("DJAI") || v.djaiUsarDescripcion != 3 || !EsSql()) return;
    v.Sentencia(3601);
    FrmArmarItem::MezclarDescripcionITEM(v.djaiDescripcion, v.interno);
}

} // namespace PasosArmado
