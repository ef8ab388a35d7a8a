/*
 * Builds and runs the quote window for one interno: it lays out the header, value, liquidation,
 * concept and reference areas, then fills them from the caratula, personal, liqcero, itempresu and
 * itemref tables. The constructor runs armar, installs the key filter on every child and then
 * Form_Load, which reads user settings and calls CargarCaratula, Cargar and Cargar2 in that order.
 * Those loaders share the recordset rs_ and overwrite mSql, so each one reads what it needs before
 * the next query reuses them. Keys reach Form_KeyDown through eventFilter or keyPressEvent, and a
 * handler marks a key as handled by setting its code to 0. Escape saves the sending method and the
 * amount on account, then closes the window. The single open instance is tracked in unica.
 */
#include "output/FrmPresupuesto.h"

#include "app/ArchivosINI.h"
#include "app/ClCntrl.h"
#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "platform/AppError.h"
#include "platform/GrillaFlex.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The single open quote window. As a QPointer it becomes null by itself once the window is
// deleted, and closeEvent also clears it earlier, when the window closes.
QPointer<FrmPresupuesto> unica;

const QString kApp = QStringLiteral("QUENDA");
const QString kInternos = QStringLiteral("INTERNOS");
const QString kPersonal = QStringLiteral("PERSONAL");
// Two-decimal mask for the amounts; k6 is the six-decimal mask for exchange factors and the rate.
const QString k2 = QStringLiteral("00.00");
const QString k6 = QStringLiteral("00.000000");

QString formato(double valor, const QString& mascara) {
    return VbFormat::Formato(valor, mascara);
}

// A caption read back as a number: blank or not a number counts as 0.
double numero(const QString& texto) {
    return Global::gFormat->EsNumero(texto);
}

// A framed, right-aligned caption for a figure. It is parented to duenio, so Qt deletes it
// together with its owner.
QLabel* valor(QWidget* duenio, const char* nombre) {
    auto* l = new QLabel(duenio);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(72);
    return l;
}

// A right-aligned caption placed to the left of the widget it names.
QLabel* leyenda(QWidget* duenio, const QString& texto) {
    auto* l = new QLabel(texto, duenio);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Order matters here: armar must create every child before the filter loop runs, and Form_Load
// needs those widgets. WA_DeleteOnClose makes a close destroy the object, which is why Instancia
// creates a new window after the old one closes.
FrmPresupuesto::FrmPresupuesto(const QString& delInterno) : interno(delInterno) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FrmPresupuesto"));
    setWindowTitle(QStringLiteral("Presupuesto"));
    armar();
    // Only widgets that exist at this point get the filter; every widget is created in armar.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    Form_Load();
}

// A new window takes the interno current at that moment. Later calls return the open window
// unchanged, even when the hub's current interno has changed since.
FrmPresupuesto* FrmPresupuesto::Instancia() {
    if (!unica) unica = new FrmPresupuesto(Global::InternoActual());
    return unica;
}

// Never creates a window, unlike Instancia.
FrmPresupuesto* FrmPresupuesto::Existente() {
    return unica;
}

void FrmPresupuesto::armar() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(3);

    // Header: broker, interno, client, address and e-mail.
    auto* cabecera = new QGridLayout;
    // A read-only line edit rather than a label, so the broker's name can be selected but not
    // edited.
    LbDespachante = new QLineEdit(this);
    LbDespachante->setObjectName(QStringLiteral("LbDespachante"));
    LbDespachante->setReadOnly(true);
    LbCliente = new QLabel(this);
    LbCliente->setObjectName(QStringLiteral("LbCliente"));
    LbInterno = new QLabel(this);
    LbInterno->setObjectName(QStringLiteral("LbInterno"));
    LbCLIDOM = new QLabel(this);
    LbCLIDOM->setObjectName(QStringLiteral("LbCLIDOM"));
    TxtEmail = new QLineEdit(this);
    TxtEmail->setObjectName(QStringLiteral("TxtEmail"));
    for (QLabel* l : {LbCliente, LbInterno, LbCLIDOM})
        l->setFrameShape(QFrame::StyledPanel);
    cabecera->addWidget(leyenda(this, QStringLiteral("Despachante:")), 0, 0);
    cabecera->addWidget(LbDespachante, 0, 1);
    cabecera->addWidget(leyenda(this, QStringLiteral("Interno:")), 0, 2);
    cabecera->addWidget(LbInterno, 0, 3);
    cabecera->addWidget(leyenda(this, QStringLiteral("Cliente:")), 1, 0);
    cabecera->addWidget(LbCliente, 1, 1);
    cabecera->addWidget(leyenda(this, QStringLiteral("e-mail:")), 1, 2);
    cabecera->addWidget(TxtEmail, 1, 3);
    cabecera->addWidget(leyenda(this, QStringLiteral("Domicilio:")), 2, 0);
    // The address spans columns 1 to 3, which takes the full width of the header.
    cabecera->addWidget(LbCLIDOM, 2, 1, 1, 3);
    cabecera->setColumnStretch(1, 3);
    cabecera->setColumnStretch(3, 2);
    raiz->addLayout(cabecera);

    // Values, currency factors, rate and bases.
    auto* valores = new QGroupBox(this);
    auto* gv = new QGridLayout(valores);
    gv->setContentsMargins(4, 2, 4, 2);
    gv->setVerticalSpacing(2);
    LbFOB = valor(valores, "LbFOB");
    LbFlete = valor(valores, "LbFlete");
    LbSeguro = valor(valores, "LbSeguro");
    LbPaseFob = valor(valores, "LbPaseFob");
    LbPaseFlete = valor(valores, "LbPaseFlete");
    LbPaseSeguro = valor(valores, "LbPaseSeguro");
    LbAjInc = valor(valores, "LbAjInc");
    LbAjDed = valor(valores, "LbAjDed");
    LbBaseImp = valor(valores, "LbBaseImp");
    LbBaseIVA = valor(valores, "LbBaseIVA");
    TxtPase = new QLineEdit(valores);
    TxtPase->setObjectName(QStringLiteral("TxtPase"));
    TxtPase->setAlignment(Qt::AlignRight);
    // Row i pairs an amount with its change factor. pases holds const pointers, so addWidget needs
    // the const_cast.
    const std::pair<const char*, QLabel*> montos[] = {{"FOB:", LbFOB}, {"Flete:", LbFlete}, {"Seguro:", LbSeguro}};
    const QLabel* pases[] = {LbPaseFob, LbPaseFlete, LbPaseSeguro};
    for (int i = 0; i < 3; ++i) {
        gv->addWidget(leyenda(valores, QString::fromUtf8(montos[i].first)), i, 0);
        gv->addWidget(montos[i].second, i, 1);
        gv->addWidget(leyenda(valores, QStringLiteral("Pase:")), i, 2);
        gv->addWidget(const_cast<QLabel*>(pases[i]), i, 3);
    }
    // Columns 4 and 5 hold the two adjustments and the editable dollar rate. Columns 6 to 8 hold
    // the bases.
    gv->addWidget(leyenda(valores, QStringLiteral("Aj. Incluir:")), 0, 4);
    gv->addWidget(LbAjInc, 0, 5);
    gv->addWidget(leyenda(valores, QStringLiteral("Aj. Deducir:")), 1, 4);
    gv->addWidget(LbAjDed, 1, 5);
    gv->addWidget(leyenda(valores, QStringLiteral("Tipo de Cambio a Dólar :")), 2, 4);
    gv->addWidget(TxtPase, 2, 5);
    gv->addWidget(leyenda(valores, QStringLiteral("Base Imp.:")), 0, 6);
    gv->addWidget(LbBaseImp, 0, 7);
    gv->addWidget(leyenda(valores, QStringLiteral("(U$S)")), 0, 8);
    gv->addWidget(leyenda(valores, QStringLiteral("Base IVA.:")), 1, 6);
    gv->addWidget(LbBaseIVA, 1, 7);
    gv->addWidget(leyenda(valores, QStringLiteral("(U$S)")), 1, 8);
    raiz->addWidget(valores);

    auto* cuerpo = new QHBoxLayout;
    // Left: the liquidation by obligation and its totals.
    auto* izquierda = new QVBoxLayout;
    GrdLiq = new GrillaFlex(this);
    GrdLiq->setObjectName(QStringLiteral("GrdLiq"));
    izquierda->addWidget(GrdLiq, 1);
    auto* totales = new QGridLayout;
    LbGastosDespachoPeso = valor(this, "LbGastosDespachoPeso");
    LbGastosDespacho = valor(this, "LbGastosDespacho");
    lbTotalGARPes = valor(this, "lbTotalGARPes");
    lbTOTALGARDol = valor(this, "lbTOTALGARDol");
    lbTOTALCOBPes = valor(this, "lbTOTALCOBPes");
    lbTOTALCOBDol = valor(this, "lbTOTALCOBDol");
    // Each total row shows pesos first, then dollars. CargarCaratula fills all six labels.
    const std::tuple<const char*, QLabel*, QLabel*> filasTotales[] = {
        {"Total a PAGAR:", LbGastosDespachoPeso, LbGastosDespacho},
        {"a GARANTIZAR:", lbTotalGARPes, lbTOTALGARDol},
        {"a COBRAR:", lbTOTALCOBPes, lbTOTALCOBDol},
    };
    int f = 0;
    for (const auto& [texto, pesos, dolares] : filasTotales) {
        totales->addWidget(leyenda(this, QString::fromUtf8(texto)), f, 0);
        totales->addWidget(pesos, f, 1);
        totales->addWidget(dolares, f, 2);
        totales->addWidget(leyenda(this, QStringLiteral("(U$S)")), f, 3);
        ++f;
    }
    izquierda->addLayout(totales);
    cuerpo->addLayout(izquierda, 3);

    // Right: own concepts, references, amount on account and sending method.
    auto* derecha = new QVBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("(F6) - Conceptos:"), this);
    derecha->addWidget(titulo);
    Grd = new GrillaFlex(this);
    Grd->setObjectName(QStringLiteral("Grd"));
    derecha->addWidget(Grd, 1);
    auto* operativos = new QHBoxLayout;
    LbGastosOperativos = valor(this, "LbGastosOperativos");
    LbGastosOperativosDol = valor(this, "LbGastosOperativosDol");
    operativos->addWidget(leyenda(this, QStringLiteral("Gastos OPERATVOS:")));
    operativos->addWidget(LbGastosOperativos);
    operativos->addWidget(LbGastosOperativosDol);
    operativos->addWidget(leyenda(this, QStringLiteral("(U$S)")));
    derecha->addLayout(operativos);
    derecha->addWidget(new QLabel(QStringLiteral("(F5) - Referencias:"), this));
    Grd2 = new GrillaFlex(this);
    Grd2->setObjectName(QStringLiteral("Grd2"));
    derecha->addWidget(Grd2, 1);
    auto* pie = new QGridLayout;
    txtAcuenta = new QLineEdit(this);
    txtAcuenta->setObjectName(QStringLiteral("txtAcuenta"));
    txtAcuenta->setAlignment(Qt::AlignRight);
    pie->addWidget(leyenda(this, QStringLiteral("a cuenta:")), 0, 0);
    pie->addWidget(txtAcuenta, 0, 1);
    opOutLook = new QRadioButton(QStringLiteral("x Outlook"), this);
    opOutLook->setObjectName(QStringLiteral("opOutLook"));
    opSMTP = new QRadioButton(QStringLiteral("x SMTP"), this);
    opSMTP->setObjectName(QStringLiteral("opSMTP"));
    // This is only the default; Form_Load may clear it again from the saved FLAGS setting.
    opOutLook->setChecked(true);
    pie->addWidget(opOutLook, 1, 0);
    pie->addWidget(opSMTP, 1, 1);
    pie->addWidget(new QLabel(QStringLiteral("<--- Metodos de envio"), this), 1, 2);
    CbLineas = new QComboBox(this);
    CbLineas->setObjectName(QStringLiteral("CbLineas"));
    // Items are the texts "0" to "9". Form_Load selects the saved LINEA setting by its text, so a
    // saved value outside this list selects nothing new.
    for (int i = 0; i <= 9; ++i)
        CbLineas->addItem(QString::number(i));
    pie->addWidget(leyenda(this, QStringLiteral("Bajar Lineas (cm):")), 2, 0);
    pie->addWidget(CbLineas, 2, 1);
    cmdComent = new QPushButton(QStringLiteral("Comentarios"), this);
    cmdComent->setObjectName(QStringLiteral("cmdComent"));
    connect(cmdComent, &QPushButton::clicked, this, &FrmPresupuesto::cmdComent_Click);
    pie->addWidget(cmdComent, 2, 2);
    derecha->addLayout(pie);
    cuerpo->addLayout(derecha, 2);
    raiz->addLayout(cuerpo, 1);

    LbLeyenda = new QLabel(QStringLiteral("[F5] - Referencias - [F6] Conceptos - [F11] Enviar por Mail - [F12] Vista "
                                          "Previa - ESC Salir"),
                           this);
    LbLeyenda->setObjectName(QStringLiteral("LbLeyenda"));
    raiz->addWidget(LbLeyenda);
    // Inside the main window's area with its sub-window frame.
    resize(776, 470);
}

// ------------------------------------------------------------------ loading

void FrmPresupuesto::Form_Load() {
    // Any AppError thrown by this method or by the loaders it calls is reported with this method's
    // tag, and the pointer is then reset.
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        mVistaPrevia = false;
        // The rate control is linked to TxtPase only at the end of this method, after the box
        // already shows the saved rate.
        mCntrlPase = new ClCntrl(this);
        mCntrlPase->ObtenerDecimal();
        mCntrlEmail = new ClCntrl(this);
        mCntrlEmail->sLinkText(TxtEmail);
        mCntrlAcuenta = new ClCntrl(this);
        mCntrlAcuenta->sLinkText(txtAcuenta);

        // Neither option shows selected unless the message file was the last choice.
        if (UserSettings::GetSetting(kApp, QStringLiteral("FLAGS"), QStringLiteral("XOUTLOOK"),
                                     QStringLiteral("N")) == QLatin1String("S")) {
            opOutLook->setChecked(true);
        } else {
            // Qt ignores unchecking the checked button of an auto-exclusive group. Exclusivity is
            // therefore switched off around setChecked(false); opSMTP was never checked, so both
            // buttons end up clear.
            opOutLook->setAutoExclusive(false);
            opOutLook->setChecked(false);
            opOutLook->setAutoExclusive(true);
        }

        // A blank PASE falls back to 1.40, and that value is written back so later reads find it.
        mPase = UserSettings::GetSetting(kApp, QStringLiteral("PRESUPUESTO"), QStringLiteral("PASE"));
        if (mPase.trimmed().isEmpty()) {
            mPase = QStringLiteral("1.40");
            UserSettings::SaveSetting(kApp, QStringLiteral("PRESUPUESTO"), QStringLiteral("PASE"), mPase);
        }
        double pase = 0;
        // A rate that parses is shown with six decimals. One that does not parse is shown as
        // stored, and CargarCaratula then stops with a type error when it reads the box.
        TxtPase->setText(ValueKit::Coercer::LeerNumero(mPase, pase) ? formato(pase, k6) : mPase);

        mLinea = UserSettings::GetSetting(kApp, QStringLiteral("PRESUPUESTO"), QStringLiteral("LINEA"));
        // A blank LINEA becomes "0" and is saved the same way as PASE.
        if (mLinea.trimmed().isEmpty()) {
            mLinea = QStringLiteral("0");
            UserSettings::SaveSetting(kApp, QStringLiteral("PRESUPUESTO"), QStringLiteral("LINEA"), mLinea);
        }
        CbLineas->setCurrentText(mLinea);

        LbInterno->setText(interno);
        mCntrlPase->sLinkText(TxtPase);
        // The window sees the keys of its boxes before their control behaviours do.
        for (QWidget* w : {static_cast<QWidget*>(TxtPase), static_cast<QWidget*>(TxtEmail),
                           static_cast<QWidget*>(txtAcuenta)}) {
            // Qt calls the last installed filter first. Removing and reinstalling this filter
            // after the sLinkText links puts the window ahead of any filter those links installed.
            w->removeEventFilter(this);
            w->installEventFilter(this);
        }

        // CargarCaratula catches its own errors, so Cargar and Cargar2 still run. Errors from
        // those two reach the catch below.
        CargarCaratula();
        Cargar();
        Cargar2();
        UiHost::MousePointer(UiHost::vbArrow);
    } catch (const AppError& e) {
        UiHost::MsgBox(QStringLiteral("[Presupuesto.FrmMain.Load] ") + e.Description);
        UiHost::MousePointer(UiHost::vbArrow);
    }
}

// Fills the header, the values and bases, and the liquidation grid with its totals. It returns
// early, showing a message, when caratula has no row for the interno.
void FrmPresupuesto::CargarCaratula() {
    const ValueKit::Coercer& f = *Global::gFormat;
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
        mSql = QStringLiteral("select * from caratula where interno = ?");
        cn->Sql = mSql;
        if (!cn->crearrs(rs_, {interno})) {
            UiHost::MsgBox(QStringLiteral("No se encontro interno!"), UiHost::vbCritical);
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        // All caratula fields are copied into locals here, because the broker and client lookups
        // below reuse rs_ and replace its row.
        auto campo = [this](const char* nombre) { return rs_.Fields(QString::fromLatin1(nombre)); };
        const QString subregimen = f.EsNull(campo("idsubreg")).trimmed();
        const QString cuitDespachante = f.EsNull(campo("cuitdespaduana"));
        const QString cuitCliente = f.EsNull(campo("cuitcliente"));
        const QVariant fobCambio = campo("fobdivcambio"), fleteCambio = campo("fletedivcambio"),
                       seguroCambio = campo("segurodivcambio");
        const double flete = f.EsNumero(campo("fletedivisas")), seguro = f.EsNumero(campo("segurodivisas"));
        const QVariant ajusteDeducir = campo("ajustededucir"), ajusteIncluir = campo("ajusteincluir");
        const double aCuenta = f.EsNumero(campo("factura6"));

        // The sender address and server come from the SMTP section of the INI file each time a
        // quote loads.
        Global::gMailRemitente = ArchivosINI::LeerINI(QStringLiteral("SMTP"), QStringLiteral("EMAIL"), Global::gArchivoINI);
        Global::gMailServidor = ArchivosINI::LeerINI(QStringLiteral("SMTP"), QStringLiteral("SERVER"), Global::gArchivoINI);
        txtAcuenta->setText(f.EsNull(aCuenta));

        // Broker and client start empty, so a header without them never shows
        // (nor addresses) the ones of an earlier quote.
        LbDespachante->clear();
        LbCliente->clear();
        LbCLIDOM->clear();
        TxtEmail->clear();
        // The mail globals are cleared together with the header, so the names and address used for
        // sending always belong to this interno.
        Global::gMailNombreRemitente.clear();
        Global::gMailNombreDestinatario.clear();
        Global::gMailDestinatario.clear();
        auto personal = Global::gDAM->getDataConnectionByEntity(kPersonal);
        if (!cuitDespachante.isEmpty()) {
            personal->Sql = QStringLiteral("select nombre from despadu where cuit = ?");
            if (personal->crearrs(rs_, {cuitDespachante})) {
                LbDespachante->setText(f.EsNull(rs_.Fields(QStringLiteral("nombre"))));
                Global::gMailNombreRemitente = LbDespachante->text();
            }
            // Closed whether or not the lookup found a row, so the next query starts on a closed
            // recordset.
            rs_.Close();
        }
        if (!cuitCliente.isEmpty()) {
            personal->Sql = QStringLiteral("select nombre,domicilio,email from clientes where cuit = ?");
            if (personal->crearrs(rs_, {cuitCliente})) {
                LbCliente->setText(f.EsNull(rs_.Fields(QStringLiteral("nombre"))));
                Global::gMailNombreDestinatario = LbCliente->text();
                LbCLIDOM->setText(f.EsNull(rs_.Fields(QStringLiteral("domicilio"))));
                TxtEmail->setText(f.EsNull(rs_.Fields(QStringLiteral("email"))));
                Global::gMailDestinatario = TxtEmail->text();
            }
            rs_.Close();
        }
        LbInterno->setText(interno);

        // An interno without sub-item groups has a FOB of 0.
        cn->Sql = QStringLiteral("select coalesce(sum(fob),0) as total from groupsubitems where interno = ?");
        EntityStore::Recordset suma;
        cn->crearrs(suma, {interno});
        // Fields(0) is the summed total; coalesce turns "no rows" into 0 instead of null.
        LbFOB->setText(formato(f.EsNumero(suma.Fields(0)), k2));

        // A null change factor shows an empty caption. numero reads that caption as 0, so that
        // part adds nothing to the base.
        auto factor = [&f](const QVariant& v) { return v.isNull() ? QString() : formato(f.EsNumero(v), k6); };
        LbPaseFob->setText(factor(fobCambio));
        LbPaseFlete->setText(factor(fleteCambio));
        LbPaseSeguro->setText(factor(seguroCambio));
        LbFlete->setText(formato(flete, k2));
        LbSeguro->setText(formato(seguro, k2));

        // A header adjustment of 0 means the items carry their own (item 0 left out).
        auto ajuste = [&](const QVariant& deCaratula, const char* columna) {
            // Only a header value of exactly 0 triggers the item sum; a null or nonzero value goes
            // through EsNumero unchanged. For example, header 0 with items carrying 10 and 5 gives
            // 15.
            if (deCaratula.isNull() || f.EsNumero(deCaratula) != 0) return f.EsNumero(deCaratula);
            cn->Sql = QStringLiteral("select ") + QString::fromLatin1(columna) +
                      QStringLiteral(" as total from item where id<>0 and interno = ?");
            double total = 0;
            EntityStore::Lector l = cn->abrirLector({interno});
            while (l.Siguiente())
                total += f.EsNumero(l.Valor(0));
            return total;
        };
        LbAjDed->setText(formato(ajuste(ajusteDeducir, "ajusteded"), k2));
        LbAjInc->setText(formato(ajuste(ajusteIncluir, "ajusteinc"), k2));

        // The taxable base in dollars, from the values as shown.
        const double paseFob = numero(LbPaseFob->text());
        double base = numero(LbFOB->text()) * paseFob;
        // The check ignores case. For a sub-regime starting with EC or EG, flete and seguro are
        // left out, so the example above gives 1015.
        const QString grupo = subregimen.left(2).toUpper();
        if (grupo != QLatin1String("EC") && grupo != QLatin1String("EG"))
            base += numero(LbFlete->text()) * numero(LbPaseFlete->text()) +
                    numero(LbSeguro->text()) * numero(LbPaseSeguro->text());
        // Both adjustments are converted with the FOB factor, not with the flete or seguro factor.
        base += numero(LbAjInc->text()) * paseFob - numero(LbAjDed->text()) * paseFob;
        LbBaseImp->setText(formato(base, k2));

        // If the rate in the box does not parse, the throw lands in the catch below before the
        // grid is cleared. The liquidation grid, the totals and the IVA base then keep their
        // previous contents.
        double cambio = 0;
        if (!ValueKit::Coercer::LeerNumero(TxtPase->text(), cambio))
            throw AppError::TiposNoCoinciden(QStringLiteral("FrmPresupuesto"));

        GrdLiq->Vaciar();
        GrdLiq->setCols(4);
        GrdLiq->setFixedRows(1);
        // Row 0 is the fixed header and row 1 a blank placeholder; AddItem appends after it.
        GrdLiq->setRows(2);
        const QString titulos[] = {QStringLiteral("Concepto"), QStringLiteral("PGC"), QStringLiteral("Peso"),
                                   QStringLiteral("Dolar")};
        for (int c = 0; c < 4; ++c)
            GrdLiq->setTextMatrix(0, c, titulos[c]);

        // To pay, to guarantee, to collect; the bases ("###...") never show.
        cn->Sql = QStringLiteral("select concepto,pgc,valor from liqcero where substr(idconcepto,1,3) <> '###' "
                                 "and interno = ? order by pgc desc nulls last, concepto");
        // Every liqcero valor is taken as dollars and converted to pesos at the box's rate. For
        // example, 100 dollars at a rate of 1.40 gives 140 pesos.
        double pagarPes = 0, pagarDol = 0, garPes = 0, garDol = 0, cobPes = 0, cobDol = 0;
        bool conFilas = false;
        EntityStore::Lector l = cn->abrirLector({interno});
        while (l.Siguiente()) {
            conFilas = true;
            const QString pgc = l.Texto(1);
            const double dolares = f.EsNumero(l.Valor(2));
            const double pesos = dolares * cambio;
            // Rows whose pgc is not P, G or C are listed in the grid but not added to any total.
            if (pgc == QLatin1String("P")) {
                pagarPes += pesos;
                pagarDol += dolares;
            } else if (pgc == QLatin1String("G")) {
                garPes += pesos;
                garDol += dolares;
            } else if (pgc == QLatin1String("C")) {
                cobPes += pesos;
                cobDol += dolares;
            }
            GrdLiq->AddItem({l.Texto(0), pgc, formato(pesos, k2), formato(dolares, k2)});
        }
        l.Cerrar();
        if (conFilas) {
            // The placeholder row is removed only when rows were added. An empty liquidation keeps
            // one blank row, and every total shows 0.
            GrdLiq->RemoveItem(1);
            GrdLiq->setRow(1);
            GrdLiq->SeleccionarFila();
        }
        LbGastosDespachoPeso->setText(formato(pagarPes, k2));
        LbGastosDespacho->setText(formato(pagarDol, k2));
        lbTotalGARPes->setText(formato(garPes, k2));
        lbTOTALGARDol->setText(formato(garDol, k2));
        lbTOTALCOBPes->setText(formato(cobPes, k2));
        lbTOTALCOBDol->setText(formato(cobDol, k2));
        // Column widths are given in twips.
        const int anchos[] = {2500, 400, 800, 800};
        for (int c = 0; c < 4; ++c)
            GrdLiq->setColWidthTwips(c, anchos[c]);

        cn->Sql = QStringLiteral("select valor from liqcero where idconcepto = '###baseiva' and interno = ?");
        EntityStore::Recordset iva;
        // Shows "0" when the interno has no ###baseiva row.
        LbBaseIVA->setText(cn->crearrs(iva, {interno}) ? formato(f.EsNumero(iva.Fields(0)), k2) : QStringLiteral("0"));
    } catch (const AppError& e) {
        UiHost::MsgBox(QStringLiteral("[Presupuesto.CargarCaratula] ") + e.Description);
    }
}

// Lists the office's own concepts and totals them in pesos and dollars. It uses the same
// placeholder-row layout as the liquidation grid and has no error handling of its own.
void FrmPresupuesto::Cargar() {
    const ValueKit::Coercer& f = *Global::gFormat;
    Grd->Vaciar();
    Grd->setCols(3);
    Grd->setFixedRows(1);
    Grd->setRows(2);
    Grd->setTextMatrix(0, 0, QStringLiteral("Concepto"));
    Grd->setTextMatrix(0, 1, QStringLiteral("Pesos"));
    Grd->setTextMatrix(0, 2, QStringLiteral("Dolar"));
    auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
    mSql = QStringLiteral("select concepto,valorpeso,valordolar from itempresu where interno = ? order by concepto");
    cn->Sql = mSql;
    double pesos = 0, dolares = 0;
    if (cn->crearrs(rs_, {interno})) {
        for (; !rs_.Eof(); rs_.MoveNext()) {
            const double p = f.EsNumero(rs_.Fields(1)), d = f.EsNumero(rs_.Fields(2));
            Grd->AddItem({f.EsNull(rs_.Fields(0)), formato(p, k2), formato(d, k2)});
            pesos += p;
            dolares += d;
        }
        // crearrs succeeded, so rows were added and the blank placeholder can go. When the query
        // finds nothing, the blank row stays and both totals are 0.
        Grd->RemoveItem(1);
    }
    LbGastosOperativos->setText(formato(pesos, k2));
    LbGastosOperativosDol->setText(formato(dolares, k2));
    const int anchos[] = {2500, 800, 800};
    for (int c = 0; c < 3; ++c)
        Grd->setColWidthTwips(c, anchos[c]);
    Grd->SeleccionarFila();
}

// References have no header row and no placeholder. Rows are appended from row 0, and the first
// row is selected only when some exist. Values are shown trimmed and not formatted.
void FrmPresupuesto::Cargar2() {
    const ValueKit::Coercer& f = *Global::gFormat;
    Grd2->Vaciar();
    Grd2->setCols(2);
    Grd2->setFixedRows(0);
    auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
    mSql = QStringLiteral("select referencia,valor from itemref where interno = ? order by referencia");
    cn->Sql = mSql;
    if (cn->crearrs(rs_, {interno})) {
        for (; !rs_.Eof(); rs_.MoveNext())
            Grd2->AddItem({f.EsNull(rs_.Fields(0)), f.EsNull(rs_.Fields(1)).trimmed()});
        Grd2->setRow(0);
        Grd2->SeleccionarFila();
    }
    Grd2->setColWidthTwips(0, 2500);
    Grd2->setColWidthTwips(1, 1500);
}

// ------------------------------------------------------------------ saving and closing

void FrmPresupuesto::GrabarACuenta() {
    try {
        UserSettings::SaveSetting(kApp, QStringLiteral("FLAGS"), QStringLiteral("XOUTLOOK"),
                                  opOutLook->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        // Blank or not a number stores 0; the amount is kept with two decimals.
        const double monto = VbFormat::Redondear(numero(txtAcuenta->text()), 2);
        auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
        cn->Sql = QStringLiteral("update caratula set factura6 = ? where interno = ?");
        cn->Ejecutar({monto, interno});
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                       QStringLiteral(" - sección [QUENDA.frmPresupuesto.]"));
    }
}

// Setting KeyCode to 0 tells the callers that the key was handled. F5 and F6 hand the grid
// handlers a copy of the key code, so whatever those handlers do to it cannot change the caller's
// code.
void FrmPresupuesto::Form_KeyDown(int& KeyCode, int Shift) {
    switch (KeyCode) {
    case VbKeys::vbKeyEscape:
        KeyCode = 0;
        // Saving comes before closing, while the window's widgets are still in place.
        GrabarACuenta();
        Descargar();
        break;
    case VbKeys::vbKeyF5:
        KeyCode = 0;
        {
            int f5 = VbKeys::vbKeyF5;
            Grd2_KeyDown(f5, Shift);
        }
        break;
    case VbKeys::vbKeyF6:
        KeyCode = 0;
        {
            int f6 = VbKeys::vbKeyF6;
            Grd_KeyDown(f6, Shift);
        }
        break;
    case VbKeys::vbKeyF11:
        // Swallowed as well, so that the key is not handled a second time by the window.
        KeyCode = 0;
        SENDEMAIL();
        break;
    case VbKeys::vbKeyF12:
        KeyCode = 0;
        SENDPREVW();
        break;
    default:
        break;
    }
}

// Runs the same save-then-close path as Escape. It always reports that it handled the close.
bool FrmPresupuesto::CerrarComoEscape() {
    int escape = VbKeys::vbKeyEscape;
    Form_KeyDown(escape, 0);
    return true;
}

void FrmPresupuesto::Descargar() {
    // When the window sits in a sub-window frame, the frame is closed so the whole sub-window
    // goes, not just its contents.
    QWidget* w = marco_ ? static_cast<QWidget*>(marco_) : this;
    w->close();
}

// A closed window counts as gone at once, even before Qt deletes it.
void FrmPresupuesto::closeEvent(QCloseEvent* e) {
    e->accept();
    // Cleared only if this window is the recorded one, so another instance is never forgotten.
    if (unica == this) unica = nullptr;
}

// The window sees every key before the focused control; then the grids' Delete
// and Enter in the rate box. A database failure is reported and the window goes on.
bool FrmPresupuesto::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        const int shift = VbKeys::Shift(k);
        // A key with no code of its own (punctuation) starts at 0: only a handler zeroing a code swallows it.
        const bool conCodigo = codigo != 0;
        // If the window was destroyed inside Form_KeyDown, the event is consumed without touching
        // any member.
        QPointer<FrmPresupuesto> sigue(this);
        try {
            Form_KeyDown(codigo, shift);
            if (!sigue) return true;
            if (conCodigo && codigo == 0) return true;
            // Form_KeyDown leaves Delete alone. Delete is consumed here only when it comes from
            // one of the three grids; in any other widget it reaches the widget as usual.
            if (codigo == VbKeys::vbKeyDelete) {
                if (o == Grd) Grd_KeyDown(codigo, shift);
                if (o == Grd2) Grd2_KeyDown(codigo, shift);
                if (o == GrdLiq) LP_DEL_CONCEPTO();
                if (o == Grd || o == Grd2 || o == GrdLiq) return true;
            }
            int ascii = VbKeys::KeyAscii(k);
            // Enter in the rate box is passed on to the box after TxtPase_KeyPress runs, because
            // this path does not consume the event.
            if (o == TxtPase && ascii == VbKeys::vbKeyReturn) TxtPase_KeyPress(ascii);
        } catch (const AppError& error) {
            UiHost::MousePointer(UiHost::vbArrow);
            UiHost::MsgBox(error.Description, UiHost::vbCritical);
            // After an error the key is consumed, so the focused control never sees it.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Handles keys that reach the window itself rather than a filtered child. A key that was handled,
// or whose handler failed, is accepted here. Any other key goes to QWidget, which ignores it and
// lets it travel to the parent.
void FrmPresupuesto::keyPressEvent(QKeyEvent* e) {
    int codigo = VbKeys::KeyCode(e);
    try {
        Form_KeyDown(codigo, VbKeys::Shift(e));
    } catch (const AppError& error) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(error.Description, UiHost::vbCritical);
        codigo = 0;
    }
    if (codigo == 0) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void FrmPresupuesto::setVisible(bool visible) {
    // Shown by the hub: inside the main window's area, at its top-left corner.
    if (visible && !mostrando_ && !marco_ && FrmPrincipal::Existente()) {
        mostrando_ = true;
        marco_ = FrmPrincipal::MostrarTarea(this);
        mostrando_ = false;
        if (marco_) {
            marco_->move(0, 0);
            return;
        }
    }
    QWidget::setVisible(visible);
}
