-- entity: PERSONAL
-- Clients, customs brokers and sellers.

-- regalias: the client's royalties percentage; ajxvinc_4102: its related-party adjustment percentage;
-- domicilio and email: where the client's quotes go.
CREATE TABLE IF NOT EXISTS clientes (
    cuit TEXT NOT NULL,
    nombre TEXT,
    regalias DOUBLE PRECISION,
    ajxvinc_4102 DOUBLE PRECISION,
    -- tax standing read by the item assembly: gross-income rate, CVDI mark, income-tax
    -- exemption and additional-IVA reduction ("S" marks, percentages, temporary-regime percentages)
    ingbru DOUBLE PRECISION,
    cvdi TEXT,
    eximgan TEXT,
    eximganvalor DOUBLE PRECISION,
    eximganvalortemp DOUBLE PRECISION,
    ivaareduccion TEXT,
    ivaareduccionvalor DOUBLE PRECISION,
    ivaareduccionvalortemp DOUBLE PRECISION,
    ExcepLAPIAEC TEXT,
    domicilio TEXT,
    email TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_clientes_cuit ON clientes (cuit);
CREATE TABLE IF NOT EXISTS despadu (cuit TEXT NOT NULL, nombre TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_despadu_cuit ON despadu (cuit);
-- vendedor: the foreign sellers; paisdelexportador is a country id of PAIS.
CREATE TABLE IF NOT EXISTS vendedor (
    codigo TEXT NOT NULL,
    nombre TEXT,
    domicilio TEXT,
    paisdelexportador TEXT,
    nivel TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_vendedor_codigo ON vendedor (codigo);
