/*
 * Applies one bulk change to every sub-item of an interno. sentenciasDe picks the fixed update
 * statements for the change, and llevaValor tells whether the typed value is bound before the
 * interno. Aplicar runs the statements in order inside one EntityStore transaction on the INTERNOS
 * connection and sums the rows they report. Only a non-zero sum marks the interno's items through
 * ModGif inside the transaction and clears the stored setting after the commit.
 */
#include "subitems/CambiosMasivos.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "data/Transaccion.h"
#include "platform/UserSettings.h"

#include <vector>

namespace CambiosMasivos {

namespace {

// The statements of each change; every one ends with "interno = ?" and the
// typed value, when there is one, comes first.
std::vector<const char*> sentenciasDe(Cambio c) {
    // An enum value not listed falls through to the empty list; Aplicar then runs nothing, returns
    // 0 and marks nothing.
    switch (c) {
    case Cambio::KilosCero:
        return {"update subitems set kgneto = 0 where interno = ?",
                "update subitems set valorrelacionestadistica = 0 where estadistica = '01' and interno = ?",
                "update subitems set valorderesp = 0 where deresp = '01' and interno = ?"};
    case Cambio::VaciarPaisOrigen:
        return {"update subitems set idpais = '' where interno = ?"};
    case Cambio::VaciarFiller:
        return {"update subitems set itfiller = '' where interno = ?"};
    case Cambio::VaciarIdProrrateo:
        return {"update subitems set codprorrateo = '' where interno = ?"};
    case Cambio::Filler:
        return {"update subitems set itfiller = ? where interno = ?"};
    case Cambio::PaisOrigen:
        return {"update subitems set idpais = ? where interno = ?"};
    case Cambio::PaisProcedencia:
        return {"update subitems set idpaisproc = ? where interno = ?"};
    }
    return {};
}

bool llevaValor(Cambio c) {
    return c == Cambio::Filler || c == Cambio::PaisOrigen || c == Cambio::PaisProcedencia;
}

} // namespace

long Aplicar(const QString& interno, Cambio cambio, const QString& valor, int& sentencia) {
    sentencia = 0;
    long filas = 0;
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    {
        EntityStore::Transaccion tx(cn);
        for (const char* sql : sentenciasDe(cambio)) {
            // Counted before running so a throw from Ejecutar leaves sentencia at the failing
            // statement's number, e.g. 2 when KilosCero's statistical update fails.
            ++sentencia;
            cn->Sql = QString::fromLatin1(sql);
            filas += llevaValor(cambio) ? cn->Ejecutar({valor, interno}) : cn->Ejecutar({interno});
        }
        sentencia = 0;
        // Items built from the old values must not go on being offered as they are.
        if (filas > 0) ModGif::MarcarItems(interno, true);
        tx.commit();
    }
    if (filas > 0) UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno, QString());
    return filas;
}

} // namespace CambiosMasivos
