/*
 * Builds the report texts from an AppError's Number, Description and Source, each function fixing
 * one layout. Some layouts share code: SeccionLineaEntreParentesis goes through ConFuente, which
 * goes through DescripcionYNumero, so all three put the description first, then a blank line and
 * the number.
 */
#include "platform/ErrorReport.h"

// Built by concatenation: a description may itself hold "%1" and must come out unchanged.
namespace ErrorReport {

// Number 5, Description "d", Source "s", paso 3 gives "5 / d\n\nseccion [QUENDA.Global.Main::s]
// 3".
QString Inicio(const AppError& e, int paso) {
    return QString::number(e.Number) + QStringLiteral(" / ") + e.Description +
           QStringLiteral("\n\nseccion [QUENDA.Global.Main::") + e.Source + QStringLiteral("] ") +
           QString::number(paso);
}

// Etiqueta "Frm", linea 7 gives "d\n\n5 - seccion[QUENDA.Frm Linea 7 ]::s", with the source last.
QString Seccion(const AppError& e, const QString& etiqueta, int linea) {
    return e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
           QStringLiteral(" - seccion[QUENDA.") + etiqueta + QStringLiteral(" Linea ") +
           QString::number(linea) + QStringLiteral(" ]::") + e.Source;
}

QString SeccionLineaEntreParentesis(const AppError& e, const QString& etiqueta, int linea) {
    // Etiqueta "t", linea 7 gives "d\n\n5 - seccion [t linea (7)]::s"; ConFuente appends the
    // source to the tag.
    return ConFuente(e, QStringLiteral(" - seccion [") + etiqueta + QStringLiteral(" linea (") + QString::number(linea) +
                            QStringLiteral(")]::"));
}

// Same as Seccion, except that QUENDA follows the tag: "seccion[Frm.QUENDA Linea 7 ]".
QString SeccionQuendaAlFinal(const AppError& e, const QString& etiqueta, int linea) {
    return e.Description + QStringLiteral("\n\n") + QString::number(e.Number) + QStringLiteral(" - seccion[") +
           etiqueta + QStringLiteral(".QUENDA Linea ") + QString::number(linea) + QStringLiteral(" ]::") + e.Source;
}

// The tail is appended directly, with no separator.
QString NumeroBarraDescripcion(const AppError& e, const QString& cola) {
    return QString::number(e.Number) + QStringLiteral(" / ") + e.Description + cola;
}

QString NumeroYSeccion(const AppError& e, const QString& seccion) {
    return QString::number(e.Number) + QStringLiteral(" - ") + e.Description + QStringLiteral("\n\n") +
           seccion;
}

QString DescripcionYSeccion(const AppError& e, const QString& seccion) {
    return e.Description + QStringLiteral("\n\n") + QString::number(e.Number) + QStringLiteral(" - ") +
           seccion;
}

QString Procedimiento(const AppError& e, const QString& procedimiento, const QString& donde, bool esModulo) {
    // esModulo chooses between " of Módulo " and " of Formulario " before the name.
    return QStringLiteral("Error ") + QString::number(e.Number) + QStringLiteral(" (") + e.Description +
           QStringLiteral(") in procedure ") + procedimiento +
           (esModulo ? QStringLiteral(" of Módulo ") : QStringLiteral(" of Formulario ")) + donde;
}

QString ConFuente(const AppError& e, const QString& etiqueta) {
    return DescripcionYNumero(e, etiqueta + e.Source);
}

QString ConEtiqueta(const QString& etiqueta, const AppError& e) {
    // Neither the number nor the source appears here.
    return etiqueta + e.Description;
}

QString DescripcionYNumero(const AppError& e, const QString& cola) {
    return e.Description + QStringLiteral("\n\n") + QString::number(e.Number) + cola;
}

QString DescripcionY(const AppError& e, const QString& cola) {
    // The number is left out; only the description and the tail appear.
    return e.Description + QStringLiteral("\n\n") + cola;
}

QString NumeroYDescripcion(const AppError& e, const QString& cola) {
    return QString::number(e.Number) + QStringLiteral(" - ") + e.Description + QStringLiteral("\n\n") + cola;
}

// Sentencia 4 gives "5 - d [ArmarItem.Generar]:4 : s".
QString ArmadoGenerar(const AppError& e, int sentencia) {
    return QString::number(e.Number) + QStringLiteral(" - ") + e.Description +
           QStringLiteral(" [ArmarItem.Generar]:") + QString::number(sentencia) + QStringLiteral(" : ") +
           e.Source;
}

} // namespace ErrorReport
