/*
 * Builds the error objects. The constructor fixes the what() text once, and each factory supplies
 * its runtime error number and Spanish description.
 */
#include "platform/AppError.h"

AppError::AppError(long number, QString description, QString source)
    : Number(number), Description(std::move(description)), Source(std::move(source)) {
    // The text is built only here, so a later change to Number or Description is not reflected in
    // what(). For example, AppError(11, "División por cero", "Calc") gives "11 / División por cero
    // [Calc]".
    what_ = QStringLiteral("%1 / %2 [%3]").arg(Number).arg(Description, Source).toStdString();
}

AppError AppError::Desbordamiento(const QString& fuente) {
    return AppError(6, QStringLiteral("Desbordamiento"), fuente);
}

AppError AppError::DivisionPorCero(const QString& fuente) {
    return AppError(11, QStringLiteral("División por cero"), fuente);
}

AppError AppError::TiposNoCoinciden(const QString& fuente) {
    return AppError(13, QStringLiteral("No coinciden los tipos"), fuente);
}

AppError AppError::ObjetoNoEstablecido(const QString& fuente) {
    return AppError(91, QStringLiteral("Variable de objeto o de bloque With no establecida"), fuente);
}
