#include "platform/AppError.h"

AppError::AppError(long number, QString description, QString source)
    : Number(number), Description(std::move(description)), Source(std::move(source)) {
    what_ = QStringLiteral("%1 / %2 [%3]").arg(Number).arg(Description, Source).toStdString();
}
