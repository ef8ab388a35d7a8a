/*
 * Rebuilds, or confirms, the suffix string of a tariff position against the sufidos rows of the
 * position's four suffix keys. VerificarSufijos first checks that the position exists in ncm and
 * reads the distinct two-character group codes. Outside mode 1, suffixes already given are
 * compared by a clVerificadorSufijos and returned as they are when they match. Otherwise it walks
 * the groups in code order and builds each one through pedirValorLibre (a typed value) or
 * elegirOpcion (a list), joining them with "-" and ending with "-". Either helper throws Abandono
 * to end the rebuild with "". Shared globals carry state between calls: gToolbox,
 * gResultadoSufijo, gAvisarDiferenciaSufijos and gVerificadorSufijos.
 */
#include "app/ClCntrl.h"
#include "app/Global.h"
#include "components/UiKit.h"
#include "components/clVerificadorSufijos.h"
#include "data/Coercer.h"
#include "nomenclator/FrmCargaSufijos.h"
#include "nomenclator/GlobalNomenclador.h"
#include "nomenclator/Posicion.h"
#include "platform/AppError.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"

#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <cmath>

namespace Global {

namespace {

// Raised inside the rebuild when the user gives up: the caller gets "".
struct Abandono {};

// The value the typed string holds for a free-value group: the text between
// "code(" and the next ")"; "" when the string has no such group.
QString valorLibreActual(const QString& tipeado, const QString& codigo) {
    // For example, tipeado "AA(X)-AB(123)-" with codigo "AB" gives "123". If there is no closing
    // ")", the value runs to the end of the string.
    const QString marca = codigo + QLatin1Char('(');
    const qsizetype i = tipeado.indexOf(marca);
    if (i < 0) return {};
    const qsizetype desde = i + marca.size();
    const qsizetype hasta = tipeado.indexOf(QLatin1Char(')'), desde);
    return hasta < 0 ? tipeado.mid(desde) : tipeado.mid(desde, hasta - desde);
}

// The option the typed string holds for an option group: the piece that begins
// with the code (at the start or right after a "-") up to the next "-", or the
// string's last four characters when that piece ends it without a "-".
QString opcionActual(const QString& tipeado, const QString& codigo) {
    // For example, "AC01-AD02-" with "AD" finds "-AD" at 4, so i is 5 and fin is 9, giving "AD02".
    // "AC01-AD02" has no "-" after the piece, so its last four characters "AD02" are returned.
    qsizetype i = -1;
    if (tipeado.startsWith(codigo))
        i = 0;
    else if (const qsizetype j = tipeado.indexOf(QLatin1Char('-') + codigo); j >= 0)
        i = j + 1;
    if (i < 0) return {};
    const qsizetype fin = tipeado.indexOf(QLatin1Char('-'), i);
    return fin < 0 ? tipeado.right(4) : tipeado.mid(i, fin - i);
}

bool esTexto(const QString& codigo) {
    // "Z" groups are numeric; "A" groups, and any other free-value code, are text.
    return !codigo.startsWith(QLatin1Char('Z'), Qt::CaseInsensitive);
}

// Asks a free value until it is acceptable; throws Abandono when the user cancels.
QString pedirValorLibre(const QString& codigo, const QString& mensaje, const QString& actual,
                        const QString& propuestaABAI, const QString& propuestaAA) {
    const bool texto = esTexto(codigo);
    int largo;
    QString propuesta;
    // An empty AB, AI or AA group starts from the caller's proposal in a 20-character box. AS
    // allows 40 characters, other text groups 20 and numeric groups 6. Each of these starts from
    // the value already typed.
    if ((codigo == QStringLiteral("AB") || codigo == QStringLiteral("AI")) && actual.isEmpty()) {
        largo = 20;
        propuesta = propuestaABAI;
    } else if (codigo == QStringLiteral("AA") && actual.isEmpty()) {
        largo = 20;
        propuesta = propuestaAA;
    } else if (codigo == QStringLiteral("AS")) {
        largo = 40;
        propuesta = actual;
    } else {
        largo = texto ? 20 : 6;
        propuesta = actual;
    }
    // The toolbox is created on first use and kept in the global for later calls.
    if (!gToolbox) gToolbox = std::make_unique<UiKit::Toolbox>();
    // The loop asks again until the value passes the checks below. Its only exits are the return
    // and the cancel throw.
    for (;;) {
        QString respuesta = gToolbox->ExInputBox(QStringLiteral("SUFIJO ") + codigo, mensaje, largo,
                                                 QString::number(texto ? 2 : 1), propuesta, false);
        // If the user answers No, the empty answer goes on to the checks below and is asked again.
        if (respuesta.isEmpty() &&
            UiHost::MsgBox(QStringLiteral("Desea cancelar la operación"), UiHost::vbYesNo | UiHost::vbQuestion) ==
                UiHost::vbYes)
            throw Abandono{};
        // Parentheses and dashes delimit groups in the suffix string ("AB(x)-"), so they cannot
        // appear inside a value.
        for (const QChar c : {QLatin1Char('('), QLatin1Char(')'), QLatin1Char('-')})
            respuesta.replace(c, QLatin1Char(' '));
        QString valor = ValidarTextoSufijo(respuesta);
        if (!texto) {
            double numero = 0;
            // The whole value must read as a number. Only its first six characters are then
            // rounded and zero-padded to six digits. For example, "123.6" gives 124 and "000124",
            // and "1234567" gives "123456".
            if (!ValueKit::Coercer::LeerNumero(valor, numero)) {
                UiHost::MsgBox(QStringLiteral("Debe Ingresar un Valor Númerico"));
                continue;
            }
            ValueKit::Coercer::LeerNumero(valor.left(6), numero);
            valor = QStringLiteral("%1").arg(static_cast<qlonglong>(std::llround(numero)), 6, 10, QLatin1Char('0'));
        } else if (Texto::Trim(valor).isEmpty()) {
            continue;
        }
        return codigo + QLatin1Char('(') + valor + QLatin1Char(')');
    }
}

// Offers the options of a group; throws Abandono after the message when none was chosen.
QString elegirOpcion(const QString& codigo, EntityStore::Recordset& opciones, const QString& actual) {
    FrmCargaSufijos frm(QApplication::activeWindow());
    frm.FrmList->setVisible(true);
    frm.LstOpcion->clear();
    // Row 0 stands for no choice: for code "AC" it reads "AC00 - Ninguna opción". The options
    // follow as "sufijo - detalle".
    QStringList filas{codigo + QStringLiteral("00") + QStringLiteral(" - ") + QStringLiteral("Ninguna opción")};
    const auto& f = *gFormat;
    for (opciones.MoveFirst(); !opciones.Eof(); opciones.MoveNext())
        filas << Texto::Trim(f.EsNull(opciones.Fields(QStringLiteral("sufijo")))) + QStringLiteral(" - ") +
                     Texto::Trim(f.EsNull(opciones.Fields(QStringLiteral("detalle"))));
    frm.LstOpcion->addItems(filas);
    // Clearing the global first means that an empty value after the modal window means it set
    // nothing.
    gResultadoSufijo.clear();
    // The controller is parented to the form and is destroyed with it.
    auto* oLista = new ClCntrl(&frm);
    oLista->sLinkListBox(frm.LstOpcion);
    // The option already in the typed string is preselected by searching the list for it.
    // Otherwise the "00" row is preselected.
    if (actual.isEmpty())
        frm.LstOpcion->setCurrentRow(0);
    else
        oLista->LstBuscarStr(actual);
    UiHost::MostrarModal(frm);
    if (gResultadoSufijo.isEmpty()) {
        UiHost::MsgBox(QStringLiteral("Error en generar sufijos"));
        throw Abandono{};
    }
    if (gResultadoSufijo == kSufijoCancelado) {
        UiHost::MsgBox(QStringLiteral("Carga de SUFIJOS cancelada"), UiHost::vbExclamation);
        throw Abandono{};
    }
    // The first four characters of the chosen row form the group. For example, "AC01 - detalle"
    // gives "AC01", and the first row gives "AC00".
    return gResultadoSufijo.left(4);
}

} // namespace

// The return value is the suffix string ending in "-", or kErrorNcm when the position is not in
// ncm, or kSinSufijos when it has no suffix rows, or "" on cancel or error.
QString VerificarSufijos(QString& posicion, QString& sufijos, short modo, QString& propuestaABAI,
                         QString& propuestaAA) {
    QString resultado;
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        // The check letter is dropped, so the lookup without the letter takes the first row in key
        // order.
        const QString pos = posicion.left(14);
        auto cn = gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
        EntityStore::Recordset rs;
        if (!Posicion::LeerExacta(*cn, QStringLiteral("\"001\" as pos"), pos, false, rs)) {
            UiHost::MousePointer(UiHost::vbArrow);
            UiHost::MsgBox(QStringLiteral("No existe la posicion ") + posicion + QStringLiteral(" en el nomenclador"),
                           UiHost::vbExclamation);
            return kErrorNcm;
        }
        // The groups in code order; the same code at several levels is one group.
        cn->Sql = QStringLiteral("select distinct substr(sufijo, 1, 2) as asufijo from sufidos "
                                 "where sim in (?, ?, ?, ?) order by asufijo");
        EntityStore::Recordset grupos;
        // The same four key values (chapter, heading, subheading and position) are bound to both
        // statements on sufidos.
        const QVariantList claves = Posicion::ValoresClavesSufijo(pos);
        const bool hayGrupos = cn->crearrs(grupos, claves);
        // No window is shown under the hourglass.
        UiHost::MousePointer(UiHost::vbArrow);
        if (!hayGrupos) {
            UiHost::MsgBox(QStringLiteral("No se encontro Sufijo en el nomenclador"));
            return kSinSufijos;
        }

        // Mode 1 always rebuilds. In other modes, suffixes that were handed in are first checked
        // and kept when the verifier answers 0.
        if (modo != 1 && !sufijos.isEmpty()) {
            if (gAvisarDiferenciaSufijos)
                UiHost::MsgBox(QStringLiteral("Se encontró diferencias, entre los sufijos de su ARTICULO y la posición "
                                              "del nomenclador\n\nSe procederá a reconfirmarlos."),
                               UiHost::vbExclamation, QStringLiteral("Verificación de Sufijos"));
            std::unique_ptr<clVerificadorSufijos> propio;
            // The shared verifier is used when one exists. Otherwise a temporary one is bound to
            // gDAM and released on return.
            clVerificadorSufijos* verificador = gVerificadorSufijos.get();
            if (!verificador) {
                propio = std::make_unique<clVerificadorSufijos>();
                propio->VincularDatos(gDAM.get());
                verificador = propio.get();
            }
            if (verificador->CompararSufijos(pos, sufijos) == 0) {
                // Every string returned ends with "-", including a confirmed one.
                if (!sufijos.endsWith(QLatin1Char('-'))) sufijos += QLatin1Char('-');
                return sufijos;
            }
            // This second message appears only when the first warning was not shown, so one
            // message per mismatch is shown.
            if (!gAvisarDiferenciaSufijos)
                UiHost::MsgBox(QStringLiteral("Se encontro diferencias entre los Sufijos de Subitem y el nomenclador."),
                               UiHost::vbExclamation);
        }

        const auto& f = *gFormat;
        for (grupos.MoveFirst(); !grupos.Eof(); grupos.MoveNext()) {
            const QString codigo = Texto::Trim(f.EsNull(grupos.Fields(QStringLiteral("asufijo"))));
            cn->Sql = QStringLiteral("select sufijo, detalle from sufidos where sim in (?, ?, ?, ?) "
                                     "and substr(sufijo, 1, 2) = ? order by sufijo");
            EntityStore::Recordset opciones;
            // A group whose rows cannot be read is left out of the result.
            if (!cn->crearrs(opciones, QVariantList(claves) << codigo)) continue;
            const QString primera = Texto::Trim(f.EsNull(opciones.Fields(QStringLiteral("sufijo"))));
            QString grupo;
            // The length of the group's first sufijo decides the kind. Two characters ("AB") means
            // a free value, prompted with that row's detalle. Four characters ("AC01") means a
            // list of options. Any other length is skipped.
            if (primera.size() == 2) {
                grupo = pedirValorLibre(primera, Texto::Trim(f.EsNull(opciones.Fields(QStringLiteral("detalle")))),
                                        valorLibreActual(sufijos, codigo), propuestaABAI, propuestaAA);
            } else if (primera.size() == 4) {
                grupo = elegirOpcion(codigo, opciones, opcionActual(sufijos, codigo));
            } else {
                continue;
            }
            if (!Texto::Trim(resultado).isEmpty()) resultado += QLatin1Char('-');
            resultado += grupo;
        }
        // After a full rebuild, later calls skip the first warning and show the shorter message
        // after the comparison instead.
        gAvisarDiferenciaSufijos = false;
        // If every group was skipped, the result is "-".
        if (!resultado.endsWith(QLatin1Char('-'))) resultado += QLatin1Char('-');
        return resultado;
    } catch (const Abandono&) {
        UiHost::MousePointer(UiHost::vbArrow);
        return {};
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        // The message includes the groups built before the error. The function still returns "".
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                       QStringLiteral(" - seccion [QUENDA.Global.VerificarSufijos]::") + e.Source +
                       QStringLiteral(" - nro 0\n\n") + resultado);
        return {};
    }
}

} // namespace Global
