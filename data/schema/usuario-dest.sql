-- entity: USUARIO
-- The header's field layout by sub-regime: "x" hides a field, blank means in use.

CREATE TABLE IF NOT EXISTS dest (
    subreg TEXT NOT NULL,
    Txtidvendedor TEXT,
    Txtidcondventa TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_dest_subreg ON dest (subreg);
