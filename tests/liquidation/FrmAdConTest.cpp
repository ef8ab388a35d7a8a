#include "BaseDePrueba.h"
#include "LocalTemporal.h"
#include "MedidaDelMarco.h"

#include "app/FrmListado.h"
#include "app/Global.h"
#include "liquidation/FrmAdCon.h"
#include "platform/ScriptedUiHost.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The liquidation-row dialog over item 2 of interno "L-1" (taxable base
// 1000.00 in the item window), with four concepts in `tax` and rows of the
// item: 010 with a total, 011 with total 0, two rows of 020.
class FrmAdConTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        Global::gRecalcularLiquidacion = false;
        auto x = [this](const char* sql, const QVariantList& v = {}) { base().ejecutar("INTERNOS", sql, v); };
        x("delete from tax");
        for (auto [c, d] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"010", "DER.IMPORTACION"}, {"011", "TASA ESTADISTICA"}, {"011", "TASA ESTADISTICA"},
                 {"020", "DER.EXPORTACION"}, {"059", "DER.ANTIDUMPING"}})
            x("insert into tax (ctax, ltaxabr) values (?, ?)", {c, d});
        const char* fila = "insert into itemliq (interno, iditem, idconceptos, conceptos, pgc, motivo, porcentaje, "
                           "baseimp, total, valor) values ('L-1', 2, ?, ?, ?, '', 10, 1000, ?, 0)";
        x(fila, {"010", "DER.IMPORTACION", "P", 500});
        x(fila, {"011", "TASA ESTADISTICA", "P", 0});
        x(fila, {"020", "DER.EXPORTACION", "P", 10});
        x(fila, {"020", "DER.EXPORTACION", "", 20});
        base().ejecutar("SYSTABLAS", "insert into motivos (id, descripcion) values ('07', 'REPARACION')");
        enlace.itemMostrado = [] { return 2; };
        enlace.baseImponible = [] { return QStringLiteral("1000.00"); };
        enlace.verDetalle = [this](const QString& item) { mostrados << item; };
    }
    void TearDown() override {
        Global::gRecalcularLiquidacion = false;
        Global::gAdConModo = 0;
        Global::gAdConClave = QVariant();
        PruebaConBase::TearDown();
    }
    std::unique_ptr<FrmAdCon> agregar() {
        Global::gAdConItem = 2;
        Global::gAdConModo = 1;
        auto f = std::make_unique<FrmAdCon>("L-1", enlace);
        f->show();
        return f;
    }
    // Modify mode on the row of a concept (its key when `total` names one row).
    std::unique_ptr<FrmAdCon> modificar(const QString& concepto, double total, const QString& pgc = "P") {
        Global::gAdConModo = 2;
        Global::gAdConConcepto = concepto;
        Global::gAdConPorcentaje = "10.00";
        Global::gAdConBaseImp = "1000.00";
        Global::gAdConValor = "77.00";
        Global::gAdConPGC = pgc;
        Global::gAdConMotivo = "";
        Global::gAdConClave = base().valor("INTERNOS",
                                           "select clave from itemliq where interno = 'L-1' and iditem = 2 and "
                                           "idconceptos = ? and total = ?",
                                           {concepto, total});
        auto f = std::make_unique<FrmAdCon>("L-1", enlace);
        f->show();
        return f;
    }
    // The item's rows: "code:total:valor:pgc:motivo" in code and total order.
    std::string filas() {
        auto cn = broker().getDataConnectionByEntity("INTERNOS");
        cn->Sql = "select idconceptos, total, valor, pgc, motivo, porcentaje from itemliq where interno = 'L-1' "
                  "and iditem = 2 order by idconceptos, total";
        EntityStore::Recordset rs;
        cn->crearrs(rs);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext())
            r << QString("%1:%2:%3:%4:%5")
                     .arg(rs.Fields(0).toString())
                     .arg(rs.Fields(1).toDouble())
                     .arg(rs.Fields(2).toDouble())
                     .arg(Global::gFormat->EsNull(rs.Fields(3)), Global::gFormat->EsNull(rs.Fields(4)));
        return r.join(' ').toStdString();
    }
    static void elegir(FrmAdCon& f, const QString& codigo) {
        f.cbCONC->setCurrentIndex(f.cbID->findText(codigo));
    }

    EnlaceVentanaItem enlace;
    QStringList mostrados;
    LocalTemporal c{QLocale::c()};
    const std::string inicial = "010:500:0:P: 011:0:0:P: 020:10:0:P: 020:20:0::";
};
QUENDA_EN_AMBOS_MOTORES(FrmAdConTest);

// Add mode: "P", the first concept by description (its code beside it), no
// motive, percentage 0, the item's base, total 0; the live total follows the
// percentage and the base and empties when either is not a number.
TEST_P(FrmAdConTest, AltaValoresInicialesYTotalEnVivo) {
    UiHost::ScriptedHost host;
    auto f = agregar();
    EXPECT_EQ(f->Modo(), "ADD");
    EXPECT_EQ(f->Command1->text(), "Agregar");
    EXPECT_EQ(f->Label1->text(), " Agregar Concepto");
    EXPECT_EQ(f->cbPGC->currentText(), "P");
    EXPECT_EQ(f->cbPGC->count(), 4);
    EXPECT_EQ(f->cbCONC->currentText(), "DER.ANTIDUMPING");
    EXPECT_EQ(f->cbID->currentText(), "059");
    EXPECT_EQ(f->cbCONC->count(), 4);
    EXPECT_EQ(f->TxtMotivos->text(), "");
    EXPECT_EQ(f->txtPorc->text(), "0");
    EXPECT_EQ(f->txtBimp->text(), "1000.00");
    EXPECT_EQ(f->TxtValor->text(), "0");
    f->txtPorc->setText("10");
    EXPECT_EQ(f->TxtValor->text(), "100.00");
    f->txtPorc->clear();
    EXPECT_EQ(f->TxtValor->text(), "");
    f->txtPorc->setText("2.5");
    f->txtBimp->setText("abc");
    EXPECT_EQ(f->TxtValor->text(), "");
    {
        LocalTemporal l(QLocale(QLocale::Spanish, QLocale::Argentina));
        f->txtBimp->setText("1000");
        f->txtPorc->setText("10,5");
        EXPECT_EQ(f->TxtValor->text(), "105,00");
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// The checks in order, each with its message and the icon of its mode; a
// refusal writes nothing, keeps the dialog open and still raises the flag.
TEST_P(FrmAdConTest, ControlesPorModo) {
    struct Caso {
        const char* nombre;
        bool agregar;
        const char* concepto; // chosen ("" keeps the selection; "-" none)
        const char* pgc;
        const char* motivo;
        const char* porc;
        const char* bimp;
        const char* total;
        const char* mensaje;
        int icono;
    };
    const Caso casos[] = {
        {"G sin motivo al agregar", true, "059", "G", "", "10", "1000", "100", "Usted selecionó como Obligacion G, entonces debe seleccionar un MOTIVO", 0},
        {"G sin motivo al modificar", false, "059", "G", "  ", "10", "1000", "100", "Usted selecionó como Obligacion G, entonces debe seleccionar un MOTIVO", UiHost::vbExclamation},
        {"porcentaje no numérico", true, "059", "P", "", "abc", "1000", "100", "Debe seleccionar un PORCENTAJE válido", 0},
        {"base no numérica", false, "059", "P", "", "10", "x", "100", "Debe seleccionar una BASE IMPONIBLE válida", 0},
        {"total cero", true, "059", "C", "", "0", "1000", "0", "Total debe ser mayor a cero.", UiHost::vbCritical},
        {"total cero al modificar", false, "059", "D", "", "10", "1000", "0", "Total debe ser mayor a cero.", UiHost::vbCritical},
        {"concepto ya ingresado", true, "010", "P", "", "10", "1000", "100", "El concepto ya esta ingresado en la liquidación", UiHost::vbExclamation},
        {"sin concepto", true, "-", "P", "", "10", "1000", "100", "Debe seleccionar un concepto de la lista.", UiHost::vbExclamation},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        UiHost::ScriptedHost host;
        Global::gRecalcularLiquidacion = false;
        auto f = k.agregar ? agregar() : modificar("020", 10);
        if (QString(k.concepto) == "-")
            f->cbCONC->setCurrentIndex(-1);
        else
            elegir(*f, k.concepto);
        f->cbPGC->setCurrentText(k.pgc);
        f->TxtMotivos->setText(k.motivo);
        f->txtPorc->setText(k.porc);
        f->txtBimp->setText(k.bimp);
        f->TxtValor->setText(k.total);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_EQ(host.mensajes[0].texto.toStdString(), k.mensaje);
        EXPECT_EQ(host.mensajes[0].icono(), k.icono);
        EXPECT_TRUE(Global::gRecalcularLiquidacion);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(filas(), inicial);
        EXPECT_TRUE(mostrados.isEmpty());
    }
}

// F6 in the motive: refused under "C" without a list; under "G" the motive list.
TEST_P(FrmAdConTest, MotivoConF6SoloBajoG) {
    UiHost::ScriptedHost host;
    auto f = agregar();
    f->cbPGC->setCurrentText("C");
    QTest::keyClick(f->TxtMotivos, Qt::Key_F6);
    EXPECT_EQ(host.textos(), QStringList{"Para seleccionar un MOTIVO, obligación debe estar como G"});
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbQuestion);
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    host.limpiar();
    f->cbPGC->setCurrentText("G");
    host.modales.push_back([](QDialog& d) {
        auto& l = static_cast<FrmListado&>(d);
        QTest::mouseClick(l.LstCod->viewport(), Qt::LeftButton, {}, l.LstCod->visualItemRect(l.LstCod->item(0)).center());
        QTest::keyClick(l.LstCod, Qt::Key_Return);
    });
    QTest::keyClick(f->TxtMotivos, Qt::Key_F6);
    EXPECT_EQ(host.modalesMostrados.size(), 1);
    EXPECT_EQ(f->TxtMotivos->text().trimmed(), "07");
    EXPECT_TRUE(host.mensajes.empty());
    // Saved under "G" with the motive, the new concept is inserted with mark 0.
    elegir(*f, "059");
    f->txtPorc->setText("5");
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
    EXPECT_EQ(filas(), "010:500:0:P: 011:0:0:P: 020:10:0:P: 020:20:0:: 059:50:0:G:07");
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(mostrados, QStringList{"2"});
}

// Adding a concept whose row has total 0 overwrites that row (mark 1); a
// motive typed under another obligation than "G" is not kept.
TEST_P(FrmAdConTest, AltaSobreFilaEnCero) {
    UiHost::ScriptedHost host;
    auto f = agregar();
    elegir(*f, "011");
    f->TxtMotivos->setText("07");
    f->txtPorc->setText("3");
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(filas(), "010:500:0:P: 011:30:1:P: 020:10:0:P: 020:20:0::");
    EXPECT_EQ(Global::gAdConConcepto, "011");
    EXPECT_EQ(mostrados, QStringList{"2"});
}

// Modify: only the row chosen changes (its twin of the same concept stays),
// it may take another concept; a row with an empty mark opens as "P"; the
// stored total is shown, not recomputed; a code absent from `tax` opens
// without a concept; Escape writes nothing.
TEST_P(FrmAdConTest, ModificarLaFilaElegida) {
    UiHost::ScriptedHost host;
    {
        auto f = modificar("020", 20, "");
        EXPECT_EQ(f->Modo(), "MOD");
        EXPECT_EQ(f->Command1->text(), "Modificar");
        EXPECT_EQ(f->cbPGC->currentText(), "P");
        EXPECT_EQ(f->cbID->currentText(), "020");
        EXPECT_EQ(f->cbCONC->currentText(), "DER.EXPORTACION");
        EXPECT_EQ(f->TxtValor->text(), "77.00");
        elegir(*f, "010");
        f->TxtValor->setText("33");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        EXPECT_TRUE(host.mensajes.empty()) << host.textos().join('|').toStdString();
        EXPECT_EQ(filas(), "010:33:1:P: 010:500:0:P: 011:0:0:P: 020:10:0:P:");
        EXPECT_FALSE(f->isVisible());
    }
    {
        auto f = modificar("999", 0);
        EXPECT_EQ(f->cbCONC->currentIndex(), -1);
        EXPECT_EQ(f->cbID->currentIndex(), -1);
        QTest::keyClick(f->txtPorc, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
    }
    {
        auto f = agregar();
        elegir(*f, "059");
        f->txtPorc->setText("5");
        QTest::keyClick(f->cbCONC, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
    }
    EXPECT_EQ(filas(), "010:33:1:P: 010:500:0:P: 011:0:0:P: 020:10:0:P:");
    EXPECT_EQ(mostrados, QStringList{"2"});
}

// In either mode the dialog opens no larger than the main window, and its
// boxes show a large base and total whole.
TEST_P(FrmAdConTest, CabeComoDialogoEnCadaModo) {
    UiHost::ScriptedHost host;
    for (bool alta : {true, false}) {
        SCOPED_TRACE(alta);
        auto f = alta ? agregar() : modificar(QStringLiteral("010"), 500);
        EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(f.get()));
        for (QLineEdit* caja : {f->txtBimp, f->TxtValor})
            EXPECT_TRUE(MedidaDelMarco::MuestraEntero(caja, QStringLiteral("99999999,99")));
        EXPECT_TRUE(MedidaDelMarco::MuestraEntero(f->txtPorc, QStringLiteral("999,99")));
    }
}
