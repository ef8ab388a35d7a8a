#pragma once
#include "data/Broker.h"

#include <QString>
#include <QVariant>

// Table tax may hold several rows for one concept code. Whoever needs one row
// per code (the seeding of the items' liquidation rows, the summary's
// descriptions) takes the same row, on both engines and whatever other rows
// the table holds:
//   - rows whose letter (CTAXPOG) and short name (LTAXABR) are both filled
//     first, then rows with one of them empty, then rows with both empty
//     (Null or only blanks is empty);
//   - then by the letter: filled, then blank, then Null; filled letters without
//     regard to case, and two that differ only in case by their exact text,
//     byte by byte ("IVA" before "Iva");
//   - then by the short name the same way;
//   - last by the exact text of the code.
namespace ConceptosTax {

// A subquery of one row (ctax, CTAXPOG, ltaxabr) per concept code of table
// tax; `condicion` (with its own bound values, such as "ctax in (?, ?)")
// limits the codes, empty for every code.
QString UnaFilaPorCodigo(EntityStore::Motor motor, const QString& condicion = {});

// The obligation mark of a liquidation row as the totals read it: "P" for a
// Null letter, else the letter trimmed, without regard to case ("p" is "P").
QString Obligacion(const QVariant& pgc);

} // namespace ConceptosTax
