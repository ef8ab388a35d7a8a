#pragma once
#include <QElapsedTimer>
#include <QString>

// What the assembly run shows while it works: the checklist markers, two
// labels and two progress bars of its window. The window implements it;
// tests and the benchmark put their own in its place.
class ProgresoArmado {
public:
    enum class Marca { Vacia, EnCurso, Hecha };
    // Rows of the checklist, top to bottom (row 10, the supplies row, starts hidden).
    enum Fila : int {
        Sufijos = 1,
        Agrupar,
        Prorrateo,
        KiloBruto,
        GenerarItems,
        Liquidacion,
        Terminar,
        Integridad,
        MarcasNcm,
        Insumos
    };

    virtual ~ProgresoArmado() = default;

    // A marker changes; the window repaints before the run goes on.
    void Marcar(int fila, Marca marca) {
        PonerMarca(fila, marca);
        DejarCorrerEventos(true);
    }
    // A counter moved: pending events run at most every 50 ms.
    void Avanzar() { DejarCorrerEventos(false); }

    // The text of a label ("Label8" carries the suffix counter, "lbITM" the item
    // whose liquidation rows are being made).
    virtual void Texto(const QString& control, const QString& texto) = 0;
    // A progress bar ("pbSUF", "Pb1").
    virtual void Barra(const QString& barra, int valor, int maximo) = 0;
    // Shows the supplies row.
    virtual void MostrarInsumos() = 0;

protected:
    virtual void PonerMarca(int fila, Marca marca) = 0;
    // Lets the pending window events run.
    virtual void ProcesarEventos() = 0;

private:
    void DejarCorrerEventos(bool siempre) {
        if (!siempre && reloj_.isValid() && reloj_.elapsed() < 50) return;
        ProcesarEventos();
        reloj_.start();
    }
    QElapsedTimer reloj_;
};
