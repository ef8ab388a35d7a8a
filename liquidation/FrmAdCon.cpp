/*
 * Shows a dialog that adds or changes one concept row of table itemliq for the item shown. It
 * reads its starting values from the Global gAdCon exchange values and writes the saved ones back
 * into them. The constructor builds and wires the widgets, then Form_Load fills the concept lists
 * from table tax and sets the mode tag to ADD or MOD from gAdConModo. Form_Activate labels the
 * button from that tag on each show. Command1_Click routes to PF_Guardar or PF_Modificar. Both run
 * verificar first, write inside one Transaccion and end in terminar, which closes the dialog and
 * has the item window show the item again.
 */
#include "liquidation/FrmAdCon.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "data/Recordset.h"
#include "data/Transaccion.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Global {
// PF_Guardar writes this as iditem; PF_Modificar first overwrites it with the shown item when the
// link provides one.
short gAdConItem = 0;
QString gAdConConcepto;
QString gAdConBaseImp;
QString gAdConPorcentaje;
QString gAdConValor;
QString gAdConPGC;
QString gAdConMotivo;
// Form_Load opens modify mode only for 2; any other value opens add mode.
short gAdConModo = 0;
// PF_Modificar uses this when it is valid and not null, to narrow the update to that one row.
QVariant gAdConClave;
} // namespace Global

namespace {

const QString kEntidad = QStringLiteral("INTERNOS");
// The obligation combo lists these in this order; index 0, "P", is the default in both modes.
const QStringList kObligaciones = {QStringLiteral("P"), QStringLiteral("G"), QStringLiteral("C"), QStringLiteral("D")};

// True when the box's text reads as a number, which comes out through numero. Used by the live
// total and by every numeric check in verificar.
bool leer(const QLineEdit* caja, double& numero) {
    return ValueKit::Coercer::LeerNumero(caja->text(), numero);
}

// Two-decimal text used both for the live total and for the values written back into the gAdCon
// globals.
QString dosDecimales(double v) {
    return VbFormat::Formato(v, QStringLiteral("00.00"));
}

} // namespace

// The values of one save, as the statements take them.
struct FrmAdCon::Valores {
    // codigo and descripcion come from the parallel cbID and cbCONC entries. verificar rounds the
    // three numbers to two decimals before any statement uses them.
    QString codigo;
    QString descripcion;
    double porcentaje = 0;
    double base = 0;
    double total = 0;
};

FrmAdCon::FrmAdCon(const QString& delInterno, EnlaceVentanaItem enlace, QWidget* parent)
    : QDialog(parent), interno(delInterno), enlace_(std::move(enlace)) {
    setObjectName(QStringLiteral("FrmAdCon"));
    setWindowTitle(QStringLiteral("Concepto de Liquidación"));
    auto* raiz = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral(" Agregar Concepto"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    raiz->addWidget(Label1);
    auto* g = new QGridLayout;
    auto etiqueta = [this](const char* nombre, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(nombre));
        return l;
    };
    auto caja = [this](const char* nombre) {
        auto* c = new QLineEdit(this);
        c->setObjectName(QLatin1String(nombre));
        return c;
    };
    Label5 = etiqueta("Label5", QStringLiteral("Obligación"));
    cbPGC = new QComboBox(this);
    cbPGC->setObjectName(QStringLiteral("cbPGC"));
    cbPGC->addItems(kObligaciones);
    Label6 = etiqueta("Label6", QStringLiteral("Conceptos"));
    cbCONC = new QComboBox(this);
    cbCONC->setObjectName(QStringLiteral("cbCONC"));
    cbCONC->setMinimumWidth(220);
    // Hidden companion of cbCONC that holds the tax code for each description at the same index.
    cbID = new QComboBox(this);
    cbID->setObjectName(QStringLiteral("cbID"));
    cbID->setVisible(false);
    Label7 = etiqueta("Label7", QStringLiteral("Motivo"));
    TxtMotivos = caja("TxtMotivos");
    ControlTag::SetTag(TxtMotivos, QStringLiteral("#F6"));
    Label2 = etiqueta("Label2", QStringLiteral("Porcentaje"));
    txtPorc = caja("txtPorc");
    Label3 = etiqueta("Label3", QStringLiteral("Base Imponible"));
    txtBimp = caja("txtBimp");
    Label4 = etiqueta("Label4", QStringLiteral("Total"));
    TxtValor = caja("TxtValor");
    Command1 = new QPushButton(QStringLiteral("Agregar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    g->addWidget(Label5, 0, 0);
    g->addWidget(cbPGC, 1, 0);
    g->addWidget(Label6, 0, 1, 1, 2);
    g->addWidget(cbCONC, 1, 1, 1, 2);
    g->addWidget(Label7, 0, 3);
    g->addWidget(TxtMotivos, 1, 3);
    g->addWidget(Label2, 2, 0);
    g->addWidget(txtPorc, 3, 0);
    g->addWidget(Label3, 2, 1);
    g->addWidget(txtBimp, 3, 1);
    g->addWidget(Label4, 2, 2);
    g->addWidget(TxtValor, 3, 2);
    g->addWidget(Command1, 3, 3);
    raiz->addLayout(g);
    setTabOrder(cbPGC, cbCONC);
    setTabOrder(cbCONC, TxtMotivos);
    setTabOrder(TxtMotivos, txtPorc);
    setTabOrder(txtPorc, txtBimp);
    setTabOrder(txtBimp, TxtValor);
    setTabOrder(TxtValor, Command1);

    // The code list follows the description list, entry for entry.
    connect(cbCONC, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The index check ends the echo: once both boxes agree, neither slot sets the other again.
        if (cbID->currentIndex() != i) cbID->setCurrentIndex(i);
    });
    connect(cbID, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (cbCONC->currentIndex() != i) cbCONC->setCurrentIndex(i);
    });
    // These are connected before Form_Load runs, so the texts Form_Load sets already trigger the
    // live total.
    connect(txtPorc, &QLineEdit::textChanged, this, [this] { txtPorc_Change(); });
    connect(txtBimp, &QLineEdit::textChanged, this, [this] { txtBimp_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    Form_Load();
}

void FrmAdCon::Mostrar(QWidget* ventanaItem, const QString& interno, const EnlaceVentanaItem& enlace) {
    // The dialog lives on the stack and is destroyed when the modal call returns.
    FrmAdCon frm(interno, enlace, ventanaItem);
    UiHost::MostrarModal(frm);
}

QString FrmAdCon::Modo() const {
    // The mode is kept in the dialog's tag, which Form_Load sets.
    return ControlTag::Tag(this);
}

void FrmAdCon::Form_Load() {
    cbPGC->setCurrentIndex(0);
    ClCntrl* combo = nullptr;
    // Each text box and cbID gets a ClCntrl owned by the dialog; only the cbID one is kept, for
    // the lookup in modify mode.
    for (QLineEdit* c : {TxtValor, txtPorc, txtBimp, TxtMotivos}) {
        auto* o = new ClCntrl(this);
        o->sLinkText(c);
    }
    combo = new ClCntrl(this);
    combo->sLinkCBoBox(cbID);
    // The dialog sees its keys first.
    for (QWidget* w : std::initializer_list<QWidget*>{cbPGC, cbCONC, TxtMotivos, txtPorc, txtBimp, TxtValor, Command1})
        w->installEventFilter(this);
    UiHost::MousePointer(UiHost::vbArrow);
    try {
        // Each tax row adds its short description to cbCONC and its code to cbID at the same
        // index, ordered by description and then code. A failure shows the report and keeps
        // whatever rows were already added.
        auto cn = Global::gDAM->getDataConnectionByEntity(kEntidad);
        cn->Sql = QStringLiteral("select distinct CTAX, LTAXABR from tax order by LTAXABR, CTAX");
        EntityStore::Recordset rs;
        cn->crearrs(rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            cbCONC->addItem(Global::gFormat->EsNull(rs.Fields(1)));
            cbID->addItem(Global::gFormat->EsNull(rs.Fields(0)));
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral("Sección [QUENDA.FrmAdCon.Form_Load]")),
                       UiHost::vbCritical);
    }
    if (cbCONC->count() > 0) cbCONC->setCurrentIndex(0);
    if (Global::gAdConModo == 2) {
        // A stored mark outside the list opens as "P", the mark the liquidation gives an empty one.
        const int pgc = kObligaciones.indexOf(Global::gAdConPGC);
        cbPGC->setCurrentIndex(pgc < 0 ? 0 : pgc);
        // BuscarCBO gets the stored code through the cbID link, and cbCONC is then set to cbID's
        // index so the shown description matches.
        combo->BuscarCBO(Global::gAdConConcepto);
        cbCONC->setCurrentIndex(cbID->currentIndex());
        TxtMotivos->setText(Global::gAdConMotivo);
        txtPorc->setText(Global::gAdConPorcentaje);
        txtBimp->setText(Global::gAdConBaseImp);
        // The total is written last, so the stored value replaces whatever the live total computed
        // from the two boxes set just before.
        TxtValor->setText(Global::gAdConValor);
        ControlTag::SetTag(this, QStringLiteral("MOD"));
    } else {
        if (cbCONC->count() > 0) cbCONC->setCurrentIndex(0);
        cbPGC->setCurrentIndex(0);
        TxtMotivos->clear();
        txtPorc->setText(QStringLiteral("0"));
        txtBimp->setText(enlace_.baseImponible ? enlace_.baseImponible() : QString());
        // Same order in add mode: the base may trigger a live total, and the "0" written after it
        // resets the total. Without a baseImponible link the base starts empty.
        TxtValor->setText(QStringLiteral("0"));
        ControlTag::SetTag(this, QStringLiteral("ADD"));
    }
}

void FrmAdCon::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void FrmAdCon::Form_Activate() {
    // Runs on every show, so the button reads Agregar or Modificar according to the tag.
    if (Modo() == QStringLiteral("ADD")) Command1->setText(QStringLiteral("Agregar"));
    if (Modo() == QStringLiteral("MOD")) Command1->setText(QStringLiteral("Modificar"));
}

void FrmAdCon::totalEnVivo(QLineEdit* cambiada) {
    double porcentaje = 0, base = 0;
    const bool hayPorcentaje = leer(txtPorc, porcentaje);
    const bool hayBase = leer(txtBimp, base);
    // Only the box just edited must read as a number, or the total is cleared. Example: typing
    // "1x" in the percentage clears the total, while a valid percentage with an unreadable base
    // leaves the total unchanged.
    if (!(cambiada == txtPorc ? hayPorcentaje : hayBase)) {
        TxtValor->clear();
        return;
    }
    if (hayPorcentaje && hayBase) TxtValor->setText(dosDecimales(Global::CalcularPorcentaje(base, porcentaje)));
}

void FrmAdCon::txtPorc_Change() {
    totalEnVivo(txtPorc);
}

void FrmAdCon::txtBimp_Change() {
    totalEnVivo(txtBimp);
}

void FrmAdCon::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // KeyCode 0 tells the event filter that the key was used.
    KeyCode = 0;
    Global::CerrarVentana(this);
}

void FrmAdCon::TxtMotivos_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyF6) return;
    KeyCode = 0;
    // Motives belong only to obligation G, so the list is refused for any other obligation.
    if (cbPGC->currentText() != QStringLiteral("G")) {
        UiHost::MsgBox(QStringLiteral("Para seleccionar un MOTIVO, obligación debe estar como G"),
                       UiHost::vbQuestion | UiHost::vbOKOnly);
        return;
    }
    QString codigo, descripcion, extra;
    Global::CargarLista(QStringLiteral("MOTIVOS"), codigo, descripcion, extra);
    // A blank code back from the list leaves the motive as it was.
    if (!codigo.trimmed().isEmpty()) TxtMotivos->setText(codigo);
}

void FrmAdCon::cbCONC_KeyPress(int& KeyAscii) {
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    KeyAscii = 0;
    // Enter in a combo moves on like Tab; cbPGC_KeyPress does the same.
    focusNextChild();
}

void FrmAdCon::cbPGC_KeyPress(int& KeyAscii) {
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    KeyAscii = 0;
    focusNextChild();
}

void FrmAdCon::Command1_Click() {
    // Raised before the checks: a refused save still counts as a change.
    Global::gRecalcularLiquidacion = true;
    if (Modo() == QStringLiteral("ADD"))
        PF_Guardar();
    else if (Modo() == QStringLiteral("MOD"))
        PF_Modificar();
}

// Checks 1 to 5 in order; the first that fails shows its message.
bool FrmAdCon::verificar(bool agregar, Valores& v) {
    auto aviso = [](const QString& texto, int icono) { UiHost::MsgBox(texto, icono); };
    if (cbCONC->currentIndex() < 0) {
        aviso(QStringLiteral("Debe seleccionar un concepto de la lista."), UiHost::vbExclamation);
        return false;
    }
    const bool g = cbPGC->currentText() == QStringLiteral("G");
    if (g && TxtMotivos->text().trimmed().isEmpty()) {
        aviso(QStringLiteral("Usted selecionó como Obligacion G, entonces debe seleccionar un MOTIVO"),
              agregar ? UiHost::vbOKOnly : UiHost::vbExclamation);
        return false;
    }
    // A motive belongs only to obligation G.
    if (!g) TxtMotivos->clear();
    // By now the motive box has been emptied for a non-G obligation, even if this or a later check
    // refuses the save.
    if (!leer(txtPorc, v.porcentaje)) {
        aviso(QStringLiteral("Debe seleccionar un PORCENTAJE válido"), UiHost::vbOKOnly);
        return false;
    }
    if (!leer(txtBimp, v.base)) {
        aviso(QStringLiteral("Debe seleccionar una BASE IMPONIBLE válida"), UiHost::vbOKOnly);
        return false;
    }
    // A total that is not a number passes and is stored as 0.
    if (!leer(TxtValor, v.total)) v.total = 0;
    else if (v.total == 0) {
        // Example: an empty total box is stored as 0, while a total that reads as zero, such as
        // "0", is refused.
        aviso(QStringLiteral("Total debe ser mayor a cero."), UiHost::vbCritical);
        return false;
    }
    // cbID is read at cbCONC's position, so the two lists must have been filled in step.
    v.codigo = cbID->itemText(cbCONC->currentIndex());
    v.descripcion = cbCONC->currentText();
    v.porcentaje = VbFormat::Redondear(v.porcentaje, 2);
    v.base = VbFormat::Redondear(v.base, 2);
    v.total = VbFormat::Redondear(v.total, 2);
    // The globals change only after every check has passed; the save statements read the
    // obligation and motive from them.
    Global::gAdConPGC = cbPGC->currentText();
    Global::gAdConMotivo = TxtMotivos->text().trimmed();
    Global::gAdConBaseImp = dosDecimales(v.base);
    Global::gAdConPorcentaje = dosDecimales(v.porcentaje);
    Global::gAdConValor = dosDecimales(v.total);
    return true;
}

void FrmAdCon::PF_Guardar() {
    Valores v;
    if (!verificar(true, v)) return;
    // Set before the write, so it holds the new code even if the save then fails.
    Global::gAdConConcepto = v.codigo;
    const QVariant item = Global::gAdConItem;
    long filas = 0;
    bool duplicado = false;
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(kEntidad);
        // The test and the write are one unit: no other workstation adds the concept in between.
        EntityStore::Transaccion tx(cn);
        auto cuenta = [&](const QString& condicion) {
            cn->Sql = QStringLiteral("select count(idconceptos) as cont from itemliq where ") + condicion +
                      QStringLiteral(" and interno = ? and idconceptos = ? and iditem = ?");
            EntityStore::Recordset rs;
            cn->crearrs(rs, {interno, v.codigo, item});
            return Global::gFormat->EsNumero(rs.Fields(QStringLiteral("Cont")));
        };
        // A row of this concept with a positive total makes a duplicate. Otherwise any rows with
        // total 0 are taken over by an update that sets valor = 1, and with none a new row is
        // inserted with valor 0.
        duplicado = cuenta(QStringLiteral("total > 0")) > 0;
        if (!duplicado) {
            if (cuenta(QStringLiteral("total = 0")) > 0) {
                cn->Sql = QStringLiteral("update itemliq set idconceptos = ?, conceptos = ?, pgc = ?, motivo = ?, "
                                         "porcentaje = ?, porcentajeB = ?, baseimp = ?, total = ?, valor = 1 "
                                         "where interno = ? and idconceptos = ? and iditem = ?");
                filas = cn->Ejecutar({v.codigo, v.descripcion, Global::gAdConPGC, Global::gAdConMotivo, v.porcentaje,
                                      v.porcentaje, v.base, v.total, interno, v.codigo, item});
            } else {
                cn->Sql = QStringLiteral("insert into ITEMLIQ (iditem, idconceptos, conceptos, interno, PGC, motivo, "
                                         "porcentaje, porcentajeb, baseimp, total, valor) "
                                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
                filas = cn->Ejecutar({item, v.codigo, v.descripcion, interno, Global::gAdConPGC, Global::gAdConMotivo,
                                      v.porcentaje, v.porcentaje, v.base, v.total});
            }
            // Commit runs only when a row was written; a duplicate leaves the Transaccion without
            // a commit.
            tx.commit();
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral("Sección [QUENDA.FrmAdCon.PF_Guardar]")),
                       UiHost::vbCritical);
        return;
    }
    if (duplicado) {
        UiHost::MsgBox(QStringLiteral("El concepto ya esta ingresado en la liquidación"), UiHost::vbExclamation);
        return;
    }
    // filas is the count Ejecutar returned; terminar treats zero or less as a failure and keeps
    // the dialog open.
    terminar(filas);
}

void FrmAdCon::PF_Modificar() {
    Valores v;
    if (!verificar(false, v)) return;
    // The row is written for the item the window shows now, when the link provides it.
    if (enlace_.itemMostrado) Global::gAdConItem = static_cast<short>(enlace_.itemMostrado());
    long filas = 0;
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(kEntidad);
        EntityStore::Transaccion tx(cn);
        const QString asignaciones =
            QStringLiteral("update itemliq set idconceptos = ?, conceptos = ?, pgc = ?, motivo = ?, porcentaje = ?, "
                           "porcentajeB = ?, baseimp = ?, total = ?, valor = 1 where interno = ? and iditem = ? and ");
        // Ten values fill the eight set placeholders plus interno and iditem; the eleventh, added
        // below, fills the last condition.
        QVariantList valores{v.codigo, v.descripcion, Global::gAdConPGC, Global::gAdConMotivo, v.porcentaje,
                             v.porcentaje, v.base, v.total, interno, Global::gAdConItem};
        // The row chosen in the grid, by its key; without one, the rows of its former code.
        if (Global::gAdConClave.isValid() && !Global::gAdConClave.isNull()) {
            cn->Sql = asignaciones + QStringLiteral("clave = ?");
            valores << Global::gAdConClave;
        } else {
            // gAdConConcepto is not changed by verificar or this method, so it still holds the
            // code the row had before the edit.
            cn->Sql = asignaciones + QStringLiteral("idconceptos = ?");
            valores << Global::gAdConConcepto;
        }
        filas = cn->Ejecutar(valores);
        tx.commit();
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral("Sección [QUENDA.FrmAdCon.PF_Modificar]")),
                       UiHost::vbCritical);
        return;
    }
    terminar(filas);
}

void FrmAdCon::terminar(long filas) {
    if (filas <= 0) {
        // Both modes use this same refusal message.
        UiHost::MsgBox(QStringLiteral("No se puede agregar el nuevo concepto."), UiHost::vbCritical);
        return;
    }
    // The dialog closes first, then the item window is asked to show the item again, using the
    // shown item or else gAdConItem.
    Global::CerrarVentana(this);
    if (enlace_.verDetalle)
        enlace_.verDetalle(QString::number(enlace_.itemMostrado ? enlace_.itemMostrado() : Global::gAdConItem));
}

bool FrmAdCon::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        const int shift = VbKeys::Shift(k);
        // Every filtered key goes to Form_KeyDown first, so Escape closes the dialog from any of
        // these widgets.
        Form_KeyDown(codigo, shift);
        if (codigo == 0) return true;
        if (o == TxtMotivos) {
            TxtMotivos_KeyDown(codigo, shift);
            if (codigo == 0) return true;
        }
        int ascii = VbKeys::KeyAscii(k);
        // Enter in a combo is consumed after focus moves; other keys go on to the widget.
        if (o == cbCONC && ascii == VbKeys::vbKeyReturn) {
            cbCONC_KeyPress(ascii);
            return true;
        }
        if (o == cbPGC && ascii == VbKeys::vbKeyReturn) {
            cbPGC_KeyPress(ascii);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmAdCon::keyPressEvent(QKeyEvent* e) {
    // Keys that reach the dialog itself go through the same Form_KeyDown, and the event is
    // accepted when TeclaDelDialogo reports the key as used.
    if (VbKeys::TeclaDelDialogo(e, [this](int& c, int s) { Form_KeyDown(c, s); }))
        e->accept();
    else
        QDialog::keyPressEvent(e);
}
