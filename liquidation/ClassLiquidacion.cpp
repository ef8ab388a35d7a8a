#include "liquidation/ClassLiquidacion.h"

#include "platform/Sistema.h"
#include "platform/UiHost.h"

QString ClassLiquidacion::ReemplazarSeparadorDecimal(QString& texto) {
    const QString separador = Sistema::SeparadorDecimal();
    if (separador.isEmpty()) UiHost::MsgBox(QStringLiteral("No se puedo obtener la información"));
    texto.replace(QLatin1Char('.'), separador);
    texto.replace(QLatin1Char(','), separador);
    return texto;
}
