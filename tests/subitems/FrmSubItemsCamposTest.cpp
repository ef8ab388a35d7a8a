#include "VentanaSubItemsDePrueba.h"

#include "caratula/FrmLstProrrateo.h"
#include "app/ModeloDeFilas.h"
#include "subitems/FrmSubItems.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>

// Code and text fields of the sub-item window: lists, descriptions, the
// read-only proration code, Enter in the last field, the capital-good
// selector and the multi-line descriptions.
class FrmSubItemsCamposTest : public VentanaSubItemsDePrueba {
protected:
    void SetUp() override {
        VentanaSubItemsDePrueba::SetUp();
        if (IsSkipped()) return;
        for (const auto& [id, d] : {std::pair{"310", "CHINA"}, {"203", "BRASIL"}})
            base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("insert into pais (id, descripcion) values (?, ?)"),
                            {QString::fromLatin1(id), QString::fromLatin1(d)});
        for (const auto& [id, d] : {std::pair{"1", "NUEVO"}, {"2", "USADO"}})
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("insert into estadomercaderia (id, descripcion) values (?, ?)"),
                            {QString::fromLatin1(id), QString::fromLatin1(d)});
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into prorrateo (interno, codigo, descripcion, valor) values "
                                       "('S-1', 'A', 'ALFA', 5), ('OTRO', 'Z', 'ZETA', 1)"));
        f = abrir();
        ASSERT_NE(f, nullptr);
        grabados = 0;
        FrmSubItems::AlGrabarSubItems = [this](FrmSubItems&, int) { ++grabados; };
    }
    FrmSubItems* f = nullptr;
    int grabados = 0;
};
QUENDA_EN_AMBOS_MOTORES(FrmSubItemsCamposTest);

// F6 chooses from each list box's list; a list closed without a choice keeps
// the code and its description; Enter shows the description; blanks empty it.
TEST_P(FrmSubItemsCamposTest, CodigosConLista) {
    struct Caso {
        QLineEdit* FrmSubItems::*caja;
        QLabel* FrmSubItems::*descripcion;
        const char* fila;
        const char* codigo;
        const char* texto;
        const char* tipeado;
        const char* descripcionTipeado;
    };
    const Caso casos[] = {
        {&FrmSubItems::TxtIdpais, &FrmSubItems::TxtdescPais, "CHINA", "310", "CHINA", "203", "BRASIL"},
        {&FrmSubItems::txtIdPaisProc, &FrmSubItems::TxtdescPaisProc, "BRASIL", "203", "BRASIL", "310", "CHINA"},
        {&FrmSubItems::TxtIdEstadoMercaderia, &FrmSubItems::TxtDescMercaderia, "USADO", "2", "USADO", "1", "NUEVO"},
    };
    for (const Caso& c : casos) {
        QLineEdit* caja = f->*c.caja;
        QLabel* descripcion = f->*c.descripcion;
        host->modales.push_back(elegir(QString::fromLatin1(c.fila)));
        QTest::keyClick(caja, Qt::Key_F6);
        EXPECT_EQ(caja->text(), QString::fromLatin1(c.codigo)) << c.fila;
        EXPECT_EQ(descripcion->text(), QString::fromLatin1(c.texto)) << c.fila;
        host->modales.push_back(cancelar());
        QTest::keyClick(caja, Qt::Key_F6);
        EXPECT_EQ(caja->text(), QString::fromLatin1(c.codigo)) << c.fila;
        EXPECT_EQ(descripcion->text(), QString::fromLatin1(c.texto)) << c.fila;
        // Typed and left with Tab: the old description stays until Enter.
        caja->setText(QString::fromLatin1(c.tipeado));
        EXPECT_EQ(descripcion->text(), QString::fromLatin1(c.texto)) << c.fila;
        QTest::keyClick(caja, Qt::Key_Return);
        EXPECT_EQ(descripcion->text(), QString::fromLatin1(c.descripcionTipeado)) << c.fila;
        caja->setText(QStringLiteral(" "));
        EXPECT_TRUE(descripcion->text().isEmpty()) << c.fila;
    }
    EXPECT_EQ(host->modalesMostrados.size(), 6);
    EXPECT_EQ(host->sinRespuesta, 0);
    EXPECT_EQ(f->TxtIdpais->maxLength(), 3);
    EXPECT_EQ(f->TxtIdEstadoMercaderia->maxLength(), 1);
    EXPECT_EQ(grabados, 0);
}

// The proration code: typing changes nothing, Delete empties it (also with
// part of it selected), F6 picks from the interno's codes, a cancelled list keeps it.
TEST_P(FrmSubItemsCamposTest, CodigoDeProrrateo) {
    f->TxtCodProrrateo->setText(QStringLiteral("XY"));
    QTest::keyClicks(f->TxtCodProrrateo, QStringLiteral("AB"));
    EXPECT_EQ(f->TxtCodProrrateo->text(), QStringLiteral("XY"));
    f->TxtCodProrrateo->setSelection(0, 1);
    QTest::keyClick(f->TxtCodProrrateo, Qt::Key_Delete);
    EXPECT_TRUE(f->TxtCodProrrateo->text().isEmpty());

    host->modales.push_back([](QDialog& d) {
        auto& l = static_cast<FrmLstProrrateo&>(d);
        EXPECT_EQ(l.interno, QStringLiteral("S-1"));
        ASSERT_EQ(l.modelo->rowCount(), 1);
        ModeloDeFilas::Seleccionar(l.Lst, 0);
        QTest::keyClick(l.Lst, 'a');
    });
    QTest::keyClick(f->TxtCodProrrateo, Qt::Key_F6);
    EXPECT_EQ(f->TxtCodProrrateo->text(), QStringLiteral("A"));
    host->modales.push_back(cancelar());
    QTest::keyClick(f->TxtCodProrrateo, Qt::Key_F6);
    EXPECT_EQ(f->TxtCodProrrateo->text(), QStringLiteral("A"));
}

// Enter in the window's last field saves in its current mode; in other fields it only moves on.
TEST_P(FrmSubItemsCamposTest, EnterEnLaUltimaCajaGraba) {
    ASSERT_EQ(f->mMaxTabIndex, f->TabIndexDe(f->txtCertOrig));
    for (QLineEdit* c : {f->TxtFiller, f->TxtIdpais, f->txtIdPaisProc, f->TxtKgBruto, f->TxtInsumCons}) {
        QTest::keyClick(c, Qt::Key_Return);
        EXPECT_EQ(grabados, 0) << c->objectName().toStdString();
    }
    QTest::keyClick(f->txtCertOrig, Qt::Key_Return);
    EXPECT_EQ(grabados, 1);
    // Modifying: the same Enter reaches the modify.
    int modificados = 0;
    FrmSubItems::AlModificarSubItems = [&](FrmSubItems&, int modo) {
        ++modificados;
        EXPECT_EQ(modo, 2);
    };
    f->cmdModificar_Click();
    f->mEligiendoEnLista = false;
    f->txtCertOrig->setEnabled(true);
    QTest::keyClick(f->txtCertOrig, Qt::Key_Return);
    EXPECT_EQ(modificados, 1);
    EXPECT_EQ(grabados, 1);
    // The cancellations' sub-item number is never visible, so leaving it never saves.
    salir(f->TxtNroSubitem);
    EXPECT_EQ(modificados, 1);
}

// Focus moves: Enter in a field moves on, Up in the capital-good selector
// moves forward, and Down moves between the lines of the DJAI description
// while it has the focus and between fields again once it is left.
TEST_P(FrmSubItemsCamposTest, MovimientosDeFoco) {
    if (!enfocar(f->TxtFiller)) GTEST_SKIP() << "the platform gives no keyboard focus";
    QTest::keyClick(f->TxtFiller, Qt::Key_Return);
    EXPECT_FALSE(f->TxtFiller->hasFocus());
    EXPECT_EQ(grabados, 0);

    ASSERT_TRUE(enfocar(f->cboBiendeUso));
    QTest::keyClick(f->cboBiendeUso, Qt::Key_Up);
    EXPECT_TRUE(f->txtCertOrig->hasFocus());

    f->txtDescripcionMaria->setText(QStringLiteral("PRIMERA\nSEGUNDA"));
    ASSERT_TRUE(enfocar(f->txtDescripcionMaria));
    EXPECT_TRUE(Global::gNoNavegarConFlechas);
    f->txtDescripcionMaria->moveCursor(QTextCursor::Start);
    QTest::keyClick(f->txtDescripcionMaria, Qt::Key_Down);
    EXPECT_TRUE(f->txtDescripcionMaria->hasFocus());
    EXPECT_EQ(f->txtDescripcionMaria->textCursor().blockNumber(), 1);

    ASSERT_TRUE(enfocar(f->TxtPosicion));
    EXPECT_FALSE(Global::gNoNavegarConFlechas);
    QTest::keyClick(f->TxtPosicion, Qt::Key_Down);
    EXPECT_FALSE(f->TxtPosicion->hasFocus());
}
