-- entity: INTERNOS
-- Code tables kept with the operations.

CREATE TABLE IF NOT EXISTS codemb (id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_codemb_id ON codemb (id);
CREATE TABLE IF NOT EXISTS tipoemb (id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_tipoemb_id ON tipoemb (id);
CREATE TABLE IF NOT EXISTS via (id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_via_id ON via (id);
CREATE TABLE IF NOT EXISTS estadomercaderia (id TEXT NOT NULL, descripcion TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS ux_estadomercaderia_id ON estadomercaderia (id);
CREATE TABLE IF NOT EXISTS puertos (cpor TEXT, lpor TEXT);
CREATE TABLE IF NOT EXISTS divisas (id TEXT NOT NULL, descripcion TEXT, imp DOUBLE PRECISION);
CREATE UNIQUE INDEX IF NOT EXISTS ux_divisas_id ON divisas (id);
