-- entity: INTERNOS
-- Rows that hang from an interno besides its header and its goods: invoices and the apportionment of
-- expenses, the item details of the liquidation (references, quotes, zero-rate liquidation) and the
-- stock discharges. Each carries the interno number.

-- facturas: the invoice numbers of an interno in the order they were entered.
CREATE TABLE IF NOT EXISTS facturas (
    interno TEXT NOT NULL,
    orden INTEGER,
    factura TEXT
);
CREATE INDEX IF NOT EXISTS ix_facturas_interno ON facturas (interno);
CREATE UNIQUE INDEX IF NOT EXISTS ux_facturas_orden ON facturas (interno, orden);
CREATE UNIQUE INDEX IF NOT EXISTS ux_facturas_factura ON facturas (interno, factura);

-- prorrateo: the proration codes of an interno with the value each one prorates.
CREATE TABLE IF NOT EXISTS prorrateo (
    interno TEXT NOT NULL,
    codigo TEXT,
    descripcion TEXT,
    valor DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS ix_prorrateo_interno ON prorrateo (interno);
CREATE UNIQUE INDEX IF NOT EXISTS ux_prorrateo_codigo ON prorrateo (interno, codigo);

-- itemref: the references of an interno's quote, each value exactly as typed.
CREATE TABLE IF NOT EXISTS itemref (
    interno TEXT NOT NULL,
    referencia TEXT,
    valor TEXT
);
CREATE INDEX IF NOT EXISTS ix_itemref_interno ON itemref (interno);

-- itempresu: the office's own concepts of an interno's quote, in pesos or in dollars (the other 0).
CREATE TABLE IF NOT EXISTS itempresu (
    interno TEXT NOT NULL,
    concepto TEXT,
    valorpeso DOUBLE PRECISION,
    valordolar DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS ix_itempresu_interno ON itempresu (interno);

-- liqcero: the interno's liquidation summary, rebuilt by every item-0 pass: one line per concept
-- (idconcepto a code of tax, "FCV", another code of the rows, or a base line "###baseiva",
-- "###baseimp", "###ajded", "###ajinc"), its text, its amount in US dollars and its obligation mark.
CREATE TABLE IF NOT EXISTS liqcero (
    interno TEXT NOT NULL,
    idconcepto TEXT,
    concepto TEXT,
    valor DOUBLE PRECISION,
    pgc TEXT
);
CREATE INDEX IF NOT EXISTS ix_liqcero_interno ON liqcero (interno);
CREATE UNIQUE INDEX IF NOT EXISTS ux_liqcero_interno_idconcepto ON liqcero (interno, idconcepto);

-- descargas: discharges of temporary imports against the interno: the export declaration (dit), its
-- item and sub-item, position, file (expctit), quantity and weighting factor; tied to an export line
-- (idexportacion, idext) of the interno's sub-items or to an item number (iditem, its digits as text).
CREATE TABLE IF NOT EXISTS descargas (
    interno TEXT NOT NULL,
    idexportacion INTEGER,
    iditem TEXT,
    idext TEXT,
    dit TEXT,
    item INTEGER,
    subitem INTEGER,
    ncm TEXT,
    expctit TEXT,
    cantidad DOUBLE PRECISION,
    factorponderacion DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS ix_descargas_interno ON descargas (interno);

-- conpresu and referencias: the office's names of quote concepts and of quote references.
CREATE TABLE IF NOT EXISTS conpresu (concepto TEXT);
CREATE TABLE IF NOT EXISTS referencias (referencia TEXT);
