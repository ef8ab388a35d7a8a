/*
 * Builds the database state the liquidation printout tests run against and reads back what a run
 * stored. SetUp first runs the base fixture's SetUp and returns early when the test is skipped;
 * otherwise it saves and forces the locale, names the workstation, inserts two tariff positions
 * and a carátula for P-1. Tests then add items, liquidation concepts, advantages, information and
 * groups through the helpers and check results with tabla. TearDown undoes the locale and
 * workstation changes.
 */
#pragma once
// What the liquidation printout's tests share: an interno with its carátula,
// items, liquidation rows, advantages, information and sub-item groups, and the
// tariff positions they use.
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "output/FrmPrintItem.h"
#include "platform/ScriptedUiHost.h"

#include <QLocale>
#include <QVariant>

// Default values of one item row, written column for column by item(); fields are QVariant so a
// test can store Null in any of them, and id must be changed for each extra item of the same
// interno.
struct ItemDePrueba {
    int id = 1;
    QVariant ncm = QStringLiteral("8471.30.12.100A");
    QVariant fobtotal = 1000.0, itflete = 100.0, itseguro = 10.0;
    QVariant ajusteinc = 5.0, ajusteded = 2.5;
    QVariant cantidad = 10.0, totalkneto = 12.75;
    QVariant estadistica = QStringLiteral("01");
    QVariant estadomerc = QStringLiteral("N"), idpais = QStringLiteral("203"), idproc = QStringLiteral("203");
    QVariant lista; // Null
    QVariant valorderesp = 0.0;
};

class ImpresionTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        // The locale is saved only when the test runs, which is why TearDown restores it only when
        // not skipped; the C locale makes decimal separators fixed regardless of the machine.
        anterior = QLocale();
        QLocale::setDefault(QLocale::c());
        // tabla defaults to "PC-1", so it reads this workstation's listing unless a test switches
        // gMaquina.
        Global::gMaquina = QStringLiteral("PC-1");
        // Two positions: one with rates, one the MERCOSUR item uses.
        base().ejecutar(QStringLiteral("NCM"),
                        QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"015\", \"016\", \"018\", \"026\", "
                                       "\"028\", \"048\") values (?, ?, ?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {QStringLiteral("8471.30.12"), QStringLiteral("100"), QStringLiteral("A"), 14.0, 0.5, 5.0,
                         20.0, QString(), 2.0, QStringLiteral("8471.30.19"), QStringLiteral("000"),
                         QStringLiteral("W"), 16.0, 3.0, 0.0, 20.0, QString(), 2.0});
        // Every test starts with a carátula for P-1 under sub-regime IC01; a test may call
        // caratula again to replace it.
        caratula(QStringLiteral("IC01"));
    }
    void TearDown() override {
        if (!IsSkipped()) QLocale::setDefault(anterior);
        Global::gMaquina.clear();
        PruebaConBase::TearDown();
    }

    void caratula(const QString& subregimen, const QString& interno = QStringLiteral("P-1")) {
        // Deleting first makes repeated calls replace the row instead of adding a second carátula
        // for the same interno.
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula where interno = ?"), {interno});
        // Fixed header: FOB 1000, freight 100 and insurance 10, each at exchange rate 1, with no
        // insurance percentage, no adjustments and a conversion factor of 1.
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into caratula (interno, idsubreg, fobdivisas, fobdivcambio, fletedivisas, "
                                       "fletedivcambio, segurodivisas, segurodivcambio, seguroporcentaje, "
                                       "valoraprorratear, ajusteincluir, ajustededucir, factorconver) values "
                                       "(?, ?, 1000, 1, 100, 1, 10, 1, 0, 0, 0, 0, 1)"),
                        {interno, subregimen});
    }

    void item(const ItemDePrueba& i, const QString& interno = QStringLiteral("P-1")) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into item (interno, id, ncm, fobtotal, itflete, itseguro, ajusteinc, "
                                       "ajusteded, cantidad, totalkneto, estadistica, estadomerc, idpais, idproc, lista, "
                                       "valorderesp) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {interno, i.id, i.ncm, i.fobtotal, i.itflete, i.itseguro, i.ajusteinc, i.ajusteded,
                         i.cantidad, i.totalkneto, i.estadistica, i.estadomerc, i.idpais, i.idproc, i.lista,
                         i.valorderesp});
    }

    void concepto(int item, const QString& codigo, const QVariant& nombre, const QVariant& pgc,
                  const QVariant& motivo, const QVariant& porcentaje, const QVariant& baseimp, const QVariant& total,
                  const QString& interno = QStringLiteral("P-1")) {
        // The valor column is always stored as 0; only total and baseimp carry amounts.
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into itemliq (interno, iditem, idconceptos, conceptos, pgc, motivo, "
                                       "porcentaje, baseimp, total, valor) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                        {interno, item, codigo, nombre, pgc, motivo, porcentaje, baseimp, total});
    }

    // Unlike item and concepto, ventaja, informacion and grupo always write to interno P-1.
    void ventaja(int item, const QString& codigo) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into itemventaja (interno, iditem, idventaja) values ('P-1', ?, ?)"),
                        {item, codigo});
    }

    void informacion(int item, const QString& codigo, const QString& valor) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into iteminfo (interno, iditem, idinfo, valor) values ('P-1', ?, ?, ?)"),
                        {item, codigo, valor});
    }

    void grupo(int item, int idsub, const QVariant& cantidad, const QVariant& unitario, const QVariant& fob,
               const QVariant& estadistica, const QVariant& especifico, const QVariant& sufijos) {
        // The especifico argument is stored in the valorderesp column.
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into groupsubitems (interno, id, idsub, cantidad, preciounitario, fob, "
                                       "valorrelacionestadistica, valorderesp, sufijos) values "
                                       "('P-1', ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {item, idsub, cantidad, unitario, fob, estadistica, especifico, sufijos});
    }

    // Lines of this workstation's listing, as stored.
    QStringList tabla(const QString& maquina = QStringLiteral("PC-1")) {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("PERSONAL"));
        // Ordering by idlin returns the lines in the order they were numbered, so comparisons
        // against a previous listing are order-sensitive.
        cn->Sql = QStringLiteral("select linea from tabla where maquina = ? order by idlin");
        QStringList r;
        EntityStore::Lector l = cn->abrirLector({maquina});
        while (l.Siguiente())
            r << l.Texto(0);
        return r;
    }

    // Runs the printout of a range with the preview (answered by the scripted host).
    bool imprimir(FrmPrintItem& f, long desde, long hasta, short subitems = 1) {
        // Always asks for the preview, so a run reaches the scripted host's modal handling; its
        // result is false when the run fails or reports a message.
        return f.pr_ImprimirLiq(desde, hasta, QStringLiteral("P-1"), subitems, true);
    }

    // Returns n spaces, for building expected padded lines.
    static QString b(int n) { return QString(n, QLatin1Char(' ')); }

    // Records the messages, modal dialogs and cursor the code under test produces, and answers
    // modals from its queued handlers.
    UiHost::ScriptedHost host;
    QLocale anterior;
};
