#include "components/SupplyLedger.h"

#include "app/Global.h"
#include "data/EnBloques.h"
#include "data/Transaccion.h"
#include "platform/VbFormat.h"

namespace SupplyLedger {

namespace {
const QString kNombre = QStringLiteral("SupplyLedger.Engine");

EntityStore::ConnectionPtr conexion() {
    return Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
}

// A sub-item id as the ledger stores it; false when the text is not one.
bool idDe(const QString& texto, qlonglong& id) {
    bool ok = false;
    id = texto.trimmed().toLongLong(&ok);
    return ok;
}
} // namespace

void Engine::setVincularDatos(StoreLink::Handle* h) {
    vincularDatos_ = h;
    Companion::RegistrarValor(kNombre, QStringLiteral("VincularDatos"),
                              h ? QStringLiteral("StoreLink.Handle") : QStringLiteral("Nothing"));
}

void Engine::setVincularDatosQuenda(StoreLink::Handle* h) {
    vincularDatosQuenda_ = h;
    Companion::RegistrarValor(kNombre, QStringLiteral("VincularDatosQuenda"),
                              h ? QStringLiteral("StoreLink.Handle") : QStringLiteral("Nothing"));
}

// The official forms are printed by the forms program, which is not part of this installation.
void Engine::GenerarIMP() {
    Companion::RegistrarValor(kNombre, QStringLiteral("GenerarIMP"));
    Companion::NoInstalado(QStringLiteral("SupplyLedger.Engine (formularios)"));
}

bool Engine::AgregarInsumo() {
    Companion::RegistrarValor(kNombre, QStringLiteral("AgregarInsumo"));
    cifDescontado_ = 0;
    qlonglong subitem = 0;
    const double cantidad = PRDCAN;
    if (!idDe(SUBITEM, subitem) || cantidad < 0) return false;
    auto cn = conexion();
    EntityStore::Transaccion tx(cn);
    // One conditional update takes the quantity: the product's row is written
    // (and so held) by one workstation at a time, so two sub-items can never
    // both take the last units.
    cn->Sql = QStringLiteral("update insstock set prdusado = prdusado + ? "
                             "where catnro = ? and prdnro = ? and prdcan - prdusado >= ? - 0.0000001");
    if (cn->Ejecutar({cantidad, CATNRO.valor(), PRDNRO.valor(), cantidad}) == 0) return false;
    cn->Sql = QStringLiteral("select prdpre from insstock where catnro = ? and prdnro = ?");
    EntityStore::Recordset rs;
    cn->crearrs(rs, {CATNRO.valor(), PRDNRO.valor()});
    const double valor = VbFormat::Redondear(cantidad * Global::gFormat->EsNumero(rs.Fields(0)), 2);
    cn->Sql = QStringLiteral("insert into insconsumo (interno, subitem, catnro, prdnro, cantidad, valor) "
                             "values (?, ?, ?, ?, ?, ?)");
    cn->Ejecutar({Interno.valor(), subitem, CATNRO.valor(), PRDNRO.valor(), cantidad, valor});
    tx.commit();
    cifDescontado_ = valor;
    return true;
}

bool Engine::EliminarInsumo() {
    Companion::RegistrarValor(kNombre, QStringLiteral("EliminarInsumo"));
    qlonglong subitem = 0;
    if (!idDe(SUBITEM, subitem)) return true;
    auto cn = conexion();
    EntityStore::Transaccion tx(cn);
    // The quantities go back to their products, then the records go.
    cn->Sql = QStringLiteral(
        "update insstock set prdusado = prdusado - (select sum(c.cantidad) from insconsumo c where "
        "c.interno = ? and c.subitem = ? and c.catnro = insstock.catnro and c.prdnro = insstock.prdnro) "
        "where exists (select 1 from insconsumo c where c.interno = ? and c.subitem = ? and "
        "c.catnro = insstock.catnro and c.prdnro = insstock.prdnro)");
    cn->Ejecutar({Interno.valor(), subitem, Interno.valor(), subitem});
    cn->Sql = QStringLiteral("delete from insconsumo where interno = ? and subitem = ?");
    cn->Ejecutar({Interno.valor(), subitem});
    tx.commit();
    return true;
}

namespace {

// The sub-item ids of a list ("12|15"), each once; false when a piece is not one.
bool idsDe(const QString& lista, QVariantList& ids) {
    for (const QString& parte : lista.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        qlonglong id = 0;
        if (!idDe(parte, id)) return false;
        if (!ids.contains(id)) ids << id;
    }
    return true;
}

// Runs `sql` (its "%1" the placeholders of the sub-item ids) once per block of
// ids, with the values `antes` in front of the block's ids: one statement per
// block, whatever the number of sub-items. Answers the statements' first value
// added up when the statement is a query.
long porBloques(EntityStore::Connection& cn, const QString& sql, const QVariantList& antes, const QVariantList& ids,
                bool consulta) {
    long total = 0;
    EntityStore::EnBloques(Global::gDAM->motor(), ids, [&](const QVariantList& bloque) {
        cn.Sql = sql.arg(EntityStore::Marcas(bloque.size()));
        if (consulta) {
            EntityStore::Recordset rs;
            if (cn.crearrs(rs, antes + bloque)) total += rs.Fields(0).toLongLong();
        } else {
            total += cn.Ejecutar(antes + bloque);
        }
    });
    return total;
}

} // namespace

bool Engine::EnviarGrupoIdSub(const QString& interno, const QString& raiz, const QString& lista) {
    Companion::Registrar(kNombre, QStringLiteral("EnviarGrupoIdSub"),
                         interno + QLatin1Char('|') + raiz + QLatin1Char('|') + lista);
    qlonglong destino = 0;
    if (!idDe(raiz, destino)) return false;
    QVariantList ids;
    if (!idsDe(lista, ids)) return false;
    if (ids.isEmpty()) return true;
    auto cn = conexion();
    EntityStore::Transaccion tx(cn);
    porBloques(*cn, QStringLiteral("update insconsumo set subitem = ? where interno = ? and subitem in (%1)"),
               {destino, interno}, ids, false);
    tx.commit();
    return true;
}

bool Engine::EnviarNroItem(const QString& interno, long item, const QString& lista) {
    Companion::Registrar(kNombre, QStringLiteral("EnviarNroItem"),
                         interno + QLatin1Char('|') + QString::number(item) + QLatin1Char('|') + lista);
    QVariantList ids;
    if (!idsDe(lista, ids)) return false;
    if (ids.isEmpty()) return true;
    auto cn = conexion();
    EntityStore::Transaccion tx(cn);
    const long conInsumos = porBloques(
        *cn, QStringLiteral("select count(distinct subitem) from insconsumo where interno = ? and subitem in (%1)"),
        {interno}, ids, true);
    if (conInsumos != ids.size()) return false;
    porBloques(*cn, QStringLiteral("update insconsumo set item = ? where interno = ? and subitem in (%1)"),
               {qlonglong(item), interno}, ids, false);
    tx.commit();
    return true;
}

} // namespace SupplyLedger
