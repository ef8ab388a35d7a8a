#include "CaratulaDePrueba.h"

#include "app/FrmListado.h"
#include "caratula/frmONCCA.h"
#include "components/CodeBook.h"
#include "platform/ScriptedUiHost.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString kInterno = QStringLiteral("O-1");

} // namespace

class ONCCATest : public CaratulaDePrueba {
protected:
    void SetUp() override {
        CaratulaDePrueba::SetUp();
        if (IsSkipped()) return;
        crearInterno(kInterno);
    }
    // Every ONCCA column of the interno set: the codes of the demo lists.
    void cargarCodigos(const QString& habilitado) {
        fijar(kInterno,
              QStringLiteral("ONCCAHabilitado = ?, ONCCAAcuerdo = '01', ONCCACategoria = 'NO', ONCCACortes = '002', "
                             "ONCCAElaborador = '1234', ONCCAEspecie = 'BOV', ONCCAFaneador = '2001', "
                             "ONCCAMeccoorgbio = 'O', ONCCAres3106 = 'S', ONCCAsispro = 'P', ONCCAMatadero = '2002'"),
              {habilitado});
    }
    QString columna(const QString& nombre) {
        return base()
            .valor(QStringLiteral("INTERNOS"),
                   QStringLiteral("select ") + nombre + QStringLiteral(" from caratula where interno = ?"), {kInterno})
            .toString();
    }
    std::unique_ptr<frmONCCA> abrir() {
        auto w = std::make_unique<frmONCCA>(kInterno);
        w->show();
        return w;
    }
    static void f11(frmONCCA& w) { QTest::keyClick(w.txtAcuerdo, Qt::Key_F11); }
    static std::vector<QPushButton*> botones(frmONCCA& w) {
        return {w.cmdListaElaborador, w.cmdAcuerdo, w.cmdListaFaneador, w.cmdEOB,       w.cmdExpecie,
                w.cmdRes3106,         w.cmdSisProd, w.cmdCategoria,     w.cmdCorte,     w.cmdMatadero};
    }
};
QUENDA_EN_AMBOS_MOTORES(ONCCATest);

// The describer's members: a code's description, the empty text for an empty
// or unknown code; a list shows its own rows and answers the chosen code.
TEST_P(ONCCATest, Describidor) {
    const CodeBook::Describer& d = *Global::gCodeBook;
    EXPECT_EQ(d.getCodigoEmbarqueDescripcion(QStringLiteral("32")), QStringLiteral("GRANEL"));
    EXPECT_EQ(d.getTipoEmbarqueDescripcion(QStringLiteral("A")), QStringLiteral("A GRANEL"));
    EXPECT_EQ(d.getVIADescripcion(QStringLiteral("2")), QStringLiteral("FLUVIAL"));
    EXPECT_EQ(d.getONCCAEspecie(QStringLiteral("BOV")), QStringLiteral("BOVINA"));
    EXPECT_EQ(d.getONCCACortes(QStringLiteral("002"), QString()), QStringLiteral("LOMO"));
    EXPECT_EQ(d.getONCCAFaneador(QStringLiteral("2002")), QStringLiteral("MATADERO SAN JOSE"));
    // A code of another list is unknown in this one.
    EXPECT_EQ(d.getONCCAAcuerdo(QStringLiteral("BOV")), QString());
    for (const QString& c : {QString(), QStringLiteral("ZZ")}) {
        EXPECT_EQ(d.getCodigoEmbarqueDescripcion(c), QString());
        EXPECT_EQ(d.getTipoEmbarqueDescripcion(c), QString());
        EXPECT_EQ(d.getVIADescripcion(c), QString());
        EXPECT_EQ(d.getONCCACategoria(c), QString());
    }
    UiHost::ScriptedHost host;
    QStringList vistas;
    host.modales.push_back(ElegirEnListado(QStringLiteral("OVI"), &vistas));
    EXPECT_EQ(d.getONCCAEspecieListado(), QStringLiteral("OVI"));
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("BOV (BOVINA)"), QStringLiteral("OVI (OVINA)"),
                                   QStringLiteral("POR (PORCINA)")}));
    host.modales.push_back(ElegirEnListado(QString()));
    EXPECT_EQ(d.getONCCACortesListado(QString()), QString());
    EXPECT_EQ(host.modalesMostrados, (QStringList{QStringLiteral("FrmListado"), QStringLiteral("FrmListado")}));
}

// Loading: each box shows its code's description and keeps the code; the
// buttons follow the stored switch; the slaughterhouse is hidden. Without a
// header row the boxes stay empty, the buttons on and the box clear.
TEST_P(ONCCATest, Carga) {
    UiHost::ScriptedHost host;
    for (const QString& habilitado : {QStringLiteral("S"), QStringLiteral("N"), QString()}) {
        SCOPED_TRACE(habilitado.toStdString());
        cargarCodigos(habilitado);
        Global::gMarcarCambiosCaratula = true;
        auto w = abrir();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Carnes (ONCCA)"));
        const bool si = habilitado == QStringLiteral("S");
        EXPECT_EQ(w->chONCCA->isChecked(), si);
        for (QPushButton* b : botones(*w)) {
            EXPECT_EQ(b->isEnabled(), si) << b->objectName().toStdString();
            EXPECT_EQ(b->text(), QStringLiteral("..."));
        }
        const std::tuple<QLineEdit*, const char*, const char*> esperados[] = {
            {w->txtAcuerdo, "01", "CUOTA HILTON"},        {w->txtCategoria, "NO", "NOVILLO"},
            {w->txtCorte, "002", "LOMO"},                 {w->txtElaborador, "1234", "FRIGORIFICO DEL SUR S.A."},
            {w->txtEspecie, "BOV", "BOVINA"},             {w->txtFaneador, "2001", "FANEADORA LA NEGRA"},
            {w->txtEOC, "O", "ORGANICO"},                 {w->txtRes3106, "S", "CUMPLE RES 31/06"},
            {w->txtSisProd, "P", "PASTORIL"},             {w->txtMatadero, "2002", "MATADERO SAN JOSE"},
        };
        for (const auto& [caja, codigo, texto] : esperados) {
            EXPECT_EQ(ControlTag::Tag(caja), QLatin1String(codigo)) << caja->objectName().toStdString();
            EXPECT_EQ(caja->text(), QString::fromUtf8(texto));
        }
        EXPECT_FALSE(w->txtMatadero->isVisible());
        EXPECT_FALSE(w->cmdMatadero->isVisible());
        EXPECT_FALSE(w->lbMatadero->isVisible());
        EXPECT_TRUE(w->txtAcuerdo->isEnabled());
        // Opening is not an edit.
        EXPECT_EQ(marca(kInterno), QStringLiteral("N"));
        Global::gMarcarCambiosCaratula = false;
        // The check box turns the buttons on and off; the hidden one stays hidden.
        ClicEnCasilla(w->chONCCA);
        for (QPushButton* b : botones(*w))
            EXPECT_EQ(b->isEnabled(), !si);
        EXPECT_FALSE(w->cmdMatadero->isVisible());
    }
    EXPECT_TRUE(host.mensajes.empty());

    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula where interno = ?"), {kInterno});
    auto w = abrir();
    EXPECT_FALSE(w->chONCCA->isChecked());
    for (QPushButton* b : botones(*w)) {
        if (b != w->cmdMatadero) {
            EXPECT_TRUE(b->isEnabled());
        }
    }
    EXPECT_EQ(w->txtAcuerdo->text() + ControlTag::Tag(w->txtAcuerdo), QString());
    // F11 without a row: the window stays, silently.
    f11(*w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(host.mensajes.empty());
}

// A pick with a code puts the code in the Tag and its description in the box;
// a pick without one changes nothing. F6 in a box opens its list even with the
// buttons off.
TEST_P(ONCCATest, Elegir) {
    UiHost::ScriptedHost host;
    cargarCodigos(QStringLiteral("N"));
    auto w = abrir();
    ASSERT_FALSE(w->cmdAcuerdo->isEnabled());
    QStringList vistas;
    host.modales.push_back(ElegirEnListado(QStringLiteral("02"), &vistas));
    QTest::keyClick(w->txtAcuerdo, Qt::Key_F6);
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("02 (CUOTA 481)"), QStringLiteral("01 (CUOTA HILTON)"),
                                   QStringLiteral("99 (SIN ACUERDO)")}));
    EXPECT_EQ(ControlTag::Tag(w->txtAcuerdo), QStringLiteral("02"));
    EXPECT_EQ(w->txtAcuerdo->text(), QStringLiteral("CUOTA 481"));

    host.modales.push_back(ElegirEnListado(QString()));
    QTest::keyClick(w->txtCorte, Qt::Key_F6);
    EXPECT_EQ(ControlTag::Tag(w->txtCorte), QStringLiteral("002"));
    EXPECT_EQ(w->txtCorte->text(), QStringLiteral("LOMO"));

    // With the buttons on, a click picks the same way.
    ClicEnCasilla(w->chONCCA);
    host.modales.push_back(ElegirEnListado(QStringLiteral("F")));
    QTest::mouseClick(w->cmdSisProd, Qt::LeftButton);
    EXPECT_EQ(ControlTag::Tag(w->txtSisProd), QStringLiteral("F"));
    EXPECT_EQ(w->txtSisProd->text(), QStringLiteral("FEED LOT"));
    host.modales.push_back(ElegirEnListado(QString()));
    QTest::mouseClick(w->cmdCategoria, Qt::LeftButton);
    EXPECT_EQ(ControlTag::Tag(w->txtCategoria), QStringLiteral("NO"));
    EXPECT_EQ(host.modalesMostrados.size(), 4);
    EXPECT_TRUE(host.mensajes.empty());
}

// F11 stores the codes kept in the Tags (never typed text), the switch as "S"
// or "N", the hidden slaughterhouse unchanged, and closes; Escape discards.
TEST_P(ONCCATest, GuardarYSalir) {
    UiHost::ScriptedHost host;
    cargarCodigos(QStringLiteral("N"));
    auto w = abrir();
    host.modales.push_back(ElegirEnListado(QStringLiteral("OVI")));
    QTest::keyClick(w->txtEspecie, Qt::Key_F6);
    w->txtCorte->setText(QStringLiteral("texto tipeado"));
    w->txtElaborador->clear();
    ClicEnCasilla(w->chONCCA);
    f11(*w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(columna(QStringLiteral("ONCCAHabilitado")), QStringLiteral("S"));
    EXPECT_EQ(columna(QStringLiteral("ONCCAEspecie")), QStringLiteral("OVI"));
    EXPECT_EQ(columna(QStringLiteral("ONCCACortes")), QStringLiteral("002"));
    EXPECT_EQ(columna(QStringLiteral("ONCCAElaborador")), QStringLiteral("1234"));
    EXPECT_EQ(columna(QStringLiteral("ONCCAMatadero")), QStringLiteral("2002"));

    // Cleared and saved again: "N", the codes kept.
    w = abrir();
    ClicEnCasilla(w->chONCCA);
    QTest::keyClick(w->chONCCA, Qt::Key_F11);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(columna(QStringLiteral("ONCCAHabilitado")), QStringLiteral("N"));
    EXPECT_EQ(columna(QStringLiteral("ONCCAEspecie")), QStringLiteral("OVI"));
    EXPECT_EQ(columna(QStringLiteral("ONCCAMatadero")), QStringLiteral("2002"));

    // Escape and the close box: nothing written.
    for (bool cruz : {false, true}) {
        w = abrir();
        host.modales.push_back(ElegirEnListado(QStringLiteral("POR")));
        QTest::keyClick(w->txtEspecie, Qt::Key_F6);
        ClicEnCasilla(w->chONCCA);
        if (cruz)
            w->close();
        else
            QTest::keyClick(w->txtEspecie, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(columna(QStringLiteral("ONCCAEspecie")), QStringLiteral("OVI"));
        EXPECT_EQ(columna(QStringLiteral("ONCCAHabilitado")), QStringLiteral("N"));
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// A code with a quote is bound like any other value.
TEST_P(ONCCATest, CodigoConComilla) {
    UiHost::ScriptedHost host;
    base().ejecutar(QStringLiteral("SYSTABLAS"),
                    QStringLiteral("insert into codigos_oncca (lista, id, descripcion) values ('ACUERDO', ?, ?)"),
                    {QStringLiteral("O'1"), QStringLiteral("D'ACUERDO")});
    auto w = abrir();
    host.modales.push_back(ElegirEnListado(QStringLiteral("O'1")));
    QTest::keyClick(w->txtAcuerdo, Qt::Key_F6);
    EXPECT_EQ(w->txtAcuerdo->text(), QStringLiteral("D'ACUERDO"));
    f11(*w);
    EXPECT_EQ(columna(QStringLiteral("ONCCAAcuerdo")), QStringLiteral("O'1"));
}

// F8 in the carátula and its "ONCCA [F8]" button open the window for the carátula's interno.
TEST_P(ONCCATest, DesdeLaCaratula) {
    UiHost::ScriptedHost host;
    cargarCodigos(QStringLiteral("S"));
    FrmCaratula* c = cargar(kInterno);
    ASSERT_NE(c, nullptr);
    host.limpiar();
    QString visto;
    host.modales.push_back([&](QDialog& d) {
        auto& o = static_cast<frmONCCA&>(d);
        visto = o.interno + QLatin1Char('/') + o.txtEspecie->text();
        QTest::keyClick(o.txtEspecie, Qt::Key_Escape);
    });
    QTest::keyClick(c->TxtSubReg, Qt::Key_F8);
    EXPECT_EQ(visto, kInterno + QStringLiteral("/BOVINA"));
    EXPECT_EQ(c->CmdONCCA->text(), QStringLiteral("ONCCA [F8]"));
    EXPECT_EQ(c->CmdONCCA->focusPolicy(), Qt::NoFocus);
    visto.clear();
    host.modales.push_back([&](QDialog& d) {
        visto = static_cast<frmONCCA&>(d).interno;
        d.reject();
    });
    QTest::mouseClick(c->CmdONCCA, Qt::LeftButton);
    EXPECT_EQ(visto, kInterno);
    EXPECT_EQ(host.modalesMostrados, (QStringList{QStringLiteral("frmONCCA"), QStringLiteral("frmONCCA")}));
    // The carátula itself stays open.
    EXPECT_EQ(FrmCaratula::Existente(), c);
}
