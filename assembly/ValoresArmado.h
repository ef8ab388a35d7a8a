#pragma once
#include "assembly/ProgresoArmado.h"
#include "data/Broker.h"
#include "data/Recordset.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>

namespace SupplyLedger {
class Engine;
}

// The values every step of one assembly run shares: the interno the run was
// started for, the hub's options and the configuration as they stood at the
// start, the carátula and client values the early steps read for the later
// ones, the supplies ledger, the progress display, and the way a step ends
// the run. Steps never read the hub or the shared state for these.
struct ValoresArmado {
    // The interno captured when the run started; every statement uses it.
    QString interno;
    // The "INTERNOS" connection that holds the run's transaction.
    EntityStore::ConnectionPtr cn;
    ProgresoArmado* progreso = nullptr;
    // Sets the hub's export-coefficient box (empty when the run has no hub).
    std::function<void(bool)> fijarCoefExpo;

    // ---- the hub's options (the DJAI pair may be overwritten by a forced description)
    bool calcularServicioDigitalizacion = false;
    bool noEnviarDescripcionAlITEM = false;
    short djaiUsarDescripcion = 0;
    short armarItem = 0;
    bool calcularMultas = false;
    bool calcularCoefExpo = false;

    // ---- configuration
    QString vrySbtDup;
    bool noCalcLiqu = false;
    bool flgIdArtTOOtros = false;
    bool velmoraRaf = false;

    // ---- carátula values (read at the start of the run)
    // The carátula row as the run read it; absent when the interno has none.
    std::optional<EntityStore::Recordset> caratula;
    QString subregimen;
    QString codigoImpExp;
    bool djaiForzarDescripcion = false;
    QString djaiDescripcion;
    QString cuitCliente;
    double valorAProrratear = 0;
    double fob = 0;          // freight, insurance and commissions
    double fobProrrateo = 0; // the proration steps' copy, as they leave it
    double flete = 0;
    double seguro = 0;
    QString dcEstMerc, dcPaisOrigen, dcPaisDestino, dcStandard, dcRegalias;
    bool dcForzarEstMerc = false;
    bool dcForzarPaisOrigen = false;
    double dcKgNeto = 0;
    double dcComExt = 0;
    QString onccaAcuerdo, onccaElaborador, onccaEspecie, onccaFaneador, onccaMatadero, onccaMeccoorgbio,
        onccaRes3106, onccaSisPro, onccaCategoria, onccaCortes;
    QString opcionesIVA, opcionesGanancias;
    QString datoComprador;

    // ---- the client's tax standing
    QString cuitClienteTabla;
    double ingresosBrutos = 0;
    bool cvdi = false;
    double exencionGanancias = 0;
    double reduccionIVA = 0;

    // ---- the groups (steps 11-19)
    // The interno's links are those the grouping wrote: no link's root is a
    // member of another, so there is no chain to collapse.
    bool vinculosSinCadenas = false;

    // ---- the items (steps 21-22)
    // The groups whose item marker the split into parts of 300 extended, by
    // root sub-item, with the marker they had before ("LISTA:306" for a group
    // now "LISTA:3062"); the list step reads the list from it.
    std::map<qlonglong, QString> marcadorAntesDeLaParticion;
    // The items the run numbered and wrote: 1 to this number.
    long items = 0;

    // ---- supplies ledger of this run (absent when it could not be created)
    SupplyLedger::Engine* ledger = nullptr;
    // The ledger for a step that needs it; error 91 when the run has none.
    SupplyLedger::Engine& Ledger() const;

    // ---- how the run goes on
    // The constant id of the statement under way, shown by the error trap.
    int linea = 0;
    void Sentencia(int id) { linea = id; }
    // The outcome a completed run reports ("SI", or the integrity check's "No"/"NO").
    QString resultado = QStringLiteral("SI");
    // Ends the run in the orderly way after the current step: everything the run
    // wrote is undone and the outcome is the one given. A procedure that has
    // reported its own failure to the user calls it with "NO".
    void Detener(const QString& resultadoDeLaDetencion) { detencion = resultadoDeLaDetencion; }
    std::optional<QString> detencion;
};
