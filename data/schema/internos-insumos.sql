-- entity: INTERNOS
-- The temporary-imports stock and the supplies ledger. `insstock` holds the products that the stock
-- program (outside this system) loads: the quantity imported and, kept by the ledger, the quantity
-- that sub-items have consumed. `insconsumo` holds what each sub-item consumes of a product (its
-- quantity and value, and the number of the item the assembly put it in); a sub-item whose supplies are recorded here carries `cancelaciones` = 'OK'.

CREATE TABLE IF NOT EXISTS insstock (
    catnro TEXT NOT NULL,
    prdnro TEXT NOT NULL,
    prddes TEXT DEFAULT '',
    prdncm TEXT DEFAULT '',
    prduni TEXT DEFAULT '',
    prdpre DOUBLE PRECISION DEFAULT 0,
    prdpai TEXT DEFAULT '',
    prdsuf TEXT DEFAULT '',
    prdcan DOUBLE PRECISION DEFAULT 0,
    prdusado DOUBLE PRECISION DEFAULT 0,
    PRIMARY KEY (catnro, prdnro)
);

CREATE TABLE IF NOT EXISTS insconsumo (
    interno TEXT NOT NULL,
    subitem INTEGER NOT NULL,
    catnro TEXT NOT NULL,
    prdnro TEXT NOT NULL,
    cantidad DOUBLE PRECISION DEFAULT 0,
    valor DOUBLE PRECISION DEFAULT 0,
    item INTEGER
);
CREATE INDEX IF NOT EXISTS ix_insconsumo_subitem ON insconsumo (interno, subitem);
