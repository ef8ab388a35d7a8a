#pragma once
#include <QFont>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

// The liquidation printout's report: the listing's lines, one per row, in a
// fixed-pitch font sized so that 96 characters fit the printable width, and a
// page footer "<page> De <pages>" over a rule as wide as the detail lines.
// Preview and print draw through the same pagination.
namespace DrLIQ {

// Characters of the widest fixed-layout line of the listing.
constexpr int kColumnas = 96;

// The pages of a listing: every line in order, a line wider than `columnas`
// continued on the following rows (never cut), `filasPorPagina` rows a page.
// No line gives no page.
std::vector<QStringList> Paginar(const QStringList& lineas, int columnas, int filasPorPagina);

// The detail font for a device: Courier New when installed, else the system's
// fixed-pitch font, at 9.75 points or smaller so that kColumnas characters fit `ancho`
// (device pixels).
QFont FuenteDetalle(QPagedPaintDevice& dispositivo, double ancho);

// The listing as the report lays it out on that printer (its page size and margins).
std::vector<QStringList> Paginas(QPrinter& impresora, const QStringList& lineas);

// Draws every page of the listing on the printer, portrait. False when the
// printer could not be opened for painting.
bool Dibujar(QPrinter& impresora, const QStringList& lineas);

// The preview window's caption.
inline const QString kTituloVista = QStringLiteral("Quenda Para Windows");

} // namespace DrLIQ
