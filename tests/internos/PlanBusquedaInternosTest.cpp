#include "BaseDePrueba.h"

#include "app/Global.h"
#include "internos/FrmInternoNew.h"
#include "platform/ScriptedUiHost.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>

// The engines' own plan of the internos list's statement: the rows are read
// in the list's order through an index and the reading stops at the 50th,
// so a search costs the same with 50,000 internos as with 500.
class PlanBusquedaInternosTest : public PruebaConBase {
protected:
    static constexpr int kInternos = 50000;

    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        host = std::make_unique<UiHost::ScriptedHost>();
        // Numbers "B100000" on, one hour apart, a few of them without a date.
        const QDateTime inicio(QDate(2020, 1, 1), QTime(8, 0));
        constexpr int kPorSentencia = 500;
        QString sql = QStringLiteral("insert into caratula (interno, fechaalta, idsubreg, idaduana, cuitcliente) "
                                     "values ");
        for (int i = 0; i < kPorSentencia; ++i)
            sql += (i ? QStringLiteral(",") : QString()) + QStringLiteral("(?,?,?,?,?)");
        for (int desde = 0; desde < kInternos; desde += kPorSentencia) {
            QVariantList v;
            for (int i = desde; i < desde + kPorSentencia; ++i)
                v << QStringLiteral("B%1").arg(100000 + i)
                  << (i % 1000 == 7 ? QVariant() : QVariant(inicio.addSecs(qint64(i) * 3600)))
                  << (i % 2 ? QStringLiteral("IC01") : QStringLiteral("EC01")) << QStringLiteral("001")
                  << QStringLiteral("30%1").arg(i % 50, 9, 10, QLatin1Char('0'));
            base().ejecutar(QStringLiteral("INTERNOS"), sql, v);
        }
        // A database in use has its statistics.
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("analyze"));
        frm = std::make_unique<FrmInternoNew>();
    }
    void TearDown() override {
        frm.reset();
        host.reset();
        PruebaConBase::TearDown();
    }

    // The engine's plan of a statement with its values, one line per step.
    QStringList plan(const FrmInternoNew::Consulta& c) {
        QStringList r;
        if (GetParam() == EntityStore::Motor::SQLite) {
            auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
            cn->Sql = QStringLiteral("explain query plan ") + c.sql;
            EntityStore::Lector l = cn->abrirLector(c.valores);
            while (l.Siguiente())
                r << l.Texto(3);
            return r;
        }
        // The server plans the statement as the program runs it: prepared,
        // then executed with its values (given as the driver writes them).
        QSqlDatabase db = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"))->GetAssemblyConnection();
        QString sql;
        int n = 0;
        for (const QChar ch : c.sql)
            sql += ch == QLatin1Char('?') ? QStringLiteral("$%1").arg(++n) : QString(ch);
        QStringList valores;
        for (const QVariant& v : c.valores) {
            QSqlField campo(QString(), QMetaType(QMetaType::QString));
            campo.setValue(v.typeId() == QMetaType::QDateTime
                               ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                               : v.toString());
            valores << db.driver()->formatValue(campo);
        }
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("PREPARE plan_listado AS ") + sql)) << q.lastError().text().toStdString();
        const QString argumentos =
            valores.isEmpty() ? QString() : QStringLiteral("(") + valores.join(QStringLiteral(", ")) + QStringLiteral(")");
        EXPECT_TRUE(q.exec(QStringLiteral("EXPLAIN EXECUTE plan_listado") + argumentos))
            << q.lastError().text().toStdString();
        while (q.next())
            r << q.value(0).toString().trimmed();
        q.exec(QStringLiteral("DEALLOCATE plan_listado"));
        return r;
    }

    // The plan reads the carátula rows through `indice`, in order; `conOrden`
    // allows sorting what a narrow range of that index found.
    void esperarIndice(const QStringList& p, const QString& indice, bool conOrden) {
        const std::string texto = p.join(QStringLiteral(" | ")).toStdString();
        const bool sqlite = GetParam() == EntityStore::Motor::SQLite;
        const QString lectura = sqlite ? QStringLiteral(" c USING ") : QStringLiteral(" on caratula c");
        bool porIndice = false;
        for (const QString& paso : p) {
            if (!paso.contains(lectura)) continue;
            porIndice = paso.contains(QStringLiteral("INDEX ") + indice) ||
                        paso.contains(QStringLiteral("Index Scan using ") + indice);
        }
        EXPECT_TRUE(porIndice) << texto;
        if (!sqlite) {
            EXPECT_TRUE(p.value(0).startsWith(QStringLiteral("Limit"))) << texto;
            EXPECT_FALSE(p.join(QLatin1Char(' ')).contains(QStringLiteral("Seq Scan on caratula"))) << texto;
        }
        const bool ordena = p.join(QLatin1Char(' ')).contains(sqlite ? QStringLiteral("TEMP B-TREE")
                                                                     : QStringLiteral("Sort"));
        if (conOrden) {
            EXPECT_TRUE(p.join(QLatin1Char(' ')).contains(sqlite ? QStringLiteral("interno>? AND interno<?")
                                                                 : QStringLiteral("Index Cond")))
                << texto;
        } else {
            EXPECT_FALSE(ordena) << texto;
        }
    }

    std::unique_ptr<UiHost::ScriptedHost> host;
    std::unique_ptr<FrmInternoNew> frm;
};
QUENDA_EN_AMBOS_MOTORES(PlanBusquedaInternosTest);

// Each order of the list, each grouping, with no prefix, a prefix that names
// every interno and one that names ten: the index gives the rows in order.
TEST_P(PlanBusquedaInternosTest, LeeEnOrdenPorIndiceYParaEn50) {
    struct Caso {
        int listado;
        const char* prefijo;
        const char* indice;
        bool conOrden;
        int filas;
    };
    const Caso casos[] = {
        {0, "", "ux_caratula_interno", false, 50},
        {0, "b", "ux_caratula_interno", false, 50},
        {0, "B10123", "ux_caratula_interno", false, 10},
        {1, "", "ix_caratula_listado", false, 50},
        {1, "b", "ix_caratula_listado", false, 50},
        // Few internos named: read by number (ten rows) and sorted by date.
        {1, "B10123", "ux_caratula_interno", true, 10},
    };
    Global::gOperacionesMostrarTODO = false;
    for (const Caso& c : casos) {
        for (int grupo = 0; grupo <= 4; ++grupo) {
            SCOPED_TRACE(std::string("listado ") + std::to_string(c.listado) + " prefijo '" + c.prefijo +
                         "' grupo " + std::to_string(grupo));
            Global::gListado = c.listado;
            frm->cboAgruparPor->setCurrentIndex(grupo);
            frm->txtInterno->setText(QString::fromLatin1(c.prefijo));
            frm->BuscarInternos();
            EXPECT_TRUE(host->mensajes.empty());
            EXPECT_EQ(frm->modelo->totalFilas(), c.filas);
            esperarIndice(plan(frm->ultimaConsulta()), QString::fromLatin1(c.indice), c.conOrden);
        }
    }
}

// The rows read by date come newest first, those without a date after them,
// and the number decides between equal dates.
TEST_P(PlanBusquedaInternosTest, OrdenPorFechaConSinFechaAlFinal) {
    Global::gOperacionesMostrarTODO = false;
    Global::gListado = 1;
    for (const char* prefijo : {"B1190", "B1191"}) {
        SCOPED_TRACE(prefijo);
        // Each names 100 internos: read by number, sorted by date.
        frm->txtInterno->setText(QString::fromLatin1(prefijo));
        frm->BuscarInternos();
        const InternosModelo& m = *frm->modelo;
        ASSERT_EQ(m.totalFilas(), 50);
        EXPECT_EQ(m.interno(m.index(0, 0)), QString::fromLatin1(prefijo) + QStringLiteral("99"));
    }
    // 10,000 internos named: walked in date order.
    frm->txtInterno->setText(QStringLiteral("B10"));
    frm->BuscarInternos();
    const InternosModelo& m = *frm->modelo;
    ASSERT_EQ(m.totalFilas(), 50);
    EXPECT_EQ(m.interno(m.index(0, 0)), QStringLiteral("B109999"));
    Global::gOperacionesMostrarTODO = true;
    frm->txtInterno->setText(QStringLiteral("B1000"));
    frm->BuscarInternos();
    ASSERT_EQ(m.totalFilas(), 100);
    EXPECT_EQ(m.interno(m.index(0, 0)), QStringLiteral("B100099"));
    EXPECT_EQ(m.interno(m.index(98, 0)), QStringLiteral("B100000"));
    EXPECT_EQ(m.interno(m.index(99, 0)), QStringLiteral("B100007")); // no date: last
    Global::gOperacionesMostrarTODO = false;
}
