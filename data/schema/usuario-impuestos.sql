-- entity: USUARIO
-- Internal-tax data of tariff positions: the decree mark and the nominal rate. Maintained outside
-- the program, only read by the liquidation.

CREATE TABLE IF NOT EXISTS impuestos_internos (
    ncm TEXT NOT NULL,
    decreto TEXT,
    tasa_nominal DOUBLE PRECISION
);
CREATE INDEX IF NOT EXISTS ix_impuestos_internos_ncm ON impuestos_internos (ncm);
