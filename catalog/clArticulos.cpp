/*
 * Reads and writes catalogue articles and catalogue headers through a broker connection for the
 * CATALOGOS entity. A recordset row is mapped to an ArticuloRec by one reader, and valores lists
 * the record's values in the column order shared by the insert and update statements. Saving
 * validates the keys, checks existence and writes inside one transaction. Saving and deleting
 * leave the reason for a refusal in motivo_, which each call clears first. The catalogue lookups
 * share leerCatalogo.
 */
#include "catalog/clArticulos.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "data/Transaccion.h"
#include "platform/AppError.h"
#include "platform/Sistema.h"
#include "platform/Texto.h"

namespace {

const QString kEntidad = QStringLiteral("CATALOGOS");

const QString kColumnas = QStringLiteral(
    "idcatalogo, idarticulo, descripcion, Descripcion_Maria, Idpais, idpaisproc, idunidad, preciounitario, "
    "kgneto, estadomerc, biendeuso, filler, otros, naladisa, codigoean, texto1, texto2, ncm, sufijos, texto3, "
    "usuario, fecha");

// Text columns go through EsNull and the two numeric columns through EsNumero. Each field name
// must exist in kColumnas.
ArticuloRec leer(const EntityStore::Recordset& rs) {
    const ValueKit::Coercer f;
    auto t = [&](const char* c) { return f.EsNull(rs.Fields(QLatin1String(c))); };
    ArticuloRec a;
    a.idcatalogo = t("idcatalogo");
    a.idarticulo = t("idarticulo");
    a.descripcion = t("descripcion");
    a.Descripcion_Maria = t("Descripcion_Maria");
    a.Idpais = t("Idpais");
    a.idpaisproc = t("idpaisproc");
    a.idunidad = t("idunidad");
    a.preciounitario = f.EsNumero(rs.Fields(QStringLiteral("preciounitario")));
    a.kgneto = f.EsNumero(rs.Fields(QStringLiteral("kgneto")));
    a.estadomerc = t("estadomerc");
    a.biendeuso = t("biendeuso");
    a.filler = t("filler");
    a.otros = t("otros");
    a.naladisa = t("naladisa");
    a.codigoean = t("codigoean");
    a.texto1 = t("texto1");
    a.texto2 = t("texto2");
    a.ncm = t("ncm");
    a.sufijos = t("sufijos");
    a.texto3 = t("texto3");
    a.usuario = t("usuario");
    a.fecha = t("fecha");
    return a;
}

// The record's values in the order of the statements' columns after the key.
QVariantList valores(const ArticuloRec& a, const QDateTime& fecha) {
    // This order must match kColumnas after its first two key columns and the SET order of the
    // update. A field added to one needs the same position in all three.
    return {a.descripcion, a.Descripcion_Maria, a.Idpais,   a.idpaisproc, a.idunidad, a.preciounitario,
            a.kgneto,      a.estadomerc,        a.biendeuso, a.filler,    a.otros,    a.naladisa,
            a.codigoean,   a.texto1,            a.texto2,   a.ncm,        a.sufijos,  a.texto3,
            a.usuario,     fecha};
}

} // namespace

// An injected broker takes precedence over the global one. With neither, the call throws AppError
// 91 before any query is made.
EntityStore::Broker& clArticulos::broker() const {
    if (broker_) return *broker_;
    if (Global::gDAM) return *Global::gDAM;
    throw AppError(91, QStringLiteral("El almacén de artículos no está conectado a los datos"),
                   QStringLiteral("clArticulos"));
}

void clArticulos::ObtenerArticulo(const QString& catalogo, const QString& articulo, ArticuloRec& rec,
                                  bool& encontrado) {
    auto cn = broker().getDataConnectionByEntity(kEntidad);
    cn->Sql = QStringLiteral("select ") + kColumnas +
              QStringLiteral(" from catarticulos where idcatalogo = ? and idarticulo = ?");
    EntityStore::Recordset rs;
    encontrado = cn->crearrs(rs, {catalogo, articulo});
    if (encontrado) rec = leer(rs);
}

void clArticulos::ListarArticulos(const QString& catalogo, std::vector<ArticuloRec>& articulos,
                                  bool& encontrado) {
    auto cn = broker().getDataConnectionByEntity(kEntidad);
    cn->Sql = QStringLiteral("select ") + kColumnas +
              QStringLiteral(" from catarticulos where idcatalogo = ? order by idarticulo");
    EntityStore::Recordset rs;
    articulos.clear();
    encontrado = cn->crearrs(rs, {catalogo});
    // The list is cleared before the query, so a search that finds nothing leaves it empty rather
    // than holding the previous catalogue's articles.
    articulos.reserve(static_cast<size_t>(rs.RecordCount()));
    for (; !rs.Eof(); rs.MoveNext())
        articulos.push_back(leer(rs));
}

void clArticulos::GuardarArticulo(ArticuloRec& rec, bool nuevo, bool /*desdeSubitems*/, bool& guardado) {
    guardado = false;
    motivo_.clear();
    // Both keys are trimmed and written back into rec, so the caller sees the stored codes. A code
    // of only blanks counts as missing.
    const QString catalogo = Texto::Trim(rec.idcatalogo);
    const QString articulo = Texto::Trim(rec.idarticulo);
    if (catalogo.isEmpty()) {
        motivo_ = QStringLiteral("Falta el código de catálogo.");
        return;
    }
    if (articulo.isEmpty()) {
        motivo_ = QStringLiteral("Falta el código de artículo.");
        return;
    }
    rec.idcatalogo = catalogo;
    rec.idarticulo = articulo;

    EntityStore::Broker& b = broker();
    auto cn = b.getDataConnectionByEntity(kEntidad);
    const QDateTime ahora = QDateTime::currentDateTime();
    // The stored date is cut to whole seconds. Together with usuario, it is set on every save.
    const QDateTime fecha(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
    rec.usuario = Sistema::NombreUsuario();

    // The existence check and the write are one transaction, so the refusal
    // and the write see the same rows.
    EntityStore::Transaccion tx(cn);
    EntityStore::Recordset rs;
    cn->Sql = QStringLiteral("select idarticulo from catarticulos where idcatalogo = ? and idarticulo = ?");
    const bool existe = cn->crearrs(rs, {catalogo, articulo});
    // A new article must not exist yet and an edited one must exist. Either refusal returns
    // without committing.
    if (nuevo && existe) {
        motivo_ = QStringLiteral("El artículo ") + articulo + QStringLiteral(" ya existe en el catálogo ") +
                  catalogo + QStringLiteral(".");
        return;
    }
    if (!nuevo && !existe) {
        motivo_ = QStringLiteral("El artículo ") + articulo + QStringLiteral(" no existe en el catálogo ") +
                  catalogo + QStringLiteral(".");
        return;
    }

    cn->Sql = QStringLiteral("select idcatalogo from catalogos where idcatalogo = ?");
    // A missing catalogue header is created with its code as its description, so an article never
    // refers to a catalogue that is absent.
    if (!cn->crearrs(rs, {catalogo})) {
        cn->Sql = QStringLiteral("insert into catalogos (idcatalogo, descripcion, dato) values (?, ?, null)");
        cn->Ejecutar({catalogo, catalogo});
    }

    QVariantList v = valores(rec, fecha);
    long filas = 0;
    if (nuevo) {
        cn->Sql = QStringLiteral("insert into catarticulos (") + kColumnas +
                  QStringLiteral(") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The keys are prepended in reverse, which puts catalogo first and articulo second,
        // matching the insert's column list.
        v.prepend(articulo);
        v.prepend(catalogo);
        filas = cn->Ejecutar(v);
    } else {
        cn->Sql = QStringLiteral(
            "update catarticulos set descripcion = ?, Descripcion_Maria = ?, Idpais = ?, idpaisproc = ?, "
            "idunidad = ?, preciounitario = ?, kgneto = ?, estadomerc = ?, biendeuso = ?, filler = ?, otros = ?, "
            "naladisa = ?, codigoean = ?, texto1 = ?, texto2 = ?, ncm = ?, sufijos = ?, texto3 = ?, usuario = ?, "
            "fecha = ? where idcatalogo = ? and idarticulo = ?");
        // The key values are appended last to fill the WHERE clause's two placeholders.
        v << catalogo << articulo;
        filas = cn->Ejecutar(v);
    }
    // Zero affected rows is treated as a failure and returns before commit, so neither the write
    // nor a new catalogue header is committed.
    if (filas <= 0) {
        motivo_ = QStringLiteral("No se pudo guardar el artículo ") + articulo + QStringLiteral(".");
        return;
    }
    tx.commit();
    // rec.fecha changes only after the commit, holding the truncated time that was stored.
    rec.fecha = ValueKit::Coercer().EsNull(fecha);
    guardado = true;
}

void clArticulos::BorrarArticulo(const QString& catalogo, const QString& articulo, bool& borrado) {
    motivo_.clear();
    auto cn = broker().getDataConnectionByEntity(kEntidad);
    cn->Sql = QStringLiteral("delete from catarticulos where idcatalogo = ? and idarticulo = ?");
    // Deleting a row that does not exist is not an error; it sets borrado to false and records the
    // reason.
    borrado = cn->Ejecutar({catalogo, articulo}) > 0;
    if (!borrado)
        motivo_ = QStringLiteral("El artículo ") + articulo + QStringLiteral(" no existe en el catálogo ") +
                  catalogo + QStringLiteral(".");
}

bool clArticulos::leerCatalogo(const QString& catalogo, CatalogoRec& rec) {
    auto cn = broker().getDataConnectionByEntity(kEntidad);
    cn->Sql = QStringLiteral("select idcatalogo, descripcion, dato from catalogos where idcatalogo = ?");
    EntityStore::Recordset rs;
    if (!cn->crearrs(rs, {catalogo})) return false;
    const ValueKit::Coercer f;
    // The code and description are trimmed, but dato is kept as stored.
    rec.idcatalogo = Texto::Trim(f.EsNull(rs.Fields(QStringLiteral("idcatalogo"))));
    rec.descripcion = Texto::Trim(f.EsNull(rs.Fields(QStringLiteral("descripcion"))));
    rec.dato = f.EsNull(rs.Fields(QStringLiteral("dato")));
    return true;
}

void clArticulos::ElegirCatalogo(CatalogoRec& rec) {
    rec = CatalogoRec();
    QString codigo, descripcion, extra;
    Global::CargarLista(QStringLiteral("CATALOGOS"), codigo, descripcion, extra);
    if (Texto::Trim(codigo).isEmpty()) return;
    // A chosen code with no header row still returns that code, with the other fields left empty.
    // A cancelled choice leaves rec fully empty.
    if (!leerCatalogo(Texto::Trim(codigo), rec)) rec.idcatalogo = Texto::Trim(codigo);
}

QString clArticulos::DescripcionCatalogo(const QString& catalogo) {
    CatalogoRec rec;
    if (!leerCatalogo(catalogo, rec))
        return QStringLiteral("Advertencia: CATALOGO ") + catalogo + QStringLiteral(" inexistente");
    return rec.descripcion;
}

QString clArticulos::DatoCatalogo(const QString& catalogo) {
    CatalogoRec rec;
    if (!leerCatalogo(catalogo, rec)) return {};
    return rec.dato;
}
