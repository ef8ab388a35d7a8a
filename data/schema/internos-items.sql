-- entity: INTERNOS
-- The goods of an interno: its sub-items (invoice lines), the groups they are merged into, the links
-- of merged sub-items, the declaration items those groups become (item 0 holds the interno's totals)
-- and each item's liquidation concepts, advantages and additional information; the duty and tax
-- concepts and the unit conversions they read.
-- Numbers are floating columns, so that 10.0 stays a fraction and sum(fob)/sum(cantidad) never
-- divides whole numbers. `subitems.id` and the `clave` columns become keys assigned by the database
-- (strictly increasing, never reused) through the key step that runs after these statements.

CREATE TABLE IF NOT EXISTS subitems (
    id INTEGER,
    interno TEXT NOT NULL,
    IdCatalogo TEXT DEFAULT '',
    IdArticulo TEXT DEFAULT '',
    ncm TEXT DEFAULT '',
    IdUnidad TEXT DEFAULT '',
    Cantidad DOUBLE PRECISION DEFAULT 0,
    Preciounitario DOUBLE PRECISION DEFAULT 0,
    fob DOUBLE PRECISION DEFAULT 0,
    Estadistica TEXT DEFAULT '',
    valorrelacionestadistica DOUBLE PRECISION DEFAULT 0,
    IdPais TEXT DEFAULT '',
    EstadoMerc TEXT DEFAULT '',
    Sufijos TEXT DEFAULT '',
    Biendeuso TEXT DEFAULT '',
    codprorrateo TEXT DEFAULT '',
    insumostemp DOUBLE PRECISION DEFAULT 0,
    insumosacons DOUBLE PRECISION DEFAULT 0,
    cancelaciones TEXT DEFAULT '',
    cancCantidad TEXT DEFAULT '',
    cancnroitem TEXT DEFAULT '',
    cancnrosubitem TEXT DEFAULT '',
    deresp TEXT DEFAULT '',
    valorderesp DOUBLE PRECISION DEFAULT 0,
    lapi TEXT DEFAULT '',
    kgneto DOUBLE PRECISION DEFAULT 0,
    kgbruto DOUBLE PRECISION DEFAULT 0,
    descripcion TEXT DEFAULT '',
    Descripcion_Maria TEXT DEFAULT '',
    otros TEXT DEFAULT '',
    itfiller TEXT DEFAULT '',
    certorig TEXT DEFAULT '',
    ONCCACategoria TEXT DEFAULT '',
    ONCCACortes TEXT DEFAULT '',
    IdPaisProc TEXT DEFAULT '',
    naladisa TEXT DEFAULT '',
    codigoean TEXT DEFAULT '',
    SBTREI DOUBLE PRECISION DEFAULT 0,
    factura_nro TEXT DEFAULT '',
    tipoitem TEXT DEFAULT 'N',
    idexportacion TEXT DEFAULT '',
    idext TEXT DEFAULT '',
    AjusteIncluir DOUBLE PRECISION DEFAULT 0,
    AjusteDeducir DOUBLE PRECISION DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_subitems_interno_id ON subitems (interno, id);

CREATE TABLE IF NOT EXISTS groupsubitems (
    clave INTEGER,
    interno TEXT NOT NULL,
    id INTEGER,
    idsub INTEGER,
    idcatalogo TEXT,
    idarticulo TEXT,
    ncm TEXT,
    descripcion TEXT,
    preciounitario DOUBLE PRECISION,
    IdPais TEXT,
    IdPaisProc TEXT,
    sufijos TEXT,
    idunidad TEXT,
    estadomerc TEXT,
    biendeuso TEXT,
    cantidad DOUBLE PRECISION,
    estadistica TEXT,
    valorrelacionestadistica DOUBLE PRECISION,
    deresp TEXT,
    valorderesp DOUBLE PRECISION,
    codprorrateo TEXT,
    lapi TEXT,
    kgneto DOUBLE PRECISION,
    kgbruto DOUBLE PRECISION,
    fob DOUBLE PRECISION,
    itfiller TEXT,
    insumostemp DOUBLE PRECISION,
    insumosacons DOUBLE PRECISION,
    cancelaciones TEXT,
    codigoean TEXT,
    tipoitem TEXT,
    ONCCACategoria TEXT,
    ONCCACortes TEXT,
    ajusteincluir DOUBLE PRECISION,
    ajustededucir DOUBLE PRECISION,
    flgkg TEXT
);
CREATE INDEX IF NOT EXISTS ix_groupsubitems_interno_id ON groupsubitems (interno, id);
CREATE INDEX IF NOT EXISTS ix_groupsubitems_interno_idsub ON groupsubitems (interno, idsub);

CREATE TABLE IF NOT EXISTS idrel (
    clave INTEGER,
    interno TEXT NOT NULL,
    idroot INTEGER,
    idsub INTEGER
);
CREATE INDEX IF NOT EXISTS ix_idrel_interno_idsub ON idrel (interno, idsub);
CREATE INDEX IF NOT EXISTS ix_idrel_interno_idroot ON idrel (interno, idroot);

CREATE TABLE IF NOT EXISTS item (
    interno TEXT NOT NULL,
    id INTEGER,
    ncm TEXT,
    descripcion TEXT,
    IdPais TEXT,
    IdProc TEXT,
    idunidad TEXT,
    estadistica TEXT,
    deresp TEXT,
    estadomerc TEXT,
    biendeuso TEXT,
    valorrelacionestadistica DOUBLE PRECISION,
    valorderesp DOUBLE PRECISION,
    cantidad DOUBLE PRECISION,
    totalkneto DOUBLE PRECISION,
    fobtotal DOUBLE PRECISION,
    totalkbruto DOUBLE PRECISION,
    lapi TEXT,
    itfiller TEXT,
    cancelaciones TEXT,
    tipoitem TEXT,
    ONCCACategoria TEXT,
    ONCCACortes TEXT,
    insumostemp DOUBLE PRECISION,
    insumosacons DOUBLE PRECISION,
    ajusteinc DOUBLE PRECISION,
    ajusteded DOUBLE PRECISION,
    itFLETE DOUBLE PRECISION,
    itSEGURO DOUBLE PRECISION,
    SBTREI DOUBLE PRECISION,
    ItComExt DOUBLE PRECISION,
    standard TEXT,
    regalias TEXT,
    ONCCAAcuerdo TEXT,
    ONCCAElaborador TEXT,
    ONCCAEspecie TEXT,
    ONCCAFaneador TEXT,
    ONCCAMatadero TEXT,
    ONCCAMeccoorgbio TEXT,
    ONCCARes3106 TEXT,
    ONCCASisPro TEXT,
    OpcionesIVA TEXT,
    OpcionesGanancias TEXT,
    LISTA TEXT,
    itmodif TEXT,
    itemasociado TEXT,
    naladisa TEXT,
    Mineria TEXT,
    COFEXP DOUBLE PRECISION,
    lman TEXT,
    codprorrateo TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_item_interno_id ON item (interno, id);

CREATE TABLE IF NOT EXISTS itemliq (
    clave INTEGER,
    interno TEXT NOT NULL,
    iditem INTEGER,
    idconceptos TEXT,
    conceptos TEXT,
    PGC TEXT,
    motivo TEXT,
    porcentaje DOUBLE PRECISION,
    porcentajeb DOUBLE PRECISION,
    baseimp DOUBLE PRECISION,
    total DOUBLE PRECISION,
    valor DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS ix_itemliq_interno_iditem ON itemliq (interno, iditem);

CREATE TABLE IF NOT EXISTS itemventaja (
    clave INTEGER,
    interno TEXT NOT NULL,
    iditem INTEGER,
    idventaja TEXT
);
CREATE INDEX IF NOT EXISTS ix_itemventaja_interno_iditem ON itemventaja (interno, iditem);

CREATE TABLE IF NOT EXISTS iteminfo (
    clave INTEGER,
    INTERNO TEXT NOT NULL,
    IDITEM INTEGER,
    IDINFO TEXT,
    VALOR TEXT
);
CREATE INDEX IF NOT EXISTS ix_iteminfo_interno_iditem ON iteminfo (INTERNO, IDITEM);

CREATE TABLE IF NOT EXISTS tax (
    ctax TEXT NOT NULL,
    ltaxabr TEXT,
    CTAXPOG TEXT,
    porcentaje DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS ix_tax_ctax ON tax (ctax);

CREATE TABLE IF NOT EXISTS unidrel (
    unid1 TEXT NOT NULL,
    unid2 TEXT NOT NULL,
    pase DOUBLE PRECISION
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_unidrel_unid1_unid2 ON unidrel (unid1, unid2);
