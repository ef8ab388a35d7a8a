#pragma once
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;

// The licence (LNA) reports of catalogue articles: tab-separated text saved
// under a name ending in ".xls" and handed to the desktop's opener. One line
// per article, or one per licence entry of its position, after a header of
// fifteen cells; lines end with CR LF; the file is single-byte Latin-1.
namespace LicenciaNoAutomatica {

// Where a run shows its progress (the catalogue window's bar and label); both may be null.
struct Progreso {
    QProgressBar* barra = nullptr;
    QLabel* porcentaje = nullptr;
};

// Every article of a catalogue, by article code. An error tied to one step is
// reported and the run goes on with the next step; the run always ends.
void generar_Reporte_LNAPI_porCodigoCatalogo(QString& codigo, const Progreso& progreso);
// One article code in every catalogue, by catalogue code. An error ends the
// run: no file is written and an earlier file of that name stays as it was.
void generar_Reporte_LNAPI_porCodigoArticulo(QString& codigo, const Progreso& progreso);
// Every article whose position contains the fragment, by catalogue code; an
// error ends the run as above.
void generar_Reporte_LNAPI_porNCM(QString& fragmento, const Progreso& progreso);

// The save chooser of the reports: opens on the user's desktop (home when
// there is none), remembers the last chosen filter for the run, and appends
// ".xls" unless the name ends in "xls". Empty text when cancelled (or when
// the user declines to replace an existing file of the final name).
QString f_ShowSave(long ventana = 0);
// The desktop folder the chooser opens on.
QString CarpetaEscritorio();
// The number as text with the user's decimal separator and no grouping.
QString ReemplazarSeparadorDecimal(double numero);
// The whole percentage of a run, rounded half to even (1 of 8 is 12).
int Porcentaje(long hechos, long total);
// A text cell as the file carries it: a lone CR or LF becomes a blank (so a
// cell never splits a line) and a text beginning with "=", "+", "-" or "@" gets
// a leading apostrophe (a spreadsheet would read it as a formula). `limpiar`
// also turns every CR LF pair and every tab into one blank.
QString CeldaTexto(const QString& valor, bool limpiar);
// Cells 1 and 2: ="value" with every double quote of the value doubled.
QString CeldaFormula(const QString& valor);

// Runs after each article line is built; lets a test make a run fail midway.
extern std::function<void(long fila)> DespuesDeArticulo;
// Forgets the filter remembered between choosers (tests).
void OlvidarFiltro();

} // namespace LicenciaNoAutomatica
