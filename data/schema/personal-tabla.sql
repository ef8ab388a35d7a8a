-- entity: PERSONAL
-- The liquidation printout's listing: one row per printed line, in idlin order.
-- idlin is assigned by the database in the order the rows are inserted; maquina is
-- the workstation whose run wrote the line, so that each workstation keeps its own listing.
CREATE TABLE IF NOT EXISTS tabla (
    idlin INTEGER,
    linea TEXT,
    maquina TEXT
);
CREATE INDEX IF NOT EXISTS ix_tabla_maquina ON tabla (maquina, idlin);
