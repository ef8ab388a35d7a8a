-- entity: SYSTABLAS
-- Demo kinds of additional information, among them those the item assembly writes.
INSERT INTO informacion (id, descripcion) VALUES ('DATO-COMPRADOR', 'DATOS DEL COMPRADOR');
INSERT INTO informacion (id, descripcion) VALUES ('CANT.ESTAMPILLAS', 'CANTIDAD DE ESTAMPILLAS');
INSERT INTO informacion (id, descripcion) VALUES ('NRO-SERIE', 'NUMERO DE SERIE');
INSERT INTO informacion (id, descripcion) VALUES ('MARCA-MODELO', 'MARCA Y MODELO DE LA MERCADERIA');
