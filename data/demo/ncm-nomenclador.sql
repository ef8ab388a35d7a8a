-- entity: NCM
-- Demo reference data of a new database.
INSERT INTO control_fecha (fecha) VALUES ('2026-11-30 00:00:00');
INSERT INTO LNAPIFechaDeDatos (fecha) VALUES ('2026-11-15 00:00:00');
INSERT INTO ncm ("001", "002", "003", "071") VALUES ('8471.30.12', '000', 'A', '1');
INSERT INTO ncm ("001", "002", "003", "071") VALUES ('8471.30.19', '000', 'W', '2');
INSERT INTO ncm ("001", "002", "003", "071") VALUES ('8703.23.10', '100', 'H', '3');
INSERT INTO ncm ("001", "002", "003", "071") VALUES ('6109.10.00', '000', 'C', '1');
INSERT INTO ncm ("001", "002", "003", "071") VALUES ('8481.80.99', '900', 'K', '4');
