-- entity: NCM
-- The licence-regime letters of the item-reports component: the letter of a position is the one of the
-- longest prefix of the position (NNNN, NNNN.NN, NNNN.NN.NN or the whole position) listed in LNALetraPosicion;
-- LNALetras gives each letter's description. A position without a letter has no non-automatic licence.
CREATE TABLE IF NOT EXISTS LNALetraPosicion (
    prefijo TEXT NOT NULL,
    letra TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_lnaletraposicion_prefijo ON LNALetraPosicion (prefijo);
CREATE TABLE IF NOT EXISTS LNALetras (
    letra TEXT NOT NULL,
    descripcion TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_lnaletras_letra ON LNALetras (letra);
