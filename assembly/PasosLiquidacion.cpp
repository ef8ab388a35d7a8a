// Steps 23-27 of the assembly run: the carátula's freight and insurance
// spread over the items by FOB, item 0 and the header values the items take
// from the carátula, the items' preference lists, the liquidation rows of
// item 0 and of every item, and the client's standing advantages. Every step
// works with a fixed number of set statements: the liquidation rows take one
// per distinct concept list.
#include "assembly/PasosArmado.h"

#include "app/Global.h"
#include "assembly/ArmadoSql.h"
#include "assembly/FrmArmarItem.h"
#include "data/Coercer.h"
#include "data/EnBloques.h"
#include "data/Transaccion.h"
#include "platform/AppError.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QStringList>
#include <map>

namespace PasosArmado {

namespace {

// ---- liquidation rows: the concept lists of the decision and import tables

const QString kBaseImportacion =
    QStringLiteral("010,015,011,016,032,059,061,062,415,417,422,424,500,852,854,856,866");
const QString kExportacion = QStringLiteral("020,501,601,611");

struct Listas {
    std::optional<QString> itemCero; // absent: item 0 gets no rows
    QString items;                   // items that are not capital goods
    QString bienesDeUso;             // capital goods
};

// The import table: the items' list by the sub-regime's beginning.
QString listaImportacion(const QString& sub) {
    if (sub.startsWith(QStringLiteral("IC"))) return kBaseImportacion + QStringLiteral(",900,065,417");
    if (sub.startsWith(QStringLiteral("IG"))) return kBaseImportacion + QStringLiteral(",900,065");
    if (sub.startsWith(QStringLiteral("IDA4"))) return QStringLiteral("500");
    for (const char* zona : {"ZFE1", "ZFE3", "ZFE5", "ZFET", "ZFTR"})
        if (sub == QLatin1String(zona)) return kBaseImportacion + QStringLiteral(",900");
    return kBaseImportacion;
}

bool decretoVigente() {
    for (const QString* f :
         {&Global::gDto1439, &Global::gDto1439AI, &Global::gD1330A6, &Global::gD1330A7, &Global::gD1330A8})
        if (*f == QStringLiteral("S")) return true;
    return false;
}

// The run stops in the orderly way, "NO", after telling the user why.
void detener(ValoresArmado& v, const QString& motivo) {
    UiHost::MsgBox(motivo, UiHost::vbExclamation);
    v.Detener(QStringLiteral("NO"));
}

} // namespace

QString ListaDelMarcador(const QString& marcador) {
    // The first three markers by their beginning, the others whole; case ignored.
    const QString m = marcador.toUpper();
    if (m.left(9) == QStringLiteral("LISTA:314")) return QStringLiteral("314/R.AUTOMOTRIZ");
    if (m.left(14) == QStringLiteral("LISTA:MERCOSUR")) return QStringLiteral("MERCOSUR");
    if (m.left(11) == QStringLiteral("LISTA:904/1")) return QStringLiteral("904/1");
    for (const char* entera : {"306", "355", "357", "359/3"})
        if (m == QStringLiteral("LISTA:") + QLatin1String(entera)) return QLatin1String(entera);
    return QString();
}

QString PreguntaMultas() {
    return QStringLiteral("Desea calcular multas?");
}

QString TextoItemLiquidacion(const QString& item) {
    return QStringLiteral("Creando liquidación Item: ") + item;
}

void FleteYSeguro(ValoresArmado& v) {
    struct Monto {
        double importe;
        const char* columna;
        const char* nombre;
        int linea;
    };
    const Monto montos[] = {{v.flete, "itFLETE", "El flete", 2301},
                            {v.seguro, "itSEGURO", "El seguro", 2311}};
    // The share divides by the run's FOB: checked before any statement, since the
    // engines fail differently on it (one raises, the other stores Null).
    for (const Monto& m : montos)
        if (m.importe != 0 && v.fob == 0) {
            detener(v,
                    QLatin1String(m.nombre) +
                        QStringLiteral(" no se puede prorratear entre los items: el FOB del interno es 0."));
            return;
        }
    for (const Monto& m : montos) {
        const QString columna = QLatin1String(m.columna);
        // 1. Every item's share: its FOB times the amount over the run's FOB, to the cent.
        v.Sentencia(m.linea);
        if (m.importe == 0) {
            v.cn->Sql =
                QStringLiteral("update item set ") + columna + QStringLiteral(" = 0 where interno = ?");
            v.cn->Ejecutar({v.interno});
        } else {
            v.cn->Sql =
                QStringLiteral("update item set ") + columna + QStringLiteral(" = ") +
                ArmadoSql::Redondeo(QStringLiteral("(FobTotal * cast(? as double precision)) / cast(? as "
                                                   "double precision)")) +
                QStringLiteral(" where interno = ?");
            v.cn->Ejecutar({m.importe, v.fob, v.interno});
        }
        // 2-3. The shares' total against the amount, with the largest share (ties: the lowest item).
        v.Sentencia(m.linea + 1);
        v.cn->Sql =
            QStringLiteral("select id, ") + columna + QStringLiteral(" as cuota, (select sum(") + columna +
            QStringLiteral(") from item where interno = ?) as total from item where interno = ? order by ") +
            columna + QStringLiteral(" desc nulls last, id limit 1");
        EntityStore::Recordset rs;
        if (!v.cn->crearrs(rs, {v.interno, v.interno})) continue;
        const QVariant total = rs.Fields(QStringLiteral("total"));
        if (total.isNull() || total.toDouble() == m.importe) continue;
        // 4. The difference, to two decimals, off the largest share; stored to the cent.
        const double diferencia = VbFormat::Redondear(total.toDouble() - m.importe, 2);
        v.Sentencia(m.linea + 2);
        v.cn->Sql = QStringLiteral("update item set ") + columna +
                    QStringLiteral(" = ? where interno = ? and id = ?");
        v.cn->Ejecutar({VbFormat::Redondear(numero(rs, "cuota") - diferencia, 2), v.interno,
                        rs.Fields(QStringLiteral("id"))});
    }
}

void ItemCeroYCaratula(ValoresArmado& v) {
    v.Sentencia(2401);
    v.cn->Sql = QStringLiteral("insert into item (id, interno, totalkneto) values (0, ?, 0)");
    v.cn->Ejecutar({v.interno});

    // The destination country on the items (item 0 included) that have none.
    if (!v.dcPaisDestino.isEmpty()) {
        v.Sentencia(2402);
        v.cn->Sql = QStringLiteral(
            "update item set idproc = ? where interno = ? and (idproc = '' or idproc is null)");
        v.cn->Ejecutar({v.dcPaisDestino, v.interno});
    }

    // Item 0 takes the goods state and the origin country the carátula forces.
    QStringList columnas;
    QVariantList valores;
    const auto poner = [&](const char* columna, const QString& valor) {
        columnas << QLatin1String(columna) + QStringLiteral(" = ?");
        valores << valor;
    };
    if (!v.dcEstMerc.isEmpty() && v.dcForzarEstMerc) poner("EstadoMerc", v.dcEstMerc);
    if (!v.dcPaisOrigen.isEmpty() && v.dcForzarPaisOrigen) poner("IdPais", v.dcPaisOrigen);
    if (!columnas.isEmpty()) {
        v.Sentencia(2403);
        v.cn->Sql = QStringLiteral("update item set ") + columnas.join(QStringLiteral(", ")) +
                    QStringLiteral(" where id = 0 and interno = ?");
        v.cn->Ejecutar(valores + QVariantList{v.interno});
    }

    // Every item takes the header values that are given; the ONCCA values go
    // together when the agreement is given, an empty one included.
    columnas.clear();
    valores.clear();
    if (!v.dcStandard.isEmpty()) poner("standard", v.dcStandard);
    if (!v.dcRegalias.isEmpty()) poner("regalias", v.dcRegalias);
    if (!v.onccaAcuerdo.isEmpty()) {
        poner("ONCCAAcuerdo", v.onccaAcuerdo);
        poner("ONCCAElaborador", v.onccaElaborador);
        poner("ONCCAEspecie", v.onccaEspecie);
        poner("ONCCAFaneador", v.onccaFaneador);
        poner("ONCCAMatadero", v.onccaMatadero);
        poner("ONCCAMeccoorgbio", v.onccaMeccoorgbio);
        poner("ONCCARes3106", v.onccaRes3106);
        poner("ONCCASisPro", v.onccaSisPro);
    }
    if (!v.opcionesIVA.isEmpty()) poner("OpcionesIVA", v.opcionesIVA);
    if (!v.opcionesGanancias.isEmpty()) poner("OpcionesGanancias", v.opcionesGanancias);
    if (v.djaiForzarDescripcion) poner("descripcion", v.djaiDescripcion);
    if (!columnas.isEmpty()) {
        v.Sentencia(2404);
        v.cn->Sql = QStringLiteral("update item set ") + columnas.join(QStringLiteral(", ")) +
                    QStringLiteral(" where interno = ?");
        v.cn->Ejecutar(valores + QVariantList{v.interno});
    }

    // A forced DJAI description goes to the groups as well.
    if (v.djaiForzarDescripcion) {
        v.Sentencia(2405);
        v.cn->Sql = QStringLiteral("update groupsubitems set descripcion = ? where interno = ?");
        v.cn->Ejecutar({v.djaiDescripcion, v.interno});
    }
}

void ListasDePreferencia(ValoresArmado& v) {
    // Each item's marker is its filler, or, when the split of large groups
    // appended a part number to its groups' filler, the filler its goods lines
    // gave (the groups' root sub-item's), so that a list survives the split.
    // Only rows that carry a marker are read, one statement per table, and the
    // lists are written one statement per list: the server could plan a lookup
    // of the fresh groups per item as a scan of all the interno's groups.
    const QString conMarca =
        QStringLiteral(" where interno = ? and upper(substr(itfiller, 1, 6)) = 'LISTA:'");
    v.Sentencia(2501);
    v.cn->Sql = QStringLiteral("select id, itfiller from subitems") + conMarca;
    EntityStore::Recordset rs;
    std::map<qlonglong, QString> lineas;
    if (v.cn->crearrs(rs, {v.interno}))
        for (; !rs.Eof(); rs.MoveNext())
            lineas[rs.Fields(0).toLongLong()] = texto(rs, "itfiller");
    v.Sentencia(2502);
    v.cn->Sql = QStringLiteral("select id, idsub, itfiller from groupsubitems") + conMarca +
                QStringLiteral(" order by id, idsub");
    std::map<qlonglong, QString> partidos; // item → its goods lines' marker
    if (v.cn->crearrs(rs, {v.interno}))
        for (; !rs.Eof(); rs.MoveNext()) {
            const auto linea = lineas.find(rs.Fields(QStringLiteral("idsub")).toLongLong());
            const QString marca = linea == lineas.end() ? QString() : linea->second;
            if (marca.compare(texto(rs, "itfiller"), Qt::CaseInsensitive) != 0)
                partidos.emplace(rs.Fields(QStringLiteral("id")).toLongLong(), marca);
        }
    v.Sentencia(2503);
    v.cn->Sql = QStringLiteral("select id, itfiller from item") + conMarca +
                QStringLiteral(" and id <> 0 order by id");
    std::map<QString, QVariantList> porLista;
    if (v.cn->crearrs(rs, {v.interno}))
        for (; !rs.Eof(); rs.MoveNext()) {
            const qlonglong id = rs.Fields(0).toLongLong();
            const auto partido = partidos.find(id);
            const QString lista =
                ListaDelMarcador(partido == partidos.end() ? texto(rs, "itfiller") : partido->second);
            if (!lista.isEmpty()) porLista[lista] << id;
        }
    // The lists, one statement per list, its items bound as one value.
    v.Sentencia(2504);
    for (const auto& [lista, ids] : porLista) {
        v.cn->Sql = QStringLiteral("update item set LISTA = ? where interno = ? and id in (select valor from ") +
                    EntityStore::FilasDeLista(Global::gDAM->motor(), EntityStore::TipoLista::Entero) +
                    QStringLiteral(" l)");
        v.cn->Ejecutar({lista, v.interno, EntityStore::ListaLigada(ids)});
    }
}

void RegistrosLiquidacion(ValoresArmado& v) {
    if (v.noCalcLiqu) return;
    const QString& sub = v.subregimen;

    // 1. The items, in number order.
    v.Sentencia(2601);
    v.cn->Sql =
        QStringLiteral("select id, SBTREI, itfiller, Biendeuso, estadomerc from item where interno = ? and "
                       "id <> 0 order by id");
    EntityStore::Recordset items;
    v.cn->crearrs(items, {v.interno});

    // 2. The decision table: item 0's call and the two lists.
    Listas l;
    v.Sentencia(2602);
    if (sub == QStringLiteral("DJAI")) {
        // No rows for item 0; the items get only the goods-state additions.
    } else if (sub == QStringLiteral("LAPI") || sub == QStringLiteral("IC34") ||
               sub == QStringLiteral("EC02") || sub.startsWith(QStringLiteral("RE"))) {
        l.itemCero = l.items = l.bienesDeUso = QStringLiteral("501");
    } else if (v.codigoImpExp == QStringLiteral("I")) {
        l.items = listaImportacion(sub);
        const bool ida4 = sub.startsWith(QStringLiteral("IDA4"));
        l.bienesDeUso = ida4 ? QStringLiteral("500") : QStringLiteral("015,010,011,032,415,500,061,062");
        // The fines question, once, before any row.
        if (ida4) {
            v.calcularMultas =
                UiHost::MsgBox(PreguntaMultas(), UiHost::vbYesNo | UiHost::vbQuestion) == UiHost::vbYes;
            Global::gCalcularMultas = v.calcularMultas;
        }
        if (v.calcularMultas) {
            l.items += QStringLiteral(",041");
            l.bienesDeUso += QStringLiteral(",041");
        }
        l.itemCero = QStringLiteral("020,500");
    } else {
        l.itemCero = l.items = l.bienesDeUso = kExportacion;
    }

    // 3. The calls, in order: item 0's (no rate, no gross income, empty
    //    filler), then each item's with its own list: the capital goods', with
    //    601 in goods state "1"; the others', with 601 and 611 unless in state
    //    2, 4 or 6; item 1 first gets the digitalisation service.
    std::vector<FrmArmarItem::LlamadaLiq> llamadas;
    std::vector<bool> primeraDelItem; // per call: the first of an item, which announces it
    if (l.itemCero) llamadas.push_back({*l.itemCero, 0, 0, 0, QString()});
    bool hayItems = false;
    for (; !items.Eof(); items.MoveNext()) {
        const qlonglong id = items.Fields(QStringLiteral("id")).toLongLong();
        const QString filler = texto(items, "itfiller");
        primeraDelItem.resize(llamadas.size());
        primeraDelItem.push_back(true);
        hayItems = true;
        if (id == 1 && v.calcularServicioDigitalizacion)
            llamadas.push_back({QStringLiteral("520"), id, 21, v.ingresosBrutos, filler});
        const QString estado = texto(items, "estadomerc");
        if (texto(items, "Biendeuso") == QStringLiteral("S")) {
            llamadas.push_back({l.bienesDeUso + (estado == QStringLiteral("1") ? QStringLiteral(",601") : QString()),
                                id, 21, v.ingresosBrutos, filler});
        } else {
            const bool sinReintegro = estado == QStringLiteral("2") || estado == QStringLiteral("4") ||
                                      estado == QStringLiteral("6");
            llamadas.push_back(
                {l.items + (sinReintegro ? QString() : QStringLiteral(",601,611")), id, 0, v.ingresosBrutos, filler});
        }
    }
    primeraDelItem.resize(llamadas.size());
    const auto anunciar = [&](std::size_t llamada) {
        if (!v.progreso || !primeraDelItem[llamada]) return;
        v.progreso->Texto(QStringLiteral("lbITM"), TextoItemLiquidacion(QString::number(llamadas[llamada].item)));
        v.progreso->Avanzar();
    };

    // All the calls at once. When that fails, they are made one by one, each
    // its own unit as GenerarLiq makes it: the failing call reports itself and
    // stops the run, with the calls before it seeded.
    bool enConjunto = true;
    try {
        EntityStore::Transaccion unidad(v.cn);
        FrmArmarItem::SembrarLiq(v.interno, llamadas, v.exencionGanancias, v.reduccionIVA, v.cvdi, sub);
        unidad.commit();
    } catch (const AppError&) {
        enConjunto = false;
    }
    if (enConjunto) {
        for (std::size_t n = 0; n < llamadas.size(); ++n) anunciar(n);
    } else {
        for (std::size_t n = 0; n < llamadas.size(); ++n) {
            anunciar(n);
            const FrmArmarItem::LlamadaLiq& c = llamadas[n];
            if (!FrmArmarItem::GenerarLiq(c.conceptos, QString::number(c.item), v.interno, v.exencionGanancias,
                                          v.reduccionIVA, v.cvdi, c.tasaIVA, 0, c.ingresosBrutos, sub, c.filler)) {
                v.Detener(QStringLiteral("NO"));
                return;
            }
        }
    }
    // What a call leaves to the run's later ones: an income-tax exemption of
    // 100 is kept as 200, and a client without CVDI pays gross income at 1.5.
    const bool exencion = !sub.startsWith(QStringLiteral("DIR")) && !sub.startsWith(QStringLiteral("IDA"));
    if (!llamadas.empty() && exencion && v.exencionGanancias == 100) v.exencionGanancias = 200;
    if (hayItems && !v.cvdi && v.ingresosBrutos > 0) v.ingresosBrutos = 1.5;

    // 4. Every row of the interno starts from its computed value (the rows just
    //    seeded hold 0 already); under a decree every row but 900 and 500 is
    //    guaranteed.
    v.Sentencia(2603);
    v.cn->Sql = QStringLiteral("update itemliq set valor = 0 where interno = ? and (valor is null or valor <> 0)");
    v.cn->Ejecutar({v.interno});
    if (decretoVigente()) {
        v.Sentencia(2604);
        v.cn->Sql = QStringLiteral(
            "update itemliq set pgc = 'G' where idconceptos not in ('900', '500') and interno = ?");
        v.cn->Ejecutar({v.interno});
    }
}

void VentajasCliente(ValoresArmado& v) {
    // The client's advantages of the interno's sub-regime or of none; each
    // reaches each of its items once.
    v.Sentencia(2701);
    auto personal = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
    personal->Sql =
        QStringLiteral("select NCM, idventaja from VentajasRel where cuit = ? and (idSubRegimen = ? or "
                       "idSubRegimen = '' or idSubRegimen is null) order by idventaja, coalesce(NCM, '')");
    EntityStore::Recordset ventajas;
    if (!personal->crearrs(ventajas, {v.cuitClienteTabla, v.subregimen})) return;
    for (; !ventajas.Eof(); ventajas.MoveNext()) {
        // All items but item 0, or those whose position begins with the prefix as written.
        const QString prefijo = Texto::Trim(texto(ventajas, "NCM"));
        QVariantList valores = {ventajas.Fields(QStringLiteral("idventaja")), v.interno};
        QString sql =
            QStringLiteral("insert into itemventaja (iditem, interno, idventaja) select id, interno, cast(? "
                           "as text) from item where interno = ? and id <> 0");
        if (!prefijo.isEmpty()) {
            sql += QStringLiteral(" and ncm like ? escape '!'");
            valores << Texto::PatronLike(prefijo, Texto::Like::ComienzoLiteral);
        }
        v.Sentencia(2702);
        v.cn->Sql = sql + QStringLiteral(" order by id");
        v.cn->Ejecutar(valores);
    }
}

} // namespace PasosArmado
