#pragma once
#include <QString>
#include <QVariant>

// Turns database and screen values into safe texts and numbers.
namespace ValueKit {

class Coercer {
public:
    // The value as text; a null value gives an empty text. Numbers use the
    // user's decimal separator; dates are day/month/year (with the time when
    // it is not midnight).
    QString EsNull(const QVariant& valor) const;
    // The value as a number; a null, empty or non-numeric value gives 0.
    double EsNumero(const QVariant& valor) const;
    // The value as number text with a point as decimal separator ("0" when not numeric).
    QString PonerPuntoDecimal(const QVariant& valor) const;

    // Reads a number typed with either separator; false when it is not one.
    static bool LeerNumero(const QString& texto, double& numero);
};

} // namespace ValueKit
