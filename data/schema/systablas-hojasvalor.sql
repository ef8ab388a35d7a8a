-- entity: SYSTABLAS
-- The value sheets of an interno, import and export; the value-sheet component fills them.

CREATE TABLE IF NOT EXISTS hval (
    interno TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_hval_interno ON hval (interno);

CREATE TABLE IF NOT EXISTS hvalexp (
    interno TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_hvalexp_interno ON hvalexp (interno);
