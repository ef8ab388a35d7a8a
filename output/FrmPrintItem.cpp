/*
 * Prints or previews the liquidation listing for a range of an interno's items. Mostrar fills both
 * item lists and shows the dialog modally. CmdPrint_Click reads the range and calls
 * pr_ImprimirLiq, which feeds the interno's caratula row into a new ClassLiquidacion and calls
 * bloque once per item in order. It then stores the collected lines for this machine in tabla,
 * reads them back into listado_ and hands them to DrLIQ for the printer or a preview. Throughout,
 * paso records the stage reached, so an error message can name where the run stopped.
 */
#include "output/FrmPrintItem.h"

#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "data/Transaccion.h"
#include "liquidation/AlimentarLiquidacion.h"
#include "liquidation/ClassLiquidacion.h"
#include "output/DrLIQ.h"
#include "platform/ErrorReport.h"
#include "platform/Impresora.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The section name ErrorReport is given when a run fails inside pr_ImprimirLiq.
const QString kSeccionCorrida = QStringLiteral("quenda.frmprintitem.pr_imprimirliq");
// Lines written by one insert statement (two bound values each).
constexpr int kLineasPorInsert = 200;

// The hourglass while it lives; the arrow again on every way out.
struct RelojDeArena {
    RelojDeArena() { UiHost::MousePointer(UiHost::vbHourglass); }
    ~RelojDeArena() { UiHost::MousePointer(UiHost::vbArrow); }
};

// Parented to the dialog, so Qt deletes it with the dialog.
QFrame* linea(QWidget* padre, const char* nombre) {
    auto* f = new QFrame(padre);
    f->setObjectName(QLatin1String(nombre));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    return l;
}

// An entry of an item list as a whole number; an empty list has none.
long numeroDeLista(const QComboBox* lista) {
    // An empty list has an empty currentText, which toLong rejects, so error 13 is thrown and
    // CmdPrint_Click reports it.
    const QString t = lista->currentText().trimmed();
    bool ok = false;
    const long n = t.toLong(&ok);
    if (!ok)
        throw AppError(13, QStringLiteral("No hay items para imprimir: el interno no tiene items."),
                       QStringLiteral("QUENDA.FrmPrintItem"));
    return n;
}

} // namespace

// The widgets are parented to the dialog; pregunta_ is kept and handed to each run's calculator.
FrmPrintItem::FrmPrintItem(const QString& interno, PreguntaAEC* pregunta, QWidget* duenio)
    : QDialog(duenio), interno_(interno), pregunta_(pregunta) {
    setObjectName(QStringLiteral("FrmPrintItem"));
    setWindowTitle(QStringLiteral("Imprimir Listados"));

    Label1 = etiqueta(this, "Label1", QStringLiteral("Seleccione una Opción"));
    ChSubitems = new QCheckBox(QStringLiteral("Imprimir SubItems"), this);
    ChSubitems->setObjectName(QStringLiteral("ChSubitems"));
    ChSubitems->setChecked(true);
    ChVistaPrel = new QCheckBox(QStringLiteral("Vista Preliminar"), this);
    ChVistaPrel->setObjectName(QStringLiteral("ChVistaPrel"));
    ChVistaPrel->setChecked(true);
    Line1 = linea(this, "Line1");
    Label2 = etiqueta(this, "Label2", QStringLiteral("Seleccione Item's"));
    Label3 = etiqueta(this, "Label3", QStringLiteral("Desde:"));
    cbDesde = new QComboBox(this);
    cbDesde->setObjectName(QStringLiteral("cbDesde"));
    // Not editable, so only the listed item numbers can be chosen.
    cbDesde->setEditable(false);
    Label4 = etiqueta(this, "Label4", QStringLiteral("Hasta:"));
    CbHasta = new QComboBox(this);
    CbHasta->setObjectName(QStringLiteral("CbHasta"));
    CbHasta->setEditable(false);
    Line2 = linea(this, "Line2");
    CmdPrint = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Imprimir"), this);
    CmdPrint->setObjectName(QStringLiteral("CmdPrint"));
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setTextVisible(false);
    LbDesc = etiqueta(this, "LbDesc", QString());

    auto* rango = new QGridLayout;
    rango->addWidget(Label3, 0, 0);
    rango->addWidget(cbDesde, 0, 1);
    rango->addWidget(Label4, 1, 0);
    rango->addWidget(CbHasta, 1, 1);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addWidget(ChSubitems);
    l->addWidget(ChVistaPrel);
    l->addWidget(Line1);
    l->addWidget(Label2);
    l->addLayout(rango);
    l->addWidget(Line2);
    l->addWidget(CmdPrint);
    l->addWidget(PB);
    l->addWidget(LbDesc);
    setMinimumWidth(280);

    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
}

FrmPrintItem::~FrmPrintItem() = default;

void FrmPrintItem::LlenarItems(int ultimoItem) {
    // For ultimoItem 3, both lists hold "1", "2" and "3" and start on "1". For 0 or less they stay
    // empty at index -1, and printing then reports error 13.
    for (int k = 1; k <= ultimoItem; ++k) {
        cbDesde->addItem(QString::number(k));
        CbHasta->addItem(QString::number(k));
    }
    cbDesde->setCurrentIndex(cbDesde->count() > 0 ? 0 : -1);
    CbHasta->setCurrentIndex(CbHasta->count() > 0 ? 0 : -1);
}

void FrmPrintItem::Mostrar(const QString& interno, int ultimoItem, PreguntaAEC* pregunta, QWidget* duenio) {
    FrmPrintItem ventana(interno, pregunta, duenio);
    {
        // Scoped to the filling, so the arrow is back before the dialog waits modally.
        RelojDeArena reloj;
        ventana.LlenarItems(ultimoItem);
    }
    UiHost::MostrarModal(ventana);
}

void FrmPrintItem::CmdPrint_Click() {
    // Portrait for the job; a printer that refuses it changes nothing here.
    orientacion_.SetPrinterOrientation(1);
    // Moves through 10, 20, 30 and 40 so the error message names the stage reached.
    int paso = 10;
    try {
        const long desde = numeroDeLista(cbDesde);
        paso = 20;
        const long hasta = numeroDeLista(CbHasta);
        paso = 30;
        // Compared as numbers, so 9 to 10 is accepted.
        if (desde > hasta) {
            UiHost::MsgBox(QStringLiteral("El campo DESDE no puede ser mayor que HASTA"), UiHost::vbExclamation);
            return;
        }
        paso = 40;
        const short subitems = ChSubitems->isChecked() ? 1 : 0;
        const bool vista = ChVistaPrel->isChecked();
        pr_ImprimirLiq(desde, hasta, interno_, subitems, vista);
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Seccion(e, QStringLiteral("FrmPrintItem.CmdPrint_Click"), paso), UiHost::vbOKOnly);
    }
}

void FrmPrintItem::Form_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // Setting 0 marks the key as handled, so keyPressEvent does not pass Escape on to QDialog.
    KeyCode = 0;
    Global::DescargarFormulario(this);
}

void FrmPrintItem::keyPressEvent(QKeyEvent* evento) {
    int code = VbKeys::KeyCode(evento);
    Form_KeyDown(code, VbKeys::Shift(evento));
    if (code == 0) return;
    QDialog::keyPressEvent(evento);
}

void FrmPrintItem::progreso(long item, long ultimo) {
    // Item 3 of 12 is shown as "Item: 03 de 12".
    LbDesc->setText(QStringLiteral("Item: ") + VbFormat::Formato(static_cast<double>(item), QStringLiteral("00")) +
                    QStringLiteral(" de ") + VbFormat::Formato(static_cast<double>(ultimo), QStringLiteral("00")));
    if (ultimo > 0) PB->setValue(static_cast<int>(item));
    // Painted now: the run lets no event through while it works.
    LbDesc->repaint();
    PB->repaint();
}

bool FrmPrintItem::pr_ImprimirLiq(const long& desde, const long& hasta, const QString& interno,
                                  const short& subitems, const bool& vista) {
    // Only printing needs an installed printer; a preview goes ahead without the check.
    if (!vista && !Impresora::Disponible()) {
        UiHost::MsgBox(QStringLiteral("No hay una impresora instalada en este puesto: el listado no se imprimió.\n\n"
                                      "Marque \"Vista Preliminar\" para verlo en pantalla."),
                       UiHost::vbExclamation);
        return false;
    }
    int paso = 10;
    {
        RelojDeArena reloj;
        try {
            auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
            cn->Sql = QStringLiteral("select * from caratula where interno = ?");
            EntityStore::Recordset rs;
            if (!cn->crearrs(rs, {interno})) {
                // The arrow is set before the message even though reloj is still alive, so the
                // message is not shown under the hourglass.
                UiHost::MousePointer(UiHost::vbArrow);
                UiHost::MsgBox(QStringLiteral("No se encontro el interno en caratula"), UiHost::vbCritical);
                return false;
            }
            // A calculator of its own for each run, fed as the item window feeds its own.
            paso = 20;
            // Replaces any previous run's calculator.
            liq_ = std::make_unique<ClassLiquidacion>();
            liq_->FijarInterno(interno);
            liq_->FijarPregunta(pregunta_);
            AlimentarLiquidacion::Caratula(*liq_, rs);
            rs.Close();

            paso = 30;
            const long primero = desde, ultimo = hasta;
            // The bar runs from primero to ultimo and starts full. For items 3 to 8 the range is 3
            // to 8; for 5 to 5 the minimum stays 0, giving 0 to 5.
            if (ultimo > 0) {
                PB->setMinimum(0);
                PB->setValue(0);
                PB->setMaximum(static_cast<int>(ultimo));
                PB->setValue(static_cast<int>(ultimo));
                if (ultimo != primero) PB->setMinimum(static_cast<int>(primero));
            } else {
                PB->setMinimum(0);
                PB->setMaximum(1);
                PB->setValue(1);
            }

            QStringList lineas;
            // bloque is called once per item from primero up to ultimo, with the same lineas and
            // paso each time.
            for (long item = primero; item <= ultimo; ++item)
                bloque(item, ultimo, interno, subitems, lineas, paso);

            paso = 80;
            // The lines go through tabla and come back as listado_, which both the printer and
            // every preview repaint draw from.
            guardarListado(lineas);
            paso = 90;
            listado_ = leerListado();
        } catch (const AppError& e) {
            UiHost::MousePointer(UiHost::vbArrow);
            UiHost::MsgBox(ErrorReport::SeccionLineaEntreParentesis(e, kSeccionCorrida, paso), UiHost::vbCritical);
            return false;
        }
    }
    mostrar(vista);
    return true;
}

// Works in one transaction: this machine's earlier rows are deleted and the new ones inserted in
// batches, with the commit only at the end. coalesce stores a null machine name as '', matching
// the read in leerListado.
void FrmPrintItem::guardarListado(const QStringList& lineas) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
    const QString maquina = Global::gMaquina;
    EntityStore::Transaccion tx(cn);
    cn->Sql = QStringLiteral("delete from tabla where maquina = coalesce(?, '')");
    cn->Ejecutar({maquina});
    for (qsizetype desde = 0; desde < lineas.size(); desde += kLineasPorInsert) {
        const qsizetype n = std::min<qsizetype>(kLineasPorInsert, lineas.size() - desde);
        QString sql = QStringLiteral("insert into tabla (maquina, linea) values ");
        QVariantList valores;
        valores.reserve(2 * n);
        for (qsizetype i = 0; i < n; ++i) {
            // Only the first tuple goes without a leading comma, so a batch of n lines binds 2n
            // values.
            sql += i == 0 ? QStringLiteral("(coalesce(?, ''), ?)") : QStringLiteral(", (coalesce(?, ''), ?)");
            valores << maquina << lineas.at(desde + i);
        }
        cn->Sql = sql;
        cn->Ejecutar(valores);
    }
    tx.commit();
}

QStringList FrmPrintItem::leerListado() {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
    // Read back in idlin order.
    cn->Sql = QStringLiteral("select linea from tabla where maquina = coalesce(?, '') order by idlin");
    QStringList r;
    EntityStore::Lector lector = cn->abrirLector({Global::gMaquina});
    while (lector.Siguiente())
        r << lector.Texto(0);
    return r;
}

void FrmPrintItem::mostrar(bool vista) {
    if (!vista) {
        // Without a preview, the lines are drawn straight onto the application's current printer.
        DrLIQ::Dibujar(Impresora::Actual(), listado_);
        return;
    }
    // The preview works on the application's printer, so its pages are the printed ones.
    QPrintPreviewDialog vistaPrevia(&Impresora::Actual(), this);
    vistaPrevia.setObjectName(QStringLiteral("DrLIQ"));
    vistaPrevia.setWindowTitle(DrLIQ::kTituloVista);
    // Left to itself the preview takes the size its first pages ask for, up to two thirds of the screen,
    // and that differs from one opening to the next. It takes the room the main window gives a dialog,
    // every time, over the main window.
    vistaPrevia.resize(FrmPrincipal::MaximoDialogo());
    if (const FrmPrincipal* principal = FrmPrincipal::Existente(); principal && principal->isVisible()) {
        // Adds the border sizes to get the framed size. With the main frame at x 100 and 1200 wide
        // and a framed dialog 800 wide, x becomes 100 + (1200 − 800) / 2 = 300.
        const QSize conMarco = vistaPrevia.size() + QSize(FrmPrincipal::BordesAncho, FrmPrincipal::BordesAlto);
        const QRect marco = principal->frameGeometry();
        vistaPrevia.move(marco.x() + (marco.width() - conMarco.width()) / 2,
                         marco.y() + (marco.height() - conMarco.height()) / 2);
    }
    // Every repaint of the preview draws listado_ again onto the printer the preview passes in.
    connect(&vistaPrevia, &QPrintPreviewDialog::paintRequested, &vistaPrevia,
            [this](QPrinter* impresora) { DrLIQ::Dibujar(*impresora, listado_); });
    UiHost::MostrarModal(vistaPrevia);
}
