#include "assembly/CorridaArmado.h"

#include "app/Global.h"
#include "assembly/ArmadoSql.h"
#include "components/StoreLink.h"
#include "components/SupplyLedger.h"
#include "data/Transaccion.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"

#include <exception>

namespace {
// Ids of the frame's own statements in the error report.
constexpr int kLineaInicio = 10;
constexpr int kLineaConfirmar = 9990;
} // namespace

std::function<std::vector<PasoArmado>()> CorridaArmado::ListaDePasos = PasosArmado::Lista;
std::function<std::unique_ptr<SupplyLedger::Engine>()> CorridaArmado::CrearLedger = [] {
    return std::make_unique<SupplyLedger::Engine>();
};

SupplyLedger::Engine& ValoresArmado::Ledger() const {
    if (!ledger) throw AppError::ObjetoNoEstablecido(QStringLiteral("go_SupplyLedger"));
    return *ledger;
}

CorridaArmado::CorridaArmado(QString interno, ProgresoArmado& progreso, std::function<void(bool)> fijarCoefExpo)
    : pasos(ListaDePasos ? ListaDePasos() : PasosArmado::Lista()), progreso_(progreso) {
    v_.interno = std::move(interno);
    v_.progreso = &progreso;
    v_.fijarCoefExpo = std::move(fijarCoefExpo);
    v_.calcularServicioDigitalizacion = Global::gCalcularServicioDigitalizacion;
    v_.noEnviarDescripcionAlITEM = Global::gNoEnviarDescripcionAlITEM;
    v_.djaiUsarDescripcion = Global::gDJAIUsarDescripcion;
    v_.armarItem = Global::gArmarItem;
    v_.calcularMultas = Global::gCalcularMultas;
    v_.calcularCoefExpo = Global::gCalcularCoefExpo;
    v_.vrySbtDup = Global::gVrySbtDup;
    v_.noCalcLiqu = Global::gNoCalcLiqu;
    v_.flgIdArtTOOtros = Global::gFlgIdArtTOOtros;
    v_.velmoraRaf = Global::gVelmoraRaf;
}

void CorridaArmado::aplicar(const std::vector<PasoArmado::Cambio>& cambios) {
    for (const auto& c : cambios)
        progreso_.Marcar(c.fila, c.marca);
}

CorridaArmado::Fin CorridaArmado::Ejecutar() {
    // The busy pointer goes back at every exit, the trap's included.
    struct Puntero {
        Puntero() { UiHost::MousePointer(UiHost::vbHourglass); }
        ~Puntero() { UiHost::MousePointer(UiHost::vbDefault); }
    } puntero;

    // A new ledger for every run; a run without one goes on.
    Global::go_SupplyLedger.reset();
    try {
        if (CrearLedger) Global::go_SupplyLedger = CrearLedger();
        if (Global::go_SupplyLedger && Global::gStoreLink2) Global::gStoreLink2->EstadoConexion();
    } catch (...) {
        Global::go_SupplyLedger.reset();
    }
    v_.ledger = Global::go_SupplyLedger.get();
    progreso_.Marcar(ProgresoArmado::Sufijos, ProgresoArmado::Marca::EnCurso);

    Fin fin = Fin::Completo;
    std::optional<AppError> error;
    try {
        v_.Sentencia(kLineaInicio);
        v_.cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        EntityStore::Transaccion corrida(v_.cn);
        ArmadoSql::MemoriaDeLaCorrida(*v_.cn);
        for (const PasoArmado& paso : pasos) {
            aplicar(paso.antes);
            v_.Sentencia(paso.numero * 100);
            {
                // Releasing the step's savepoint also proves the transaction still
                // usable: on PostgreSQL a failed statement that a step reported and
                // went past leaves it refusing every statement, and the run fails here.
                EntityStore::Transaccion delPaso(v_.cn);
                paso.cuerpo(v_);
                if (v_.detencion) break;
                delPaso.commit();
            }
            aplicar(paso.despues);
        }
        if (v_.detencion) {
            fin = Fin::Detenido;
        } else {
            v_.Sentencia(kLineaConfirmar);
            corrida.commit();
        }
    } catch (const AppError& e) {
        error = e;
    } catch (const std::exception& e) {
        error = AppError(AppError::ErrorInterno, QString::fromLocal8Bit(e.what()), QStringLiteral("ArmarItem"));
    } catch (...) {
        error = AppError(AppError::ErrorInterno, QStringLiteral("Error desconocido"), QStringLiteral("ArmarItem"));
    }
    // The transaction has ended (rolled back unless committed) before the user reads anything.
    if (error) {
        Global::gResultadoArmado = QStringLiteral("NO");
        UiHost::MsgBox(ErrorReport::ArmadoGenerar(*error, v_.linea), UiHost::vbCritical);
        return Fin::Error;
    }
    Global::gResultadoArmado = fin == Fin::Completo ? v_.resultado : *v_.detencion;
    return fin;
}
