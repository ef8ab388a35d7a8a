// Code and text fields of a goods line: countries, goods state and proration
// code with their lists and descriptions, Enter in the window's last field,
// the capital-good selector and the multi-line descriptions.
#include "subitems/FrmSubItems.h"

#include "app/Global.h"
#include "caratula/FrmLstProrrateo.h"
#include "components/CodeBook.h"
#include "platform/ControlTag.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

namespace {

using Descripcion = QString (CodeBook::Describer::*)(const QString&) const;

QString describir(Descripcion consulta, const QString& codigo) {
    return Global::gCodeBook ? (Global::gCodeBook.get()->*consulta)(codigo) : QString();
}

} // namespace

// A code box with its list: F6 chooses from the list (closing it without a
// choice leaves the code and its description as they were); Enter shows the
// description of the code typed.
namespace {
void codigoConLista(FrmSubItems& f, int& KeyCode, QLineEdit* caja, QLabel* descripcion, const QString& lista,
                    Descripcion consulta, bool recortar) {
    if (KeyCode == VbKeys::vbKeyF6) {
        QString codigo, texto, extra;
        Global::CargarLista(lista, codigo, texto, extra);
        if (Texto::Trim(codigo).isEmpty()) return;
        caja->setText(codigo);
        f.PonerEtiqueta(descripcion, describir(consulta, codigo));
    } else if (KeyCode == VbKeys::vbKeyReturn) {
        f.PonerEtiqueta(descripcion, describir(consulta, recortar ? Texto::Trim(caja->text()) : caja->text()));
    }
}
} // namespace

void FrmSubItems::TxtIdpais_KeyDown(int& KeyCode, int /*Shift*/) {
    codigoConLista(*this, KeyCode, TxtIdpais, TxtdescPais, ControlTag::Tag(TxtIdpais).mid(3),
                   &CodeBook::Describer::getPaisDescripcion, true);
}

void FrmSubItems::txtIdPaisProc_KeyDown(int& KeyCode, int /*Shift*/) {
    codigoConLista(*this, KeyCode, txtIdPaisProc, TxtdescPaisProc, ControlTag::Tag(txtIdPaisProc).mid(3),
                   &CodeBook::Describer::getPaisDescripcion, true);
}

void FrmSubItems::TxtIdEstadoMercaderia_KeyDown(int& KeyCode, int /*Shift*/) {
    codigoConLista(*this, KeyCode, TxtIdEstadoMercaderia, TxtDescMercaderia, QStringLiteral("ESTADOMERCADERIA"),
                   &CodeBook::Describer::getEstadoMercaderiaDescripcion, false);
}

void FrmSubItems::TxtIdpais_Change() {
    if (Texto::Trim(TxtIdpais->text()).isEmpty()) PonerEtiqueta(TxtdescPais, QString());
}

void FrmSubItems::txtIdPaisProc_Change() {
    if (Texto::Trim(txtIdPaisProc->text()).isEmpty()) PonerEtiqueta(TxtdescPaisProc, QString());
}

void FrmSubItems::TxtIdEstadoMercaderia_Change() {
    if (Texto::Trim(TxtIdEstadoMercaderia->text()).isEmpty()) PonerEtiqueta(TxtDescMercaderia, QString());
}

// The proration code cannot be typed: F6 picks it from the interno's codes, Delete empties it.
void FrmSubItems::TxtCodProrrateo_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode == VbKeys::vbKeyF6) {
        Global::gCodigoProrrateoSeleccionado.clear();
        FrmLstProrrateo lista(interno_, this);
        UiHost::MostrarModal(lista);
        if (!Global::gCodigoProrrateoSeleccionado.isEmpty()) TxtCodProrrateo->setText(Global::gCodigoProrrateoSeleccionado);
        KeyCode = 0;
    } else if (KeyCode == VbKeys::vbKeyDelete) {
        TxtCodProrrateo->clear();
        KeyCode = 0;
    }
}

// Enter and Up both move forward from the capital-good selector.
void FrmSubItems::cboBiendeUso_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode != VbKeys::vbKeyReturn && KeyCode != VbKeys::vbKeyUp) return;
    KeyCode = 0;
    focusNextChild();
}

void FrmSubItems::GrabarSiEsLaUltima(QWidget* caja, int& KeyAscii, bool cancelarTecla) {
    if (KeyAscii != VbKeys::vbKeyReturn || TabIndexDe(caja) != mMaxTabIndex) return;
    // The fields that cancel the key keep it from moving on after the save.
    if (cancelarTecla) KeyAscii = 0;
    Grabar();
}

void FrmSubItems::TxtNroSubitem_LostFocus() {
    if (TabIndexDe(TxtNroSubitem) != mMaxTabIndex) return;
    const Qt::FocusPolicy antes = LstArticulos->focusPolicy();
    LstArticulos->setFocusPolicy(Qt::ClickFocus);
    if (mUltimaTecla != VbKeys::vbKeyUp && mUltimaTecla != VbKeys::vbKeyF9) Grabar();
    LstArticulos->setFocusPolicy(antes);
}
