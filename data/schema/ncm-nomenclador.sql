-- entity: NCM
-- Dates of the nomenclature and licence data, and the tariff positions.

CREATE TABLE IF NOT EXISTS control_fecha (fecha TIMESTAMP);
CREATE TABLE IF NOT EXISTS LNAPIFechaDeDatos (fecha TIMESTAMP);
CREATE TABLE IF NOT EXISTS ncm (
    "001" TEXT NOT NULL,
    "002" TEXT,
    "003" TEXT,
    "071" TEXT
);
CREATE INDEX IF NOT EXISTS ix_ncm_001 ON ncm ("001");
