/*
 * Shows and saves the package data of one interno's carátula row: marks, numbers, transport, flag,
 * carrier CUIT, packing code and type, packages, weight and shipment expiry. The constructor
 * builds the form and calls Form_Load, which fills the boxes through MostrarDatos and only then
 * links their control behaviour and event filter. Keys pass through the dialog's event filter,
 * which gives Escape to Form_KeyDown and the code boxes' keys to their own handlers, where F6
 * opens a pick list and Enter looks up a description. Leaving by Escape or the close box saves
 * through Grabar and closes only when the save succeeded, refreshing the interno detail window
 * when one is open.
 */
#include "caratula/FrmBultos.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "caratula/FrmLstTrans.h"
#include "components/CodeBook.h"
#include "internos/FrmDetalleInterno.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/Fecha.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kInternos = QStringLiteral("INTERNOS");

// A line edit with an object name; a length of 0 or less leaves Qt's default maximum in place.
QLineEdit* caja(QWidget* duenio, const char* nombre, int largo = 0) {
    auto* c = new QLineEdit(duenio);
    c->setObjectName(QString::fromLatin1(nombre));
    if (largo > 0) c->setMaxLength(largo);
    return c;
}

// A sunken panel label that shows the description of the code in the box beside it.
QLabel* descripcion(QWidget* duenio, const char* nombre) {
    auto* l = new QLabel(duenio);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(180);
    return l;
}

// A save that changed no row: the interno's header is gone.
void sinFila() {
    UiHost::MsgBox(QStringLiteral("No se encontró la carátula del interno: los bultos no se guardaron."),
                   UiHost::vbExclamation);
}

} // namespace

FrmBultos::FrmBultos(const QString& delInterno, QWidget* duenio) : QDialog(duenio), interno(delInterno) {
    setObjectName(QStringLiteral("FrmBultos"));
    setWindowTitle(QStringLiteral("Bultos"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Bultos"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    TxtMarcaBul = caja(this, "TxtMarcaBul", 80);
    TxtNroBultos = caja(this, "TxtNroBultos", 100);
    TxtVia = caja(this, "TxtVia", 1);
    // The Tag names the code list: "LL-VIA".mid(3) is "VIA", the key the Via box's handler passes
    // to the lookup, and "LL-PAIS" gives "PAIS" for the flag.
    ControlTag::SetTag(TxtVia, QStringLiteral("LL-VIA"));
    LbVia = descripcion(this, "LbVia");
    TxtNomTrans = caja(this, "TxtNomTrans", 20);
    TxtBandera = caja(this, "TxtBandera", 3);
    ControlTag::SetTag(TxtBandera, QStringLiteral("LL-PAIS"));
    LbBandera = descripcion(this, "LbBandera");
    TxtCuit = caja(this, "TxtCuit", 11);
    TxtNombreTrans = descripcion(this, "TxtNombreTrans");
    TxtCodigo = caja(this, "TxtCodigo", 2);
    Lbcodigoemb = descripcion(this, "Lbcodigoemb");
    TxtTipo = caja(this, "TxtTipo", 1);
    LbTipoemb = descripcion(this, "LbTipoemb");
    TxtBultDesp = caja(this, "TxtBultDesp");
    TxtCantDisp = caja(this, "TxtCantDisp");
    // Read only: it mirrors the packages to dispatch through TxtBultDesp_Change.
    TxtCantDisp->setEnabled(false);
    TxtPeso = caja(this, "TxtPeso");
    TxtVencimiento = caja(this, "TxtVencimiento", 10);
    chTransBultos = new QCheckBox(QStringLiteral("NO Transferir bultos"), this);
    chTransBultos->setObjectName(QStringLiteral("chTransBultos"));
    lbAdvert = new QLabel(
        QStringLiteral("Advertencia: Usted tildo la opción NO transferir bultos al Sistema Maria"), this);
    lbAdvert->setObjectName(QStringLiteral("lbAdvert"));
    lbAdvert->setStyleSheet(QStringLiteral("color: red;"));
    // Hidden until the no-transfer box is checked.
    lbAdvert->setVisible(false);

    // The fields top to bottom; the tab order follows them.
    const struct {
        const char* leyenda;
        QLineEdit* caja;
        QLabel* etiqueta;
    } filas[] = {
        {"Marca [Bultos]", TxtMarcaBul, nullptr},
        {"Números de Bultos", TxtNroBultos, nullptr},
        {"Via", TxtVia, LbVia},
        {"Nombre Transporte", TxtNomTrans, nullptr},
        {"Bandera", TxtBandera, LbBandera},
        {"CUIT Transporte", TxtCuit, TxtNombreTrans},
        {"Código", TxtCodigo, Lbcodigoemb},
        {"Tipo", TxtTipo, LbTipoemb},
        {"Bultos a Despachar", TxtBultDesp, nullptr},
        {"Cantidad Disponible", TxtCantDisp, nullptr},
        {"Peso (Kgr.)", TxtPeso, nullptr},
        {"Vencimiento de Embarque", TxtVencimiento, nullptr},
    };
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    int fila = 0;
    QWidget* anterior = nullptr;
    for (const auto& r : filas) {
        g->addWidget(new QLabel(QString::fromUtf8(r.leyenda), this), fila, 0);
        // A row with a description label puts the box in column 1 and the label in column 2; a row
        // without one lets the box span both columns.
        if (r.etiqueta) {
            g->addWidget(r.caja, fila, 1);
            g->addWidget(r.etiqueta, fila, 2);
        } else {
            g->addWidget(r.caja, fila, 1, 1, 2);
        }
        // Chains the tab order in table order, ending at the check box.
        if (anterior) setTabOrder(anterior, r.caja);
        anterior = r.caja;
        ++fila;
    }
    setTabOrder(anterior, chTransBultos);
    g->setColumnStretch(2, 1);
    raiz->addWidget(chTransBultos);
    raiz->addWidget(lbAdvert);
    raiz->addWidget(new QLabel(QStringLiteral("[ESC] Salir"), this));
    resize(600, 480);

    // Connected before Form_Load, so loading a set mark already shows the warning, and loading
    // BULDES already copies it into TxtCantDisp.
    connect(chTransBultos, &QCheckBox::toggled, this, [this] { chTransBultos_Click(); });
    connect(TxtBultDesp, &QLineEdit::textChanged, this, [this] { TxtBultDesp_Change(); });
    Form_Load();
}

// The boxes are linked after they are filled: loading is not an edit and never
// marks the interno; the user's edits mark it while the carátula's tracking is on.
void FrmBultos::Form_Load() {
    MostrarDatos();
    for (QLineEdit* c : {TxtNroBultos, TxtBultDesp, TxtCantDisp, TxtCodigo, TxtPeso, TxtTipo, TxtMarcaBul, TxtVia,
                         TxtNomTrans, TxtBandera, TxtCuit, TxtVencimiento}) {
        auto* o = new ClCntrl(this);
        o->sLinkText(c);
        // Installed after the control behaviour: the window sees each key first.
        c->installEventFilter(this);
    }
}

void FrmBultos::MostrarDatos() {
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
        cn->Sql = QStringLiteral("select factura9, BULNRO, BULCOD, BULTIP, BULPES, BULDES, marcabul, via, trans, "
                                 "bandera, cuittrans, factura10, venemb from caratula where interno = ?");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {interno});
        const ValueKit::Coercer& f = *Global::gFormat;
        auto texto = [&](const char* c) { return f.EsNull(rs.Fields(QLatin1String(c))); };
        const CodeBook::Describer& d = *Global::gCodeBook;
        // Each code box is followed by its description from the code book, looked up with the text
        // just set.
        TxtNroBultos->setText(texto("bulnro"));
        TxtCodigo->setText(texto("BULCOD"));
        Lbcodigoemb->setText(d.getCodigoEmbarqueDescripcion(TxtCodigo->text()));
        TxtTipo->setText(texto("BULTIP"));
        LbTipoemb->setText(d.getTipoEmbarqueDescripcion(TxtTipo->text()));
        // The packages to dispatch as stored: the column is a text.
        TxtCantDisp->setText(texto("BULDES"));
        // The weight always gets the 00.00 pattern, even for an empty column.
        TxtPeso->setText(VbFormat::Formato(f.EsNumero(rs.Fields(QStringLiteral("BULPES"))), QStringLiteral("00.00")));
        TxtBultDesp->setText(texto("BULDES"));
        TxtMarcaBul->setText(texto("marcabul"));
        TxtVia->setText(texto("via"));
        LbVia->setText(d.getVIADescripcion(TxtVia->text()).trimmed());
        TxtNomTrans->setText(texto("trans"));
        TxtCuit->setText(texto("cuittrans"));
        TxtNombreTrans->setText(texto("factura10"));
        TxtBandera->setText(texto("bandera"));
        // The flag's description too, looked up quietly.
        if (!TxtBandera->text().trimmed().isEmpty()) {
            QString extra;
            LbBandera->setText(
                Global::BuscarDescripcion(QStringLiteral("PAIS"), TxtBandera->text().trimmed(), extra, 1));
            // The hourglass is set again after the lookup and kept until the arrow at the end.
            UiHost::MousePointer(UiHost::vbHourglass);
        }
        // The mark counts as set when the stored factura9, read as a number and rounded, is 1.
        chTransBultos->setChecked(qRound(f.EsNumero(rs.Fields(QStringLiteral("factura9")))) == 1);
        // Stored "dd-mm-yy" (a two-digit year is 20yy), shown "dd/mm/yyyy".
        QDate vence;
        // An unreadable expiry leaves the box empty.
        if (Fecha::Leer(texto("venemb"), vence)) TxtVencimiento->setText(vence.toString(QStringLiteral("dd/MM/yyyy")));
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(ErrorReport::DescripcionYNumero(e, QStringLiteral(" seccion [quenda.frmbultos.mostrardatos]")));
        return;
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

bool FrmBultos::Grabar() {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
        // Not transferred: only the mark is written, every other edit is dropped.
        if (chTransBultos->isChecked()) {
            // Only the mark is written, yet success is still returned, so Escape closes the
            // window.
            cn->Sql = QStringLiteral("update caratula set factura9 = '1' where interno = ?");
            if (cn->Ejecutar({interno}) <= 0) {
                sinFila();
                return false;
            }
            UiHost::MsgBox(QStringLiteral("Eligio no transferir bultos, los datos no seran guardados"),
                           UiHost::vbInformation);
            return true;
        }
        QDate vence;
        // The expiry must parse; otherwise nothing is written and the window stays open.
        if (!Fecha::Leer(TxtVencimiento->text(), vence)) {
            UiHost::MsgBox(QStringLiteral("En Vencimiendo de Embarque debe tener una fecha valida"),
                           UiHost::vbExclamation);
            return false;
        }
        // A past date only warns.
        if (vence < QDate::currentDate())
            UiHost::MsgBox(QStringLiteral("La fecha Vencimiento de Embarque debe ser superior a la del día."),
                           UiHost::vbExclamation);
        // An empty CUIT also clears the carrier name, so no name is stored without a CUIT.
        if (TxtCuit->text().trimmed().isEmpty()) TxtNombreTrans->clear();
        // The weight as the number rule reads it; 0 when the box holds no number.
        double peso = 0;
        if (!ValueKit::Coercer::LeerNumero(TxtPeso->text(), peso)) peso = 0;
        cn->Sql = QStringLiteral("update caratula set marcabul = ?, bulnro = ?, via = ?, trans = ?, bandera = ?, "
                                 "cuittrans = ?, factura9 = '0', factura10 = ?, bulcod = ?, bultip = ?, "
                                 "bulpes = ?, buldes = ?, venemb = ? where interno = ?");
        // factura9 is written as '0' here, clearing any earlier no-transfer mark; the expiry is
        // stored as dd-MM-yy and the row is found by interno.
        if (cn->Ejecutar({TxtMarcaBul->text(), TxtNroBultos->text(), TxtVia->text(), TxtNomTrans->text(),
                          TxtBandera->text(), TxtCuit->text(), TxtNombreTrans->text(), TxtCodigo->text(),
                          TxtTipo->text(), peso, TxtBultDesp->text(), vence.toString(QStringLiteral("dd-MM-yy")),
                          interno}) <= 0) {
            // No row changed: the user is warned and the window stays.
            sinFila();
            return false;
        }
        return true;
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(ErrorReport::DescripcionYNumero(e, QStringLiteral(" - seccion [quenda.frmbultos.grabar]")),
                       UiHost::vbCritical);
        return false;
    }
}

void FrmBultos::Form_KeyDown(int& KeyCode, int) {
    // Only Escape is handled; it is zeroed in every case, so the event filter swallows it even
    // when saving fails.
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    if (!Grabar()) return;
    // The interno detail window, when one exists, reloads the interno so it shows the saved data.
    if (FrmDetalleInterno* hub = FrmDetalleInterno::Existente()) hub->VerDatos(interno);
    QDialog::done(QDialog::Accepted);
}

// The close box and QDialog's own Escape take the same save-then-close path as the Escape key.
void FrmBultos::reject() {
    int k = VbKeys::vbKeyEscape;
    Form_KeyDown(k, 0);
}

void FrmBultos::chTransBultos_Click() {
    lbAdvert->setVisible(chTransBultos->isChecked());
}

void FrmBultos::TxtBultDesp_Change() {
    TxtCantDisp->setText(TxtBultDesp->text());
}

void FrmBultos::campoCodigo(QLineEdit* c, QLabel* etiqueta, const QString& clave, int KeyCode,
                            bool vaciarAlElegir) {
    if (KeyCode == VbKeys::vbKeyF6) {
        QString codigo = c->text(), desc, extra;
        Global::CargarLista(clave, codigo, desc, extra);
        // Closed without a choice: the box and its label stay as they were.
        if (Global::gCodigoListado.trimmed().isEmpty()) return;
        // CargarLista hands the chosen code back through codigo.
        c->setText(codigo);
        // These lists hand back no description: Enter looks it up.
        if (vaciarAlElegir) etiqueta->clear();
    } else if (KeyCode == VbKeys::vbKeyReturn && !c->text().trimmed().isEmpty()) {
        QString extra;
        etiqueta->setText(Global::BuscarDescripcion(clave, c->text().trimmed(), extra));
    }
}

void FrmBultos::TxtVia_KeyDown(int& KeyCode, int) {
    campoCodigo(TxtVia, LbVia, ControlTag::Tag(TxtVia).mid(3), KeyCode, false);
}

void FrmBultos::TxtBandera_KeyDown(int& KeyCode, int) {
    campoCodigo(TxtBandera, LbBandera, ControlTag::Tag(TxtBandera).mid(3), KeyCode, false);
}

void FrmBultos::TxtCodigo_KeyDown(int& KeyCode, int) {
    campoCodigo(TxtCodigo, Lbcodigoemb, QStringLiteral("CODEMB"), KeyCode, true);
}

void FrmBultos::TxtTipo_KeyDown(int& KeyCode, int) {
    // The type is trimmed and upper-cased before its description is looked up.
    if (KeyCode == VbKeys::vbKeyReturn) TxtTipo->setText(TxtTipo->text().trimmed().toUpper());
    campoCodigo(TxtTipo, LbTipoemb, QStringLiteral("TIPOEMB"), KeyCode, true);
}

void FrmBultos::BuscarTrans() {
    try {
        // Both globals are emptied first, so values from an earlier search are never taken; if the
        // list sets neither, both boxes end up empty.
        Global::gNombreTransportistaSeleccionado.clear();
        Global::gCuitTransportistaSeleccionado.clear();
        FrmLstTrans lista(this);
        UiHost::MostrarModal(lista);
        TxtCuit->setText(Global::gCuitTransportistaSeleccionado);
        TxtNombreTrans->setText(Global::gNombreTransportistaSeleccionado);
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" [BUSCAR AG_TRANSPORTE] ") + e.Description);
    }
}

void FrmBultos::TxtCuit_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6) {
        BuscarTrans();
        return;
    }
    if (KeyCode != VbKeys::vbKeyReturn || TxtCuit->text().trimmed().isEmpty()) return;
    // Transport mode 2 needs no check; an empty or non-numeric mode is checked like any other.
    double via = 0;
    if (ValueKit::Coercer::LeerNumero(TxtVia->text(), via) && via == 2) return;
    // VALCUIT checks the trimmed CUIT; a wrong one only warns and the text stays in the box.
    if (!Global::VALCUIT(TxtCuit->text().trimmed()))
        UiHost::MsgBox(QStringLiteral("CUIT Incorrecto, ingreselo nuevamente"), UiHost::vbExclamation);
}

bool FrmBultos::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        // A key with no code of its own (punctuation) starts at 0: only a handler zeroing a code swallows it.
        const bool conCodigo = codigo != 0;
        const int shift = VbKeys::Shift(k);
        Form_KeyDown(codigo, shift);
        // An Escape handled by Form_KeyDown stops here, before any box handler sees it.
        if (conCodigo && codigo == 0) return true;
        using Manejador = void (FrmBultos::*)(int&, int);
        const std::pair<QObject*, Manejador> manejadores[] = {
            {TxtVia, &FrmBultos::TxtVia_KeyDown},       {TxtBandera, &FrmBultos::TxtBandera_KeyDown},
            {TxtCodigo, &FrmBultos::TxtCodigo_KeyDown}, {TxtTipo, &FrmBultos::TxtTipo_KeyDown},
            {TxtCuit, &FrmBultos::TxtCuit_KeyDown},
        };
        // Each box with a handler of its own gets the key after the window has seen it; the same
        // zero-code rule then decides whether the key is swallowed.
        for (const auto& [control, manejador] : manejadores)
            if (control == o) (this->*manejador)(codigo, shift);
        if (conCodigo && codigo == 0) return true;
    }
    return QDialog::eventFilter(o, e);
}
