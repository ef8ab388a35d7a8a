// Code and party lookups: descriptions of typed codes, the stored exchange
// rate, brokers, clients and sellers, and the CUIT check digit.
#include "app/Global.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QStringList>

namespace Global {

namespace {

// Key table of the description and id lookups: the table named in the statement.
struct Codigo {
    // The key callers pass (as in "PAIS"); lookups compare it case-sensitively, so "pais" finds
    // nothing.
    const char* clave;
    // The table named in the built SQL; for "PUERTOS" buscarCodigo uses its own fixed statements
    // instead.
    const char* tabla;
    // False only for "BANCOS": BuscarDescripcion("BANCOS", ...) returns empty, while BuscarId
    // still reads the bank table.
    bool enDescripcion; // BuscarDescripcion offers the key
};

// Each key appears once, so codigoDeClave's first match is the only one. "VIA" maps to lowercase
// "via", which neither SysTablas list names, so both lookups read it from INTERNOS.
const Codigo kCodigos[] = {
    {"SUBREG", "STA", true},
    {"BANCOS", "BANCOS", false},
    {"ADUANA", "ADUANA", true},
    {"TIPOEMB", "TIPOEMB", true},
    {"CODEMB", "CODEMB", true},
    {"VIA", "via", true},
    {"CODVENTA", "CONDICIONDEVENTA", true},
    {"DIVISAS", "DIVISAS", true},
    {"PAIS", "PAIS", true},
    {"MOTIVO", "MOTIVO", true},
    {"PUERTO", "PUERTOS", true},
    {"ESTADOMERCADERIA", "ESTADOMERCADERIA", true},
    {"UNIDADES", "UNIDADES", true},
};

// A linear scan over the fixed table; nullptr for any key not listed, which buscarCodigo treats as
// "no result".
const Codigo* codigoDeClave(const QString& clave) {
    for (const auto& c : kCodigos)
        if (clave == QLatin1String(c.clave)) return &c;
    return nullptr;
}

// A text column that must hold a value: a Null one cannot be read as text.
QString textoObligatorio(const EntityStore::Recordset& rs, const QString& nombre) {
    // Fields is read by the name the caller gives: the SQL alias for the code lookups, "Nombre"
    // for the broker lookup.
    const QVariant v = rs.Fields(nombre);
    // Error 94 is caught by buscarCodigo's handler; BuscarDespachante has no handler, so there it
    // leaves to its caller.
    if (v.isNull()) throw AppError(94, QStringLiteral("Uso no válido de Null"), QStringLiteral("Global"));
    return v.toString();
}

// gDAM must already exist; every lookup here dereferences it without a check.
EntityStore::ConnectionPtr conexion(const char* entidad) {
    return gDAM->getDataConnectionByEntity(QLatin1String(entidad));
}

// The shared body of the description and id lookups.
QString buscarCodigo(const QString& clave, const QString& codigo, QString& extra, short silencio,
                     bool porId) {
    // Empty key or code returns at once: no message, no cursor change, `extra` untouched.
    if (clave.isEmpty() || codigo.isEmpty()) return {};
    QString resultado;
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        const Codigo* c = codigoDeClave(clave);
        // Unknown keys, and "BANCOS" when looking up by description, end here after restoring the
        // cursor.
        if (!c || (!porId && !c->enDescripcion)) {
            UiHost::MousePointer(UiHost::vbArrow);
            return {};
        }
        const QString tabla = QLatin1String(c->tabla);
        // "Div" in `extra` is a marker: it makes the rate step below run and is removed again when
        // the code is not found.
        const bool conCambio = clave == QLatin1String("DIVISAS");
        if (conCambio) extra = QStringLiteral("Div");

        // Where a table lives depends on the lookup: "STA" is read from SYSTABLAS by description
        // but from INTERNOS by id, and "BANCOS" from SYSTABLAS only by id.
        static const QStringList enSysTablasDescripcion{
            QStringLiteral("PAIS"), QStringLiteral("ADUANA"), QStringLiteral("MOTIVO"),
            QStringLiteral("CONDICIONDEVENTA"), QStringLiteral("STA")};
        static const QStringList enSysTablasId{QStringLiteral("MOTIVO"), QStringLiteral("PAIS"),
                                               QStringLiteral("CONDICIONDEVENTA"), QStringLiteral("BANCOS")};
        const bool sys = porId ? enSysTablasId.contains(tabla) : enSysTablasDescripcion.contains(tabla);
        auto cn = conexion(sys ? "SYSTABLAS" : "INTERNOS");
        const QString columna = porId ? QStringLiteral("id") : QStringLiteral("descripcion");
        // The port columns are aliased to "id" or "descripcion" so the shared read below finds
        // them by the same name as the other tables.
        if (tabla == QLatin1String("PUERTOS"))
            cn->Sql = porId ? QStringLiteral("SELECT cpor as id FROM PUERTOS where cpor = ?")
                            : QStringLiteral("SELECT LPOR as descripcion FROM PUERTOS where cpor = ?");
        else
            cn->Sql = QStringLiteral("select %1 from %2 where id = ?").arg(columna, tabla);
        EntityStore::Recordset rs;
        // When crearrs returns false the code counts as nonexistent.
        if (!cn->crearrs(rs, {codigo})) {
            // Only silencio == 1 suppresses the message; 0 and every other value show it.
            if (silencio != 1)
                UiHost::MsgBox(QStringLiteral("CODIGO INEXISTENTE DE ") + clave +
                                   QStringLiteral("\n\nNo se enconto DESCRIPCIÓN para esta CLAVE\n\n") +
                                   (porId ? QStringLiteral("[CARATULA.BuscarId.")
                                          : QStringLiteral("[CARATULA.BUSCARDESCRIPCION.")) +
                                   clave + QStringLiteral("]"),
                               UiHost::vbExclamation, QStringLiteral("Buscar ") + clave);
            // A failed currency lookup leaves `extra` empty; other keys keep the caller's `extra`.
            if (extra == QLatin1String("Div")) extra.clear();
            UiHost::MousePointer(UiHost::vbArrow);
            return {};
        }
        // A Null column throws, so a row with no text yields an error message and an empty result.
        resultado = Texto::Trim(textoObligatorio(rs, columna));
        rs.Close();

        // `extra` is cleared first, so a sub-regime without a row in sta hands back an empty
        // class.
        if (clave == QLatin1String("SUBREG")) {
            extra.clear();
            auto s = conexion("SYSTABLAS");
            s->Sql = QStringLiteral("select cstaimpexp from sta where id = ?");
            EntityStore::Recordset r;
            if (s->crearrs(r, {codigo})) extra = gFormat->EsNull(r.Fields(QStringLiteral("cstaimpexp")));
            r.Close();
        } else if (extra == QLatin1String("Div")) {
            auto d = conexion("INTERNOS");
            d->Sql = QStringLiteral("select * from divisas where id = ?");
            EntityStore::Recordset r;
            if (d->crearrs(r, {codigo}))
                extra = VbFormat::Formato(gFormat->EsNumero(r.Fields(QStringLiteral("imp"))),
                                          QStringLiteral("00.000000"));
            r.Close();
        }
        UiHost::MousePointer(UiHost::vbArrow);
    } catch (const AppError& e) {
        // `resultado` keeps what was read before the error, so a description can come back even
        // when its extra step failed.
        UiHost::MsgBox(QStringLiteral("[BDESCRIPCION] ") + e.Description, UiHost::vbCritical);
        UiHost::MousePointer(UiHost::vbArrow);
    }
    return resultado;
}

} // namespace

// By-description lookup: reads the "descripcion" column, or the port's LPOR.
QString BuscarDescripcion(const QString& clave, const QString& codigo, QString& extra, short silencio) {
    return buscarCodigo(clave, codigo, extra, silencio, false);
}

// By-id lookup: reads the "id" column, confirming the code exists.
QString BuscarId(const QString& clave, const QString& codigo, QString& extra, short silencio) {
    return buscarCodigo(clave, codigo, extra, silencio, true);
}

QString BuscarCambio(const QString& codigo, const QString& tipeado) {
    // A blank currency code returns empty before the typed rate is checked.
    if (Texto::Trim(codigo).isEmpty()) return {};
    // A rate that is not a number is never compared nor stored.
    double numero = 0;
    if (!ValueKit::Coercer::LeerNumero(tipeado, numero)) {
        UiHost::MsgBox(QStringLiteral("El valor ingresado no es un número válido."), UiHost::vbExclamation);
        return {};
    }
    QString resultado;
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        auto cn = conexion("INTERNOS");
        cn->Sql = QStringLiteral("select imp from divisas where id = ?");
        EntityStore::Recordset rs;
        if (!cn->crearrs(rs, {codigo})) {
            UiHost::MsgBox(QStringLiteral("No se encontro codigo de DIVISAS en base."),
                           UiHost::vbInformation);
            UiHost::MousePointer(UiHost::vbArrow);
            return {};
        }
        // Both rates go through the same "0.000000" format, so stored 1.5 and typed "1.50" both
        // read "1.500000" and count as equal.
        const QString guardado = VbFormat::Formato(gFormat->EsNumero(rs.Fields(QStringLiteral("imp"))),
                                                   QStringLiteral("0.000000"));
        rs.Close();
        const QString tipeadoTexto = VbFormat::Formato(numero, QStringLiteral("0.000000"));
        // An equal rate clears gMarcarCambiosCaratula, so retyping the stored rate marks no change
        // of the header.
        if (guardado == tipeadoTexto) {
            // Putting the same rate back into its box is not a change of the header.
            gMarcarCambiosCaratula = false;
            resultado = tipeadoTexto;
        } else {
            const int r = UiHost::MsgBox(
                QStringLiteral("El valor ingresado por usted es ") + tipeadoTexto +
                    QStringLiteral(
                        " este valor no corresponde al que tiene guardado en la tabla de Divisas que es ") +
                    guardado + QStringLiteral(", desea guardar el nuevo valor como predeterminado."),
                UiHost::vbYesNo + UiHost::vbQuestion);
            // The typed rate is returned whether or not the user saves it as default.
            resultado = tipeadoTexto;
            if (r == UiHost::vbYes) {
                auto up = conexion("INTERNOS");
                up->Sql = QStringLiteral("update divisas set imp = ? where id = ?");
                // The stored value is rounded to six decimals, the precision of the comparison
                // above; success means Ejecutar reported at least one row.
                if (up->Ejecutar({VbFormat::Redondear(numero, 6), codigo}) > 0)
                    UiHost::MsgBox(QStringLiteral("Valor Guardado Correctamente."), UiHost::vbInformation);
                else
                    UiHost::MsgBox(QStringLiteral("No se puede guardar valor"), UiHost::vbCritical);
            }
        }
        UiHost::MousePointer(UiHost::vbArrow);
    } catch (const AppError& e) {
        UiHost::MsgBox(QStringLiteral("[CARATULA.BUSCARCAMBIO] ") + e.Description, UiHost::vbCritical);
        UiHost::MousePointer(UiHost::vbArrow);
    }
    // Empty only after a failure; otherwise the typed rate as "0.000000".
    return resultado;
}

// Only the length is checked, not the check digit. A wrong length leaves `nombre` untouched; an
// unknown CUIT empties it.
bool BuscarDespachante(QString cuit, QString& nombre) {
    UiHost::MousePointer(UiHost::vbHourglass);
    if (cuit.size() != 11) {
        UiHost::MsgBox(QStringLiteral("Cuit Invalido"), UiHost::vbExclamation);
        UiHost::MousePointer(UiHost::vbArrow);
        return false;
    }
    auto cn = conexion("PERSONAL");
    cn->Sql = QStringLiteral("select nombre from despadu where cuit = ?");
    EntityStore::Recordset rs;
    if (cn->crearrs(rs, {cuit})) {
        nombre = Texto::Trim(textoObligatorio(rs, QStringLiteral("Nombre")));
        rs.Close();
        UiHost::MousePointer(UiHost::vbArrow);
        return true;
    }
    UiHost::MsgBox(QStringLiteral("No se encontró el CUIT Ingresado"), UiHost::vbExclamation);
    rs.Close();
    nombre.clear();
    UiHost::MousePointer(UiHost::vbArrow);
    return false;
}

// Weights 2 to 7 repeat from the tenth digit leftward. For "20123456786" the sum is 148, 148 % 11
// = 5 and 11 - 5 = 6, matching the last digit. Remainders 0 and 1 expect the digit itself.
bool VALCUIT(const QVariant& cuit) {
    const QString t = cuit.toString();
    if (t.size() != 11) return false;
    try {
        int suma = 0;
        int factor = 2;
        for (int pos = 10; pos >= 1; --pos) {
            const QChar ch = t.at(pos - 1);
            // A non-digit among the first ten throws; the handler shows the report and answers
            // false.
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                throw AppError::TiposNoCoinciden(QStringLiteral("Global"));
            suma += factor * (ch.unicode() - '0');
            if (++factor > 7) factor = 2;
        }
        const int resto = suma % 11;
        const int esperado = resto <= 1 ? resto : 11 - resto;
        // A non-digit eleventh character does not throw: it just fails the comparison, and a blank
        // one becomes empty and never matches.
        QString verificador = t.mid(10, 1);
        while (verificador.startsWith(QLatin1Char(' ')))
            verificador.remove(0, 1);
        return verificador == QString::number(esperado);
    } catch (const AppError& e) {
        UiHost::MsgBox(
            ErrorReport::Procedimiento(e, QStringLiteral("VALCUIT"), QStringLiteral("Global"), true),
            UiHost::vbOKOnly);
        return false;
    }
}

// The table name must be exactly "clientes", "despadu" or "vendedor"; any other runs no query and
// returns empty.
QString BuscarPersonal(const QString& clave, const QVariant& tabla) {
    if (clave.isEmpty()) {
        UiHost::MousePointer(UiHost::vbArrow);
        return {};
    }
    QString resultado;
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        const QString t = tabla.toString();
        QString sql;
        if (t == QLatin1String("clientes"))
            sql = QStringLiteral("select nombre from clientes where cuit = ?");
        else if (t == QLatin1String("despadu"))
            sql = QStringLiteral("select nombre from despadu where cuit = ?");
        else if (t == QLatin1String("vendedor"))
            sql = QStringLiteral("select nombre from vendedor where codigo = ?");
        if (!sql.isEmpty()) {
            auto cn = conexion("PERSONAL");
            cn->Sql = sql;
            EntityStore::Recordset rs;
            // No matching row leaves the name empty.
            if (cn->crearrs(rs, {clave})) resultado = gFormat->EsNull(rs.Fields(QStringLiteral("Nombre")));
            rs.Close();
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" / ") + e.Description +
                           QStringLiteral("\n\nSeccion [Global.BuscarPersonal]"),
                       UiHost::vbCritical);
    }
    // Reached after success, an unknown table and a caught error alike, so the cursor is always
    // restored here.
    UiHost::MousePointer(UiHost::vbArrow);
    return resultado;
}

} // namespace Global
