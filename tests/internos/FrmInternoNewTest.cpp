#include "BaseDePrueba.h"

#include "app/Global.h"
#include "caratula/FrmListadoDespachante.h"
#include "components/ClientDirectory.h"
#include "components/Companion.h"
#include "components/OperationCopier.h"
#include "internos/FrmDetalleInterno.h"
#include "internos/FrmInternoNew.h"
#include "platform/ControlTag.h"
#include "platform/ScriptedUiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct Alta {
    QString interno;
    QDateTime fecha;
    QString subreg = QStringLiteral("IC01");
    QString cuitCliente{}, cliente{}, cuitDespachante{}, despachante{}, vendedor{};
};

} // namespace

class FrmInternoNewTest : public PruebaConBase {
protected:
    bool conDatosDemo() const override { return true; }

    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The lists are compared with the test's own internos: the demo internos go.
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula where interno in (?, ?)"),
                        {QStringLiteral("DEMO01"), QStringLiteral("DEMO02")});
        host = std::make_unique<UiHost::ScriptedHost>();
        frm = std::make_unique<FrmInternoNew>();
        frm->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        frm.reset();
        host.reset();
        PruebaConBase::TearDown();
    }

    void alta(const Alta& a) {
        base().ejecutar(
            QStringLiteral("INTERNOS"),
            QStringLiteral("insert into caratula (interno, fechaalta, idsubreg, cuitcliente, factura7, "
                           "cuitdespaduana, factura3, factura2, idaduana) values (?,?,?,?,?,?,?,?,?)"),
            {a.interno, a.fecha, a.subreg, a.cuitCliente, a.cliente, a.cuitDespachante, a.despachante,
             a.vendedor, QStringLiteral("001")});
    }
    void alta(const QString& interno, const QDateTime& fecha = QDateTime(QDate(2024, 3, 5), QTime(10, 0))) {
        alta(Alta{interno, fecha});
    }

    // Enter in the number box, as the user searches.
    QStringList buscar(const QString& prefijo) {
        frm->txtInterno->setText(prefijo);
        QTest::keyClick(frm->txtInterno, Qt::Key_Return);
        return mostrados();
    }

    // The internos of the grid's data rows, in display order.
    QStringList mostrados() const {
        QStringList r;
        const InternosModelo& m = *frm->modelo;
        for (int i = 0; i < m.rowCount(); ++i)
            if (!m.esGrupo(m.index(i, 0))) r << m.interno(m.index(i, 0));
        return r;
    }

    std::unique_ptr<UiHost::ScriptedHost> host;
    std::unique_ptr<FrmInternoNew> frm;
};
QUENDA_EN_AMBOS_MOTORES(FrmInternoNewTest);

// Finding internos by the beginning of their number, quotes, "%" and "_" typed as ordinary characters.
TEST_P(FrmInternoNewTest, BuscaPorPrefijoLiteral) {
    for (const char* n : {"A'B-1", "a'b-2", "AXB-3", "10%OFF", "10X5", "ab_1", "abc1", "Z-1"})
        alta(QString::fromUtf8(n));
    struct Caso {
        const char* prefijo;
        QStringList esperados;
    };
    const Caso casos[] = {
        {"A'B", {"A'B-1", "a'b-2"}},
        {"10%", {"10%OFF"}},
        {"ab_", {"ab_1"}},
        {"z", {"Z-1"}},
        {"   ", {"10%OFF", "10X5", "A'B-1", "a'b-2", "ab_1", "abc1", "AXB-3", "Z-1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.prefijo);
        QStringList r = buscar(QString::fromUtf8(c.prefijo));
        EXPECT_EQ(r, c.esperados);
        EXPECT_EQ(UserSettings::GetSetting("QUENDA", "APLICACION", "INTERNO_NRO"),
                  QString::fromUtf8(c.prefijo));
        EXPECT_TRUE(frm->lstInterno->hasFocus());
        EXPECT_EQ(frm->modelo->interno(frm->lstInterno->filaSeleccionada()), c.esperados.first());
    }
    // A prefix with a trailing blank is used as typed: nothing found, no columns, the last prefix kept.
    EXPECT_TRUE(buscar(QStringLiteral("A'B ")).isEmpty());
    EXPECT_EQ(frm->modelo->columnCount(), 0);
    EXPECT_TRUE(frm->lstInterno->updatesEnabled());
    EXPECT_EQ(UserSettings::GetSetting("QUENDA", "APLICACION", "INTERNO_NRO"), QStringLiteral("   "));
    EXPECT_TRUE(host->mensajes.empty());
}

// The grid's row: its type, picture, columns and the three-line detail under it.
TEST_P(FrmInternoNewTest, FilaConDetalle) {
    const QDateTime f(QDate(2024, 3, 5), QTime(15, 30));
    alta(Alta{"IMP-1", f, "IC01", "30712345678", "DISTRIBUIDORA", "20111111112", "PEREZ", "V01 SA"});
    alta(Alta{"EXP-1", f, "EC01"});
    alta(Alta{"OTR-1", f, "XX99"});
    base().ejecutar(
        "INTERNOS",
        "update caratula set idcondiciondeventa = 'FOB', fobdivisas = 1234.5, fobcoddivisas = 'DOL', "
        "fletedivisas = 7 where interno = 'IMP-1'");
    buscar(QString());
    const InternosModelo& m = *frm->modelo;
    ASSERT_EQ(m.columnCount(), 8);
    ASSERT_EQ(mostrados(), (QStringList{"EXP-1", "IMP-1", "OTR-1"}));
    auto fila = [&](int r) { return m.fila(m.index(r, 0)); };
    EXPECT_EQ(fila(0)->tipo, "Exportacion");
    EXPECT_EQ(fila(0)->imagen, 1);
    EXPECT_EQ(fila(1)->tipo, "Importacion");
    EXPECT_EQ(fila(1)->imagen, 0);
    EXPECT_EQ(fila(2)->tipo, "Otros");
    EXPECT_EQ(fila(2)->imagen, -1);
    EXPECT_EQ(m.data(m.index(1, InternosModelo::ColSubRegimen)).toString(), "IC01");
    EXPECT_EQ(m.data(m.index(1, InternosModelo::ColDespachante)).toString(), "PEREZ");
    EXPECT_EQ(m.data(m.index(1, InternosModelo::ColCliente)).toString(), "DISTRIBUIDORA");
    EXPECT_EQ(m.data(m.index(1, InternosModelo::ColVendedor)).toString(), "V01 SA");
    EXPECT_EQ(fila(1)->detalle, "Aduana: (001) BUENOS AIRES - Cond Venta: FOB\r\n"
                                "FOB : " +
                                    VbFormat::Formato(1234.5, "00.00") +
                                    " (DOL) - Flete : " + VbFormat::Formato(7.0, "00.00") +
                                    " () - Seguro :  ()\r\n"
                                    "Creado : " +
                                    VbFormat::Formato(f, "Long Date"));
    EXPECT_TRUE(frm->lstInterno->isColumnHidden(InternosModelo::ColTipo));
    EXPECT_EQ(frm->getTypeOPfromSubReg("EC01"), "E");
    EXPECT_EQ(frm->getTypeOPfromSubReg("XX99"), "");
}

// Filtering by a client and by a broker chosen with F6, and clearing each filter with Delete.
TEST_P(FrmInternoNewTest, FiltraPorClienteYDespachante) {
    const QDateTime f(QDate(2024, 3, 5), QTime(9, 0));
    alta(Alta{"1", f, "IC01", "30712345678", "DISTRIBUIDORA", "20111111112", "PEREZ"});
    alta(Alta{"2", f, "IC01", "30712345678", "DISTRIBUIDORA", "20222222223", "RODRIGUEZ"});
    alta(Alta{"3", f, "IC01", "20234567893", "GOMEZ", "20111111112", "PEREZ"});

    host->modales.push_back([](QDialog& d) {
        auto& c = dynamic_cast<ClientDirectory::FrmClientes&>(d);
        QTest::keyClicks(c.TxtBuscar, "DISTRI");
        QTest::keyClick(c.TxtBuscar, Qt::Key_Return);
    });
    QTest::keyClick(frm->txtCliente, Qt::Key_F6);
    EXPECT_EQ(frm->txtCliente->text(), "DISTRIBUIDORA DEL PLATA S.A.");
    EXPECT_EQ(ControlTag::Tag(frm->txtCliente), "30712345678");
    EXPECT_EQ(buscar(""), (QStringList{"1", "2"}));

    host->modales.push_back([](QDialog& d) {
        auto& l = dynamic_cast<FrmListadoDespachante&>(d);
        l.Lst->setCurrentItem(l.Lst->topLevelItem(1)); // RODRIGUEZ ALBERTO
        QTest::keyClick(l.Lst, Qt::Key_Return);
    });
    QTest::keyClick(frm->txtDespachante, Qt::Key_F6);
    EXPECT_EQ(frm->txtDespachante->text(), "RODRIGUEZ ALBERTO");
    EXPECT_EQ(buscar(""), (QStringList{"2"}));

    // Escape in the broker list leaves the filter as it was.
    host->modales.push_back(
        [](QDialog& d) { QTest::keyClick(dynamic_cast<FrmListadoDespachante&>(d).Lst, Qt::Key_Escape); });
    QTest::keyClick(frm->txtDespachante, Qt::Key_F6);
    EXPECT_EQ(ControlTag::Tag(frm->txtDespachante), "20222222223");

    QTest::keyClick(frm->txtCliente, Qt::Key_Delete);
    EXPECT_EQ(frm->txtCliente->text(), "");
    EXPECT_EQ(ControlTag::Tag(frm->txtCliente), "");
    EXPECT_EQ(buscar(""), (QStringList{"2"}));
    QTest::keyClick(frm->txtDespachante, Qt::Key_Delete);
    // Typing a name without the picker adds no condition.
    frm->txtDespachante->setText("PEREZ");
    EXPECT_EQ(buscar(""), (QStringList{"1", "2", "3"}));
}

// The opening-date interval takes in the whole last day and nothing after it.
TEST_P(FrmInternoNewTest, FiltraPorIntervaloDeApertura) {
    alta("antes", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
    alta("primero", QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    alta("ultimo-15hs", QDateTime(QDate(2024, 3, 31), QTime(15, 0)));
    alta("despues", QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    frm->chkFiltroFecha->setChecked(true);
    frm->DTP_Desde->setDate(QDate(2024, 3, 1));
    frm->DTP_Hasta->setDate(QDate(2024, 3, 31));
    EXPECT_EQ(buscar(""), (QStringList{"primero", "ultimo-15hs"}));
    frm->chkFiltroFecha->setChecked(false);
    EXPECT_EQ(buscar("").size(), 4);
}

// Each grouping puts the rows under one heading per value of its column.
TEST_P(FrmInternoNewTest, AgrupaPorCadaOpcion) {
    const QDateTime f(QDate(2024, 3, 5), QTime(9, 0));
    alta(Alta{"1", f, "IC01", "", "GOMEZ", "", "PEREZ", "ACME"});
    alta(Alta{"2", f, "EC01", "", "ARIAS", "", "PEREZ", "ACME"});
    alta(Alta{"3", f, "IC04", "", "GOMEZ", "", "RODRIGUEZ", "ZETA"});
    struct Caso {
        int opcion;
        QStringList grupos; // heading values in order
        QStringList filas;  // the rows under them, in the search's order within each heading
    };
    const Caso casos[] = {
        {1, {"Exportacion", "Importacion"}, {"2", "1", "3"}},
        {2, {"PEREZ", "RODRIGUEZ"}, {"1", "2", "3"}},
        {3, {"ARIAS", "GOMEZ"}, {"2", "1", "3"}},
        {4, {"ACME", "ZETA"}, {"1", "2", "3"}},
    };
    const InternosModelo& m = *frm->modelo;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opcion);
        frm->cboAgruparPor->setCurrentIndex(c.opcion);
        EXPECT_EQ(buscar(""), c.filas);
        QStringList titulos;
        for (int i = 0; i < m.rowCount(); ++i) {
            if (!m.esGrupo(m.index(i, 0))) continue;
            EXPECT_EQ(m.interno(m.index(i, 0)), "");
            titulos << m.tituloGrupo(m.index(i, 0));
        }
        ASSERT_EQ(titulos.size(), c.grupos.size());
        for (int g = 0; g < titulos.size(); ++g)
            EXPECT_TRUE(titulos[g].contains(c.grupos[g])) << titulos[g].toStdString();
        EXPECT_TRUE(m.esGrupo(m.primera()));
        EXPECT_EQ(frm->lstInterno->isColumnHidden(InternosModelo::ColTipo), c.opcion != 1);
    }
    frm->cboAgruparPor->setCurrentIndex(0);
    buscar("");
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_FALSE(m.esGrupo(m.index(0, 0)));
}

// At most 50 rows unless "OperacionesMostrarTODO", the first 50 in the configured order.
TEST_P(FrmInternoNewTest, LimiteYOrden) {
    const QDateTime f0(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < 60; ++i)
        alta(QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')), f0.addSecs(i * 60));
    alta("N100", f0.addSecs(59 * 60)); // same moment as N059: the number decides

    Global::gListado = 0;
    QStringList r = buscar("N");
    ASSERT_EQ(r.size(), 50);
    EXPECT_EQ(r.first(), "N000");
    EXPECT_EQ(r.last(), "N049");

    Global::gListado = 1; // "Fecha de Creación": newest first
    r = buscar("N");
    ASSERT_EQ(r.size(), 50);
    EXPECT_EQ(r.mid(0, 3), (QStringList{"N059", "N100", "N058"}));

    Global::gListado = -1; // nothing chosen counts as by date
    EXPECT_EQ(buscar("N").first(), "N059");

    Global::gOperacionesMostrarTODO = true;
    EXPECT_EQ(buscar("N").size(), 61);
}

// Clicking a header sorts by that column, ascending first, then descending.
TEST_P(FrmInternoNewTest, OrdenaPorColumna) {
    for (const char* n : {"IM-10", "IM-9", "im-100"})
        alta(QString::fromLatin1(n));
    buscar("");
    frm->lstInterno->header()->sectionClicked(InternosModelo::ColInterno);
    EXPECT_EQ(mostrados(), (QStringList{"IM-9", "IM-10", "im-100"}));
    EXPECT_EQ(frm->ordenColumna(InternosModelo::ColInterno), 1);
    frm->lstInterno_ColumnClick(InternosModelo::ColInterno);
    EXPECT_EQ(mostrados(), (QStringList{"im-100", "IM-10", "IM-9"}));
    EXPECT_EQ(frm->ordenColumna(InternosModelo::ColInterno), 2);
    // A new search starts every column without a remembered order.
    buscar("");
    EXPECT_EQ(frm->ordenColumna(InternosModelo::ColInterno), 0);
    // Grouped, the rows sort within their headings.
    alta(Alta{"EX-2", QDateTime(QDate(2024, 3, 5), QTime(10, 0)), "EC01"});
    frm->cboAgruparPor->setCurrentIndex(1);
    buscar("");
    frm->lstInterno_ColumnClick(InternosModelo::ColInterno);
    EXPECT_EQ(mostrados(), (QStringList{"EX-2", "IM-9", "IM-10", "im-100"}));
    EXPECT_TRUE(frm->modelo->esGrupo(frm->modelo->index(2, 0)));
}

// The grid's keys: Enter opens, F6 copies, Delete deletes; headings and an empty grid do nothing.
TEST_P(FrmInternoNewTest, TeclasDeLaGrilla) {
    // Empty grid: nothing happens.
    buscar("nada");
    for (auto k : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_F6})
        QTest::keyClick(frm->lstInterno, k);
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_EQ(frm->copiador(), nullptr);

    alta("A-1");
    alta("A-2");
    frm->lstInterno->selectionModel()->clear();
    buscar("A");
    frm->lstInterno->setCurrentIndex(frm->modelo->index(1, 0));
    // Enter opens the chosen interno in the hub, locked to this workstation.
    QTest::keyClick(frm->lstInterno, Qt::Key_Return);
    EXPECT_TRUE(host->mensajes.empty());
    ASSERT_NE(FrmDetalleInterno::Existente(), nullptr);
    EXPECT_EQ(Global::InternoActual(), QStringLiteral("A-2"));
    EXPECT_EQ(base().valor("INTERNOS", "select maquina from interno where interno = ?", {"A-2"}).toString(),
              QStringLiteral("PC-PRUEBA"));
    FrmDetalleInterno::Existente()->close();

    QTest::keyClick(frm->lstInterno, Qt::Key_F6);
    ASSERT_NE(frm->copiador(), nullptr);
    Global::gFechaHoyEntidad = "'2024-03-05 10:00:00'";
    Global::gCnnInternos = broker().getDataConnectionByEntity("INTERNOS");
    Global::gCnnNCM = broker().getDataConnectionByEntity("NCM");
    Companion::Limpiar();
    frm->TbMenu_ButtonClick(2);
    EXPECT_EQ(Companion::Llamadas(),
              (QStringList{"OperationCopier.Dialog.Numero_Interno=A-2",
                           "OperationCopier.Dialog.GetEntityStore=asignado",
                           "OperationCopier.Dialog.setConexionAInternos=INTERNOS",
                           "OperationCopier.Dialog.setConexionANcm=NCM",
                           "OperationCopier.Dialog.setFechaActualDeInternos='2024-03-05 10:00:00'",
                           "OperationCopier.Dialog.Mostrar"}));
    EXPECT_TRUE(host->mensajes.back().texto.contains("no está instalado"));

    // Delete asks first: No keeps the row, Yes deletes the interno (open here, on this workstation) and its
    // row.
    host->limpiar();
    host->respuestas = {UiHost::vbNo};
    QTest::keyClick(frm->lstInterno, Qt::Key_Delete);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Confirma eliminar el interno A-2"));
    EXPECT_EQ(mostrados(), (QStringList{"A-1", "A-2"}));
    host->respuestas = {UiHost::vbYes};
    frm->TbMenu_ButtonClick(3);
    EXPECT_EQ(mostrados(), (QStringList{"A-1"}));
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from caratula where interno = ?", {"A-2"}).toInt(),
              0);
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from interno where interno = ?", {"A-2"}).toInt(), 0);

    // A heading row: Enter opens nothing, F6 hands an empty number to the copier.
    host->limpiar();
    frm->cboAgruparPor->setCurrentIndex(1);
    buscar("A");
    QTest::mouseDClick(frm->lstInterno->viewport(), Qt::LeftButton, {},
                       frm->lstInterno->visualRect(frm->modelo->index(0, 0)).center());
    QTest::keyClick(frm->lstInterno, Qt::Key_Return);
    EXPECT_TRUE(host->mensajes.empty());
    QTest::keyClick(frm->lstInterno, Qt::Key_F6);
    EXPECT_TRUE(Companion::Llamadas().contains("OperationCopier.Dialog.Numero_Interno="));
}

// A new user opens the list, presses Insert, and the new interno shows in the grid.
TEST_P(FrmInternoNewTest, InsertCreaYMuestra) {
    QPointer<FrmInternoNew> lista = FrmInternoNew::Mostrar(nullptr);
    ASSERT_TRUE(lista);
    EXPECT_EQ(FrmInternoNew::Mostrar(nullptr), lista.data()); // one window
    QApplication::processEvents();
    host->entradas.push_back(QStringLiteral("  2024-IC-0001 "));
    QTest::keyClick(lista->txtInterno, Qt::Key_Insert);
    ASSERT_EQ(host->entradasPedidas.size(), 1);
    EXPECT_EQ(host->entradasPedidas[0], "Ingrese el nuevo número de INTERNO/CARPETA");
    EXPECT_EQ(host->largosEntrada[0], 40);
    EXPECT_EQ(lista->txtInterno->text(), "2024-IC-0001");
    ASSERT_EQ(lista->modelo->rowCount(), 1);
    EXPECT_EQ(lista->modelo->interno(lista->modelo->index(0, 0)), "2024-IC-0001");
    EXPECT_TRUE(host->mensajes.empty());
    QTest::keyClick(lista->lstInterno, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(lista);
}

// Opening the list: the filters' starting state and the last searched number.
TEST_P(FrmInternoNewTest, EstadoAlAbrir) {
    UserSettings::SaveSetting("QUENDA", "APLICACION", "INTERNO_NRO", "2024-");
    frm->txtInterno->setText("otro");
    frm->Form_Activate();
    EXPECT_EQ(frm->txtInterno->text(), "2024-");
    EXPECT_FALSE(frm->chkFiltroFecha->isChecked());
    EXPECT_EQ(frm->cboAgruparPor->count(), 5);
    EXPECT_EQ(frm->cboAgruparPor->currentIndex(), -1);
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(frm->DTP_Desde->date(), QDate(hoy.year(), hoy.month(), 1));
    EXPECT_EQ(frm->DTP_Hasta->date(), QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    EXPECT_EQ(frm->windowTitle(), " ");
    EXPECT_EQ(frm->lstInterno->selectionMode(), QAbstractItemView::ExtendedSelection);
}

// The detail lines fit inside their rows (a capture is saved when QUENDA_CAPTURA names a file).
TEST_P(FrmInternoNewTest, DetalleLegible) {
    const QDateTime f(QDate(2024, 3, 5), QTime(15, 30));
    alta(Alta{"2024-IC-0001", f, "IC01", "30712345678", "DISTRIBUIDORA DEL PLATA S.A.", "20111111112",
              "PEREZ MARIA LAURA", "SHANGHAI TRADING CO. LTD."});
    alta(Alta{"2024-EC-0002", f.addDays(1), "EC01", "20234567893", "GOMEZ JUAN CARLOS", "20222222223",
              "RODRIGUEZ ALBERTO", "SAO PAULO MAQUINAS LTDA."});
    base().ejecutar("INTERNOS",
                    "update caratula set idcondiciondeventa = 'FOB', fobdivisas = 15230.4, fobcoddivisas "
                    "= 'DOL', fletedivisas = 820, fletecoddivisas = 'DOL', segurodivisas = 45.5, "
                    "segurocoddivisas = 'DOL'");
    frm->resize(1100, 500);
    frm->cboAgruparPor->setCurrentIndex(1);
    buscar("2024");
    QApplication::processEvents();
    const InternosModelo& m = *frm->modelo;
    const QModelIndex fila = m.index(1, 0); // the first row under the first heading
    const QFontMetrics detalle(m.fuenteDetalle());
    const int alto = frm->lstInterno->visualRect(fila).height();
    EXPECT_GE(alto, 3 * detalle.height() + QFontMetrics(QFont("Tahoma", 10, QFont::Bold)).height());
    const QString destino = qEnvironmentVariable("QUENDA_CAPTURA");
    if (!destino.isEmpty() && GetParam() == EntityStore::Motor::SQLite) frm->grab().save(destino);
}

// A prefix is found as a range of numbers: characters around the letters
// ("@" and "[" sit next to "A" and "Z") and either order give the same internos.
TEST_P(FrmInternoNewTest, PrefijoConSignosJuntoALasLetras) {
    for (const char* n : {"A@1", "a@2", "A[1", "AA1", "A`1", "Aa2", "B-1", "@-1"})
        alta(QString::fromLatin1(n));
    struct Caso {
        const char* prefijo;
        QStringList esperados; // by number
    };
    const Caso casos[] = {
        {"a@", {"A@1", "a@2"}}, {"A[", {"A[1"}}, {"aa", {"AA1", "Aa2"}}, {"A`", {"A`1"}}, {"@", {"@-1"}},
    };
    for (short listado : {0, 1}) {
        Global::gListado = listado;
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.prefijo) + " listado " + std::to_string(listado));
            QStringList r = buscar(QString::fromLatin1(c.prefijo));
            r.sort(Qt::CaseInsensitive);
            EXPECT_EQ(r, c.esperados);
        }
    }
    EXPECT_TRUE(host->mensajes.empty());
}

// Coming back to the list puts the last searched number in the focused number box, selected whole, so that
// typing replaces it: after the list is closed and opened again, and when another window of the frame came to
// the front while the box had the focus.
TEST_P(FrmInternoNewTest, NumeroRecordadoSeReemplazaAlEscribir) {
    alta("DEMO-1");
    frm.reset();
    QWidget marco;
    auto* area = new QMdiArea(&marco);
    (new QVBoxLayout(&marco))->addWidget(area);
    marco.resize(1000, 700);
    marco.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&marco));
    auto escribir = [](const char* texto) {
        if (QWidget* foco = QApplication::focusWidget()) QTest::keyClicks(foco, QString::fromLatin1(texto));
    };

    QPointer<FrmInternoNew> lista = FrmInternoNew::Mostrar(area);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), lista->txtInterno);
    escribir("DEMO");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(lista->modelo->rowCount(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(lista);

    lista = FrmInternoNew::Mostrar(area);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), lista->txtInterno);
    EXPECT_EQ(lista->txtInterno->selectedText(), QStringLiteral("DEMO"));
    escribir("DEMO");
    EXPECT_EQ(lista->txtInterno->text(), QStringLiteral("DEMO"));

    QMdiSubWindow* marcoLista = area->activeSubWindow();
    ASSERT_NE(marcoLista, nullptr);
    auto* otra = new QLineEdit;
    area->addSubWindow(otra)->show();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(otra->parentWidget()));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), otra);
    area->setActiveSubWindow(marcoLista);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), lista->txtInterno);
    escribir("DEMO");
    EXPECT_EQ(lista->txtInterno->text(), QStringLiteral("DEMO"));
}
