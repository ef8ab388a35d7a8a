-- entity: SYSTABLAS
-- The ONCCA (meat) code lists: one row per code of each list ("ACUERDO", "CATEGORIA",
-- "CORTES", "ELABORADOR", "ESPECIE", "FANEADOR", "MECOORGBIO", "RES3106", "SISPRO").
CREATE TABLE IF NOT EXISTS codigos_oncca (lista TEXT NOT NULL, id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_codigos_oncca_lista_id ON codigos_oncca (lista, id);
