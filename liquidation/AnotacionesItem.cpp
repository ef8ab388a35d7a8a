/*
 * Checks, adds and deletes an item's information and advantage codes, which live in two matching
 * tables. The same routines serve both tables, and a Tabla names the table and its code column.
 * The public functions pick kInfo or kVentaja, and information also passes a value, which adds a
 * valor column. Each add or delete builds an Escritura: one INTERNOS connection with a transaction
 * on it. Its statements run through ejecutar, which counts them for AlEscribir, and confirmar
 * commits them. The public checks use a fresh connection with no transaction.
 */
#include "liquidation/AnotacionesItem.h"

#include "app/Global.h"
#include "data/Recordset.h"
#include "data/Transaccion.h"
#include "liquidation/DetalleDelItem.h"

#include <optional>

namespace AnotacionesItem {

// Empty unless a test sets it. ejecutar calls it only when it is set, with a count that restarts
// at 1 for each Escritura, so each public call numbers its own writes.
std::function<void(int)> AlEscribir;

namespace {

// The two tables, their code column, and the extra column an addition writes.
struct Tabla {
    // Concatenated into every statement; only the two constants below are ever used.
    QString nombre;
    QString columna;
};
// Information rows also carry a valor column, which agregar writes when a value is passed.
const Tabla kInfo{QStringLiteral("iteminfo"), QStringLiteral("idinfo")};
const Tabla kVentaja{QStringLiteral("itemventaja"), QStringLiteral("idventaja")};

// Each call asks the data manager again for the INTERNOS connection.
EntityStore::ConnectionPtr conexion() {
    return Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
}

// The item's rows of a code, blanks around the stored code ignored.
bool tiene(EntityStore::Connection& cn, const Tabla& t, const QString& interno, int item, const QString& codigo) {
    // Counts rather than fetching rows: the single result field is read as a number, and any count
    // above 0 means the item holds the code. The code is trimmed here too, so a code typed with
    // surrounding spaces matches the stored row.
    cn.Sql = QStringLiteral("select count(*) as c from ") + t.nombre + QStringLiteral(" where iditem = ? and trim(") +
             t.columna + QStringLiteral(") = ? and interno = ?");
    EntityStore::Recordset rs;
    cn.crearrs(rs, {item, codigo.trimmed(), interno});
    return Global::gFormat->EsNumero(rs.Fields(0)) > 0;
}

// Keeps the connection and its transaction together, so every statement of one add or delete runs
// in the same transaction.
class Escritura {
public:
    // cn_ is declared before tx_, so the connection exists when the transaction is built on it.
    Escritura() : cn_(conexion()), tx_(cn_) {}
    bool tieneCodigo(const Tabla& t, const QString& interno, int item, const QString& codigo) {
        return tiene(*cn_, t, interno, item, codigo);
    }
    // Returns Ejecutar's affected-row count. The hook gets this object's running write number, 1
    // for the first.
    long ejecutar(const QString& sql, const QVariantList& valores) {
        cn_->Sql = sql;
        const long n = cn_->Ejecutar(valores);
        if (AlEscribir) AlEscribir(++escrituras_);
        return n;
    }
    void confirmar() { tx_.commit(); }

private:
    EntityStore::ConnectionPtr cn_;
    EntityStore::Transaccion tx_;
    int escrituras_ = 0;
};

// Unlike the checks inside agregar and eliminar, this one opens its own connection and no
// transaction.
bool ingresada(const Tabla& t, const QString& interno, int item, const QString& codigo) {
    return tiene(*conexion(), t, interno, item, codigo);
}

// The insert of the code for one item, and for every other item that lacks it.
Resultado agregar(const Tabla& t, const QString& interno, int item, const QString& codigoTipeado,
                  const std::optional<QString>& valor) {
    // Trimmed before both the check and the insert, so stored codes carry no surrounding blanks.
    const QString codigo = codigoTipeado.trimmed();
    Escritura w;
    // A code the item already holds stops the call before any write or commit.
    if (w.tieneCodigo(t, interno, item, codigo)) return Resultado::YaIngresado;
    // For information the column list becomes "idinfo, valor" and the placeholders gain one "?".
    // The values below keep the same order: item, code, value, interno.
    const QString columnas = t.columna + (valor ? QStringLiteral(", valor") : QString());
    QVariantList v{item, codigo};
    if (valor) v << *valor;
    v << interno;
    const long n = w.ejecutar(QStringLiteral("insert into ") + t.nombre + QStringLiteral(" (iditem, ") + columnas +
                                  QStringLiteral(", interno) values (?, ?, ") + (valor ? QStringLiteral("?, ") : QString()) +
                                  QStringLiteral("?)"),
                              v);
    // On item 0 one insert-select also gives the code to every other item of the interno that
    // lacks it, compared trimmed. item.id fills iditem, so the parameters are the code, the value
    // if any, the interno of the where and the code of the not-exists.
    if (item == 0) {
        QVariantList todos{codigo};
        if (valor) todos << *valor;
        todos << interno << codigo;
        w.ejecutar(QStringLiteral("insert into ") + t.nombre + QStringLiteral(" (iditem, ") + columnas +
                       QStringLiteral(", interno) select id, ?, ") + (valor ? QStringLiteral("?, ") : QString()) +
                       QStringLiteral("interno from item where interno = ? and id <> 0 and not exists (select 1 from ") +
                       t.nombre + QStringLiteral(" a where a.interno = item.interno and a.iditem = item.id and trim(a.") +
                       t.columna + QStringLiteral(") = ?)"),
                   todos);
    }
    // Only advantages, which carry no value, mark items. Item 0 marks every item of the interno,
    // even those that already held the code. Another item is marked only when its own insert added
    // a row.
    if (!valor && DetalleDelItem::EsAutoliquidacion(codigo)) {
        if (item == 0)
            w.ejecutar(QStringLiteral("update item set lman = 'M' where interno = ?"), {interno});
        else if (n > 0)
            w.ejecutar(QStringLiteral("update item set lman = 'M' where interno = ? and id = ?"), {interno, item});
    }
    w.confirmar();
    // The answer reflects only the first insert, the item shown; rows that item 0 adds to other
    // items do not change it.
    return n > 0 ? Resultado::Hecho : Resultado::SinCambio;
}

// ventaja separates advantage deletions, since only they clear the lman mark.
Resultado eliminar(const Tabla& t, const QString& interno, int item, const QString& codigoMostrado, bool ventaja) {
    const QString codigo = codigoMostrado.trimmed();
    Escritura w;
    long n = 0;
    const QString borrar = QStringLiteral("delete from ") + t.nombre + QStringLiteral(" where trim(") + t.columna +
                           QStringLiteral(") = ? and interno = ?");
    // Without an iditem filter the delete removes the code from every item of the interno, item 0
    // included. The mark is then cleared on every item, whether or not a row was deleted.
    if (item == 0) {
        n = w.ejecutar(borrar, {codigo, interno});
        if (ventaja && DetalleDelItem::EsAutoliquidacion(codigo))
            w.ejecutar(QStringLiteral("update item set lman = '' where interno = ?"), {interno});
    } else {
        // A code held by item 0 can only be removed there, because item 0's additions spread to
        // every item. The check runs before any write.
        if (w.tieneCodigo(t, interno, 0, codigo)) return Resultado::EnItemCero;
        n = w.ejecutar(borrar + QStringLiteral(" and iditem = ?"), {codigo, interno, item});
        // The mark is cleared only when this item actually lost its row.
        if (n > 0 && ventaja && DetalleDelItem::EsAutoliquidacion(codigo))
            w.ejecutar(QStringLiteral("update item set lman = '' where interno = ? and id = ?"), {interno, item});
    }
    w.confirmar();
    return n > 0 ? Resultado::Hecho : Resultado::SinCambio;
}

} // namespace

bool InformacionIngresada(const QString& interno, int item, const QString& codigo) {
    return ingresada(kInfo, interno, item, codigo);
}

bool VentajaIngresada(const QString& interno, int item, const QString& codigo) {
    return ingresada(kVentaja, interno, item, codigo);
}

// Information always carries a value, so agregar writes the valor column and never touches the
// lman mark.
Resultado AgregarInformacion(const QString& interno, int item, const QString& codigo, const QString& valor) {
    return agregar(kInfo, interno, item, codigo, valor);
}

Resultado AgregarVentaja(const QString& interno, int item, const QString& codigo) {
    return agregar(kVentaja, interno, item, codigo, std::nullopt);
}

Resultado EliminarInformacion(const QString& interno, int item, const QString& codigo) {
    // false: information deletions leave the autoliquidation mark alone.
    return eliminar(kInfo, interno, item, codigo, false);
}

Resultado EliminarVentaja(const QString& interno, int item, const QString& codigo) {
    return eliminar(kVentaja, interno, item, codigo, true);
}

} // namespace AnotacionesItem
