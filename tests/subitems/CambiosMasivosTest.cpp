#include "../internos/HubDePrueba.h"

#include "app/ModGif.h"
#include "components/UiKit.h"
#include "platform/ImpresorasInstaladas.h"
#include "platform/ScriptedUiHost.h"
#include "platform/UserSettings.h"
#include "subitems/CambiosMasivos.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

// The sub-item window's bulk changes, report and printout on a small interno
// ("S-1") beside another interno ("O-1") that must never change.
class CambiosMasivosTest : public HubDePrueba {
protected:
    void SetUp() override {
        HubDePrueba::SetUp();
        if (IsSkipped()) return;
        if (!Global::gToolbox) Global::gToolbox = std::make_unique<UiKit::Toolbox>();
        ImpresorasInstaladas::FijarPredeterminada([] { return QStringLiteral("LASER-PISO-2"); });
        crearInterno(QStringLiteral("S-1"));
        crearInterno(QStringLiteral("O-1"));
    }
    void TearDown() override {
        ImpresorasInstaladas::FijarPredeterminada(nullptr);
        HubDePrueba::TearDown();
    }

    // A sub-item with every field the changes touch filled.
    void subitem(const QString& interno, const QString& estadistica, const QString& deresp, double kg = 7) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into subitems (interno, ncm, fob, kgneto, estadistica, "
                                       "valorrelacionestadistica, deresp, valorderesp, idpais, idpaisproc, itfiller, "
                                       "codprorrateo) values (?, '8471.30.12.000A', 10, ?, ?, 3, ?, 4, '203', '225', "
                                       "'FIL', 'P1')"),
                        {interno, kg, estadistica, deresp});
    }
    // One column of the interno's sub-items in id order, joined by "|".
    QString columna(const QString& interno, const QString& col) {
        QStringList r;
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select ") + col + QStringLiteral(" from subitems where interno = ? order by id");
        EntityStore::Recordset rs;
        for (bool hay = cn->crearrs(rs, {interno}); hay && !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString();
        return r.join(QLatin1Char('|'));
    }
    QString marca(const QString& interno) {
        return base()
            .valor(QStringLiteral("INTERNOS"), QStringLiteral("select factura8 from caratula where interno = ?"),
                   {interno})
            .toString();
    }
    static QString aec(const QString& interno) {
        return UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno,
                                        QStringLiteral("(ninguna)"));
    }
    FrmSubItems* abrir() { return abrirSubItems(QStringLiteral("S-1")); }
    static QAction* entrada(QToolButton* b, const QString& texto) {
        for (QAction* a : b->menu()->actions())
            if (a->text() == texto) return a;
        return nullptr;
    }
    // Rows of the other interno, which no change may touch.
    QString otro() {
        return columna(QStringLiteral("O-1"), QStringLiteral("kgneto || '/' || valorrelacionestadistica || '/' || "
                                                             "idpais || '/' || idpaisproc || '/' || itfiller || '/' || "
                                                             "codprorrateo"));
    }
};
QUENDA_EN_AMBOS_MOTORES(CambiosMasivosTest);

namespace {
struct Caso {
    const char* entrada;   // the utilities menu's entry
    bool pideValor;        // asks a value (else a Yes/No question)
    const char* columna;   // what it writes
    const char* antes;     // the column before, on the two sub-items
    const char* despues;   // after a confirmed change with the value "X9"
};
const Caso kCasos[] = {
    {"Establecer Kilos en cero", false, "kgneto", "7|7", "0|0"},
    {"Vaciar Pais Origen", false, "idpais", "203|203", "|"},
    {"Vaciar Filler", false, "itfiller", "FIL|FIL", "|"},
    {"Vaciar Id Prorrateo", false, "codprorrateo", "P1|P1", "|"},
    {"Establecer Filler", true, "itfiller", "FIL|FIL", "X9|X9"},
    {"Establecer País de Origen", true, "idpais", "203|203", "X9|X9"},
    {"Establecer País de Procedencia", true, "idpaisproc", "225|225", "X9|X9"},
};
} // namespace

// Each change from its menu entry: declined (No, a cancelled or blank input)
// nothing changes; confirmed, every sub-item of the interno changes, the
// interno is marked for re-assembly and its stored tariff answer is cleared;
// the other interno never changes.
TEST_P(CambiosMasivosTest, CadaCambioConfirmadoODeclinado) {
    subitem(QStringLiteral("S-1"), QStringLiteral("07"), QStringLiteral("07"));
    subitem(QStringLiteral("S-1"), QStringLiteral("07"), QStringLiteral("07"));
    subitem(QStringLiteral("O-1"), QStringLiteral("01"), QStringLiteral("01"));
    const QString otroAntes = otro();
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.entrada);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set factura8 = 'N'"));
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("S-1"),
                                  QStringLiteral("SI"));
        QAction* a = entrada(f->btnUtilidades, QString::fromUtf8(c.entrada));
        ASSERT_NE(a, nullptr);
        UiHost::ScriptedHost host;
        if (c.pideValor) {
            host.entradas = {std::nullopt, QStringLiteral("   ")};
            a->trigger();
            a->trigger();
        } else {
            host.respuestas = {UiHost::vbNo};
            a->trigger();
        }
        EXPECT_EQ(columna(QStringLiteral("S-1"), QString::fromLatin1(c.columna)), QString::fromLatin1(c.antes));
        EXPECT_EQ(marca(QStringLiteral("S-1")), QStringLiteral("N"));
        EXPECT_EQ(aec(QStringLiteral("S-1")), QStringLiteral("SI"));

        if (c.pideValor)
            host.entradas = {QStringLiteral("X9")};
        else
            host.respuestas = {UiHost::vbYes};
        a->trigger();
        EXPECT_EQ(columna(QStringLiteral("S-1"), QString::fromLatin1(c.columna)), QString::fromLatin1(c.despues));
        EXPECT_EQ(marca(QStringLiteral("S-1")), QStringLiteral("S"));
        EXPECT_EQ(aec(QStringLiteral("S-1")), QString());
        EXPECT_EQ(otro(), otroAntes);
        EXPECT_EQ(marca(QStringLiteral("O-1")), QStringLiteral("N"));
        if (c.pideValor) {
            ASSERT_EQ(host.entradasPedidas.size(), 3);
            EXPECT_EQ(host.largosEntrada.back(), 20);
        } else {
            ASSERT_EQ(host.mensajes.size(), 2u);
            EXPECT_EQ(host.mensajes[0].botones(), UiHost::vbYesNo);
            EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbQuestion);
        }
        // The list is not refreshed by the change.
        EXPECT_EQ(f->LstArticulos->model()->rowCount(), 2);
        // Restore the row values for the next case.
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update subitems set kgneto = 7, idpais = '203', idpaisproc = '225', "
                                       "itfiller = 'FIL', codprorrateo = 'P1' where interno = 'S-1'"));
    }
}

// A confirmed change on an interno without sub-items touches no row and so
// leaves the interno's mark and stored answer alone.
TEST_P(CambiosMasivosTest, SinSubitemsNoMarca) {
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("S-1"),
                              QStringLiteral("SI"));
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    UiHost::ScriptedHost host;
    host.respuestas = {UiHost::vbYes};
    f->VaciarFiller();
    host.entradas = {QStringLiteral("101")};
    f->EstablecerPaisDeOrigen();
    EXPECT_EQ(marca(QStringLiteral("S-1")), QStringLiteral("N"));
    EXPECT_EQ(aec(QStringLiteral("S-1")), QStringLiteral("SI"));
    EXPECT_EQ(host.mensajes.size(), 1u);
}

// Kilos to zero: net kilos on every sub-item, the statistical and the
// specific-duty quantities only where their unit is the kilogram; the
// hourglass from before the question to the end.
TEST_P(CambiosMasivosTest, KilosCeroSoloEnUnidadKilo) {
    subitem(QStringLiteral("S-1"), QStringLiteral("01"), QStringLiteral("07"));
    subitem(QStringLiteral("S-1"), QStringLiteral("07"), QStringLiteral("01"));
    subitem(QStringLiteral("S-1"), QStringLiteral("01"), QStringLiteral("01"));
    subitem(QStringLiteral("S-1"), QStringLiteral("07"), QStringLiteral("07"));
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    UiHost::ScriptedHost host;
    host.respuestas = {UiHost::vbYes};
    f->SetearKilosCero();
    EXPECT_EQ(columna(QStringLiteral("S-1"), QStringLiteral("kgneto")), QStringLiteral("0|0|0|0"));
    EXPECT_EQ(columna(QStringLiteral("S-1"), QStringLiteral("valorrelacionestadistica")), QStringLiteral("0|3|0|3"));
    EXPECT_EQ(columna(QStringLiteral("S-1"), QStringLiteral("valorderesp")), QStringLiteral("4|0|0|4"));
    ASSERT_GE(host.punteros.size(), 2u);
    EXPECT_EQ(host.punteros.front(), UiHost::vbHourglass);
    EXPECT_EQ(host.punteros.back(), UiHost::vbArrow);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("CONFIRMA DEJAR EN 0 (cero), KG NETO, ESTADISTICA, ESPECIFICO en todos los subitems"));
}

// The typed value is stored exactly as typed: blanks around it, a quote, the
// full twenty characters; the input box gets the title and prompt of its change.
TEST_P(CambiosMasivosTest, ValorTipeadoTalCual) {
    subitem(QStringLiteral("S-1"), QStringLiteral("07"), QStringLiteral("07"));
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    const QString valores[] = {QStringLiteral(" 5 "), QStringLiteral("O'HIGGINS 'X"), QStringLiteral("ABCDEFGHIJKLMNOPQRST")};
    for (const QString& v : valores) {
        UiHost::ScriptedHost host;
        host.entradas = {v};
        f->EstablecerPaisDeProcedencia();
        EXPECT_EQ(columna(QStringLiteral("S-1"), QStringLiteral("idpaisproc")), v);
        EXPECT_TRUE(host.mensajes.empty());
        ASSERT_EQ(host.titulosEntrada.size(), 1);
        EXPECT_EQ(host.titulosEntrada[0], QStringLiteral("Establecer País De Procedencia"));
        EXPECT_EQ(host.entradasPedidas[0],
                  QStringLiteral("Ingrese el valor (código) de País De Procedencia para todos los subitems:"));
    }
}

// A statement the database refuses: the change is undone as a whole (the
// first update of the kilos too), the interno is not marked, the change's own
// report is shown, and the window goes on working.
TEST_P(CambiosMasivosTest, FallaDeshaceTodoEInforma) {
    struct Falla {
        const char* entrada;
        bool pideValor;
        const char* columna; // renamed so that its statement fails
        const char* inicio;  // the report's beginning after the description (or its start)
        const char* parte;   // a part of the report
    };
    const Falla fallas[] = {
        {"Establecer Kilos en cero", false, "valorrelacionestadistica", "", "seccion SetearKilosCero en Formulario FrmSubItems :: "},
        {"Vaciar Pais Origen", false, "idpais", "", "seccion VariarPaisOrigen en Formulario FrmSubItems :: "},
        {"Vaciar Filler", false, "itfiller", "", "seccion VaciarFiller en Formulario FrmSubItems :: "},
        {"Vaciar Id Prorrateo", false, "codprorrateo", "", "seccion VaciarIdProrrateo en Formulario FrmSubItems :: "},
        {"Establecer Filler", true, "itfiller", "", " - seccion[QUENDA.FrmSubItems.EstablecerFiller Linea 20 ]::"},
        {"Establecer País de Origen", true, "idpais", "Error ",
         ") in procedure EstablecerPaisDeOrigen of Formulario FrmSubItems"},
        {"Establecer País de Procedencia", true, "idpaisproc", "Error ",
         ") in procedure EstablecerPaisDeProcedencia of Formulario FrmSubItems"},
    };
    subitem(QStringLiteral("S-1"), QStringLiteral("01"), QStringLiteral("01"));
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    const QString antes = columna(QStringLiteral("S-1"), QStringLiteral("kgneto || '/' || idpais || '/' || itfiller"));
    for (const Falla& x : fallas) {
        SCOPED_TRACE(x.entrada);
        const QString col = QString::fromLatin1(x.columna);
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("alter table subitems rename column ") + col + QStringLiteral(" to xx_roto"));
        UiHost::ScriptedHost host;
        host.respuestas = {UiHost::vbYes};
        host.entradas = {QStringLiteral("Z1")};
        entrada(f->btnUtilidades, QString::fromUtf8(x.entrada))->trigger();
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("alter table subitems rename column xx_roto to ") + col);
        const auto& ms = host.mensajes;
        ASSERT_EQ(ms.size(), x.pideValor ? 1u : 2u);
        EXPECT_TRUE(ms.back().texto.startsWith(QString::fromLatin1(x.inicio))) << ms.back().texto.toStdString();
        EXPECT_TRUE(ms.back().texto.contains(QString::fromLatin1(x.parte))) << ms.back().texto.toStdString();
        EXPECT_EQ(ms.back().icono(), 0);
        EXPECT_EQ(columna(QStringLiteral("S-1"), QStringLiteral("kgneto || '/' || idpais || '/' || itfiller")), antes);
        EXPECT_EQ(marca(QStringLiteral("S-1")), QStringLiteral("N"));
    }
    // The window goes on working.
    UiHost::ScriptedHost host;
    host.respuestas = {UiHost::vbYes};
    f->SetearKilosCero();
    EXPECT_EQ(columna(QStringLiteral("S-1"), QStringLiteral("valorderesp")), QStringLiteral("0"));
    f->Filtrar(0);
    EXPECT_EQ(f->LstArticulos->model()->rowCount(), 1);
    EXPECT_EQ(host.mensajes.size(), 1u);
}

// The report menu hands the sub-items to the report component once (the
// active filter used once), saving to a file or printing; an interno without
// sub-items calls nothing and shows nothing.
TEST_P(CambiosMasivosTest, InformeDeSubitems) {
    subitem(QStringLiteral("S-1"), QStringLiteral("07"), QStringLiteral("07"), 0);
    subitem(QStringLiteral("S-1"), QStringLiteral("07"), QStringLiteral("07"), 5);
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    const QString hwnd = QString::number(static_cast<qint64>(f->effectiveWinId()));
    const QString noInstalado = Companion::TextoNoInstalado(QStringLiteral("ItemReports.Engine"));
    {
        UiHost::ScriptedHost host;
        Companion::Limpiar();
        entrada(f->btnReportes, QStringLiteral("Archivo (Detallado)"))->trigger();
        EXPECT_EQ(Companion::Llamadas(),
                  (QStringList{"ItemReports.Engine.SetHWND=" + hwnd, "ItemReports.Engine.SetRecordset=2",
                               "ItemReports.Engine.GuardarEnArchivo"}));
        EXPECT_EQ(host.textos(), QStringList{noInstalado});
    }
    {
        UiHost::ScriptedHost host;
        Companion::Limpiar();
        f->mFiltroActivo = 1; // "Con Kilos": one sub-item
        entrada(f->btnReportes, QStringLiteral("Impresora (Resumido)"))->trigger();
        entrada(f->btnReportes, QStringLiteral("Impresora (Resumido)"))->trigger();
        EXPECT_EQ(Companion::Llamadas(),
                  (QStringList{"ItemReports.Engine.SetHWND=" + hwnd, "ItemReports.Engine.SetRecordset=1",
                               "ItemReports.Engine.Imprimir", "ItemReports.Engine.SetHWND=" + hwnd,
                               "ItemReports.Engine.SetRecordset=2", "ItemReports.Engine.Imprimir"}));
        EXPECT_EQ(host.textos(), (QStringList{noInstalado, noInstalado}));
    }
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from subitems"));
    UiHost::ScriptedHost host;
    Companion::Limpiar();
    f->GenerarReportes(true);
    f->GenerarReportes(false);
    EXPECT_TRUE(Companion::Llamadas().isEmpty());
    EXPECT_TRUE(host.mensajes.empty());
}

// Alt+P hands the printout the default printer, the interno, the internos
// database path and the program folder, in that order; a failing component
// shows the printout's report.
TEST_P(CambiosMasivosTest, ImpresionConAltP) {
    Global::gBaseInternos = QStringLiteral("/datos/quenda/internos.db");
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    UiHost::ScriptedHost host;
    Companion::Limpiar();
    QTest::keyClick(f->TxtPosicion, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(Companion::Llamadas(),
              (QStringList{"SubItemPrinter.Dialog.Nombre_Impresora=LASER-PISO-2",
                           "SubItemPrinter.Dialog.Numero_Interno=S-1",
                           "SubItemPrinter.Dialog.UbicacionDB=/datos/quenda/internos.db",
                           "SubItemPrinter.Dialog.UbicacionParent=" + ModGif::RutaAplicacion(),
                           "SubItemPrinter.Dialog.Mostrar"}));
    EXPECT_EQ(host.textos(), QStringList{Companion::TextoNoInstalado(QStringLiteral("SubItemPrinter.Dialog"))});

    host.limpiar();
    Companion::FallarEn(QStringLiteral("SubItemPrinter.Dialog.Mostrar"),
                        AppError(429, QStringLiteral("No se puede crear el objeto"), QStringLiteral("x")));
    f->lpImprimir();
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("429 - No se puede crear el objeto\n\nSección [QUENDA.frmSubitems.lpImprimir]"));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    Global::gBaseInternos.clear();
}
