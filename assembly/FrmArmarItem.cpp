/*
 * The progress window of the item assembly run. The constructor builds a grid of checklist rows (a
 * 32-pixel marker beside a bold caption) and two progress bars, and sets Tag to "0". The first
 * showEvent centres the window and queues Form_Activate, which starts Generar only while Tag is
 * still "0". Generar sets Tag to "1", blocks input to the window and runs a CorridaArmado that
 * reports back through the ProgresoArmado overrides. It then unloads the window unless the run
 * ended in error. While corriendo_ is set, closing, done and Escape are all refused.
 */
#include "assembly/FrmArmarItem.h"

#include "app/Global.h"
#include "assembly/CorridaArmado.h"
#include "platform/ControlTag.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {

// A clipboard drawn at (x, y), 20 x 26 pixels.
void portapapeles(QPainter& p, int x, int y) {
    p.setPen(QPen(QColor(0x80, 0x40, 0x00), 1));
    p.setBrush(QColor(0xC0, 0x80, 0x40));
    p.drawRect(x, y + 2, 19, 24);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(x + 3, y + 5, 13, 18);
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawRect(x + 6, y, 7, 4);
}

} // namespace

QPixmap FrmArmarItem::Imagen(int indice) {
    // The 32 x 32 size matches the fixed size of the marker labels, so a picture fills its row's
    // marker.
    QPixmap px(32, 32);
    px.fill(Qt::transparent);
    QPainter p(&px);
    // Any index other than 1 draws the finished picture, so 0 or 3 also give it.
    if (indice == 1) {
        // A clipboard with an exclamation mark: the step under way.
        portapapeles(p, 6, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0x00, 0x00));
        p.drawRect(14, 11, 4, 8);
        p.drawRect(14, 21, 4, 3);
    } else {
        // Two ticked clipboards: a finished step.
        portapapeles(p, 1, 1);
        portapapeles(p, 11, 5);
        p.setPen(QPen(QColor(0x00, 0x80, 0x00), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath tilde;
        tilde.moveTo(14, 19);
        tilde.lineTo(18, 24);
        tilde.lineTo(25, 13);
        p.drawPath(tilde);
        QPainterPath otra;
        otra.moveTo(5, 14);
        otra.lineTo(8, 18);
        otra.lineTo(10, 15);
        p.drawPath(otra);
    }
    return px;
}

FrmArmarItem::FrmArmarItem(QString interno, std::function<void(bool)> fijarCoefExpo, QWidget* duenio)
    : QDialog(duenio), interno_(std::move(interno)), fijarCoefExpo_(std::move(fijarCoefExpo)) {
    setObjectName(QStringLiteral("FrmArmarItem"));
    setWindowTitle(QString());
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* capa = new QGridLayout(this);
    capa->setHorizontalSpacing(10);
    capa->setVerticalSpacing(4);
    int fila = 0;
    auto etiqueta = [this](const char* nombre, const char* texto) {
        auto* l = new QLabel(QString::fromUtf8(texto), this);
        l->setObjectName(QString::fromUtf8(nombre));
        return l;
    };
    // Every call uses and advances the shared row counter, so rows appear in the order of the
    // calls: the marker in column 0, aligned to the top, and the caption in column 1.
    auto renglon = [&](QLabel*& marca, const char* nombreMarca, QLabel*& titulo, const char* nombreTitulo,
                       const char* texto) {
        marca = etiqueta(nombreMarca, "");
        marca->setFixedSize(32, 32);
        titulo = etiqueta(nombreTitulo, texto);
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        capa->addWidget(marca, fila, 0, Qt::AlignTop);
        capa->addWidget(titulo, fila, 1, Qt::AlignVCenter);
        ++fila;
    };
    // A bar takes a row of its own in column 1, under the caption added just before it.
    auto barra = [&](QProgressBar*& b, const char* nombre) {
        b = new QProgressBar(this);
        b->setObjectName(QString::fromUtf8(nombre));
        b->setRange(0, 100);
        b->setValue(0);
        b->setTextVisible(false);
        b->setFixedHeight(12);
        capa->addWidget(b, fila++, 1);
    };
    renglon(Image8, "Image8", Label8, "Label8", "Revalidando sufijos...");
    barra(pbSUF, "pbSUF");
    renglon(Image1, "Image1", Label1, "Label1", "Agrupar SubItem's");
    renglon(Image2, "Image2", Label5, "Label5", "Verificando y Generando Prorrateo");
    renglon(Image3, "Image3", Label7, "Label7", "Verificado Kilo Bruto");
    renglon(Image4, "Image4", Label2, "Label2", "Generar Item's");
    renglon(Image5, "Image5", Label4, "Label4", "Armar Registros de Liquidación");
    // lbITM gets a row of its own under the liquidation caption, with no marker and no text until
    // Texto sets it.
    lbITM = etiqueta("lbITM", "");
    capa->addWidget(lbITM, fila++, 1);
    renglon(Image6, "Image6", Label3, "Label3", "Terminar Proceso");
    renglon(Image7, "Image7", Label6, "Label6", "Verificando Integridad");
    barra(Pb1, "Pb1");
    renglon(Image10, "Image10", Label, "Label", "Verificando Marcas de NCM");
    renglon(Image9, "Image9", lbInsumos, "lbInsumos", "Actualizando Insumos");
    // The supplies row starts hidden; MostrarInsumos shows it when called.
    Image9->setVisible(false);
    lbInsumos->setVisible(false);
    // Column 1 stays at least 300 pixels wide, so the fixed-size window does not shrink when Texto
    // shortens a caption.
    capa->setColumnMinimumWidth(1, 300);
    capa->setSizeConstraint(QLayout::SetFixedSize);

    Form_Load();
}

// This delegates with an empty fijarCoefExpo, which is handed on to the run as it is.
FrmArmarItem::FrmArmarItem(QWidget* duenio) : FrmArmarItem(Global::InternoActual(), {}, duenio) {}

FrmArmarItem::~FrmArmarItem() {
    // Removing a filter that was never installed, or that Generar already removed, has no effect.
    qApp->removeEventFilter(this);
}

void FrmArmarItem::Form_Load() {
    // Tag "0" marks a window whose run has not begun; Form_Activate and done both test for it.
    ControlTag::SetTag(this, QStringLiteral("0"));
}

void FrmArmarItem::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // mostrado_ limits the centring and the queued start to the first show; a window hidden and
    // shown again does neither.
    if (mostrado_) return;
    mostrado_ = true;
    // The window's rect is moved so that its centre lands on the centre of its screen's available
    // area.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    // The run starts once the window is on screen, from the event loop.
    QTimer::singleShot(0, this, &FrmArmarItem::Form_Activate);
}

void FrmArmarItem::Form_Activate() {
    // After Generar has set Tag to "1", every later queued activation finds another value and does
    // nothing.
    if (ControlTag::Tag(this) == QStringLiteral("0")) Generar();
}

bool FrmArmarItem::event(QEvent* e) {
    // Becoming active again (a message box closed) never starts a second run.
    if (e->type() == QEvent::WindowActivate && mostrado_) QTimer::singleShot(0, this, &FrmArmarItem::Form_Activate);
    return QDialog::event(e);
}

void FrmArmarItem::Generar() {
    // Tag is set to "1" first, because the run pumps events and an activation queued meanwhile
    // must find the run already started.
    ControlTag::SetTag(this, QStringLiteral("1"));
    corriendo_ = true;
    // While the run works, what is typed or clicked on this window is dropped,
    // so that nothing waits to answer the run's next question.
    qApp->installEventFilter(this);
    // The run keeps the event loop busy from its first step: the step list is
    // on screen first.
    UiHost::PintarEnPantalla(*this);
    // The run is synchronous: Ejecutar returns only when the run has ended, and this window
    // receives its progress.
    CorridaArmado corrida(interno_, *this, fijarCoefExpo_);
    const CorridaArmado::Fin fin = corrida.Ejecutar();
    // The filter goes and corriendo_ is cleared before unloading, because done and closeEvent
    // refuse while corriendo_ is set.
    qApp->removeEventFilter(this);
    corriendo_ = false;
    // After Fin::Error the window stays open until the user presses Escape; Completo and Detenido
    // close it here.
    if (fin != CorridaArmado::Fin::Error) Global::DescargarFormulario(this);
}

bool FrmArmarItem::eventFilter(QObject* o, QEvent* e) {
    // Only events for widgets inside this window are touched, and only during a run, so other
    // windows, such as the run's message boxes, still get input.
    if (!corriendo_ || !o->isWidgetType() || static_cast<QWidget*>(o)->window() != this)
        return QDialog::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // Returning true drops the event. Key, mouse and wheel input goes nowhere, while painting
        // and every other event pass on.
        return true;
    default:
        return QDialog::eventFilter(o, e);
    }
}

void FrmArmarItem::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // KeyCode is set to 0 so that keyPressEvent does not pass Escape on to QDialog's own handling,
    // which would call reject.
    KeyCode = 0;
    if (!corriendo_) Global::DescargarFormulario(this);
}

void FrmArmarItem::keyPressEvent(QKeyEvent* e) {
    int code = VbKeys::KeyCode(e);
    Form_KeyDown(code, VbKeys::Shift(e));
    // A code of 0 means Form_KeyDown consumed the key.
    if (code == 0) return;
    QDialog::keyPressEvent(e);
}

void FrmArmarItem::closeEvent(QCloseEvent* e) {
    if (corriendo_) {
        // Ignoring the close event keeps the window open while the run works.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void FrmArmarItem::done(int r) {
    // Both accept and reject end in done, so this guard stops them from closing the window during
    // a run.
    if (corriendo_) return;
    // A window closed before its run began reports the run as not done.
    if (ControlTag::Tag(this) == QStringLiteral("0")) Global::gResultadoArmado = QStringLiteral("NO");
    QDialog::done(r);
}

QLabel* FrmArmarItem::marcador(int fila) const {
    switch (fila) {
    case Sufijos: return Image8;
    case Agrupar: return Image1;
    case Prorrateo: return Image2;
    case KiloBruto: return Image3;
    case GenerarItems: return Image4;
    case Liquidacion: return Image5;
    case Terminar: return Image6;
    case Integridad: return Image7;
    case MarcasNcm: return Image10;
    case Insumos: return Image9;
    // Rows without a marker, and unknown numbers, give nullptr, which PonerMarca ignores.
    default: return nullptr;
    }
}

void FrmArmarItem::PonerMarca(int fila, Marca marca) {
    QLabel* l = marcador(fila);
    if (!l) return;
    if (marca == Marca::Vacia)
        l->clear();
    else
        l->setPixmap(Imagen(marca == Marca::EnCurso ? 1 : 2));
    // The mark is also kept as the label's "marca" property, the Marca value as an int, so it can
    // be read without inspecting the pixmap.
    l->setProperty("marca", int(marca));
}

void FrmArmarItem::Texto(const QString& control, const QString& texto) {
    // The control is looked up by object name among all children. An unknown name changes nothing,
    // but Avanzar is still called.
    if (auto* l = findChild<QLabel*>(control)) l->setText(texto);
    Avanzar();
}

void FrmArmarItem::Barra(const QString& barra, int valor, int maximo) {
    if (auto* b = findChild<QProgressBar*>(barra)) {
        // A maximum of 0 or less falls back to 100, the range the bars were built with; for
        // example, Barra("Pb1", 5, 0) shows 5 out of 100.
        b->setMaximum(maximo > 0 ? maximo : 100);
        b->setValue(valor);
    }
    Avanzar();
}

void FrmArmarItem::MostrarInsumos() {
    Image9->setVisible(true);
    lbInsumos->setVisible(true);
    // Events are processed at once, so the row appears even though the run keeps the event loop
    // busy.
    ProcesarEventos();
}

// The window is painted at once, with what the run changed on it, and the
// pending events (the screen's among them) are handled.
void FrmArmarItem::ProcesarEventos() {
    QCoreApplication::processEvents();
    // repaint paints at once, unlike update, which only schedules a paint; it is skipped while the
    // window is hidden.
    if (isVisible()) repaint();
    QCoreApplication::processEvents();
}
