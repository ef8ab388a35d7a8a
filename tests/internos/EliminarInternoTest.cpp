#include "BaseDePrueba.h"

#include "app/Global.h"
#include "components/Companion.h"
#include "components/StoreLink.h"
#include "components/SupplyLedger.h"
#include "internos/FrmInternoNew.h"
#include "platform/AppError.h"
#include "platform/ScriptedUiHost.h"
#include "platform/UserSettings.h"

#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>

namespace {

struct Tabla {
    const char* entidad;
    const char* nombre;
};
// Every table that holds rows of an interno.
const Tabla kTablas[] = {
    {"INTERNOS", "subitems"},  {"INTERNOS", "groupsubitems"}, {"INTERNOS", "item"},
    {"INTERNOS", "liqcero"},   {"INTERNOS", "itemventaja"},   {"INTERNOS", "itemref"},
    {"INTERNOS", "itempresu"}, {"INTERNOS", "itemliq"},       {"INTERNOS", "iteminfo"},
    {"INTERNOS", "interno"},   {"INTERNOS", "caratula"},      {"INTERNOS", "facturas"},
    {"INTERNOS", "prorrateo"}, {"INTERNOS", "descargas"},     {"SYSTABLAS", "hval"},
    {"SYSTABLAS", "hvalexp"},  {"SYSTABLAS", "coment"},        {"INTERNOS", "idrel"},
    {"INTERNOS", "sysflag"},
};

const QString kApp = QStringLiteral("QUENDA");

} // namespace

class EliminarInternoTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Global::gMaquina = QStringLiteral("PC-PRUEBA");
        Global::gStoreLink = std::make_unique<StoreLink::Handle>();
        Companion::Limpiar();
        host = std::make_unique<UiHost::ScriptedHost>();
        frm = std::make_unique<FrmInternoNew>();
        poblar(QStringLiteral("A-1"));
        poblar(QStringLiteral("B-2"), 10);
    }
    void TearDown() override {
        FrmInternoNew::DespuesDeBorrar = nullptr;
        frm.reset();
        host.reset();
        Global::go_SupplyLedger.reset();
        Global::gStoreLink.reset();
        Companion::Limpiar();
        PruebaConBase::TearDown();
    }

    // An interno with a row in every table, five sub-items of which two are
    // marked exactly "OK", and its per-user options. Sub-item ids are unique
    // across internos: each interno's begin after `desde`.
    void poblar(const QString& n, int desde = 0) {
        for (const Tabla& t : kTablas) {
            const QString tabla = QString::fromLatin1(t.nombre);
            if (tabla == QStringLiteral("subitems")) continue;
            base().ejecutar(QString::fromLatin1(t.entidad),
                            QStringLiteral("insert into ") + tabla + QStringLiteral(" (interno) values (?)"),
                            {n});
        }
        base().ejecutar("INTERNOS", "update interno set maquina = 'PC-PRUEBA' where interno = ?", {n});
        const QVariantList subitems[] = {
            {n, desde + 1, "OK", "C1", "A1"},       {n, desde + 2, "ok", "C2", "A2"},
            {n, desde + 3, "OK ", "C3", "A3"},      {n, desde + 4, QVariant(), "C4", "A4"},
            {n, desde + 5, "OK", "C5", "A5"},
        };
        for (const QVariantList& s : subitems)
            base().ejecutar("INTERNOS",
                            "insert into subitems (interno, id, cancelaciones, idcatalogo, idarticulo) "
                            "values (?, ?, ?, ?, ?)",
                            s);
        UserSettings::SaveSetting(kApp, QStringLiteral("PROCESOS"), n, QStringLiteral("X"));
        for (int i = 0; i < 8; ++i)
            UserSettings::SaveSetting(kApp, n, QStringLiteral("FLAG") + QString::number(i),
                                      QStringLiteral("0"));
        UserSettings::SaveSetting(kApp, n, QStringLiteral("COEFEXPO"), QStringLiteral("1"));
        UserSettings::SaveSetting(kApp, n, QStringLiteral("DESC"), QStringLiteral("MARIA"));
    }

    // How many rows of the interno each table holds, as "table=count".
    QStringList filas(const QString& n) {
        QStringList r;
        for (const Tabla& t : kTablas)
            r << QString::fromLatin1(t.nombre) + QLatin1Char('=') +
                     base()
                         .valor(QString::fromLatin1(t.entidad),
                                QStringLiteral("select count(*) from ") + QString::fromLatin1(t.nombre) +
                                    QStringLiteral(" where interno = ?"),
                                {n})
                         .toString();
        return r;
    }
    static QStringList todas(int cuantas, int subitems) {
        QStringList r;
        for (const Tabla& t : kTablas) {
            const QString nombre = QString::fromLatin1(t.nombre);
            r << nombre + QLatin1Char('=') + QString::number(nombre == "subitems" ? subitems : cuantas);
        }
        return r;
    }
    QStringList opciones(const QString& n) {
        QStringList r = UserSettings::Claves(kApp, n);
        if (!UserSettings::GetSetting(kApp, QStringLiteral("PROCESOS"), n).isEmpty())
            r << QStringLiteral("PROCESOS");
        r.sort(Qt::CaseInsensitive);
        return r;
    }

    std::unique_ptr<UiHost::ScriptedHost> host;
    std::unique_ptr<FrmInternoNew> frm;
};

// The user confirms the deletion: every row, the supplies of the "OK" sub-items and the options go.
TEST_P(EliminarInternoTest, BorraTodoElInterno) {
    host->respuestas = {UiHost::vbYes};
    QString n = QStringLiteral("A-1");
    ASSERT_TRUE(frm->EliminarInterno(n));
    EXPECT_EQ(n, QStringLiteral("A-1"));

    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Confirma eliminar el interno A-1"));
    EXPECT_EQ(host->mensajes[0].estilo, UiHost::vbYesNo | UiHost::vbQuestion);
    EXPECT_EQ(filas("A-1"), todas(0, 0));
    EXPECT_EQ(filas("B-2"), todas(1, 5));

    // Only the sub-items marked exactly "OK" ("ok" and "OK " are not), in the order read.
    auto serie = [](const QString& cat, const QString& art, const QString& id) {
        return QStringList{
            "SupplyLedger.Engine.Interno=A-1",   "SupplyLedger.Engine.CATNRO=" + cat,
            "SupplyLedger.Engine.PRDNRO=" + art, "SupplyLedger.Engine.SUBITEM=" + id,
            "StoreLink.Handle.EstadoConexion",   "SupplyLedger.Engine.VincularDatos=StoreLink.Handle",
            "SupplyLedger.Engine.EliminarInsumo"};
    };
    EXPECT_EQ(Companion::Llamadas(), serie("C1", "A1", "1") + serie("C5", "A5", "5"));
    ASSERT_NE(Global::go_SupplyLedger, nullptr);
    EXPECT_EQ(Global::go_SupplyLedger->VincularDatos(), Global::gStoreLink.get());

    // The options of the interno go; its other values stay.
    EXPECT_EQ(opciones("A-1"), QStringList{"DESC"});
    EXPECT_EQ(opciones("B-2").size(), 11);
    EXPECT_FALSE(frm->Colb->isVisible());
    EXPECT_EQ(frm->PB->value(), 0);
    EXPECT_EQ(host->puntero, UiHost::vbArrow);
}

// The user answers No, or the number is blank: nothing changes.
TEST_P(EliminarInternoTest, NoOVacioNoCambiaNada) {
    host->respuestas = {UiHost::vbNo};
    QString n = QStringLiteral("A-1");
    EXPECT_FALSE(frm->EliminarInterno(n));
    host->respuestas = {UiHost::vbYes};
    QString blanco = QStringLiteral("  ");
    EXPECT_FALSE(frm->EliminarInterno(blanco));

    EXPECT_EQ(host->mensajes.size(), 2u);
    EXPECT_EQ(filas("A-1"), todas(1, 5));
    EXPECT_TRUE(Companion::Llamadas().isEmpty());
    EXPECT_EQ(opciones("A-1").size(), 11);
}

// A failure after some of the deletes leaves the interno whole, tells the user, and calls no supplies.
TEST_P(EliminarInternoTest, FallaAMitadNoBorraNada) {
    for (const char* despues : {"subitems", "interno", "prorrateo", "hval", "hvalexp", "caratula"}) {
        SCOPED_TRACE(despues);
        host->limpiar();
        FrmInternoNew::DespuesDeBorrar = [despues](const QString& tabla) {
            if (tabla == QLatin1String(despues))
                throw AppError(-2147467259, QStringLiteral("falla simulada"));
        };
        host->respuestas = {UiHost::vbYes};
        QString n = QStringLiteral("A-1");
        EXPECT_FALSE(frm->EliminarInterno(n));
        ASSERT_EQ(host->mensajes.size(), 2u);
        EXPECT_EQ(host->mensajes[1].texto,
                  QStringLiteral("[INTERNO.EliminarInterno] falla simulada\n\nEl interno no fue eliminado."));
        EXPECT_EQ(host->mensajes[1].icono(), UiHost::vbCritical);
        EXPECT_EQ(filas("A-1"), todas(1, 5));
        EXPECT_TRUE(Companion::Llamadas().isEmpty());
        EXPECT_EQ(opciones("A-1").size(), 11);
        EXPECT_FALSE(frm->Colb->isVisible());
        EXPECT_EQ(frm->PB->value(), 0);
    }
    // The same interno can then be deleted.
    FrmInternoNew::DespuesDeBorrar = nullptr;
    host->respuestas = {UiHost::vbYes};
    QString n = QStringLiteral("A-1");
    EXPECT_TRUE(frm->EliminarInterno(n));
    EXPECT_EQ(filas("A-1"), todas(0, 0));
}

// An interno open on another workstation (another computer, or another user of this one, also one whose name
// differs from this one's only in case) is not deleted; the user learns which one holds it.
TEST_P(EliminarInternoTest, AbiertoEnOtraPcNoSeBorra) {
    struct Caso {
        QString maquina, usuario, quien;
    } casos[] = {
        {QStringLiteral("PC-OTRA"), QString(), QStringLiteral("PC-OTRA")},
        {QStringLiteral("PC-PRUEBA"), QStringLiteral("beto"), QStringLiteral("PC-PRUEBA, usuario beto")},
        {QStringLiteral("PC-PRUEBA"), QStringLiteral("USUARIO-PRUEBA"),
         QStringLiteral("PC-PRUEBA, usuario USUARIO-PRUEBA")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quien.toStdString());
        base().ejecutar("INTERNOS", "update interno set maquina = ?, usuario = ? where interno = ?",
                        {c.maquina, c.usuario, "A-1"});
        host->limpiar();
        host->respuestas = {UiHost::vbYes};
        QString n = QStringLiteral("A-1");
        EXPECT_FALSE(frm->EliminarInterno(n));
        ASSERT_EQ(host->mensajes.size(), 2u);
        EXPECT_EQ(host->mensajes[1].texto,
                  QStringLiteral("Este interno esta abierto por la PC: ") + c.quien +
                      QStringLiteral("\n\nNo se puede eliminar mientras este abierto."));
        EXPECT_EQ(filas("A-1"), todas(1, 5));
        EXPECT_TRUE(Companion::Llamadas().isEmpty());
        EXPECT_EQ(opciones("A-1").size(), 11);
        EXPECT_FALSE(frm->Colb->isVisible());
    }
}

QUENDA_EN_AMBOS_MOTORES(EliminarInternoTest);

// The deletion holds the interno's lock while it deletes, so no workstation can open it meanwhile; the lock
// row goes with the interno.
TEST_P(EliminarInternoTest, TomaElBloqueoMientrasBorra) {
    base().ejecutar("INTERNOS", "delete from interno where interno = ?", {"A-1"});
    QString durante;
    FrmInternoNew::DespuesDeBorrar = [&](const QString& tabla) {
        if (tabla == QStringLiteral("subitems"))
            durante =
                base().valor("INTERNOS", "select maquina from interno where interno = ?", {"A-1"}).toString();
    };
    host->respuestas = {UiHost::vbYes};
    QString n = QStringLiteral("A-1");
    EXPECT_TRUE(frm->EliminarInterno(n));
    EXPECT_EQ(durante, QStringLiteral("PC-PRUEBA"));
    EXPECT_EQ(filas("A-1"), todas(0, 0));
}

// A commit that fails because another workstation still reads the file: nothing is deleted, the user is told,
// the other workstation can write at once, and the same deletion then succeeds.
TEST_P(EliminarInternoTest, ConfirmacionFallidaYLuegoBorra) {
    if (GetParam() != EntityStore::Motor::SQLite)
        GTEST_SKIP() << "a reader holds the file only on the embedded engine";
    const QString otra = QStringLiteral("otra-estacion");
    {
        QSqlDatabase db = base().otraConexion(otra);
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from caratula")));
        ASSERT_TRUE(q.next());
    }
    host->respuestas = {UiHost::vbYes};
    QString n = QStringLiteral("A-1");
    EXPECT_FALSE(frm->EliminarInterno(n));
    ASSERT_EQ(host->mensajes.size(), 2u);
    // The busy database named in Spanish, with the report's section and closing line.
    EXPECT_EQ(host->mensajes[1].texto, QStringLiteral("[INTERNO.EliminarInterno] La base de datos ") +
                                           QSqlDatabase::database(otra, false).databaseName() +
                                           QStringLiteral(" está en uso por otro puesto de trabajo o programa.\n\n"
                                                          "El interno no fue eliminado."));
    EXPECT_TRUE(Companion::Llamadas().isEmpty());
    EXPECT_EQ(opciones("A-1").size(), 11);
    {
        QSqlDatabase db = QSqlDatabase::database(otra, false);
        QSqlQuery q(db);
        // Without a wait for a busy file: the write goes through at once or fails.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
        EXPECT_TRUE(
            q.exec(QStringLiteral("insert into interno (interno, maquina) values ('Z-9', 'PC-OTRA')")))
            << q.lastError().text().toStdString();
        EXPECT_TRUE(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase(otra);
    EXPECT_EQ(filas("A-1"), todas(1, 5));

    host->limpiar();
    host->respuestas = {UiHost::vbYes};
    EXPECT_TRUE(frm->EliminarInterno(n));
    EXPECT_EQ(filas("A-1"), todas(0, 0));
}
