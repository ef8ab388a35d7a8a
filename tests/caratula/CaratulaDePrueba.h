#pragma once
#include "BaseDePrueba.h"

#include "app/FrmListado.h"
#include "app/Global.h"
#include "caratula/CargarCaratula.h"
#include "app/FrmPrincipal.h"
#include "caratula/FrmCaratula.h"
#include "components/CodeBook.h"
#include "internos/AbrirInterno.h"
#include "internos/FrmDetalleInterno.h"
#include "platform/ControlTag.h"
#include "platform/UserSettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <functional>

// Runs on a shown code pick list: records its shown rows (when asked), then
// chooses the row whose returned text, trimmed, is `codigo` (Enter on it), or
// leaves with Escape when `codigo` is empty.
inline std::function<void(QDialog&)> ElegirEnListado(QString codigo, QStringList* vistas = nullptr) {
    return [codigo, vistas](QDialog& d) {
        auto& f = static_cast<FrmListado&>(d);
        if (vistas)
            for (int i = 0; i < f.LstCod->count(); ++i)
                *vistas << f.LstCod->item(i)->text();
        if (codigo.isEmpty()) {
            QTest::keyClick(f.TxtBs, Qt::Key_Escape);
            return;
        }
        for (int i = 0; i < f.LstDescripcion->count(); ++i)
            if (f.LstDescripcion->item(i)->text().trimmed() == codigo) {
                FrmListado::SeleccionarFila(f.LstCod, i);
                QTest::keyClick(f.LstCod, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no row " << codigo.toStdString();
    };
}

// A click on a check box's indicator, where the user clicks it.
inline void ClicEnCasilla(QCheckBox* c) {
    QStyleOptionButton o;
    o.initFrom(c);
    QTest::mouseClick(c, Qt::LeftButton, {}, c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, c).center());
}

// Database tests of the carátula: the demo codes, clients and layouts of a new
// database; the interno under test is the hub's current one.
class CaratulaDePrueba : public PruebaConBase {
protected:
    bool conDatosDemo() const override { return true; }
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        Global::gMaquina = QStringLiteral("PC-PRUEBA");
        // The code-description service, as start-up binds it.
        Global::gCodeBook = std::make_unique<CodeBook::Describer>();
        Global::gCodeBook->SetDataAccess(Global::gDAM.get());
    }
    void TearDown() override {
        delete FrmCaratula::Existente();
        delete FrmDetalleInterno::Existente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Global::FijarInternoActual(QString());
        Global::gMarcarCambiosCaratula = false;
        PruebaConBase::TearDown();
    }

    // A new interno as its creation leaves it, made the current one.
    void crearInterno(const QString& interno) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into caratula (interno, fechaalta, ONCCAHabilitado, factura8) "
                                       "values (?, ?, 'N', 'N')"),
                        {interno, QDateTime::currentDateTime()});
        Global::FijarInternoActual(interno);
    }
    void fijar(const QString& interno, const QString& asignacion, const QVariantList& valores) {
        QVariantList v = valores;
        v << interno;
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update caratula set ") + asignacion + QStringLiteral(" where interno = ?"),
                        v);
    }
    FrmCaratula* cargar(QString interno) {
        Global::CargarCaratula(interno);
        return FrmCaratula::Existente();
    }
    // As a user would: a new interno opened in the hub inside the main window, CARATULA pressed.
    FrmCaratula* abrirEnPrincipal(FrmPrincipal& principal, const QString& interno) {
        delete FrmCaratula::Existente();
        principal.show();
        principal.activateWindow();
        if (!QTest::qWaitForWindowActive(&principal)) return nullptr;
        crearInterno(interno);
        Global::FijarInternoActual(QString());
        Global::abririnterno(interno);
        if (!FrmDetalleInterno::Existente()) return nullptr;
        QTest::mouseClick(FrmDetalleInterno::Existente()->cmdCaratula, Qt::LeftButton);
        return FrmCaratula::Existente();
    }
    QString marca(const QString& interno) {
        return base()
            .valor(QStringLiteral("INTERNOS"), QStringLiteral("select factura8 from caratula where interno = ?"),
                   {interno})
            .toString();
    }
};
