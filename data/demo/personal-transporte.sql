-- entity: PERSONAL
-- Demo transport agents.
INSERT INTO transporte (cuit, nombre) VALUES ('30700012340', 'TRANSPORTES DEL LITORAL S.A.');
INSERT INTO transporte (cuit, nombre) VALUES ('30711122237', 'LOGISTICA PAMPA S.R.L.');
INSERT INTO transporte (cuit, nombre) VALUES ('30500998871', 'EXPRESO ANDINO S.A.');
