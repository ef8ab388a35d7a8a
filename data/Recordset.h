#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace EntityStore {

// A client-side recordset: every row of a query read into memory, with a
// current-row cursor. Field names are matched without regard to case.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList nombres, std::vector<QVariantList> filas);

    bool Eof() const { return actual_ >= static_cast<long>(filas_.size()) || filas_.empty(); }
    bool Bof() const { return actual_ < 0 || filas_.empty(); }
    void MoveFirst() { actual_ = 0; }
    void MoveNext();
    void MovePrevious();
    void MoveLast() { actual_ = static_cast<long>(filas_.size()) - 1; }
    long RecordCount() const { return static_cast<long>(filas_.size()); }
    long AbsolutePosition() const { return actual_ + 1; }
    bool Abierto() const { return abierto_; }

    int FieldCount() const { return static_cast<int>(nombres_.size()); }
    QString FieldName(int i) const { return nombres_.value(i); }
    bool TieneCampo(const QString& nombre) const { return indice(nombre) >= 0; }

    // The current row's value of a field. Raises 3265 for an unknown name and
    // 3021 when there is no current row.
    QVariant Fields(const QString& nombre) const;
    QVariant Fields(int i) const;

    // Changes a value of the current row in memory (the caller writes it back).
    void SetField(const QString& nombre, const QVariant& valor);

    // The remaining rows as text, columns and rows joined by the given
    // delimiters, null values as `nulo`; the cursor ends past the last row.
    QString GetString(const QString& separadorColumna = QStringLiteral("\t"),
                      const QString& separadorFila = QStringLiteral("\r"), const QString& nulo = QString());

    void Close();

private:
    int indice(const QString& nombre) const;
    void verificarFila() const;

    QStringList nombres_;
    std::vector<QVariantList> filas_;
    long actual_ = 0;
    bool abierto_ = false;
};

} // namespace EntityStore
