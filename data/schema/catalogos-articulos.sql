-- entity: CATALOGOS
-- Article catalogues: one row per catalogue, one row per article of a catalogue.

CREATE TABLE IF NOT EXISTS catalogos (
    idcatalogo TEXT NOT NULL PRIMARY KEY,
    descripcion TEXT,
    dato TEXT
);

CREATE TABLE IF NOT EXISTS catarticulos (
    idcatalogo TEXT NOT NULL,
    idarticulo TEXT NOT NULL,
    descripcion TEXT,
    Descripcion_Maria TEXT,
    Idpais TEXT,
    idpaisproc TEXT,
    idunidad TEXT,
    preciounitario DOUBLE PRECISION,
    cantidad DOUBLE PRECISION,
    kgneto DOUBLE PRECISION,
    estadomerc TEXT,
    biendeuso TEXT,
    filler TEXT,
    otros TEXT,
    naladisa TEXT,
    codigoean TEXT,
    texto1 TEXT,
    texto2 TEXT,
    ncm TEXT,
    sufijos TEXT,
    texto3 TEXT,
    usuario TEXT,
    fecha TIMESTAMP,
    PRIMARY KEY (idcatalogo, idarticulo)
);
CREATE INDEX IF NOT EXISTS ix_catarticulos_idarticulo ON catarticulos (idarticulo);

-- Advantage codes linked to a catalogue article (a link is inserted as often as it is asked for).
CREATE TABLE IF NOT EXISTS articulo_ventaja (
    idcatalogo TEXT,
    idarticulo TEXT,
    ventaja TEXT
);
CREATE INDEX IF NOT EXISTS ix_articulo_ventaja_articulo ON articulo_ventaja (idcatalogo, idarticulo);
