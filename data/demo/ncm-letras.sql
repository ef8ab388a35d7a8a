-- entity: NCM
-- Demo licence-regime letters of the demo positions.
INSERT INTO LNALetras (letra, descripcion) VALUES
('T', 'LICENCIA NO AUTOMATICA - PRODUCTOS TEXTILES Y PRENDAS'),
('E', 'LICENCIA NO AUTOMATICA - APARATOS ELECTRICOS DE USO DOMESTICO'),
('V', 'LICENCIA NO AUTOMATICA - VEHICULOS Y MOTOCICLETAS'),
('N', 'NO POSEE');
INSERT INTO LNALetraPosicion (prefijo, letra) VALUES
('6104', 'T'),
('6105', 'T'),
('6109', 'T'),
('6110', 'T'),
('6203', 'T'),
('6204', 'T'),
('8516.50', 'E'),
('8516.31', 'E'),
('8703.23', 'V'),
('8711.20', 'V'),
('8712', 'N');
