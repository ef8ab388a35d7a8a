#include "CaratulaDePrueba.h"

#include "app/ModeloDeFilas.h"
#include "caratula/FrmLstVendedores.h"
#include "caratula/FrmNewVendedor.h"
#include "caratula/GlobalVendedor.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VbKeys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTreeView>

class VendedoresTest : public CaratulaDePrueba {
protected:
    QString nombreDe(const QString& codigo) {
        return base().valor("PERSONAL", "select nombre from vendedor where codigo = ?", {codigo}).toString();
    }
    int cantidad() { return base().valor("PERSONAL", "select count(*) from vendedor").toInt(); }
};
QUENDA_EN_AMBOS_MOTORES(VendedoresTest);

namespace {

// An editor script: fills the boxes given and presses Enter in the name box (Enter saves from any field).
std::function<void(QDialog&)> completar(QString codigo, QString nombre, QString domicilio = {}) {
    return [=](QDialog& d) {
        auto& e = static_cast<FrmNewVendedor&>(d);
        if (!codigo.isNull()) e.TxtCodigo->setText(codigo);
        e.TxtNombre->setText(nombre);
        if (!domicilio.isNull()) e.TxtDomicilio->setText(domicilio);
        QTest::keyClick(e.TxtNombre, Qt::Key_Return);
    };
}

} // namespace

// The lookup: found; not found answered No; Yes then Cancelar; Yes with the
// code changed in the editor (the caller gets the changed code); texts with a quote stored as typed.
TEST_P(VendedoresTest, BuscarVendedor) {
    UiHost::ScriptedHost host;
    QString codigo = "V01", nombre;
    EXPECT_TRUE(Global::BuscarVendedor(codigo, nombre));
    EXPECT_EQ(nombre, "SHANGHAI TRADING CO. LTD.");

    codigo = "  ";
    EXPECT_FALSE(Global::BuscarVendedor(codigo, nombre));
    EXPECT_EQ(host.textos().last(), "Falta Codigo de Vendedor para realizar la busqueda.");

    host.limpiar();
    codigo = "V99";
    nombre = "sin tocar";
    host.respuestas.push_back(UiHost::vbNo);
    EXPECT_FALSE(Global::BuscarVendedor(codigo, nombre));
    EXPECT_EQ(codigo, "V99");
    EXPECT_EQ(nombre, "sin tocar");
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              "No se encontro este codigo en la lista de VENDEDORES.\nDesea AGREGARLO a la lista");
    EXPECT_EQ(host.mensajes[0].estilo, UiHost::vbYesNo | UiHost::vbQuestion);

    host.respuestas.push_back(UiHost::vbYes);
    host.modales.push_back([](QDialog& d) {
        auto& e = static_cast<FrmNewVendedor&>(d);
        EXPECT_EQ(e.TxtCodigo->text(), "V99");
        QTest::keyClick(e.TxtNombre, Qt::Key_Escape);
    });
    EXPECT_FALSE(Global::BuscarVendedor(codigo, nombre));
    EXPECT_EQ(nombre, "sin tocar");
    EXPECT_EQ(cantidad(), 2);

    host.respuestas.push_back(UiHost::vbYes);
    host.modales.push_back(completar("V98", "O'HARA & HIJOS", "CALLE D'ESTE 1"));
    EXPECT_TRUE(Global::BuscarVendedor(codigo, nombre));
    EXPECT_EQ(codigo, "V98");
    EXPECT_EQ(nombre, "O'HARA & HIJOS");
    EXPECT_EQ(nombreDe("V98"), "O'HARA & HIJOS");
    EXPECT_EQ(base().valor("PERSONAL", "select domicilio from vendedor where codigo = 'V98'").toString(),
              "CALLE D'ESTE 1");
    EXPECT_EQ(host.textos().last(), "Datos ingresados correctamente.");
    EXPECT_EQ(host.punteros.back(), UiHost::vbArrow);
}

// The editor: empty code or name saves nothing and stays; a duplicate code
// (also with blanks around it) is refused; the country list by id, the first when none is stored.
TEST_P(VendedoresTest, EditorAgregar) {
    UiHost::ScriptedHost host;
    FrmNewVendedor e;
    e.show();
    EXPECT_EQ(e.windowTitle(), "Editar Vendedor");
    ASSERT_GT(e.cboPais->count(), 0);
    EXPECT_EQ(e.cboPais->currentIndex(), 0);
    EXPECT_EQ(e.cboPais->itemText(0), e.cboidPais->itemText(0) + " - ARGENTINA");
    EXPECT_TRUE(e.Command1->isDefault());

    e.TxtCodigo->setText("V03");
    QTest::keyClick(e.TxtDomicilio, Qt::Key_Return);
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(host.mensajes.empty());

    e.TxtCodigo->setText(" V01 ");
    e.TxtNombre->setText("OTRO");
    QTest::keyClick(e.TxtCodigo, Qt::Key_Return);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(host.textos(), QStringList{"El codigo ya existe.!"});
    EXPECT_EQ(cantidad(), 2);

    // A code added by another workstation after the count: the unique key refuses it the same way.
    host.limpiar();
    e.TxtCodigo->setText("V01");
    base().ejecutar("PERSONAL", "delete from vendedor where codigo = 'V01'");
    base().ejecutar("PERSONAL", "insert into vendedor (codigo, nombre) values ('v01', 'CARRERA')");
    QTest::keyClick(e.TxtCodigo, Qt::Key_Return);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(host.textos(), QStringList{"El codigo ya existe.!"});

    host.limpiar();
    e.TxtCodigo->setText("V03");
    e.cboPais->setCurrentIndex(e.cboidPais->findText("203"));
    e.Command1->click();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_EQ(base().valor("PERSONAL", "select paisdelexportador from vendedor where codigo = 'V03'").toString(),
              "203");
    EXPECT_EQ(Global::gCodigoSeleccionado, "V03");
    EXPECT_EQ(Global::gDescripcionSeleccionada, "OTRO");
}

// Editing: the code cannot change; a stored country not in the table selects
// the first; a seller deleted meanwhile is reported and the editor stays open.
TEST_P(VendedoresTest, EditorModificar) {
    UiHost::ScriptedHost host;
    base().ejecutar("PERSONAL", "update vendedor set paisdelexportador = 'XXX' where codigo = 'V02'");
    FrmNewVendedor e;
    e.Vendedor = "V02";
    e.LbCod->setText("1");
    e.show();
    EXPECT_FALSE(e.TxtCodigo->isEnabled());
    EXPECT_EQ(e.TxtCodigo->text(), "V02");
    EXPECT_EQ(e.TxtNombre->text(), "SAO PAULO MAQUINAS LTDA.");
    EXPECT_EQ(e.cboPais->currentIndex(), 0);
    e.TxtNombre->setText("SAO PAULO MAQ.");
    QTest::keyClick(e.TxtDomicilio, Qt::Key_Return);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(nombreDe("V02"), "SAO PAULO MAQ.");
    EXPECT_TRUE(host.mensajes.empty());

    FrmNewVendedor otra;
    otra.Vendedor = "V01";
    otra.LbCod->setText("1");
    otra.show();
    base().ejecutar("PERSONAL", "delete from vendedor where codigo = 'V01'");
    otra.TxtNombre->setText("NUEVO NOMBRE");
    otra.Command1->click();
    EXPECT_TRUE(otra.isVisible());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_EQ(cantidad(), 1);
}

// The list's order, columns and their captions follow the setting; the searches look at the rows in the
// order shown.
TEST_P(VendedoresTest, ListaOrdenYBusquedas) {
    UiHost::ScriptedHost host;
    base().ejecutar("PERSONAL", "insert into vendedor (codigo, nombre, domicilio, nivel) values "
                                "('A10', 'ZETA SRL', 'LEJOS 1', '2')");
    for (bool porNombre : {true, false}) {
        SCOPED_TRACE(porNombre);
        Global::gVendedorOrderxNombre = porNombre;
        FrmLstVendedores l;
        EXPECT_EQ(l.windowTitle(), "Vendedores");
        ASSERT_EQ(l.orden->rowCount(), 3);
        QStringList primera;
        for (int r = 0; r < 3; ++r)
            primera << l.orden->index(r, 0).data().toString();
        if (porNombre)
            EXPECT_EQ(primera, (QStringList{"SAO PAULO MAQUINAS LTDA.", "SHANGHAI TRADING CO. LTD.", "ZETA SRL"}));
        else
            EXPECT_EQ(primera, (QStringList{"A10", "V01", "V02"}));
        EXPECT_EQ(l.CodigoDeFila(2), porNombre ? "A10" : "V02");
        EXPECT_EQ(l.NombreDeFila(0), porNombre ? "SAO PAULO MAQUINAS LTDA." : "ZETA SRL");
        // Each caption stands over its own column.
        QStringList titulos;
        for (int c = 0; c < l.orden->columnCount(); ++c)
            titulos << l.orden->headerData(c, Qt::Horizontal).toString();
        if (porNombre)
            EXPECT_EQ(titulos, (QStringList{"Nombre / Razón Social", "Código", "Domicilio", "Nivel"}));
        else
            EXPECT_EQ(titulos, (QStringList{"Código", "Nombre / Razón Social", "Domicilio", "Nivel"}));
        EXPECT_EQ(l.Sb->text(), "[INSERT] Agregar - [F6] Modificar - [DELETE] Eliminar - [ESC] Salir");

        // Sorting by the address column, then searching: the first match in the order shown.
        l.Lst_ColumnClick(2);
        l.txtBuscarPorCodigo->setText("lej");
        EXPECT_EQ(l.FilaSeleccionada(), 2); // by address: "88 NANJING...", "AV. PAULISTA...", "LEJOS 1"
        EXPECT_EQ(l.CodigoDeFila(l.FilaSeleccionada()), "A10");
        l.txtBuscar->setText("sh");
        EXPECT_EQ(l.CodigoDeFila(l.FilaSeleccionada()), "V01");
        // No match leaves the selection where it was.
        l.txtBuscar->setText("nada");
        EXPECT_EQ(l.CodigoDeFila(l.FilaSeleccionada()), "V01");
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// A user ordering the list by code types a name in "Buscar por NOMBRE:" and a code in "Buscar por CODIGO:":
// each box looks at what its label names in both orders; a code typed in the name box, or a name in the
// code box, finds nothing and leaves the selection where it was.
TEST_P(VendedoresTest, CadaBusquedaMiraLoQueNombraSuEtiqueta) {
    UiHost::ScriptedHost host;
    base().ejecutar("PERSONAL", "insert into vendedor (codigo, nombre, domicilio, nivel) values "
                                "('A10', 'ZETA SRL', 'LEJOS 1', '2')");
    struct Paso {
        bool porCodigo;
        const char* texto;
        const char* elegido;
    };
    const Paso pasos[] = {
        {false, "ze", "A10"},   {false, "v0", "A10"},   {true, "v02", "V02"}, {true, "zeta", "V02"},
        {true, "lej", "A10"},   {false, "SHAN", "V01"}, {true, "a1", "A10"},  {false, "a1", "A10"},
        {false, "sao", "V02"},  {true, "sh", "V02"},
    };
    for (bool porNombre : {true, false}) {
        SCOPED_TRACE(porNombre);
        Global::gVendedorOrderxNombre = porNombre;
        FrmLstVendedores l;
        ASSERT_EQ(l.orden->rowCount(), 3);
        for (const Paso& p : pasos) {
            SCOPED_TRACE(std::string(p.porCodigo ? "CODIGO " : "NOMBRE ") + p.texto);
            QLineEdit* caja = p.porCodigo ? l.txtBuscarPorCodigo : l.txtBuscar;
            // Typed over the box's text, one letter at a time.
            caja->selectAll();
            QTest::keyClicks(caja, QString::fromLatin1(p.texto));
            EXPECT_EQ(l.CodigoDeFila(l.FilaSeleccionada()), p.elegido);
        }
        // The labels stay over their boxes whatever the order.
        auto* formulario = l.findChild<QFormLayout*>();
        ASSERT_NE(formulario, nullptr);
        auto etiqueta = [&](QLineEdit* caja) {
            auto* e = qobject_cast<QLabel*>(formulario->labelForField(caja));
            return e ? e->text() : QString();
        };
        EXPECT_EQ(etiqueta(l.txtBuscar), "Buscar por NOMBRE:");
        EXPECT_EQ(etiqueta(l.txtBuscarPorCodigo), "Buscar por CODIGO:");
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// The keys of the list on a full list: Enter chooses, Delete deletes at once,
// Insert adds and refills, F6 and Shift+Enter edit, Escape leaves with nothing,
// the close box keeps a seller just added.
TEST_P(VendedoresTest, ListaTeclas) {
    UiHost::ScriptedHost host;
    {
        FrmLstVendedores l;
        l.show();
        ModeloDeFilas::Seleccionar(l.Lst, 1);
        QTest::keyClick(l.Lst, Qt::Key_Return);
        EXPECT_EQ(l.result(), QDialog::Accepted);
        EXPECT_EQ(Global::gCodigoSeleccionado, "V02");
        EXPECT_EQ(Global::gDescripcionSeleccionada, "SAO PAULO MAQUINAS LTDA.");
    }
    {
        FrmLstVendedores l;
        l.show();
        host.modales.push_back([](QDialog& d) {
            auto& e = static_cast<FrmNewVendedor&>(d);
            EXPECT_EQ(e.LbCod->text(), "1");
            EXPECT_EQ(e.TxtCodigo->text(), "V01");
            EXPECT_FALSE(e.TxtCodigo->isEnabled());
            e.TxtNombre->setText("CAMBIADO");
            e.Command1->click();
        });
        ModeloDeFilas::Seleccionar(l.Lst, 0);
        QTest::keyClick(l.Lst, Qt::Key_F6);
        EXPECT_EQ(nombreDe("V01"), "CAMBIADO");
        EXPECT_EQ(l.NombreDeFila(0), "SHANGHAI TRADING CO. LTD."); // not refilled after an edit
        host.modales.push_back([](QDialog& d) { d.reject(); });
        QTest::keyClick(l.Lst, Qt::Key_Return, Qt::ShiftModifier);
        host.modales.push_back([](QDialog& d) { d.reject(); });
        QTest::keyClick(l.txtBuscarPorCodigo, Qt::Key_F6);
        EXPECT_EQ(host.modalesMostrados, (QStringList{"FrmNewVendedor", "FrmNewVendedor", "FrmNewVendedor"}));

        host.modales.push_back(completar("V07", "NUEVO SA"));
        QTest::keyClick(l.Lst, Qt::Key_Insert);
        EXPECT_EQ(l.orden->rowCount(), 3);
        EXPECT_EQ(Global::gCodigoSeleccionado, "V07");

        ModeloDeFilas::Seleccionar(l.Lst, 0);
        QTest::keyClick(l.Lst, Qt::Key_Delete);
        EXPECT_EQ(cantidad(), 2);
        EXPECT_EQ(l.orden->rowCount(), 2);
        // The close box keeps the seller just added.
        l.close();
        EXPECT_EQ(Global::gCodigoSeleccionado, "V07");
    }
    {
        FrmLstVendedores l;
        l.show();
        QTest::keyClick(l.txtBuscar, Qt::Key_Escape);
        EXPECT_FALSE(l.isVisible());
        EXPECT_TRUE(Global::gCodigoSeleccionado.isEmpty());
        EXPECT_TRUE(Global::gDescripcionSeleccionada.isEmpty());
    }
}

// An empty list: its message, and Enter empties the results; Delete, F6 do nothing.
TEST_P(VendedoresTest, ListaVacia) {
    base().ejecutar("PERSONAL", "delete from vendedor");
    UiHost::ScriptedHost host;
    Global::gCodigoSeleccionado = "X";
    Global::gDescripcionSeleccionada = "Y";
    FrmLstVendedores l;
    l.show();
    EXPECT_EQ(host.textos(), QStringList{"No hay vendedores en la Base"});
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    QTest::keyClick(l.Lst, Qt::Key_Delete);
    QTest::keyClick(l.Lst, Qt::Key_F6);
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    QTest::keyClick(l.Lst, Qt::Key_Return);
    EXPECT_FALSE(l.isVisible());
    EXPECT_TRUE(Global::gCodigoSeleccionado.isEmpty());
    QString codigo = "c", nombre = "n";
    host.modales.push_back([](QDialog& d) { static_cast<FrmLstVendedores&>(d).LstC(); });
    EXPECT_FALSE(Global::SeleccionarVendedor(codigo, nombre));
    EXPECT_EQ(codigo, "c");
}

// The carátula's seller field: Enter and F6 fill code and name; a cancelled pick changes nothing.
TEST_P(VendedoresTest, CampoVendedorDeLaCaratula) {
    UiHost::ScriptedHost host;
    crearInterno("V-1");
    FrmCaratula* f = cargar("V-1");
    f->Txtidvendedor->setText("V02");
    int k = VbKeys::vbKeyReturn;
    f->Txtidvendedor_KeyDown(k, 0);
    EXPECT_EQ(f->TxtNombreven->text(), "SAO PAULO MAQUINAS LTDA.");
    host.modales.push_back([](QDialog& d) {
        auto& l = static_cast<FrmLstVendedores&>(d);
        ModeloDeFilas::Seleccionar(l.Lst, 1);
        l.LstC();
    });
    k = VbKeys::vbKeyF6;
    f->Txtidvendedor_KeyDown(k, 0);
    EXPECT_EQ(f->Txtidvendedor->text(), "V02");
    Global::gVendedorOrderxNombre = false;
    host.modales.push_back([](QDialog& d) { QTest::keyClick(static_cast<FrmLstVendedores&>(d).Lst, Qt::Key_Escape); });
    f->Txtidvendedor_KeyDown(k, 0);
    EXPECT_EQ(f->Txtidvendedor->text(), "V02");
    EXPECT_EQ(f->TxtNombreven->text(), "SAO PAULO MAQUINAS LTDA.");
    // F6 typed in the box opens the list once.
    host.limpiar();
    host.modales.push_back([](QDialog& d) { d.reject(); });
    QTest::keyClick(f->Txtidvendedor, Qt::Key_F6);
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmLstVendedores"});
    EXPECT_TRUE(host.mensajes.empty());
}
