#include "PresupuestoDePrueba.h"

#include "platform/VbFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A small template set: every marker of each section between visible delimiters.
const std::pair<const char*, const char*> kPlantillas[] = {
    {"seccion00.cpl", "H[###fechapres###|###desnom###|###clinom###|###intnro###|###intnro###|###clidir###|"
                      "<!--###seccioncc###-->|###INTNRO###]"},
    {"seccion01.cpl", "R[###refer00###=###valorrefer00###]"},
    {"seccioncc.cpl", "C[###comentarios###]"},
    {"seccion02.cpl", "V[###fobvlr###|###fletvlr###|###segvlr###|###ajuinc###|###ajuded###|###pasfob###|"
                      "###pasflet###|###passeg###|###bimp###|###bimppeso###|###biva###|###tipocambio###]"},
    {"seccion03.cpl", "L[###gstdsc###|###pgc###|###gstpesr###|###gstdlr###]"},
    {"seccion04.cpl", "T[###gsttotpes###|###gstotdol###|###totgarpes###|###totgardol###|###totcobpes###|"
                      "###totcobdol###]"},
    {"seccion05.cpl", "O[###opdsc###|###oppes###|###opdol###]"},
    {"seccion06.cpl", "G[###optotpes###|###optotdol###|###totadu###|###totdol###|###totpes###|###subtotal###|"
                      "A CUENTA:###cuenta###|###totalgeneral###]"},
};

const char* kMarcadores[] = {
    "###fechapres###", "###desnom###",      "###clinom###",     "###intnro###",    "###clidir###",
    "###refer00###",   "###valorrefer00###", "###comentarios###", "###fobvlr###",    "###fletvlr###",
    "###segvlr###",    "###ajuinc###",      "###ajuded###",     "###pasfob###",    "###pasflet###",
    "###passeg###",    "###bimp###",        "###bimppeso###",   "###biva###",      "###tipocambio###",
    "###gstdsc###",    "###pgc###",         "###gstpesr###",    "###gstdlr###",    "###gsttotpes###",
    "###gstotdol###",  "###totgarpes###",   "###totgardol###",  "###totcobpes###", "###totcobdol###",
    "###opdsc###",     "###oppes###",       "###opdol###",      "###optotpes###",  "###optotdol###",
    "###totadu###",    "###totdol###",      "###totpes###",     "###subtotal###",  "###cuenta###",
    "###totalgeneral###"};

const QString kVacia = QStringLiteral("<tr class=\"texto\" ></tr>");

} // namespace

class DocumentoPresupuestoTest : public PresupuestoDePrueba {
protected:
    void SetUp() override {
        PresupuestoDePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Sistema::FijarAhora(QDateTime(QDate(2026, 3, 7), QTime(10, 0)));
        carpeta = Sistema::CarpetaPrograma() + QStringLiteral("seccion/");
        QDir().mkpath(carpeta);
        for (const auto& [nombre, texto] : kPlantillas) {
            QFile f(carpeta + QString::fromLatin1(nombre));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(texto);
        }
    }
    // The interno with a liquidation row, two own concepts, two references and a comment of two lines.
    void completo() {
        liq(QStringLiteral("Q-1"), "010", "DERECHOS", 100, "P");
        base().ejecutar("INTERNOS", "insert into itempresu (interno, concepto, valorpeso, valordolar) values "
                                    "('Q-1', 'HONORARIOS', 1500, 0), ('Q-1', 'FLETE', 0, 10)");
        base().ejecutar("INTERNOS", "insert into itemref (interno, referencia, valor) values "
                                    "('Q-1', 'ORDEN', 'OC-1'), ('Q-1', 'FACTURA', 'A-0001')");
        base().ejecutar("SYSTABLAS", "insert into coment (interno, coment) values ('Q-1', ?)",
                        {QStringLiteral("primera\r\nsegunda")});
    }
    QString fecha() const { return VbFormat::Formato(Sistema::Ahora(), QStringLiteral("Long Date")); }
    QString carpeta;
};
QUENDA_EN_AMBOS_MOTORES(DocumentoPresupuestoTest);

// Every marker replaced (also twice), an upper-case marker left, rows in grid order, the comment
// in place of its marker with "<br>" at the line break; subtotal, amount on account and total.
TEST_P(DocumentoPresupuestoTest, DocumentoCompleto) {
    completo();
    FrmPresupuesto* p = abrir();
    p->txtAcuenta->setText(QStringLiteral("100"));
    const QString doc = p->LP_ArmarRep(QString(), 2);
    const QString esperado =
        QStringLiteral("H[") + fecha() +
        QStringLiteral("|PEREZ MARIA|DISTRIBUIDORA SA|Q-1|Q-1|CORRIENTES 1234|C[primera<br>segunda]|###INTNRO###]"
                       "R[FACTURA=A-0001]R[ORDEN=OC-1]"
                       "V[00.00|100.00|10.00|00.00|00.00|01.500000|01.000000|02.000000|120.00|168.00|0|01.400000]"
                       "L[DERECHOS|P|140.00|100.00]"
                       "T[140.00|100.00|00.00|00.00|00.00|00.00]"
                       "O[FLETE|00.00|10.00]O[HONORARIOS|1500.00|00.00]"
                       "G[1500.00|10.00|140.00|10.00|1500.00|1654.00|A CUENTA:-100.00|1554.00]");
    EXPECT_EQ(doc, esperado);
    // The grids keep their current rows.
    EXPECT_EQ(p->Grd2->Row(), 0);
    EXPECT_EQ(p->GrdLiq->Row(), 1);
    EXPECT_TRUE(host->mensajes.empty());
}

// Nothing to list: the empty row for references and liquidation, one template row with empty
// cells for the own concepts, the comment marker left; an amount on account that is 0, blank, no
// number or negative removes the amount and its label.
TEST_P(DocumentoPresupuestoTest, ListasVaciasYSinACuenta) {
    base().ejecutar("SYSTABLAS", "insert into coment (interno, coment) values ('Q-1', '')");
    liq(QStringLiteral("Q-1"), "010", "DERECHOS", 100, "P");
    for (const QString& cuenta : {QStringLiteral("0"), QString(), QStringLiteral("abc"), QStringLiteral("-5")}) {
        FrmPresupuesto* p = abrir();
        QTest::keyClick(p->GrdLiq, Qt::Key_Delete);
        p->txtAcuenta->setText(cuenta);
        const QString doc = p->LP_ArmarRep(QString(), 2);
        EXPECT_TRUE(doc.contains(QStringLiteral("|<!--###seccioncc###-->|"))) << doc.toStdString();
        EXPECT_TRUE(doc.contains(QStringLiteral("]") + kVacia + QStringLiteral("V[")));
        EXPECT_TRUE(doc.contains(QStringLiteral("]") + kVacia + QStringLiteral("T[00.00|00.00|")));
        EXPECT_TRUE(doc.contains(QStringLiteral("]O[||]G[")));
        EXPECT_TRUE(doc.endsWith(QStringLiteral("G[00.00|00.00|00.00|00.00|00.00|00.00||00.00]")))
            << cuenta.toStdString() << ": " << doc.toStdString();
    }
}

// Names, values and the comment are escaped; a character outside Latin-1 becomes a reference; a
// value holding a marker's text stays as it is.
TEST_P(DocumentoPresupuestoTest, ValoresEscapados) {
    base().ejecutar("INTERNOS", "insert into itemref (interno, referencia, valor) values "
                                "('Q-1', 'R&D', '<script>alert(\"x\")</script>')");
    base().ejecutar("INTERNOS", "insert into itempresu (interno, concepto, valorpeso, valordolar) values "
                                "('Q-1', 'GASTOS ###pgc### & <b>', 1, 0)");
    base().ejecutar("SYSTABLAS", "insert into coment (interno, coment) values ('Q-1', ?)",
                    {QStringLiteral("a < b\n\"Año\" 5 €\rfin")});
    FrmPresupuesto* p = abrir();
    p->LbCliente->setText(QStringLiteral("O'Brien & Cía"));
    const QString doc = p->LP_ArmarRep(QString(), 2);
    EXPECT_TRUE(doc.contains(QStringLiteral("|O'Brien &amp; Cía|")));
    EXPECT_TRUE(doc.contains(QStringLiteral("R[R&amp;D=&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;]")));
    EXPECT_TRUE(doc.contains(QStringLiteral("O[GASTOS ###pgc### &amp; &lt;b&gt;|01.00|00.00]")));
    EXPECT_TRUE(doc.contains(QStringLiteral("C[a &lt; b<br>&quot;Año&quot; 5 &#8364;<br>fin]")));
    EXPECT_FALSE(doc.contains(QStringLiteral("<script>")));
}

// Mode 1 writes the document (Latin-1, no final line end) and returns the path; mode 2 returns
// the text; mode 1 without a name and a missing template give their messages and "NO".
TEST_P(DocumentoPresupuestoTest, ModosYFallas) {
    completo();
    FrmPresupuesto* p = abrir();
    const QString texto = p->LP_ArmarRep(QString(), 2);
    const QString ruta = base().carpeta() + QStringLiteral("vista.htm");
    EXPECT_EQ(p->LP_ArmarRep(ruta, 1), ruta);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), texto.toLatin1());
    EXPECT_EQ(p->LP_ArmarRep(ruta, 3), QString());
    EXPECT_TRUE(host->mensajes.empty());

    EXPECT_EQ(p->LP_ArmarRep(QStringLiteral("  "), 1), QStringLiteral("NO"));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Error Nombre el archivo no llego como parametro"));
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbCritical);

    host->limpiar();
    QFile::remove(ruta);
    QFile::remove(carpeta + QStringLiteral("seccion03.cpl"));
    EXPECT_EQ(p->LP_ArmarRep(ruta, 1), QStringLiteral("NO"));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("53 - No se encontró el archivo\n\nSeccion "
                                                      "[QUENDA.Frmpresupuesto.LP_ArmarRep] ") +
                                           carpeta + QStringLiteral("seccion03.cpl"));
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_FALSE(QFileInfo::exists(ruta));
    EXPECT_FALSE(QFileInfo::exists(carpeta + QStringLiteral("seccion03.cpl")));
}

// The templates the build puts beside the program hold every marker, the comment marker in the
// header and "A CUENTA:" in the last section, and are Latin-1 text.
TEST_P(DocumentoPresupuestoTest, PlantillasEntregadas) {
    const QString dir = QStringLiteral(QUENDA_SECCION_DIR "/");
    QByteArray todas;
    for (const auto& [nombre, texto] : kPlantillas) {
        QFile f(dir + QString::fromLatin1(nombre));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nombre;
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.contains("\xc3")) << nombre << " holds UTF-8 text";
        todas += bytes;
        if (QByteArray(nombre) == "seccion00.cpl") {
            EXPECT_TRUE(bytes.contains("<!--###seccioncc###-->"));
            EXPECT_TRUE(bytes.contains("<meta charset=\"iso-8859-1\">"));
        }
        if (QByteArray(nombre) == "seccion06.cpl") {
            EXPECT_TRUE(bytes.contains("A CUENTA:"));
        }
    }
    for (const char* m : kMarcadores)
        EXPECT_TRUE(todas.contains(m)) << m;
    EXPECT_TRUE(todas.contains("Liquidaci\xf3n"));
    EXPECT_TRUE(todas.contains("class=\"texto\""));

    // The shipped set builds the quote.
    for (const auto& [nombre, texto] : kPlantillas) {
        QFile::remove(carpeta + QString::fromLatin1(nombre));
        ASSERT_TRUE(QFile::copy(dir + QString::fromLatin1(nombre), carpeta + QString::fromLatin1(nombre)));
    }
    completo();
    FrmPresupuesto* p = abrir();
    const QString doc = p->LP_ArmarRep(QString(), 2);
    EXPECT_TRUE(doc.contains(QStringLiteral("primera<br>segunda")));
    EXPECT_TRUE(doc.contains(QStringLiteral("Liquidación de tributos")));
    EXPECT_FALSE(doc.contains(QStringLiteral("###")));
    EXPECT_TRUE(host->mensajes.empty());
}
