-- entity: INTERNOS
-- The operations: the schema version, the workstation lock and the header of each interno.

CREATE TABLE IF NOT EXISTS version (
    propiedad TEXT NOT NULL,
    valor TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_version_propiedad ON version (propiedad);
INSERT INTO version (propiedad, valor)
    SELECT 'version', '330' WHERE NOT EXISTS (SELECT 1 FROM version WHERE propiedad = 'version');

CREATE TABLE IF NOT EXISTS interno (
    interno TEXT NOT NULL,
    maquina TEXT,
    usuario TEXT,
    fecha TIMESTAMP
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_interno_interno ON interno (interno);

CREATE TABLE IF NOT EXISTS caratula (
    interno TEXT NOT NULL,
    fechaalta TIMESTAMP,
    ONCCAHabilitado TEXT,
    factura8 TEXT,
    idsubreg TEXT,
    idaduana TEXT,
    cuitcliente TEXT,
    cuitdespaduana TEXT,
    idvendedor TEXT,
    idcondiciondeventa TEXT,
    factura2 TEXT,
    factura3 TEXT,
    factura5 TEXT,
    factura7 TEXT,
    factura9 TEXT,
    fobdivisas DOUBLE PRECISION,
    fletedivisas DOUBLE PRECISION,
    segurodivisas DOUBLE PRECISION,
    fobcoddivisas TEXT,
    fletecoddivisas TEXT,
    segurocoddivisas TEXT,
    fobdivcambio DOUBLE PRECISION,
    fletedivcambio DOUBLE PRECISION,
    segurodivcambio DOUBLE PRECISION,
    BULNRO TEXT,
    BULCOD TEXT,
    BULTIP TEXT,
    BULPES DOUBLE PRECISION,
    BULDES TEXT,
    DCPaisOrigen TEXT,
    DcForzarPaisOrigen TEXT,
    DcPaisDestino TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_caratula_interno ON caratula (interno);
CREATE INDEX IF NOT EXISTS ix_caratula_fechaalta ON caratula (fechaalta);
-- The internos list in creation order, newest first and rows without a date
-- last: the list walks this index and stops at its 50th row.
CREATE INDEX IF NOT EXISTS ix_caratula_listado ON caratula ((fechaalta IS NULL), fechaalta DESC, interno);
