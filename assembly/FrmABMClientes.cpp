/*
 * Builds the automotive-regime question window and the PreguntaAEC adapter that shows it. The
 * constructor lays out a banner, the question, a two-option destination box and the two buttons,
 * then selects Reposición. Each button passes its code to guardar, which writes it under the
 * interno in the per-user store and unloads the window. Pregunta gives the duty calculator an
 * adapter that opens a fresh window for each interno it asks about.
 */
#include "assembly/FrmABMClientes.h"

#include "app/Global.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Each Preguntar builds a new window on the stack for the given interno and blocks in MostrarModal
// until it closes. The answer is not returned; the window's buttons leave it in the settings
// store.
class PreguntaConVentana : public PreguntaAEC {
public:
    explicit PreguntaConVentana(QWidget* padre) : padre_(padre) {}
    void Preguntar(const QString& interno) override {
        FrmABMClientes ventana(interno, padre_.data());
        UiHost::MostrarModal(ventana);
    }

private:
    // A QPointer becomes null if the parent widget is destroyed first, so data() then gives a
    // window without a parent instead of a dangling pointer.
    QPointer<QWidget> padre_;
};

} // namespace

FrmABMClientes::FrmABMClientes(QString interno, QWidget* duenio) : QDialog(duenio), interno_(std::move(interno)) {
    setObjectName(QStringLiteral("FrmABMClientes"));
    setModal(true);
    auto* capa = new QVBoxLayout(this);

    Label2 = new QLabel(QStringLiteral(" Régimen Automotriz"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAutoFillBackground(true);
    QPalette banda = Label2->palette();
    banda.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    banda.setColor(QPalette::WindowText, Qt::white);
    Label2->setPalette(banda);
    QFont negrita = Label2->font();
    negrita.setBold(true);
    negrita.setPointSize(negrita.pointSize() + 2);
    Label2->setFont(negrita);
    Label2->setMinimumHeight(28);
    capa->addWidget(Label2);

    Label1 = new QLabel(
        QStringLiteral("Se han encontrado posiciones arancelarias pertenecientes al régimen automotriz"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    capa->addWidget(Label1);

    Label3 = new QLabel(QStringLiteral("¿Desea calcular Arancel Externo Común?"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont pregunta = Label3->font();
    pregunta.setBold(true);
    Label3->setFont(pregunta);
    capa->addWidget(Label3);

    Frame1 = new QGroupBox(QStringLiteral("Destino del repuesto"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* opciones = new QHBoxLayout(Frame1);
    opPRO = new QRadioButton(QStringLiteral("Producción"), Frame1);
    opPRO->setObjectName(QStringLiteral("opPRO"));
    opREP = new QRadioButton(QStringLiteral("Reposición"), Frame1);
    opREP->setObjectName(QStringLiteral("opREP"));
    opciones->addWidget(opPRO);
    opciones->addWidget(opREP);
    capa->addWidget(Frame1);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    cmdAceptar = new QPushButton(QStringLiteral("&Si"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&No"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    for (QPushButton* b : {cmdAceptar, cmdCancelar}) {
        // Auto-default is off on both buttons, so Enter presses neither of them merely because it
        // has focus.
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    capa->addLayout(botones);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    capa->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdAceptar, &QPushButton::clicked, this, &FrmABMClientes::cmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmABMClientes::cmdCancelar_Click);

    // No signal of the radio buttons is connected; this only sets the destination that "&Si" reads
    // when it is pressed.
    opREP->setChecked(true);
}

void FrmABMClientes::guardar(const QString& respuesta) {
    // The answer goes under QUENDA / AEC / the interno, so a later answer for the same interno
    // replaces the earlier one.
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno_, respuesta);
    Global::DescargarFormulario(this);
}

void FrmABMClientes::cmdAceptar_Click() {
    // Only opREP is tested: any state other than Reposición being checked saves "P".
    guardar(opREP->isChecked() ? QStringLiteral("R") : QStringLiteral("P"));
}

void FrmABMClientes::cmdCancelar_Click() {
    guardar(QStringLiteral("N"));
}

std::unique_ptr<PreguntaAEC> FrmABMClientes::Pregunta(QWidget* padre) {
    return std::make_unique<PreguntaConVentana>(padre);
}
