#include "CaratulaDePrueba.h"

#include "app/FrmListado.h"
#include "app/ModeloDeFilas.h"
#include "caratula/FrmABMAgTrans.h"
#include "caratula/FrmBultos.h"
#include "caratula/FrmLstTrans.h"
#include "components/CodeBook.h"
#include "platform/Fecha.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VbFormat.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace {

const QString kInterno = QStringLiteral("B-1");
const QString kNoGuardo = QStringLiteral("No se encontró la carátula del interno: los bultos no se guardaron.");
const QString kFechaInvalida = QStringLiteral("En Vencimiendo de Embarque debe tener una fecha valida");
const QString kFechaPasada = QStringLiteral("La fecha Vencimiento de Embarque debe ser superior a la del día.");
const QString kNoTransferir = QStringLiteral("Eligio no transferir bultos, los datos no seran guardados");
const QString kCuitIncorrecto = QStringLiteral("CUIT Incorrecto, ingreselo nuevamente");
const QString kCuitExiste = QStringLiteral("El CUIT ingresado ya existe en el sistema");

QString dia(int desdeHoy) {
    return QDate::currentDate().addDays(desdeHoy).toString(QStringLiteral("dd/MM/yyyy"));
}

// An agent editor script: fills the boxes and presses Enter in the name box.
std::function<void(QDialog&)> completarAgente(QString cuit, QString nombre, bool cancelarSiQuedaAbierto = false) {
    return [=](QDialog& d) {
        auto& e = static_cast<FrmABMAgTrans&>(d);
        if (!cuit.isNull()) e.TxtCuit->setText(cuit);
        e.TxtNombre->setText(nombre);
        QTest::keyClick(e.TxtNombre, Qt::Key_Return);
        if (cancelarSiQuedaAbierto && e.isVisible()) QTest::keyClick(e.TxtCuit, Qt::Key_Escape);
    };
}

QStringList filas(const FrmLstTrans& l) {
    QStringList r;
    for (int i = 0; i < l.orden->rowCount(); ++i)
        r << l.CuitDeFila(i) + QLatin1Char('|') + l.NombreDeFila(i);
    return r;
}

} // namespace

// The packages window on an interno of its own, with the demo codes and agents.
class BultosTest : public CaratulaDePrueba {
protected:
    void SetUp() override {
        CaratulaDePrueba::SetUp();
        if (IsSkipped()) return;
        crearInterno(kInterno);
    }
    std::unique_ptr<FrmBultos> abrir() {
        auto w = std::make_unique<FrmBultos>(kInterno);
        w->show();
        return w;
    }
    QVariant columna(const QString& nombre) {
        return base().valor(QStringLiteral("INTERNOS"),
                            QStringLiteral("select ") + nombre + QStringLiteral(" from caratula where interno = ?"),
                            {kInterno});
    }
    // Escape in a box, as the user leaves the window.
    static void escape(FrmBultos& w) { QTest::keyClick(w.TxtMarcaBul, Qt::Key_Escape); }
    static void enter(QLineEdit* c) { QTest::keyClick(c, Qt::Key_Return); }
    static void f6(QLineEdit* c) { QTest::keyClick(c, Qt::Key_F6); }
    long agentes() {
        return base().valor(QStringLiteral("PERSONAL"), QStringLiteral("select count(*) from transporte")).toInt();
    }
    QString agente(const QString& cuit) {
        return base()
            .valor(QStringLiteral("PERSONAL"), QStringLiteral("select nombre from transporte where cuit = ?"), {cuit})
            .toString();
    }
};
QUENDA_EN_AMBOS_MOTORES(BultosTest);

// Loading shows every stored value with its description; opening the window
// marks nothing even with the carátula's tracking on, while an edit does.
TEST_P(BultosTest, CargaMuestraLoGuardadoSinMarcar) {
    UiHost::ScriptedHost host;
    fijar(kInterno,
          QStringLiteral("factura9 = '0', BULNRO = '1/10', BULCOD = '32', BULTIP = 'A', BULPES = 5.5, BULDES = '12', "
                         "marcabul = ?, via = '1', trans = 'ESTRELLA', bandera = '310', cuittrans = '30700012340', "
                         "factura10 = 'TRANSPORTES DEL LITORAL S.A.', venemb = '05-03-13'"),
          {QStringLiteral("O'NEIL & CIA")});
    Global::gMarcarCambiosCaratula = true;
    auto w = abrir();
    EXPECT_EQ(w->TxtMarcaBul->text(), QStringLiteral("O'NEIL & CIA"));
    EXPECT_EQ(w->TxtNroBultos->text(), QStringLiteral("1/10"));
    EXPECT_EQ(w->TxtCodigo->text(), QStringLiteral("32"));
    EXPECT_EQ(w->Lbcodigoemb->text(), QStringLiteral("GRANEL"));
    EXPECT_EQ(w->TxtTipo->text(), QStringLiteral("A"));
    EXPECT_EQ(w->LbTipoemb->text(), QStringLiteral("A GRANEL"));
    EXPECT_EQ(w->TxtPeso->text(), VbFormat::Formato(5.5, QStringLiteral("00.00")));
    EXPECT_EQ(w->TxtBultDesp->text(), QStringLiteral("12"));
    EXPECT_EQ(w->TxtCantDisp->text(), QStringLiteral("12"));
    EXPECT_FALSE(w->TxtCantDisp->isEnabled());
    EXPECT_EQ(w->TxtVia->text(), QStringLiteral("1"));
    EXPECT_EQ(w->LbVia->text(), QStringLiteral("MARITIMA"));
    EXPECT_EQ(w->TxtNomTrans->text(), QStringLiteral("ESTRELLA"));
    EXPECT_EQ(w->TxtBandera->text(), QStringLiteral("310"));
    EXPECT_EQ(w->LbBandera->text(), QStringLiteral("CHINA"));
    EXPECT_EQ(w->TxtCuit->text(), QStringLiteral("30700012340"));
    EXPECT_EQ(w->TxtNombreTrans->text(), QStringLiteral("TRANSPORTES DEL LITORAL S.A."));
    EXPECT_EQ(w->TxtVencimiento->text(), QStringLiteral("05/03/2013"));
    EXPECT_FALSE(w->chTransBultos->isChecked());
    EXPECT_FALSE(w->lbAdvert->isVisible());
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
    EXPECT_EQ(marca(kInterno), QStringLiteral("N"));

    // Typing in "Bultos a Despachar" follows in "Cantidad Disponible" key by key, and marks the interno.
    QTest::keyClick(w->TxtBultDesp, Qt::Key_End);
    QTest::keyClick(w->TxtBultDesp, Qt::Key_3);
    EXPECT_EQ(w->TxtCantDisp->text(), QStringLiteral("123"));
    EXPECT_EQ(marca(kInterno), QStringLiteral("S"));

    // Not to be transferred: the box ticked and its warning shown; a text that is no number, and no date.
    w.reset();
    fijar(kInterno, QStringLiteral("factura9 = '1', BULDES = 'diez', BULPES = null, venemb = 'nunca'"), {});
    w = abrir();
    EXPECT_TRUE(w->chTransBultos->isChecked());
    EXPECT_TRUE(w->lbAdvert->isVisible());
    EXPECT_EQ(w->TxtBultDesp->text(), QStringLiteral("diez"));
    EXPECT_EQ(w->TxtPeso->text(), VbFormat::Formato(0, QStringLiteral("00.00")));
    EXPECT_EQ(w->TxtVencimiento->text(), QString());
    w->chTransBultos->setChecked(false);
    EXPECT_FALSE(w->lbAdvert->isVisible());
}

// Escape saves by the window's rules: the weight read by the number rule, the
// date stored "dd-mm-yy", texts as typed; an invalid date keeps the window
// open with nothing written, a past date only warns.
TEST_P(BultosTest, EscapeGuarda) {
    struct Caso {
        QString peso, fecha;
        bool guarda;
        QStringList mensajes;
        double pesoGuardado;
    };
    const Caso casos[] = {
        {QStringLiteral("12,5"), QStringLiteral("05/03/2030"), true, {}, 12.5},
        {QStringLiteral("12.5"), dia(0), true, {}, 12.5},
        {QStringLiteral("kilos"), dia(1), true, {}, 0},
        {QString(), dia(30), true, {}, 0},
        {QStringLiteral("7"), dia(-1), true, {kFechaPasada}, 7},
        {QStringLiteral("7"), QString(), false, {kFechaInvalida}, 0},
        {QStringLiteral("7"), QStringLiteral("31/02/2030"), false, {kFechaInvalida}, 0},
        {QStringLiteral("7"), QStringLiteral("mañana"), false, {kFechaInvalida}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.peso + QLatin1Char(' ') + c.fecha).toStdString());
        fijar(kInterno, QStringLiteral("marcabul = null, bulpes = null, venemb = null, factura9 = null"), {});
        UiHost::ScriptedHost host;
        auto w = abrir();
        w->TxtMarcaBul->setText(QStringLiteral("D'ALESSIO \"A\""));
        w->TxtPeso->setText(c.peso);
        w->TxtVencimiento->setText(c.fecha);
        escape(*w);
        EXPECT_EQ(host.textos(), c.mensajes);
        for (const auto& m : host.mensajes)
            EXPECT_EQ(m.estilo, UiHost::vbExclamation);
        EXPECT_EQ(w->isVisible(), !c.guarda);
        if (!c.guarda) {
            EXPECT_TRUE(columna(QStringLiteral("marcabul")).isNull());
            EXPECT_EQ(w->TxtVencimiento->text(), c.fecha);
            EXPECT_EQ(w->TxtMarcaBul->text(), QStringLiteral("D'ALESSIO \"A\""));
            continue;
        }
        EXPECT_EQ(columna(QStringLiteral("marcabul")).toString(), QStringLiteral("D'ALESSIO \"A\""));
        EXPECT_DOUBLE_EQ(columna(QStringLiteral("bulpes")).toDouble(), c.pesoGuardado);
        QDate d;
        ASSERT_TRUE(Fecha::Leer(c.fecha, d));
        EXPECT_EQ(columna(QStringLiteral("venemb")).toString(), d.toString(QStringLiteral("dd-MM-yy")));
        EXPECT_EQ(columna(QStringLiteral("factura9")).toString(), QStringLiteral("0"));
    }
}

// What is saved comes back as it was typed: packages to dispatch as text, the
// expiry in the next century's years, a cleared CUIT taking the agent's name with it.
TEST_P(BultosTest, IdaYVuelta) {
    UiHost::ScriptedHost host;
    fijar(kInterno, QStringLiteral("cuittrans = '30700012340', factura10 = 'TRANSPORTES DEL LITORAL S.A.'"), {});
    auto w = abrir();
    w->TxtBultDesp->setText(QStringLiteral("12 cajas"));
    w->TxtVencimiento->setText(QStringLiteral("05/03/2013"));
    w->TxtCuit->setText(QStringLiteral("  "));
    w->TxtNroBultos->setText(QStringLiteral("1 al 12"));
    w->TxtCodigo->setText(QStringLiteral("01"));
    w->TxtTipo->setText(QStringLiteral("C"));
    w->TxtVia->setText(QStringLiteral("4"));
    w->TxtNomTrans->setText(QStringLiteral("VUELO AR1"));
    w->TxtBandera->setText(QStringLiteral("200"));
    escape(*w);
    EXPECT_EQ(host.textos(), QStringList{kFechaPasada});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(columna(QStringLiteral("venemb")).toString(), QStringLiteral("05-03-13"));
    EXPECT_EQ(columna(QStringLiteral("buldes")).toString(), QStringLiteral("12 cajas"));
    EXPECT_EQ(columna(QStringLiteral("cuittrans")).toString(), QStringLiteral("  "));
    EXPECT_EQ(columna(QStringLiteral("factura10")).toString(), QString());
    w = abrir();
    EXPECT_EQ(w->TxtVencimiento->text(), QStringLiteral("05/03/2013"));
    EXPECT_EQ(w->TxtBultDesp->text(), QStringLiteral("12 cajas"));
    EXPECT_EQ(w->TxtCantDisp->text(), QStringLiteral("12 cajas"));
    EXPECT_EQ(w->TxtNombreTrans->text(), QString());
    EXPECT_EQ(w->TxtNroBultos->text(), QStringLiteral("1 al 12"));
    EXPECT_EQ(w->Lbcodigoemb->text(), QStringLiteral("CONTENEDOR"));
    EXPECT_EQ(w->LbTipoemb->text(), QStringLiteral("CAJAS"));
    EXPECT_EQ(w->LbVia->text(), QStringLiteral("AEREA"));
    EXPECT_EQ(w->LbBandera->text(), QStringLiteral("ARGENTINA"));
    EXPECT_EQ(w->TxtNomTrans->text(), QStringLiteral("VUELO AR1"));
}

// "NO Transferir bultos" writes only its mark (with its message) and drops the
// other edits; clearing it again writes everything with the mark "0".
TEST_P(BultosTest, NoTransferirSoloGuardaLaMarca) {
    fijar(kInterno, QStringLiteral("marcabul = 'ANTES', venemb = '01-01-30'"), {});
    {
        UiHost::ScriptedHost host;
        auto w = abrir();
        w->TxtMarcaBul->setText(QStringLiteral("DESPUES"));
        w->TxtVencimiento->clear();
        ClicEnCasilla(w->chTransBultos);
        EXPECT_TRUE(w->lbAdvert->isVisible());
        escape(*w);
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto, kNoTransferir);
        EXPECT_EQ(host.mensajes[0].estilo, UiHost::vbInformation);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(columna(QStringLiteral("factura9")).toString(), QStringLiteral("1"));
        EXPECT_EQ(columna(QStringLiteral("marcabul")).toString(), QStringLiteral("ANTES"));
        EXPECT_EQ(columna(QStringLiteral("venemb")).toString(), QStringLiteral("01-01-30"));
    }
    UiHost::ScriptedHost host;
    auto w = abrir();
    EXPECT_EQ(w->TxtMarcaBul->text(), QStringLiteral("ANTES"));
    ClicEnCasilla(w->chTransBultos);
    EXPECT_FALSE(w->lbAdvert->isVisible());
    w->TxtMarcaBul->setText(QStringLiteral("DESPUES"));
    escape(*w);
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(columna(QStringLiteral("factura9")).toString(), QStringLiteral("0"));
    EXPECT_EQ(columna(QStringLiteral("marcabul")).toString(), QStringLiteral("DESPUES"));
}

// A save that finds no header row says so and keeps the window open, on both paths;
// the hub's status is refreshed only after a save that succeeded.
TEST_P(BultosTest, VerDatosSoloTrasGuardar) {
    UiHost::ScriptedHost host;
    Global::abririnterno(kInterno);
    FrmDetalleInterno* hub = FrmDetalleInterno::Existente();
    ASSERT_NE(hub, nullptr);
    fijar(kInterno, QStringLiteral("idsubreg = 'EC01'"), {});
    auto w = abrir();
    host.limpiar();
    hub->LbSubregimen->setText(QStringLiteral("sin refrescar"));
    escape(*w); // no date
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(hub->LbSubregimen->text(), QStringLiteral("sin refrescar"));
    w->TxtVencimiento->setText(dia(2));
    escape(*w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(hub->LbSubregimen->text(), QStringLiteral("EC01"));

    // The close box takes the same path.
    w = abrir();
    hub->LbSubregimen->setText(QStringLiteral("sin refrescar"));
    w->TxtVencimiento->clear();
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(host.textos().last(), kFechaInvalida);
    w->TxtVencimiento->setText(dia(2));
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(hub->LbSubregimen->text(), QStringLiteral("EC01"));

    // The header is gone (another workstation deleted the interno): nothing written, the window stays.
    for (bool noTransferir : {false, true}) {
        w = abrir();
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula where interno = ?"),
                        {kInterno});
        host.limpiar();
        hub->LbSubregimen->setText(QStringLiteral("sin refrescar"));
        w->chTransBultos->setChecked(noTransferir);
        escape(*w);
        EXPECT_EQ(host.textos(), QStringList{kNoGuardo});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(hub->LbSubregimen->text(), QStringLiteral("sin refrescar"));
        crearInterno(kInterno);
    }
}

// F6 and Enter on the four code boxes: a choice takes the code (the packaging
// labels wait for Enter, the others keep theirs), a cancelled list changes
// nothing; Enter shows the description, an unknown code its message and an
// empty label; the package type is trimmed and put in capitals first.
TEST_P(BultosTest, CamposDeCodigo) {
    UiHost::ScriptedHost host;
    fijar(kInterno, QStringLiteral("via = '1', bandera = '200', BULCOD = '01', BULTIP = 'C'"), {});
    auto w = abrir();
    struct Caso {
        QLineEdit* caja;
        QLabel* etiqueta;
        QString elegido, descripcionElegido, antes, descripcionAntes;
        bool etiquetaVaciada;
    };
    const Caso casos[] = {
        {w->TxtVia, w->LbVia, "4", "AEREA", "1", "MARITIMA", false},
        {w->TxtBandera, w->LbBandera, "310", "CHINA", "200", "ARGENTINA", false},
        {w->TxtCodigo, w->Lbcodigoemb, "32", "GRANEL", "01", "CONTENEDOR", true},
        {w->TxtTipo, w->LbTipoemb, "A", "A GRANEL", "C", "CAJAS", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caja->objectName().toStdString());
        host.limpiar();
        host.modales.push_back(ElegirEnListado(QString()));
        f6(c.caja);
        EXPECT_EQ(host.modalesMostrados, QStringList{QStringLiteral("FrmListado")});
        EXPECT_EQ(c.caja->text(), c.antes);
        EXPECT_EQ(c.etiqueta->text(), c.descripcionAntes);

        host.modales.push_back(ElegirEnListado(c.elegido));
        f6(c.caja);
        EXPECT_EQ(c.caja->text(), c.elegido);
        EXPECT_EQ(c.etiqueta->text(), c.etiquetaVaciada ? QString() : c.descripcionAntes);
        c.caja->setFocus();
        enter(c.caja);
        EXPECT_EQ(c.etiqueta->text(), c.descripcionElegido);

        c.caja->setText(QStringLiteral("9"));
        enter(c.caja);
        EXPECT_EQ(c.etiqueta->text(), QString());
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("CODIGO INEXISTENTE DE ")));

        // An empty box: Enter looks nothing up.
        c.caja->clear();
        c.etiqueta->setText(QStringLiteral("queda"));
        enter(c.caja);
        EXPECT_EQ(c.etiqueta->text(), QStringLiteral("queda"));
        EXPECT_EQ(host.mensajes.size(), 1u);
    }
    w->TxtTipo->setText(QStringLiteral("a"));
    enter(w->TxtTipo);
    EXPECT_EQ(w->TxtTipo->text(), QStringLiteral("A"));
    EXPECT_EQ(w->LbTipoemb->text(), QStringLiteral("A GRANEL"));
}

// Enter in the CUIT box checks its digit unless the transport mode is 2; an
// empty or non-numeric mode is checked like any other. The CUIT stays as typed.
TEST_P(BultosTest, EnterEnCuit) {
    const QString reporte = QStringLiteral("Error 13 (");
    struct Caso {
        QString via, cuit;
        QStringList mensajes; // the beginning of each
    };
    const Caso casos[] = {
        {"1", "30700012340", {}},
        {"1", "30700012341", {kCuitIncorrecto}},
        {"1", "3070001234", {kCuitIncorrecto}},
        {"1", "30A00012340", {reporte, kCuitIncorrecto}},
        {"2", "30700012341", {}},
        {"2", "30A00012340", {}},
        {"", "30700012341", {kCuitIncorrecto}},
        {"x", "30700012341", {kCuitIncorrecto}},
        {"1", "   ", {}},
    };
    UiHost::ScriptedHost host;
    auto w = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.via + QLatin1Char('/') + c.cuit).toStdString());
        host.limpiar();
        w->TxtVia->setText(c.via);
        w->TxtCuit->setText(c.cuit);
        w->TxtNombreTrans->setText(QStringLiteral("nombre"));
        enter(w->TxtCuit);
        ASSERT_EQ(host.mensajes.size(), static_cast<size_t>(c.mensajes.size()));
        for (int i = 0; i < c.mensajes.size(); ++i)
            EXPECT_TRUE(host.mensajes[static_cast<size_t>(i)].texto.startsWith(c.mensajes[i]))
                << host.mensajes[static_cast<size_t>(i)].texto.toStdString();
        if (!c.mensajes.isEmpty()) {
            EXPECT_EQ(host.mensajes.back().estilo, UiHost::vbExclamation);
        }
        EXPECT_EQ(w->TxtCuit->text(), c.cuit);
        EXPECT_EQ(w->TxtNombreTrans->text(), QStringLiteral("nombre"));
    }
}

// F6 in the CUIT box: the agent chosen in the list fills the CUIT and the
// name; leaving the list with Escape empties both.
TEST_P(BultosTest, F6EnCuitEligeAgente) {
    UiHost::ScriptedHost host;
    auto w = abrir();
    QStringList vistas;
    host.modales.push_back([&](QDialog& d) {
        auto& l = static_cast<FrmLstTrans&>(d);
        vistas = filas(l);
        ModeloDeFilas::Seleccionar(l.Lst, 1);
        QTest::keyClick(l.Lst, Qt::Key_Return);
    });
    Global::gCuitTransportistaSeleccionado = QStringLiteral("viejo");
    f6(w->TxtCuit);
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("30500998871|EXPRESO ANDINO S.A."),
                                   QStringLiteral("30711122237|LOGISTICA PAMPA S.R.L."),
                                   QStringLiteral("30700012340|TRANSPORTES DEL LITORAL S.A.")}));
    EXPECT_EQ(w->TxtCuit->text(), QStringLiteral("30711122237"));
    EXPECT_EQ(w->TxtNombreTrans->text(), QStringLiteral("LOGISTICA PAMPA S.R.L."));

    host.modales.push_back([](QDialog& d) { QTest::keyClick(static_cast<FrmLstTrans&>(d).Lst, Qt::Key_Escape); });
    f6(w->TxtCuit);
    EXPECT_EQ(w->TxtCuit->text(), QString());
    EXPECT_EQ(w->TxtNombreTrans->text(), QString());
    EXPECT_TRUE(host.mensajes.empty());
}

// The agent list's keys: Insert adds (a CUIT that exists is refused with the
// editor open), F6 modifies the name and the CUIT (not to one that exists),
// Delete asks first and takes the row out in place, a header click sorts
// ascending every time, Enter chooses, Escape and the close box choose nothing.
TEST_P(BultosTest, ListaDeAgentes) {
    UiHost::ScriptedHost host;
    FrmLstTrans l;
    l.show();
    EXPECT_EQ(l.windowTitle(), QStringLiteral("Agentes de Transporte"));
    EXPECT_EQ(l.Sb->text(),
              QStringLiteral("[ENTER] Seleccionar - [INSERT] Agregar - [DELETE] Eliminar  -  [F6] Modificar"));
    ASSERT_EQ(filas(l).size(), 3);

    // Insert: a new agent, stored as typed (a quote included); the list is read again.
    host.modales.push_back(completarAgente(QStringLiteral("20333444551"), QStringLiteral("D'ANGELO CARGAS")));
    QTest::keyClick(l.Lst, Qt::Key_Insert);
    EXPECT_EQ(host.modalesMostrados.last(), QStringLiteral("FrmABMAgTrans"));
    EXPECT_EQ(agente(QStringLiteral("20333444551")), QStringLiteral("D'ANGELO CARGAS"));
    EXPECT_EQ(filas(l).first(), QStringLiteral("20333444551|D'ANGELO CARGAS"));

    // Insert with a CUIT that exists: refused, the editor stays; Cancelar closes it.
    bool abierto = false;
    host.modales.push_back([&](QDialog& d) {
        completarAgente(QStringLiteral("30700012340"), QStringLiteral("OTRO"))(d);
        abierto = d.isVisible();
        QTest::mouseClick(static_cast<FrmABMAgTrans&>(d).Command2, Qt::LeftButton);
    });
    QTest::keyClick(l.Lst, Qt::Key_Insert);
    EXPECT_TRUE(abierto);
    EXPECT_EQ(host.textos().last(), kCuitExiste);
    EXPECT_EQ(agente(QStringLiteral("30700012340")), QStringLiteral("TRANSPORTES DEL LITORAL S.A."));
    EXPECT_EQ(agentes(), 4);

    // F6 on the selected row: the editor gets its CUIT and name; the name changes.
    ModeloDeFilas::Seleccionar(l.Lst, 1); // EXPRESO ANDINO
    host.modales.push_back([](QDialog& d) {
        auto& e = static_cast<FrmABMAgTrans&>(d);
        EXPECT_EQ(ControlTag::Tag(&e), QStringLiteral("2"));
        EXPECT_EQ(e.LbCuit->text(), QStringLiteral("30500998871"));
        EXPECT_EQ(e.TxtCuit->text(), QStringLiteral("30500998871"));
        EXPECT_EQ(e.TxtNombre->text(), QStringLiteral("EXPRESO ANDINO S.A."));
        completarAgente(QString(), QStringLiteral("EXPRESO ANDINO SA"))(d);
    });
    QTest::keyClick(l.Lst, Qt::Key_F6);
    EXPECT_EQ(agente(QStringLiteral("30500998871")), QStringLiteral("EXPRESO ANDINO SA"));
    // ... and the CUIT moves the row; to a CUIT that exists it is refused with the editor open.
    ModeloDeFilas::Seleccionar(l.Lst, 1);
    host.modales.push_back(completarAgente(QStringLiteral("30699900016"), QStringLiteral("EXPRESO ANDINO SA")));
    QTest::keyClick(l.Lst, Qt::Key_F6);
    EXPECT_EQ(agente(QStringLiteral("30500998871")), QString());
    EXPECT_EQ(agente(QStringLiteral("30699900016")), QStringLiteral("EXPRESO ANDINO SA"));
    ModeloDeFilas::Seleccionar(l.Lst, 1);
    abierto = false;
    host.modales.push_back([&](QDialog& d) {
        completarAgente(QStringLiteral("30711122237"), QStringLiteral("X"))(d);
        abierto = d.isVisible();
        QTest::keyClick(static_cast<FrmABMAgTrans&>(d).TxtCuit, Qt::Key_Escape);
    });
    QTest::keyClick(l.Lst, Qt::Key_F6);
    EXPECT_TRUE(abierto);
    EXPECT_EQ(host.textos().last(), kCuitExiste);
    EXPECT_EQ(agente(QStringLiteral("30699900016")), QStringLiteral("EXPRESO ANDINO SA"));
    EXPECT_EQ(agente(QStringLiteral("30711122237")), QStringLiteral("LOGISTICA PAMPA S.R.L."));

    // A header click sorts by that column, ascending each time.
    auto* cabecera = l.Lst->header();
    for (int vez = 0; vez < 2; ++vez)
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {},
                          QPoint(cabecera->sectionViewportPosition(0) + 5, cabecera->height() / 2));
    EXPECT_EQ(filas(l), (QStringList{QStringLiteral("20333444551|D'ANGELO CARGAS"),
                                     QStringLiteral("30699900016|EXPRESO ANDINO SA"),
                                     QStringLiteral("30700012340|TRANSPORTES DEL LITORAL S.A."),
                                     QStringLiteral("30711122237|LOGISTICA PAMPA S.R.L.")}));
    for (int vez = 0; vez < 2; ++vez)
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {},
                          QPoint(cabecera->sectionViewportPosition(1) + 5, cabecera->height() / 2));
    EXPECT_EQ(filas(l).first(), QStringLiteral("20333444551|D'ANGELO CARGAS"));
    EXPECT_EQ(filas(l).last(), QStringLiteral("30700012340|TRANSPORTES DEL LITORAL S.A."));

    // Delete: No changes nothing; Yes deletes the agent and takes its row out, the others in place.
    ModeloDeFilas::Seleccionar(l.Lst, 1);
    host.limpiar();
    host.respuestas.push_back(UiHost::vbNo);
    QTest::keyClick(l.Lst, Qt::Key_Delete);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Confirma eliminar el Agente de Tranporte seleccionado"));
    EXPECT_EQ(host.mensajes[0].estilo, UiHost::vbYesNo | UiHost::vbQuestion);
    EXPECT_EQ(agentes(), 4);
    const QStringList antes = filas(l);
    host.respuestas.push_back(UiHost::vbYes);
    QTest::keyClick(l.Lst, Qt::Key_Delete);
    EXPECT_EQ(agentes(), 3);
    EXPECT_EQ(agente(QStringLiteral("30699900016")), QString());
    QStringList despues = antes;
    despues.removeAt(1);
    EXPECT_EQ(filas(l), despues);

    // Enter chooses the selected row.
    ModeloDeFilas::Seleccionar(l.Lst, 0);
    QTest::keyClick(l.Lst, Qt::Key_Return);
    EXPECT_FALSE(l.isVisible());
    EXPECT_EQ(Global::gCuitTransportistaSeleccionado, QStringLiteral("20333444551"));
    EXPECT_EQ(Global::gNombreTransportistaSeleccionado, QStringLiteral("D'ANGELO CARGAS"));

    // Escape and the close box leave both results empty.
    for (bool cruz : {false, true}) {
        l.show();
        Global::gCuitTransportistaSeleccionado = QStringLiteral("x");
        Global::gNombreTransportistaSeleccionado = QStringLiteral("y");
        if (cruz)
            l.close();
        else
            QTest::keyClick(l.Lst, Qt::Key_Escape);
        EXPECT_FALSE(l.isVisible());
        EXPECT_EQ(Global::gCuitTransportistaSeleccionado + Global::gNombreTransportistaSeleccionado, QString());
    }
}

// An empty list: Enter, F6 and Delete do nothing; Insert still adds, and an
// agent with an empty CUIT and name is stored as typed.
TEST_P(BultosTest, ListaVacia) {
    base().ejecutar(QStringLiteral("PERSONAL"), QStringLiteral("delete from transporte"));
    UiHost::ScriptedHost host;
    FrmLstTrans l;
    l.show();
    for (auto tecla : {Qt::Key_Return, Qt::Key_F6, Qt::Key_Delete})
        QTest::keyClick(l.Lst, tecla);
    EXPECT_TRUE(l.isVisible());
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    host.modales.push_back(completarAgente(QString(), QString()));
    QTest::keyClick(l.Lst, Qt::Key_Insert);
    EXPECT_EQ(agentes(), 1);
    EXPECT_EQ(filas(l), QStringList{QStringLiteral("|")});
    // The editor's Tag decides: an unknown mode just closes.
    FrmABMAgTrans e;
    ControlTag::SetTag(&e, QStringLiteral("3"));
    e.show();
    e.TxtCuit->setText(QStringLiteral("30700012340"));
    QTest::keyClick(e.TxtCuit, Qt::Key_Return);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(agentes(), 1);
}

// The agent deleted by another workstation while its editor was open: the change says so and the editor stays.
TEST_P(BultosTest, AgenteBorradoMientrasSeEdita) {
    UiHost::ScriptedHost host;
    FrmABMAgTrans e;
    ControlTag::SetTag(&e, QStringLiteral("2"));
    e.LbCuit->setText(QStringLiteral("30700012340"));
    e.TxtCuit->setText(QStringLiteral("30700012340"));
    e.show();
    base().ejecutar(QStringLiteral("PERSONAL"), QStringLiteral("delete from transporte where cuit = '30700012340'"));
    e.TxtNombre->setText(QStringLiteral("NUEVO"));
    QTest::keyClick(e.TxtNombre, Qt::Key_Return);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(host.textos(),
              QStringList{QStringLiteral("El agente ya no existe en la base: los cambios no se guardaron.")});
    EXPECT_EQ(agentes(), 2);
}
