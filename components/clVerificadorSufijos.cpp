/*
 * Checks a suffix string against the suffix groups that the nomenclature lists for a tariff
 * position, and reads a position's stamp and licence marks. Both look the position up on the NCM
 * connection of the bound broker, or of the shared one when none is bound. CompararSufijos reads
 * every suffix row, groups the rows by their two-character code, and then matches each
 * dash-separated piece of the string to its group.
 */
#include "components/clVerificadorSufijos.h"

#include "app/Global.h"
#include "nomenclator/GlobalNomenclador.h"
#include "nomenclator/Posicion.h"
#include "platform/Texto.h"

#include <QRegularExpression>
#include <map>
#include <set>

namespace {

struct Grupo {
    bool libre = false;             // decided by the group's first row in sufijo order
    std::set<QString> opciones;     // four-character options
};

// A free value is refused when it is blank or longer than 40 characters, or when it holds a
// character other than a space that VALCHAR turns into a blank.
bool valorLibreValido(const QString& codigo, const QString& valor) {
    if (Texto::Trim(valor).isEmpty() || valor.size() > 40) return false;
    for (const QChar c : valor)
        if (c != QLatin1Char(' ') && Global::VALCHAR(c) == QStringLiteral(" ")) return false;
    if (codigo.startsWith(QLatin1Char('Z'))) {
        static const QRegularExpression numero(QStringLiteral("^[0-9]{6,}$"));
        return numero.match(valor).hasMatch();
    }
    return true;
}

// The nomenclature's connection of the bound component, or of the program's shared one.
EntityStore::ConnectionPtr conexionNcm(EntityStore::Broker* vinculado) {
    EntityStore::Broker* broker = vinculado ? vinculado : Global::gDAM.get();
    return broker->getDataConnectionByEntity(QStringLiteral("NCM"));
}

} // namespace

short clVerificadorSufijos::CompararSufijos(const QString& posicion, const QString& sufijos) {
    auto cn = conexionNcm(broker_);
    EntityStore::Recordset rs;
    // Positions of 15 characters or more are looked up with the check letter. A position with no
    // row returns 1.
    if (!Posicion::LeerExacta(*cn, QStringLiteral("\"001\""), posicion, posicion.size() >= 15, rs)) return 1;

    std::map<QString, Grupo> grupos;
    std::map<QString, QString> primera; // code -> its lowest sufijo
    Posicion::LeerSufijos(*cn, QStringLiteral("sufijo"), posicion, rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString sufijo = Texto::Trim(Global::gFormat->EsNull(rs.Fields(0))).toUpper();
        // Rows of other lengths are skipped. A two-character suffix makes its group free-value; a
        // four-character one is one of the group's options.
        if (sufijo.size() != 2 && sufijo.size() != 4) continue;
        const QString codigo = sufijo.left(2);
        Grupo& g = grupos[codigo];
        if (sufijo.size() == 4) g.opciones.insert(sufijo);
        auto it = primera.find(codigo);
        // Keeps the lowest suffix of each code. Rows "AB" and "AB01" leave "AB", because a prefix
        // sorts first, so AB is free-value. Rows "AB01" and "AB02" alone leave "AB01", so AB is an
        // option group.
        if (it == primera.end() || sufijo < it->second) primera[codigo] = sufijo;
    }
    for (auto& [codigo, g] : grupos)
        g.libre = primera[codigo].size() == 2;

    const QString texto = Texto::Trim(sufijos);
    if (grupos.empty()) return texto.isEmpty() || texto == Global::kSinSufijos ? 0 : 2;
    if (texto.isEmpty()) return 2;

    QString cuerpo = texto;
    // Without this, a trailing dash would leave an empty last piece, which matches no group.
    if (cuerpo.endsWith(QLatin1Char('-'))) cuerpo.chop(1);
    static const QRegularExpression libre(QStringLiteral("^([A-Z0-9]{2})\\((.*)\\)$"));
    std::set<QString> vistos;
    for (const QString& pieza : cuerpo.split(QLatin1Char('-'))) {
        const auto m = libre.match(pieza);
        const QString codigo = m.hasMatch() ? m.captured(1) : pieza.left(2);
        const auto g = grupos.find(codigo);
        // An unknown code, or a code seen twice, fails at once.
        if (g == grupos.end() || !vistos.insert(codigo).second) return 2;
        if (m.hasMatch()) {
            if (!g->second.libre || !valorLibreValido(codigo, m.captured(2))) return 2;
        } else {
            if (g->second.libre || pieza.size() != 4) return 2;
            // With options AB01 and AB02, the pieces "AB00", "AB01" and "AB02" pass, and "AB03"
            // returns 2.
            if (pieza != codigo + QStringLiteral("00") && !g->second.opciones.count(pieza)) return 2;
        }
    }
    // Every group must appear. With groups AB and CD, "AB01-" alone returns 2.
    return vistos.size() == grupos.size() ? 0 : 2;
}

void clVerificadorSufijos::LlenarRegistroPosicion(const QString& posicion, RegistroPosicion& registro) {
    // Reset first, so that a position that is not found leaves both marks false.
    registro = RegistroPosicion{};
    auto cn = conexionNcm(broker_);
    EntityStore::Recordset rs;
    if (!Posicion::LeerExacta(*cn, QStringLiteral("\"041\", \"059\""), posicion, posicion.size() >= 15, rs)) return;
    // The fields come in the order asked: "041" (stamps) at 0, then "059" (LAPI) at 1.
    auto marcada = [&](int i) { return Texto::Trim(Global::gFormat->EsNull(rs.Fields(i))) == QStringLiteral("*"); };
    registro.Estampillas = marcada(0);
    registro.LAPI = marcada(1);
}
