/*
 * Tests for creating an interno with FrmInternoNew::NuevoInterno, run once per database engine.
 * The scripted host supplies the number typed at the prompt, or a cancel, and records every
 * message shown. Each test then checks the caratula row, the interno's own settings section, and
 * the grid that lists the new number. SetUp creates the host before the form, and TearDown
 * destroys them in reverse order.
 */
#include "BaseDePrueba.h"

#include "internos/FrmInternoNew.h"
#include "platform/ScriptedUiHost.h"
#include "platform/UserSettings.h"

#include <QApplication>
#include <QLineEdit>

class NuevoInternoTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        host = std::make_unique<UiHost::ScriptedHost>();
        frm = std::make_unique<FrmInternoNew>();
    }
    void TearDown() override {
        frm.reset();
        host.reset();
        PruebaConBase::TearDown();
    }
    // Counts caratula rows whose number matches exactly; the count is read as a 64-bit value and
    // narrowed to long.
    long cantidad(const QString& interno) {
        return base()
            .valor("INTERNOS", "select count(*) from caratula where interno = ?", {interno})
            .toLongLong();
    }
    // Reads the eight flags and COEFEXPO from the settings section named after the interno, with
    // "-" for any unset key, so a leading "-" means creation wrote no options.
    QStringList opciones(const QString& interno) {
        QStringList r;
        for (const char* k :
             {"FLAG0", "FLAG1", "FLAG2", "FLAG3", "FLAG4", "FLAG5", "FLAG6", "FLAG7", "COEFEXPO"})
            r << UserSettings::GetSetting("QUENDA", interno, QString::fromLatin1(k), "-");
        return r;
    }
    std::unique_ptr<UiHost::ScriptedHost> host;
    std::unique_ptr<FrmInternoNew> frm;
};
QUENDA_EN_AMBOS_MOTORES(NuevoInternoTest);

// Creating an interno typed with blanks around it: stored trimmed, options written, listed.
TEST_P(NuevoInternoTest, CreaSinBlancosExteriores) {
    // Two seconds of slack on each side absorb clock resolution and the time the insert takes.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    host->entradas.push_back(QStringLiteral("   O'BRIEN 7  "));
    frm->NuevoInterno();
    ASSERT_EQ(host->entradasPedidas.size(), 1);
    EXPECT_EQ(host->largosEntrada[0], 40);
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_EQ(cantidad("O'BRIEN 7"), 1);
    EXPECT_EQ(base()
                  .valor("INTERNOS", "select ONCCAHabilitado from caratula where interno = ?", {"O'BRIEN 7"})
                  .toString(),
              "N");
    const QDateTime alta =
        base()
            .valor("INTERNOS", "select fechaalta from caratula where interno = ?", {"O'BRIEN 7"})
            .toDateTime();
    EXPECT_GE(alta, antes);
    EXPECT_LE(alta, QDateTime::currentDateTime().addSecs(2));
    // Creation writes every flag as "1" and COEFEXPO as "0".
    EXPECT_EQ(opciones("O'BRIEN 7"), (QStringList{"1", "1", "1", "1", "1", "1", "1", "1", "0"}));
    EXPECT_EQ(frm->txtInterno->text(), "O'BRIEN 7");
    ASSERT_EQ(frm->modelo->rowCount(), 1);
    EXPECT_EQ(frm->modelo->interno(frm->modelo->index(0, 0)), "O'BRIEN 7");
}

// A number that exists (in any case) is refused with its message and nothing is written.
TEST_P(NuevoInternoTest, DuplicadoRechazado) {
    base().ejecutar("INTERNOS", "insert into caratula (interno, fechaalta) values (?, ?)",
                    {"2024-001", QDateTime(QDate(2024, 1, 2), QTime(9, 0))});
    // The padded copy is refused as well, so the blanks are trimmed before the existence check.
    for (const char* n : {"2024-001", " 2024-001 "}) {
        host->limpiar();
        host->entradas.push_back(QString::fromLatin1(n));
        frm->NuevoInterno();
        ASSERT_EQ(host->mensajes.size(), 1u);
        EXPECT_EQ(host->mensajes[0].texto, "El Código de interno ya existe.");
        EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbExclamation);
    }
    EXPECT_EQ(cantidad("2024-001"), 1);
    EXPECT_EQ(opciones("2024-001").first(), "-");
    EXPECT_EQ(frm->modelo->rowCount(), 0);
}

// Cancelling the question or typing only blanks does nothing and shows nothing.
TEST_P(NuevoInternoTest, CanceladoNoHaceNada) {
    // An empty optional answers the prompt as a cancel; the second call receives only blanks.
    host->entradas.push_back(std::nullopt);
    host->entradas.push_back(QStringLiteral("    "));
    frm->NuevoInterno();
    frm->NuevoInterno();
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from caratula").toLongLong(), 0);
}

// A failing insert is reported with the step's number and writes no options.
TEST_P(NuevoInternoTest, ErrorInformaPaso) {
    // Dropping the table makes the insert fail, so the error path reports the section name and
    // step 8.
    base().ejecutar("INTERNOS", "drop table caratula");
    host->entradas.push_back(QStringLiteral("X-1"));
    frm->NuevoInterno();
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_TRUE(host->mensajes[0].texto.contains(" - seccion [quenda.frminternonew.nuevointerno]::"));
    EXPECT_TRUE(host->mensajes[0].texto.endsWith(" - 8"));
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(opciones("X-1").first(), "-");
}
