#pragma once
#include <QDateTime>
#include <QString>
#include <vector>

namespace EntityStore {
class Broker;
}

// One catalogue article, in the order of the store's record.
struct ArticuloRec {
    QString idcatalogo;
    QString idarticulo;
    QString descripcion;
    QString Descripcion_Maria; // DJAI text
    QString Idpais;            // origin
    QString idpaisproc;        // provenance
    QString idunidad;
    double preciounitario = 0; // unit value
    double kgneto = 0;         // net kg per unit
    QString estadomerc;        // goods state
    QString biendeuso;         // "S" / "N"
    QString filler;
    QString otros;
    QString naladisa;
    QString codigoean;
    QString texto1; // kept as stored; no window writes it
    QString texto2;
    QString ncm; // 15-character position
    QString sufijos;
    QString texto3;
    QString usuario; // who saved it last (filled by the store)
    QString fecha;   // when, as text (filled by the store)
};

// One catalogue.
struct CatalogoRec {
    QString idcatalogo;
    QString descripcion;
    QString dato; // handed to the suffix check as its last argument
};

// The article store of the catalogues. Each window that uses it creates one,
// binds it to the data-access component when it loads and drops it on closing.
// Articles live in `catarticulos`, catalogues in `catalogos` (entity CATALOGOS).
class clArticulos {
public:
    void Conectar(EntityStore::Broker* broker) { broker_ = broker; }

    // Fills the record with the article of that code in that catalogue.
    void ObtenerArticulo(const QString& catalogo, const QString& articulo, ArticuloRec& rec, bool& encontrado);
    // The catalogue's articles by article code.
    void ListarArticulos(const QString& catalogo, std::vector<ArticuloRec>& articulos, bool& encontrado);
    // Stores the article: `nuevo` inserts, otherwise the stored article is
    // updated. Refused (guardado false, the reason in UltimoMotivo) for an
    // empty catalogue or article code, a new article whose code the catalogue
    // already holds and a modification of a missing one. Fills `usuario` and
    // `fecha` in the record. The first article of a catalogue code that
    // `catalogos` does not hold creates that catalogue in the same transaction.
    void GuardarArticulo(ArticuloRec& rec, bool nuevo, bool desdeSubitems, bool& guardado);
    void BorrarArticulo(const QString& catalogo, const QString& articulo, bool& borrado);

    // Lets the user choose a catalogue from the list; an empty code when none was chosen.
    void ElegirCatalogo(CatalogoRec& rec);
    // The catalogue's description; for a code of no catalogue a text
    // beginning "Advertencia: CATALOGO".
    QString DescripcionCatalogo(const QString& catalogo);
    // The catalogue's datum (empty for an unknown catalogue).
    QString DatoCatalogo(const QString& catalogo);

    // Why the last save or delete was refused (empty after one that succeeded).
    const QString& UltimoMotivo() const { return motivo_; }

private:
    EntityStore::Broker& broker() const;
    bool leerCatalogo(const QString& catalogo, CatalogoRec& rec);

    EntityStore::Broker* broker_ = nullptr;
    QString motivo_;
};
