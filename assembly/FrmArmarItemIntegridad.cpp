// The integrity checks of the assembled items and the results window text.
#include "assembly/FrmArmarItem.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "assembly/ArmadoSql.h"
#include "assembly/FrmMostrarDatos.h"
#include "data/Coercer.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QPlainTextEdit>
#include <QProgressBar>

namespace {

double numero(const QVariant& v) {
    return ValueKit::Coercer().EsNumero(v);
}

// Resets the bar to zero and sizes it to one step per row, so setting the position to the row
// number fills it at the last row; with 40 rows the range is 0 to 40, and with no rows it stays 0
// to 100.
void reiniciarBarra(QProgressBar* pb, long filas) {
    pb->setMinimum(0);
    pb->setValue(0);
    pb->setMaximum(100);
    if (filas > 0) pb->setMaximum(static_cast<int>(filas));
}

} // namespace

// Checks the interno's items in two passes and stops at the first item that fails: its groups are
// shown in the data window, gResultadoArmado becomes "NO" and the result is false. An AppError is
// shown and also gives false.
bool FrmArmarItem::VerificarIntegridad(const QString& interno) {
    try {
        // First pass: items not measured in kilos that carry kilos must have them on every group.
        EntityStore::Recordset rs = ArmadoSql::Leer(
            QStringLiteral("select id from item where (estadistica<>'01' and deresp<>'01') and totalkneto > 0 and "
                           "interno = ? order by id"),
            {interno});
        // A null estadistica or deresp makes the first condition unknown in SQL, so such items are
        // not listed in this pass.
        reiniciarBarra(Pb1, rs.RecordCount());
        for (; !rs.Eof(); rs.MoveNext()) {
            const long id = rs.Fields(0).toLongLong();
            // Only groups with kgneto exactly 0 are counted, and one is enough to fail the item:
            // an item with 12 kilos on two groups and 0 on a third fails here.
            const double cant = numero(ArmadoSql::Valor(
                QStringLiteral("select count(*) as cant from groupsubitems where kgneto = 0 and id = ? and interno = ?"),
                {qlonglong(id), interno}));
            if (cant > 0) {
                MostrarSubItems(interno, id);
                Global::gResultadoArmado = QStringLiteral("NO");
                return false;
            }
        }

        // Second pass: items measured in kilos get the sum of their kilo column,
        // which must be filled on all their groups or on none.
        rs = ArmadoSql::Leer(QStringLiteral("select id from item where (estadistica='01' or deresp = '01') and "
                                            "interno = ? and (valorrelacionestadistica > 0 or valorderesp > 0) "
                                            "order by id"),
                             {interno});
        reiniciarBarra(Pb1, rs.RecordCount());
        // Per unit pair of the item's groups, the rounded sums of both quantity columns; the where
        // clause is left open for the caller's condition, followed by resto.
        const QString sumas = QStringLiteral("select estadistica,deresp,sum(") +
                              ArmadoSql::Redondeo(QStringLiteral("valorrelacionestadistica")) +
                              QStringLiteral(") as est,sum(") + ArmadoSql::Redondeo(QStringLiteral("valorderesp")) +
                              QStringLiteral(") as esp from groupsubitems where ");
        // Binds the item id, then the interno. Only the first row is read, so with pairs
        // ('01','05') and ('02','01') the item is judged by estadistica.
        const QString resto =
            QStringLiteral(" and id = ? and interno= ? group by estadistica,deresp order by estadistica,deresp");
        const QString totalItem = QStringLiteral("update item set totalkneto = ? where id = ? and interno = ?");
        int posicion = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            ++posicion;
            const QVariant id = rs.Fields(0);
            EntityStore::Recordset k = ArmadoSql::Leer(
                sumas + QStringLiteral("(valorrelacionestadistica > 0 or valorderesp > 0)") + resto, {id, interno});
            // An item none of whose groups has a positive kilo quantity (or
            // whose groups are in no kilo unit) cannot be checked: it fails.
            bool pasa = false;
            if (k.RecordCount() > 0) {
                const bool porEstadistica = k.Fields(QStringLiteral("estadistica")).toString() == QStringLiteral("01");
                const bool porEspecifico = k.Fields(QStringLiteral("deresp")).toString() == QStringLiteral("01");
                if (porEstadistica || porEspecifico) {
                    const QString columna = porEstadistica ? QStringLiteral("est") : QStringLiteral("esp");
                    // K is the rounded sum of the chosen column over groups with a positive
                    // quantity, written as the item's kilo total before the zero check may
                    // overwrite it.
                    const double K = VbFormat::Redondear(numero(k.Fields(columna)), 2);
                    ArmadoSql::Ejecutar(totalItem, {K, id, interno});
                    // The same sums over the item's groups where the chosen column is 0; any such
                    // row means the column is empty on some groups.
                    EntityStore::Recordset cero = ArmadoSql::Leer(
                        sumas +
                            (porEstadistica ? QStringLiteral("valorrelacionestadistica = 0")
                                            : QStringLiteral("valorderesp = 0")) +
                            resto,
                        {id, interno});
                    if (cero.RecordCount() > 0) {
                        // A sum over zeros is 0, so the total becomes 0 and the item passes only
                        // when K is 0 too, meaning no group has the column filled: groups of 5 and
                        // 0 give K 5 and fail.
                        ArmadoSql::Ejecutar(totalItem, {numero(cero.Fields(columna)), id, interno});
                        pasa = K == 0;
                    } else {
                        // No group has a zero, so the item passes when its filled groups add up to
                        // more than 0.
                        pasa = K > 0;
                    }
                }
            }
            if (!pasa) {
                MostrarSubItems(interno, static_cast<long>(id.toLongLong()));
                Global::gResultadoArmado = QStringLiteral("NO");
                return false;
            }
            // Set after each passing item, so it stays "SI" when the loop ends; with no items in
            // this pass it is not set here.
            Global::gResultadoArmado = QStringLiteral("SI");
            Pb1->setValue(posicion);
            Pb1->repaint();
        }
        return true;
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::NumeroYDescripcion(e, QStringLiteral("[Seccion VerificarIntegridad] Source: ") + e.Source),
                       UiHost::vbOKOnly);
        return false;
    }
}

// Builds the data window's text: a fixed header and one line per group of the item in idsub, clave
// order. A failing read is thrown to the caller.
QString FrmArmarItem::TextoSubItems(const QString& interno, long id) {
    EntityStore::Recordset rs = ArmadoSql::Leer(
        QStringLiteral("select ncm,idunidad,cantidad,preciounitario,estadistica,valorrelacionestadistica,deresp,"
                       "valorderesp,kgneto from groupsubitems where id = ? and interno = ? order by idsub, clave"),
        {qlonglong(id), interno});
    const ValueKit::Coercer c;
    // Formats a numeric field with the "00.00" pattern and fits it to 10 characters, the width of
    // the numeric columns' dashes in the header.
    auto cifra = [&](const char* campo) {
        return ModGif::AjustarAncho(VbFormat::Formato(numero(rs.Fields(QLatin1String(campo))), QStringLiteral("00.00")),
                                    10);
    };
    QString t = QStringLiteral("Verificación de Subitem's:\n"
                               "--------------------------\n"
                               "\n"
                               "Los siguientes subitem's deberán tener cargados todos kilogramos o ninguno.\n"
                               "Por favor revise los campos ESTADÍSTICA si es 01, DERECHO ESPECIFICO si es 01\n"
                               "y Kilogramos Neto.\n"
                               "\n"
                               "UE = UNIDAD ESTADISTICA, UDE = UNIDAD DE DERECHO ESPECIFICO\n"
                               "\n"
                               "NCM             UD   CANTIDAD PRE. UNIT. UE   CANT. UE UDE  CANT UDE.    KG NETO\n"
                               "--------------- -- ---------- ---------- -- ---------- --- ---------- ----------\n");
    for (; !rs.Eof(); rs.MoveNext()) {
        // Fields are joined by single spaces in header order; deresp is fitted to 3 characters for
        // the UDE column.
        const QStringList campos = {
            c.EsNull(rs.Fields(QStringLiteral("ncm"))),
            c.EsNull(rs.Fields(QStringLiteral("idunidad"))).trimmed(),
            cifra("cantidad"),
            cifra("preciounitario"),
            c.EsNull(rs.Fields(QStringLiteral("estadistica"))),
            cifra("valorrelacionestadistica"),
            ModGif::AjustarAncho(c.EsNull(rs.Fields(QStringLiteral("deresp"))), 3),
            cifra("valorderesp"),
            cifra("kgneto"),
        };
        t += campos.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return t;
}

// The text is built before the window exists, so a failing read only shows its error and no window
// appears.
void FrmArmarItem::MostrarSubItems(const QString& interno, long id) {
    QString texto;
    try {
        texto = TextoSubItems(interno, id);
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Seccion(e, QStringLiteral("FrmArmarItem.MostrarSubItems"), 1), UiHost::vbOKOnly);
        return;
    }
    FrmMostrarDatos ventana(this);
    ventana.Txt->setPlainText(texto);
    UiHost::MostrarModal(ventana);
}
