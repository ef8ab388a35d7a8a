// Saving goods lines: the add of the typed line (with its supplies when it
// came from the temporary-imports stock), the modify of a listed line, and the
// loading of a listed line into the boxes with the list's keys and clicks.
#include "subitems/FrmSubItems.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "components/CodeBook.h"
#include "components/ReferenceValues.h"
#include "components/SupplyLedger.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "data/Transaccion.h"
#include "nomenclator/GlobalNomenclador.h"
#include "nomenclator/Posicion.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"
#include "subitems/ModeloSubItems.h"
#include "subitems/SubItemFila.h"

#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

namespace {

const QString kInternos = QStringLiteral("INTERNOS");
const QString kAgregando = QStringLiteral("[F9] - Modificar SubItems");
// While the modify button shows this caption, clicks on the list load nothing (see
// LstArticulos_ItemClick).
const QString kIns = QStringLiteral("INS");
// A tag value on the catalogue and article boxes. BuscarSubItem sets it when the stored row's
// cancelaciones column reads "OK", which marks a line whose supplies were registered.
const QString f2 = QStringLiteral("00.00");

bool esNumero(const QString& t) {
    // The number read is thrown away: only whether Coercer could read one counts.
    double n = 0;
    return ValueKit::Coercer::LeerNumero(t, n);
}
// The box's number; 0 when it holds none.
double numero(const QString& t) {
    double n = 0;
    return ValueKit::Coercer::LeerNumero(t, n) ? n : 0;
}
// The row's data rules (SubItemFila) applied to a box's text.
// A "00.00" quantity: the number rounded as the box shows it formatted.
double dosDecimales(const QString& t) {
    return SubItemFila::Valor(SubItemFila::Forma::Numero2, t).toDouble();
}
QString sinComillas(const QString& t) {
    // Suffixes, the description and the NALADISA code pass through this before they are stored.
    return SubItemFila::Valor(SubItemFila::Forma::TextoSinComillas, t).toString();
}
// The DJAI description on one line: quotes and line breaks become blanks.
QString descripcionDjai(const QString& t) {
    return SubItemFila::Valor(SubItemFila::Forma::TextoUnaLinea, t).toString();
}
QString sn(bool si) {
    // The S/N flags the table stores for the capital good and LAPI. BuscarSubItem reads "S" back
    // as the selector's index 0, and any other value as index 1.
    return si ? QStringLiteral("S") : QStringLiteral("N");
}

// A check that stops the save: the message, the focus on the box, the arrow.
void detener(const QString& texto, int icono, QWidget* foco = nullptr) {
    UiHost::MsgBox(texto, icono);
    // The message comes first, then the focus. A disabled box is skipped so the check still ends
    // cleanly. The pointer goes back to the arrow because the saves set the hourglass before their
    // checks.
    if (foco && foco->isEnabled()) foco->setFocus();
    UiHost::MousePointer(UiHost::vbArrow);
}

// The pointer goes back to the arrow on every way out; the save flag is released.
struct EnCurso {
    bool& flag;
    // Setting the flag here and clearing it in the destructor releases it on every early return
    // and on every caught exception. Without this, a single return would block every later save.
    explicit EnCurso(bool& f) : flag(f) { flag = true; }
    ~EnCurso() {
        flag = false;
        UiHost::MousePointer(UiHost::vbArrow);
    }
};

} // namespace

// ------------------------------------------------------------------ checks shared by the two saves

namespace {

// The position's units in the nomenclature against the window's labels; the
// refund rate of the position in `reintegro`. False when the save must stop.
bool unidadesDeLaPosicion(FrmSubItems& f, bool modificando, double& reintegro) {
    const QString pos = f.TxtPosicion->text();
    // The position is passed untrimmed, as typed.
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
    EntityStore::Recordset rs;
    // The three requested fields come back as columns 0, 1 and 2. They are read below as the
    // statistical unit, the specific-duty unit and the refund rate.
    if (!Posicion::LeerExacta(*cn, QStringLiteral("\"012\", \"020\", \"019\""), pos, false, rs)) {
        detener(QStringLiteral("No se encontro la posición ") + pos, UiHost::vbCritical, f.TxtPosicion);
        return false;
    }
    const QString estadistica = Global::gFormat->EsNull(rs.Fields(0));
    const QString derEsp = Global::gFormat->EsNull(rs.Fields(1));
    // Only the modify stores this rate, in the sbtrei column.
    reintegro = Global::gFormat->EsNumero(rs.Fields(2));
    // An exact text comparison: a nomenclature "01" against a label "01 " stops the save.
    if (estadistica != f.LbCodigoEstadistica->text()) {
        detener(modificando && estadistica.isEmpty()
                    ? QStringLiteral("Error: no hay unidad estadistica")
                    : QStringLiteral("Error en Codigo de Estadistica debe ser [ ") + estadistica + QStringLiteral(" ]"),
                UiHost::vbExclamation, f.TxtPosicion);
        return false;
    }
    // The add compares the nomenclature's code as stored, the modify trimmed.
    if ((modificando ? Texto::Trim(derEsp) : derEsp) != f.LbIdDerEsp->text()) {
        const QString texto =
            Texto::Trim(derEsp).isEmpty()
                ? QStringLiteral("Esta posición no tiene Unidad del Derecho Especifico, pero en la pantalla tiene [ ") +
                      f.LbIdDerEsp->text() + QStringLiteral(" ]")
                : QStringLiteral("Error en Codigo de Derecho Especifico debe ser [ ") + derEsp + QStringLiteral(" ]");
        detener(texto + QStringLiteral("\n\nPara refrescar las unidades del ncm presione ENTER en el campo posición"),
                UiHost::vbExclamation, f.TxtPosicion);
        return false;
    }
    return true;
}

// Gross kilos below the net kilos stop the save (either at 0 skips the check).
bool kilosValidos(FrmSubItems& f) {
    // Unreadable text counts as 0, which skips the check. For example, gross 10 and net 12 stops
    // the save, while gross 0 and net 12 passes.
    const double bruto = numero(Texto::Trim(f.TxtKgBruto->text()));
    const double neto = numero(Texto::Trim(f.TxtKgNeto->text()));
    if (bruto > 0 && neto > 0 && bruto < neto) {
        detener(QStringLiteral("KG Neto debe ser Menor que KG Bruto"), UiHost::vbExclamation);
        return false;
    }
    return true;
}

// The catalogue code must name a catalogue of the store.
bool catalogoValido(FrmSubItems& f, clArticulos& articulos) {
    // An unknown catalogue is recognised by the text DescripcionCatalogo returns. Its first 21
    // characters are compared, which is the length of the prefix.
    if (articulos.DescripcionCatalogo(Texto::Trim(f.TxtIdCatalogo->text())).left(21) ==
        QLatin1String("Advertencia: CATALOGO")) {
        detener(QStringLiteral("Codigo de catalogo no esta en base de datos."), UiHost::vbExclamation,
                f.TxtIdCatalogo);
        return false;
    }
    return true;
}

bool conInsumos(const FrmSubItems& f) {
    // Either tag being "INS" marks the line as one with supplies. The box lock in
    // tomarFilaParaModificar needs both.
    return ControlTag::Tag(f.TxtIdCatalogo) == kIns || ControlTag::Tag(f.txtIdArticulo) == kIns;
}

// What the boxes hold, by column (lower-case names), as the window gives
// them: SubItemFila turns each into the value bound in its column's form.
QVariantMap valoresDeLaEntrada(FrmSubItems& f) {
    // Turns the literal column names into QString keys.
    const auto S = [](const char* n) { return QString::fromLatin1(n); };
    return {
        {S("idcatalogo"), f.TxtIdCatalogo->text()},
        {S("idarticulo"), f.txtIdArticulo->text()},
        {S("ncm"), f.TxtPosicion->text()},
        {S("idunidad"), f.TxtUnidad->text()},
        {S("cantidad"), f.TxtCantidad->text()},
        {S("preciounitario"), f.TxtUnitario->text()},
        {S("fob"), f.TxtFobTotal->text()},
        {S("estadistica"), f.LbCodigoEstadistica->text()},
        {S("valorrelacionestadistica"), f.TxtValorsobreestadistica->text()},
        {S("idpais"), f.TxtIdpais->text()},
        {S("idpaisproc"), f.txtIdPaisProc->text()},
        {S("estadomerc"), f.TxtIdEstadoMercaderia->text()},
        {S("sufijos"), f.txtSufijos->text()},
        {S("biendeuso"), sn(f.cboBiendeUso->currentIndex() == 0)},
        {S("codprorrateo"), f.TxtCodProrrateo->text()},
        {S("insumostemp"), f.TxtInsumosTemp->text()},
        {S("insumosacons"), f.TxtInsumCons->text()},
        {S("cancelaciones"), f.TxtCanelaciones->text()},
        {S("canccantidad"), f.TxtCancCantidad->text()},
        {S("cancnroitem"), f.txtNroItem->text()},
        {S("cancnrosubitem"), f.TxtNroSubitem->text()},
        {S("deresp"), f.LbIdDerEsp->text()},
        {S("valorderesp"), f.TxtDerEsp->text()},
        {S("lapi"), sn(f.LbLapi->isVisibleTo(&f))},
        {S("kgneto"), f.TxtKgNeto->text()},
        {S("kgbruto"), f.TxtKgBruto->text()},
        {S("descripcion"), f.TxtDescArticulos->text()},
        {S("descripcion_maria"), f.txtDescripcionMaria->text()},
        {S("otros"), f.txtOtros->text()},
        {S("itfiller"), f.TxtFiller->text()},
        {S("certorig"), f.txtCertOrig->text()},
        {S("naladisa"), f.TxtNaladisa->text()},
        {S("codigoean"), f.mEANHabilitado ? f.TxtCodigoEAN->text() : QString()},
    };
}

// The values bound for the columns, in their order and forms.
QVariantList valoresDeLasColumnas(const std::vector<SubItemFila::Columna>& columnas, const QVariantMap& entrada) {
    QVariantList origenes;
    // The values follow the column list's order, not the map's order, so the SQL placeholders line
    // up with them.
    for (const SubItemFila::Columna& c : columnas)
        origenes << entrada.value(QString::fromLatin1(c.nombre).toLower());
    return SubItemFila::Valores(columnas, origenes);
}

// Quotes out of the suffixes, the description and the NALADISA code; points in the NALADISA code.
void limpiarTextos(FrmSubItems& f) {
    // Each cleaned text is written back to its box, so the steps after this one and the stored row
    // both see the cleaned text.
    f.txtSufijos->setText(sinComillas(f.txtSufijos->text()));
    f.TxtDescArticulos->setText(sinComillas(f.TxtDescArticulos->text()));
    // The comma becomes a point after the quotes are removed: "1234,56" becomes "1234.56".
    f.TxtNaladisa->setText(sinComillas(f.TxtNaladisa->text()).replace(QLatin1Char(','), QLatin1Char('.')));
}

// A statistical quantity is needed unless the statistical unit is the kilogram.
bool estadisticaPositiva(FrmSubItems& f) {
    // Unit "01" is exempt. EsNumero gives 0 for an empty or non-numeric box, so such a box stops
    // the save like an explicit zero.
    if (f.LbCodigoEstadistica->text() == QLatin1String("01") ||
        Global::gFormat->EsNumero(f.TxtValorsobreestadistica->text()) != 0)
        return true;
    detener(QStringLiteral("Debe ingresar un valor mayor a cero en CANTIDA ESTADISTICA"), UiHost::vbCritical,
            f.TxtValorsobreestadistica);
    return false;
}

void detenerPorDeclarada(FrmSubItems& f) {
    // Raised when the declared unit equals the statistical unit but the two quantities differ. The
    // caller decides whether they are compared as numbers or as texts.
    detener(QStringLiteral("La CANTIDAD DECLARADA ( ") + f.TxtCantidad->text() +
                QStringLiteral(" ) debe ser igual a CANTIDAD ESTADISTICA ( ") + f.TxtValorsobreestadistica->text() +
                QStringLiteral(" )"),
            UiHost::vbExclamation);
}

// A whole position, a unit and numbers in the value boxes (the modify's texts
// of the last two spell "numeric").
bool posicionUnidadYNumeros(FrmSubItems& f, bool modificando) {
    // The trimmed position must have exactly 15 characters. A shorter code, even one the
    // nomenclature knows, stops here.
    if (Texto::Trim(f.TxtPosicion->text()).length() != 15) {
        detener(QStringLiteral("Debe ingresar una POSICION del Nomenclador"), UiHost::vbInformation, f.TxtPosicion);
        return false;
    }
    if (Texto::Trim(f.TxtUnidad->text()).isEmpty()) {
        detener(QStringLiteral("Debe ingresar el Codigo de UNIDAD"), UiHost::vbExclamation, f.TxtUnidad);
        return false;
    }
    // Only the unit-price and FOB messages use this word. The quantity message always says
    // "numerico".
    const QString numerico = modificando ? QStringLiteral("numeric") : QStringLiteral("numerico");
    const std::pair<QLineEdit*, QString> numeros[] = {
        {f.TxtCantidad, QStringLiteral("Debe ingresar un valor numerico en el campo CANTIDAD")},
        {f.TxtUnitario, QStringLiteral("Debe ingresar un valor ") + numerico + QStringLiteral(" en el campo VALOR UNITARIO")},
        {f.TxtFobTotal, QStringLiteral("Debe ingresar un valor ") + numerico + QStringLiteral(" en el campo FOB TOTAL")}};
    // The boxes are checked in order: quantity, unit price, FOB. The first failure stops the save
    // and takes the focus.
    for (const auto& [caja, texto] : numeros)
        if (!esNumero(caja->text())) {
            detener(texto, UiHost::vbExclamation, caja);
            return false;
        }
    return true;
}

// The suffix string checked (and asked for) against the nomenclature.
void verificarSufijos(FrmSubItems& f, int modoSufijos) {
    // The hourglass stays until EnCurso's destructor or detener sets the arrow back.
    UiHost::MousePointer(UiHost::vbHourglass);
    // Only the first 14 characters of the position are passed.
    QString posicion = f.TxtPosicion->text().left(14);
    QString sufijos = Texto::Trim(f.txtSufijos->text());
    // The article code goes along only when gSbtNroArtAI is set and the box is not empty.
    QString articulo = Global::gSbtNroArtAI && !f.txtIdArticulo->text().isEmpty() ? f.txtIdArticulo->text() : QString();
    QString dato = ControlTag::Tag(f.LbDescCatalogo);
    // The result replaces the suffix box. The add treats an empty result as a cancel. The modify
    // stops on it, or clears the box when it equals kSinSufijos.
    f.txtSufijos->setText(
        Global::VerificarSufijos(posicion, sufijos, static_cast<short>(modoSufijos), articulo, dato));
}

// The customer rule on the article's AI/AB value; false when the save must stop.
bool reglaVelmora(FrmSubItems& f) {
    // When gVelmora is off, the rule always passes.
    if (!Global::gVelmora) return true;
    QString posicion = f.TxtPosicion->text();
    QString sufijos = Texto::Trim(f.txtSufijos->text());
    QString articulo = f.txtIdArticulo->text();
    if (Global::ValidaSufijoVelmora(posicion, sufijos, articulo)) return true;
    detener(QStringLiteral("Error sufijos AB invàlido ") + Texto::Trim(f.txtSufijos->text()) +
                QStringLiteral(" codigo de articulo ") + f.txtIdArticulo->text(),
            UiHost::vbExclamation);
    return false;
}

// The article code as the value of the groups that exist of those named.
void forzarArticulo(FrmSubItems& f, std::initializer_list<const char*> grupos) {
    // This runs only when gSbtForzarNroArtAI is set.
    if (!Global::gSbtForzarNroArtAI) return;
    QString codigo = f.txtIdArticulo->text();
    // Parentheses and hyphens become blanks before ValidarTextoSufijo sees the code: "AB-12(3)"
    // becomes "AB 12 3 ".
    codigo.replace(QLatin1Char('('), QLatin1Char(' ')).replace(QLatin1Char(')'), QLatin1Char(' '));
    codigo.replace(QLatin1Char('-'), QLatin1Char(' '));
    const QString valor = Global::ValidarTextoSufijo(codigo);
    // The box is read again on each pass, so the second group's replacement builds on the first.
    // An empty result from Reemplazarsufijos leaves the box unchanged.
    for (const char* g : grupos) {
        QString sufijos = f.txtSufijos->text();
        QString grupo = QString::fromLatin1(g);
        QString v = valor;
        const QString r = Global::Reemplazarsufijos(sufijos, grupo, v);
        if (!r.isEmpty()) f.txtSufijos->setText(r);
    }
}

// The line written back into its catalogue article.
void escribirArticulo(FrmSubItems& f) {
    // The write-back is wanted when gModArtSub is "S" or gModifCat is 2.
    const bool pide = Global::gModArtSub == QLatin1String("S") || Global::gModifCat == 2;
    // Skipped for supply lines, when the catalogue frame is hidden, when either key is empty, and
    // when there is no article store.
    if (!pide || conInsumos(f) || !f.FramCatalogo->isVisibleTo(&f) || f.TxtIdCatalogo->text().isEmpty() ||
        f.txtIdArticulo->text().isEmpty() || !f.mArticulos)
        return;
    ArticuloRec& a = f.mArticulo;
    a.idcatalogo = f.TxtIdCatalogo->text();
    a.idarticulo = f.txtIdArticulo->text();
    a.descripcion = f.TxtDescArticulos->text();
    a.Descripcion_Maria = descripcionDjai(f.txtDescripcionMaria->text());
    a.idunidad = f.TxtUnidad->text();
    a.ncm = f.TxtPosicion->text();
    // The unit price and the unit kilos go to the article only when gValorCat is 2. Otherwise they
    // are stored as 0.
    a.preciounitario = Global::gValorCat == 2 ? numero(f.TxtUnitario->text()) : 0;
    a.kgneto = Global::gValorCat == 2 ? numero(f.txtKgUnitario->text()) : 0;
    a.otros = f.txtOtros->text();
    a.Idpais = f.TxtIdpais->text();
    a.idpaisproc = f.txtIdPaisProc->text();
    a.estadomerc = f.TxtIdEstadoMercaderia->text();
    a.sufijos = sinComillas(f.txtSufijos->text());
    a.biendeuso = sn(f.cboBiendeUso->currentIndex() == 0);
    a.codigoean = f.TxtCodigoEAN->text();
    a.filler = f.TxtFiller->text();
    a.naladisa = f.TxtNaladisa->text();
    bool guardado = false;
    // The second argument is true exactly when gModifCat alone asked for the write-back. The saved
    // flag this call returns is not checked.
    f.mArticulos->GuardarArticulo(a, Global::gModArtSub != QLatin1String("S"), true, guardado);
}

} // namespace

// ------------------------------------------------------------------ the add

void FrmSubItems::GrabarSubItems(int modoSufijos) {
    // A handler set in AlGrabarSubItems replaces the whole add, including the one-save guard
    // below.
    if (AlGrabarSubItems) {
        AlGrabarSubItems(*this, modoSufijos);
        return;
    }
    // One save at a time, whichever key or box started it.
    if (grabandoAhora_) return;
    EnCurso enCurso(grabandoAhora_);
    // The flag is captured now, because a successful save resets it before the article and focus
    // steps run.
    const bool desdeInsumo = mCargaDesdeInsumo;
    // The step number is appended to any caught error's description. The numbers skip some values,
    // so they name stages rather than count them.
    int paso = 1;
    try {
        // These return detener(...) forms work because both functions return void.
        if (LbCodigoEstadistica->text().isEmpty())
            return detener(QStringLiteral("Falta unidad estadistica"), UiHost::vbCritical, TxtPosicion);
        paso = 2;
        double reintegro = 0;
        if (!unidadesDeLaPosicion(*this, false, reintegro)) return;
        paso = 3;
        if (!estadisticaPositiva(*this)) return;
        paso = 4;
        // The quantity must be readable and different from 0.
        if (!esNumero(TxtCantidad->text()) || numero(TxtCantidad->text()) == 0)
            return detener(QStringLiteral("Valor Invalido en CANTIDAD"), UiHost::vbExclamation, TxtCantidad);
        paso = 5;
        if (!kilosValidos(*this)) return;
        paso = 6;
        // An unreadable statistical quantity is replaced by "0". A readable one is rewritten with
        // the two-decimal mask, so the comparison below reads the formatted value.
        TxtValorsobreestadistica->setText(esNumero(TxtValorsobreestadistica->text())
                                              ? VbFormat::Formato(numero(TxtValorsobreestadistica->text()), f2)
                                              : QStringLiteral("0"));
        paso = 7;
        // The quantities are compared as numbers here: "10" and "10.00" pass, while "10" and "9.5"
        // stop the save.
        if (LbCodigoEstadistica->text() == TxtUnidad->text() &&
            numero(TxtCantidad->text()) != numero(TxtValorsobreestadistica->text()))
            return detenerPorDeclarada(*this);
        paso = 8;
        // The unit price gets the same readable-and-non-zero rule as the quantity.
        if (!esNumero(TxtUnitario->text()) || numero(TxtUnitario->text()) == 0)
            return detener(QStringLiteral("Valor Invalido en PRECIO UNITARIO"), UiHost::vbExclamation, TxtUnitario);

        paso = 9;
        UiHost::MousePointer(UiHost::vbHourglass);
        // The items are marked and the setting is cleared before the remaining checks. A save
        // stopped later still leaves both done.
        ModGif::MarcarItems(Interno(), true);
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), Interno(), QString());
        paso = 11;
        limpiarTextos(*this);

        paso = 12;
        // The catalogue is checked only for lines typed by hand, with gModifCat at 2, the frame
        // visible and a non-empty code.
        if (!desdeInsumo && Global::gModifCat == 2 && FramCatalogo->isVisibleTo(this) &&
            !Texto::Trim(TxtIdCatalogo->text()).isEmpty() && !catalogoValido(*this, *mArticulos))
            return;
        paso = 13;
        if (!posicionUnidadYNumeros(*this, false)) return;
        paso = 16;
        // This may ask the user for the suffixes. An empty suffix box afterwards ends the add at
        // step 20.
        verificarSufijos(*this, modoSufijos);
        paso = 17;
        if (!reglaVelmora(*this)) return;
        paso = 18;
        txtSufijos->setText(sinComillas(txtSufijos->text()));
        paso = 19;
        // The add forces the article into both groups, AI and AB; the modify forces only AI.
        forzarArticulo(*this, {"AI", "AB"});
        paso = 20;
        // A cancelled or failed suffix entry stores nothing; the check has said why.
        if (txtSufijos->text().isEmpty()) return;

        paso = 21;
        QVariantMap columnas = valoresDeLaEntrada(*this);
        // A supplies line is stored with "ERR". The update below, in the same transaction,
        // rewrites it to "OK" once the ledger accepts the quantity.
        columnas[QStringLiteral("cancelaciones")] = desdeInsumo ? QStringLiteral("ERR") : QString();
        // The interno is not among the boxes, so it is added here, together with the two ONCCA
        // columns, which are always stored empty by the add.
        columnas[QStringLiteral("interno")] = Interno();
        columnas[QStringLiteral("onccacategoria")] = QString();
        columnas[QStringLiteral("onccacortes")] = QString();
        const QVariantList valores = valoresDeLasColumnas(SubItemFila::Columnas(), columnas);
        bool guardado = false;
        bool rechazado = false;
        {
            // The row, its supplies and its "OK" mark: all of them or none.
            auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
            // commit is reached only when the row was saved and the ledger did not reject it.
            EntityStore::Transaccion tx(cn);
            cn->Sql = SubItemFila::SentenciaAlta() + QStringLiteral(" returning id");
            EntityStore::Recordset rs;
            // The new row's id comes from the insert itself.
            guardado = cn->crearrs(rs, valores);
            const QString id = guardado ? Global::gFormat->EsNull(rs.Fields(0)) : QString();
            paso = 23;
            if (mReferenceValues)
                mReferenceValues->GetValoresCriterio(QStringLiteral("IC01"), TxtPosicion->text(), TxtUnidad->text(),
                                                     TxtIdpais->text());
            if (guardado && desdeInsumo) {
                paso = 26;
                // A missing ledger throws. The catch below reports it with step 26.
                if (!Global::go_SupplyLedger) throw AppError::ObjetoNoEstablecido(QStringLiteral("go_SupplyLedger"));
                SupplyLedger::Engine& ledger = *Global::go_SupplyLedger;
                ledger.CATNRO = TxtIdCatalogo->text();
                ledger.PRDNRO = txtIdArticulo->text();
                ledger.Interno = Interno();
                ledger.SUBITEM = id;
                // The ledger gets the row's keys, the new id and the quantity.
                ledger.PRDCAN = dosDecimales(TxtCantidad->text());
                // A false return from AgregarInsumo keeps the transaction from committing, so
                // neither the row nor its supplies are stored.
                rechazado = !ledger.AgregarInsumo();
                paso = 27;
                if (!rechazado) {
                    cn->Sql = QStringLiteral(
                        "update subitems set insumostemp = ?, cancelaciones = 'OK' where interno = ? and id = ?");
                    // The temporary-supplies column takes the CIF amount the ledger discounted.
                    // The id is passed as a number to match the table's key.
                    cn->Ejecutar({ledger.CIFDescontado(), Interno(), id.toLongLong()});
                }
            }
            if (guardado && !rechazado) tx.commit();
        }
        // When the insert failed this message wins. The rejection message applies only to a row
        // that was inserted but whose supplies were refused.
        if (!guardado)
            return detener(QStringLiteral("El subitem no se grabó: la base de datos no guardó la fila."),
                           UiHost::vbExclamation);
        if (rechazado)
            return detener(QStringLiteral("El subitem no se grabó: los insumos temporales no aceptaron la cantidad "
                                          "(producto inexistente o cantidad disponible insuficiente)."),
                           UiHost::vbExclamation, TxtCantidad);
        // The next line typed by hand is an ordinary one.
        mCargaDesdeInsumo = false;

        paso = 28;
        // The article write-back runs after the commit and outside the transaction, so a failure
        // here does not undo the saved line.
        escribirArticulo(*this);
        paso = 29;
        UiHost::MousePointer(UiHost::vbHourglass);
        // The totals are recomputed from the list's current rows.
        MostrarTotales(GetSubItemsOnListView());
        paso = 30;
        // With gSbtMantDatos set, the boxes keep their values as the start of the next line.
        if (!Global::gSbtMantDatos) {
            Global::LimpiarTextBoxes(this);
            for (QLabel* l : {LbEstadisticaDescripcion, TxtdescPais, TxtdescPaisProc, TxtDescMercaderia, LbIdDerEsp})
                PonerEtiqueta(l, QString());
            txtSufijos->clear();
            TxtDerEsp->clear();
            FramDerEsp->setVisible(false);
            LbDeresp->setVisible(false);
        }
        paso = 31;
        // The focus goes to the article box when the catalogue frame is shown and the box is
        // enabled, and to the position otherwise.
        if (FramCatalogo->isVisibleTo(this) && txtIdArticulo->isEnabled())
            txtIdArticulo->setFocus();
        else
            TxtPosicion->setFocus();
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        AppError conPaso = e;
        // The step number goes into a copy, since the caught error is const.
        conPaso.Description += QStringLiteral(" LINEA: ") + QString::number(paso);
        UiHost::MsgBox(ErrorReport::DescripcionYSeccion(conPaso, e.Source), UiHost::vbCritical);
    }
}

// ------------------------------------------------------------------ the modify

void FrmSubItems::ModificarSubItems(int modoSufijos) {
    // A handler set in AlModificarSubItems replaces the whole modify.
    if (AlModificarSubItems) {
        AlModificarSubItems(*this, modoSufijos);
        return;
    }
    if (grabandoAhora_) return;
    EnCurso enCurso(grabandoAhora_);
    int paso = 1;
    QString sentencia;
    try {
        // The marking and the setting reset happen even when an invalid mode returns just below.
        UiHost::MousePointer(UiHost::vbHourglass);
        ModGif::MarcarItems(Interno(), true);
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), Interno(), QString());
        paso = 2;
        // Only modes 1 and 2 go on. Any other mode returns without a message.
        if (modoSufijos != 1 && modoSufijos != 2) return;
        paso = 3;
        if (LbCodigoEstadistica->text().isEmpty())
            return detener(QStringLiteral("Falta unidad estadistica"), UiHost::vbCritical, TxtPosicion);
        paso = 4;
        // A comma in the position becomes a point before the nomenclature lookup.
        TxtPosicion->setText(QString(TxtPosicion->text()).replace(QLatin1Char(','), QLatin1Char('.')));
        paso = 5;
        // The refund rate stored is the one of the position being saved.
        double reintegro = 0;
        if (!unidadesDeLaPosicion(*this, true, reintegro)) return;
        paso = 6;
        if (!estadisticaPositiva(*this)) return;
        paso = 7;
        // Unlike the add, an unreadable statistical quantity is left as typed rather than set to
        // "0".
        if (esNumero(TxtValorsobreestadistica->text()))
            TxtValorsobreestadistica->setText(VbFormat::Formato(numero(TxtValorsobreestadistica->text()), f2));
        paso = 8;
        // The texts are compared, not their numbers.
        if (TxtUnidad->text() == LbCodigoEstadistica->text() &&
            TxtCantidad->text() != TxtValorsobreestadistica->text())
            return detenerPorDeclarada(*this);
        paso = 10;
        // The modify checks the catalogue only for lines without supplies, with a non-empty
        // article code and gModArtSub at "S".
        if (!conInsumos(*this) && Global::gModifCat == 2 && FramCatalogo->isVisibleTo(this) &&
            !Texto::Trim(txtIdArticulo->text()).isEmpty() && Global::gModArtSub == QLatin1String("S") &&
            !catalogoValido(*this, *mArticulos))
            return;
        paso = 11;
        if (!posicionUnidadYNumeros(*this, true)) return;
        paso = 14;
        // A shown specific-duty value must be readable and must not be a lone point.
        if (FramDerEsp->isVisibleTo(this) &&
            (!esNumero(TxtDerEsp->text()) || Texto::Trim(TxtDerEsp->text()) == QLatin1String(".")))
            return detener(QStringLiteral("El valor de el campo Derecho Especifico debe ser númerico"),
                           UiHost::vbExclamation, TxtDerEsp);
        paso = 15;
        if (!kilosValidos(*this)) return;

        paso = 16;
        verificarSufijos(*this, modoSufijos);
        paso = 17;
        // kSinSufijos stands for "no suffixes" and is stored as an empty text. An empty box here
        // means the entry gave nothing, and the modify stops.
        if (txtSufijos->text() == Global::kSinSufijos)
            txtSufijos->clear();
        else if (txtSufijos->text().isEmpty())
            return detener(QStringLiteral("Para Grabar es necesario completar los sufijos"), UiHost::vbExclamation);
        paso = 18;
        if (!reglaVelmora(*this)) return;
        paso = 19;
        forzarArticulo(*this, {"AI"});
        paso = 20;
        limpiarTextos(*this);

        paso = 21;
        QVariantMap columnas = valoresDeLaEntrada(*this);
        // Only the modify stores the refund rate read from the nomenclature.
        columnas[QStringLiteral("sbtrei")] = reintegro;
        QVariantList valores = valoresDeLasColumnas(SubItemFila::ColumnasModificacion(), columnas);
        sentencia = SubItemFila::SentenciaModificacion();
        // The row written is the one loaded, whatever the list's current row is now.
        bool idValido = false;
        // mIdCargado is set by BuscarSubItem and cleared after a successful modify. A second
        // modify without loading a row again throws here.
        const qlonglong id = mIdCargado.toLongLong(&idValido);
        if (!idValido) throw AppError(AppError::ItemNoEncontrado, QStringLiteral("No hay un subitem cargado."),
                                      QStringLiteral("FrmSubItems.ModificarSubItems"));
        // The id and the interno are bound after the column values, in that order.
        // SentenciaModificacion must end with those two placeholders.
        valores << id << Interno();
        paso = 22;
        auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
        cn->Sql = sentencia;
        // Zero rows changed means the loaded row no longer exists. That case is reported after
        // GetValoresCriterio.
        const long filas = cn->Ejecutar(valores);
        paso = 23;
        if (mReferenceValues)
            mReferenceValues->GetValoresCriterio(QStringLiteral("IC01"), TxtPosicion->text(), TxtUnidad->text(),
                                                 TxtIdpais->text());
        if (filas == 0)
            return detener(QStringLiteral("El subitem no se modificó: ya no existe (otro puesto pudo haberlo "
                                          "eliminado)."),
                           UiHost::vbExclamation);
        paso = 24;
        escribirArticulo(*this);

        paso = 25;
        MostrarTotales(GetSubItemsOnListView());
        paso = 26;
        const QAbstractItemModel* m = LstArticulos->model();
        // Rows are matched on the record column against the loaded id. The first match is selected
        // across its whole row and scrolled into view.
        for (int fila = 0; fila < m->rowCount(); ++fila) {
            const QModelIndex i = m->index(fila, ModeloSubItems::kColumnaRegistro);
            if (i.data().toString() != mIdCargado) continue;
            const QModelIndex primera = i.siblingAtColumn(0);
            LstArticulos->scrollTo(primera);
            LstArticulos->selectionModel()->setCurrentIndex(
                primera, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            break;
        }
        paso = 27;
        // After a modify the boxes are emptied and disabled until a row is taken again from the
        // list.
        Global::LimpiarTextBoxes(this);
        Global::HabilitarTextBoxes(this, false);
        for (QLabel* l : {LbEstadisticaDescripcion, TxtdescPais, TxtDescMercaderia, LbIdDerEsp})
            PonerEtiqueta(l, QString());
        txtSufijos->clear();
        TxtDerEsp->clear();
        FramDerEsp->setVisible(false);
        LbDeresp->setVisible(false);
        // Clearing the id keeps a later modify from writing to this row without a new load.
        mIdCargado.clear();
        paso = 28;
        // The list gets back its strong focus, which TxtNroSubitem_LostFocus only lends and gives
        // back.
        LstArticulos->setFocusPolicy(Qt::StrongFocus);
        LstArticulos->setFocus();
        mEligiendoEnLista = true;
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        // The message carries the step and the update statement, which is empty if the error came
        // before step 21.
        UiHost::MsgBox(ErrorReport::ConFuente(e, QStringLiteral(" - seccion [QUENDA.Global.ModificarSubItems]::")) +
                           QStringLiteral(" LINEA: ") + QString::number(paso) + QStringLiteral("\n") + sentencia,
                       UiHost::vbCritical);
    }
}

// ------------------------------------------------------------------ the list

void FrmSubItems::LstArticulos_ItemClick() {
    // A click does nothing while the modify button shows kAgregando.
    if (cmdModificar->text() == kAgregando) return;
    const QModelIndex actual = LstArticulos->currentIndex();
    if (!actual.isValid()) return;
    // The global id comes from column 0, while the row is loaded by the record column's value.
    Global::gIdSubItemModificar = actual.siblingAtColumn(0).data().toString();
    BuscarSubItem(actual.siblingAtColumn(ModeloSubItems::kColumnaRegistro).data().toString());
    LstArticulos->setFocus();
}

void FrmSubItems::LstArticulos_DblClick() {
    // A double click on an empty list does nothing. On rows it behaves like Enter.
    if (LstArticulos->model()->rowCount() == 0) return;
    int enter = VbKeys::vbKeyReturn;
    LstArticulos_KeyDown(enter, 0);
}

// The list's keys that take a row: Enter moves into the boxes to edit it.
void FrmSubItems::tomarFilaParaModificar() {
    const QModelIndex actual = LstArticulos->currentIndex();
    if (!actual.isValid()) return;
    // The suffix-difference warning is turned off for the edit that starts here.
    Global::gAvisarDiferenciaSufijos = false;
    auto bloqueoInsumos = [this] {
        // The lock applies only when both tags are "INS".
        if (ControlTag::Tag(TxtIdCatalogo) != kIns || ControlTag::Tag(txtIdArticulo) != kIns) return;
        for (QWidget* c : std::initializer_list<QWidget*>{TxtUnidad, TxtCantidad, TxtIdCatalogo, txtIdArticulo,
                                                           TxtDescArticulos})
            c->setEnabled(false);
        // Quantities that mirror the declared unit are locked too, so they cannot drift from the
        // locked quantity.
        if (TxtUnidad->text() == LbCodigoEstadistica->text()) TxtValorsobreestadistica->setEnabled(false);
        if (TxtUnidad->text() == LbIdDerEsp->text()) TxtDerEsp->setEnabled(false);
        if (TxtUnidad->text() == QLatin1String("01")) TxtKgNeto->setEnabled(false);
    };
    // A non-empty position means the row is already in the boxes, so they are only enabled.
    // Otherwise the row is loaded first.
    if (!Texto::Trim(TxtPosicion->text()).isEmpty()) {
        Global::gIdSubItemModificar = actual.siblingAtColumn(0).data().toString();
        Command1->setEnabled(true);
        Global::HabilitarTextBoxes(this, true);
        bloqueoInsumos();
        // Runs the handler of the checked FOB option again, so its effect on the boxes applies
        // after the global enable.
        if (opFobTotal->isChecked())
            opFobTotal_Click();
        else
            opFobUnitario_Click();
    } else {
        BuscarSubItem(actual.siblingAtColumn(ModeloSubItems::kColumnaRegistro).data().toString());
        Global::HabilitarTextBoxes(this, true);
        bloqueoInsumos();
    }
    TxtPosicion->setFocus();
    // The window leaves list-choosing mode; ModificarSubItems sets it back after a save.
    mEligiendoEnLista = false;
}

// ------------------------------------------------------------------ loading a listed sub-item

void FrmSubItems::BuscarSubItem(const QString& id) {
    UiHost::MousePointer(UiHost::vbHourglass);
    const ValueKit::Coercer& f = *Global::gFormat;
    CodeBook::Describer& codigos = *Global::gCodeBook;
    try {
        bool idValido = false;
        // A non-numeric id takes the "not found" branch without querying, because idValido stays
        // false.
        const qlonglong numeroId = id.trimmed().toLongLong(&idValido);
        auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
        cn->Sql = QStringLiteral("select * from subitems where interno = ? and id = ?");
        EntityStore::Recordset rs;
        if (idValido && cn->crearrs(rs, {Interno(), numeroId})) {
            // The id is stored in its normalised form: " 0042" becomes "42". This is the form the
            // modify compares with the list's record column.
            mIdCargado = QString::number(numeroId);
            auto texto = [&](const char* c) { return f.EsNull(rs.Fields(QString::fromLatin1(c))); };
            auto valor = [&](const char* c) { return rs.Fields(QString::fromLatin1(c)); };
            // A null column gives siNulo; anything else is formatted with the mask. A null FOB
            // therefore shows "00.00".
            auto conFormato = [&](const char* c, const QString& mascara, const QString& siNulo) {
                const QVariant v = valor(c);
                return v.isNull() ? siNulo : VbFormat::Formato(f.EsNumero(v), mascara);
            };
            TxtIdCatalogo->setText(texto("idcatalogo"));
            TxtIdCatalogo->setReadOnly(true);
            txtIdArticulo->setText(texto("idarticulo"));
            txtIdArticulo->setReadOnly(true);
            // The keys are cleared before the lookup, so a miss does not keep the previous
            // article's keys in mArticulo.
            mArticulo.idcatalogo.clear();
            mArticulo.idarticulo.clear();
            bool encontrado = false;
            mArticulos->ObtenerArticulo(TxtIdCatalogo->text(), txtIdArticulo->text(), mArticulo, encontrado);
            if (encontrado) {
                txtKgUnitario->setText(f.EsNull(mArticulo.kgneto));
                // The article's description is later overwritten by the row's own description.
                TxtDescArticulos->setText(mArticulo.descripcion);
            } else {
                txtKgUnitario->setText(QStringLiteral("0"));
            }
            TxtPosicion->setText(texto("ncm"));
            const QString estadistica = texto("estadistica");
            PonerEtiqueta(LbCodigoEstadistica, estadistica);
            if (!estadistica.isEmpty())
                PonerEtiqueta(LbEstadisticaDescripcion, codigos.getUnidadesDescripcion(estadistica));
            ponerTextoPartida(*Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM")), TxtPosicion->text());
            txtNCMDesc->setEnabled(true);
            txtOtros->setText(texto("otros"));
            const double kgNeto = f.EsNumero(valor("kgneto"));
            // Net kilos of 0 show as an empty box.
            TxtKgNeto->setText(kgNeto == 0 ? QString() : f.EsNull(kgNeto));
            TxtValorsobreestadistica->setText(conFormato("valorrelacionestadistica", f2, QString()));
            TxtUnidad->setText(texto("idunidad"));
            PonerEtiqueta(LbDescUnidad, codigos.getUnidadesDescripcion(TxtUnidad->text()));
            TxtCantidad->setText(conFormato("cantidad", f2, QString()));
            TxtNaladisa->setText(Texto::Trim(texto("naladisa")));
            TxtFobTotal->setText(conFormato("fob", f2, f2));
            TxtUnitario->setText(conFormato("preciounitario", QStringLiteral("00.00000"), QString()));
            TxtDescArticulos->setText(texto("descripcion"));
            // The tooltip text is kept before MostrarTIP uses it.
            mTextoTip = TxtDescArticulos->text();
            MostrarTIP(TxtDescArticulos);
            TxtKgBruto->setText(f.EsNull(f.EsNumero(valor("kgbruto"))));
            txtSufijos->setText(texto("sufijos"));
            const std::tuple<QLineEdit*, const char*, QLabel*, QString (CodeBook::Describer::*)(const QString&) const>
                codigosConDescripcion[] = {
                    {TxtIdpais, "idpais", TxtdescPais, &CodeBook::Describer::getPaisDescripcion},
                    {txtIdPaisProc, "idpaisproc", TxtdescPaisProc, &CodeBook::Describer::getPaisDescripcion},
                    {TxtIdEstadoMercaderia, "estadomerc", TxtDescMercaderia,
                     &CodeBook::Describer::getEstadoMercaderiaDescripcion},
                };
            // Each code box is filled, and its description is looked up only when the code is not
            // empty.
            for (const auto& [caja, columna, etiqueta, describir] : codigosConDescripcion) {
                caja->setText(texto(columna));
                if (!caja->text().isEmpty()) PonerEtiqueta(etiqueta, (codigos.*describir)(caja->text()));
            }
            // "S" selects index 0; anything else, a null included, selects index 1.
            cboBiendeUso->setCurrentIndex(texto("biendeuso") == QLatin1String("S") ? 0 : 1);
            txtDescripcionMaria->setText(Texto::Trim(texto("Descripcion_Maria")));
            const std::pair<QLineEdit*, const char*> textos[] = {
                {TxtCodProrrateo, "codprorrateo"}, {TxtFiller, "itfiller"},         {txtCertOrig, "certorig"},
                {TxtCodigoEAN, "codigoean"},       {TxtInsumCons, "insumosacons"},  {TxtInsumosTemp, "insumostemp"},
                {TxtCanelaciones, "cancelaciones"}, {TxtCancCantidad, "canccantidad"}, {txtNroItem, "cancnroitem"},
                {TxtNroSubitem, "cancnrosubitem"},
            };
            for (const auto& [caja, columna] : textos)
                caja->setText(texto(columna));
            const QString lapi = texto("lapi");
            // Any value other than "S" or "N" leaves the LAPI label as it was.
            if (lapi == QLatin1String("S")) LbLapi->setVisible(true);
            if (lapi == QLatin1String("N")) LbLapi->setVisible(false);
            const QString deresp = texto("deresp");
            // Without a specific-duty unit, its frame and label are hidden and the value is
            // cleared.
            if (deresp.isEmpty()) {
                PonerEtiqueta(LbIdDerEsp, QString());
                TxtDerEsp->clear();
                FramDerEsp->setVisible(false);
                LbDeresp->setVisible(false);
            } else {
                PonerEtiqueta(LbIdDerEsp, deresp);
                PonerEtiqueta(LbDerEspDesc, codigos.getUnidadesDescripcion(deresp));
                TxtDerEsp->setText(f.EsNull(f.EsNumero(valor("valorderesp"))));
                FramDerEsp->setVisible(true);
                LbDeresp->setVisible(true);
            }
            // A row stored with "OK" in cancelaciones is tagged as a supplies line. Its keys and
            // description are locked, and the saves read the tag through conInsumos.
            const bool conInsumosRegistrados = Texto::Trim(texto("cancelaciones")) == QLatin1String("OK");
            ControlTag::SetTag(TxtIdCatalogo, conInsumosRegistrados ? kIns : QString());
            ControlTag::SetTag(txtIdArticulo, conInsumosRegistrados ? kIns : QString());
            if (conInsumosRegistrados)
                for (QWidget* c : std::initializer_list<QWidget*>{TxtIdCatalogo, txtIdArticulo, TxtDescArticulos})
                    c->setEnabled(false);
        } else {
            // Deleted meanwhile (or never there): the entry emptied, nothing reported.
            mIdCargado.clear();
            // The lines below empty the boxes the load fills, so no earlier line's values remain.
            for (QLineEdit* c : {TxtPosicion, TxtUnidad, TxtCantidad, TxtUnitario})
                c->clear();
            PonerEtiqueta(LbCodigoEstadistica, QString());
            for (QLineEdit* c : {TxtValorsobreestadistica, TxtIdpais, txtIdPaisProc, TxtIdEstadoMercaderia})
                c->clear();
            txtSufijos->clear();
            // Index -1 leaves the selector with no choice.
            cboBiendeUso->setCurrentIndex(-1);
            for (QLineEdit* c : {TxtCodProrrateo, TxtInsumCons, TxtInsumosTemp, TxtCanelaciones, TxtCancCantidad,
                                 txtNroItem, TxtNroSubitem, TxtFobTotal, TxtNaladisa})
                c->clear();
            PonerEtiqueta(LbIdDerEsp, QString());
            for (QLineEdit* c : {TxtDerEsp, TxtFiller, TxtCodigoEAN})
                c->clear();
            // The keys become editable again for a fresh entry.
            txtIdArticulo->setReadOnly(false);
            TxtIdCatalogo->setReadOnly(false);
            txtDescripcionMaria->clear();
            txtCertOrig->clear();
        }
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        // The pointer is set back here, because the return skips the final reset.
        UiHost::MsgBox(ErrorReport::ConFuente(e, QStringLiteral(" - seccion BuscarSubitem::")), UiHost::vbCritical);
        return;
    }
    // This is reached on both the found and the not-found paths.
    UiHost::MousePointer(UiHost::vbArrow);
}
