/*
 * Maps Qt page orientations to the codes 1 (portrait) and 2 (landscape). Setting works on the
 * shared QPrinter from Impresora::Actual. Reading uses that printer's job layout when the name
 * matches it; any other named printer is read through a temporary QPrinter built from its
 * QPrinterInfo.
 */
#include "app/ClassPrinterOrientation.h"

#include "platform/Impresora.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
long codigo(QPageLayout::Orientation o) {
    return o == QPageLayout::Landscape ? 2 : 1;
}
} // namespace

bool ClassPrinterOrientation::SetPrinterOrientation(long eOrientation) {
    QPrinter& impresora = Impresora::Actual();
    if (!impresora.isValid()) return false;
    // Other codes are refused before the printer is touched.
    if (eOrientation != 1 && eOrientation != 2) return false;
    return impresora.setPageOrientation(eOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

long ClassPrinterOrientation::GetPrinterOrientation(const QString& DeviceName, long hdc) {
    (void)hdc;
    QPrinter& actual = Impresora::Actual();
    // The application's printer answers with its print job's orientation.
    if (actual.isValid() && DeviceName.compare(actual.printerName(), Qt::CaseInsensitive) == 0)
        return codigo(actual.pageLayout().orientation());
    const QPrinterInfo info = QPrinterInfo::printerInfo(DeviceName);
    // An empty name or an unknown printer gives 0.
    if (DeviceName.isEmpty() || info.isNull()) return 0;
    QPrinter otra(info);
    return codigo(otra.pageLayout().orientation());
}
