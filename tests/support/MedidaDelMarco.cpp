#include "MedidaDelMarco.h"

#include "platform/Twips.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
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
    const QSize necesita = ventana->minimumSizeHint();
    const QSize tiene = ventana->size();
    if (necesita.isValid() && (necesita.width() > tiene.width() || necesita.height() > tiene.height()))
        return ::testing::AssertionFailure()
               << ventana->objectName().toStdString() << " mide " << Texto(tiene).toStdString()
               << " y su contenido necesita " << Texto(necesita).toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

QSize AreaUtil() {
    QMenuBar barra;
    barra.addMenu(QStringLiteral("Opciones"));
    const QSize exterior = Exterior();
    return {exterior.width() - kBordesAncho, exterior.height() - kBordesAlto - barra.sizeHint().height()};
}

::testing::AssertionResult CabeEnElMarco(QWidget* ventana) {
    const QSize area = AreaUtil();
    QMdiArea mdi;
    mdi.resize(area);
    mdi.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdi.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdi.show();
    QWidget* padreAnterior = ventana->parentWidget();
    QMdiSubWindow* marco = qobject_cast<QMdiSubWindow*>(padreAnterior);
    const bool prestado = marco == nullptr;
    if (prestado) marco = mdi.addSubWindow(ventana);
    ventana->show();
    marco->show();
    QCoreApplication::processEvents();
    const QSize tamano = marco->frameGeometry().size();
    ::testing::AssertionResult resultado = ::testing::AssertionSuccess();
    if (tamano.width() > area.width() || tamano.height() > area.height())
        resultado = ::testing::AssertionFailure()
                    << ventana->objectName().toStdString() << " ocupa " << Texto(tamano).toStdString()
                    << " en un marco de " << Texto(area).toStdString();
    else
        resultado = SinCortes(ventana);
    if (prestado) {
        mdi.removeSubWindow(ventana);
        ventana->setParent(padreAnterior);
    }
    return resultado;
}

::testing::AssertionResult CabeComoDialogo(QWidget* dialogo) {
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

::testing::AssertionResult TextoEntero(const QLineEdit* caja) {
    // Qt draws the text inside the contents rectangle less a margin of 2 at each
    // side, and scrolls it when the text and the cursor are wider than that.
    QStyleOptionFrame o;
    o.initFrom(caja);
    o.rect = caja->rect();
    o.lineWidth = caja->hasFrame() ? caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, caja) : 0;
    const QRect contenido =
        caja->style()->subElementRect(QStyle::SE_LineEditContents, &o, caja).marginsRemoved(caja->textMargins());
    const int cabe = contenido.width() - 2 * 2;
    const int necesita = caja->fontMetrics().horizontalAdvance(caja->text()) + 1;
    if (necesita > cabe)
        return ::testing::AssertionFailure() << caja->objectName().toStdString() << " muestra "
                                             << cabe << " px de \"" << caja->text().toStdString() << "\", que necesita "
                                             << necesita;
    return ::testing::AssertionSuccess();
}

} // namespace MedidaDelMarco
