-- entity: USUARIO
-- Demo reference data of a new database.
INSERT INTO impuestos_internos (ncm, decreto, tasa_nominal) VALUES ('8703.23.10.100H', 'SINDEC', 10);
