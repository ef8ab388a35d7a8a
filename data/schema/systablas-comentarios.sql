-- entity: SYSTABLAS
-- coment: the free comment of an interno (one per interno), printed in its quote.
CREATE TABLE IF NOT EXISTS coment (
    interno TEXT NOT NULL,
    coment TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_coment_interno ON coment (interno);
