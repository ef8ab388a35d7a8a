-- entity: PERSONAL
-- Standing advantages of the demo interno's client: one on every item of its sub-regime, one on its
-- valves only.
INSERT INTO VentajasRel (cuit, idSubRegimen, NCM, idventaja) VALUES ('30712345678', 'IC04', '', 'OEA');
INSERT INTO VentajasRel (cuit, idSubRegimen, NCM, idventaja) VALUES ('30712345678', 'IC04', '8481.80', 'BIENCAPITAL');
