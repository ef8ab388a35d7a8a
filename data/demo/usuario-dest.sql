-- entity: USUARIO
-- Demo reference data of a new database.
INSERT INTO dest (subreg, Txtidvendedor, Txtidcondventa) VALUES ('IC01', '', '');
INSERT INTO dest (subreg, Txtidvendedor, Txtidcondventa) VALUES ('IC04', '', '');
INSERT INTO dest (subreg, Txtidvendedor, Txtidcondventa) VALUES ('IT14', '', '');
INSERT INTO dest (subreg, Txtidvendedor, Txtidcondventa) VALUES ('EC01', 'x', '');
INSERT INTO dest (subreg, Txtidvendedor, Txtidcondventa) VALUES ('EC02', 'x', '');
