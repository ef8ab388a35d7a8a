-- entity: INTERNOS
-- Demo names of the office's quote concepts and quote references.
INSERT INTO conpresu (concepto) VALUES ('HONORARIOS DESPACHANTE');
INSERT INTO conpresu (concepto) VALUES ('GASTOS DE DESPACHO');
INSERT INTO conpresu (concepto) VALUES ('FLETE INTERNO');
INSERT INTO conpresu (concepto) VALUES ('DEPOSITO FISCAL');
INSERT INTO referencias (referencia) VALUES ('FACTURA COMERCIAL');
INSERT INTO referencias (referencia) VALUES ('CONOCIMIENTO DE EMBARQUE');
INSERT INTO referencias (referencia) VALUES ('ORDEN DE COMPRA');
