// The position of a goods line: what is typed becomes a full position, the
// position browser for partial entries and F6, the lookup that fills units,
// texts and indicators, and the rebuild of an article's suffix string.
#include "subitems/FrmSubItems.h"

#include "app/Global.h"
#include "components/CodeBook.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "liquidation/ClassLiquidacion.h"
#include "nomenclator/FrmPosicion.h"
#include "nomenclator/Posicion.h"
#include "platform/ControlTag.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Entity name used to get the nomenclature connection, both for the lookup and for the suffix
// rebuild.
const QString kNcm = QStringLiteral("NCM");

QString campo(const EntityStore::Recordset& rs, const char* columna) {
    return Global::gFormat->EsNull(rs.Fields(QString::fromLatin1(columna)));
}

// The typed digits with the points of a position: 4, 2, 2 and the rest.
QString conPuntos(const QString& t, int resto) {
    // For example, with the 12 characters 0101210000AA and resto 4 the result is 0101.21.00.00AA,
    // which is 15 long. An 11-character entry with resto 3 gives 14, the two lengths BuscarNCM
    // accepts.
    return t.mid(0, 4) + QLatin1Char('.') + t.mid(4, 2) + QLatin1Char('.') + t.mid(6, 2) + QLatin1Char('.') +
           t.mid(8, resto);
}

// The pointer goes back to the arrow on every way out.
struct Reloj {
    // Shows the hourglass for the life of the object. The destructor also runs when an exception
    // leaves the scope.
    Reloj() { UiHost::MousePointer(UiHost::vbHourglass); }
    ~Reloj() { UiHost::MousePointer(UiHost::vbArrow); }
};

} // namespace

// ------------------------------------------------------------------ typing and Enter

void FrmSubItems::TxtPosicion_KeyPress(int& KeyAscii) {
    // Only Enter is handled; every other key passes through untouched.
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    const QString t = TxtPosicion->text();
    const QString T = Texto::Trim(t);
    const bool sinPuntos = !t.contains(QLatin1Char('.'));
    QString buscada;
    if (sinPuntos && T.length() == 12) {
        TxtPosicion->setText(conPuntos(t, 4));
        buscada = TxtPosicion->text();
    } else if (sinPuntos && T.length() == 11) {
        TxtPosicion->setText(conPuntos(t, 3));
        buscada = TxtPosicion->text();
    } else if (T.length() == 15 || T.length() == 14) {
        TxtPosicion->setText(QString(t).replace(QLatin1Char(','), QLatin1Char('.')));
        buscada = Texto::Trim(TxtPosicion->text());
    } else if (t.length() == 10) {
        Global::gPosicionSeleccionada.clear();
        if (FrmPosicion::Elegir(this, t)) tomarPosicionElegida(false);
        return;
    } else {
        PonerEtiqueta(LbCodigoEstadistica, QString());
        PonerEtiqueta(LbEstadisticaDescripcion, QString());
        PonerEtiqueta(LbIdDerEsp, QString());
        PonerEtiqueta(LbDerEspDesc, QString());
        TxtDerEsp->clear();
        FramDerEsp->setVisible(false);
        LbDeresp->setVisible(false);
        QApplication::beep();
        KeyAscii = 0;
        TxtPosicion->setText(QString(t).replace(QLatin1Char(','), QLatin1Char('.')));
        int f6 = VbKeys::vbKeyF6;
        // Passed through a local because the handler takes the key code by reference.
        TxtPosicion_KeyDown(f6, 0);
        return;
    }
    // A position that is not in the nomenclature keeps the focus in the box.
    if (!BuscarNCM(buscada)) KeyAscii = 0;
    // The tip is shown whether or not the lookup succeeded.
    MostrarTIP(TxtPosicion);
}

void FrmSubItems::TxtPosicion_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode != VbKeys::vbKeyF6) return;
    // The key is consumed so it does nothing else in the box.
    KeyCode = 0;
    TxtPosicion->setText(TxtPosicion->text().replace(QLatin1Char(','), QLatin1Char('.')));
    const QString T = Texto::Trim(TxtPosicion->text());
    // Only a 12-character entry without points is expanded here. Shorter or pointed entries go to
    // the browser as typed.
    if (!T.isEmpty() && !TxtPosicion->text().contains(QLatin1Char('.')) && T.length() == 12)
        TxtPosicion->setText(conPuntos(TxtPosicion->text(), 4));
    // The browser clears its previous pick, searches a non-blank box and is always shown.
    if (FrmPosicion::Elegir(this, TxtPosicion->text())) tomarPosicionElegida(true);
}

// The position chosen in the browser: its indicators and units; the
// suffixes of another position no longer apply (from F6 the user decides).
void FrmSubItems::tomarPosicionElegida(bool conF6) {
    // All of these read the globals the browser filled for the chosen position.
    LbLapi->setVisible(Global::gPosicionPoseeLAPI);
    LbREINT->setVisible(Global::gPosicionReintegro);
    lbSegElect->setVisible(Global::gPosicionSegElectrica);
    lbProhibicion->setVisible(Global::gPosicionProhibicion);
    TxtPosicion->setText(Texto::Trim(Global::gPosicionSeleccionada));
    PonerEtiqueta(LbCodigoEstadistica, Global::gPosicionUnidadEstadistica);
    PonerEtiqueta(LbEstadisticaDescripcion, descripcionUnidad(Global::gPosicionUnidadEstadistica));
    // Only an F6 pick empties the statistical quantity; the Enter path keeps it.
    if (conF6) TxtValorsobreestadistica->clear();
    ponerDerechoEspecifico(Global::gPosicionUnidadDerEsp, true);
    // From Enter the suffixes are cleared without asking.
    if (!conF6) {
        txtSufijos->clear();
        return;
    }
    // The user is asked only when there are non-blank suffixes. Answering No clears them, and Yes
    // keeps them.
    if (!Texto::Trim(txtSufijos->text()).isEmpty() &&
        UiHost::MsgBox(QStringLiteral("Desea mantener los sufijos?"), UiHost::vbYesNo | UiHost::vbQuestion) ==
            UiHost::vbNo)
        txtSufijos->clear();
}

// The specific-duty section for a unit code: shown with the unit and its
// description when there is one, hidden otherwise; a pick from the browser
// empties its quantity, a lookup keeps it (and writes "0" when there is no unit).
void FrmSubItems::ponerDerechoEspecifico(const QString& unidad, bool desdeBuscador) {
    if (!unidad.isEmpty()) {
        FramDerEsp->setVisible(true);
        LbDeresp->setVisible(true);
        if (desdeBuscador) TxtDerEsp->clear();
        double n = 0;
        // From the browser, the labels are written only when the unit reads as a number. A lookup
        // always writes them.
        if (!desdeBuscador || ValueKit::Coercer::LeerNumero(unidad, n)) {
            PonerEtiqueta(LbIdDerEsp, unidad);
            PonerEtiqueta(LbDerEspDesc, descripcionUnidad(unidad));
        }
    } else {
        PonerEtiqueta(LbIdDerEsp, QString());
        // With no unit, a browser pick empties the description, while a lookup instead puts "0" in
        // the quantity box and leaves the description label unchanged.
        if (desdeBuscador)
            PonerEtiqueta(LbDerEspDesc, QString());
        else
            TxtDerEsp->setText(QStringLiteral("0"));
        FramDerEsp->setVisible(false);
        LbDeresp->setVisible(false);
    }
}

void FrmSubItems::TxtPosicion_Change() {
    // Only a blank box clears the statistical labels; any other change is left to the lookup.
    if (!Texto::Trim(TxtPosicion->text()).isEmpty()) return;
    PonerEtiqueta(LbCodigoEstadistica, QString());
    PonerEtiqueta(LbEstadisticaDescripcion, QString());
}

// ------------------------------------------------------------------ lookup

bool FrmSubItems::BuscarNCM(const QString& pos) {
    // A 10-character position returns false with no message.
    if (pos.length() == 10) return false;
    if (pos.length() != 15 && pos.length() != 14) {
        UiHost::MsgBox(QStringLiteral("Longitud erronea del Posición"), UiHost::vbExclamation);
        return false;
    }
    Reloj reloj;
    // Records the last step reached, so informarError can name where a failure happened.
    int paso = 1;
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(kNcm);
        EntityStore::Recordset rs;
        // Without its letter the position takes the first row in key order.
        if (!Posicion::LeerExacta(*cn,
                                  QStringLiteral("\"001\",\"002\",\"003\",\"004\",\"010\",\"012\",\"015\",\"018\","
                                                 "\"019\",\"020\",\"052\",\"044\",\"043\",\"059\""),
                                  pos, pos.length() == 15, rs)) {
            // A position missing from the nomenclature also clears these descriptions and returns
            // the focus to the box.
            PonerEtiqueta(LbDerEspDesc, QString());
            PonerEtiqueta(LbEstadisticaDescripcion, QString());
            UiHost::MsgBox(QStringLiteral("POSICIÓN INEXISTENTE, en el Nomenclador"), UiHost::vbExclamation);
            TxtPosicion->setFocus(Qt::OtherFocusReason);
            return false;
        }
        paso = 3;
        // The position has LAPI when this column is exactly "*". The same test drives both the tip
        // and the LbLapi indicator below.
        const QString lapi = Texto::Trim(campo(rs, "059"));
        mTextoTip = QStringLiteral("  Información de la Posición\n") + QStringLiteral("  ----------------------------\n") +
                    QStringLiteral("  Posición NCM: ") + Texto::Trim(campo(rs, "001")) + QLatin1Char('.') +
                    Texto::Trim(campo(rs, "002")) + Texto::Trim(campo(rs, "003")) + QStringLiteral("  \n") +
                    QStringLiteral("  Unidad Estadistica: ") + campo(rs, "012") + QStringLiteral("  \n") +
                    QStringLiteral("  Unidad Der. Esp.: ") + campo(rs, "020") + QStringLiteral("  \n") +
                    QStringLiteral("  Posee LAPI: ") + (lapi == QLatin1String("*") ? QStringLiteral("Si") : QStringLiteral("No")) +
                    QStringLiteral("  \n") + QStringLiteral("  Derecho de Importación ExtraZona: ") + campo(rs, "015") +
                    QStringLiteral("%  \n") + QStringLiteral("  Derecho de Exportación: ") + campo(rs, "018") +
                    QStringLiteral("%  \n") + QStringLiteral("  Reintegro Extrazona: ") + campo(rs, "019") +
                    QStringLiteral("%\n");
        paso = 4;
        Global::gPosicionUnidadEstadistica = campo(rs, "012");
        // The box is rewritten from the row's own columns, with a point between the first and
        // second columns only, replacing what was typed.
        TxtPosicion->setText(Texto::Trim(campo(rs, "001")) + QLatin1Char('.') + Texto::Trim(campo(rs, "002")) +
                             Texto::Trim(campo(rs, "003")));
        PonerEtiqueta(LbCodigoEstadistica, Global::gPosicionUnidadEstadistica);
        PonerEtiqueta(LbEstadisticaDescripcion, descripcionUnidad(Global::gPosicionUnidadEstadistica));
        // Kept in the global so ponerDerechoEspecifico, called further on, gets the unit from it.
        Global::gPosicionUnidadDerEsp = campo(rs, "020");

        paso = 5;
        // The texts are read with the letter-less key (false), unlike the main read above.
        ponerTextoPartida(*cn, pos);

        paso = 6;
        LbLapi->setVisible(lapi == QLatin1String("*"));
        // The electrical-safety indicator shows for any non-blank value. The prohibition indicator
        // shows only for "*".
        lbSegElect->setVisible(!Texto::Trim(campo(rs, "052")).isEmpty());
        lbProhibicion->setVisible(Texto::Trim(campo(rs, "044")) == QLatin1String("*"));

        paso = 7;
        // A refund rate above zero is kept in the label's tag with its decimal separator replaced.
        // Otherwise the tag is "0".
        if (Global::gFormat->EsNumero(rs.Fields(QStringLiteral("019"))) > 0) {
            LbREINT->setVisible(true);
            QString tasa = campo(rs, "019");
            ClassLiquidacion liquidacion;
            ControlTag::SetTag(LbREINT, liquidacion.ReemplazarSeparadorDecimal(tasa));
        } else {
            LbREINT->setVisible(false);
            ControlTag::SetTag(LbREINT, QStringLiteral("0"));
        }

        paso = 8;
        ponerDerechoEspecifico(Global::gPosicionUnidadDerEsp, false);

        paso = 9;
        // A box that does not read as a non-zero number is reset to "0".
        if (Global::gFormat->EsNumero(TxtValorsobreestadistica->text()) == 0)
            TxtValorsobreestadistica->setText(QStringLiteral("0"));
        const bool kilosOcultos = FramInsumos->isHidden();
        const bool enKilos = Texto::Trim(LbCodigoEstadistica->text()) == QLatin1String("01") ||
                             Texto::Trim(LbIdDerEsp->text()) == QLatin1String("01");
        // When the supplies frame is hidden and either the statistical or the specific-duty unit
        // is "01", both quantity boxes become read-only. Otherwise they stay editable.
        TxtValorsobreestadistica->setReadOnly(kilosOcultos && enKilos);
        TxtDerEsp->setReadOnly(kilosOcultos && enKilos);
        return true;
    } catch (const AppError& e) {
        // The error report carries the step number reached, from 1 to 9.
        informarError(e, QStringLiteral("BuscarNCM"), paso);
        return false;
    }
}

// The position's texts in txtNCMDesc: the first line, then each further text
// that is not empty, one a line. Without a row of the position the box keeps its text.
void FrmSubItems::ponerTextoPartida(EntityStore::Connection& cn, const QString& pos) {
    EntityStore::Recordset textos;
    if (!Posicion::LeerExacta(cn, QStringLiteral("\"004\",\"005\",\"006\",\"007\",\"008\",\"009\",\"010\""), pos,
                              false, textos))
        return;
    // The first text always ends the line, even when empty. For example, 004="A", 005="" and
    // 006="B" give "A\nB\n".
    QString texto = campo(textos, "004") + QLatin1Char('\n');
    for (const char* c : {"005", "006", "007", "008", "009", "010"}) {
        const QString v = campo(textos, c);
        texto += v;
        if (!v.isEmpty()) texto += QLatin1Char('\n');
    }
    txtNCMDesc->setText(texto);
}

// ------------------------------------------------------------------ suffix rebuild

QString FrmSubItems::ActuSufijos(const QString& posicion, const QString& sufijos) {
    Reloj reloj;
    // A blank position returns an empty string without touching gAvisarDiferenciaSufijos.
    if (Texto::Trim(posicion).isEmpty()) return QString();
    const QString claves = QStringLiteral(" sim in (?,?,?,?)");
    // The four values fill the four placeholders in claves, in every query below.
    const QVariantList valores = Posicion::ValoresClavesSufijo(posicion);
    const QString s = sufijos;
    // Searches run on the upper-case copy. Values are then cut from the original text at the same
    // index.
    const QString S = s.toUpper();
    QString r;
    bool falta = false;
    int paso = 4;
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(kNcm);
        // The groups in code order, so that both engines give one suffix string.
        cn->Sql = QStringLiteral("select distinct substr(sufijo,1,2) as asufijo from sufidos where") + claves +
                  QStringLiteral(" order by asufijo");
        EntityStore::Recordset grupos;
        // With no groups at all, the user is told and "SIN SUFIJOS" is returned. The difference
        // flag is left unchanged.
        if (!cn->crearrs(grupos, valores)) {
            UiHost::MsgBox(QStringLiteral("No se encontro Sufijo en el nomenclador"));
            return QStringLiteral("SIN SUFIJOS");
        }
        paso = 5;
        for (; !grupos.Eof(); grupos.MoveNext()) {
            const QString g = Texto::Trim(campo(grupos, "asufijo"));
            cn->Sql = QStringLiteral("select sufijo,detalle from sufidos where") + claves +
                      QStringLiteral(" and substr(sufijo,1,2) = ? order by sufijo");
            EntityStore::Recordset filas;
            // A group whose rows cannot be read is skipped without marking anything missing.
            if (!cn->crearrs(filas, QVariantList(valores) << g)) continue;
            // Only the current row of the group is read, the first in sufijo order.
            const QString x = Texto::Trim(campo(filas, "sufijo"));
            if (x.length() == 2) {
                const int k = S.indexOf(x.toUpper() + QLatin1Char('('));
                if (k < 0) {
                    falta = true;
                    continue;
                }
                // The offset of 3 skips the code and its parenthesis. With s="AB(12)-CD01" and
                // x="AB": k=0, the value runs from 3 to the ")" at 5, giving "12", and r gets
                // "-AB(12)".
                const int desde = k + 3;
                const int cierre = s.indexOf(QLatin1Char(')'), desde);
                const QString valor = cierre < 0 ? QString() : s.mid(desde, cierre - desde);
                if (Texto::Trim(valor).isEmpty())
                    falta = true;
                else
                    r += QLatin1Char('-') + x + QLatin1Char('(') + valor + QLatin1Char(')');
            } else if (x.length() == 4) {
                // A four-character code is taken from the start when the text opens with the
                // group. Otherwise the five characters from the matching dash are copied. With
                // "AB(12)-CD01" and group "CD", k=6 gives "-CD01".
                if (s.left(2) == g.toUpper()) {
                    r += QLatin1Char('-') + s.left(4);
                } else {
                    const int k = S.indexOf(QLatin1Char('-') + g.toUpper());
                    if (k < 0)
                        falta = true;
                    else
                        r += s.mid(k, 5);
                }
            }
        }
    } catch (const AppError& e) {
        // After an error the part already built is still tidied and returned.
        informarError(e, QStringLiteral("ActuSufijos"), paso);
    }
    // Normalizes the result to no leading dash and one trailing dash. For example, "-AB(12)-CD01"
    // becomes "AB(12)-CD01-".
    if (r.startsWith(QLatin1Char('-'))) r.remove(0, 1);
    if (!r.isEmpty() && !r.endsWith(QLatin1Char('-'))) r += QLatin1Char('-');
    // True when any group's code was absent from the given suffixes or had an empty value.
    Global::gAvisarDiferenciaSufijos = falta;
    return r;
}
