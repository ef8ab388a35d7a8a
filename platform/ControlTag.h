#pragma once
#include <QString>
class QObject;

// A control's Tag: a free text the windows use to carry state ("LL-PAIS",
// "NOENTER", the hub's current interno ...).
namespace ControlTag {
QString Tag(const QObject* control);
void SetTag(QObject* control, const QString& valor);
} // namespace ControlTag
