// Step 9 of the assembly run: the description a DJAI interno's items carry.
#include "assembly/PasosArmado.h"

#include "platform/UiHost.h"

namespace PasosArmado {

QString PreguntaSinDescripcion(long cantidad) {
    return QStringLiteral("Hay ") + QString::number(cantidad) +
           QStringLiteral(" articulos sin descripción, ¿desea continuar?");
}

void DescripcionesDjai(ValoresArmado& v) {
    if (v.subregimen != QStringLiteral("DJAI")) return;
    if (v.djaiUsarDescripcion == 2) {
        // "Copiar Desc de Catálogo": the catalogue description is the one sent.
        v.Sentencia(901);
        v.cn->Sql = QStringLiteral("update subitems set descripcion_maria = descripcion where interno = ?");
        v.cn->Ejecutar({v.interno});
    }
    if (v.djaiUsarDescripcion != 1 && v.djaiUsarDescripcion != 2) return;
    v.Sentencia(902);
    v.cn->Sql = QStringLiteral("select count(*) as total from subitems where interno = ? and descripcion_maria = ''");
    EntityStore::Recordset rs;
    if (!v.cn->crearrs(rs, {v.interno})) return;
    const long total = rs.Fields(QStringLiteral("total")).toLongLong();
    if (total <= 0) return;
    if (UiHost::MsgBox(PreguntaSinDescripcion(total), UiHost::vbYesNo | UiHost::vbQuestion) == UiHost::vbNo)
        v.Detener(QStringLiteral("No"));
}

} // namespace PasosArmado
