/*
 * Checks that ClassPrinterOrientation reads and sets the orientation of the shared printer from
 * Impresora::Actual, with 1 for portrait and 2 for landscape.
 */
#include "app/ClassPrinterOrientation.h"

#include "platform/Impresora.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The liquidation printout asks for portrait on the print job; the printer's own defaults stay as they were.
TEST(ClassPrinterOrientationTest, OrientacionDelTrabajo) {
    QTemporaryDir dir;
    QPrinter& p = Impresora::Actual();
    // PDF output into the temporary folder needs no physical printer.
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(dir.filePath(QStringLiteral("liquidacion.pdf")));
    p.setPageOrientation(QPageLayout::Landscape);
    const QPageSize tamano = p.pageLayout().pageSize();

    ClassPrinterOrientation o;
    EXPECT_EQ(o.GetPrinterOrientation(p.printerName(), 0), 2);
    EXPECT_TRUE(o.SetPrinterOrientation(1));
    EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(o.GetPrinterOrientation(p.printerName(), 0), 1);
    EXPECT_TRUE(p.pageLayout().pageSize().isEquivalentTo(tamano)); // only the orientation changes
    EXPECT_TRUE(o.SetPrinterOrientation(2));
    EXPECT_EQ(o.GetPrinterOrientation(p.printerName(), 0), 2);
    // Only 1 and 2 are accepted; an unknown printer name reads as 0.
    EXPECT_FALSE(o.SetPrinterOrientation(3));
    EXPECT_EQ(o.GetPrinterOrientation(QStringLiteral("Impresora que no existe"), 0), 0);
    // Impresora::Actual is shared by the whole process, so the test restores portrait.
    p.setPageOrientation(QPageLayout::Portrait);
}
