/*
 * Holds a query's rows in memory behind a cursor running from -1, before the first row, to the row
 * count, past the last. Fields and SetField reach the current row by case-insensitive name or by
 * index, and raise an error when the cursor is off the rows. GetString walks the remaining rows,
 * and Close empties everything.
 */
#include "data/Recordset.h"

#include "platform/AppError.h"

namespace EntityStore {

Recordset::Recordset(QStringList nombres, std::vector<QVariantList> filas)
    : nombres_(std::move(nombres)), filas_(std::move(filas)), actual_(0), abierto_(true) {}

void Recordset::MoveNext() {
    // The cursor stops at the row count, the past-the-end position Eof reports.
    if (actual_ < static_cast<long>(filas_.size())) ++actual_;
}

void Recordset::MovePrevious() {
    // The cursor stops at -1, where Bof holds.
    if (actual_ >= 0) --actual_;
}

int Recordset::indice(const QString& nombre) const {
    for (int i = 0; i < nombres_.size(); ++i)
        if (nombres_[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void Recordset::verificarFila() const {
    if (Eof() || Bof())
        throw AppError(AppError::SinRegistroActual,
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                      "Requested operation requires a current record."),
                       QStringLiteral("EntityStore.Recordset"));
}

QVariant Recordset::Fields(const QString& nombre) const {
    const int i = indice(nombre);
    if (i < 0)
        throw AppError(AppError::ItemNoEncontrado,
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                      "name or ordinal. (") +
                           nombre + QLatin1Char(')'),
                       QStringLiteral("EntityStore.Recordset"));
    return Fields(i);
}

QVariant Recordset::Fields(int i) const {
    if (i < 0 || i >= nombres_.size())
        throw AppError(AppError::ItemNoEncontrado,
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                      "name or ordinal."),
                       QStringLiteral("EntityStore.Recordset"));
    verificarFila();
    return filas_[actual_][i];
}

void Recordset::SetField(const QString& nombre, const QVariant& valor) {
    const int i = indice(nombre);
    // An unknown name goes through Fields only so that it raises the same not-found error.
    if (i < 0) Fields(nombre); // raises
    verificarFila();
    filas_[actual_][i] = valor;
}

QString Recordset::GetString(const QString& separadorColumna, const QString& separadorFila,
                             const QString& nulo) {
    QString r;
    for (; !Eof(); MoveNext()) {
        // From -1 the first pass writes nothing and MoveNext brings the cursor to row 0; with a
        // row ("a", null) and the defaults, the row gives "a\t\r".
        if (actual_ < 0) continue;
        const QVariantList& f = filas_[actual_];
        for (int i = 0; i < f.size(); ++i) {
            if (i) r += separadorColumna;
            r += f[i].isNull() ? nulo : f[i].toString();
        }
        r += separadorFila;
    }
    return r;
}

void Recordset::Close() {
    filas_.clear();
    nombres_.clear();
    actual_ = 0;
    abierto_ = false;
}

} // namespace EntityStore
