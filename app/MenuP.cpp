/*
 * The start-menu panel holds a grid of seven main entries, a grid of official forms, a box with
 * the version and data dates, and an update button. One instance is kept in a guarded pointer.
 * Mostrar creates it once, fills it through Form_Load and places it frameless at the top left of
 * the main window's area. A double-click or Enter on a grid row picks an opener by row or by
 * caption. Keys of the panel and its three controls pass through eventFilter, where Escape ends
 * the program.
 */
#include "app/MenuP.h"

#include "internos/FrmInternoNew.h"

#include "app/FrmConfig.h"
#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "app/Version.h"
#include "app/frmActualizacion.h"
#include "catalog/FrmCatArticulos.h"
#include "components/ClientDirectory.h"
#include "components/DepositSlip.h"
#include "components/ExtractivesForm.h"
#include "components/NoteForm.h"
#include "components/OperationExchange.h"
#include "components/RequestForm.h"
#include "components/SanitaryForm.h"
#include "components/StatementForm.h"
#include "components/TerminalLink.h"
#include "components/ValuationSheet.h"
#include "nomenclator/FrmConsultas.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Programa.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Becomes null by itself once the panel is destroyed, so the next Mostrar builds a new one.
QPointer<MenuP> instancia;

const QString kFuente = QStringLiteral("QUENDA");

// Error 91 with the unset-object text, raised wherever Global::gDAM is null so the callers'
// AppError handlers report it like any other failure.
AppError SinObjeto() {
    return AppError(91, QStringLiteral("Object variable or With block variable not set"), kFuente);
}

// Fetches a connection for a named entity, throwing SinObjeto instead of dereferencing a missing
// data manager.
EntityStore::ConnectionPtr Conexion(const QString& entidad) {
    if (!Global::gDAM) throw SinObjeto();
    return Global::gDAM->getDataConnectionByEntity(entidad);
}

// Fixed 15 twips per pixel, which is 96 dpi; integer division truncates, so 600 gives 40, 3000
// gives 200 and 200 gives 13.
int Pixeles(int twips) {
    return twips / 15;
}

// A value in the "Long Date" format: a date, or a text that reads as one,
// shows as the long date; any other text shows unchanged; Null as empty text.
QString FechaLarga(const QVariant& v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDateTime)
        return VbFormat::Formato(v.toDateTime(), QStringLiteral("Long Date"));
    if (v.typeId() == QMetaType::QDate) return VbFormat::Formato(v.toDate(), QStringLiteral("Long Date"));
    const QString texto = v.toString();
    // Layouts are tried in order and the first that parses wins; a text with no time part fails
    // the first and matches the second.
    for (const QString& f : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd"),
                             QStringLiteral("d/M/yyyy"), QStringLiteral("d-M-yyyy")}) {
        const QDateTime d = QDateTime::fromString(texto.trimmed(), f);
        if (d.isValid()) return VbFormat::Formato(d, QStringLiteral("Long Date"));
    }
    return texto;
}

// Unlike FechaLarga, accepts only the two year-first layouts and returns an invalid QDateTime
// otherwise, which the caller checks before showing anything.
QDateTime ComoFecha(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    QDateTime d = QDateTime::fromString(v.toString().trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid()) d = QDateTime::fromString(v.toString().trimmed(), QStringLiteral("yyyy-MM-dd"));
    return d;
}

// The seven pictures of the main entries, drawn here.
QIcon Dibujar(int numero) {
    // All coordinates below are in this 32 by 32 transparent square; an unknown number paints
    // nothing over the fill and gives a blank icon.
    const int n = 32;
    QPixmap pm(n, n);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    switch (numero) {
    case 1: // operations: a file folder with papers
        p.setBrush(QColor(0xF0, 0xF0, 0xF0));
        p.drawRect(QRectF(9, 4, 16, 18));
        p.setBrush(QColor(0xE8, 0xB8, 0x40));
        p.drawRoundedRect(QRectF(3, 11, 26, 17), 2, 2);
        p.drawRect(QRectF(3, 8, 10, 4));
        break;
    case 2: // clients: a person
        p.setBrush(QColor(0x4A, 0x7E, 0xC8));
        p.drawEllipse(QRectF(10, 3, 12, 12));
        p.drawChord(QRectF(4, 17, 24, 24), 0, 180 * 16);
        break;
    case 3: { // nomenclature: a book
        p.setBrush(QColor(0x2E, 0x8B, 0x57));
        p.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 8, 12, 4));
        p.drawLine(QPointF(9, 3), QPointF(9, 29));
        break;
    }
    case 4: // catalogues: a box
        p.setBrush(QColor(0xC8, 0x96, 0x5A));
        p.drawRect(QRectF(4, 11, 24, 17));
        p.setBrush(QColor(0xDC, 0xB0, 0x78));
        p.drawPolygon(QPolygonF({QPointF(4, 11), QPointF(9, 4), QPointF(23, 4), QPointF(28, 11)}));
        p.drawLine(QPointF(16, 11), QPointF(16, 28));
        break;
    case 5:   // export: an arrow leaving a tray
    case 6: { // import: an arrow entering a tray
        p.setBrush(QColor(0xB0, 0xB0, 0xB0));
        p.drawRect(QRectF(4, 22, 24, 6));
        p.setBrush(numero == 5 ? QColor(0xD0, 0x40, 0x30) : QColor(0x30, 0x80, 0xD0));
        // The two arrows are mirror images: export points up with its tip at the top edge, import
        // points down with its tip just above the tray at y 22.
        QPolygonF flecha = numero == 5
                               ? QPolygonF({QPointF(13, 20), QPointF(13, 11), QPointF(8, 11), QPointF(16, 2),
                                            QPointF(24, 11), QPointF(19, 11), QPointF(19, 20)})
                               : QPolygonF({QPointF(13, 2), QPointF(13, 11), QPointF(8, 11), QPointF(16, 20),
                                            QPointF(24, 11), QPointF(19, 11), QPointF(19, 2)});
        p.drawPolygon(flecha);
        break;
    }
    case 7: { // configuration: a gear
        p.setBrush(QColor(0x70, 0x70, 0x80));
        // Eight teeth, one each 45 degrees: the painter is moved to the centre and turned, then a
        // 6 by 6 square is drawn 8 to 14 pixels out; save and restore keep the turns from adding
        // up.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(16, 16);
            p.rotate(i * 45);
            p.drawRect(QRectF(-3, -14, 6, 6));
            p.restore();
        }
        // The body's radius of 10 reaches past the teeth's inner edges at 8, so body and teeth
        // join.
        p.drawEllipse(QPointF(16, 16), 10, 10);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 4, 4);
        break;
    }
    default:
        break;
    }
    return QIcon(pm);
}

// Both grids share this shape; with scroll bars off, the callers size each table to show all its
// rows and columns exactly.
QTableWidget* Grilla(const QString& nombre, QWidget* padre) {
    auto* g = new QTableWidget(padre);
    g->setObjectName(nombre);
    g->setColumnCount(2);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setShowGrid(false);
    g->setWordWrap(false);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return g;
}

// Message: description, a blank line, then number, section and source joined with no separator, so
// each section text brings its own spacing.
void Informar(const AppError& e, const QString& seccion) {
    UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) + seccion + e.Source);
}

// The report of the launchers that share one shape.
void InformarLanzador(const AppError& e, const QString& nombre) {
    Informar(e, QStringLiteral("seccion ") + nombre + QStringLiteral(" en Formulario MenuP :: "));
}

} // namespace

MenuP::MenuP(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MenuP"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    GrdMenuMain = Grilla(QStringLiteral("GrdMenuMain"), this);
    GrdMenuMain->setIconSize(QSize(28, 28));
    GrdMenuMain->verticalHeader()->setDefaultSectionSize(38);
    QFont grande = GrdMenuMain->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.25);
    grande.setBold(true);
    GrdMenuMain->setFont(grande);
    // Width is the two columns, 40 and 200 pixels, plus the frame on each side; height is seven
    // 38-pixel rows, one per main entry.
    GrdMenuMain->setFixedSize(Pixeles(600) + Pixeles(3000) + 2 * GrdMenuMain->frameWidth(),
                              7 * 38 + 2 * GrdMenuMain->frameWidth());

    GridFormularios = Grilla(QStringLiteral("GridFormularios"), this);
    GridFormularios->verticalHeader()->setDefaultSectionSize(24);
    // Ten 24-pixel rows: the "Formularios" heading and nine forms; the columns come to 13 and 266
    // pixels.
    GridFormularios->setFixedSize(Pixeles(200) + Pixeles(4000) + 2 * GridFormularios->frameWidth(),
                                  10 * 24 + 2 * GridFormularios->frameWidth());

    comprobarActualizacion = new QPushButton(QStringLiteral("Comprobar Actualización"), this);
    comprobarActualizacion->setObjectName(QStringLiteral("comprobarActualizacion"));
    comprobarActualizacion->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));

    // Captions keep the normal weight; values and headings are made bold.
    auto etiqueta = [this](const QString& texto, bool negrita = false) {
        auto* l = new QLabel(texto, this);
        if (negrita) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    lbVersion = etiqueta(QString(), true);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbFechaQuenda = etiqueta(QString(), true);
    lbFechaQuenda->setObjectName(QStringLiteral("lbFechaQuenda"));
    lbNomenclador = etiqueta(QString(), true);
    lbNomenclador->setObjectName(QStringLiteral("lbNomenclador"));
    // Keeps this text unless Form_Load reads a valid licence data date.
    lbFechaDatosLNAPI = etiqueta(QStringLiteral(" No se han cargado!"), true);
    lbFechaDatosLNAPI->setObjectName(QStringLiteral("lbFechaDatosLNAPI"));

    auto* datos = new QGroupBox(this);
    auto* ld = new QGridLayout(datos);
    ld->addWidget(etiqueta(QStringLiteral("Versión:")), 0, 0);
    ld->addWidget(lbVersion, 0, 1);
    ld->addWidget(etiqueta(QStringLiteral("Fecha de Versión:")), 1, 0);
    ld->addWidget(lbFechaQuenda, 1, 1);
    ld->addWidget(etiqueta(QStringLiteral("Nomenclador"), true), 0, 3, 1, 2);
    ld->addWidget(etiqueta(QStringLiteral("Fecha:")), 1, 3);
    ld->addWidget(lbNomenclador, 1, 4);
    ld->addWidget(etiqueta(QStringLiteral("Datos Licencias No Automáticas"), true), 2, 3, 1, 2);
    ld->addWidget(lbFechaDatosLNAPI, 3, 3, 1, 2);
    // Column 2 is an empty 24-pixel gap between the version block and the nomenclature block;
    // column 4 takes the spare width.
    ld->setColumnMinimumWidth(2, 24);
    ld->setColumnStretch(4, 1);

    auto* l = new QGridLayout(this);
    l->addWidget(GrdMenuMain, 0, 0, Qt::AlignTop);
    l->addWidget(GridFormularios, 0, 1, Qt::AlignTop | Qt::AlignLeft);
    l->addWidget(datos, 1, 0, 1, 2);
    l->addWidget(comprobarActualizacion, 2, 1, Qt::AlignRight);
    l->setColumnStretch(1, 1);
    setFixedSize(640, 460);

    // Must come before Form_Load, which sets the main grid's icons from this list by index.
    cargarImagenes();

    // The signal's row and column are dropped; the handlers read the grid's current row instead.
    connect(GrdMenuMain, &QTableWidget::cellDoubleClicked, this, [this] { GrdMenuMain_DblClick(); });
    connect(GridFormularios, &QTableWidget::cellDoubleClicked, this, [this] { GridFormularios_DblClick(); });
    connect(comprobarActualizacion, &QPushButton::clicked, this, [this] { comprobarActualizacion_Click(); });
    // Every key of the window passes first through the window's own handler.
    installEventFilter(this);
    // The children get the filter too, as a key goes to the focused child rather than to the
    // panel.
    for (QWidget* w : {static_cast<QWidget*>(GrdMenuMain), static_cast<QWidget*>(GridFormularios),
                       static_cast<QWidget*>(comprobarActualizacion)})
        w->installEventFilter(this);
}

void MenuP::cargarImagenes() {
    // Index i minus 1 holds picture i, which is why Form_Load looks up picture n at n - 1.
    imagenes.clear();
    for (int i = 1; i <= 7; ++i)
        imagenes << Dibujar(i);
    // The program's windows show the operations folder, not the toolkit's own logo.
    QApplication::setWindowIcon(imagenes.first());
}

MenuP* MenuP::Instancia() {
    return instancia;
}

void MenuP::Mostrar() {
    // Only the first call, or one after the panel was destroyed, builds and loads it; later calls
    // just move focus to the main grid.
    if (!instancia) {
        FrmPrincipal* principal = FrmPrincipal::Principal();
        instancia = new MenuP;
        instancia->Form_Load();
        // MostrarHija returns the frame that hosts the panel in the main window, and that frame is
        // what gets placed.
        QWidget* marco = principal->MostrarHija(instancia);
        // A panel of the main window: no frame of its own, at the top left.
        marco->setWindowFlags(Qt::FramelessWindowHint);
        marco->move(0, 0);
        // Setting window flags hides a widget, so the frame is shown again after it is placed.
        marco->show();
        // The area maximises the window it activates after a maximised one
        // closes; the panel stays at its place and size instead.
        if (auto* subventana = qobject_cast<QMdiSubWindow*>(marco))
            QObject::connect(
                subventana, &QMdiSubWindow::windowStateChanged, subventana,
                [subventana, lugar = subventana->geometry()](Qt::WindowStates, Qt::WindowStates ahora) {
                    // The place is taken once, right after the first show, and put back each time
                    // the frame turns maximised.
                    if (!(ahora & Qt::WindowMaximized)) return;
                    subventana->showNormal();
                    subventana->setGeometry(lugar);
                });
    }
    instancia->GrdMenuMain->setFocus();
}

void MenuP::Form_Load() {
    // Version, file date and nomenclature date share one handler: any AppError here is shown and
    // ends Form_Load before either grid is filled.
    try {
        lbVersion->setText(QString::number(Version::Major) + QLatin1Char('.') +
                           QString::number(Version::Minor) + QLatin1Char('.') +
                           QString::number(Version::Revision));
        lbFechaQuenda->setText(FechaLarga(Version::DescripcionArchivo()));
        // Stays as this text unless crearrs reports success.
        lbNomenclador->setText(QStringLiteral("Leyendo Fecha...."));
        EntityStore::ConnectionPtr cn = Conexion(QStringLiteral("NCM"));
        // Dates without a value go last on both engines.
        cn->Sql = QStringLiteral(
            "select fecha from control_fecha order by case when fecha is null then 1 else 0 end, fecha desc");
        EntityStore::Recordset rs;
        // The ordering puts the newest date first and empty ones last, so the first row holds the
        // latest date when any exists.
        if (cn->crearrs(rs)) lbNomenclador->setText(FechaLarga(rs.Fields(QStringLiteral("Fecha"))));
        rs.Close();
    } catch (const AppError& e) {
        Informar(e, QStringLiteral(" - seccion[Form_Load.MenuP.QUENDA]::"));
        return;
    }
    // Separate handler, so missing licence data neither shows an error nor stops the grids from
    // being filled.
    try {
        EntityStore::ConnectionPtr cn = Conexion(QStringLiteral("NCM"));
        cn->Sql = QStringLiteral("select fecha from LNAPIFechaDeDatos");
        EntityStore::Recordset rs;
        if (cn->crearrs(rs)) {
            // A value that is null or in neither known layout gives an invalid date, leaving the
            // label's design text.
            const QDateTime fecha = ComoFecha(rs.Fields(QStringLiteral("Fecha")));
            if (fecha.isValid())
                lbFechaDatosLNAPI->setText(QStringLiteral("Fecha:  ") +
                                           VbFormat::Formato(fecha, QStringLiteral("Short Date")));
        }
    } catch (const AppError&) {
        // No licence data loaded: the label keeps its design text.
    }

    // Emptied first so that loading again rebuilds the seven rows instead of adding to them.
    GrdMenuMain->setRowCount(0);
    GrdMenuMain->setColumnWidth(0, Pixeles(600));
    GrdMenuMain->setColumnWidth(1, Pixeles(3000));
    // Row order must match the cases of GrdMenuMain_DblClick: row 4 is Configuración with picture
    // 7, rows 5 and 6 are the export and import with pictures 5 and 6.
    const struct {
        const char* texto;
        int imagen;
    } entradas[] = {{"Operaciones", 1},         {"Clientes", 2},      {"Nomenclador", 3},
                    {"Catálogos", 4},           {"Configuración", 7}, {"Exportar Operaciones", 5},
                    {"Importar Operaciones", 6}};
    for (const auto& e : entradas) {
        const int fila = GrdMenuMain->rowCount();
        GrdMenuMain->insertRow(fila);
        auto* imagen = new QTableWidgetItem;
        imagen->setIcon(imagenes.value(e.imagen - 1));
        GrdMenuMain->setItem(fila, 0, imagen);
        GrdMenuMain->setItem(fila, 1, new QTableWidgetItem(QString::fromUtf8(e.texto)));
    }
    GrdMenuMain->setCurrentCell(0, 0);
    GrdMenuMain->selectRow(0);

    // Row 0 is a heading in the button colour; forms begin at row 1, which is why the form
    // handlers need at least two rows.
    GridFormularios->setRowCount(1);
    GridFormularios->setColumnWidth(0, Pixeles(200));
    GridFormularios->setColumnWidth(1, Pixeles(4000));
    auto* cabecera = new QTableWidgetItem(QStringLiteral("Formularios"));
    QFont negrita = GridFormularios->font();
    negrita.setBold(true);
    cabecera->setFont(negrita);
    cabecera->setBackground(palette().button());
    GridFormularios->setItem(0, 1, cabecera);
    auto* esquina = new QTableWidgetItem;
    esquina->setBackground(palette().button());
    GridFormularios->setItem(0, 0, esquina);
    // Each caption must match a branch of LlamarFormulario character for character, or choosing it
    // does nothing.
    for (const char* texto :
         {"SENASA 19/02", "Boleta de Depósito", "Multinota", "OM-1993", "Minería", "Solicitud Particular",
          "Hoja de Valoración", "EDCADASSA - IMPO", "EDCADASSA - EXPO"}) {
        const int fila = GridFormularios->rowCount();
        GridFormularios->insertRow(fila);
        GridFormularios->setItem(fila, 0, new QTableWidgetItem);
        GridFormularios->setItem(fila, 1, new QTableWidgetItem(QString::fromUtf8(texto)));
    }
    // Starts on the heading: Enter there passes "Formularios" to LlamarFormulario, which matches
    // no branch.
    GridFormularios->setCurrentCell(0, 1);
}

bool MenuP::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // A nonzero code goes to Form_KeyDown, which zeroes it to mean the key is used up and must not
    // reach the widget.
    int codigo = VbKeys::KeyCode(k);
    if (codigo != 0) {
        Form_KeyDown(codigo, VbKeys::Shift(k));
        if (codigo == 0) return true;
    }
    // 13 is the Enter character; it is taken over only on the two grids, so on the button it goes
    // on to the button's own handling.
    int ascii = VbKeys::KeyAscii(k);
    if (ascii == 13 && o == GrdMenuMain) {
        GrdMenuMain_KeyPress(ascii);
        return true;
    }
    if (ascii == 13 && o == GridFormularios) {
        GridFormularios_KeyPress(ascii);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void MenuP::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    KeyCode = 0;
    Programa::Terminar();
}

void MenuP::GrdMenuMain_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) GrdMenuMain_DblClick();
}

void MenuP::GridFormularios_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13 && GridFormularios->rowCount() >= 2) GridFormularios_DblClick();
}

void MenuP::GrdMenuMain_DblClick() {
    // numero records which branch was running, 40 to 160 in steps of 20 by row, and is passed to
    // ErrorReport::Seccion with any AppError that escapes an opener.
    if (GrdMenuMain->rowCount() == 0) return;
    int numero = 0;
    try {
        // Rows 0 to 6 follow the entradas order of Form_Load; export and import have no handler of
        // their own, so their errors are reported here.
        switch (GrdMenuMain->currentRow()) {
        case 0:
            numero = 40;
            AbrirInternos();
            break;
        case 1:
            numero = 60;
            Clientes();
            break;
        case 2:
            numero = 80;
            FrmPrincipal::MostrarUnica<FrmConsultas>();
            break;
        case 3:
            numero = 100;
            FrmPrincipal::MostrarUnica<FrmCatArticulos>();
            break;
        case 4:
            numero = 120;
            AbrirConfiguracion();
            break;
        case 5:
            numero = 140;
            ExportarOperaciones();
            break;
        case 6:
            numero = 160;
            ImportarOperaciones();
            break;
        default:
            break;
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Seccion(e, QStringLiteral("MenuP.GrdMenuMain_DblClick"), numero));
    }
}

void MenuP::GridFormularios_DblClick() {
    // Same guard as the Enter path; a row without an item passes empty text, which matches
    // nothing.
    if (GridFormularios->rowCount() < 2) return;
    const QTableWidgetItem* item = GridFormularios->item(GridFormularios->currentRow(), 1);
    LlamarFormulario(item ? item->text() : QString());
}

void MenuP::comprobarActualizacion_Click() {
    // Built on the stack and loaded before the modal show; it is destroyed when this method
    // returns.
    frmActualizacion ventana(this);
    ventana.Form_Load();
    UiHost::MostrarModal(ventana);
}

void MenuP::AbrirInternos() {
    FrmInternoNew::Mostrar(FrmPrincipal::Principal()->mdiArea);
}

void MenuP::AbrirConfiguracion() {
    // Parented to the panel when it exists, else to what FrmPrincipal::Existente returns.
    FrmConfig ventana(instancia ? static_cast<QWidget*>(instancia) : FrmPrincipal::Existente());
    UiHost::MostrarModal(ventana);
}

void MenuP::Clientes() {
    // linea holds the last step reached, 20 to 60, and is shown after "Nro:" in the error message.
    int linea = 0;
    try {
        linea = 20;
        ClientDirectory::Picker picker;
        linea = 30;
        if (!Global::gDAM) throw SinObjeto();
        picker.SetDataConnection(Global::gDAM.get());
        linea = 40;
        picker.Seleccionar = false;
        linea = 50;
        picker.OrigenQuenda = true;
        linea = 60;
        picker.MostrarListado(this);
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description +
                           QStringLiteral("\n\n[QUENDA.MenuP.Clientes]:: Nro: ") + QString::number(linea) +
                           QLatin1Char(' ') + e.Source,
                       UiHost::vbCritical);
    }
}

void MenuP::ExportarOperaciones() {
    // No handler here: an AppError reaches GrdMenuMain_DblClick and is reported with numero 140,
    // or 160 for the import.
    OperationExchange::Porter porter;
    porter.DAMSource = Global::gDAM.get();
    porter.GuardarInternos();
}

void MenuP::ImportarOperaciones() {
    OperationExchange::Porter porter;
    porter.DAMSource = Global::gDAM.get();
    porter.LeerInternos();
}

QString MenuP::CarpetaFormularios() {
    // Looked up under the installation folder, never through the environment.
    return Sistema::CarpetaPrograma() + QStringLiteral("TORVANE/Formularios/");
}

// Captions are compared exactly and case-sensitively; an unknown caption does nothing. The handler
// catches what a launcher lets through, such as Multinota's rethrown error.
void MenuP::LlamarFormulario(const QString& caption) {
    try {
        if (caption == QStringLiteral("Hoja de Valoración"))
            HojadeValorEXPO();
        else if (caption == QStringLiteral("Multinota"))
            Multinota();
        else if (caption == QStringLiteral("Boleta de Depósito"))
            BoletaDeposito();
        else if (caption == QStringLiteral("SENASA 19/02"))
            SENASA();
        else if (caption == QStringLiteral("Solicitud Particular"))
            SolicitudParticular();
        else if (caption == QStringLiteral("Minería"))
            Mineria();
        else if (caption == QStringLiteral("OM-1993"))
            Om1993();
        else if (caption == QStringLiteral("EDCADASSA - IMPO"))
            EDCADASSA_Importacion();
        else if (caption == QStringLiteral("EDCADASSA - EXPO"))
            EDCADASSA_Exportacion();
        else if (caption == QStringLiteral("Certificados de Origen"))
            CertificadosDeOrigen();
    } catch (const AppError& e) {
        Informar(e, QStringLiteral(" - seccion[LlamarFormulario.MenuNew.QUENDA]::"));
    }
}

// Opens the valuation sheet with the forms folder as its path; an AppError is shown under the name
// HojadeValorEXPO.
void MenuP::HojadeValorEXPO() {
    try {
        ValuationSheet::Form f;
        f.IniPath = CarpetaFormularios();
        f.TipoDespacho = 1;
        f.Mostrar();
    } catch (const AppError& e) {
        InformarLanzador(e, QStringLiteral("HojadeValorEXPO"));
    }
}

void MenuP::Multinota() {
    try {
        NoteForm::Launcher f;
        f.frmdir = CarpetaFormularios() + QStringLiteral("forms/");
        f.IniciaProyecto();
    } catch (const AppError& e) {
        // Rethrown as error 11111 with the description kept and the source prefixed, so the caller
        // shows it; the original number is dropped.
        throw AppError(11111, e.Description, QStringLiteral("QUENDA.MenuP.Multinota::") + e.Source);
    }
}

void MenuP::BoletaDeposito() {
    try {
        DepositSlip::Launcher f;
        // The BOLDEP connection is fetched first; with no data manager, SinObjeto is reported as a
        // BoletaDeposito failure.
        f.setQuendaConn(Conexion(QStringLiteral("BOLDEP")));
        f.frmdir = CarpetaFormularios() + QStringLiteral("forms/");
        f.IniciaProyecto();
    } catch (const AppError& e) {
        InformarLanzador(e, QStringLiteral("BoletaDeposito"));
    }
}

void MenuP::SENASA() {
    try {
        SanitaryForm::Launcher f;
        f.Ubicación = CarpetaFormularios();
        f.Mostrar();
    } catch (const AppError& e) {
        InformarLanzador(e, QStringLiteral("SENASA"));
    }
}

void MenuP::SolicitudParticular() {
    try {
        RequestForm::Launcher f;
        QString base = CarpetaFormularios() + QStringLiteral("db/database.mdb");
        QString formularios = CarpetaFormularios() + QStringLiteral("forms/");
        f.Show(base, formularios, true);
    } catch (const AppError& e) {
        InformarLanzador(e, QStringLiteral("SolicitudParticular"));
    }
}

void MenuP::Mineria() {
    try {
        ExtractivesForm::Launcher f;
        f.squendaconn(Conexion(QStringLiteral("INTERNOS")));
        f.Main();
    } catch (const AppError& e) {
        InformarLanzador(e, QStringLiteral("Mineria"));
    }
}

void MenuP::Om1993() {
    try {
        StatementForm::Launcher f;
        f.UbicacionPath = CarpetaFormularios();
        f.Mostrar();
    } catch (const AppError& e) {
        InformarLanzador(e, QStringLiteral("Om1993"));
    }
}

void MenuP::EDCADASSA_Importacion() {
    edcadassa(true);
}
void MenuP::EDCADASSA_Exportacion() {
    edcadassa(false);
}

void MenuP::edcadassa(bool importacion) {
    // linea follows the steps, 20 to 50, and appears after "Linea:" in the error message.
    int linea = 0;
    try {
        linea = 20;
        // One routine serves both directions; only the concrete form type and the reported
        // function name differ.
        std::unique_ptr<TerminalLink::Formulario> f;
        if (importacion)
            f = std::make_unique<TerminalLink::ImportForm>();
        else
            f = std::make_unique<TerminalLink::ExportForm>();
        linea = 30;
        f->setQuendaConn(Conexion(QStringLiteral("EDCADASSA")));
        linea = 40;
        f->ConectarDB();
        linea = 50;
        f->Mostrar();
    } catch (const AppError& e) {
        // The import direction is reported under the component's class name, the export under the
        // launcher's name.
        const QString funcion =
            importacion ? QStringLiteral("TerminalLink_ImportForm") : QStringLiteral("EDCADASSA_Exportacion");
        UiHost::MsgBox(QStringLiteral("Error ") + QString::number(e.Number) + QStringLiteral(" (") +
                       e.Description + QStringLiteral(") Function ") + funcion +
                       QStringLiteral(" de Formulario MenuP\nOrigen: ") + e.Source +
                       QStringLiteral(" - Linea: ") + QString::number(linea));
    }
}

void MenuP::CertificadosDeOrigen() {
    const QString carpeta = CarpetaFormularios() + QStringLiteral("Certificados de Origen/");
    // The executable starts with its own folder as working folder; a false result shows a critical
    // message.
    if (!Shell::IniciarProgramaEn(carpeta + QStringLiteral("Certificados.exe"), carpeta))
        UiHost::MsgBox(QStringLiteral("No se encuentra Certificados.exe en la carpeta predeterminada"),
                       UiHost::vbCritical);
}
