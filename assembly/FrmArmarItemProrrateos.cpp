// The two prorations of the assembly run: the foreign commission over the
// items and the interno's net kilos over the groups. Each is one unit of
// work: an error (or a kilo total that cannot be rounded) undoes its writes,
// so groups and items never keep kilos that disagree.
#include "assembly/FrmArmarItem.h"

#include "app/Global.h"
#include "assembly/ArmadoSql.h"
#include "data/Transaccion.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QProgressBar>
#include <optional>
#include <algorithm>
#include <cmath>

namespace {

// Rounds to two decimals through VbFormat::Redondear; the comparisons of amounts and kilos below
// are made between values rounded this way.
double r2(double v) {
    return VbFormat::Redondear(v, 2);
}

double numero(const QVariant& v) {
    return ValueKit::Coercer().EsNumero(v);
}

// The number as the system writes it in a message ("60,5", "100").
QString texto(double v) {
    return ValueKit::Coercer().EsNull(QVariant(v));
}

// The statement's single value as a number; Null (a sum over no rows) is an error,
// as reading it into a number is.
double sumaObligatoria(const QString& sql, const QString& interno) {
    // Both a null and an invalid variant count as missing; a sum that is 0 is a value and is
    // returned.
    const QVariant v = ArmadoSql::Valor(sql, {interno});
    if (v.isNull() || !v.isValid())
        throw AppError(AppError::ErrorProveedor,
                       QStringLiteral("El interno no tiene subitems agrupados con ese valor."),
                       QStringLiteral("FrmArmarItem"));
    return numero(v);
}

} // namespace

// Spreads DCComExt over the items other than 0 by their share of FobInterno, moves the rounding
// difference onto one item and gives item 0 the total. A zero FobInterno is refused before the
// unit of work begins, so nothing is written; any AppError is shown and gives false.
bool FrmArmarItem::ProrratearComExt(const QString& interno, double DCComExt, double FobInterno) {
    const QString sumaItems =
        QStringLiteral("select sum(itcomext) as totalcomext from item where id<>0 and interno = ?");
    try {
        if (FobInterno == 0)
            throw AppError(AppError::ErrorProveedor,
                           QStringLiteral("El FOB total del interno es 0: la comisión no se puede prorratear."),
                           QStringLiteral("FrmArmarItem"));
        EntityStore::Transaccion unidad(ArmadoSql::Conexion());
        // 1. Each item's share of the commission by its FOB, rounded by the database.
        ArmadoSql::Ejecutar(QStringLiteral("update ITEM set ItComExt = ") +
                                ArmadoSql::Redondeo(QStringLiteral("(? * FobTotal) / ?")) +
                                QStringLiteral(" where id<>0 and interno = ?"),
                            {DCComExt, FobInterno, interno});
        // 2-4. The difference to the commission goes on the smallest share when
        // the shares fall short, on the largest when they exceed it.
        const double d = r2(DCComExt - r2(numero(ArmadoSql::Valor(sumaItems, {interno}))));
        if (d != 0) {
            // A positive d goes on the smallest share and a negative d on the largest, ties going
            // to the lowest id, so in the example one item becomes 33.34. With no items nothing is
            // adjusted.
            EntityStore::Recordset rs =
                d > 0 ? ArmadoSql::Leer(QStringLiteral("select id, itcomext from item where id<>0 and interno = ? "
                                                       "order by itcomext asc, id asc limit 1"),
                                        {interno})
                      : ArmadoSql::Leer(QStringLiteral("select id, itcomext from item where id<>0 and interno = ? "
                                                       "and itcomext > ? order by itcomext desc, id asc limit 1"),
                                        {interno, d});
            if (rs.RecordCount() > 0)
                ArmadoSql::Ejecutar(QStringLiteral("update item set itcomext = ? where interno = ? and id = ?"),
                                    {r2(numero(rs.Fields(QStringLiteral("itcomext"))) + d), interno,
                                     rs.Fields(QStringLiteral("id"))});
        }
        // 5. Item 0 carries the sum of the shares.
        ArmadoSql::Ejecutar(QStringLiteral("update item set itcomext = ? where id=0 and interno = ?"),
                            {r2(numero(ArmadoSql::Valor(sumaItems, {interno}))), interno});
        unidad.commit();
        return true;
    } catch (const AppError& e) {
        UiHost::MsgBox(
            ErrorReport::DescripcionYNumero(e, QStringLiteral("- seccion [quenda.frmarmaritem.ProrratearComExt]")),
            UiHost::vbExclamation);
        return false;
    }
}

// Brings the interno's net kilos to kilos: the missing part is spread by FOB over the groups
// without kilos, every group ends with at least 0.01, the rounding rest lands on one receiver so
// the groups add up to kilos, and the items' totals and kilogram quantities are rebuilt from the
// groups. paso names the step reported if an AppError ends the run.
bool FrmArmarItem::Prorratear_ItemCeroEx(const QString& interno, double kilos) {
    const double K = kilos;
    const QString sumaKilos = QStringLiteral("select sum(kgneto) as total from groupsubitems where interno = ?");
    int paso = 1;
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        Pb1->setRange(0, 100);
        Pb1->setValue(10);
        paso = 2;
        // T is the interno's total FOB; with no groups the sum is null and sumaObligatoria throws.
        const double T = sumaObligatoria(QStringLiteral("select sum(fob) as total from groupsubitems where interno = ?"),
                                         interno);
        Pb1->setValue(20);
        paso = 3;
        const double S = sumaObligatoria(sumaKilos, interno);
        // A target below the current kilos is only reported, before anything is written, and
        // counts as success; equal kilos go on with P = 0.
        if (K < S) {
            UiHost::MousePointer(UiHost::vbArrow);
            UiHost::MsgBox(QStringLiteral("El kilo a prorratear (") + texto(K) + QStringLiteral(") debe ser mayor a ") +
                               texto(S),
                           UiHost::vbOKOnly);
            return true;
        }
        const double P = r2(K - S);

        // Held in an optional so the rounding failure can reset it and undo every write, marks
        // included, before returning false.
        std::optional<EntityStore::Transaccion> unidad(std::in_place, ArmadoSql::Conexion());
        paso = 6;
        // Receivers are marked '*' (kilos zero, negative or null); the next statement gives every
        // other group '', so the single donor and the rounding target are chosen among receivers.
        ArmadoSql::Ejecutar(QStringLiteral("update groupsubitems set flgkg = '*' where interno = ? and "
                                           "(kgneto <= 0 or kgneto is null)"),
                            {interno});
        ArmadoSql::Ejecutar(QStringLiteral("update groupsubitems set flgkg = '' where (flgkg is null or "
                                           "flgkg<>'*') and interno = ?"),
                            {interno});
        paso = 7;
        // The receivers' FOB and their count; count(fob) skips receivers whose FOB is null.
        EntityStore::Recordset rs = ArmadoSql::Leer(
            QStringLiteral("select sum(fob) as fobtotal,count(fob) as cantidad from groupsubitems where interno = ? "
                           "and (kgneto <= 0 or kgneto is null)"),
            {interno});
        // No receiver counted: the marks are committed and the run ends as success.
        if (numero(rs.Fields(QStringLiteral("cantidad"))) == 0) {
            // The marks stay, as the message says what to do with them.
            unidad->commit();
            UiHost::MousePointer(UiHost::vbArrow);
            UiHost::MsgBox(QStringLiteral("No hay registros para prorratear!\nya que todos los articulos tienen "
                                          "cargado kilo neto.\nSi desea prorratear debe poner los kilos en 0 "
                                          "(cero)\nEn Carga de Subitems"),
                           UiHost::vbExclamation, QStringLiteral("PRORRATEO DE KILOS NETO.."));
            return true;
        }
        // The base of the shares is the receivers' FOB, or the interno's whole FOB when that is 0.
        // Example: P = 10 over receivers of FOB 30 and 70 gives them 3 and 7.
        double B = numero(rs.Fields(QStringLiteral("fobtotal")));
        if (B == 0) B = T;
        Pb1->setValue(30);

        // 9. Each receiver's FOB share of the kilos to spread; with no FOB at all every share is 0.
        paso = 9;
        if (B != 0)
            ArmadoSql::Ejecutar(QStringLiteral("Update groupsubitems set kgneto = ") +
                                    ArmadoSql::Redondeo(QStringLiteral("((fob * ?) / ?)")) +
                                    QStringLiteral(" where interno = ? and kgneto <= 0 and flgkg='*'"),
                                {P, B, interno});
        Pb1->setValue(40);

        paso = 10;
        // N counts the groups still at or below zero after the shares, such as receivers whose
        // share rounded to 0 or whose FOB is 0.
        const double N = numero(ArmadoSql::Valor(
            QStringLiteral("select count(1) as cantidad from groupsubitems where kgneto <= 0 and interno = ?"),
            {interno}));
        Pb1->setValue(50);

        // 11. The groups still without kilos get 0.01 each, taken first from the heaviest receiver.
        paso = 11;
        if (N > 0) {
            // Each such group will get 0.01, so M is first taken from others: 3 groups give M =
            // 0.03.
            const double M = r2(N * 0.01);
            // A single receiver holding more than M gives all of it, the heaviest first and ties
            // by clave.
            EntityStore::Recordset dador = ArmadoSql::Leer(
                QStringLiteral("select clave, kgneto from groupsubitems where flgkg = '*' and interno = ? and "
                               "kgneto > ? order by kgneto desc, clave limit 1"),
                {interno, M});
            if (dador.RecordCount() > 0) {
                ArmadoSql::Ejecutar(QStringLiteral("update groupsubitems set kgneto = ? where clave = ?"),
                                    {r2(numero(dador.Fields(QStringLiteral("kgneto"))) - M),
                                     dador.Fields(QStringLiteral("clave"))});
            } else {
                // The heaviest groups of the interno give in turn what they can, each keeping 0.01:
                // each gives the least of what it can give and what the heavier ones left to give.
                const QString puede = ArmadoSql::Redondeo(QStringLiteral("kgneto - 0.01"));
                const double capacidad = r2(numero(ArmadoSql::Valor(
                    QStringLiteral("select sum(") + puede +
                        QStringLiteral(") from groupsubitems where interno = ? and kgneto > 0.01"),
                    {interno})));
                // Below M the groups cannot give without falling under 0.01, so the run fails and
                // its writes are undone.
                if (capacidad < M)
                    throw AppError(AppError::ErrorProveedor,
                                   QStringLiteral("Los grupos del interno no tienen kilos suficientes para dar ") +
                                       texto(M) + QStringLiteral(" kg a los grupos sin kilos."),
                                   QStringLiteral("FrmArmarItem"));
                const QString falta = QStringLiteral("(? - d.antes)");
                // Donors in kgneto order each give the least of puede and M less what heavier
                // donors gave. Example: M = 0.05 and puede 0.03, 0.02, 0.01 give antes 0, 0.03,
                // 0.05, so the first two give 0.03 and 0.02 and the third, with nothing left, is
                // skipped by the last condition.
                ArmadoSql::Ejecutar(
                    QStringLiteral("update groupsubitems set kgneto = ") +
                        ArmadoSql::Redondeo(QStringLiteral("groupsubitems.kgneto - (case when ") + falta +
                                            QStringLiteral(" > d.puede then d.puede else ") + falta +
                                            QStringLiteral(" end)")) +
                        QStringLiteral(" from (select clave, puede, coalesce(sum(puede) over (order by kgneto desc, "
                                       "clave rows between unbounded preceding and 1 preceding), 0) as antes from "
                                       "(select clave, kgneto, ") +
                        puede +
                        QStringLiteral(" as puede from groupsubitems where interno = ? and kgneto > 0.01) p) d "
                                       "where groupsubitems.clave = d.clave and ") +
                        ArmadoSql::Redondeo(falta) + QStringLiteral(" > 0"),
                    {M, M, interno, M});
            }
            // Exactly M has been taken, so giving 0.01 to the N groups at or below zero leaves the
            // sum unchanged.
            ArmadoSql::Ejecutar(
                QStringLiteral("update groupsubitems set kgneto = 0.01 where interno = ? and kgneto <= 0"),
                {interno});
        }

        // 12. The rounding difference goes on the heaviest receiver that can take it.
        Pb1->setValue(70);
        paso = 12;
        // Example: kilos 50 and groups summing 49.99 give D = 0.01.
        const double S2 = r2(sumaObligatoria(sumaKilos, interno));
        if (S2 != K) {
            const double D = r2(K - S2);
            // The heaviest receiver whose kilos exceed |D| takes D, so a negative D cannot bring
            // it to zero or below; only the first row read is used.
            EntityStore::Recordset rec = ArmadoSql::Leer(
                QStringLiteral("select clave, kgneto from groupsubitems where flgkg = '*' and interno = ? and "
                               "kgneto > ? order by kgneto desc, clave limit 2"),
                {interno, std::fabs(D)});
            // No such receiver: the unit of work is reset, undoing the run's writes, and false is
            // returned.
            if (rec.RecordCount() == 0) {
                unidad.reset();
                UiHost::MousePointer(UiHost::vbArrow);
                UiHost::MsgBox(QStringLiteral("Error al redondear prorrateo, no se encontro subitems con kilos mayor "
                                              "a ") +
                                   texto(std::fabs(D)) + QStringLiteral("\nNo se puede continuar.."),
                               UiHost::vbExclamation);
                return false;
            }
            ArmadoSql::Ejecutar(QStringLiteral("update groupsubitems set kgneto = ? where clave = ?"),
                                {r2(numero(rec.Fields(QStringLiteral("kgneto"))) + D), rec.Fields(QStringLiteral("clave"))});
        }

        // 13. Quantities measured in kilograms follow the kilos.
        paso = 13;
        // Groups whose statistical or specific-duty unit is '01' take their kilos as that
        // quantity.
        ArmadoSql::Ejecutar(QStringLiteral("update groupsubitems set valorrelacionestadistica = kgneto where "
                                           "interno = ? and estadistica = '01'"),
                            {interno});
        ArmadoSql::Ejecutar(
            QStringLiteral("update groupsubitems set valorderesp = kgneto where interno = ? and deresp = '01'"),
            {interno});
        Pb1->setValue(80);

        // 14. The items' totals from their groups' kilos by unit combination: when
        // an item's groups differ in units, the last combination (in unit order)
        // gives its total and, for each unit in kilograms, that unit's quantity.
        paso = 14;
        // c sums each item's kilos per (estadistica, deresp) pair with nulls as ''; u keeps one
        // pair per item by the %1 order after the %2 filter, and %3 names the item column set.
        // Example: pairs ('01','') with 4 kg and ('02','01') with 6 kg give totalkneto 6,
        // valorrelacionestadistica 4 and valorderesp 6.
        const QString combinaciones =
            QStringLiteral("with c as (select id, coalesce(estadistica, '') as e, coalesce(deresp, '') as d, ") +
            ArmadoSql::Redondeo(QStringLiteral("sum(kgneto)")) +
            QStringLiteral(" as kg from groupsubitems where interno = ? group by id, coalesce(estadistica, ''), "
                           "coalesce(deresp, '')), u as (select id, kg from (select id, kg, row_number() over "
                           "(partition by id order by %1) as n from c%2) x where n = 1) update item set %3 = u.kg "
                           "from u where item.interno = ? and item.id = u.id");
        ArmadoSql::Ejecutar(combinaciones.arg(QStringLiteral("e desc, d desc"), QString(), QStringLiteral("totalkneto")),
                            {interno, interno});
        ArmadoSql::Ejecutar(combinaciones.arg(QStringLiteral("d desc"), QStringLiteral(" where e = '01'"),
                                              QStringLiteral("valorrelacionestadistica")),
                            {interno, interno});
        ArmadoSql::Ejecutar(combinaciones.arg(QStringLiteral("e desc"), QStringLiteral(" where d = '01'"),
                                              QStringLiteral("valorderesp")),
                            {interno, interno});

        paso = 15;
        // Item 0 takes the target itself, which the rounding step made equal to the groups' sum.
        ArmadoSql::Ejecutar(QStringLiteral("update item set totalkneto = ? where interno = ? and id = 0"), {K, interno});
        unidad->commit();
        Pb1->setValue(100);
        UiHost::MousePointer(UiHost::vbArrow);
        return true;
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(ErrorReport::DescripcionYNumero(
                           e, QStringLiteral(" - seccion [FrmArmaritem.Prorratear_ItemsEX] linea ") + QString::number(paso)),
                       UiHost::vbCritical);
        return false;
    }
}
