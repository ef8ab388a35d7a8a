#include "VentanaSubItemsDePrueba.h"

#include "nomenclator/FrmPosicion.h"
#include "platform/ControlTag.h"
#include "subitems/FrmSubItems.h"
#include "LocalTemporal.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

// The position box of the sub-item window: what Enter and F6 make of the
// typed text, the browser, and the lookup that fills units, texts and marks.
class FrmSubItemsPosicionTest : public VentanaSubItemsDePrueba {
protected:
    void SetUp() override {
        VentanaSubItemsDePrueba::SetUp();
        if (IsSkipped()) return;
        posicion("8471.30.12", "100", "W", "MAQUINAS", "PORTATILES", "07", "", 3.5, "*", "SI");
        posicion("8471.30.12", "100", "Z", "MAQUINAS Z", "OTRAS", "07", "", 0);
        posicion("0201.10.00", "000", "K", "CARNE", "EN CANALES", "01", "01", QVariant(), "", "", "*");
        posicion("6109.10.00", "000", "C", "CAMISETAS", "DE ALGODON", "07", "09", QVariant());
        f = abrir();
        ASSERT_NE(f, nullptr);
    }
    // Types the text into the position box with real keys, then Enter.
    void tipearYEnter(const QString& texto) {
        f->TxtPosicion->clear();
        QTest::keyClicks(f->TxtPosicion, texto);
        QTest::keyClick(f->TxtPosicion, Qt::Key_Return);
    }
    // A browser script: checks what it was opened on, then chooses the row or leaves.
    std::function<void(QDialog&)> buscador(const QString& buscado, int fila) {
        return [buscado, fila](QDialog& d) {
            auto& p = static_cast<FrmPosicion&>(d);
            EXPECT_EQ(p.TxtNcm->text(), buscado);
            if (fila < 0) {
                d.reject();
                return;
            }
            p.SeleccionarFila(fila);
            p.Seleccionar();
        };
    }
    FrmSubItems* f = nullptr;
};
QUENDA_EN_AMBOS_MOTORES(FrmSubItemsPosicionTest);

// What Enter makes of each kind of entry: completed and looked up, the
// browser opened, or refused with the browser on what was typed.
TEST_P(FrmSubItemsPosicionTest, EnterSegunLoTipeado) {
    struct Caso {
        QString tipeado;
        QString caja;       // the box afterwards
        QString estadistica; // LbCodigoEstadistica afterwards
        bool buscador;      // the browser was shown
        QString mensaje;
    };
    const Caso casos[] = {
        {"84713012100w", "8471.30.12.100W", "07", false, {}},   // 12 characters, letter typed in lower case
        {"84713012100", "8471.30.12.100W", "07", false, {}},    // 11: the first letter in key order
        {"8471,30,12,100Z", "8471.30.12.100Z", "07", false, {}},
        {"6109.10.00.000c", "6109.10.00.000C", "07", false, {}},
        {"9999.99.99.999X", "9999.99.99.999X", "", false, "POSICIÓN INEXISTENTE, en el Nomenclador"},
        {"8471.30.12", "8471.30.12", "", true, {}},             // 10: the browser, left without a choice
        {"8471", "8471", "", true, {}},                         // refused: beep and the browser
    };
    for (const Caso& c : casos) {
        f->PonerEtiqueta(f->LbCodigoEstadistica, QString());
        host->limpiar();
        if (c.buscador) host->modales.push_back(buscador(c.tipeado, -1));
        tipearYEnter(c.tipeado);
        const std::string nombre = c.tipeado.toStdString();
        EXPECT_EQ(f->TxtPosicion->text(), c.caja) << nombre;
        EXPECT_EQ(f->LbCodigoEstadistica->text(), c.estadistica) << nombre;
        EXPECT_EQ(host->modalesMostrados.size(), c.buscador ? 1 : 0) << nombre;
        EXPECT_EQ(host->textos().join("|"), c.mensaje) << nombre;
        EXPECT_EQ(host->sinRespuesta, 0) << nombre;
    }
    // The found position fills its texts (no blank line for an empty text), marks and tooltip.
    tipearYEnter(QStringLiteral("84713012100W"));
    EXPECT_EQ(f->txtNCMDesc->text(), QStringLiteral("MAQUINAS\nPORTATILES\n"));
    EXPECT_EQ(f->LbEstadisticaDescripcion->text(), QStringLiteral("UNIDAD"));
    EXPECT_TRUE(f->LbLapi->isVisibleTo(f));
    EXPECT_TRUE(f->lbSegElect->isVisibleTo(f));
    EXPECT_FALSE(f->lbProhibicion->isVisibleTo(f));
    EXPECT_FALSE(f->FramDerEsp->isVisibleTo(f));
    EXPECT_EQ(f->TxtDerEsp->text(), QStringLiteral("0"));
    EXPECT_TRUE(f->mTextoTip.startsWith(QStringLiteral("  Información de la Posición\n")));
    EXPECT_TRUE(f->mTextoTip.contains(QStringLiteral("  Posee LAPI: Si  \n")));
    // A position with a specific duty shows its section with the unit.
    tipearYEnter(QStringLiteral("6109.10.00.000C"));
    EXPECT_TRUE(f->FramDerEsp->isVisibleTo(f));
    EXPECT_EQ(f->LbIdDerEsp->text(), QStringLiteral("09"));
    EXPECT_EQ(f->LbDerEspDesc->text(), QStringLiteral("PARES"));
}

// The browser from Enter (10 characters) and from F6: a choice fills the
// position and its units; the suffixes go at once from Enter and after the
// question from F6; leaving the browser changes nothing.
TEST_P(FrmSubItemsPosicionTest, BuscadorDesdeEnterYDesdeF6) {
    f->txtSufijos->setText(QStringLiteral("AA(X)-"));
    host->modales.push_back(buscador(QStringLiteral("8471.30.12"), 1));
    tipearYEnter(QStringLiteral("8471.30.12"));
    EXPECT_EQ(f->TxtPosicion->text(), QStringLiteral("8471.30.12.100Z"));
    EXPECT_EQ(f->LbCodigoEstadistica->text(), QStringLiteral("07"));
    EXPECT_TRUE(f->txtSufijos->text().isEmpty());
    EXPECT_TRUE(host->mensajes.empty());

    struct Caso {
        int respuesta;
        QString sufijos;
    };
    for (const Caso& c : {Caso{UiHost::vbYes, "AA(X)-"}, Caso{UiHost::vbNo, ""}}) {
        host->limpiar();
        f->TxtPosicion->setText(QStringLiteral("0201.10"));
        f->txtSufijos->setText(QStringLiteral("AA(X)-"));
        f->TxtValorsobreestadistica->setText(QStringLiteral("7"));
        host->modales.push_back(buscador(QStringLiteral("0201.10"), 0));
        host->respuestas.push_back(c.respuesta);
        QTest::keyClick(f->TxtPosicion, Qt::Key_F6);
        EXPECT_EQ(f->TxtPosicion->text(), QStringLiteral("0201.10.00.000K"));
        EXPECT_EQ(f->LbCodigoEstadistica->text(), QStringLiteral("01"));
        EXPECT_EQ(f->LbEstadisticaDescripcion->text(), QStringLiteral("KILOGRAMO"));
        EXPECT_TRUE(f->TxtValorsobreestadistica->text().isEmpty());
        EXPECT_TRUE(f->FramDerEsp->isVisibleTo(f));
        EXPECT_EQ(f->LbIdDerEsp->text(), QStringLiteral("01"));
        EXPECT_TRUE(f->lbProhibicion->isVisibleTo(f));
        ASSERT_EQ(host->mensajes.size(), 1u);
        EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Desea mantener los sufijos?"));
        EXPECT_EQ(f->txtSufijos->text(), c.sufijos);
    }

    // Escape in the browser, from F6 and from Enter: nothing changes.
    for (const QString& tipeado : {QStringLiteral("8471.30.12"), QStringLiteral("6109")}) {
        host->limpiar();
        f->TxtPosicion->setText(tipeado);
        f->txtSufijos->setText(QStringLiteral("AA(X)-"));
        host->modales.push_back(buscador(tipeado, -1));
        QTest::keyClick(f->TxtPosicion, Qt::Key_F6);
        EXPECT_EQ(f->TxtPosicion->text(), tipeado);
        EXPECT_EQ(f->txtSufijos->text(), QStringLiteral("AA(X)-"));
        EXPECT_EQ(f->LbCodigoEstadistica->text(), QStringLiteral("01"));
        EXPECT_TRUE(host->mensajes.empty());
    }
}

// The refund mark and its Tag with the user's decimal separator.
TEST_P(FrmSubItemsPosicionTest, ReintegroSegunElSeparador) {
    struct Caso {
        QLocale local;
        QString posicion;
        bool visible;
        QString tag;
    };
    const QLocale punto(QLocale::English, QLocale::UnitedStates);
    const QLocale coma(QLocale::Spanish, QLocale::Argentina);
    const Caso casos[] = {
        {punto, "8471.30.12.100W", true, "3.5"}, {coma, "8471.30.12.100W", true, "3,5"},
        {punto, "8471.30.12.100Z", false, "0"},  {coma, "6109.10.00.000C", false, "0"},
    };
    for (const Caso& c : casos) {
        LocalTemporal local(c.local);
        tipearYEnter(c.posicion);
        EXPECT_EQ(f->LbREINT->isVisibleTo(f), c.visible) << c.posicion.toStdString();
        EXPECT_EQ(ControlTag::Tag(f->LbREINT), c.tag) << c.posicion.toStdString();
    }
}

// A kilogram position: the statistical quantity shows "0" and, with the kilos
// section hidden by the hub, the kilogram boxes cannot be typed in.
TEST_P(FrmSubItemsPosicionTest, CantidadesEnKilosBloqueadasSinSeccionKilos) {
    for (bool kilosVisibles : {true, false}) {
        f->FramInsumos->setVisible(kilosVisibles);
        f->TxtValorsobreestadistica->clear();
        tipearYEnter(QStringLiteral("0201.10.00.000K"));
        EXPECT_EQ(f->TxtValorsobreestadistica->text(), QStringLiteral("0"));
        EXPECT_EQ(f->TxtValorsobreestadistica->isReadOnly(), !kilosVisibles);
        EXPECT_EQ(f->TxtDerEsp->isReadOnly(), !kilosVisibles);
    }
    // A position measured in units frees them again.
    tipearYEnter(QStringLiteral("8471.30.12.100W"));
    EXPECT_FALSE(f->TxtValorsobreestadistica->isReadOnly());
    // Emptying the box empties the statistical unit.
    f->TxtPosicion->setText(QStringLiteral("   "));
    EXPECT_TRUE(f->LbCodigoEstadistica->text().isEmpty());
    EXPECT_TRUE(f->LbEstadisticaDescripcion->text().isEmpty());
}

// The article's suffix string rebuilt from the position's groups of today.
TEST_P(FrmSubItemsPosicionTest, SufijosReconstruidos) {
    sufijo(QStringLiteral("8471.30.12.100"), QStringLiteral("QA"));
    sufijo(QStringLiteral("8471.30.12.100"), QStringLiteral("QB01"));
    sufijo(QStringLiteral("8471.30.12.100"), QStringLiteral("QB02"));
    sufijo(QStringLiteral("02  .  .  .   "), QStringLiteral("CA"));
    struct Caso {
        QString posicion;
        QString antes;
        QString despues;
        bool aviso;
    };
    const Caso casos[] = {
        {"8471.30.12.100W", "QA(ROJO)-QB02-ZZ(1)-", "QA(ROJO)-QB02-", false}, // a group the position lost
        {"8471.30.12.100W", "QB02-", "QB02-", true},                          // a group missing
        {"8471.30.12.100W", "QA( )-QB02-", "QB02-", true},                    // a blank value
        {"8471.30.12.100W", "qa(rojo)-QB02-", "QA(rojo)-QB02-", false},       // code in lower case
        {"8471.30.12.100W", "ZZ(1)-", "", true},                              // nothing kept
        {"0201.10.00.000K", "CA(ENTERA)-", "CA(ENTERA)-", false},             // groups of the chapter only
        {"0201", "CA(X)-", "CA(X)-", false},                                  // a short position: its chapter
        {"   ", "QA(ROJO)-", "", false},
    };
    for (const Caso& c : casos) {
        Global::gAvisarDiferenciaSufijos = !c.aviso;
        EXPECT_EQ(f->ActuSufijos(c.posicion, c.antes), c.despues) << c.antes.toStdString();
        if (!c.posicion.trimmed().isEmpty()) {
            EXPECT_EQ(Global::gAvisarDiferenciaSufijos, c.aviso) << c.antes.toStdString();
        }
    }
    EXPECT_TRUE(host->mensajes.empty());
    // A position without any group answers "SIN SUFIJOS" after the message, the flag untouched.
    Global::gAvisarDiferenciaSufijos = true;
    EXPECT_EQ(f->ActuSufijos(QStringLiteral("6109.10.00.000C"), QStringLiteral("AA(X)-")), QStringLiteral("SIN SUFIJOS"));
    EXPECT_EQ(host->textos(), QStringList{"No se encontro Sufijo en el nomenclador"});
    EXPECT_TRUE(Global::gAvisarDiferenciaSufijos);
    EXPECT_EQ(host->puntero, UiHost::vbArrow);
}
