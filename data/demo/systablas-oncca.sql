-- entity: SYSTABLAS
-- Demo rows of the ONCCA code lists.
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('ACUERDO', '01', 'CUOTA HILTON');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('ACUERDO', '02', 'CUOTA 481');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('ACUERDO', '99', 'SIN ACUERDO');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('CATEGORIA', 'NO', 'NOVILLO');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('CATEGORIA', 'VQ', 'VAQUILLONA');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('CATEGORIA', 'VA', 'VACA');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('CORTES', '001', 'BIFE ANGOSTO');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('CORTES', '002', 'LOMO');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('CORTES', '003', 'CUADRIL');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('ELABORADOR', '1234', 'FRIGORIFICO DEL SUR S.A.');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('ELABORADOR', '5678', 'CARNES PAMPEANAS S.A.');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('ESPECIE', 'BOV', 'BOVINA');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('ESPECIE', 'OVI', 'OVINA');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('ESPECIE', 'POR', 'PORCINA');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('FANEADOR', '2001', 'FANEADORA LA NEGRA');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('FANEADOR', '2002', 'MATADERO SAN JOSE');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('MECOORGBIO', 'C', 'CONVENCIONAL');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('MECOORGBIO', 'O', 'ORGANICO');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('MECOORGBIO', 'E', 'ECOLOGICO');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('RES3106', 'S', 'CUMPLE RES 31/06');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('RES3106', 'N', 'NO CUMPLE RES 31/06');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('SISPRO', 'P', 'PASTORIL');
INSERT INTO codigos_oncca (lista, id, descripcion) VALUES ('SISPRO', 'F', 'FEED LOT');
