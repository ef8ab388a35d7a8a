-- entity: INTERNOS
-- Per-interno options of the item assembly: the decree flags ("1439/96", "1439/96A1", "D1330/04A6",
-- "D1330/04A7", "D1330/04A8"), "S" or "N", for item 0 (the whole interno).

CREATE TABLE IF NOT EXISTS sysflag (
    flag TEXT,
    valor TEXT,
    item INTEGER,
    interno TEXT NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_sysflag_interno_flag_item ON sysflag (interno, flag, item);
