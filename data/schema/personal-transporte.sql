-- entity: PERSONAL
-- The transport agents of the packages window, one row per CUIT.
CREATE TABLE IF NOT EXISTS transporte (cuit TEXT NOT NULL, nombre TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_transporte_cuit ON transporte (cuit);
