/*
 * Works out the item-0 liquidation of an interno without writing anything until Escribir is
 * called. Calcular reads every itemliq row and every existing VEHICULOPARTES advantage of the
 * interno once. It then hands each item, in id order, to item(), which loads its position,
 * additional duty and automotive rules into the ClassLiquidacion calculator. filasDelItem()
 * computes the item's rows and adds them to per-concept totals, and resumir() turns those totals
 * into grid and liqcero lines. The passes share some state across items: baseConcepto_, which
 * carries from one row to the next; caches of positions and of China's duty; and one answer to the
 * automotive question.
 */
#include "liquidation/PasadaItemCero.h"

#include "app/ConceptosTax.h"
#include "app/Global.h"
#include "app/ModGif.h"
#include "app/ModTablas.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "data/Transaccion.h"
#include "liquidation/AlimentarLiquidacion.h"
#include "liquidation/CargaLiquidacion.h"
#include "liquidation/ClassLiquidacion.h"
#include "nomenclator/Posicion.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <algorithm>

const QString PasadaItemCero::kPreguntaVehiculoPartes =
    QStringLiteral("ADVERTENCIA: Hay Posiciones arancelarias con LAPI pero no pertenecen\nal régimen automotriz, "
                   "desea agregarle igual la ventaja VEHICULOPARTES?");
const QString PasadaItemCero::kAvisoLAPI =
    QStringLiteral("ADVERTENCIA: Hay posiciones con LAPI\npero que no estan en el Regimen Automotriz.\n\n"
                   "Verifique el subregimen del despacho.");

namespace {

// The advantage id used both to read the advantages items already carry and to insert and delete
// them in Escribir.
const QString kVehiculoPartes = QStringLiteral("VEHICULOPARTES");
// Lines of liqcero written by one insert statement.
constexpr int kLineasPorInsert = 100;

EntityStore::ConnectionPtr internos() {
    return Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
}

QString texto(const QVariant& v) {
    return ValueKit::Coercer().EsNull(v);
}
double numero(const QVariant& v) {
    return ValueKit::Coercer().EsNumero(v);
}
double valorNumerico(QVariant v) {
    return ModGif::ValorNumerico(v);
}
// The text a number takes when the pass hands it to the calculator as a rate.
QString textoDe(double n) {
    return texto(QVariant(n));
}
// A Null mark counts as to pay ("P"); any other mark is kept as its trimmed text.
QString marca(const QVariant& pgc) {
    return pgc.isNull() ? QStringLiteral("P") : texto(pgc).trimmed();
}

} // namespace

PasadaItemCero::PasadaItemCero(ClassLiquidacion& calculadora, QString interno, QString subregimen)
    : l_(calculadora), interno_(std::move(interno)), subregimen_(std::move(subregimen)) {}

// Nothing is cleared before it starts, so each object serves one pass: a second call appends every
// result again.
void PasadaItemCero::Calcular() {
    auto cn = internos();
    // Every liquidation row of the interno's items, by item and concept, in one reading.
    std::map<int, std::vector<FilaLeida>> filasPorItem;
    {
        // Only rows of items above 0 are read. Within an item they come sorted by concept and key,
        // and filasDelItem relies on that order for the codes that reuse the previous row's base.
        cn->Sql = QStringLiteral("select iditem, clave, idconceptos, porcentaje, porcentajeb, baseimp, valor, pgc, "
                                 "motivo from itemliq where iditem > 0 and interno = ? order by iditem, "
                                 "idconceptos, clave");
        EntityStore::Lector lector = cn->abrirLector({interno_});
        while (lector.Siguiente())
            filasPorItem[lector.Valor(0).toInt()].push_back({lector.Valor(1), lector.Valor(2), lector.Valor(3),
                                                              lector.Valor(4), lector.Valor(5), lector.Valor(6),
                                                              lector.Valor(7), lector.Valor(8)});
    }
    // Items listed here never get a second insert, because agregar in item() only adds ids the set
    // did not hold.
    cn->Sql = QStringLiteral("select iditem from itemventaja where interno = ? and idventaja = ?");
    {
        EntityStore::Lector lector = cn->abrirLector({interno_, kVehiculoPartes});
        while (lector.Siguiente())
            conVehiculoPartes_.insert(lector.Valor(0).toInt());
    }

    EntityStore::Recordset items;
    // Items with a negative id are walked too, but since only iditem > 0 rows were read, they get
    // the empty list.
    cn->Sql = QStringLiteral("select * from item where interno = ? and id <> 0 order by id");
    // Static, so the reference passed for items without rows stays valid for the whole call.
    static const std::vector<FilaLeida> ninguna;
    // When the query fails no item is walked, but resumir still runs and adds its four base lines.
    if (cn->crearrs(items, {interno_}))
        for (; !items.Eof(); items.MoveNext()) {
            const auto f = filasPorItem.find(items.Fields(QStringLiteral("id")).toInt());
            item(items, f == filasPorItem.end() ? ninguna : f->second);
        }
    resumir();
}

void PasadaItemCero::item(const EntityStore::Recordset& rs, const std::vector<FilaLeida>& filasItem) {
    const int id = rs.Fields(QStringLiteral("id")).toInt();
    // The item's own data goes in first; everything below reads or overrides what the calculator
    // then holds.
    AlimentarLiquidacion::Item(l_, rs, Global::gCalcularCoefExpo);

    // The position: a Null one is looked up as "0000.00.00.000D"; "001" the
    // first 10 characters, "002" the first 3 of the last 4.
    const QVariant ncm = rs.Fields(QStringLiteral("ncm"));
    const QString posicion = ncm.isNull() ? Posicion::kSinPosicion : texto(ncm);
    // Each position is read once per pass: items often share it.
    const std::pair<QString, QString> clave{posicion.left(10),
                                            posicion.mid(std::max<qsizetype>(0, posicion.size() - 4), 3)};
    // A position that was not found is cached as well, so it is queried once even though every
    // item using it is still listed in sinPosicion.
    auto leida = posiciones_.find(clave);
    if (leida == posiciones_.end()) {
        auto cnNcm = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
        cnNcm->Sql = QStringLiteral("select * from ncm where \"001\" = ? and \"002\" = ? order by \"003\"");
        EntityStore::Recordset filas;
        const bool hay = cnNcm->crearrs(filas, {clave.first, clave.second});
        leida = posiciones_.emplace(clave, std::make_pair(hay, filas)).first;
    }
    const bool hallada = leida->second.first;
    EntityStore::Recordset& pos = leida->second.second;
    if (hallada) {
        // The kept recordset is shared by every item of that position, so it is rewound before
        // each use.
        pos.MoveFirst();
        // The rates are the item's own rows, as pairs of concept code and stored rate.
        std::vector<std::pair<QString, QVariant>> tasas;
        for (const FilaLeida& f : filasItem)
            tasas.emplace_back(texto(f.idconceptos), f.porcentaje);
        AlimentarLiquidacion::Posicion(l_, pos, AlimentarLiquidacion::TasasDeFilas(tasas));
        // A "*" in column "059" marks the position as LAPI; the automotive rules below read this
        // flag.
        posicionConLAPI_ = texto(pos.Fields(QStringLiteral("059"))) == QStringLiteral("*");
    } else {
        // Nothing of the previous item's position is lent to this one.
        AlimentarLiquidacion::SinPosicion(l_);
        posicionConLAPI_ = false;
        // Listed once per item, even when several items share the missing position, for the notice
        // in Escribir.
        sinPosicion.emplace_back(id, posicion);
    }
    // China's minimum specific duty, as the item window hands it (it changes no amount).
    auto diem = diemChina_.find(posicion.left(10));
    if (diem == diemChina_.end())
        diem = diemChina_.emplace(posicion.left(10), CargaLiquidacion::LeerDiemChina(posicion)).first;
    CargaLiquidacion::DiemChina(diem->second, l_);

    // The additional duty: a hand-set "016" rate, else the decree options.
    QString adicional = QStringLiteral("0");
    // Any other subregime keeps the additional duty at "0".
    if (subregimen_ == QStringLiteral("IC81") || ModGif::SubregimenTemporal(subregimen_)) {
        const FilaLeida* propia = nullptr;
        for (const FilaLeida& f : filasItem)
            if (texto(f.idconceptos) == QStringLiteral("016") && numero(f.valor) == 1) {
                propia = &f;
                break;
            }
        const QString si = QStringLiteral("S");
        if (propia)
            adicional = textoDe(numero(propia->porcentaje));
        else if (Global::gDto1439 == si)
            adicional = QStringLiteral("24");
        else if (Global::gDto1439AI == si)
            adicional = QStringLiteral("48");
        else if (Global::gD1330A6 == si)
            adicional = QStringLiteral("24");
        else if (Global::gD1330A7 == si)
            adicional = QStringLiteral("48");
        else if (Global::gD1330A8 == si)
            adicional = QStringLiteral("72");
    }
    l_.NcmDerechoAdicional(adicional);

    // The shared automotive answer is empty: only the list opens case A below.
    l_.CalculoAEC(QString());

    // Automotive and MERCOSUR-list rules.
    const QString tres = subregimen_.left(3);
    // Subregimes starting with DIR or IDA skip every automotive and list rule.
    if (tres != QStringLiteral("DIR") && tres != QStringLiteral("IDA")) {
        const QString zona = ModTablas::PaisMercosur(l_.ItemIdPais());
        const QString aec = l_.ncm_AEC().trimmed();
        // The set's insert fails for items that already carry the advantage or were added earlier,
        // so vehiculoPartes never holds duplicates or rows already stored.
        auto agregar = [&] {
            if (conVehiculoPartes_.insert(id).second) vehiculoPartes.push_back(id);
        };
        const bool abreA = l_.CalculoAEC() == QStringLiteral("P") || l_.CalculoAEC() == QStringLiteral("R") ||
                           l_.ItemLista() == QStringLiteral("314/R.AUTOMOTRIZ");
        // For example, "ICR3" passes, while "IC04" fails because it starts with IC but not ICR; so
        // does any subregime starting with "E", "LAPI" or "DJAI".
        const bool subregA = !subregimen_.startsWith(QLatin1Char('E')) &&
                             (!subregimen_.startsWith(QStringLiteral("IC")) ||
                              subregimen_.startsWith(QStringLiteral("ICR"))) &&
                             !subregimen_.startsWith(QStringLiteral("LAPI")) &&
                             !subregimen_.startsWith(QStringLiteral("DJAI"));
        if (abreA && subregA) {
            // An origin outside MERCOSUR with AEC "*" gains the advantage from LAPI alone, without
            // asking. A MERCOSUR origin with "*" falls through both branches and changes nothing.
            if (zona != QStringLiteral("M") && aec == QStringLiteral("*")) {
                if (posicionConLAPI_) agregar();
            } else if (aec.isEmpty()) {
                // AvisoLAPI makes Escribir delete every VEHICULOPARTES advantage of the interno
                // and show the notice.
                if (subregimen_ != QStringLiteral("ICR1") && posicionConLAPI_) AvisoLAPI = true;
                if (zona == QStringLiteral("B")) {
                    // Judged by the update's own condition on the row read: a hand-changed item keeps its list.
                    if (Global::gVelmoraRaf && texto(rs.Fields(QStringLiteral("itmodif"))) != QStringLiteral("S")) {
                        mercosur.push_back(id);
                        // With this flag set, filasDelItem treats every row except 424 and 422 as
                        // having no rate.
                        l_.ItemLISTA_MERCOSUR(true);
                    }
                } else {
                    // The question is asked at most once per pass, and the answer serves every
                    // later item. A caller that sets RespuestaVehiculoPartes to 1 or 2 beforehand
                    // skips the question.
                    if ((subregimen_ == QStringLiteral("ICR3") || subregimen_ == QStringLiteral("ICR1")) &&
                        posicionConLAPI_ && RespuestaVehiculoPartes == 0)
                        RespuestaVehiculoPartes =
                            UiHost::MsgBox(kPreguntaVehiculoPartes, UiHost::vbYesNo | UiHost::vbQuestion) ==
                                    UiHost::vbYes
                                ? 1
                                : 2;
                    if (posicionConLAPI_ && RespuestaVehiculoPartes == 1) agregar();
                }
            }
        } else if (subregimen_.startsWith(QStringLiteral("ICR"))) {
            if (posicionConLAPI_) agregar();
        }
    }

    // Adjustments and bases.
    l_.AJUSTEDEDUCIRtotalITEM(numero(rs.Fields(QStringLiteral("ajusteded"))));
    SumAjusteInc += l_.AJUSTEINCLUIRtotalITEM();
    l_.AJUSTEINCLUIRtotalITEM(numero(rs.Fields(QStringLiteral("ajusteinc"))));
    SumAjusteDed += l_.AJUSTEDEDUCIRtotalITEM();
    // The bases are read only after both adjustments of the item are set.
    SumBaseImp += l_.ObtenerBaseImponible();
    SumBaseIVA += l_.ObtenerBaseIVA();

    filasDelItem(id, filasItem);
}

// Each row is computed in one of two ways. Without a rate, the calculator supplies it and the last
// argument is false. With a rate, the row's own rate and a manual value are used and the argument
// is true. Each row is then stored as a Fila and added to its concept.
void PasadaItemCero::filasDelItem(int id, const std::vector<FilaLeida>& filasItem) {
    for (const FilaLeida& f : filasItem) {
        const QString codigo = texto(f.idconceptos).trimmed();
        // For example, an item on the MERCOSUR list with a "010" row at rate 16 counts as having
        // no rate.
        const bool sinTasa = f.porcentaje.isNull() || valorNumerico(f.porcentaje) == 0 ||
                             (l_.ItemLISTA_MERCOSUR() && codigo != QStringLiteral("424") &&
                              codigo != QStringLiteral("422"));
        double total = 0, noUsado = 0, manual = 0;
        QString tasa, tasaB;
        if (sinTasa) {
            // These codes reuse baseConcepto_ as the previous row left it. For an item's first
            // row, that is the last row of the previous item, because the member is never reset.
            static const QStringList baseAnterior{QStringLiteral("424"), QStringLiteral("422"), QStringLiteral("900"),
                                                  QStringLiteral("854"), QStringLiteral("856")};
            if (baseAnterior.contains(codigo)) {
                // The base is the one the previous row left.
                tasa = f.porcentaje.isNull() ? QStringLiteral("Vacio") : textoDe(numero(f.porcentaje));
                noUsado = numero(f.valor);
            } else if (valorNumerico(f.porcentaje) > 0 && valorNumerico(f.baseimp) > 0) {
                baseConcepto_ = valorNumerico(f.baseimp);
                tasa = textoDe(valorNumerico(f.porcentaje));
                noUsado = valorNumerico(f.valor);
                tasaB = QStringLiteral("0");
            } else {
                baseConcepto_ = valorNumerico(f.baseimp);
                tasa = QStringLiteral("Vacio");
                noUsado = valorNumerico(f.valor);
            }
            total = l_.ObtenerValorConcepto(codigo, tasa, noUsado, baseConcepto_, tasaB, manual, false);
            // Export coefficients are collected on concept 020 and stored by Escribir.
            if (Global::gCalcularCoefExpo && codigo == QStringLiteral("020") && id != 0)
                coeficientes.emplace_back(id, l_.ItemCoeficienteExportacion());
        } else {
            // The manual value is the row's stored value when it reads as a number, and 0
            // otherwise.
            baseConcepto_ = numero(f.baseimp);
            tasa = texto(f.porcentaje);
            tasaB = textoDe(numero(f.porcentajeb));
            double n = 0;
            manual = ValueKit::Coercer::LeerNumero(texto(f.valor), n) ? n : 0;
            total = l_.ObtenerValorConcepto(codigo, tasa, noUsado, baseConcepto_, tasaB, manual, true);
        }
        // The percentage stored back is the one the calculator reports after the call, not the
        // row's own.
        const double porcentaje = l_.ObtenerLqPorc();
        const QString pgc = marca(f.pgc);
        // The row as it goes back: its amounts at two decimals.
        filas.push_back({f.clave, id, codigo, VbFormat::Redondear(baseConcepto_, 2), VbFormat::Redondear(porcentaje, 2),
                         VbFormat::Redondear(total, 2), pgc, texto(f.motivo).trimmed()});

        // A concept keeps the mark of its first row. Its total sums the unrounded amounts, while
        // each Fila holds the rounded ones.
        auto c = std::find_if(conceptos.begin(), conceptos.end(), [&](const Concepto& k) { return k.codigo == codigo; });
        if (c == conceptos.end())
            conceptos.push_back({codigo, total, ConceptosTax::Obligacion(f.pgc)});
        else
            c->total += total;
    }
}

// Runs once after every item. It reads the tax descriptions, then makes one grid line and at most
// one liqcero line per concept, in the order first met, then adds the four base lines.
void PasadaItemCero::resumir() {
    auto cn = internos();
    // A code with several tax rows takes the description of the row the seeding takes.
    cn->Sql = QStringLiteral("select ctax, ltaxabr from ") + ConceptosTax::UnaFilaPorCodigo(Global::gDAM->motor()) +
              QStringLiteral(" u");
    {
        // emplace keeps the first description read when a code repeats.
        EntityStore::Lector lector = cn->abrirLector();
        while (lector.Siguiente())
            descripciones_.emplace(lector.Texto(0), lector.Texto(1));
    }
    const QString k00 = QStringLiteral("00.00");
    // A mark other than P, G or C adds to no total.
    auto sumar = [this](const QString& pgc, double v) {
        if (pgc == QStringLiteral("P")) TotalPagar += v;
        else if (pgc == QStringLiteral("G")) TotalGarantizar += v;
        else if (pgc == QStringLiteral("C")) TotalCobrar += v;
    };
    auto esMarca = [](const QString& pgc) {
        return pgc == QStringLiteral("P") || pgc == QStringLiteral("G") || pgc == QStringLiteral("C");
    };
    const QVariant nulo; // bound as SQL NULL
    for (const Concepto& c : conceptos) {
        const auto d = descripciones_.find(c.codigo);
        const bool hallado = d != descripciones_.end();
        // 500 and 501 always enter as 10 to pay, whatever their total, even when that total is
        // zero or negative. The grid prefers the table's description, but liqcero always gets the
        // fixed text.
        if (c.codigo == QStringLiteral("500") || c.codigo == QStringLiteral("501")) {
            // The SIM fee is 10 whatever the items gave.
            const QString fijo = c.codigo == QStringLiteral("501") ? QStringLiteral("ARANCEL SIM EXPO")
                                                                    : QStringLiteral("ARANCEL SIM IMPO");
            grilla.push_back({c.codigo, hallado ? d->second : fijo, {}, {}, QStringLiteral("10.00")});
            resumen.push_back({c.codigo, fijo, 10, QStringLiteral("P")});
            TotalPagar += 10;
        } else if (!hallado && c.codigo == QStringLiteral("FCV")) {
            grilla.push_back({c.codigo, QStringLiteral("Factor de Convergencia"), {}, {}, VbFormat::Formato(c.total, k00)});
            resumen.push_back({c.codigo, QStringLiteral("Factor de Convergencia"), c.total, nulo});
            TotalPagar += c.total;
        } else if (c.total > 0) {
            grilla.push_back({c.codigo, hallado ? d->second : QString(), {}, {}, VbFormat::Formato(c.total, k00)});
            if (esMarca(c.pgc)) {
                resumen.push_back({c.codigo, hallado ? d->second : QString(), c.total, c.pgc});
                sumar(c.pgc, c.total);
            }
        }
    }
    // These four lines come last, with Null concept and mark, so liqcero always gets at least one
    // line.
    resumen.push_back({QStringLiteral("###baseiva"), nulo, SumBaseIVA, nulo});
    resumen.push_back({QStringLiteral("###baseimp"), nulo, SumBaseImp, nulo});
    resumen.push_back({QStringLiteral("###ajded"), nulo, SumAjusteDed, nulo});
    resumen.push_back({QStringLiteral("###ajinc"), nulo, SumAjusteInc, nulo});
}

// Needs Calcular first. The order inside the transaction matters: the LAPI delete follows the
// advantage inserts, and liqcero is replaced as a whole.
void PasadaItemCero::Escribir(bool devolver, const std::function<void(int)>& porFila) {
    auto cn = internos();
    {
        EntityStore::Transaccion tx(cn);
        for (int id : vehiculoPartes) {
            cn->Sql = QStringLiteral("insert into itemventaja (iditem, idventaja, interno) values (?, ?, ?)");
            cn->Ejecutar({id, kVehiculoPartes, interno_});
        }
        for (int id : mercosur) {
            cn->Sql = QStringLiteral("update item set lista = 'MERCOSUR' where id = ? and interno = ? and "
                                     "(itmodif <> 'S' or itmodif is null)");
            cn->Ejecutar({id, interno_});
        }
        for (const auto& [id, coeficiente] : coeficientes) {
            cn->Sql = QStringLiteral("update item set cofexp = ? where interno = ? and id = ?");
            cn->Ejecutar({coeficiente, interno_, id});
        }
        if (AvisoLAPI) {
            // Running after the inserts above, this also removes the advantages this pass just
            // added.
            cn->Sql = QStringLiteral("delete from itemventaja where interno = ? and idventaja = ?");
            cn->Ejecutar({interno_, kVehiculoPartes});
        }
        cn->Sql = QStringLiteral("delete from liqcero where interno = ?");
        cn->Ejecutar({interno_});
        // For example, 230 lines are written as inserts of 100, 100 and 30.
        for (size_t desde = 0; desde < resumen.size(); desde += kLineasPorInsert) {
            const size_t n = std::min<size_t>(kLineasPorInsert, resumen.size() - desde);
            QString sql = QStringLiteral("insert into liqcero (interno, idconcepto, concepto, valor, pgc) values ");
            QVariantList v;
            for (size_t i = 0; i < n; ++i) {
                const Linea& l = resumen[desde + i];
                // Every line adds five placeholders, and only lines after the first in a statement
                // are preceded by a comma.
                sql += i ? QStringLiteral(", (?, ?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?, ?)");
                v << interno_ << l.idconcepto << l.concepto << l.valor << l.pgc;
            }
            cn->Sql = sql;
            cn->Ejecutar(v);
        }
        if (devolver) {
            // Each row goes back to the row it came from (by its key), every value bound.
            if (cn->broker().getDataConnectionTAG(QStringLiteral("INTERNOS")) == QStringLiteral("ACCESS")) {
                // In process a statement costs no round trip: one prepared update run
                // per row is the cheapest form (a long statement's preparation and
                // binding cost more than the rows it saves).
                EntityStore::SentenciaPreparada update(
                    cn->broker(), QStringLiteral("INTERNOS"),
                    QStringLiteral("update itemliq set baseimp = ?, porcentaje = ?, total = ?, pgc = ?, motivo = ? "
                                   "where clave = ?"));
                for (const Fila& f : filas) {
                    update.Ejecutar({f.baseimp, f.porcentaje, f.total, f.pgc, f.motivo, f.clave});
                    // porFila is optional, which is why it is checked; it hears of each row right
                    // after that row's update.
                    if (porFila) porFila(f.iditem);
                }
            } else {
                // On the server each statement is a round trip: many rows per statement.
                for (size_t desde = 0; desde < filas.size(); desde += kLineasPorInsert) {
                    const size_t n = std::min<size_t>(kLineasPorInsert, filas.size() - desde);
                    QString valores;
                    QVariantList v;
                    for (size_t i = 0; i < n; ++i) {
                        const Fila& f = filas[desde + i];
                        // The casts give the VALUES columns fixed types, with the key as integer,
                        // so they match itemliq's columns.
                        valores += (i ? QStringLiteral(", ") : QString()) +
                                   QStringLiteral("(cast(? as integer), cast(? as double precision), cast(? as "
                                                  "double precision), cast(? as double precision), cast(? as text), "
                                                  "cast(? as text))");
                        v << f.clave << f.baseimp << f.porcentaje << f.total << f.pgc << f.motivo;
                    }
                    // The columns of a VALUES list are column1, column2, ... on both engines.
                    cn->Sql = QStringLiteral("update itemliq set baseimp = v.column2, porcentaje = v.column3, total = "
                                             "v.column4, pgc = v.column5, motivo = v.column6 from (values ") +
                              valores + QStringLiteral(") as v where itemliq.clave = v.column1");
                    cn->Ejecutar(v);
                    if (porFila)
                        for (size_t i = 0; i < n; ++i)
                            porFila(filas[desde + i].iditem);
                }
            }
        }
        // Only reached when every statement above has run.
        tx.commit();
    }
    // The notices come after the writes: no transaction waits on a person.
    if (AvisoLAPI) UiHost::MsgBox(kAvisoLAPI, UiHost::vbExclamation);
    if (!sinPosicion.empty()) {
        QString t = QStringLiteral("Las siguientes posiciones no están en el nomenclador; esos items se liquidaron "
                                   "sin sus tasas:\n");
        // One line per item, in the order the items were walked.
        for (const auto& [id, posicion] : sinPosicion)
            t += QStringLiteral("\nItem ") + QString::number(id) + QStringLiteral(": ") + posicion;
        UiHost::MsgBox(t, UiHost::vbExclamation);
    }
}
