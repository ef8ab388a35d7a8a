-- entity: INTERNOS
-- A few products of the temporary-imports stock of a new database, most of them on demo positions.
INSERT INTO insstock (catnro, prdnro, prddes, prdncm, prduni, prdpre, prdpai, prdsuf, prdcan, prdusado) VALUES
('TEMP', 'NB14-IMP', 'NOTEBOOK 14 PULGADAS IMPORTACION TEMPORARIA', '8471.30.12.000A', '07', 450, '310',
    'AA(LENOVO)-AB(IDEAPAD 3)-EM01-AI(NB14-IMP)-ZA(8192)-PA01-ZB(512)-', 50, 0),
('TEMP', 'REM-ALG', 'REMERA DE ALGODON PARA ESTAMPAR', '6109.10.00.000C', '07', 3.5, '203',
    'AA(MALWEE)-AB(BASICA)-GE01-CP01-AS(LISA)-', 400, 0),
('TEMP', 'VAL-INOX', 'VALVULA ESCLUSA PARA REPARAR', '8481.80.99.900K', '01', 12.8, '438',
    'AA(KSB)-AB(BOA H)-EM01-MA02-AS(INDUSTRIAL)-', 120, 0),
('TEMP', 'TEL-PLA', 'TELA PLANA DE ALGODON', '5208.11.00.000A', '01', 6.2, '203', '', 800, 0);
