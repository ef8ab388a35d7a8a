#include "internos/AbrirInterno.h"

#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "internos/FrmDetalleInterno.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"

#include <QCheckBox>
#include <QLabel>

namespace AbrirInterno {
std::function<void(const QString&)> antesDeTomarBloqueo;
}

namespace Global {

namespace {

const QString kApp = QStringLiteral("QUENDA");

QString estaMaquina() {
    return gMaquina.isEmpty() ? ObtenerNombrePC() : gMaquina;
}

QString fechaLarga(const QVariant& fecha) {
    if (fecha.isNull() || !fecha.toDateTime().isValid()) return {};
    return VbFormat::Formato(fecha.toDateTime(), QStringLiteral("Long Date"));
}

// The lock row of an interno, if any.
bool leerBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno, EntityStore::Recordset& rs) {
    cn->Sql = QStringLiteral("select interno, maquina, fecha from interno where interno = ?");
    return cn->crearrs(rs, {interno});
}

void avisarAbiertoPorOtra(const EntityStore::Recordset& rs) {
    UiHost::MsgBox(QStringLiteral("Este interno esta abierto por la PC: ") +
                       gFormat->EsNull(rs.Fields(QStringLiteral("maquina"))) +
                       QStringLiteral("\n\nAccedido el ") + fechaLarga(rs.Fields(QStringLiteral("fecha"))),
                   UiHost::vbInformation);
}

// Takes the lock in one statement: the unique key on `interno` lets only one
// workstation write the row; false when another one got there first.
bool tomarBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno) {
    cn->Sql = QStringLiteral("insert into interno (interno, maquina, usuario, fecha) values (?, ?, ?, ?) "
                             "on conflict do nothing");
    try {
        return cn->Ejecutar({interno, estaMaquina(), QString(), QDate::currentDate()}) == 1;
    } catch (const AppError& e) {
        if (e.Number == AppError::ViolacionIntegridad) return false;
        throw;
    }
}

// A stored check-box value: 0 unchecked, 1 checked, 2 greyed; anything else
// leaves the box as it was.
void aplicarCasilla(QCheckBox* c, const QString& texto) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok) return;
    switch (v) {
    case 0:
        c->setCheckState(Qt::Unchecked);
        break;
    case 1:
        c->setCheckState(Qt::Checked);
        break;
    case 2:
        c->setCheckState(Qt::PartiallyChecked);
        break;
    default:
        break;
    }
}

int valorCasilla(const QCheckBox* c) {
    switch (c->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

} // namespace

void abririnterno(const QString& interno) {
    int linea = 10;
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        linea = 20;
        auto cn = gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        EntityStore::Recordset rs;
        if (leerBloqueo(cn, interno, rs)) {
            linea = 30;
            const QString suya = gFormat->EsNull(rs.Fields(QStringLiteral("maquina"))).trimmed().toUpper();
            if (suya != estaMaquina().trimmed().toUpper()) {
                avisarAbiertoPorOtra(rs);
                UiHost::MousePointer(UiHost::vbArrow);
                return;
            }
            UiHost::MsgBox(QStringLiteral("El estado de INTERNO indica que el mismo esta abierto.\n\n"
                                          "Se procedera a cambiar el estado.\n\nUltimo Acceso: ") +
                               fechaLarga(rs.Fields(QStringLiteral("fecha"))),
                           UiHost::vbCritical);
            linea = 31;
            cn->Sql = QStringLiteral("delete from interno where interno = ?");
            cn->Ejecutar({interno});
        }
        rs.Close();

        // The hub holds another interno: that one is closed as Escape would
        // close it (its windows, its options, its lock) before the hub moves on.
        linea = 40;
        if (FrmDetalleInterno* actual = FrmDetalleInterno::Existente()) {
            const QString anterior = ControlTag::Tag(actual);
            if (!anterior.isEmpty() && QString::compare(anterior, interno, Qt::CaseInsensitive) != 0) {
                if (!actual->CerrarVentanasDelInterno()) {
                    UiHost::MousePointer(UiHost::vbArrow);
                    return;
                }
                GuardarEstados(*actual);
            }
        }

        linea = 60;
        if (AbrirInterno::antesDeTomarBloqueo) AbrirInterno::antesDeTomarBloqueo(interno);
        if (!tomarBloqueo(cn, interno)) {
            EntityStore::Recordset ganador;
            leerBloqueo(cn, interno, ganador);
            if (ganador.RecordCount() > 0) {
                avisarAbiertoPorOtra(ganador);
            } else {
                UiHost::MsgBox(QStringLiteral("Este interno esta abierto por la PC: \n\nAccedido el "),
                               UiHost::vbInformation);
            }
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }

        linea = 70;
        UiHost::MousePointer(UiHost::vbHourglass);
        FrmDetalleInterno* hub = FrmDetalleInterno::Instancia();
        hub->LbInterno->setText(interno);
        hub->FijarInterno(interno);
        for (int i = 0; i < 8; ++i) {
            QString v = UserSettings::GetSetting(kApp, interno, QStringLiteral("FLAG%1").arg(i));
            if (v.isEmpty()) v = QStringLiteral("1");
            aplicarCasilla(hub->CkFlag[i], v);
        }
        UiHost::MousePointer(UiHost::vbArrow);

        linea = 80;
        hub->VerDatos(interno);
        FrmPrincipal::MostrarTarea(hub);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n Seccion [quenda.global.abririnterno (") +
                       QString::number(linea) + QStringLiteral(")]"));
        UiHost::MousePointer(UiHost::vbArrow);
    }
}

void GuardarEstados(FrmDetalleInterno& frm) {
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        const QString interno = ControlTag::Tag(&frm);
        if (!interno.isEmpty()) {
            for (int i = 0; i < 8; ++i)
                UserSettings::SaveSetting(kApp, interno, QStringLiteral("FLAG%1").arg(i),
                                          QString::number(valorCasilla(frm.CkFlag[i])));
            if (frm.ChCOEF->isEnabled())
                UserSettings::SaveSetting(kApp, interno, QStringLiteral("COEFEXPO"),
                                          QString::number(valorCasilla(frm.ChCOEF)));
        }
        auto cn = gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("delete from interno where interno = ?");
        cn->Ejecutar({interno});
    } catch (const AppError& e) {
        UiHost::MsgBox(QStringLiteral("[ESTADOS.GUARDAR] ") + e.Description);
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

} // namespace Global
