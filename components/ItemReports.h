#pragma once
#include "data/Broker.h"

#include <QString>

// The item-reports component. Its two nomenclature lookups are real: the
// licence-regime letter of a tariff position and that letter's description
// (tables LNALetraPosicion and LNALetras of NCM). They work with the
// connection handed by setConexionANcm, or else the program's kept NCM
// connection, so an instance never handed one works too. No message box comes
// from them; database errors reach the caller (AppError).
//
// The sub-item report members (SetHWND, SetRecordset, GuardarEnArchivo,
// Imprimir) belong to the report printer, which is not installed with this
// program: they record their calls and say so.
namespace ItemReports {
class Engine {
public:
    void setConexionANcm(EntityStore::ConnectionPtr& conexion);
    // The letter of the longest listed prefix of the position; "" when none.
    QString obtenerDelNcmLaLetraDeUnaPADada(const QString& posicion);
    // The letter's description; exactly "NO POSEE" for a position without a
    // letter (an empty or unknown letter).
    QString obtenerDescripcionAPartirDeLaLetra(const QString& letra);

    void SetHWND(qint64 ventana);
    void SetRecordset(EntityStore::Recordset& rs);
    void GuardarEnArchivo();
    void Imprimir();

    static constexpr const char* kNoPosee = "NO POSEE";

private:
    EntityStore::ConnectionPtr conexion();
    EntityStore::ConnectionPtr conexion_;
};
} // namespace ItemReports
