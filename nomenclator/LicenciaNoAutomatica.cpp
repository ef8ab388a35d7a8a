/*
 * Reads the non-automatic licence data of a position on the NCM connection and formats it as
 * "\r\n"-separated text for the detail report. mostrarDatosLNAPIParaDescripcionNCM is the entry
 * point: it takes the licence lines from obtenerLNAPIPorPosicion, or falls back to the description
 * of the position's letter from the item reports engine when there are none, and then appends the
 * output of obtenerAclaracionesPorPA. That function turns each clarification number into text
 * through obtenerDescripcionDeAclaracionesAPartirDeSuNro. The public text functions catch
 * AppError, show it in a message box through informar and return an empty string.
 */
#include "nomenclator/LicenciaNoAutomatica.h"

#include "app/Global.h"
#include "components/ItemReports.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"

namespace LicenciaNoAutomatica {

namespace {

const QString kFin = QStringLiteral("\r\n");
const QString kGuiones = QStringLiteral("---------------");

// Uses the kept connection when there is one, otherwise the data access manager's connection for
// the NCM entity.
EntityStore::ConnectionPtr ncm() {
    if (Global::gCnnNCM) return Global::gCnnNCM;
    return Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
}

// Returns an empty string, so each catch block can return the result of reporting directly.
QString informar(const AppError& e, const char* procedimiento) {
    UiHost::MsgBox(ErrorReport::Procedimiento(e, QLatin1String(procedimiento), QStringLiteral("LicenciaNoAutomatica"),
                                              true),
                   UiHost::vbOKOnly);
    return {};
}

// A clarification number as a 16-bit whole number, as the conversion requires.
short numeroDeAclaracion(const QString& pieza) {
    bool ok = false;
    const int n = pieza.toInt(&ok);
    if (!ok) throw AppError::TiposNoCoinciden(QStringLiteral("QUENDA"));
    if (n < -32768 || n > 32767) throw AppError::Desbordamiento(QStringLiteral("QUENDA"));
    return static_cast<short>(n);
}

} // namespace

bool obtenerLNAPIPorPosicion(const QString& posicion, EntityStore::Recordset& rs) {
    auto cn = ncm();
    // The case expression gives rows without clarifications the value 1, so they sort after the
    // rest. Both the numbered licence lines and the clarification groups follow this order.
    cn->Sql = QStringLiteral(
        "select lnapi, norma, aclaraciones from LNAPIPosicionesAfectadas where posicion = ? "
        "order by case when aclaraciones is null or aclaraciones = '' then 1 else 0 end, aclaraciones desc, "
        "lnapi, norma");
    return cn->crearrs(rs, {posicion.left(10)});
}

QString obtenerAclaracionesPorPA(const QString& posicion) {
    try {
        EntityStore::Recordset rs;
        // "-1" is the sentinel for no licence lines, and mostrarDatosLNAPIParaDescripcionNCM
        // checks for it.
        if (!obtenerLNAPIPorPosicion(posicion, rs)) return QStringLiteral("-1");
        QString texto;
        int linea = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            ++linea;
            texto += QStringLiteral("Aclaraciones para (") + QString::number(linea) + QLatin1Char(')') + kFin;
            const QString lista = Global::gFormat->EsNull(rs.Fields(QStringLiteral("aclaraciones")));
            // Numbers are separated by blanks, and empty pieces from doubled blanks are skipped.
            // Example: "3 12" gives two "* " lines, while a blank or Null list gives the "No
            // posee" line.
            const QStringList piezas = lista.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (piezas.isEmpty()) {
                texto += QStringLiteral("* No posee aclaraciones la posición") + kFin;
                continue;
            }
            for (const QString& pieza : piezas)
                texto += QStringLiteral("* ") + obtenerDescripcionDeAclaracionesAPartirDeSuNro(numeroDeAclaracion(pieza)) +
                         kFin;
        }
        return texto;
    } catch (const AppError& e) {
        return informar(e, "obtenerAclaracionesPorPA");
    }
}

QString obtenerDescripcionDeAclaracionesAPartirDeSuNro(short numero) {
    try {
        auto cn = ncm();
        cn->Sql = QStringLiteral("select descripcion from LNAPIAclaraciones where aclaracion = ?");
        EntityStore::Recordset rs;
        // The number is widened to int for binding. Only the first matching row's description is
        // used.
        if (!cn->crearrs(rs, {static_cast<int>(numero)}))
            return QStringLiteral("No Posee Descripción la aclaración número: ") + QString::number(numero);
        return Global::gFormat->EsNull(rs.Fields(0));
    } catch (const AppError& e) {
        return informar(e, "obtenerDescripcionDeAclaracionesAPartirDeSuNro");
    }
}

QString mostrarDatosLNAPIParaDescripcionNCM(const QString& posicion) {
    try {
        ItemReports::Engine motor;
        EntityStore::ConnectionPtr cn = ncm();
        motor.setConexionANcm(cn);
        EntityStore::Recordset rs;
        QString bloque;
        if (!obtenerLNAPIPorPosicion(posicion, rs)) {
            const QString letra = motor.obtenerDelNcmLaLetraDeUnaPADada(posicion);
            const QString descripcion = motor.obtenerDescripcionAPartirDeLaLetra(letra);
            // A description equal to the engine's kNoPosee text stands alone; any other
            // description gets "Norma: SIN DATOS".
            if (descripcion == QLatin1String(ItemReports::Engine::kNoPosee))
                bloque = descripcion + kFin;
            else
                bloque = descripcion + kFin + QStringLiteral("Norma: ") + QStringLiteral("SIN DATOS") + kFin;
        } else {
            int linea = 0;
            for (; !rs.Eof(); rs.MoveNext()) {
                ++linea;
                const auto& f = *Global::gFormat;
                // Example line: "(1) " + lnapi + "\r\n" + "Norma: " + norma + "\r\n".
                bloque += QLatin1Char('(') + QString::number(linea) + QStringLiteral(") ") +
                          f.EsNull(rs.Fields(QStringLiteral("lnapi"))) + kFin + QStringLiteral("Norma: ") +
                          f.EsNull(rs.Fields(QStringLiteral("norma"))) + kFin;
            }
        }
        const QString aclaraciones = obtenerAclaracionesPorPA(posicion);
        // Any result other than "-1", including an empty one after a reported error, adds the
        // dashed "Aclaraciones:" header.
        if (aclaraciones != QStringLiteral("-1"))
            bloque += kGuiones + kFin + QStringLiteral("Aclaraciones:") + kFin + kGuiones + kFin + aclaraciones + kFin;
        return bloque;
    } catch (const AppError& e) {
        return informar(e, "mostrarDatosLNAPIParaDescripcionNCM");
    }
}

} // namespace LicenciaNoAutomatica
