#pragma once
#include "data/Recordset.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class ClassLiquidacion;

// The item-0 pass of the item window: every item of the interno, in id order,
// loaded into the calculator with its position and list rules, its liquidation
// rows computed, and the interno's summary worked out from them.
//
// Compute first, write last: Calcular reads and computes everything (asking
// its questions on the way) and writes nothing; Escribir then makes all the
// pass's writes in one transaction (advantages, MERCOSUR marks, export
// coefficients, the LAPI removal, the summary in liqcero and, when asked, each
// computed row back to the itemliq row it came from), and only afterwards
// shows the pass's notices. An error anywhere leaves the database as it was.
class PasadaItemCero {
public:
    // The calculator already holds the carátula (AlimentarLiquidacion::Caratula).
    PasadaItemCero(ClassLiquidacion& calculadora, QString interno, QString subregimen);

    // One computed liquidation row, to go back to the itemliq row `clave`, its
    // amounts rounded to two decimals.
    struct Fila {
        QVariant clave;
        int iditem = 0;
        QString idconceptos;
        double baseimp = 0, porcentaje = 0, total = 0;
        QString pgc, motivo;
    };
    // A concept's total over the items, with the mark of its first row in capitals ("p" counts as "P").
    struct Concepto {
        QString codigo;
        double total = 0;
        QString pgc;
    };
    // A line of liqcero (`concepto` and `pgc` may be Null).
    struct Linea {
        QString idconcepto;
        QVariant concepto;
        double valor = 0;
        QVariant pgc;
    };
    // A summary line of the liquidation grid: "Nro", "Concepto", "Porc. %", "Base Imp.", "Total".
    struct FilaGrilla {
        QString nro, concepto, porcentaje, base, total;
    };

    // Reads and computes every item and the summary; writes nothing.
    void Calcular();
    // Writes the pass in one transaction; with `devolver` the computed rows go
    // back to itemliq, `porFila` told of each row's item as it is written.
    // Then the LAPI notice and the missing positions are shown.
    void Escribir(bool devolver, const std::function<void(int)>& porFila = {});

    // ---- results of Calcular
    std::vector<Fila> filas;          // in the order computed
    std::vector<Concepto> conceptos;  // in the order first met
    std::vector<Linea> resumen;       // the concept lines, then the four base lines
    std::vector<FilaGrilla> grilla;   // the summary lines of the grid
    double SumBaseIVA = 0, SumBaseImp = 0, SumAjusteInc = 0, SumAjusteDed = 0;
    double TotalPagar = 0, TotalGarantizar = 0, TotalCobrar = 0;
    bool AvisoLAPI = false;
    int RespuestaVehiculoPartes = 0; // 0 not asked, 1 Yes, 2 No
    std::vector<int> vehiculoPartes;                 // items that gain the advantage
    std::vector<int> mercosur;                       // items put on the MERCOSUR list
    std::vector<std::pair<int, double>> coeficientes; // export coefficients to store
    std::vector<std::pair<int, QString>> sinPosicion; // items whose position is not in the nomenclature

    // The texts the pass shows.
    static const QString kPreguntaVehiculoPartes;
    static const QString kAvisoLAPI;

private:
    struct FilaLeida {
        QVariant clave, idconceptos, porcentaje, porcentajeb, baseimp, valor, pgc, motivo;
    };
    void item(const EntityStore::Recordset& rs, const std::vector<FilaLeida>& filasItem);
    void filasDelItem(int id, const std::vector<FilaLeida>& filasItem);
    void resumir();

    ClassLiquidacion& l_;
    QString interno_, subregimen_;
    double baseConcepto_ = 0;
    bool posicionConLAPI_ = false;
    std::set<int> conVehiculoPartes_; // items that already carry the advantage
    std::map<QString, QString> descripciones_; // tax codes and their short descriptions
    // Positions read in this pass ("001", "002") and whether each was found.
    std::map<std::pair<QString, QString>, std::pair<bool, EntityStore::Recordset>> posiciones_;
    // China's minimum specific duty per position (first 10 characters), read once per pass.
    std::map<QString, std::optional<double>> diemChina_;
};
