-- entity: INTERNOS
-- Demo reference data of a new database.
-- divisas.imp: US dollars per unit of the currency (dollars = amount x rate).
INSERT INTO divisas (id, descripcion, imp) VALUES ('DOL', 'DOLAR ESTADOUNIDENSE', 1);
INSERT INTO divisas (id, descripcion, imp) VALUES ('060', 'EURO', 1.08);
INSERT INTO divisas (id, descripcion, imp) VALUES ('012', 'REAL', 0.18);
INSERT INTO divisas (id, descripcion, imp) VALUES ('PES', 'PESO ARGENTINO', 0.00098);
INSERT INTO via (id, descripcion) VALUES ('1', 'MARITIMA');
INSERT INTO via (id, descripcion) VALUES ('2', 'FLUVIAL');
INSERT INTO via (id, descripcion) VALUES ('4', 'AEREA');
INSERT INTO via (id, descripcion) VALUES ('6', 'CAMION');
INSERT INTO codemb (id, descripcion) VALUES ('01', 'CONTENEDOR');
INSERT INTO codemb (id, descripcion) VALUES ('02', 'CARGA SUELTA');
INSERT INTO codemb (id, descripcion) VALUES ('32', 'GRANEL');
INSERT INTO tipoemb (id, descripcion) VALUES ('A', 'A GRANEL');
INSERT INTO tipoemb (id, descripcion) VALUES ('C', 'CAJAS');
INSERT INTO tipoemb (id, descripcion) VALUES ('P', 'PALLETS');
INSERT INTO tipoemb (id, descripcion) VALUES ('B', 'BOLSAS');
INSERT INTO estadomercaderia (id, descripcion) VALUES ('1', 'NUEVO');
INSERT INTO estadomercaderia (id, descripcion) VALUES ('2', 'USADO');
INSERT INTO puertos (cpor, lpor) VALUES ('ARBUE', 'BUENOS AIRES');
INSERT INTO puertos (cpor, lpor) VALUES ('BRSSZ', 'SANTOS');
INSERT INTO puertos (cpor, lpor) VALUES ('CNSHA', 'SHANGHAI');
