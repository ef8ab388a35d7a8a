-- entity: PERSONAL
-- The standing advantages of each client, copied onto the items of its internos by the item assembly:
-- for every sub-regime (idSubRegimen empty or Null) or one, for every item (NCM empty, blanks or Null)
-- or the items whose position begins with NCM. The program only reads it.

CREATE TABLE IF NOT EXISTS VentajasRel (
    cuit TEXT NOT NULL,
    idSubRegimen TEXT,
    NCM TEXT,
    idventaja TEXT
);
CREATE INDEX IF NOT EXISTS ix_ventajasrel_cuit ON VentajasRel (cuit);
