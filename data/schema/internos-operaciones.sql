-- entity: INTERNOS
-- The operations: the schema version, the workstation lock and the header of each interno
-- (caratula: one row per interno; the dates of shipment, sale closing, authorisation term and
-- expiry are kept as the texts typed, the DJAI dates as timestamps).

CREATE TABLE IF NOT EXISTS version (
    propiedad TEXT NOT NULL,
    valor TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_version_propiedad ON version (propiedad);
INSERT INTO version (propiedad, valor)
    SELECT 'version', '330' WHERE NOT EXISTS (SELECT 1 FROM version WHERE propiedad = 'version');

CREATE TABLE IF NOT EXISTS interno (
    interno TEXT NOT NULL,
    maquina TEXT,
    usuario TEXT,
    fecha TIMESTAMP
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_interno_interno ON interno (interno);

CREATE TABLE IF NOT EXISTS caratula (
    interno TEXT NOT NULL,
    fechaalta TIMESTAMP,
    idsubreg TEXT,
    idaduana TEXT,
    idaduanasal TEXT,
    cuitcliente TEXT,
    cuitdespaduana TEXT,
    idvendedor TEXT,
    anexo_vendedor TEXT,
    fobdivisas DOUBLE PRECISION,
    fobcoddivisas TEXT,
    fobdivcambio DOUBLE PRECISION,
    fletedivisas DOUBLE PRECISION,
    fletecoddivisas TEXT,
    fletedivcambio DOUBLE PRECISION,
    segurodivisas DOUBLE PRECISION,
    segurocoddivisas TEXT,
    segurodivcambio DOUBLE PRECISION,
    seguroporcentaje DOUBLE PRECISION,
    valoraprorratear DOUBLE PRECISION,
    ajusteincluir DOUBLE PRECISION,
    ajustededucir DOUBLE PRECISION,
    factorconver DOUBLE PRECISION,
    idcondiciondeventa TEXT,
    idpaisdestino TEXT,
    motivodestsuspensiva TEXT,
    autorizdestsuspensiva TEXT,
    plazoautorizacion TEXT,
    cierreventa TEXT,
    facilidadpago TEXT,
    facturas TEXT,
    factura1 TEXT,
    factura2 TEXT,
    factura3 TEXT,
    factura5 TEXT,
    factura6 DOUBLE PRECISION,
    factura7 TEXT,
    factura8 TEXT,
    factura9 TEXT,
    factura10 TEXT,
    DCEstMerc TEXT,
    DCForzarEstMerc TEXT,
    DCPaisOrigen TEXT,
    DcForzarPaisOrigen TEXT,
    DcPaisDestino TEXT,
    DCStandard TEXT,
    DCRegalias TEXT,
    DCKgNeto DOUBLE PRECISION,
    DCBancos TEXT,
    DCComExt DOUBLE PRECISION,
    DATOCOMPRADOR TEXT,
    NROTRANSINTER TEXT,
    OpcionesIVA TEXT,
    OpcionesGanancias TEXT,
    gastos_anteriores_fob DOUBLE PRECISION,
    gastos_posteriores_fob DOUBLE PRECISION,
    DJAI_FECHA_EMB_APROX TIMESTAMP,
    DJAI_FECHA_ARRIB_APROX TIMESTAMP,
    DC_DJAI_ForzarDescripcionMercaderia TEXT,
    DC_DJAI_DescripcionMercaderia TEXT,
    fechaembarque TEXT,
    BULNRO TEXT,
    BULCOD TEXT,
    BULTIP TEXT,
    BULPES DOUBLE PRECISION,
    BULDES TEXT,
    marcabul TEXT,
    via TEXT,
    trans TEXT,
    bandera TEXT,
    cuittrans TEXT,
    venemb TEXT,
    ONCCAHabilitado TEXT,
    ONCCAAcuerdo TEXT,
    ONCCACategoria TEXT,
    ONCCACortes TEXT,
    ONCCAElaborador TEXT,
    ONCCAEspecie TEXT,
    ONCCAFaneador TEXT,
    ONCCAMeccoorgbio TEXT,
    ONCCAres3106 TEXT,
    ONCCAsispro TEXT,
    ONCCAMatadero TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_caratula_interno ON caratula (interno);
CREATE INDEX IF NOT EXISTS ix_caratula_fechaalta ON caratula (fechaalta);
-- The internos list in creation order, newest first and rows without a date
-- last: the list walks this index and stops at its 50th row.
CREATE INDEX IF NOT EXISTS ix_caratula_listado ON caratula ((fechaalta IS NULL), fechaalta DESC, interno);
