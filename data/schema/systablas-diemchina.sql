-- entity: SYSTABLAS
-- China's minimum specific duty per position: `ncm` the ten-character code with its points,
-- `diem` an amount per unit of the item's specific-duty quantity. Empty on a new database.

CREATE TABLE IF NOT EXISTS DIEMCHINA (
    ncm TEXT NOT NULL PRIMARY KEY CHECK (length(ncm) <= 10),
    diem DOUBLE PRECISION
);
