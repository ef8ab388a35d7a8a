// Creating an interno from the internos list: asks for the number, refuses
// one that exists, inserts its header row, writes the interno's per-user
// options with their starting values and shows it in the list.
#include "app/Global.h"
#include "internos/FrmInternoNew.h"
#include "platform/AppError.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbKeys.h"

#include <QDateTime>
#include <QLineEdit>
#include <optional>

namespace {

const QString kDuplicado = QStringLiteral("El Código de interno ya existe.");

} // namespace

void FrmInternoNew::NuevoInterno() {
    int linea = 0;
    try {
        linea = 3;
        const std::optional<QString> respuesta =
            UiHost::InputBox(QStringLiteral("Ingrese el nuevo número de INTERNO/CARPETA"),
                             QStringLiteral("Crear nuevo interno"), QString(), 40);
        linea = 4;
        const QString numero = respuesta ? respuesta->trimmed() : QString();
        if (numero.isEmpty()) return;

        linea = 7;
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select interno from caratula where interno = ?");
        EntityStore::Recordset rs;
        linea = 8;
        if (cn->crearrs(rs, {numero})) {
            linea = 9;
            UiHost::MsgBox(kDuplicado, UiHost::vbExclamation);
            linea = 10;
            rs.Close();
            return;
        }

        linea = 11;
        cn->Sql =
            QStringLiteral("insert into caratula (interno, fechaalta, ONCCAHabilitado) values (?, ?, 'N')");
        long filas = 0;
        linea = 12;
        try {
            filas = cn->Ejecutar({numero, QDateTime::currentDateTime()});
        } catch (const AppError& e) {
            // Another workstation created the same number since the check
            // above: the table's unique key refused the second row.
            if (e.Number != AppError::ViolacionIntegridad) throw;
            UiHost::MsgBox(kDuplicado, UiHost::vbExclamation);
            return;
        }
        if (filas <= 0) return;

        linea = 13;
        for (int i = 0; i < 8; ++i, ++linea)
            UserSettings::SaveSetting(QStringLiteral("QUENDA"), numero, QStringLiteral("FLAG%1").arg(i),
                                      QStringLiteral("1"));
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), numero, QStringLiteral("COEFEXPO"),
                                  QStringLiteral("0"));

        linea = 22;
        txtInterno->setText(numero);
        linea = 23;
        int tecla = VbKeys::vbKeyReturn;
        txtInterno_KeyDown(tecla, 0);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                           QStringLiteral(" - seccion [quenda.frminternonew.nuevointerno]::") + e.Source +
                           QStringLiteral(" - ") + QString::number(linea),
                       UiHost::vbCritical);
    }
}
