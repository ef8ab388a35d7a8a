/*
 * A modal dialog for choosing a tariff position, opened through Elegir. Enter in TxtNcm runs
 * llenar, which lists the positions starting with the typed text in LstNCM and makes row 0
 * current. Each change of current row runs MostrarDatos, which shows the description and suffixes
 * and, through leerAtributos, stores the position's attributes in the Global gPosicion variables.
 * Enter in the list runs Seleccionar, which stores the chosen text in gPosicionSeleccionada,
 * rereads its attributes and accepts. Elegir clears the globals beforehand and reports whether a
 * position was chosen.
 */
#include "nomenclator/FrmPosicion.h"

#include "app/ClCntrl.h"
#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "nomenclator/Posicion.h"
#include "platform/AppError.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStringListModel>

namespace {

// Every read in this dialog uses the NCM connection from gDAM.
EntityStore::ConnectionPtr ncm() {
    return Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
}

// A suffix line: the code padded to five characters, then its text.
QString lineaSufijo(const EntityStore::Recordset& rs) {
    // Both parts are trimmed and the code is padded but not cut: "AB" and "Caja" give "AB   Caja",
    // and a code longer than five characters is kept whole.
    return Texto::Trim(Global::gFormat->EsNull(rs.Fields(QStringLiteral("sufijo")))).leftJustified(5, QLatin1Char(' ')) +
           Texto::Trim(Global::gFormat->EsNull(rs.Fields(QStringLiteral("detalle"))));
}

// Resets the six attributes that leerAtributos sets, clearing the strings and setting the flags to
// false.
void limpiarAtributos() {
    Global::gPosicionUnidadEstadistica.clear();
    Global::gPosicionUnidadDerEsp.clear();
    Global::gPosicionPoseeLAPI = Global::gPosicionReintegro = false;
    Global::gPosicionSegElectrica = Global::gPosicionProhibicion = false;
}

} // namespace

FrmPosicion::FrmPosicion(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPosicion"));
    setWindowTitle(QStringLiteral("Buscar Posición"));
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPointSizeF(8.25);
    setFont(fuente);

    TxtNcm = new QLineEdit(this);
    TxtNcm->setObjectName(QStringLiteral("TxtNcm"));
    // Typing is capped at 15 characters.
    TxtNcm->setMaxLength(15);

    modelo_ = new QStringListModel(this);
    LstNCM = new QListView(this);
    LstNCM->setObjectName(QStringLiteral("LstNCM"));
    LstNCM->setModel(modelo_);
    LstNCM->setUniformItemSizes(true);
    LstNCM->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstNCM->setSelectionMode(QAbstractItemView::SingleSelection);
    // A fixed-pitch font keeps the padded suffix codes and their texts lined up in columns.
    QFont fija(QStringLiteral("Courier New"));
    fija.setStyleHint(QFont::Monospace);
    fija.setPointSizeF(9);
    LstNCM->setFont(fija);

    LbDescripcion = new QPlainTextEdit(this);
    LbDescripcion->setObjectName(QStringLiteral("LbDescripcion"));
    LbDescripcion->setReadOnly(true);

    LstSufijos = new QListWidget(this);
    LstSufijos->setObjectName(QStringLiteral("LstSufijos"));
    LstSufijos->setFont(fija);

    auto* capa = new QGridLayout(this);
    capa->addWidget(new QLabel(QStringLiteral("Posición:"), this), 0, 0);
    capa->addWidget(TxtNcm, 0, 1);
    // The position list spans both rows on the left, with the description above the suffixes on
    // the right. Column 2 stretches three times as much as column 1, and the suffix row twice as
    // much as the description row.
    capa->addWidget(LstNCM, 1, 0, 2, 2);
    capa->addWidget(LbDescripcion, 1, 2);
    capa->addWidget(LstSufijos, 2, 2);
    capa->setColumnStretch(1, 1);
    capa->setColumnStretch(2, 3);
    capa->setRowStretch(1, 1);
    capa->setRowStretch(2, 2);
    setTabOrder(TxtNcm, LstNCM);
    // As wide as a dialog may open beside the main window.
    resize(FrmPrincipal::MaximoDialogo().width(), 460);

    // Form_Load: the suffix list gets the shared list behaviour.
    oSufijos = new ClCntrl(this);
    oSufijos->sLinkListBox(LstSufijos);

    // The shown position follows the current row, however it changed.
    connect(LstNCM->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        // Also reached through llenar's SeleccionarFila(0), so a new search shows its first row's
        // data. An invalid index, such as one left after the model is cleared, is ignored.
        if (i.isValid()) MostrarDatos(i.data().toString());
    });
    // Installed after the links, so the window sees its controls' keys first.
    TxtNcm->installEventFilter(this);
    LstNCM->installEventFilter(this);
    LstSufijos->installEventFilter(this);
}

FrmPosicion::~FrmPosicion() = default;

int FrmPosicion::Cantidad() const {
    return modelo_->rowCount();
}

int FrmPosicion::FilaSeleccionada() const {
    const QModelIndexList sel = LstNCM->selectionModel()->selectedRows();
    // Returns -1 when nothing is selected.
    return sel.isEmpty() ? -1 : sel.first().row();
}

QString FrmPosicion::TextoSeleccionado() const {
    const int fila = FilaSeleccionada();
    return fila < 0 ? QString() : modelo_->index(fila).data().toString();
}

void FrmPosicion::SeleccionarFila(int fila) {
    // Out-of-range rows are ignored, so calling it on an empty list does nothing.
    if (fila < 0 || fila >= Cantidad()) return;
    LstNCM->setCurrentIndex(modelo_->index(fila));
}

bool FrmPosicion::llenar(const QString& mensajeSinFilas) {
    UiHost::MousePointer(UiHost::vbHourglass);
    // The list is emptied first, so a search that finds nothing leaves it empty.
    modelo_->setStringList({});
    EntityStore::Recordset rs;
    auto cn = ncm();
    const bool hay = Posicion::LeerPorComienzo(
        *cn, Posicion::ExpresionPosicion() + QStringLiteral(" as ncm"),
        Texto::PatronLike(TxtNcm->text(), Texto::Like::ComienzoPuntoComodin), rs);
    // An AppError from the read is not caught here; each caller catches it and resets the pointer.
    if (!hay) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(mensajeSinFilas, UiHost::vbExclamation);
        return false;
    }
    QStringList filas;
    filas.reserve(rs.RecordCount());
    for (; !rs.Eof(); rs.MoveNext())
        filas << Global::gFormat->EsNull(rs.Fields(0));
    modelo_->setStringList(filas);
    SeleccionarFila(0);
    UiHost::MousePointer(UiHost::vbArrow);
    return true;
}

void FrmPosicion::BuscarNCM() {
    try {
        // The found or not-found result is not used, since llenar has already shown its message.
        llenar(QStringLiteral("Posición no Encontrada."));
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description);
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

// Reads one exact position. It fills descripcion only when one is given, and on a hit it sets all
// six attribute globals from the record.
bool FrmPosicion::leerAtributos(const QString& posicion, QString* descripcion) {
    auto cn = ncm();
    EntityStore::Recordset rs;
    if (!Posicion::LeerExacta(*cn,
                              QStringLiteral("\"010\" as descrip, \"004\" as descrip1, \"012\" as estadistica, "
                                             "\"020\" as deresp, \"059\", \"019\" as rein, \"052\" as segelect, "
                                             "\"044\" as prohibicion"),
                              posicion, true, rs)) {
        // Another position's attributes must never travel with this one.
        limpiarAtributos();
        return false;
    }
    const auto& f = *Global::gFormat;
    if (descripcion)
        *descripcion = f.EsNull(rs.Fields(QStringLiteral("descrip"))) + QStringLiteral("\n\n") +
                       f.EsNull(rs.Fields(QStringLiteral("descrip1")));
    Global::gPosicionUnidadEstadistica = f.EsNull(rs.Fields(QStringLiteral("estadistica")));
    Global::gPosicionUnidadDerEsp = f.EsNull(rs.Fields(QStringLiteral("deresp")));
    // LAPI counts only when "059" is "*" after trimming. segelect and prohibicion must be exactly
    // "*", and rein counts when its number is above 0.
    Global::gPosicionPoseeLAPI = f.EsNull(rs.Fields(QStringLiteral("059"))).trimmed() == QStringLiteral("*");
    Global::gPosicionReintegro = f.EsNumero(rs.Fields(QStringLiteral("rein"))) > 0;
    Global::gPosicionSegElectrica = f.EsNull(rs.Fields(QStringLiteral("segelect"))) == QStringLiteral("*");
    Global::gPosicionProhibicion = f.EsNull(rs.Fields(QStringLiteral("prohibicion"))) == QStringLiteral("*");
    return true;
}

void FrmPosicion::MostrarDatos(const QString& posicion) {
    // Both panes are cleared first, so a failed or missing read never leaves the previous
    // position's data on screen.
    LbDescripcion->clear();
    LstSufijos->clear();
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        QString descripcion;
        // When the position is not found, the description stays empty but the suffixes are still
        // read.
        if (leerAtributos(posicion, &descripcion)) LbDescripcion->setPlainText(descripcion);
        auto cn = ncm();
        EntityStore::Recordset rs;
        Posicion::LeerSufijos(*cn, QStringLiteral("sufijo, detalle"), posicion, rs);
        QStringList lineas;
        for (; !rs.Eof(); rs.MoveNext())
            lineas << lineaSufijo(rs);
        LstSufijos->addItems(lineas);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description);
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

void FrmPosicion::Seleccionar() {
    try {
        // Empty when no row is selected. The dialog is still accepted, and Elegir then returns
        // false.
        Global::gPosicionSeleccionada = TextoSeleccionado();
        // The attributes are those of the row chosen now, whatever was shown last.
        if (!Global::gPosicionSeleccionada.isEmpty()) leerAtributos(Global::gPosicionSeleccionada, nullptr);
        accept();
    } catch (const AppError& e) {
        // On an error the dialog stays open, and the message adds the error number and the section
        // name.
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                           QStringLiteral(" - Seccion [Quenda.frmPosicion.Seleccionar]"),
                       UiHost::vbCritical);
    }
}

bool FrmPosicion::Elegir(QWidget* parent, const QString& posicionActual) {
    // The selection and the attributes start empty, so a cancelled dialog reports nothing.
    // gPosicionUnidadEstadisticaDesc is cleared only here, since leerAtributos does not set it.
    Global::gPosicionSeleccionada.clear();
    Global::gPosicionUnidadEstadistica.clear();
    Global::gPosicionUnidadEstadisticaDesc.clear();
    Global::gPosicionUnidadDerEsp.clear();
    Global::gPosicionPoseeLAPI = false;
    FrmPosicion frm(parent);
    // A non-blank current position is searched at once, and the first found row's data is shown
    // before the dialog opens.
    if (!Texto::Trim(posicionActual).isEmpty()) {
        frm.TxtNcm->setText(posicionActual);
        frm.BuscarNCM();
        if (frm.Cantidad() > 0) frm.MostrarDatos(frm.TextoSeleccionado());
    }
    UiHost::MostrarModal(frm);
    // Escape, or accepting with no row selected, leaves the selection blank and returns false.
    return !Texto::Trim(Global::gPosicionSeleccionada).isEmpty();
}

// -------------------------------------------------------------------- keys

void FrmPosicion::Form_Activate() {
    // With rows present the list takes the focus, so Enter picks at once; otherwise the focus
    // stays where the dialog placed it.
    if (Cantidad() > 0) LstNCM->setFocus(Qt::OtherFocusReason);
}

void FrmPosicion::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    reject();
}

void FrmPosicion::TxtNCM_KeyPress(int& KeyAscii) {
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    KeyAscii = 0;
    // Blank text still consumes Enter but runs no search.
    if (Texto::Trim(TxtNcm->text()).isEmpty()) return;
    try {
        // Focus moves to the list only after a successful search.
        if (llenar(QStringLiteral("Posición no encontrada."))) LstNCM->setFocus(Qt::OtherFocusReason);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description);
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

void FrmPosicion::LstNCM_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyReturn) return;
    KeyCode = 0;
    Seleccionar();
}

bool FrmPosicion::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    int code = VbKeys::KeyCode(k);
    if (code == 0) return QDialog::eventFilter(objeto, evento);
    Form_KeyDown(code, VbKeys::Shift(k));
    // Escape is handled first, and a zeroed code skips the Enter handlers below. Enter on the list
    // runs Seleccionar and is consumed through the zeroed code.
    if (code != 0 && objeto == LstNCM) LstNCM_KeyDown(code, VbKeys::Shift(k));
    if (code != 0 && objeto == TxtNcm) {
        int ascii = VbKeys::KeyAscii(k);
        if (ascii == VbKeys::vbKeyReturn) {
            TxtNCM_KeyPress(ascii);
            // Enter in TxtNcm is consumed once its handler zeroes KeyAscii, even when the text is
            // blank.
            if (ascii == 0) return true;
        }
    }
    // Other keys, and Enter on other controls, reach the control.
    return code == 0 ? true : QDialog::eventFilter(objeto, evento);
}

void FrmPosicion::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    Form_Activate();
}

void FrmPosicion::keyPressEvent(QKeyEvent* evento) {
    int code = VbKeys::KeyCode(evento);
    Form_KeyDown(code, VbKeys::Shift(evento));
    if (code == 0) return;
    // Enter has no default button to press here.
    if (code == VbKeys::vbKeyReturn) return;
    QDialog::keyPressEvent(evento);
}
