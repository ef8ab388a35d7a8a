-- entity: SYSTABLAS
-- Preference lists an item can name (item.lista); a list may have several rows (one per country, say).

CREATE TABLE IF NOT EXISTS lista (
    id TEXT,
    descripcion TEXT
);
CREATE INDEX IF NOT EXISTS ix_lista_id ON lista (id);
