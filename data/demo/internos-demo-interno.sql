-- entity: INTERNOS
-- The demo interno of a new database: a complete import header in the demo codes.
INSERT INTO caratula (interno, fechaalta, ONCCAHabilitado, factura8, idsubreg, idaduana, idaduanasal,
    cuitcliente, cuitdespaduana, idvendedor, anexo_vendedor, fobdivisas, fobcoddivisas, fobdivcambio,
    fletedivisas, fletecoddivisas, fletedivcambio, segurodivisas, segurocoddivisas, segurodivcambio,
    seguroporcentaje, factorconver, idcondiciondeventa, idpaisdestino, facilidadpago, factura2, factura3,
    factura5, factura7, DCEstMerc, DCForzarEstMerc, DCPaisOrigen, DcForzarPaisOrigen, DcPaisDestino,
    DCStandard, DCRegalias, DCKgNeto, DCBancos, DCComExt, DATOCOMPRADOR, NROTRANSINTER, OpcionesIVA,
    OpcionesGanancias, gastos_anteriores_fob, gastos_posteriores_fob, fechaembarque, valoraprorratear)
    VALUES ('DEMO01', CURRENT_TIMESTAMP, 'N', 'S', 'IC04', '001', '', '30712345678', '20111111112', 'V01', '',
    12500, 'DOL', 1, 850, 'DOL', 1, 62.5, 'DOL', 1, 0.5, 0, 'FOB', '', '', 'SHANGHAI TRADING CO. LTD.',
    'PEREZ MARIA LAURA', '', 'DISTRIBUIDORA DEL PLATA S.A.', '1', 'N', '310', 'N', '200', 'N', 'N', 0, '011',
    0, '', '', 'NOCONTESTA', 'NOCONTESTA', 0, 0, '15/01/2026', 0);
