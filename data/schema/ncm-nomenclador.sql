-- entity: NCM
-- The tariff nomenclature (Mercosur NCM as the SIM opens it), its value suffixes and the licence (LNA) data
-- set, with the dates of both. Reference data: the program only reads these tables; a real nomenclature is
-- loaded into them outside the program, column by column as described here.

CREATE TABLE IF NOT EXISTS control_fecha (fecha TIMESTAMP);
CREATE TABLE IF NOT EXISTS LNAPIFechaDeDatos (fecha TIMESTAMP);

-- One row per position "001" || '.' || "002" || "003" (15 characters, NNNN.NN.NN.NNNL). Marker columns hold
-- "*" or a short text when they apply and '' when they do not (readers also take NULL as blank).
-- Columns (numbered as the nomenclature numbers them; those not listed are not used):
--   "001" NCM code with its points, NNNN.NN.NN (key)
--   "002" three-digit SIM opening (key)
--   "003" check letter (key)
--   "004" description line (searched with "010")
--   "005" further description line
--   "006" further description line
--   "007" further description line
--   "008" further description line
--   "009" further description line
--   "010" description of the position
--   "012" statistical unit (code of unidades)
--   "013" branch ("Ramo")
--   "015" extrazone import duty, percent
--   "016" statistical rate, percent
--   "017" specific duty per unit of "020"
--   "018" export duty, percent
--   "019" extrazone export refund, percent
--   "020" unit of the specific duty (blank: none)
--   "021" intrazone import duty, percent
--   "023" fixed intrazone refund
--   "026" common external tariff, percent
--   "028" "*": automotive-regime position
--   "030" source: extrazone import duty
--   "031" source: statistical rate
--   "032" source: specific duty
--   "033" source: export duty
--   "034" source: extrazone refund
--   "035" source: intrazone import duty
--   "036" source: refund of Brazil
--   "037" source: refund of Uruguay
--   "038" source: refund of Paraguay
--   "040" internal taxes
--   "041" "*": stamping
--   "042" labelling
--   "043" intervention
--   "044" "*": prohibition
--   "045" antidumping
--   "046" statistical-rate exemption
--   "047" used goods
--   "048" VAT exemption mark (number)
--   "049" certificate of origin
--   "050" reference values
--   "051" pre-shipment inspection certificate
--   "052" "*": commercial fairness, electrical safety
--   "053" maximum-tariff indicator (number; NULL where it does not apply)
--   "054" exclusion list
--   "055" capital good
--   "056" computing or telecom good
--   "057" adaptation regime
--   "058" safeguard quota
--   "059" "*": prior automatic import licence (LAPI)
--   "060" mining-investment supplies
--   "061" gas safety
--   "062" steel safety
--   "070" advance-payment code for imports
--   "071" term for bringing in the foreign currency: 1 60 days, 2 180, 3 360, 4 210, 8 180 / 60
CREATE TABLE IF NOT EXISTS ncm (
    "001" TEXT NOT NULL,
    "002" TEXT,
    "003" TEXT,
    "004" TEXT,
    "005" TEXT,
    "006" TEXT,
    "007" TEXT,
    "008" TEXT,
    "009" TEXT,
    "010" TEXT,
    "012" TEXT,
    "013" TEXT,
    "015" DOUBLE PRECISION,
    "016" DOUBLE PRECISION,
    "017" DOUBLE PRECISION,
    "018" DOUBLE PRECISION,
    "019" DOUBLE PRECISION,
    "020" TEXT,
    "021" DOUBLE PRECISION,
    "023" DOUBLE PRECISION,
    "026" DOUBLE PRECISION,
    "028" TEXT,
    "030" TEXT,
    "031" TEXT,
    "032" TEXT,
    "033" TEXT,
    "034" TEXT,
    "035" TEXT,
    "036" TEXT,
    "037" TEXT,
    "038" TEXT,
    "040" TEXT,
    "041" TEXT,
    "042" TEXT,
    "043" TEXT,
    "044" TEXT,
    "045" TEXT,
    "046" TEXT,
    "047" TEXT,
    "048" DOUBLE PRECISION,
    "049" TEXT,
    "050" TEXT,
    "051" TEXT,
    "052" TEXT,
    "053" DOUBLE PRECISION,
    "054" TEXT,
    "055" TEXT,
    "056" TEXT,
    "057" TEXT,
    "058" TEXT,
    "059" TEXT,
    "060" TEXT,
    "061" TEXT,
    "062" TEXT,
    "070" TEXT,
    "071" TEXT
);
CREATE INDEX IF NOT EXISTS ix_ncm_001 ON ncm ("001");
CREATE UNIQUE INDEX IF NOT EXISTS ux_ncm_posicion ON ncm ("001", "002", "003");

-- Value suffixes: sim is the 14-character key of the level (chapter "NN  .  .  .   ", heading "NNNN.  .  .   ",
-- subheading "NNNN.NN.  .   " or the position without its letter); sufijo is a two-letter free-value group
-- (detalle: its prompt) or a four-character option (group code + two digits; detalle: its description).
CREATE TABLE IF NOT EXISTS sufidos (
    sim TEXT,
    sufijo TEXT,
    detalle TEXT
);
CREATE INDEX IF NOT EXISTS ix_sufidos_sim ON sufidos (sim);

-- Licence data set: the affected positions (first ten characters, NNNN.NN.NN), each licence line with its
-- regulation and the numbers of its clarifications separated by blanks; the numbered clarification texts.
CREATE TABLE IF NOT EXISTS LNAPIPosicionesAfectadas (
    posicion TEXT,
    lnapi TEXT,
    norma TEXT,
    aclaraciones TEXT
);
CREATE INDEX IF NOT EXISTS ix_lnapi_posicion ON LNAPIPosicionesAfectadas (posicion);
CREATE TABLE IF NOT EXISTS LNAPIAclaraciones (
    aclaracion INTEGER NOT NULL,
    descripcion TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_lnapi_aclaracion ON LNAPIAclaraciones (aclaracion);
