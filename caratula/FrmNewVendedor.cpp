/*
 * Edits or adds one seller of the vendedor table through a modal window whose mode comes from
 * LbCod and whose seller comes from Vendedor. Construction builds the fields and then calls
 * Form_Load, which links the text boxes and takes the starting code from
 * Global::gCodigoSeleccionado. The first show reads the seller and the country list once, guarded
 * by cargado_. Saving updates or inserts, and every close goes through cerrar, which clears
 * cargado_ so that a window shown again reloads. An added seller's code and name go back in the
 * shared globals, and a cancel empties them.
 */
#include "caratula/FrmNewVendedor.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/VbKeys.h"
#include "platform/UiHost.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The entity whose connection holds the vendedor table, used both to read a seller and to save
// one.
const QString kPersonal = QStringLiteral("PERSONAL");

// The report of these windows: the description, OK, no icon.
void informar(const AppError& e) {
    // The cursor goes back to the arrow before the message, since a save sets the hourglass before
    // it can fail.
    UiHost::MousePointer(UiHost::vbArrow);
    UiHost::MsgBox(e.Description);
}

} // namespace

FrmNewVendedor::FrmNewVendedor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmNewVendedor"));
    setWindowTitle(QStringLiteral("Editar Vendedor"));
    auto* raiz = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    TxtCodigo = new QLineEdit(this);
    TxtCodigo->setObjectName(QStringLiteral("TxtCodigo"));
    TxtCodigo->setMaxLength(11);
    TxtNombre = new QLineEdit(this);
    TxtNombre->setObjectName(QStringLiteral("TxtNombre"));
    TxtNombre->setMaxLength(50);
    TxtDomicilio = new QLineEdit(this);
    TxtDomicilio->setObjectName(QStringLiteral("TxtDomicilio"));
    TxtDomicilio->setMaxLength(255);
    cboPais = new QComboBox(this);
    cboPais->setObjectName(QStringLiteral("cboPais"));
    // cboidPais is filled in step with cboPais, so the same index gives a country's shown text in
    // one and its id in the other.
    cboidPais = new QComboBox(this);
    cboidPais->setObjectName(QStringLiteral("cboidPais"));
    cboidPais->setVisible(false);
    LbCod = new QLabel(this);
    LbCod->setObjectName(QStringLiteral("LbCod"));
    LbCod->setVisible(false);
    campos->addRow(QStringLiteral("Código"), TxtCodigo);
    campos->addRow(QStringLiteral("Nombre"), TxtNombre);
    campos->addRow(QStringLiteral("Domicilio"), TxtDomicilio);
    campos->addRow(QStringLiteral("País del Exportador"), cboPais);
    raiz->addLayout(campos);
    auto* botones = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Guardar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Cancelar"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // "Cancelar" must not become the default while it has focus, or Enter would cancel instead of
    // saving.
    Command2->setAutoDefault(false);
    // Enter saves from any field: "Guardar" is the default button.
    Command1->setDefault(true);
    botones->addStretch();
    botones->addWidget(Command1);
    botones->addWidget(Command2);
    raiz->addLayout(botones);
    resize(460, 170);
    connect(Command1, &QPushButton::clicked, this, &FrmNewVendedor::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmNewVendedor::Command2_Click);
    // Form_Load runs last, once every field it links and fills exists.
    Form_Load();
}

bool FrmNewVendedor::edicion() const {
    // Any other text, including the empty label a new window starts with, means add mode.
    return LbCod->text() == QStringLiteral("1");
}

void FrmNewVendedor::Form_Load() {
    // The arrows move between the fields; the window takes Enter first and
    // gives it to the default button, so that Enter saves from any field.
    for (QLineEdit* c : {TxtNombre, TxtDomicilio, TxtCodigo}) {
        auto* o = new ClCntrl(this);
        o->sLinkText(c);
        c->installEventFilter(this);
    }
    // The caller passes a starting code through the global, and it is cleared at once, so it goes
    // back to the caller only when a save puts it there again.
    TxtCodigo->setText(Global::gCodigoSeleccionado);
    Global::gCodigoSeleccionado.clear();
}

bool FrmNewVendedor::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter from any filtered box clicks "Guardar" and is consumed, so the box itself never
        // sees it; other keys pass on.
        if (VbKeys::KeyCode(k) == VbKeys::vbKeyReturn && Command1->isDefault()) {
            Command1->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmNewVendedor::showEvent(QShowEvent* e) {
    // showEvent runs on every show, so Form_Activate relies on cargado_ to load only once until
    // the window closes.
    QDialog::showEvent(e);
    Form_Activate();
}

void FrmNewVendedor::Form_Activate() {
    if (!cargado_) {
        // With no Vendedor (add mode) the fields keep the code passed in, and only the countries
        // load.
        if (!Vendedor.isEmpty()) {
            try {
                CargarVendedor();
            } catch (const AppError& e) {
                // A seller that cannot be read is not edited: nothing is saved.
                informar(e);
                cerrar(QDialog::Rejected);
                return;
            }
        }
        // CargarPais runs after CargarVendedor because it selects the country whose id
        // CargarVendedor left in paisElegido_.
        CargarPais();
        cargado_ = true;
    }
    // In edit mode the code is the key of the update, so it cannot be changed.
    if (edicion()) TxtCodigo->setEnabled(false);
}

void FrmNewVendedor::CargarVendedor() {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(kPersonal);
        cn->Sql = QStringLiteral("select * from vendedor where codigo = ?");
        EntityStore::Recordset rs;
        // A code with no row leaves every field as it was, without a message.
        if (cn->crearrs(rs, {Vendedor})) {
            const ValueKit::Coercer& f = *Global::gFormat;
            TxtCodigo->setText(f.EsNull(rs.Fields(QStringLiteral("codigo"))).trimmed());
            TxtNombre->setText(f.EsNull(rs.Fields(QStringLiteral("nombre"))).trimmed());
            TxtDomicilio->setText(f.EsNull(rs.Fields(QStringLiteral("domicilio"))).trimmed());
            // The country id is kept trimmed, to match the trimmed ids CargarPais compares it
            // with.
            paisElegido_ = f.EsNull(rs.Fields(QStringLiteral("paisdelexportador"))).trimmed();
        }
    } catch (const AppError& e) {
        // The error is rethrown with this method's place put in front of its source, so
        // Form_Activate's report names where the read failed.
        throw AppError(-2146102393, e.Description,
                       QStringLiteral("[ QUENDA.FrmNewVendedor.CargarVendedor Linea 10 ]") + e.Source);
    }
}

void FrmNewVendedor::CargarPais() {
    try {
        // The shared system-tables connection is used when one is open; otherwise one is asked for
        // by entity.
        auto cn = Global::gCnnSysTablas ? Global::gCnnSysTablas
                                        : Global::gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
        cn->Sql = QStringLiteral("select * from PAIS order by id");
        EntityStore::Recordset rs;
        // With no country rows the combos keep whatever they held.
        if (!cn->crearrs(rs)) return;
        cboPais->clear();
        cboidPais->clear();
        int elegido = -1;
        const ValueKit::Coercer& f = *Global::gFormat;
        while (!rs.Eof()) {
            const QString id = f.EsNull(rs.Fields(QStringLiteral("id"))).trimmed();
            cboidPais->addItem(id);
            cboPais->addItem(f.EsNull(rs.Fields(QStringLiteral("id"))) + QStringLiteral(" - ") +
                             f.EsNull(rs.Fields(QStringLiteral("descripcion"))));
            // The comparison uses the trimmed id, while the shown text uses the id as read.
            // Example: paisElegido_ matching the third row sets elegido to 2; a stored id not in
            // the table leaves -1, and the first country is chosen.
            if (id == paisElegido_) elegido = cboPais->count() - 1;
            rs.MoveNext();
        }
        if (cboPais->count() > 0) {
            if (elegido < 0) elegido = 0;
            // Both combos move together, so the index picked in cboPais still finds its id.
            cboPais->setCurrentIndex(elegido);
            cboidPais->setCurrentIndex(elegido);
        }
    } catch (const AppError& e) {
        // A failed country list is reported and the window stays open without a country.
        informar(e);
    }
}

void FrmNewVendedor::Command1_Click() {
    UiHost::MousePointer(UiHost::vbHourglass);
    // A missing code or name ends the save silently and leaves the window open.
    if (TxtCodigo->text().isEmpty() || TxtNombre->text().isEmpty()) {
        UiHost::MousePointer(UiHost::vbArrow);
        return;
    }
    const int pos = cboPais->currentIndex();
    // With no countries, or no current one, the seller is saved with an empty country.
    const QString pais = pos >= 0 && pos < cboidPais->count() ? cboidPais->itemText(pos) : QString();
    auto cn = Global::gDAM->getDataConnectionByEntity(kPersonal);
    auto existe = [&] {
        cn->Sql = QStringLiteral("select count(1) as cont from vendedor where codigo = ?");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {TxtCodigo->text().trimmed()});
        return Global::gFormat->EsNumero(rs.Fields(QStringLiteral("Cont"))) > 0;
    };
    auto duplicado = [] {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QStringLiteral("El codigo ya existe.!"), UiHost::vbExclamation);
    };
    try {
        if (edicion()) {
            cn->Sql = QStringLiteral(
                "update vendedor set nombre = ?, domicilio = ?, paisdelexportador = ? where codigo = ?");
            // Parameters follow the placeholders: name, address, country, then the code for the
            // where clause.
            if (cn->Ejecutar({TxtNombre->text(), TxtDomicilio->text(), pais, TxtCodigo->text()}) <= 0) {
                // The seller was deleted meanwhile: nothing was saved, and the editor stays.
                UiHost::MousePointer(UiHost::vbArrow);
                UiHost::MsgBox(QStringLiteral("El vendedor ya no existe en la base: los cambios no se guardaron."),
                               UiHost::vbExclamation);
                return;
            }
            UiHost::MousePointer(UiHost::vbArrow);
            // An edit hands nothing back: the globals stay as they were.
            cerrar(QDialog::Accepted);
            return;
        }
        // The existence check comes before the insert, so a taken code gives the duplicate message
        // rather than a database error.
        if (existe()) {
            duplicado();
            return;
        }
        cn->Sql = QStringLiteral(
            "insert into vendedor (codigo, nombre, domicilio, paisdelexportador) values (?, ?, ?, ?)");
        long filas = 0;
        try {
            filas = cn->Ejecutar({TxtCodigo->text(), TxtNombre->text(), TxtDomicilio->text(), pais});
        } catch (const AppError&) {
            // Another workstation added the code in between: the unique key refused it.
            if (existe()) {
                duplicado();
                return;
            }
            throw;
        }
        // A successful insert hands the new seller to the caller through the globals before
        // closing; an insert of zero rows leaves the window open with no message.
        if (filas > 0) {
            UiHost::MsgBox(QStringLiteral("Datos ingresados correctamente."), UiHost::vbInformation);
            Global::gDescripcionSeleccionada = TxtNombre->text();
            Global::gCodigoSeleccionado = TxtCodigo->text();
            UiHost::MousePointer(UiHost::vbArrow);
            cerrar(QDialog::Accepted);
            return;
        }
        UiHost::MousePointer(UiHost::vbArrow);
    } catch (const AppError& e) {
        informar(e);
    }
}

void FrmNewVendedor::Command2_Click() {
    // Clearing both globals tells callers such as BuscarVendedor that nothing was added.
    Global::gCodigoSeleccionado.clear();
    Global::gDescripcionSeleccionada.clear();
    cerrar(QDialog::Rejected);
}

// Escape and the close box are "Cancelar".
void FrmNewVendedor::reject() {
    // When the window is not shown, the base close runs directly and the globals are left alone.
    if (!isVisible()) return QDialog::reject();
    Command2_Click();
}

void FrmNewVendedor::cerrar(int resultado) {
    // Clearing cargado_ makes the next show of this same object reload the seller and the
    // countries.
    cargado_ = false;
    QDialog::done(resultado);
}
