// The item window: placement, loading, moving between items and closing.
#include "liquidation/FrmVerItem.h"

#include "app/ClCntrl.h"
#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "app/ModGif.h"
#include "app/ModTablas.h"
#include "assembly/CorridaArmado.h"
#include "components/StoreLink.h"
#include "components/SupplyLedger.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "internos/FrmDetalleInterno.h"
#include "liquidation/ClassLiquidacion.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <cmath>

namespace {

QPointer<FrmVerItem> unica;

const QString kInternos = QStringLiteral("INTERNOS");

// While a liquidation concept changed and item 0 has not computed the totals
// again the window does not close: says so, true when it stays open.
bool avisarRecalculoPendiente() {
    if (!Global::gRecalcularLiquidacion) return false;
    UiHost::MsgBox(QStringLiteral("Se modifico algun concepto de liquidación, \n\n"
                                  "debe ir al item 0 (cero) para calcular y actualizar los totales."),
                   UiHost::vbExclamation);
    return true;
}

// Puts the focus back where it was before the window was disabled.
void devolverFoco(const QPointer<QWidget>& foco) {
    if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus(Qt::OtherFocusReason);
}

} // namespace

std::function<void(FrmVerItem&, const QString&)> FrmVerItem::AlEntrarEnPaso;
std::function<bool(FrmVerItem&, int)> FrmVerItem::AlGrabarItem;
std::function<std::unique_ptr<PreguntaAEC>(QWidget*)> FrmVerItem::CrearPreguntaAEC;

FrmVerItem* FrmVerItem::Instancia() {
    if (unica) {
        // Open already: brought forward as it is.
        FrmPrincipal::MostrarTarea(unica);
        return unica;
    }
    unica = new FrmVerItem(Global::InternoActual());
    // Placed (and visible) before it loads: a question the first display asks
    // has its window to sit on.
    unica->colocar();
    unica->Form_Load();
    if (unica) {
        unica->conectar();
        // Its first activation counts only now: item 0's first display has seen the hub's options.
        unica->Form_Activate();
    }
    return unica;
}

FrmVerItem* FrmVerItem::Existente() {
    return unica;
}

FrmVerItem::FrmVerItem(const QString& interno) : interno_(interno) {
    setAttribute(Qt::WA_DeleteOnClose);
    construir();
    conectarEdicion();
    // The print button follows the item number from the start.
    connect(TxtItem, &QLineEdit::textChanged, this, [this] { TxtItem_Change(); });
    TxtItem_Change();
    // Only the boxes the item save writes take typing: anything else typed would be dropped.
    const std::initializer_list<QLineEdit*> grabados = {
        TxtItem,      TxtNaladisa,  TxtLista,  TxtEstadoMerc, TxtTotKgNeto, TxtIdpais,   OLDTxtInsCons, txtConsumo,
        TxtIdproc,    TxtAjusteInc, txtAjusteDed, TxtReg,     txtTipoItem,  TxtStan,     txtItComExt,   txtItemAsociado,
        TxtCOEF};
    for (QLineEdit* c : findChildren<QLineEdit*>())
        if (std::find(grabados.begin(), grabados.end(), c) == grabados.end()) c->setReadOnly(true);
}

FrmVerItem::~FrmVerItem() {
    if (unica == this) unica = nullptr;
}

void FrmVerItem::colocar() {
    marco_ = FrmPrincipal::MostrarTarea(this);
    if (marco_) {
        // The whole area from its top-left corner (1 twip is less than a pixel).
        QMdiArea* area = marco_->mdiArea();
        marco_->setGeometry(area->viewport()->rect());
    } else {
        move(0, 0);
        resize(1000, 720);
    }
}

// ------------------------------------------------------------------ loading

void FrmVerItem::Form_Load() {
    try {
        Global::LlenarOpciones(cboOpcionIVA, cboOpcionesGanancias);
        cboOpcionIVA->setCurrentIndex(-1);
        cboOpcionesGanancias->setCurrentIndex(-1);

        Global::gMarcarCambiosCaratula = false;
        mHabilitaNaladisa = mHabilitaLista = mHabilitaKgNeto = mHabilitaPais = mHabilitaProcedencia = true;
        mHabilitaAjusteInc = mHabilitaAjusteDed = true;

        ControlTag::SetTag(Scr, QStringLiteral("0"));

        // The interno's decree options before the first display, so that
        // item 0's liquidation uses this interno's and not the last run's.
        auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
        const std::pair<const char*, QString*> decretos[] = {{"1439/96", &Global::gDto1439},
                                                             {"1439/96A1", &Global::gDto1439AI},
                                                             {"D1330/04A6", &Global::gD1330A6},
                                                             {"D1330/04A7", &Global::gD1330A7},
                                                             {"D1330/04A8", &Global::gD1330A8}};
        for (const auto& [flag, opcion] : decretos)
            opcion->clear();
        for (const auto& [flag, opcion] : decretos) {
            cn->Sql = QStringLiteral("select valor from sysflag where interno = ? and flag = ? and item = 0");
            EntityStore::Recordset rs;
            if (cn->crearrs(rs, {interno_, QString::fromLatin1(flag)}))
                *opcion = ValueKit::Coercer().EsNull(rs.Fields(QStringLiteral("valor"))).trimmed();
        }

        cn->Sql = QStringLiteral("select count(*) as c from item where interno = ? and id <> 0");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {interno_});
        const double c = ValueKit::Coercer().EsNumero(rs.Fields(QStringLiteral("c")));
        rs.Close();
        lbTotItems->setText(QString::number(c, 'f', 0));
        // The scroll bar counts in 16 bits.
        if (c > 32767) throw AppError::Desbordamiento(QStringLiteral("QUENDA.frmVerItem"));
        Scr->setValue(0);
        Scr->setMaximum(static_cast<int>(c));
        LbPos->setText(QStringLiteral("00/") + QString::number(static_cast<int>(c)));
        VerDetalleITEM(QStringLiteral("0"));

        enlazar();

        // The supplies component is optional: the window works without it.
        try {
            if (!Global::go_SupplyLedger) {
                // Made by the one factory the assembly run uses too.
                auto ledger = CorridaArmado::CrearLedger ? CorridaArmado::CrearLedger() : nullptr;
                if (!ledger) throw AppError::ObjetoNoEstablecido(QStringLiteral("go_SupplyLedger"));
                ledger->setVincularDatos(Global::gStoreLink2.get());
                ledger->Interno = interno_;
                Global::go_SupplyLedger = std::move(ledger);
            } else {
                Global::go_SupplyLedger->Interno = interno_;
            }
        } catch (...) {
        }

        sTab->setTabEnabled(kCancelaciones,
                            ModGif::SubregimenGrupo1(mSubregimen) || ModTablas::SubregimenGrupo2(mSubregimen));
        sTab->setTabEnabled(kOncca, mSubregimen.left(2) == QStringLiteral("EC"));
        cargado_ = true;
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral("Sección [QUENDA.frmVerItem.form_load]::") +
                                                          e.Source),
                       UiHost::vbCritical);
    }
}

// The eighteen linked text boxes, in the window's order.
void FrmVerItem::enlazar() {
    for (QLineEdit* c : {TxtItem, TxtNaladisa, TxtLista, TxtEstadoMerc, TxtTotKgNeto, TxtIdpais, TxtIdproc,
                         TxtAjusteInc, txtAjusteDed, TxtCodPror, txtTipoItem, TxtReg, TxtStan, TxtCOEF,
                         OLDTxtInsCons, txtConsumo, txtItComExt, txtItemAsociado}) {
        auto* o = new ClCntrl(this);
        o->sLinkText(c);
        controles_.push_back(o);
    }
}

// After loading: the handlers that move between items and pages, and the
// window's own key filter, installed last so that it sees every key first.
void FrmVerItem::conectar() {
    conectarCampos();
    connect(Scr, &QScrollBar::valueChanged, this, [this] { Scr_Change(); });
    connect(sTab, &QTabWidget::currentChanged, this, [this] { sTab_Click(); });
    connect(cmdBuscarItem, &QPushButton::clicked, this, [this] { cmdBuscarItem_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    // A user's toggle, by mouse or Space; never a value set by code.
    connect(chkMineria, &QCheckBox::clicked, this, [this] { chkMineria_MouseUp(); });
    if (marco_)
        connect(marco_->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            if (w && w == marco_) Form_Activate();
        });
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);
}

// ------------------------------------------------------------------ keys

bool FrmVerItem::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick && o == lstVCancel->viewport()) lstVCancel_DblClick();
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        const bool pagina = codigo == VbKeys::vbKeyPageUp || codigo == VbKeys::vbKeyPageDown;
        if (e->type() == QEvent::KeyRelease) {
            // One move per key released; the repeats of a held key move nothing.
            if (pagina && !k->isAutoRepeat()) Form_KeyUp(codigo, VbKeys::Shift(k));
            return pagina || QWidget::eventFilter(o, e);
        }
        // The press belongs to the move: a focused list does not page as well.
        if (pagina) return true;
        // The window's key preview first, then the control's own handler.
        if (codigo != 0) {
            const int shift = VbKeys::Shift(k);
            Form_KeyDown(codigo, shift);
            if (codigo == 0) return true;
            if (o == lstVCancel) {
                lstVCancel_KeyDown(codigo, shift);
                if (codigo == 0) return true;
            }
            if (o == TxtLista) {
                TxtLista_KeyDown(codigo, shift);
                if (codigo == 0) return true;
            }
        }
        if (o == sTab->tabBar()) {
            const bool conCodigo = codigo != 0;
            sTab_KeyDown(codigo, VbKeys::Shift(k));
            if (conCodigo && codigo == 0) return true;
        }
        if (o == TxtItem) {
            int ascii = VbKeys::KeyAscii(k);
            if (ascii != 0) {
                TxtItem_KeyPress(ascii);
                if (ascii == 0) return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void FrmVerItem::Form_KeyUp(int KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyPageUp)
        mover(-1);
    else if (KeyCode == VbKeys::vbKeyPageDown)
        mover(+1);
}

// Page Up and Page Down: the window is disabled while the item left is saved
// and the next one shown. A save that fails keeps the item on screen.
void FrmVerItem::mover(int paso) {
    QPointer<QWidget> foco = QApplication::focusWidget();
    QPointer<FrmVerItem> yo(this);
    setEnabled(false);
    const int actual = Scr->value();
    const int destino = actual + paso;
    if (destino >= 0 && destino <= Scr->maximum() && GrabarItem(actual)) {
        if (!yo) return;
        // The change finds the window disabled and does not save again; the
        // display enables it when it ends.
        Scr->setValue(destino);
    }
    if (!yo) return;
    setEnabled(true);
    devolverFoco(foco);
}

void FrmVerItem::mostrarPosicion(int valor) {
    LbPos->setText(VbFormat::Formato(valor, QStringLiteral("00")) + QLatin1Char('/') +
                   VbFormat::Formato(Scr->maximum(), QStringLiteral("00")));
}

void FrmVerItem::Scr_Change() {
    const int valor = Scr->value();
    const QString posicionAntes = LbPos->text();
    mostrarPosicion(valor);
    // Not from Page Up or Page Down: the item on screen is saved here first.
    if (isEnabled()) {
        const int anterior = ControlTag::Tag(Scr).toInt();
        if (!GrabarItem(anterior)) {
            volverAlItem(anterior);
            LbPos->setText(posicionAntes);
            return;
        }
    }
    VerDetalleITEM(QString::number(valor));
    ControlTag::SetTag(Scr, QString::number(valor));
}

void FrmVerItem::volverAlItem(int item) {
    const QSignalBlocker quieto(Scr);
    Scr->setValue(item);
    const QSignalBlocker texto(TxtItem);
    TxtItem->setText(QString::number(item));
    TxtItem_Change();
}

void FrmVerItem::TxtItem_KeyPress(int& KeyAscii) {
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    double numero = 0;
    if (!ValueKit::Coercer::LeerNumero(TxtItem->text(), numero)) return;
    if (numero < 0 || numero > Scr->maximum()) return;
    // Halves go to the even number; the value the scroll bar has already changes nothing.
    Scr->setValue(static_cast<int>(std::nearbyint(numero)));
    TxtItem->setSelection(0, static_cast<int>(TxtItem->text().size()));
}

void FrmVerItem::TxtItem_Change() {
    double numero = 0;
    if (!ValueKit::Coercer::LeerNumero(TxtItem->text(), numero)) numero = 0;
    CmdPrint->setEnabled(!(Scr->value() == 0 && numero == 0));
}

void FrmVerItem::sTab_Click() {
    const int pagina = sTab->currentIndex();
    // These pages show what the display fills: the item is shown again, unsaved edits replaced.
    if (pagina == kSubitems || pagina == kLiquidacion || pagina == kCancelaciones)
        VerDetalleITEM(QString::number(Scr->value()));
    else if (pagina == kInformacion)
        GridInf->setFocus(Qt::TabFocusReason);
    else if (pagina == kVentajas)
        LstVentajas->setFocus(Qt::TabFocusReason);
}

// F6 on the tab strip goes into the list of the page shown.
void FrmVerItem::sTab_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyF6) return;
    if (sTab->currentIndex() == kInformacion)
        GridInf->setFocus(Qt::TabFocusReason);
    else if (sTab->currentIndex() == kVentajas)
        LstVentajas->setFocus(Qt::TabFocusReason);
}

// ------------------------------------------------------------------ saving and closing

// Escape's path: saves the item shown, closes the window and checks the
// interno's countries. False when the window stays open.
bool FrmVerItem::CerrarComoEscape() {
    if (avisarRecalculoPendiente()) return false;
    if (!GrabarItem(Scr->value())) return false;
    GrdLiq->setRowCount(0);
    const QString interno = interno_;
    descargar();
    if (unica == this) return false;
    QString revisar = interno;
    FrmDetalleInterno::ComprobarInterno(revisar);
    return true;
}

void FrmVerItem::descargar() {
    descargando_ = true;
    if (enCierre_) return;
    QWidget* w = marco_ ? static_cast<QWidget*>(marco_) : this;
    w->close();
}

// The close box saves the item shown first; a failed save keeps the window open.
void FrmVerItem::closeEvent(QCloseEvent* e) {
    if (!descargando_) {
        if (avisarRecalculoPendiente()) {
            e->ignore();
            return;
        }
        enCierre_ = true;
        const bool grabado = GrabarItem(Scr->value());
        enCierre_ = false;
        if (!grabado) {
            e->ignore();
            return;
        }
    }
    descargando_ = true;
    Form_Unload();
    if (unica == this) unica = nullptr;
    e->accept();
}

void FrmVerItem::Form_Unload() {
    mLiquidacion.reset();
    pregunta_.reset();
    if (auto* hub = FrmDetalleInterno::Existente()) hub->VerDatos(interno_);
}
