-- entity: INTERNOS
-- The goods of an interno: its sub-items (invoice lines), the groups they are merged into and the
-- declaration items those groups become.

CREATE TABLE IF NOT EXISTS subitems (
    interno TEXT NOT NULL,
    id INTEGER,
    fob DOUBLE PRECISION,
    cancelaciones TEXT,
    idcatalogo TEXT,
    idarticulo TEXT,
    IdPais TEXT,
    IdPaisProc TEXT
);
CREATE INDEX IF NOT EXISTS ix_subitems_interno ON subitems (interno);

CREATE TABLE IF NOT EXISTS groupsubitems (
    interno TEXT NOT NULL,
    ID INTEGER,
    IDSUB INTEGER,
    IdPais TEXT,
    IdPaisProc TEXT
);
CREATE INDEX IF NOT EXISTS ix_groupsubitems_interno ON groupsubitems (interno);

CREATE TABLE IF NOT EXISTS item (
    interno TEXT NOT NULL,
    id INTEGER,
    ncm TEXT,
    fobtotal DOUBLE PRECISION,
    IdPais TEXT,
    IdProc TEXT
);
CREATE INDEX IF NOT EXISTS ix_item_interno ON item (interno);
