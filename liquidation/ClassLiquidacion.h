#pragma once
#include <QString>

// The item liquidation calculator.
class ClassLiquidacion {
public:
    ClassLiquidacion() = default;

    // Replaces every "." and then every "," of the text by the user's decimal
    // separator; the result is stored back into the argument and returned.
    QString ReemplazarSeparadorDecimal(QString& texto);
};
