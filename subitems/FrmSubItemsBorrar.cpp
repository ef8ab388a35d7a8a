// The sub-item window's deletion of the selected sub-items and the list's own keys.
#include "subitems/FrmSubItems.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "data/Transaccion.h"
#include "platform/AppError.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"
#include "subitems/EliminarSubitems.h"
#include "subitems/ModeloSubItems.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

void FrmSubItems::lpEliminar() {
    if (UiHost::MsgBox(QStringLiteral("Confirma eliminar el o los subitems seleccionado"),
                       UiHost::vbYesNo | UiHost::vbQuestion) != UiHost::vbYes)
        return;
    int rechazos = 0;
    try {
        // The selected rows' ids, in list order, read before anything changes.
        QStringList ids;
        const QAbstractItemModel* m = LstArticulos->model();
        const int n = m->rowCount();
        for (int fila = 0; fila < n; ++fila)
            if (LstArticulos->selectionModel()->isRowSelected(fila, QModelIndex()))
                ids << m->index(fila, ModeloSubItems::kColumnaRegistro).data().toString();
        UiHost::MousePointer(UiHost::vbHourglass);
        // Every row with its supplies release, and the mark: all of it or nothing.
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        EntityStore::Transaccion tx(cn);
        for (const QString& id : ids) {
            bool rechazado = false;
            BorradoSubitems::Borrar(Interno(), id, rechazado);
            if (rechazado) ++rechazos;
        }
        ModGif::MarcarItems(Interno(), true);
        tx.commit();
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QStringLiteral("No se eliminó ningún subitem: ") + e.Description + QStringLiteral("\n\n") +
                           QString::number(e.Number) + QStringLiteral(" - ") + e.Source,
                       UiHost::vbCritical);
        return;
    }
    // A refused release keeps its sub-item; the user reads it once per sub-item, after the writes.
    for (int i = 0; i < rechazos; ++i)
        UiHost::MsgBox(BorradoSubitems::TextoRechazo(), UiHost::vbCritical);
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), Interno(), QString());
    double total = 0;
    ValueKit::Coercer::LeerNumero(VbFormat::Formato(GetSubItemsOnListView(), QStringLiteral("00.00")), total);
    MostrarTotales(total, QStringLiteral("##.00"));
    Global::LimpiarTextBoxes(this);
    for (QLabel* l : {LbLapi, LbREINT, lbSegElect, lbProhibicion})
        l->setVisible(false);
    txtSufijos->clear();
    for (const char* nombre : {"LbCodigoEstadistica", "LbEstadisticaDescripcion"})
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(nombre))) l->clear();
    LstArticulos->setFocus();
}

void FrmSubItems::LstArticulos_KeyDown(int& KeyCode, int) {
    // The list acts only while the window is modifying and has rows.
    if (mModo != 2 || LstArticulos->model()->rowCount() == 0) return;
    try {
        if (KeyCode == VbKeys::vbKeyTab) {
            KeyCode = 0;
        } else if (KeyCode == VbKeys::vbKeyDelete) {
            KeyCode = 0;
            lpEliminar();
        } else if (KeyCode == VbKeys::vbKeyF2) {
            // Saves the loaded sub-item asking its suffixes again.
            KeyCode = 0;
            ModificarSubItems(1);
        } else if (KeyCode == VbKeys::vbKeyReturn) {
            KeyCode = 0;
            tomarFilaParaModificar();
        } else if (KeyCode == VbKeys::vbKeyF8) {
            KeyCode = 0;
            const QModelIndex actual = LstArticulos->currentIndex();
            if (!actual.isValid()) return;
            const long id = actual.siblingAtColumn(ModeloSubItems::kColumnaRegistro).data().toString().toLong();
            VerINSxSBT(id);
        }
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QStringLiteral("[SUBITEMS.ACCION] ") + e.Description, UiHost::vbCritical);
    }
}
