-- entity: SYSTABLAS
-- The sub-regime whose sub-items carry an EAN code, and the dozen among the units, in a new database.
INSERT INTO EAN (subreg, item) VALUES ('IC01', '1');
INSERT INTO unidades (id, descripcion) VALUES ('09', 'DOCENA');
