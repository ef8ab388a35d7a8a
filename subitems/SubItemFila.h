#pragma once
#include <QString>
#include <QVariant>
#include <vector>

// One description of a row of `subitems`: each column, how its value is
// written and the window field it comes from. The add, the modify, the
// loading, the list and the assembly run take their column lists and their
// bound values from here instead of spelling the columns each time.
namespace SubItemFila {

enum class Forma {
    Texto,   // as the box holds it; Null is written as ''
    TextoSinComillas, // every single quote becomes a blank (a data rule of the
                      // suffixes, the description and the NALADISA code)
    TextoUnaLinea,    // also every line break ("\r\n", "\n" or "\r") becomes one blank
    Numero,  // the number the box shows; a text that is not a number is 0
    Numero2, // the number rounded to two decimals, as "00.00" writes it
};

struct Columna {
    const char* nombre;
    Forma forma;
    const char* control; // the window field whose value is stored ("" when none)
};

// The 36 columns of the add, in the order of its statement.
const std::vector<Columna>& Columnas();
// The 32 columns that the modify sets: those of the add but the catalogue,
// the article, the interno and the two ONCCA columns, plus the refund rate.
const std::vector<Columna>& ColumnasModificacion();

// The value bound for a column of that form.
QVariant Valor(Forma forma, const QVariant& origen);
// The values of a row, bound in the order of the columns given.
QVariantList Valores(const std::vector<Columna>& columnas, const QVariantList& origenes);

// "insert into subitems (...) values (?, ...)" with the add's columns.
QString SentenciaAlta();
// "update subitems set ... = ? ... where id = ? and interno = ?".
QString SentenciaModificacion();
// The key, the columns of the add, the refund rate and the invoice number,
// for the loading, the list and the run.
QString ListaSeleccion();

} // namespace SubItemFila
