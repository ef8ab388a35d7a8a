/*
 * Both lookups get their connection from conexion(). It prefers the connection handed in, then
 * Global::gCnnNCM, then a fresh NCM connection from Global::gDAM. The report members only log
 * their calls, and the two output members report the printer as not installed.
 */
#include "components/ItemReports.h"

#include "app/Global.h"
#include "components/Companion.h"
#include "platform/Texto.h"

namespace ItemReports {

namespace {
const QString kNombre = QStringLiteral("ItemReports.Engine");
} // namespace

void Engine::setConexionANcm(EntityStore::ConnectionPtr& c) {
    conexion_ = c;
}

EntityStore::ConnectionPtr Engine::conexion() {
    // The fallback result is never stored in conexion_, so without a handed connection the lookup
    // is repeated on each call.
    if (conexion_) return conexion_;
    if (Global::gCnnNCM) return Global::gCnnNCM;
    return Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
}

QString Engine::obtenerDelNcmLaLetraDeUnaPADada(const QString& posicion) {
    auto cn = conexion();
    // The position is the only bound value and is compared with its own leading characters of each
    // prefix's length. Rows come longest prefix first, so the first row is the most specific
    // match. For example, prefixes "01" and "0101" both match a position starting "0101", and the
    // letter of "0101" is returned.
    cn->Sql = QStringLiteral("select letra from LNALetraPosicion where substr(?, 1, length(prefijo)) = prefijo "
                             "order by length(prefijo) desc");
    EntityStore::Recordset rs;
    if (!cn->crearrs(rs, {posicion})) return {};
    // The first row's letter is passed through gFormat->EsNull and trimmed. When crearrs returns
    // false the result is the empty text.
    return Texto::Trim(Global::gFormat->EsNull(rs.Fields(0)));
}

QString Engine::obtenerDescripcionAPartirDeLaLetra(const QString& letra) {
    const QString noPosee = QString::fromLatin1(kNoPosee);
    // A blank letter skips the query and answers "NO POSEE". A letter for which crearrs returns
    // false gets the same answer.
    if (Texto::Trim(letra).isEmpty()) return noPosee;
    auto cn = conexion();
    cn->Sql = QStringLiteral("select descripcion from LNALetras where letra = ?");
    EntityStore::Recordset rs;
    if (!cn->crearrs(rs, {Texto::Trim(letra)})) return noPosee;
    return Global::gFormat->EsNull(rs.Fields(0));
}

void Engine::SetHWND(qint64 ventana) {
    Companion::RegistrarValor(kNombre, QStringLiteral("SetHWND"), QString::number(ventana));
}

void Engine::SetRecordset(EntityStore::Recordset& rs) {
    // Only the recordset's row count is logged, not its contents.
    Companion::RegistrarValor(kNombre, QStringLiteral("SetRecordset"), QString::number(rs.RecordCount()));
}

void Engine::GuardarEnArchivo() {
    Companion::Registrar(kNombre, QStringLiteral("GuardarEnArchivo"));
    Companion::NoInstalado(kNombre);
}

void Engine::Imprimir() {
    Companion::Registrar(kNombre, QStringLiteral("Imprimir"));
    Companion::NoInstalado(kNombre);
}

} // namespace ItemReports
