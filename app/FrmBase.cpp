/*
 * A dialog with five folder boxes for the database locations, read from and saved to the
 * configuration file under BASESERVER, with the user base under BASELOCAL. Form_Load must be
 * called after construction: it links each box to a ClCntrl, installs the dialog's own filter
 * after those, and fills the boxes through ArchivosINI::LeerINI. The dialog's eventFilter runs
 * Form_KeyDown (Escape closes) before the box's KeyDown handler (F6 opens the folder chooser).
 * Closing goes through done, which runs Form_Unload once to save all the boxes in one EscribirINI
 * and update the Global paths.
 */
#include "app/FrmBase.h"

#include "app/ArchivosINI.h"
#include "app/ClCntrl.h"
#include "app/ClassFile.h"
#include "app/Global.h"
#include "platform/AppError.h"
#include "platform/Sistema.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString BASESERVER = QStringLiteral("BASESERVER");
const QString BASELOCAL = QStringLiteral("BASELOCAL");

// A write to the configuration file that failed; ArchivosINI has told the user.
struct EscrituraFallida {};

} // namespace

FrmBase::FrmBase(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmBase"));
    setWindowTitle(QStringLiteral("Configuración Base de Datos"));

    auto* l = new QVBoxLayout(this);
    // Each call adds a label and its box to the layout and returns the box.
    auto caja = [&](const char* nombre, const char* etiqueta) {
        l->addWidget(new QLabel(QString::fromUtf8(etiqueta), this));
        auto* t = new QLineEdit(this);
        t->setObjectName(QLatin1String(nombre));
        t->setMinimumWidth(420);
        l->addWidget(t);
        return t;
    };
    txtInterno = caja("txtInterno", "Base - Interno.mdb");
    TxtPersonal = caja("TxtPersonal", "Base - Personal.mdb");
    TxtNcm = caja("TxtNcm", "Base - Nomenclador - ncm.mdb");
    TxtEstado = caja("TxtEstado", "Base - Estado.mdb");
    TxtUsuario = caja("TxtUsuario", "Base - Usuario.mdb");
    l->addWidget(new QLabel(QStringLiteral(" [F6] - Examinar"), this));
}

FrmBase::~FrmBase() = default;

void FrmBase::Form_Load() {
    oEstado = new ClCntrl(this);
    oEstado->sLinkText(TxtEstado);
    oInterno = new ClCntrl(this);
    oInterno->sLinkText(txtInterno);
    oNcm = new ClCntrl(this);
    oNcm->sLinkText(TxtNcm);
    oPersonal = new ClCntrl(this);
    oPersonal->sLinkText(TxtPersonal);
    oUsuario = new ClCntrl(this);
    oUsuario->sLinkText(TxtUsuario);
    // The window sees every key before the boxes' own behaviour.
    installEventFilter(this);
    // These filters are installed after ClCntrl's, so Qt runs the dialog's first and Escape and F6
    // are seen before the boxes' own behaviour.
    for (QLineEdit* t : {txtInterno, TxtPersonal, TxtNcm, TxtEstado, TxtUsuario})
        t->installEventFilter(this);

    const QString& ini = Global::gArchivoINI;
    txtInterno->setText(ArchivosINI::LeerINI(BASESERVER, QStringLiteral("INTERNO"), ini));
    TxtPersonal->setText(ArchivosINI::LeerINI(BASESERVER, QStringLiteral("PERSONAL"), ini));
    TxtNcm->setText(ArchivosINI::LeerINI(BASESERVER, QStringLiteral("NCM"), ini));
    TxtEstado->setText(ArchivosINI::LeerINI(BASESERVER, QStringLiteral("ESTADO"), ini));
    TxtUsuario->setText(ArchivosINI::LeerINI(BASELOCAL, QStringLiteral("USUARIO"), ini));
}

void FrmBase::examinar(QLineEdit* caja, int KeyCode) {
    if (KeyCode != VbKeys::vbKeyF6) return;
    // The ClassFile is created on the first F6 and kept for later ones.
    if (!oArchivo) oArchivo = std::make_unique<ClassFile>();
    const QString carpeta = oArchivo->ObtenerDirectorio(this, QStringLiteral("Seleccione Ubicación"));
    // A cancelled chooser leaves the box's text as it was.
    if (!carpeta.trimmed().isEmpty()) caja->setText(carpeta);
}

void FrmBase::txtInterno_KeyDown(int& KeyCode, int) {
    examinar(txtInterno, KeyCode);
}
void FrmBase::TxtPersonal_KeyDown(int& KeyCode, int) {
    examinar(TxtPersonal, KeyCode);
}
void FrmBase::TxtNcm_KeyDown(int& KeyCode, int) {
    examinar(TxtNcm, KeyCode);
}
void FrmBase::TxtEstado_KeyDown(int& KeyCode, int) {
    examinar(TxtEstado, KeyCode);
}
void FrmBase::TxtUsuario_KeyDown(int& KeyCode, int) {
    examinar(TxtUsuario, KeyCode);
}

void FrmBase::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // Zeroing the code is what tells eventFilter to swallow Escape.
    KeyCode = 0;
    Global::DescargarFormulario(this);
}

void FrmBase::done(int resultado) {
    // descargado_ makes the save run only once, even when done is called again.
    if (!descargado_) {
        descargado_ = true;
        Form_Unload();
    }
    QDialog::done(resultado);
}

void FrmBase::Form_Unload() {
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        const struct {
            QLineEdit* caja;
            const QString& seccion;
            QString clave;
            QString archivo;
            QString* ruta;
        } carpetas[] = {
            {txtInterno, BASESERVER, QStringLiteral("INTERNO"), QStringLiteral("internos.mdb"),
             &Global::gBaseInternos},
            {TxtPersonal, BASESERVER, QStringLiteral("PERSONAL"), QStringLiteral("personal.mdb"),
             &Global::gBasePersonal},
            {TxtNcm, BASESERVER, QStringLiteral("NCM"), QStringLiteral("ncm.mdb"), &Global::gBaseNCM},
            {TxtUsuario, BASELOCAL, QStringLiteral("USUARIO"), QStringLiteral("usuario.mdb"),
             &Global::gBaseUsuario},
            {TxtEstado, BASESERVER, QStringLiteral("ESTADO"), QStringLiteral("estados.mdb"),
             &Global::gBaseEstados},
        };
        // An emptied box stays empty: a blank folder means the program's "db/"
        // folder, both at the next start and for the paths of this run. A
        // relative folder is written as it is and taken from the program's folder.
        for (const auto& c : carpetas) {
            const QString texto = c.caja->text().trimmed();
            // Non-empty text is replaced by its Global::AgregarBarra form, so the box shows
            // exactly what gets written.
            c.caja->setText(texto.isEmpty() ? texto : Global::AgregarBarra(texto));
        }
        QList<ArchivosINI::Valor> valores;
        for (const auto& c : carpetas)
            valores.push_back({c.seccion, c.clave, c.caja->text().trimmed()});
        if (!ArchivosINI::EscribirINI(valores, Global::gArchivoINI)) throw EscrituraFallida{};
        // A blank box uses this folder; for example an empty TxtNcm gives the program folder's
        // "db/" followed by "ncm.mdb".
        const QString porDefecto = Global::AgregarBarra(Sistema::CarpetaPrograma()) + QStringLiteral("db/");
        for (const auto& c : carpetas)
            *c.ruta = (c.caja->text().isEmpty() ? porDefecto : Sistema::CarpetaDesdePrograma(c.caja->text())) +
                      c.archivo;
    } catch (const EscrituraFallida&) {
        // Already reported; the paths of this run keep matching the file.
    } catch (const AppError& e) {
        // Other AppErrors are shown with their description only.
        UiHost::MsgBox(e.Description);
    }
    // Reached after either catch, so the pointer is restored whether the save worked or not.
    UiHost::MousePointer(UiHost::vbArrow);
}

bool FrmBase::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    const int original = VbKeys::KeyCode(k);
    const int shift = VbKeys::Shift(k);
    int codigo = original;
    Form_KeyDown(codigo, shift);
    // A code that Form_KeyDown zeroed (Escape) is swallowed before any box handler runs; keys
    // whose code was already 0 are not swallowed.
    if (original != 0 && codigo == 0) return true;
    if (objeto == txtInterno)
        txtInterno_KeyDown(codigo, shift);
    else if (objeto == TxtPersonal)
        TxtPersonal_KeyDown(codigo, shift);
    else if (objeto == TxtNcm)
        TxtNcm_KeyDown(codigo, shift);
    else if (objeto == TxtEstado)
        TxtEstado_KeyDown(codigo, shift);
    else if (objeto == TxtUsuario)
        TxtUsuario_KeyDown(codigo, shift);
    // examinar never zeroes the code, so F6 still reaches ClCntrl and the box.
    if (original != 0 && codigo == 0) return true;
    return QDialog::eventFilter(objeto, evento);
}
