/*
 * Reads, through parameterized statements on the "INTERNOS" connection, what the item window shows
 * beside an item's liquidation, and fills the Qt widgets with it. The Leer, Lineas and
 * Certificados functions run their statements through leer and turn each field into a number or
 * text with the global format helpers. The Llenar functions lay those results into a tree view
 * model, a table and a list. LlenarLineas calls LineasSubitems itself, while LlenarInfoYVentajas
 * takes what LeerInfoYVentajas returned. Item 0 stands for the whole interno in the sub-item
 * lines, has no certificates and is left out of the item totals.
 */
#include "liquidation/DetalleDelItem.h"

#include "app/Global.h"
#include "app/ModeloDeFilas.h"
#include "data/TablasDelArmado.h"
#include "data/Recordset.h"
#include "platform/Twips.h"
#include "platform/VbFormat.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeView>
#include <algorithm>

namespace DetalleDelItem {

namespace {

const QString kEntidad = QStringLiteral("INTERNOS");

// Each call takes the entity's connection, sets its statement and opens a recordset with the
// values bound to the placeholders in order.
EntityStore::Recordset leer(const QString& sql, const QVariantList& valores) {
    auto cn = Global::gDAM->getDataConnectionByEntity(kEntidad);
    cn->Sql = sql;
    EntityStore::Recordset rs;
    cn->crearrs(rs, valores);
    return rs;
}

double numero(const QVariant& v) {
    return Global::gFormat->EsNumero(v);
}

QString texto(const QVariant& v) {
    return Global::gFormat->EsNull(v);
}

// A number in a format; a Null shows empty.
QString formato(const QVariant& v, const QString& mascara) {
    return v.isNull() ? QString() : VbFormat::Formato(numero(v), mascara);
}

} // namespace

FobInterno LeerFobInterno(const QString& interno) {
    FobInterno r;
    EntityStore::Recordset rs =
        leer(QStringLiteral("select sum(fob) as total from groupsubitems where interno = ?"), {interno});
    // The same recordset variable is reused for the second statement, so the first total is read
    // before it is replaced.
    r.grupos = numero(rs.Fields(QStringLiteral("total")));
    rs = leer(QStringLiteral("select sum(fobtotal) as total from item where interno = ? and tipoitem <> 'G'"),
              {interno});
    r.itemsSinG = numero(rs.Fields(QStringLiteral("total")));
    return r;
}

QStringList TitulosLineas() {
    return {QStringLiteral("Descripcion"), QStringLiteral("Cantidad"), QStringLiteral("Unitario"),
            QStringLiteral("FOB Total"),   QStringLiteral("Cant Est"), QStringLiteral("Articulo"),
            QStringLiteral("Sufijos")};
}

std::vector<QStringList> LineasSubitems(const QString& interno, int item, const QString& subregimen) {
    const QString columnas = QStringLiteral(
        "select idarticulo, ncm, descripcion, idunidad, cantidad, preciounitario, fob, sufijos, estadistica, "
        "valorrelacionestadistica from groupsubitems where interno = ?");
    // Item 0 drops the id condition and so binds one value instead of two.
    EntityStore::Recordset rs =
        item == 0 ? leer(columnas + QStringLiteral(" order by idsub, clave"), {interno})
                  : leer(columnas + QStringLiteral(" and id = ? order by idsub, clave"), {interno, item});
    const bool djai = subregimen == QStringLiteral("DJAI");
    std::vector<QStringList> filas;
    filas.reserve(static_cast<size_t>(rs.RecordCount()));
    for (; !rs.Eof(); rs.MoveNext()) {
        // Fields go by their position in the select: 2 description, 4 quantity, 5 unit price, 6
        // FOB, 9 statistical relation value, 0 article and 7 suffixes. These give the seven
        // columns of TitulosLineas in order, and fields 1, 3 and 8 are not shown.
        filas.push_back({djai ? texto(rs.Fields(2)).trimmed() : QString(),
                         formato(rs.Fields(4), QStringLiteral("00.00")),
                         formato(rs.Fields(5), QStringLiteral("00.00000")),
                         formato(rs.Fields(6), QStringLiteral("00.00")),
                         VbFormat::Formato(numero(rs.Fields(9)), QStringLiteral("00.00")), texto(rs.Fields(0)),
                         texto(rs.Fields(7))});
    }
    return filas;
}

void LlenarLineas(QTreeView* vista, ModeloDeFilas* modelo, const QString& interno, int item,
                  const QString& subregimen) {
    // The view stays hidden while the model is rebuilt and is shown again on both the normal and
    // the failing path. The exception still reaches the caller.
    vista->setVisible(false);
    modelo->limpiar();
    // Without "DJAI" the description column is hidden; its header keeps its caption.
    vista->setColumnHidden(0, subregimen != QStringLiteral("DJAI"));
    try {
        modelo->cargar(LineasSubitems(interno, item, subregimen));
    } catch (...) {
        vista->setVisible(true);
        throw;
    }
    vista->setVisible(true);
}

QStringList CertificadosOrigen(const QString& interno, int item) {
    // Item 0 returns an empty list without running any statement.
    if (item == 0) return {};
    // The group's own sub-items and the sub-items linked to them.
    EntityStore::Recordset rs = leer(
        QStringLiteral("select certorig from subitems where interno = ? and (certorig is not null and certorig <> '') "
                       "and id in (select * from (select idsub from groupsubitems where interno = ? and id = ? "
                       "union select idsub from idrel where ") +
            TablasDelArmado::InternoIgual(Global::gDAM->motor(), QStringLiteral("idrel")) +
            QStringLiteral(" and idroot in (select idsub from groupsubitems where interno = ? and id = ?)) as tino) "
                           "order by id"),
        {interno, interno, item, interno, interno, item});
    // The statement already drops Null and empty certificates. The six values follow the
    // placeholders in order, and the fourth serves the idrel condition that
    // TablasDelArmado::InternoIgual adds.
    QStringList lineas;
    for (; !rs.Eof(); rs.MoveNext()) lineas << texto(rs.Fields(0));
    return lineas;
}

TotalesItems LeerTotalesItems(const QString& interno) {
    EntityStore::Recordset rs = leer(QStringLiteral("select sum(fobtotal) as fob, sum(itflete) as flete, "
                                                    "sum(itseguro) as seguro from item where interno = ? and id <> 0"),
                                     {interno});
    TotalesItems t;
    // With no row returned, every total stays 0.
    if (rs.RecordCount() == 0) return t;
    t.fob = numero(rs.Fields(QStringLiteral("fob")));
    t.flete = numero(rs.Fields(QStringLiteral("flete")));
    t.seguro = numero(rs.Fields(QStringLiteral("seguro")));
    return t;
}

bool EsAutoliquidacion(const QString& codigo) {
    const QString c = codigo.trimmed();
    return c == QStringLiteral("AUTOLIQLIBREEXP") || c == QStringLiteral("AUTOLIQLIBREIMP");
}

InfoYVentajas LeerInfoYVentajas(const QString& interno, int item) {
    InfoYVentajas r;
    // In the order the rows were entered (their key).
    EntityStore::Recordset rs = leer(
        QStringLiteral("select idinfo, valor from iteminfo where iditem = ? and interno = ? order by clave"),
        {item, interno});
    // Only the first row is checked for an empty code below; later rows without a code are kept.
    for (; !rs.Eof(); rs.MoveNext()) r.info.emplace_back(texto(rs.Fields(0)), texto(rs.Fields(1)));
    // A first row without code is not shown.
    if (!r.info.empty() && r.info.front().first.isEmpty()) r.info.erase(r.info.begin());

    rs = leer(QStringLiteral("select idventaja from itemventaja where iditem = ? and interno = ?"), {item, interno});
    for (; !rs.Eof(); rs.MoveNext()) r.ventajas << texto(rs.Fields(0));
    // Code order, ignoring case as the columns compare, by character: the
    // same on both engines whatever the server's collation.
    std::stable_sort(r.ventajas.begin(), r.ventajas.end(), [](const QString& a, const QString& b) {
        // Example: {"b", "A", "a"}. "A" and "a" tie when case is ignored, and the case-sensitive
        // compare puts "A" first because its code is lower, giving {"A", "a", "b"}. stable_sort
        // keeps exact duplicates in the order they were read.
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    r.autoliquidacion = std::any_of(r.ventajas.begin(), r.ventajas.end(), EsAutoliquidacion);
    return r;
}

void LlenarInfoYVentajas(QTableWidget* grid, QListWidget* ventajas, QLabel* marca, const InfoYVentajas& datos) {
    // clear removes the items and the header labels but not the rows, so the headers are set again
    // and the row count is reset before the grid is refilled.
    grid->clear();
    grid->setColumnCount(2);
    grid->setHorizontalHeaderLabels({QStringLiteral("Info"), QStringLiteral("Valor")});
    // Widths are given in twips and converted to pixels for this grid.
    grid->setColumnWidth(0, Twips::APixeles(1700, grid));
    grid->setColumnWidth(1, Twips::APixeles(3900, grid));
    grid->setRowCount(0);
    for (const auto& [codigo, valor] : datos.info) AgregarFilaInfo(grid, codigo, valor);
    // The first cell is selected only when at least one row exists.
    if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
    ventajas->clear();
    ventajas->addItems(datos.ventajas);
    marca->setVisible(datos.autoliquidacion);
}

void AgregarFilaInfo(QTableWidget* grid, const QString& codigo, const QString& valor) {
    const int fila = grid->rowCount();
    grid->insertRow(fila);
    // The grid takes ownership of each new item; the code cell keeps the default alignment.
    grid->setItem(fila, 0, new QTableWidgetItem(codigo));
    auto* v = new QTableWidgetItem(valor);
    v->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setItem(fila, 1, v);
}

} // namespace DetalleDelItem
