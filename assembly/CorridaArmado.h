#pragma once
#include "assembly/PasosArmado.h"

#include <functional>
#include <memory>
#include <vector>

// One assembly run of an interno's items, with or without its window: the
// steps in order inside one transaction on "INTERNOS" (each step under a
// savepoint), the error trap and the outcome. The window runs it once; tests
// and the benchmark run it directly.
class CorridaArmado {
public:
    enum class Fin {
        Completo, // every step ran; committed; outcome "SI" or the integrity check's
        Detenido, // a step stopped the run; rolled back
        Error     // the trap caught an error; rolled back, outcome "NO"
    };

    // The run reads the hub's options and the configuration from the shared
    // state now, so later changes there do not reach it.
    CorridaArmado(QString interno, ProgresoArmado& progreso, std::function<void(bool)> fijarCoefExpo = {});

    // The steps, in order (the standard list unless replaced).
    std::vector<PasoArmado> pasos;

    // Runs the steps; sets `gResultadoArmado` at every end.
    Fin Ejecutar();

    ValoresArmado& valores() { return v_; }

    // The standard step list; tests put theirs in its place.
    static std::function<std::vector<PasoArmado>()> ListaDePasos;
    // Creates the supplies ledger anew for each run; an empty result means the
    // run goes without one.
    static std::function<std::unique_ptr<SupplyLedger::Engine>()> CrearLedger;

private:
    void aplicar(const std::vector<PasoArmado::Cambio>& cambios);
    ValoresArmado v_;
    ProgresoArmado& progreso_;
};
