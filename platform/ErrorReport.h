#pragma once
#include "platform/AppError.h"
#include <QString>

// The texts of the error reports that traps show. One place builds them so
// that every window reports in the same shapes.
namespace ErrorReport {

// Start-up: "<number> / <description>\n\nseccion [QUENDA.Global.Main::<source>] <step>"
QString Inicio(const AppError& e, int paso);

// "<description>\n\n<number> - seccion[QUENDA.<tag> Linea <line> ]::<source>"
QString Seccion(const AppError& e, const QString& etiqueta, int linea);

// "<description>\n\n<number> - seccion [<tag> linea (<line>)]::<source>"
// (the liquidation printout's run: "quenda.frmprintitem.pr_imprimirliq").
QString SeccionLineaEntreParentesis(const AppError& e, const QString& etiqueta, int linea);

// "<description>\n\n<number> - seccion[<tag>.QUENDA Linea <line> ]::<source>", the tag
// naming the procedure and its window ("InsertarCancelacion.FrmVerItem").
QString SeccionQuendaAlFinal(const AppError& e, const QString& etiqueta, int linea);

// "<number> - <description>\n\n<section>", the section a tag such as
// "Sección [QUENDA.ClassLiquidacion.CalcularDerechos]".
QString NumeroYSeccion(const AppError& e, const QString& seccion);

// "<description>\n\n<number> - <section>".
QString DescripcionYSeccion(const AppError& e, const QString& seccion);

// "Error <number> (<description>) in procedure <proc> of Formulario <window>"
// or "... of Módulo <module>" when the procedure belongs to a module.
QString Procedimiento(const AppError& e, const QString& procedimiento, const QString& donde,
                      bool esModulo = false);

// "<description>\n\n<number><tag><source>", the tag written as the window gives
// it (" - source quenda.frmcatarticulos.eliminararticulo::").
QString ConFuente(const AppError& e, const QString& etiqueta);

// "<tag><description>" ("[ARTICULOS.AGREGAR]" + description).
QString ConEtiqueta(const QString& etiqueta, const AppError& e);

// "<description>\n\n<number><tail>": the assembly steps' reports, whose tail
// names their section (e.g. "- seccion [quenda.frmarmaritem.ProrratearComExt]").
QString DescripcionYNumero(const AppError& e, const QString& cola);

// "<number> / <description><tail>" (tail " Seccion [Prorratear ItemEx]").
QString NumeroBarraDescripcion(const AppError& e, const QString& cola);

// "<description>\n\n<tail>".
QString DescripcionY(const AppError& e, const QString& cola);

// "<number> - <description>\n\n<tail>".
QString NumeroYDescripcion(const AppError& e, const QString& cola);

// The item assembly run's trap: "<number> - <description> [ArmarItem.Generar]:<statement> : <source>".
QString ArmadoGenerar(const AppError& e, int sentencia);

} // namespace ErrorReport
