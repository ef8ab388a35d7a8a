-- entity: SYSTABLAS
-- Advantage codes that articles and declaration items carry.

CREATE TABLE IF NOT EXISTS ventajas (
    id TEXT NOT NULL PRIMARY KEY CHECK (length(id) <= 16),
    descripcion TEXT
);
