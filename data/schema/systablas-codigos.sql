-- entity: SYSTABLAS
-- Customs code tables.

CREATE TABLE IF NOT EXISTS sta (id TEXT NOT NULL, descripcion TEXT, cstaimpexp TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_sta_id ON sta (id);
CREATE TABLE IF NOT EXISTS aduana (id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_aduana_id ON aduana (id);
CREATE TABLE IF NOT EXISTS condiciondeventa (id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_condiciondeventa_id ON condiciondeventa (id);
CREATE TABLE IF NOT EXISTS pais (id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_pais_id ON pais (id);
CREATE TABLE IF NOT EXISTS bancos (id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_bancos_id ON bancos (id);
CREATE TABLE IF NOT EXISTS motivos (id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_motivos_id ON motivos (id);
CREATE TABLE IF NOT EXISTS motivo (id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_motivo_id ON motivo (id);
CREATE TABLE IF NOT EXISTS mottmp (id TEXT NOT NULL, descripcion TEXT, dias TEXT, impexpo TEXT);
CREATE TABLE IF NOT EXISTS unidades (id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_unidades_id ON unidades (id);
CREATE TABLE IF NOT EXISTS EAN (subreg TEXT NOT NULL, item TEXT);
