-- entity: SYSTABLAS
-- Demo preference lists, among them those the item assembly writes.
INSERT INTO lista (id, descripcion) VALUES ('314/R.AUTOMOTRIZ', 'Régimen automotriz - Resolución 314');
INSERT INTO lista (id, descripcion) VALUES ('MERCOSUR', 'Mercosur');
INSERT INTO lista (id, descripcion) VALUES ('904/1', 'Lista 904/1');
INSERT INTO lista (id, descripcion) VALUES ('306', 'Lista 306');
INSERT INTO lista (id, descripcion) VALUES ('355', 'Lista 355');
INSERT INTO lista (id, descripcion) VALUES ('357', 'Lista 357');
INSERT INTO lista (id, descripcion) VALUES ('359/3', 'Lista 359/3');
