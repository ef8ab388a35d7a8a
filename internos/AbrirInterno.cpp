/*
 * Opens an interno in the single detail hub and closes it, guarded by one lock row per interno in
 * the `interno` table that names the workstation holding it. abririnterno first reads that row and
 * stops when another workstation holds it. It then closes the windows of the interno the hub
 * showed before and takes the lock through AsegurarBloqueo, which renews this workstation's own
 * row or inserts a new one and retries a few times when the row changes hands. Only after the lock
 * is taken does it save the previous interno's flags and drop that interno's row through
 * GuardarEstados, then fill the hub. GuardarEstados deletes only the row that names exactly this
 * computer and user.
 */
#include "internos/AbrirInterno.h"

#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "data/TextoExacto.h"
#include "internos/FrmDetalleInterno.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/Sistema.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"

#include <QCheckBox>
#include <QLabel>
#include <optional>

namespace AbrirInterno {

// Empty unless a test sets it; abririnterno calls it only when set, after the previous interno's
// windows are closed and right before AsegurarBloqueo.
std::function<void(const QString&)> antesDeTomarBloqueo;

// The configured name in Global::gMaquina wins; only when it is empty is the system's computer
// name asked for.
QString EstaMaquina() {
    return Global::gMaquina.isEmpty() ? Global::ObtenerNombrePC() : Global::gMaquina;
}

Puesto EstePuesto() {
    return {EstaMaquina(), Sistema::UsuarioDeSesion()};
}

// EsNull on each column gives the text the row holds, so a row that stores no user yields an empty
// `usuario`, which EsEstePuesto reads as an unknown user.
Puesto PuestoDeLaFila(const EntityStore::Recordset& rs) {
    return {Global::gFormat->EsNull(rs.Fields(QStringLiteral("maquina"))),
            Global::gFormat->EsNull(rs.Fields(QStringLiteral("usuario")))};
}

bool EsEstePuesto(const Puesto& puesto) {
    const Puesto este = EstePuesto();
    // The stored computer is compared trimmed and case-blind: a row naming " pc-1" matches a
    // computer named "PC-1".
    if (QString::compare(puesto.maquina.trimmed(), este.maquina.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    // The user is compared as stored, untrimmed and case-exact, unless it is blank: a row with
    // user "   " counts as this computer's whatever the session user is.
    return puesto.usuario.trimmed().isEmpty() || puesto.usuario == este.usuario;
}

QString NombreDelPuesto(const Puesto& puesto) {
    // A blank user gives the computer alone ("PC-1"); otherwise the user is appended after it.
    if (puesto.usuario.trimmed().isEmpty()) return puesto.maquina;
    return puesto.maquina + QStringLiteral(", usuario ") + puesto.usuario;
}

bool LeerBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno, EntityStore::Recordset& rs) {
    // The lock row of `interno`; crearrs returns whether a row came back, and `rs` stays on it for
    // PuestoDeLaFila and the date.
    cn->Sql = QStringLiteral("select interno, maquina, usuario, fecha from interno where interno = ?");
    return cn->crearrs(rs, {interno});
}

bool TomarBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno) {
    // "on conflict do nothing" makes a row already present a zero-row result rather than an error,
    // so exactly one affected row means this call wrote the lock.
    cn->Sql = QStringLiteral("insert into interno (interno, maquina, usuario, fecha) values (?, ?, ?, ?) "
                             "on conflict do nothing");
    const Puesto este = EstePuesto();
    try {
        return cn->Ejecutar({interno, este.maquina, este.usuario, QDate::currentDate()}) == 1;
    } catch (const AppError& e) {
        // A unique-key violation reported as an AppError counts as a row already there too; every
        // other error goes on to the caller.
        if (e.Number == AppError::ViolacionIntegridad) return false;
        throw;
    }
}

bool RenovarBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno, const Puesto& propio) {
    const EntityStore::Motor motor = cn->broker().motor();
    // coalesce turns a stored null into '' so that a row naming no user matches `propio.usuario`
    // read as empty; the update sets computer, user and today's date to this workstation's own.
    cn->Sql =
        QStringLiteral("update interno set maquina = ?, usuario = ?, fecha = ? where interno = ? and ") +
        EntityStore::TextoExacto(motor, QStringLiteral("coalesce(maquina, '')")) +
        QStringLiteral(" = ? and ") +
        EntityStore::TextoExacto(motor, QStringLiteral("coalesce(usuario, '')")) + QStringLiteral(" = ?");
    const Puesto este = EstePuesto();
    // Any updated row means the row still named `propio` and now names this workstation; zero
    // means it was deleted or rewritten meanwhile.
    return cn->Ejecutar({este.maquina, este.usuario, QDate::currentDate(), interno, propio.maquina,
                         propio.usuario}) > 0;
}

bool AsegurarBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno,
                     std::optional<Puesto> propio, EntityStore::Recordset& otra,
                     const std::function<void(const EntityStore::Recordset&)>& alEncontrarPropio) {
    // Each round ends with the lock taken, with another workstation's row, or
    // with a row that changed hands meanwhile; a few rounds settle any race.
    for (int ronda = 0; ronda < 3; ++ronda) {
        // Round one with `propio` set: the row read before is taken over in place, so there is no
        // moment with no row for another workstation to fill.
        if (propio && RenovarBloqueo(cn, interno, *propio)) return true;
        if (TomarBloqueo(cn, interno)) return true;
        // The old `propio` is dropped so a stale row is never renewed again; it comes back only as
        // the row just read, and only when that row is this workstation's.
        propio.reset();
        // The row vanished between the insert and the read: the next round tries the insert again.
        if (!LeerBloqueo(cn, interno, otra)) continue;
        const Puesto puesto = PuestoDeLaFila(otra);
        // Another workstation's row: `otra` stays on it for the caller's message.
        if (!EsEstePuesto(puesto)) return false;
        if (alEncontrarPropio) alEncontrarPropio(otra);
        // A row of this workstation written meanwhile, say by another copy of the program: the
        // next round renews it in place.
        propio = puesto;
    }
    // Three rounds without a settled outcome: `otra` is closed so the caller sees no row and shows
    // a message with no name.
    otra.Close();
    return false;
}

} // namespace AbrirInterno

namespace Global {

namespace {

using AbrirInterno::EstePuesto;
using AbrirInterno::Puesto;

// The settings key of the application under which each interno keeps its eight flags.
const QString kApp = QStringLiteral("QUENDA");

QString fechaLarga(const QVariant& fecha) {
    // A null value or one that does not convert to a valid date gives an empty text, so the
    // message ends after "Accedido el ".
    if (fecha.isNull() || !fecha.toDateTime().isValid()) return {};
    return VbFormat::Formato(fecha.toDateTime(), QStringLiteral("Long Date"));
}

void avisarAbiertoPorOtra(const EntityStore::Recordset& rs) {
    UiHost::MsgBox(QStringLiteral("Este interno esta abierto por la PC: ") +
                       AbrirInterno::NombreDelPuesto(AbrirInterno::PuestoDeLaFila(rs)) +
                       QStringLiteral("\n\nAccedido el ") + fechaLarga(rs.Fields(QStringLiteral("fecha"))),
                   UiHost::vbInformation);
}

// This workstation's own row, left by an earlier opening here (the shown
// interno included, a row of an earlier build that names this computer only,
// or one that another copy of the program of this computer and user wrote):
// the user is told before it is taken over in place, with no moment without
// it in which another workstation could take the interno.
void avisarPropio(const EntityStore::Recordset& rs) {
    UiHost::MsgBox(QStringLiteral("El estado de INTERNO indica que el mismo esta abierto.\n\n"
                                  "Se procedera a cambiar el estado.\n\nUltimo Acceso: ") +
                       fechaLarga(rs.Fields(QStringLiteral("fecha"))),
                   UiHost::vbCritical);
}

// A stored check-box value: 0 unchecked, 1 checked, 2 greyed; anything else
// leaves the box as it was.
void aplicarCasilla(QCheckBox* c, const QString& texto) {
    bool ok = false;
    // Blanks are trimmed first: " 2 " greys the box, "x" or "" leaves it untouched.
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

// The inverse of aplicarCasilla, so a box saved by GuardarEstados reads back in the same state.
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
    // `linea` records the section reached; the catch at the end prints it with the error's
    // description.
    int linea = 10;
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        linea = 20;
        auto cn = gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        EntityStore::Recordset rs;
        std::optional<Puesto> propia; // this workstation's own row, as stored
        // The first look happens before any window closes: another workstation's row stops
        // everything while the current hub is left intact.
        if (AbrirInterno::LeerBloqueo(cn, interno, rs)) {
            linea = 30;
            const Puesto puesto = AbrirInterno::PuestoDeLaFila(rs);
            if (!AbrirInterno::EsEstePuesto(puesto)) {
                avisarAbiertoPorOtra(rs);
                UiHost::MousePointer(UiHost::vbArrow);
                return;
            }
            avisarPropio(rs);
            // Kept as read, so AsegurarBloqueo renews exactly this row and not one written later.
            propia = puesto;
        }
        rs.Close();

        // The hub holds another interno: its windows close first; it lets go
        // of that interno only once the new one's lock is taken, so a lost race
        // leaves it where it was, lock included.
        linea = 40;
        FrmDetalleInterno* anterior = FrmDetalleInterno::Existente();
        if (anterior) {
            const QString suyo = ControlTag::Tag(anterior);
            // Only a hub showing a different, non-empty interno counts as the previous one;
            // reopening the interno it already shows closes no windows and saves no states.
            if (suyo.isEmpty() || QString::compare(suyo, interno, Qt::CaseInsensitive) == 0)
                anterior = nullptr;
        }
        if (anterior && !anterior->CerrarVentanasDelInterno()) {
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }

        linea = 60;
        if (AbrirInterno::antesDeTomarBloqueo) AbrirInterno::antesDeTomarBloqueo(interno);
        EntityStore::Recordset ganador;
        // avisarPropio is passed so that a row of this workstation's that appears during the race
        // also warns the user before it is taken over.
        if (!AbrirInterno::AsegurarBloqueo(cn, interno, propia, ganador, avisarPropio)) {
            if (ganador.RecordCount() > 0) {
                avisarAbiertoPorOtra(ganador);
            } else {
                UiHost::MsgBox(QStringLiteral("Este interno esta abierto por la PC: \n\nAccedido el "),
                               UiHost::vbInformation);
            }
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        linea = 65;
        // Must come before FijarInterno: GuardarEstados reads the hub's tag, which still names the
        // previous interno here, to save its flags and delete its lock row; after FijarInterno it
        // would act on the new interno and drop the lock just taken.
        if (anterior) GuardarEstados(*anterior);

        linea = 70;
        UiHost::MousePointer(UiHost::vbHourglass);
        FrmDetalleInterno* hub = FrmDetalleInterno::Instancia();
        hub->LbInterno->setText(interno);
        hub->FijarInterno(interno);
        // Flags FLAG0 to FLAG7 are read from the interno's own section; a flag never saved
        // defaults to "1", checked.
        for (int i = 0; i < 8; ++i) {
            QString v = UserSettings::GetSetting(kApp, interno, QStringLiteral("FLAG%1").arg(i));
            if (v.isEmpty()) v = QStringLiteral("1");
            aplicarCasilla(hub->CkFlag[i], v);
        }
        UiHost::MousePointer(UiHost::vbArrow);

        linea = 80;
        // VerDatos fills the summary and enables the step buttons before the hub is shown.
        hub->VerDatos(interno);
        FrmPrincipal::MostrarTarea(hub);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n Seccion [quenda.global.abririnterno (") +
                       QString::number(linea) + QStringLiteral(")]"));
        UiHost::MousePointer(UiHost::vbArrow);
    }
}

// Saves the hub's check boxes under its interno, then drops that interno's lock row; errors from
// either step end it with one message.
void GuardarEstados(FrmDetalleInterno& frm) {
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        const QString interno = ControlTag::Tag(&frm);
        if (!interno.isEmpty()) {
            for (int i = 0; i < 8; ++i)
                UserSettings::SaveSetting(kApp, interno, QStringLiteral("FLAG%1").arg(i),
                                          QString::number(valorCasilla(frm.CkFlag[i])));
            // The coefficient box is saved only while enabled, which VerDatos does for exports
            // alone.
            if (frm.ChCOEF->isEnabled())
                UserSettings::SaveSetting(kApp, interno, QStringLiteral("COEFEXPO"),
                                          QString::number(valorCasilla(frm.ChCOEF)));
        }
        // Only this workstation's row (this computer and exactly this user): a
        // row another workstation holds now stays.
        auto cn = gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        // The computer must match exactly as stored; with coalesce a row that names no user is
        // removed only when the session user is itself empty.
        cn->Sql = QStringLiteral("delete from interno where interno = ? and maquina = ? and ") +
                  EntityStore::TextoExacto(cn->broker().motor(), QStringLiteral("coalesce(usuario, '')")) +
                  QStringLiteral(" = ?");
        const Puesto este = EstePuesto();
        cn->Ejecutar({interno, este.maquina, este.usuario});
    } catch (const AppError& e) {
        UiHost::MsgBox(QStringLiteral("[ESTADOS.GUARDAR] ") + e.Description);
    }
    // Outside the try, so the pointer returns to the arrow after an error too.
    UiHost::MousePointer(UiHost::vbArrow);
}

} // namespace Global
