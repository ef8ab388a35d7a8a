/*
 * Reads and writes the "Tag" dynamic property of a control; a null control reads as empty text and
 * ignores writes.
 */
#include "platform/ControlTag.h"

#include <QObject>
#include <QVariant>

namespace ControlTag {
QString Tag(const QObject* control) {
    return control ? control->property("Tag").toString() : QString();
}
void SetTag(QObject* control, const QString& valor) {
    if (control) control->setProperty("Tag", valor);
}
} // namespace ControlTag
