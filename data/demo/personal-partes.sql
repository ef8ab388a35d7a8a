-- entity: PERSONAL
-- Demo reference data of a new database.
INSERT INTO clientes (cuit, nombre, ingbru, cvdi, eximgan, eximganvalor, eximganvalortemp, ivaareduccion, ivaareduccionvalor, ivaareduccionvalortemp, domicilio, email) VALUES ('30712345678', 'DISTRIBUIDORA DEL PLATA S.A.', 2.5, 'S', 'N', 0, 0, 'N', 0, 0, 'AV. CORRIENTES 1234, CABA', 'compras@distribuidora.example.com');
INSERT INTO clientes (cuit, nombre, regalias, ajxvinc_4102, domicilio, email) VALUES ('30698765432', 'METALURGICA SAN MARTIN S.R.L.', 3, 2.5, 'RUTA 8 KM 25, SAN MARTIN', 'administracion@metalurgica.example.com');
INSERT INTO clientes (cuit, nombre, domicilio, email) VALUES ('20234567893', 'GOMEZ JUAN CARLOS', 'BELGRANO 455, ROSARIO', 'jcgomez@example.com');
INSERT INTO despadu (cuit, nombre) VALUES ('20111111112', 'PEREZ MARIA LAURA');
INSERT INTO despadu (cuit, nombre) VALUES ('20222222223', 'RODRIGUEZ ALBERTO');
INSERT INTO vendedor (codigo, nombre, domicilio, paisdelexportador) VALUES ('V01', 'SHANGHAI TRADING CO. LTD.', '88 NANJING ROAD, SHANGHAI', '310');
INSERT INTO vendedor (codigo, nombre, domicilio, paisdelexportador) VALUES ('V02', 'SAO PAULO MAQUINAS LTDA.', 'AV. PAULISTA 1000, SAO PAULO', '203');
