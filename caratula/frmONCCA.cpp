/*
 * Shows and saves the ONCCA columns of one interno's caratula row. The constructor builds ten
 * box-and-button fields, each tied in campos_ to a list function and a description function of the
 * global CodeBook describer. Form_Load then reads the row and links the boxes. Reading and saving
 * share columnas(), so both walk the same column order, and each box shows a description while its
 * Tag holds the code that is saved. Keys reach Form_KeyDown both from the window and, through the
 * event filter, from each box, so F11 and Escape work wherever the focus is.
 */
#include "caratula/frmONCCA.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "components/CodeBook.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds the place prefix of error reports. Example: seccion("CargarDatos") gives "seccion
// CargarDatos en Formulario frmONCCA :: ".
QString seccion(const char* procedimiento) {
    return QStringLiteral("seccion ") + QLatin1String(procedimiento) + QStringLiteral(" en Formulario frmONCCA :: ");
}

} // namespace

frmONCCA::frmONCCA(const QString& delInterno, QWidget* duenio) : QDialog(duenio), interno(delInterno) {
    setObjectName(QStringLiteral("frmONCCA"));
    setWindowTitle(QStringLiteral("Carnes (ONCCA)"));
    auto* raiz = new QVBoxLayout(this);
    chONCCA = new QCheckBox(QStringLiteral("Habilitar ONCCA en esta operación"), this);
    chONCCA->setObjectName(QStringLiteral("chONCCA"));
    raiz->addWidget(chONCCA);

    // The closures keep this raw pointer, so Global::gCodeBook must stay alive as long as the
    // window does.
    const CodeBook::Describer* d = Global::gCodeBook.get();
    auto caja = [this](const char* nombre) {
        auto* c = new QLineEdit(this);
        c->setObjectName(QLatin1String(nombre));
        c->setMinimumWidth(220);
        return c;
    };
    auto boton = [this](const char* nombre) {
        auto* b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(QLatin1String(nombre));
        b->setAutoDefault(false);
        b->setFixedWidth(28);
        return b;
    };
    using D = CodeBook::Describer;
    // lista and desc turn a describer member pointer into a std::function bound to d, so each
    // field can hold its own pair of calls.
    auto lista = [d](QString (D::*m)() const) { return [d, m] { return (d->*m)(); }; };
    auto desc = [d](QString (D::*m)(const QString&) const) {
        return [d, m](const QString& c) { return (d->*m)(c); };
    };
    txtElaborador = caja("txtElaborador");
    cmdListaElaborador = boton("cmdListaElaborador");
    txtAcuerdo = caja("txtAcuerdo");
    cmdAcuerdo = boton("cmdAcuerdo");
    txtFaneador = caja("txtFaneador");
    cmdListaFaneador = boton("cmdListaFaneador");
    txtEOC = caja("txtEOC");
    cmdEOB = boton("cmdEOB");
    txtEspecie = caja("txtEspecie");
    cmdExpecie = boton("cmdExpecie");
    txtRes3106 = caja("txtRes3106");
    cmdRes3106 = boton("cmdRes3106");
    txtMatadero = caja("txtMatadero");
    cmdMatadero = boton("cmdMatadero");
    txtSisProd = caja("txtSisProd");
    cmdSisProd = boton("cmdSisProd");
    txtCategoria = caja("txtCategoria");
    cmdCategoria = boton("cmdCategoria");
    txtCorte = caja("txtCorte");
    cmdCorte = boton("cmdCorte");
    // In the window's order, which is also the tab order.
    campos_ = {
        {txtElaborador, cmdListaElaborador, "cmdListaElaborador_Click", lista(&D::getONCCAElaboradorListado),
         desc(&D::getONCCAElaborador)},
        {txtAcuerdo, cmdAcuerdo, "cmdAcuerdo_Click", lista(&D::getONCCAAcuerdoListado), desc(&D::getONCCAAcuerdo)},
        {txtFaneador, cmdListaFaneador, "cmdListaFaneador_Click", lista(&D::getONCCAFaneadorListado),
         desc(&D::getONCCAFaneador)},
        {txtEOC, cmdEOB, "cmdEOB_Click", lista(&D::getONCCAMecoorgbioListado), desc(&D::getONCCAMecoorgbio)},
        {txtEspecie, cmdExpecie, "cmdExpecie_Click", lista(&D::getONCCAEspecieListado), desc(&D::getONCCAEspecie)},
        {txtRes3106, cmdRes3106, "cmdRes3106_Click", lista(&D::getONCCAres3106Listado), desc(&D::getONCCAres3106)},
        // The slaughterhouse uses the processors' list.
        {txtMatadero, cmdMatadero, "cmdMatadero_Click", lista(&D::getONCCAFaneadorListado),
         desc(&D::getONCCAFaneador)},
        {txtSisProd, cmdSisProd, "cmdSisProd_Click", lista(&D::getONCCASisProListado), desc(&D::getONCCASisPro)},
        {txtCategoria, cmdCategoria, "cmdCategoria_Click", lista(&D::getONCCACategoriaListado),
         desc(&D::getONCCACategoria)},
        {txtCorte, cmdCorte, "cmdCorte_Click", [d] { return d->getONCCACortesListado(QString()); },
         [d](const QString& c) { return d->getONCCACortes(c, QString()); }},
    };
    // The captions are matched to campos_ by index, so the two lists must keep the same order and
    // length.
    const char* leyendas[] = {"Elaborador", "Acuerdo", "Faneador", "Ecológico-Orgánico o Biológico", "Especie",
                              "RES31/06MEYP", "Matadero / Faneador", "Sistema de producción", "Categoría",
                              "Corte"};
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    QWidget* anterior = chONCCA;
    for (size_t i = 0; i < campos_.size(); ++i) {
        const Campo& c = campos_[i];
        // Each pair of fields takes two grid rows: a caption row, then a row with the box and its
        // button. Example: i = 5 gives fila 4 and col 3, so its caption spans columns 3 and 4 of
        // row 4 and its box and button sit in row 5; i = 0 starts at row 0, column 0.
        const int fila = static_cast<int>(i / 2) * 2;
        const int col = static_cast<int>(i % 2) * 3;
        auto* l = new QLabel(QString::fromUtf8(leyendas[i]), this);
        g->addWidget(l, fila, col, 1, 2);
        g->addWidget(c.caja, fila + 1, col);
        g->addWidget(c.boton, fila + 1, col + 1);
        // The caption is kept for the slaughterhouse so that it can be hidden with its box and
        // button.
        if (c.caja == txtMatadero) lbMatadero = l;
        // Chaining from the check box through each box and then its button makes the tab order
        // follow campos_.
        setTabOrder(anterior, c.caja);
        setTabOrder(c.caja, c.boton);
        anterior = c.boton;
        // The box is captured by value, so each button picks into its own field.
        connect(c.boton, &QPushButton::clicked, this, [this, caja = c.caja] { Elegir(caja); });
    }
    // Column 2 stays empty as a gap between the left and right pairs.
    g->setColumnMinimumWidth(2, 16);
    // The slaughterhouse is neither seen nor changed here.
    lbMatadero->setObjectName(QStringLiteral("lbMatadero"));
    for (QWidget* w : {static_cast<QWidget*>(lbMatadero), static_cast<QWidget*>(txtMatadero),
                       static_cast<QWidget*>(cmdMatadero)}) {
        w->setVisible(false);
        w->setEnabled(false);
    }
    auto* leyenda = new QLabel(QStringLiteral("[F11] Guardar - [ESC] Salir"), this);
    leyenda->setObjectName(QStringLiteral("lbLeyenda"));
    raiz->addWidget(leyenda);
    connect(chONCCA, &QCheckBox::toggled, this, [this] { chONCCA_Click(); });
    // Form_Load runs only after campos_ and every widget exist, since CargarDatos looks up each
    // box's field.
    Form_Load();
}

// The boxes are linked after they are filled: loading never marks the interno.
void frmONCCA::Form_Load() {
    CargarDatos();
    for (const Campo& c : campos_) {
        auto* o = new ClCntrl(this);
        o->sLinkText(c.caja);
        // Installed after the control behaviour: the window sees each key first.
        c.caja->installEventFilter(this);
    }
}

// This order sets both the select list, after ONCCAHabilitado, and the set list, before it.
// txtMatadero is included, which is what carries its hidden code through its Tag.
std::vector<std::pair<QLineEdit*, QString>> frmONCCA::columnas() const {
    return {{txtAcuerdo, QStringLiteral("ONCCAAcuerdo")},       {txtCategoria, QStringLiteral("ONCCACategoria")},
            {txtCorte, QStringLiteral("ONCCACortes")},          {txtElaborador, QStringLiteral("ONCCAElaborador")},
            {txtEspecie, QStringLiteral("ONCCAEspecie")},       {txtFaneador, QStringLiteral("ONCCAFaneador")},
            {txtEOC, QStringLiteral("ONCCAMeccoorgbio")},       {txtRes3106, QStringLiteral("ONCCAres3106")},
            {txtSisProd, QStringLiteral("ONCCAsispro")},        {txtMatadero, QStringLiteral("ONCCAMatadero")}};
}

void frmONCCA::CargarDatos() {
    try {
        // ONCCAHabilitado is read first, then the ten columns, giving eleven names in the select.
        QStringList nombres{QStringLiteral("ONCCAHabilitado")};
        for (const auto& [caja, columna] : columnas())
            nombres << columna;
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select ") + nombres.join(QStringLiteral(", ")) +
                  QStringLiteral(" from caratula where interno = ?");
        EntityStore::Recordset rs;
        // No header row: nothing more, the boxes empty, the buttons on and the box clear.
        if (!cn->crearrs(rs, {interno})) return;
        const ValueKit::Coercer& f = *Global::gFormat;
        // Only "S" counts as enabled; a null or any other value leaves the data disabled.
        const bool habilitado = f.EsNull(rs.Fields(QStringLiteral("ONCCAHabilitado"))) == QStringLiteral("S");
        // Called explicitly because setChecked emits no toggle when the box already has that
        // state, so a disabled row would otherwise leave the buttons on.
        CambiarEstadosCMD(habilitado);
        chONCCA->setChecked(habilitado);
        for (const auto& [caja, columna] : columnas()) {
            const QString codigo = f.EsNull(rs.Fields(columna));
            // The code goes into the Tag before the description replaces the box's text, and the
            // Tag is what GuardarDatos writes.
            ControlTag::SetTag(caja, codigo);
            // campo(caja) is found here because campos_ holds every box that columnas() lists.
            caja->setText(campo(caja)->describir(codigo));
        }
    } catch (const AppError& e) {
        // A failed read is reported, and the window opens with whatever was filled so far.
        UiHost::MsgBox(ErrorReport::ConFuente(e, seccion("CargarDatos")));
    }
}

// The columns are written from the boxes' Tags, never from their texts.
void frmONCCA::GuardarDatos() {
    try {
        QStringList asignaciones;
        QVariantList valores;
        for (const auto& [caja, columna] : columnas()) {
            asignaciones << columna + QStringLiteral(" = ?");
            valores << ControlTag::Tag(caja);
        }
        asignaciones << QStringLiteral("ONCCAHabilitado = ?");
        // Values line up with the placeholders: the ten Tags, the enabled flag "S" or "N", then
        // the interno for the where clause, twelve in all.
        valores << (chONCCA->isChecked() ? QStringLiteral("S") : QStringLiteral("N")) << interno;
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("update caratula set ") + asignaciones.join(QStringLiteral(", ")) +
                  QStringLiteral(" where interno = ?");
        // No row updated (no header for the interno): the window stays, silently.
        if (cn->Ejecutar(valores) > 0) accept();
    } catch (const AppError& e) {
        // A failed save is reported and the window stays open.
        UiHost::MsgBox(ErrorReport::ConFuente(e, seccion("GuardarDatos")));
    }
}

void frmONCCA::CambiarEstadosCMD(bool habilitado) {
    // findChildren reaches every QPushButton under the window, the hidden slaughterhouse button
    // included.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setEnabled(habilitado);
}

void frmONCCA::chONCCA_Click() {
    CambiarEstadosCMD(chONCCA->isChecked());
}

const frmONCCA::Campo* frmONCCA::campo(const QObject* control) const {
    // A field is found by its box or by its button, so callers may pass either; nullptr means the
    // control belongs to no field.
    for (const Campo& c : campos_)
        if (c.caja == control || c.boton == control) return &c;
    return nullptr;
}

void frmONCCA::Elegir(QLineEdit* caja) {
    const Campo* c = campo(caja);
    if (!c) return;
    try {
        // The code comes from the field's list function, and the description is then asked for
        // that same code.
        const QString codigo = c->listar();
        // Nothing chosen: the box and its code stay as they were.
        if (codigo.isEmpty()) return;
        caja->setText(c->describir(codigo));
        ControlTag::SetTag(caja, codigo);
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        // The report names the button's handler from campos_, so it reads the same for a click and
        // for F6.
        UiHost::MsgBox(ErrorReport::ConFuente(e, seccion(c->manejador)));
    }
}

void frmONCCA::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF11) {
        // Zeroing KeyCode tells keyPressEvent and eventFilter that the key was used.
        KeyCode = 0;
        GuardarDatos();
    } else if (KeyCode == VbKeys::vbKeyEscape) {
        KeyCode = 0;
        // Escape rejects without saving.
        reject();
    }
}

void frmONCCA::keyPressEvent(QKeyEvent* e) {
    int codigo = VbKeys::KeyCode(e);
    // A zero code, whether never given or zeroed by Form_KeyDown, is accepted and goes no further;
    // any other key goes on to QDialog.
    if (codigo != 0) Form_KeyDown(codigo, VbKeys::Shift(e));
    if (codigo == 0)
        e->accept();
    else
        QDialog::keyPressEvent(e);
}

bool frmONCCA::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        if (codigo == 0) return QDialog::eventFilter(o, e);
        Form_KeyDown(codigo, VbKeys::Shift(k));
        // F11 and Escape are consumed here, before the box sees them.
        if (codigo == 0) return true;
        // F6 in a box runs its button's pick, also while the buttons are off.
        if (codigo == VbKeys::vbKeyF6) {
            // campo(o) matches the box itself, so the pick does not depend on whether the button
            // is enabled.
            if (auto* c = campo(o)) Elegir(c->caja);
        }
    }
    return QDialog::eventFilter(o, e);
}
