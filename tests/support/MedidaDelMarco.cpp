/*
 * Checks that windows and line edits show whole at the program's sizes. AreaUtil takes the main
 * window's fixed outer size in pixels and subtracts the manager's frame and a menu bar's height.
 * CabeEnElMarco then measures a window as a sub-window of a temporary QMdiArea of that size, and
 * puts the window's parent and size back afterwards. CabeComoDialogo compares a dialog plus the
 * manager's frame with the outer size. Both finish with SinCortes, which rejects a window smaller
 * than its layout's minimum or one showing scroll bars.
 */
#include "MedidaDelMarco.h"

#include "platform/Twips.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace MedidaDelMarco {

namespace {

QSize Exterior() {
    return {Twips::APixeles(12000), Twips::APixeles(8445)};
}

QString Texto(const QSize& s) {
    return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
}

::testing::AssertionResult SinCortes(QWidget* ventana) {
    // An invalid hint, as a widget without a layout gives, skips the size comparison.
    const QSize necesita = ventana->minimumSizeHint();
    const QSize tiene = ventana->size();
    if (necesita.isValid() && (necesita.width() > tiene.width() || necesita.height() > tiene.height()))
        return ::testing::AssertionFailure()
               << ventana->objectName().toStdString() << " mide " << Texto(tiene).toStdString()
               << " y su contenido necesita " << Texto(necesita).toStdString();
    // A window scrolled inside itself does not show whole either.
    for (const QScrollArea* desplazable : ventana->findChildren<QScrollArea*>())
        if (desplazable->isVisible() && (desplazable->horizontalScrollBar()->isVisible() ||
                                         desplazable->verticalScrollBar()->isVisible()))
            return ::testing::AssertionFailure()
                   << ventana->objectName().toStdString() << " muestra barras de desplazamiento en "
                   << desplazable->objectName().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

QSize AreaUtil() {
    // A bar with one menu, so its size hint is the height a real menu bar takes.
    QMenuBar barra;
    barra.addMenu(QStringLiteral("Opciones"));
    const QSize exterior = Exterior();
    // Outer pixels less the frame on each axis, and less the bar's height on the vertical axis
    // only.
    return {exterior.width() - kBordesAncho, exterior.height() - kBordesAlto - barra.sizeHint().height()};
}

::testing::AssertionResult CabeEnElMarco(QWidget* ventana) {
    const QSize area = AreaUtil();
    QMdiArea mdi;
    mdi.resize(area);
    // With no scroll bars the area's viewport is its whole size, so a sub-window cannot scroll out
    // of view.
    mdi.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdi.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdi.show();
    QWidget* padreAnterior = ventana->parentWidget();
    QMdiSubWindow* marco = qobject_cast<QMdiSubWindow*>(padreAnterior);
    // A window that is not already in a sub-window is wrapped in one of the temporary area for the
    // measurement, and is unwrapped at the end.
    const bool prestado = marco == nullptr;
    if (prestado) marco = mdi.addSubWindow(ventana);
    ventana->show();
    marco->show();
    // Lets the show and the layout take effect before any size is read.
    QCoreApplication::processEvents();
    // A window that fills the main window's area gets, on a desktop, the
    // area less the manager's frame: measure it at that size.
    const QSize antes = marco->size();
    // Only for a window already inside a real area larger than the computed one: it is larger than
    // the area but still fits its own host, so it is measured at the area's size instead.
    const bool ajustado = !prestado && (antes.width() > area.width() || antes.height() > area.height()) &&
                          marco->mdiArea() && antes.width() <= marco->mdiArea()->width() &&
                          antes.height() <= marco->mdiArea()->height();
    const bool maximizado = marco->isMaximized();
    if (ajustado) {
        // A maximized sub-window ignores resize, so it is made normal first and maximized again
        // afterwards.
        if (maximizado) marco->showNormal();
        marco->resize(area);
        QCoreApplication::processEvents();
    }
    // The frame geometry includes the sub-window's title bar and borders.
    const QSize tamano = marco->frameGeometry().size();
    ::testing::AssertionResult resultado = ::testing::AssertionSuccess();
    if (tamano.width() > area.width() || tamano.height() > area.height())
        resultado = ::testing::AssertionFailure()
                    << ventana->objectName().toStdString() << " ocupa " << Texto(tamano).toStdString()
                    << " en un marco de " << Texto(area).toStdString();
    else
        resultado = SinCortes(ventana);
    if (ajustado && maximizado) marco->showMaximized();
    else if (ajustado) marco->resize(antes);
    // The window returns to its previous parent before the local area and the sub-window it made
    // are destroyed on return.
    if (prestado) {
        mdi.removeSubWindow(ventana);
        ventana->setParent(padreAnterior);
    }
    return resultado;
}

::testing::AssertionResult CabeComoDialogo(QWidget* dialogo) {
    // A dialog that is already open keeps its state, and a hidden one is shown so that its frame
    // geometry is real.
    if (!dialogo->isVisible()) dialogo->show();
    QCoreApplication::processEvents();
    const QSize exterior = Exterior();
    const QSize tamano = dialogo->frameGeometry().size() + QSize(kBordesAncho, kBordesAlto);
    if (tamano.width() > exterior.width() || tamano.height() > exterior.height())
        return ::testing::AssertionFailure()
               << dialogo->objectName().toStdString() << " con su marco ocupa " << Texto(tamano).toStdString()
               << ", más que la ventana principal (" << Texto(exterior).toStdString() << ")";
    return SinCortes(dialogo);
}

void CadaDialogoCabe(const Dialogos& dialogos) {
    for (const auto& [nombre, crear] : dialogos) {
        // Each failure message names the dialog that failed.
        SCOPED_TRACE(nombre);
        // The dialog is destroyed at the end of each iteration, before the next one is built.
        std::unique_ptr<QDialog> dialogo = crear();
        dialogo->show();
        EXPECT_TRUE(CabeComoDialogo(dialogo.get()));
    }
}

::testing::AssertionResult MuestraEntero(const QLineEdit* caja, const QString& texto) {
    // What the box leaves for its text: its frame and the margins a line edit keeps on each side.
    QStyleOptionFrame opcion;
    // Copies the box's state, then sets the line width the way a line edit computes it, so the
    // style returns the contents rect the box really uses.
    opcion.initFrom(caja);
    opcion.lineWidth =
        caja->hasFrame() ? caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, caja) : 0;
    const QRect interior = caja->style()->subElementRect(QStyle::SE_LineEditContents, &opcion, caja);
    const QMargins margenes = caja->textMargins();
    // The contents width less the box's own text margins and a fixed allowance.
    const int libre = interior.width() - margenes.left() - margenes.right() - 2 * 2 - 1;
    const int necesita = caja->fontMetrics().horizontalAdvance(texto);
    if (necesita > libre)
        return ::testing::AssertionFailure()
               << caja->objectName().toStdString() << " deja " << libre << " px y \"" << texto.toStdString()
               << "\" necesita " << necesita;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TextoEntero(const QLineEdit* caja) {
    // Checks the text the box holds now, at the box's current width.
    return MuestraEntero(caja, caja->text());
}

} // namespace MedidaDelMarco
