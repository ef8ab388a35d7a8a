-- entity: SYSTABLAS
-- Kinds of additional information that declaration items carry (a code and its typed value).

CREATE TABLE IF NOT EXISTS informacion (
    id TEXT NOT NULL PRIMARY KEY CHECK (length(id) <= 16),
    descripcion TEXT
);
