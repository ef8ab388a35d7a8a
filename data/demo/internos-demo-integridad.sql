-- entity: INTERNOS
-- A second demo interno whose assembly stops at the integrity check: its three lines make one item
-- (same position, origin and units; the statistical unit is not kilograms), one line has no net kilos
-- while the others have them, and the header prorates no net kilos. Typing the kilos of that line in
-- the sub-item window lets the assembly complete.
INSERT INTO caratula (interno, fechaalta, ONCCAHabilitado, factura8, idsubreg, idaduana, idaduanasal,
    cuitcliente, cuitdespaduana, idvendedor, anexo_vendedor, fobdivisas, fobcoddivisas, fobdivcambio,
    fletedivisas, fletecoddivisas, fletedivcambio, segurodivisas, segurocoddivisas, segurodivcambio,
    seguroporcentaje, factorconver, idcondiciondeventa, idpaisdestino, facilidadpago, factura2, factura3,
    factura5, factura7, DCEstMerc, DCForzarEstMerc, DCPaisOrigen, DcForzarPaisOrigen, DcPaisDestino,
    DCStandard, DCRegalias, DCKgNeto, DCBancos, DCComExt, DATOCOMPRADOR, NROTRANSINTER, OpcionesIVA,
    OpcionesGanancias, gastos_anteriores_fob, gastos_posteriores_fob, fechaembarque, valoraprorratear)
    VALUES ('DEMO02', CURRENT_TIMESTAMP, 'N', 'S', 'IC04', '001', '', '30712345678', '20111111112', 'V01', '',
    910, 'DOL', 1, 50, 'DOL', 1, 5, 'DOL', 1, 0.5, 0, 'FOB', '', '', 'SHANGHAI TRADING CO. LTD.',
    'PEREZ MARIA LAURA', '', 'DISTRIBUIDORA DEL PLATA S.A.', '1', 'N', '203', 'N', '200', 'N', 'N', 0, '011',
    0, '', '', 'NOCONTESTA', 'NOCONTESTA', 0, 0, '20/01/2026', 0);

INSERT INTO subitems (interno, IdCatalogo, IdArticulo, ncm, IdUnidad, Cantidad, Preciounitario, fob, Estadistica,
    valorrelacionestadistica, IdPais, EstadoMerc, Sufijos, Biendeuso, deresp, valorderesp, lapi, kgneto, kgbruto,
    descripcion, IdPaisProc) VALUES
('DEMO02', '', '', '6109.10.00.000C', '07', 10, 36, 360, '07', 10, '203', '1',
    'AA(MALWEE)-AB(BASICA)-GE01-CP01-AS(LISA)-', 'N', '', 0, 'N', 3, 3.5,
    'REMERA DE ALGODON HOMBRE', '203'),
('DEMO02', '', '', '6109.10.00.000C', '07', 10, 30, 300, '07', 10, '203', '1',
    'AA(MALWEE)-AB(BASICA)-GE02-CP01-AS(LISA)-', 'N', '', 0, 'N', 2.5, 3,
    'REMERA DE ALGODON MUJER', '203'),
('DEMO02', '', '', '6109.10.00.000C', '07', 10, 25, 250, '07', 10, '203', '1',
    'AA(MALWEE)-AB(INFANTIL)-GE04-CP01-AS(LISA)-', 'N', '', 0, 'N', 0, 0,
    'REMERA DE ALGODON NIÑOS SIN KILOS', '203');
