/*
 * Runs the catalogue window. It picks a catalogue and lists its articles in a FilasModelo, loads
 * one article into the boxes, and saves or deletes it through clArticulos. It also links and
 * unlinks advantages, moves selected articles to another catalogue, and starts reports and
 * printing. modo_ holds the mode: 1 is loading, with a white list and editable boxes; 2 is the
 * list mode, with a light orange list and disabled boxes; F9 toggles them through Modificar. Keys
 * on the watched widgets go through eventFilter, which gives Form_KeyDown the window keys first
 * and then calls the widget's own handler. ocupado_ is set while a report runs and blocks keys,
 * further reports and closing.
 */
#include "catalog/FrmCatArticulos.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "catalog/CambiarCatalogo.h"
#include "catalog/FilasModelo.h"
#include "catalog/FrmArticulos.h"
#include "catalog/FrmCatArticulosBuscar.h"
#include "catalog/ReportesLNA.h"
#include "components/UiKit.h"
#include "components/CodeBook.h"
#include "nomenclator/FrmPosicion.h"
#include "nomenclator/GlobalNomenclador.h"
#include "components/CatalogPrinter.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QColor kColorLista(255, 224, 192); // list mode: light orange
const QColor kBlanco(255, 255, 255);

// The status line starts with this text. kEstadoCarga is shown in load mode and kEstadoLista in
// list mode.
const QString kEstadoDiseno =
    QStringLiteral("[F6] Listados - [F9] Lista de Artículos - [F11] Imprimir Catálogos - [ESC] Salir");
const QString kEstadoCarga = QStringLiteral("[F6] LISTADOS - [F9] LISTA DE ARTICULO - [F11] IMPRIMIR - [ESC] SALIR");
const QString kEstadoLista = QStringLiteral(
    "[ENTER] SELECCIONAR ARTICULO - [+] EXPANDIR - [-] CONTRAER - [F6] BUSCAR - [F9] VOLVER - [ESC] SALIR");

QString textoNumero(double valor) {
    // Without the shared formatter, a number shows with up to 15 significant digits: 12.5 as 12.5,
    // 1e20 as 1e+20.
    return Global::gFormat ? Global::gFormat->EsNull(valor) : QString::number(valor, 'g', 15);
}

// Boxes whose typed letters turn to upper case as they are typed.
void mayusculasAlTipear(QLineEdit* caja) {
    // textEdited fires only for user typing, not for the setText below, so the handler does not
    // call itself again.
    QObject::connect(caja, &QLineEdit::textEdited, caja, [caja](const QString& t) {
        const QString m = t.toUpper();
        // An unchanged text skips setText, which would otherwise reset the box's undo history on
        // every keystroke.
        if (m == t) return;
        // setText moves the cursor to the end. The saved position puts it back where the user was
        // typing.
        const int cursor = caja->cursorPosition();
        caja->setText(m);
        caja->setCursorPosition(cursor);
    });
}

} // namespace

// Being a static variable, the suffix check is shared by every window and can be replaced as a
// whole. By default it forwards to Global::VerificarSufijos.
FrmCatArticulos::Verificador FrmCatArticulos::VerificarSufijos = [](QString& posicion, QString& sufijos, short modo,
                                                                     QString& articulo, QString& dato) {
    return Global::VerificarSufijos(posicion, sufijos, modo, articulo, dato);
};

FrmCatArticulos::FrmCatArticulos(QWidget* parent) : QWidget(parent) {
    // armar must run first: Form_Load links controls to, and installs filters on, widgets that
    // armar creates.
    armar();
    Form_Load();
}

FrmCatArticulos::~FrmCatArticulos() {
    // TxtArtDesc_GotFocus raises this flag. Lowering it here means a window destroyed while the
    // description has focus does not leave it raised.
    Global::gNoNavegarConFlechas = false;
}

void FrmCatArticulos::armar() {
    setObjectName(QStringLiteral("FrmCatArticulos"));
    setWindowTitle(QStringLiteral("Catalogo"));
    setFocusPolicy(Qt::StrongFocus);

    auto nuevaCaja = [this](const char* nombre) {
        auto* c = new QLineEdit(this);
        c->setObjectName(QLatin1String(nombre));
        return c;
    };
    auto etiqueta = [this](const QString& texto) { return new QLabel(texto, this); };

    lbTitulo = new QLabel(QStringLiteral("Administración de CATALOGO"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lbTitulo->setFont(f);

    TxtIdCatalogo = nuevaCaja("TxtIdCatalogo");
    TxtDescCatalogo = nuevaCaja("TxtDescCatalogo");
    // The catalogue description is filled only from the catalogue lookup. Click focus keeps Tab
    // and the order below from stopping on it.
    TxtDescCatalogo->setFocusPolicy(Qt::ClickFocus);
    TxtDescCatalogo->setReadOnly(true);
    TxtCatalogo = nuevaCaja("TxtCatalogo");
    txtOtros = nuevaCaja("txtOtros");
    txtOtros->setMaxLength(1000);
    TxtArtDesc = new QPlainTextEdit(this);
    TxtArtDesc->setObjectName(QStringLiteral("TxtArtDesc"));
    TxtArtDesc->setTabChangesFocus(true);
    // Three lines of the description.
    TxtArtDesc->setFixedHeight(TxtArtDesc->fontMetrics().lineSpacing() * 3 + 8);
    TxtPosicion = nuevaCaja("TxtPosicion");
    LbLapi = new QLabel(QStringLiteral("Posee LAPI"), this);
    LbLapi->setObjectName(QStringLiteral("LbLapi"));
    LbLapi->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LbLapi->hide();
    TxtUnidad = nuevaCaja("TxtUnidad");
    TxtUnitario = nuevaCaja("TxtUnitario");
    TxtUnitario->setAlignment(Qt::AlignRight);
    // The numeric boxes start at 0, which AgregarArticuloEx reads as a valid number.
    TxtUnitario->setText(QStringLiteral("0"));
    txtKgUnitario = nuevaCaja("txtKgUnitario");
    txtKgUnitario->setAlignment(Qt::AlignRight);
    txtKgUnitario->setText(QStringLiteral("0"));
    TxtCodigoEAN = nuevaCaja("TxtCodigoEAN");
    TxtCodigoEAN->setMaxLength(14);
    TxtIdpais = nuevaCaja("TxtIdpais");
    // TxtIdpais carries the tag LL-PAIS. F6 in this box hands the box itself to
    // Global::CargarListaDeCaja.
    ControlTag::SetTag(TxtIdpais, QStringLiteral("LL-PAIS"));
    txtDescripcion_Maria = nuevaCaja("txtDescripcion_Maria");
    TxtNaladisa = nuevaCaja("TxtNaladisa");
    TxtIdEstadoMercaderia = nuevaCaja("TxtIdEstadoMercaderia");
    txtSufijos = nuevaCaja("txtSufijos");
    // Suffixes cannot be typed. They come only from a loaded article or from the suffix check in
    // AgregarArticuloEx.
    txtSufijos->setFocusPolicy(Qt::ClickFocus);
    txtSufijos->setReadOnly(true);
    ckBiendeUso = new QCheckBox(QStringLiteral("Bien de Uso"), this);
    ckBiendeUso->setObjectName(QStringLiteral("ckBiendeUso"));
    chDatos = new QCheckBox(QStringLiteral("Mantener datos al grabar"), this);
    chDatos->setObjectName(QStringLiteral("chDatos"));

    // The six headings match the cells built in CargarArticulosbyCatalogo and
    // FrmArticulos::Celdas. Column 0 is the code that ArticuloSeleccionado and the move selection
    // read.
    modeloArticulos = new FilasModelo(
        {QStringLiteral("Articulo"), QStringLiteral("Descripción"), QStringLiteral("Posicion"),
         QStringLiteral("Unitario"), QStringLiteral("Usuario"), QStringLiteral("Fecha")},
        this);
    LstArticulos = new QTreeView(this);
    LstArticulos->setObjectName(QStringLiteral("LstArticulos"));
    LstArticulos->setModel(modeloArticulos);
    LstArticulos->setRootIsDecorated(false);
    LstArticulos->setUniformRowHeights(true);
    // Extended row selection lets the move action take several articles at once.
    LstArticulos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstArticulos->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstArticulos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstArticulos->setAllColumnsShowFocus(true);
    // Header clicks are routed by hand to LstArticulos_ColumnClick. Sorting is not enabled on the
    // view.
    LstArticulos->header()->setSectionsClickable(true);
    LstArticulos->setColumnWidth(0, 110);
    LstArticulos->setColumnWidth(1, 260);
    LstArticulos->setColumnWidth(2, 120);
    LstArticulos->setColumnWidth(3, 80);
    LstArticulos->setColumnWidth(4, 90);
    LstArticulos->setAutoFillBackground(true);

    lstVentajasAsociadas = new QListWidget(this);
    lstVentajasAsociadas->setObjectName(QStringLiteral("lstVentajasAsociadas"));
    lstVentajasAsociadas->setMaximumHeight(90);
    cmdAgregarVentaja = new QPushButton(QStringLiteral("Vincular Ventaja"), this);
    cmdAgregarVentaja->setObjectName(QStringLiteral("cmdAgregarVentaja"));
    cmdAgregarVentaja->setFocusPolicy(Qt::ClickFocus);

    tlbMenu = new QToolBar(this);
    tlbMenu->setObjectName(QStringLiteral("tlbMenu"));
    tlbMenu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnReportes = new QToolButton(tlbMenu);
    btnReportes->setObjectName(QStringLiteral("btnReportes"));
    btnReportes->setText(QStringLiteral("Reportes de Catálogo/Art/Ncm"));
    btnReportes->setPopupMode(QToolButton::MenuButtonPopup);
    btnReportes->setFocusPolicy(Qt::NoFocus);
    // The three menu entries are numbered 1 to 3 in this order by the loop at the end of armar.
    mnuReportes = new QMenu(btnReportes);
    mnuReportes->addAction(QStringLiteral("por Catálogo Seleccionado"));
    mnuReportes->addAction(QStringLiteral("Por Código de Artículo"));
    mnuReportes->addAction(QStringLiteral("Por NCM"));
    btnReportes->setMenu(mnuReportes);
    tlbMenu->addWidget(btnReportes);
    // The move action reaches tlbMenu_ButtonClick as button 2.
    btnMover = tlbMenu->addAction(QStringLiteral("Mover Artículos de Catálogo"));
    btnMover->setObjectName(QStringLiteral("btnMover"));

    ProgressBarReportesCatalogo = new QProgressBar(this);
    ProgressBarReportesCatalogo->setObjectName(QStringLiteral("ProgressBarReportesCatalogo"));
    // The bar runs from 0 to 100. The reports receive it, together with labelPorcentaje, through
    // LicenciaNoAutomatica::Progreso.
    ProgressBarReportesCatalogo->setRange(0, 100);
    ProgressBarReportesCatalogo->setValue(0);
    ProgressBarReportesCatalogo->setTextVisible(false);
    labelPorcentaje = new QLabel(this);
    labelPorcentaje->setObjectName(QStringLiteral("labelPorcentaje"));
    labelPorcentaje->setMinimumWidth(50);

    Sb = new QLabel(kEstadoDiseno, this);
    Sb->setObjectName(QStringLiteral("Sb"));
    Sb->setFrameShape(QFrame::StyledPanel);

    // Layout.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 2, 6, 4);
    raiz->setSpacing(2);
    // The title beside the tool bar, so that the list keeps its room in the main window.
    auto* barra = new QHBoxLayout;
    barra->addWidget(lbTitulo);
    barra->addStretch();
    barra->addWidget(tlbMenu);
    barra->addWidget(ProgressBarReportesCatalogo);
    barra->addWidget(labelPorcentaje);
    raiz->addLayout(barra);

    auto* g = new QGridLayout;
    g->setVerticalSpacing(2);
    int r = 0;
    g->addWidget(etiqueta(QStringLiteral("[F6] Seleccionar Catalogo")), r, 0);
    g->addWidget(TxtIdCatalogo, r, 1);
    g->addWidget(TxtDescCatalogo, r, 2, 1, 3);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Código de artículo")), r, 0);
    g->addWidget(TxtCatalogo, r, 1);
    g->addWidget(etiqueta(QStringLiteral("Otros")), r, 2);
    g->addWidget(txtOtros, r, 3, 1, 2);
    ++r;
    g->addWidget(TxtArtDesc, r, 0, 1, 5);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Posición:")), r, 0);
    g->addWidget(TxtPosicion, r, 1);
    g->addWidget(LbLapi, r, 2);
    g->addWidget(etiqueta(QStringLiteral("Unidad:")), r, 3);
    g->addWidget(TxtUnidad, r, 4);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Valor Unitario:")), r, 0);
    g->addWidget(TxtUnitario, r, 1);
    g->addWidget(etiqueta(QStringLiteral("Kg Neto Unitario:")), r, 3);
    g->addWidget(txtKgUnitario, r, 4);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Codigo EAN")), r, 0);
    g->addWidget(TxtCodigoEAN, r, 1);
    g->addWidget(etiqueta(QStringLiteral("País Origen")), r, 3);
    g->addWidget(TxtIdpais, r, 4);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Descripción (DJAI) MARIA")), r, 0);
    g->addWidget(txtDescripcion_Maria, r, 1, 1, 4);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("NALADISA")), r, 0);
    g->addWidget(TxtNaladisa, r, 1);
    g->addWidget(etiqueta(QStringLiteral(" Estado Mercadería")), r, 3);
    g->addWidget(TxtIdEstadoMercaderia, r, 4);
    ++r;
    g->addWidget(etiqueta(QStringLiteral("Sufijos")), r, 0);
    g->addWidget(txtSufijos, r, 1, 1, 4);
    ++r;
    auto* marcas = new QHBoxLayout;
    marcas->addWidget(ckBiendeUso);
    marcas->addWidget(chDatos);
    marcas->addStretch();
    marcas->addWidget(cmdAgregarVentaja);
    g->addLayout(marcas, r, 0, 1, 5);
    raiz->addLayout(g);

    auto* listas = new QHBoxLayout;
    listas->addWidget(LstArticulos, 4);
    listas->addWidget(lstVentajasAsociadas, 1);
    raiz->addLayout(listas, 1);
    raiz->addWidget(Sb);
    resize(776, 456);

    // Enter and Tab move through the thirteen boxes in this order.
    const QList<QWidget*> orden{TxtIdCatalogo, TxtCatalogo,  txtOtros,     TxtArtDesc,          TxtPosicion,
                                TxtUnidad,     TxtUnitario,  txtKgUnitario, TxtCodigoEAN,       TxtIdpais,
                                txtDescripcion_Maria, TxtNaladisa, TxtIdEstadoMercaderia, ckBiendeUso, chDatos,
                                LstArticulos, lstVentajasAsociadas};
    // Each widget is chained to the next, so the list's last entry ends the chain.
    for (int i = 0; i + 1 < orden.size(); ++i)
        setTabOrder(orden[i], orden[i + 1]);

    mayusculasAlTipear(TxtCatalogo);
    mayusculasAlTipear(TxtPosicion);
    // textChanged fires both for typing and for setText. Choosing a catalogue from the chooser
    // therefore also unlocks the code box.
    connect(TxtIdCatalogo, &QLineEdit::textChanged, this, [this] { TxtIdCatalogo_Change(); });
    connect(LstArticulos, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { LstArticulos_Click(); });
    connect(LstArticulos->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { LstArticulos_ColumnClick(c); });
    connect(cmdAgregarVentaja, &QPushButton::clicked, this, [this] { cmdAgregarVentaja_Click(); });
    connect(btnMover, &QAction::triggered, this, [this] { tlbMenu_ButtonClick(2); });
    const QList<QAction*> entradas = mnuReportes->actions();
    for (int i = 0; i < entradas.size(); ++i)
        connect(entradas[i], &QAction::triggered, this, [this, i] { tlbMenu_ButtonMenuClick(i + 1); });
    // The code box stays locked until TxtIdCatalogo_Change sees a non-blank catalogue.
    TxtCatalogo->setEnabled(false);
}

void FrmCatArticulos::Form_Load() {
    Global::gNoNavegarConFlechas = false;
    // Each of the thirteen editable boxes gets its own ClCntrl, kept in controles_.
    for (QWidget* caja : std::initializer_list<QWidget*>{
             TxtIdCatalogo, TxtCatalogo, txtOtros, TxtArtDesc, TxtPosicion, TxtUnidad, TxtUnitario, txtKgUnitario,
             TxtCodigoEAN, TxtIdpais, txtDescripcion_Maria, TxtNaladisa, TxtIdEstadoMercaderia}) {
        auto* c = new ClCntrl(this);
        c->sLinkText(caja);
        controles_.push_back(c);
    }
    // The window's own filter goes on last, so that it sees each key first.
    for (QWidget* w : std::initializer_list<QWidget*>{
             TxtIdCatalogo, TxtCatalogo, txtOtros, TxtArtDesc, TxtPosicion, TxtUnidad, TxtUnitario, txtKgUnitario,
             TxtCodigoEAN, TxtIdpais, txtDescripcion_Maria, TxtNaladisa, TxtIdEstadoMercaderia, TxtDescCatalogo,
             txtSufijos, LstArticulos, lstVentajasAsociadas, ckBiendeUso, chDatos})
        w->installEventFilter(this);
    // The window starts in load mode, even though the status line still shows kEstadoDiseno.
    modo_ = 1;
    articulos_ = std::make_unique<clArticulos>();
    // AgregarArticuloEx connects the store again before each save.
    articulos_->Conectar(Global::gDAM.get());
}

// ------------------------------------------------------------------ modes

void FrmCatArticulos::pintarLista(const QColor& color) {
    // pintarLista only changes the Base colour of the view's palette, which is the background
    // behind the rows.
    QPalette p = LstArticulos->palette();
    p.setColor(QPalette::Base, color);
    LstArticulos->setPalette(p);
}

void FrmCatArticulos::Modificar(bool lista) {
    // false enters load mode. It re-enables and clears every box, the suffixes and the advantage
    // list, then focuses the code. Form_KeyDown passes modo_ == 1, so F9 toggles between the two
    // modes.
    if (!lista) {
        modo_ = 1;
        pintarLista(kBlanco);
        Sb->setText(kEstadoCarga);
        Global::HabilitarTextBoxes(this, true);
        ckBiendeUso->setEnabled(true);
        Global::LimpiarTextBoxes(this);
        txtSufijos->clear();
        lstVentajasAsociadas->clear();
        TxtCatalogo->setFocus();
        return;
    }
    // With an empty list, list mode is refused and the window stays as it was.
    if (modeloArticulos->filas() == 0) return;
    modo_ = 2;
    pintarLista(kColorLista);
    const QModelIndex primera = modeloArticulos->index(0, 0);
    // ClearAndSelect with Rows makes the first row both the only selected row and the current one.
    // Enter in the list then loads that row.
    LstArticulos->selectionModel()->setCurrentIndex(
        primera, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    LstArticulos->setFocus();
    Sb->setText(kEstadoLista);
    Global::HabilitarTextBoxes(this, false);
    ckBiendeUso->setEnabled(false);
}

// ------------------------------------------------------------------ catalogue

void FrmCatArticulos::SeleccionarCatalogo() {
    CatalogoRec rec;
    // The same chooser picks the target in CambiarCatalogoByArticulosSeleccionados.
    articulos_->ElegirCatalogo(rec);
    // A chooser closed without a choice leaves the catalogue as it was.
    if (Texto::Trim(rec.idcatalogo).isEmpty()) return;
    TxtIdCatalogo->setText(rec.idcatalogo);
    TxtDescCatalogo->setText(rec.descripcion);
    ControlTag::SetTag(TxtDescCatalogo, rec.dato);
    // The list loads before the boxes are cleared. LimpiarTextBoxes does not touch the list model.
    CargarArticulosbyCatalogo(rec.idcatalogo);
    Global::LimpiarTextBoxes(this);
    // When gSbtMantCodart is off, the description just shown is cleared again. The datum set as
    // the tag stays for the suffix check.
    if (!Global::gSbtMantCodart) TxtDescCatalogo->clear();
}

void FrmCatArticulos::CargarArticulosbyCatalogo(const QString& catalogo) {
    try {
        // The list is emptied before the read. A failure, or a catalogue with encontrado false,
        // therefore leaves it empty.
        modeloArticulos->limpiar();
        std::vector<ArticuloRec> articulos;
        bool encontrado = false;
        articulos_->ListarArticulos(catalogo, articulos, encontrado);
        if (!encontrado) return;
        std::vector<QStringList> filas;
        filas.reserve(articulos.size());
        for (const ArticuloRec& a : articulos)
            filas.push_back({a.idarticulo, a.descripcion, a.ncm, textoNumero(a.preciounitario), a.usuario, a.fecha});
        modeloArticulos->cargar(std::move(filas));
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::ConFuente(e, QStringLiteral(" - seccion Quenda.frmcatarticulos.CargarArticulosbyCatalogo::")),
                       UiHost::vbCritical);
    }
}

// ------------------------------------------------------------------ articles

void FrmCatArticulos::BuscarArticuloSobreCat(QString catalogo, QString& articulo, short editar) {
    // An empty code opens the pick list, and the chosen code is written back through articulo. A
    // found article fills every box; editar 1 also re-enables the boxes, as Enter in list mode
    // needs. A code that is not found clears the boxes listed below, unless Mantener datos is
    // ticked.
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        QString codigo = articulo;
        if (codigo.isEmpty()) {
            // The pick list opens empty on this window's catalogue; F6 there fills it.
            Global::gArticuloSeleccionado.clear();
            FrmCatArticulosBuscar lista(catalogo, this);
            UiHost::MostrarModal(lista);
            // A pick list closed without a choice leaves gArticuloSeleccionado empty, and nothing
            // more happens.
            codigo = Global::gArticuloSeleccionado;
        }
        if (!codigo.isEmpty()) {
            articulo = codigo;
            ArticuloRec a;
            bool encontrado = false;
            articulos_->ObtenerArticulo(catalogo, codigo, a, encontrado);
            if (encontrado) {
                TxtCatalogo->setText(a.idarticulo);
                TxtArtDesc->setPlainText(a.descripcion);
                TxtPosicion->setText(a.ncm);
                TxtUnidad->setText(a.idunidad);
                TxtUnitario->setText(textoNumero(a.preciounitario));
                txtSufijos->setText(a.sufijos);
                TxtNaladisa->setText(a.naladisa);
                txtOtros->setText(a.otros);
                TxtIdpais->setText(a.Idpais);
                TxtIdEstadoMercaderia->setText(a.estadomerc);
                txtDescripcion_Maria->setText(a.Descripcion_Maria);
                TxtCodigoEAN->setText(a.codigoean);
                txtKgUnitario->setText(textoNumero(a.kgneto));
                // Only "S" ticks the box; any other stored value leaves it unticked.
                // AgregarArticuloEx stores "S" or "N".
                ckBiendeUso->setChecked(a.biendeuso == QStringLiteral("S"));
                if (editar == 1) {
                    Global::HabilitarTextBoxes(this, true);
                    ckBiendeUso->setEnabled(true);
                    TxtCatalogo->setFocus();
                }
                // The advantages are read with the catalogue box and the code just written, not
                // the code passed in.
                CargarVentajasAsociadas(TxtIdCatalogo->text(), TxtCatalogo->text());
            } else if (!chDatos->isChecked()) {
                TxtArtDesc->clear();
                TxtPosicion->clear();
                TxtUnidad->clear();
                TxtUnitario->clear();
                txtSufijos->clear();
                TxtIdpais->clear();
                TxtIdEstadoMercaderia->clear();
                TxtCodigoEAN->clear();
                txtKgUnitario->clear();
                txtOtros->clear();
                ckBiendeUso->setChecked(false);
            }
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::ConFuente(e, QStringLiteral(" - source quenda.frmcatarticulosBuscaArticuloSobreCat::")),
                       UiHost::vbCritical);
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

void FrmCatArticulos::CargarVentajasAsociadas(const QString& catalogo, const QString& articulo) {
    // The list stays hidden until the read succeeds. A failing read leaves it hidden and empty.
    lstVentajasAsociadas->hide();
    lstVentajasAsociadas->clear();
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("CATALOGOS"));
        cn->Sql = QStringLiteral(
            "select ventaja from articulo_ventaja where idcatalogo = ? and idarticulo = ? order by ventaja");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {catalogo, articulo});
        QStringList ventajas;
        for (; !rs.Eof(); rs.MoveNext())
            ventajas << Texto::Trim(Global::gFormat->EsNull(rs.Fields(QStringLiteral("ventaja"))));
        lstVentajasAsociadas->addItems(ventajas);
        lstVentajasAsociadas->show();
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Seccion(e, QStringLiteral("FrmCatArticulos.CargarVentajasAsociadas"), 0),
                       UiHost::vbCritical);
    }
}

void FrmCatArticulos::AgregarVentaja(const QString& catalogo, const QString& articulo) {
    // linea records the step reached for the error report: 1 while choosing, 7 while checking the
    // article, 9 while inserting.
    int linea = 1;
    try {
        CodeBook::Describer local;
        // Without the shared code book, a local Describer supplies the advantage chooser.
        const CodeBook::Describer* describer = Global::gCodeBook ? Global::gCodeBook.get() : &local;
        const QString ventaja = describer->getVentajasListado();
        // A blank choice stops here without touching the database.
        if (Texto::Trim(ventaja).isEmpty()) return;
        linea = 7;
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("CATALOGOS"));
        cn->Sql = QStringLiteral("select idarticulo from catarticulos where idcatalogo = ? and idarticulo = ?");
        EntityStore::Recordset rs;
        // When crearrs returns false, the link is refused with an error naming the article and the
        // catalogue.
        if (!cn->crearrs(rs, {catalogo, articulo}))
            throw AppError(-2136022393,
                           QStringLiteral("No se encuentra el Artículo ") + articulo + QStringLiteral(" en el catálogo ") +
                               catalogo,
                           QStringLiteral("Vincular Ventaja"));
        linea = 9;
        // A link is inserted as asked; the assembly reads the links without repeats.
        cn->Sql = QStringLiteral("insert into articulo_ventaja (idcatalogo, idarticulo, ventaja) values (?, ?, ?)");
        // The advantage is added to the visible list only when the insert affected a row.
        if (cn->Ejecutar({catalogo, articulo, ventaja}) > 0) lstVentajasAsociadas->addItem(ventaja);
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Seccion(e, QStringLiteral("FrmCatArticulos.AgregarVentaja"), linea),
                       UiHost::vbOKOnly);
    }
}

bool FrmCatArticulos::EliminarVentajaAsociada(const QString& catalogo, const QString& articulo,
                                              const QString& ventaja) {
    try {
        // Any empty part returns false at once, without asking the user.
        if (catalogo.isEmpty() || articulo.isEmpty() || ventaja.isEmpty()) return false;
        if (UiHost::MsgBox(QStringLiteral("Confirma eliminar la ventaja ") + ventaja +
                               QStringLiteral(" asociada al articulo ") + articulo + QStringLiteral(" del catálogo ") +
                               catalogo + QStringLiteral("?"),
                           UiHost::vbYesNo | UiHost::vbQuestion) != UiHost::vbYes)
            return false;
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("CATALOGOS"));
        cn->Sql = QStringLiteral("delete from articulo_ventaja where idcatalogo = ? and idarticulo = ? and ventaja = ?");
        // True only when a row was deleted. That is what lets lstVentajasAsociadas_KeyDown drop
        // the item from the list.
        return cn->Ejecutar({catalogo, articulo, ventaja}) > 0;
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Seccion(e, QStringLiteral("FrmCatArticulos.EliminarVentajaAsociada"), 3),
                       UiHost::vbOKOnly);
        return false;
    }
}

long FrmCatArticulos::ArmarArrayConArticulosSeleccionados(QStringList& articulos) {
    // The model's rows are walked in their current order, so the codes follow the sorted list. The
    // count returned is the number of selected rows found.
    articulos.clear();
    const QItemSelectionModel* seleccion = LstArticulos->selectionModel();
    for (int i = 0; i < modeloArticulos->filas(); ++i)
        if (seleccion->isRowSelected(i, {})) articulos << modeloArticulos->texto(i, 0);
    return articulos.size();
}

void FrmCatArticulos::CambiarCatalogoByArticulosSeleccionados() {
    // linea follows the steps: 2 after the target is chosen, 3 after the selection is read, 4
    // before the move, 5 before the reload.
    int linea = 1;
    try {
        CatalogoRec destino;
        articulos_->ElegirCatalogo(destino);
        // No target chosen: nothing to ask.
        if (Texto::Trim(destino.idcatalogo).isEmpty()) return;
        linea = 2;
        const QString origen = TxtIdCatalogo->text();
        QStringList articulos;
        // The selection is read after the chooser closes, so it is the one the user sees when
        // asked to confirm.
        const long cantidad = ArmarArrayConArticulosSeleccionados(articulos);
        linea = 3;
        if (UiHost::MsgBox(QStringLiteral("¿Confirma cambiar ") + QString::number(cantidad) +
                               QStringLiteral(" articulos seleccionados del catálogo [ ") + origen +
                               QStringLiteral(" ] al catálogo [ ") + destino.idcatalogo + QStringLiteral(" ]?"),
                           UiHost::vbYesNo | UiHost::vbQuestion) != UiHost::vbYes)
            return;
        linea = 4;
        // With nothing selected, the confirmation is still asked but nothing moves. The reload
        // below still runs.
        if (cantidad > 0) Global::CambiarCatalogoByArticulos(origen, destino.idcatalogo, articulos);
        linea = 5;
        // A simulated Enter on the catalogue box reloads the source catalogue's description and
        // list, so moved articles drop out of it.
        int enter = VbKeys::vbKeyReturn;
        TxtIdCatalogo_KeyDown(enter, 0);
    } catch (const AppError& e) {
        UiHost::MsgBox(
            ErrorReport::Seccion(e, QStringLiteral("FrmCatArticulos.CambiarCatalogoByArticulosSeleccionados"), linea),
            UiHost::vbOKOnly);
    }
}

void FrmCatArticulos::cmdAgregarVentaja_Click() {
    // Links are added only in list mode, to the article whose code is in the code box.
    if (modo_ == 2) {
        AgregarVentaja(TxtIdCatalogo->text(), TxtCatalogo->text());
        return;
    }
    UiHost::MsgBox(QStringLiteral("Solo se puede vincular ventajas a articulos ya existentes.\nPara modificar un "
                                  "articulo debe presionar F9."),
                   UiHost::vbExclamation);
}

void FrmCatArticulos::lstVentajasAsociadas_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode != VbKeys::vbKeyDelete) return;
    // Delete is swallowed even when nothing is removed, so it never reaches the list widget.
    KeyCode = 0;
    if (lstVentajasAsociadas->count() == 0 || modo_ != 2) return;
    QListWidgetItem* actual = lstVentajasAsociadas->currentItem();
    // Only a current item that is also selected is offered. Otherwise the empty advantage makes
    // EliminarVentajaAsociada return false without asking.
    const QString ventaja = actual && actual->isSelected() ? actual->text() : QString();
    // The item leaves the list only after its row was deleted.
    if (EliminarVentajaAsociada(TxtIdCatalogo->text(), TxtCatalogo->text(), ventaja))
        delete lstVentajasAsociadas->takeItem(lstVentajasAsociadas->row(actual));
}

void FrmCatArticulos::tlbMenu_ButtonClick(int boton) {
    // Only button 2, the move action, does anything.
    if (boton == 2) CambiarCatalogoByArticulosSeleccionados();
}

void FrmCatArticulos::tlbMenu_ButtonMenuClick(int indice) {
    // ocupado_ stops a second report from starting while one runs. It is cleared after each
    // report, including one whose error was caught.
    if (ocupado_) return;
    ocupado_ = true;
    try {
        UiKit::Toolbox local;
        // Without the shared toolbox, a local one asks for the article code or the position.
        UiKit::Toolbox& caja = Global::gToolbox ? *Global::gToolbox : local;
        const LicenciaNoAutomatica::Progreso progreso{ProgressBarReportesCatalogo, labelPorcentaje};
        if (indice == 1) {
            QString catalogo = TxtIdCatalogo->text();
            LicenciaNoAutomatica::generar_Reporte_LNAPI_porCodigoCatalogo(catalogo, progreso);
        } else if (indice == 2) {
            QString articulo = caja.ExInputBox(QStringLiteral("Buscar en TODOS los catálogos por código de artículo"),
                                               QStringLiteral("Ingrese el código de artículo (completo) a buscar:"),
                                               50, QStringLiteral("2"), QString(), false);
            LicenciaNoAutomatica::generar_Reporte_LNAPI_porCodigoArticulo(articulo, progreso);
        } else if (indice == 3) {
            QString posicion =
                caja.ExInputBox(QStringLiteral("Buscar en TODOS los catálogos por posición arancelaria"),
                                QStringLiteral("Ingrese la posición arancelaria (completa o incompleta) a buscar:"), 15,
                                QStringLiteral("2"), QString(), false);
            // Commas become points before the length test. Example: "8471," becomes "8471.", which
            // has 5 characters and runs.
            posicion.replace(QLatin1Char(','), QLatin1Char('.'));
            if (posicion.size() >= 5)
                LicenciaNoAutomatica::generar_Reporte_LNAPI_porNCM(posicion, progreso);
            else
                UiHost::MsgBox(QStringLiteral("Ingrese al menos 5 caracteres"), UiHost::vbCritical);
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Procedimiento(e, QStringLiteral("tlbMenu_ButtonMenuClick"),
                                                  QStringLiteral("FrmCatArticulos")),
                       UiHost::vbOKOnly);
    }
    ocupado_ = false;
}

void FrmCatArticulos::abrirFiltro() {
    // The filter refills modeloArticulos directly and lives only while it is shown modally.
    FrmArticulos filtro(TxtIdCatalogo->text(), modeloArticulos, this);
    UiHost::MostrarModal(filtro);
}

void FrmCatArticulos::AgregarArticuloEx(bool nuevo, short mantener) {
    // The code, a position of exactly 15 characters, the unit and a numeric unit value are checked
    // first. Then the suffix check runs, and an article built from the boxes is saved. nuevo comes
    // from load mode; mantener 1 keeps the boxes filled after a successful save.
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        articulos_->Conectar(Global::gDAM.get());
        if (Texto::Trim(TxtCatalogo->text()).isEmpty()) {
            UiHost::MsgBox(QStringLiteral("Debe ingresar un Nombre o Código de Articulo"), UiHost::vbInformation);
            TxtCatalogo->setFocus();
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        // Fifteen is the length formatearPosicion produces: 12 digits become 4+1+2+1+2+1+4
        // characters.
        if (Texto::Trim(TxtPosicion->text()).size() != 15) {
            UiHost::MsgBox(QStringLiteral("Debe ingresar una POSICION del Nomenclador"), UiHost::vbInformation);
            TxtPosicion->setFocus();
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        if (Texto::Trim(TxtUnidad->text()).isEmpty()) {
            UiHost::MsgBox(QStringLiteral("Debe ingresar el Codigo de UNIDAD"), UiHost::vbExclamation);
            TxtUnidad->setFocus();
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        double unitario = 0;
        // A blank unit value is written back as 0, and 0 is saved.
        if (Texto::Trim(TxtUnitario->text()).isEmpty()) {
            TxtUnitario->setText(QStringLiteral("0"));
        } else if (!ValueKit::Coercer::LeerNumero(TxtUnitario->text(), unitario)) {
            UiHost::MsgBox(QStringLiteral("Debe ingresar un valor numeric en el campo VALOR UNITARIO"),
                           UiHost::vbExclamation);
            TxtUnitario->setFocus();
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }

        // The suffix check asks for the position's suffixes again.
        QString posicion = TxtPosicion->text();
        QString sufijos = txtSufijos->text();
        QString articulo = TxtCatalogo->text();
        QString dato = ControlTag::Tag(TxtDescCatalogo);
        // The check gets mode 1 and may change the four values passed by reference. Only its
        // result is used below.
        const QString resultado = VerificarSufijos(posicion, sufijos, 1, articulo, dato);
        if (resultado == Global::kErrorNcm) {
            TxtPosicion->setFocus();
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        // No suffixes (cancelled or failed): nothing is stored and the
        // stored suffixes stay; the check has already said why.
        if (resultado.isEmpty()) {
            TxtPosicion->setFocus();
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        // The suffixes the check returned are written back before the record reads them from the
        // box.
        txtSufijos->setText(resultado);

        ArticuloRec a;
        a.idcatalogo = TxtIdCatalogo->text();
        a.idarticulo = TxtCatalogo->text();
        a.descripcion = TxtArtDesc->toPlainText();
        a.ncm = TxtPosicion->text();
        a.sufijos = txtSufijos->text();
        a.idunidad = TxtUnidad->text();
        a.Idpais = TxtIdpais->text();
        a.estadomerc = TxtIdEstadoMercaderia->text();
        a.codigoean = TxtCodigoEAN->text();
        a.otros = txtOtros->text();
        a.preciounitario = unitario;
        double kg = 0;
        // A weight that cannot be read as a number is saved as 0, without any message.
        a.kgneto = ValueKit::Coercer::LeerNumero(txtKgUnitario->text(), kg) ? kg : 0;
        a.naladisa = Texto::Trim(TxtNaladisa->text());
        // Apostrophes in the MARIA description become spaces; this field and NALADISA are stored
        // trimmed.
        a.Descripcion_Maria = Texto::Trim(txtDescripcion_Maria->text()).replace(QLatin1Char('\''), QLatin1Char(' '));
        a.biendeuso = ckBiendeUso->isChecked() ? QStringLiteral("S") : QStringLiteral("N");

        bool guardado = false;
        articulos_->GuardarArticulo(a, nuevo, false, guardado);
        if (guardado) {
            // After a save the list is reloaded from the store, so a changed article's row shows
            // its new values.
            CargarArticulosbyCatalogo(TxtIdCatalogo->text());
            if (mantener != 1) {
                Global::LimpiarTextBoxes(this);
                TxtCatalogo->clear();
            }
            TxtCatalogo->setFocus();
        } else {
            // UltimoMotivo gives the store's reason for not saving.
            UiHost::MsgBox(QStringLiteral("No se grabó el artículo: ") + articulos_->UltimoMotivo(),
                           UiHost::vbExclamation);
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::ConEtiqueta(QStringLiteral("[ARTICULOS.AGREGAR]"), e), UiHost::vbOKOnly);
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

bool FrmCatArticulos::EliminarArticulo(const QString& catalogo, const QString& articulo) {
    UiHost::MousePointer(UiHost::vbHourglass);
    bool resultado = false;
    try {
        // A blank catalogue or code is refused before any confirmation is asked.
        if (Texto::Trim(catalogo).isEmpty() || Texto::Trim(articulo).isEmpty()) {
            UiHost::MsgBox(QStringLiteral("Falta parametros.!"), UiHost::vbExclamation);
        } else if (UiHost::MsgBox(QStringLiteral("Confirma eliminar el articulo: ") + articulo +
                                      QStringLiteral(" del catalogo: ") + catalogo,
                                  UiHost::vbYesNo | UiHost::vbQuestion) == UiHost::vbYes) {
            // resultado is set by BorrarArticulo. LstArticulos_KeyDown reloads the list only when
            // it is true.
            articulos_->BorrarArticulo(catalogo, articulo, resultado);
            if (!resultado)
                UiHost::MsgBox(QStringLiteral("No se eliminó el artículo: ") + articulos_->UltimoMotivo(),
                               UiHost::vbExclamation);
        }
    } catch (const AppError& e) {
        resultado = false;
        UiHost::MsgBox(ErrorReport::ConFuente(e, QStringLiteral(" - source quenda.frmcatarticulos.eliminararticulo::")),
                       UiHost::vbCritical);
    }
    UiHost::MousePointer(UiHost::vbArrow);
    return resultado;
}

void FrmCatArticulos::ImprimirCatalogo() {
    try {
        CatalogPrinter::App impresora;
        // The printer works on the same CATALOGOS connection as the rest of the window.
        impresora.LinkODB(Global::gDAM->getDataConnectionByEntity(QStringLiteral("CATALOGOS")));
        impresora.Mostrar();
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description, UiHost::vbCritical);
    }
}

QString FrmCatArticulos::ArticuloSeleccionado() const {
    // The current row, not the selection, gives the code. With no current row the code is empty.
    const QModelIndex i = LstArticulos->currentIndex();
    if (!i.isValid()) return {};
    return modeloArticulos->texto(i.row(), 0);
}

// ------------------------------------------------------------------ position

void FrmCatArticulos::formatearPosicion(bool& valida) {
    // Example: 847130000000 becomes 8471.30.00.0000. A 15-character text only has its commas
    // turned to points. Any other length, a dotted 12-character text included, is marked invalid
    // and left as it is.
    const QString t = Texto::Trim(TxtPosicion->text());
    valida = true;
    if (t.size() == 12 && !t.contains(QLatin1Char('.'))) {
        TxtPosicion->setText(t.mid(0, 4) + QLatin1Char('.') + t.mid(4, 2) + QLatin1Char('.') + t.mid(6, 2) +
                             QLatin1Char('.') + t.mid(8, 4));
    } else if (t.size() == 15) {
        QString p = TxtPosicion->text();
        TxtPosicion->setText(p.replace(QLatin1Char(','), QLatin1Char('.')));
    } else {
        valida = false;
    }
}

// ------------------------------------------------------------------ handlers

void FrmCatArticulos::Form_KeyDown(int& KeyCode, int /*Shift*/) {
    // While a report runs, every key that reaches the window is swallowed.
    if (ocupado_) {
        KeyCode = 0;
        return;
    }
    switch (KeyCode) {
    case VbKeys::vbKeyF9:
        KeyCode = 0;
        // In load mode F9 enters list mode; in list mode it returns to load mode.
        Modificar(modo_ == 1);
        break;
    case VbKeys::vbKeyF11:
        KeyCode = 0;
        ImprimirCatalogo();
        break;
    case VbKeys::vbKeyEscape:
        KeyCode = 0;
        Descargar();
        break;
    default:
        break;
    }
}

void FrmCatArticulos::TxtIdCatalogo_KeyDown(int& KeyCode, int /*Shift*/) {
    // F6 opens the catalogue chooser, and Enter takes the typed catalogue.
    if (KeyCode == VbKeys::vbKeyF6) {
        KeyCode = 0;
        SeleccionarCatalogo();
    } else if (KeyCode == VbKeys::vbKeyReturn) {
        const QString catalogo = TxtIdCatalogo->text();
        // Enter on a blank catalogue does nothing.
        if (Texto::Trim(catalogo).isEmpty()) return;
        try {
            // The typed catalogue's description and datum, as a choice from the list gives them.
            TxtDescCatalogo->setText(articulos_->DescripcionCatalogo(catalogo));
            ControlTag::SetTag(TxtDescCatalogo, articulos_->DatoCatalogo(catalogo));
        } catch (const AppError& e) {
            UiHost::MsgBox(ErrorReport::ConFuente(e, QStringLiteral(" - seccion Quenda.frmcatarticulos.CargarArticulosbyCatalogo::")),
                           UiHost::vbCritical);
        }
        // The list loads even when the description lookup failed and was reported.
        CargarArticulosbyCatalogo(catalogo);
    }
}

void FrmCatArticulos::TxtIdCatalogo_Change() {
    // Clearing the catalogue also empties the list and locks the code box.
    if (Texto::Trim(TxtIdCatalogo->text()).isEmpty()) {
        TxtCatalogo->setEnabled(false);
        modeloArticulos->limpiar();
    } else {
        TxtCatalogo->setEnabled(true);
    }
}

void FrmCatArticulos::TxtCatalogo_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode == VbKeys::vbKeyF6) {
        KeyCode = 0;
        // F6 in the code box opens the filter on the current catalogue. Enter looks up the typed
        // code, and an empty code opens the pick list.
        abrirFiltro();
    } else if (KeyCode == VbKeys::vbKeyReturn) {
        QString codigo = TxtCatalogo->text();
        BuscarArticuloSobreCat(TxtIdCatalogo->text(), codigo, 0);
    }
}

void FrmCatArticulos::TxtPosicion_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode == VbKeys::vbKeyReturn) {
        bool valida = false;
        formatearPosicion(valida);
        // An invalid position beeps, and its Enter is marked as handled so that no later handling
        // sees it.
        if (!valida) {
            QApplication::beep();
            KeyCode = 0;
        }
    } else if (KeyCode == VbKeys::vbKeyF6) {
        KeyCode = 0;
        // Commas become points even when the box is then left unformatted.
        QString p = TxtPosicion->text();
        TxtPosicion->setText(p.replace(QLatin1Char(','), QLatin1Char('.')));
        if (!Texto::Trim(TxtPosicion->text()).isEmpty()) {
            bool valida = false;
            formatearPosicion(valida);
        }
        // The browser clears its results, searches the box's text and opens in every case.
        if (!FrmPosicion::Elegir(this, TxtPosicion->text())) return;
        LbLapi->setVisible(Global::gPosicionPoseeLAPI);
        TxtPosicion->setText(Texto::Trim(Global::gPosicionSeleccionada));
        // A new position clears the suffixes, so the save's suffix check starts from none.
        txtSufijos->clear();
    }
}

void FrmCatArticulos::TxtUnidad_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode != VbKeys::vbKeyF6) return;
    KeyCode = 0;
    QString codigo = TxtUnidad->text(), descripcion, extra;
    // The chosen code replaces the box only when it is non-blank and differs from it.
    Global::CargarLista(QStringLiteral("UNIDADES"), codigo, descripcion, extra);
    if (!Texto::Trim(codigo).isEmpty() && codigo != TxtUnidad->text()) TxtUnidad->setText(codigo);
}

void FrmCatArticulos::TxtIdpais_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode != VbKeys::vbKeyF6) return;
    KeyCode = 0;
    QString descripcion, extra;
    Global::CargarListaDeCaja(TxtIdpais, descripcion, extra);
}

void FrmCatArticulos::TxtIdEstadoMercaderia_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode == VbKeys::vbKeyF6) {
        KeyCode = 0;
        QString codigo = TxtIdEstadoMercaderia->text(), descripcion, extra;
        Global::CargarLista(QStringLiteral("ESTADOMERCADERIA"), codigo, descripcion, extra);
        // Any different code replaces the box, including a blank one.
        if (codigo != TxtIdEstadoMercaderia->text()) TxtIdEstadoMercaderia->setText(codigo);
    } else if (KeyCode == VbKeys::vbKeyReturn) {
        // Enter here saves; it never moves on to the next box.
        KeyCode = 0;
        // A save started from list mode returns to list mode. That reselects the first row and
        // disables the boxes that editing had enabled.
        const bool modoLista = modo_ == 2;
        AgregarArticuloEx(modo_ == 1, chDatos->isChecked() ? 1 : 0);
        if (modoLista) {
            Modificar(true);
            LstArticulos->setFocus();
        }
    }
}

void FrmCatArticulos::LstArticulos_KeyDown(int& KeyCode, int /*Shift*/) {
    // With an empty list, the list's keys pass on untouched.
    if (modeloArticulos->filas() == 0) return;
    if (KeyCode == VbKeys::vbKeyReturn) {
        KeyCode = 0;
        // Enter loads the current row with editar 1, so its boxes become editable.
        QString codigo = ArticuloSeleccionado();
        BuscarArticuloSobreCat(TxtIdCatalogo->text(), codigo, 1);
    } else if (KeyCode == VbKeys::vbKeyDelete) {
        KeyCode = 0;
        // After a confirmed delete the list is reloaded and the boxes and suffixes are cleared.
        if (EliminarArticulo(TxtIdCatalogo->text(), ArticuloSeleccionado())) {
            CargarArticulosbyCatalogo(TxtIdCatalogo->text());
            Global::LimpiarTextBoxes(this);
            txtSufijos->clear();
        }
    } else if (KeyCode == VbKeys::vbKeyF6 && modo_ == 2) {
        KeyCode = 0;
        abrirFiltro();
    }
}

void FrmCatArticulos::LstArticulos_Click() {
    // A click loads the row only in list mode, and with editar 0, so the boxes stay disabled.
    if (modo_ != 2 || modeloArticulos->filas() == 0) return;
    QString codigo = ArticuloSeleccionado();
    BuscarArticuloSobreCat(TxtIdCatalogo->text(), codigo, 0);
}

void FrmCatArticulos::LstArticulos_ColumnClick(int columna) {
    // Every header click sorts ascending; clicking the same column again does not reverse it.
    modeloArticulos->sort(columna, Qt::AscendingOrder);
}

void FrmCatArticulos::TxtArtDesc_GotFocus() {
    // The flag is raised while the description box has focus and lowered in TxtArtDesc_LostFocus,
    // closeEvent and the destructor.
    Global::gNoNavegarConFlechas = true;
}

void FrmCatArticulos::TxtArtDesc_LostFocus() {
    Global::gNoNavegarConFlechas = false;
}

bool FrmCatArticulos::eventFilter(QObject* objeto, QEvent* evento) {
    // Focus changes are watched only on the description box.
    if (objeto == TxtArtDesc) {
        if (evento->type() == QEvent::FocusIn) TxtArtDesc_GotFocus();
        if (evento->type() == QEvent::FocusOut) TxtArtDesc_LostFocus();
    }
    if (evento->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    int code = VbKeys::KeyCode(k);
    const int shift = VbKeys::Shift(k);
    // Keys that VbKeys maps to 0 pass to the widget untouched.
    if (code == 0) return QWidget::eventFilter(objeto, evento);
    // The window sees F9, F11 and Escape first, then the box's own handler.
    Form_KeyDown(code, shift);
    if (code != 0) {
        if (objeto == TxtIdCatalogo)
            TxtIdCatalogo_KeyDown(code, shift);
        else if (objeto == TxtCatalogo)
            TxtCatalogo_KeyDown(code, shift);
        else if (objeto == TxtPosicion)
            TxtPosicion_KeyDown(code, shift);
        else if (objeto == TxtUnidad)
            TxtUnidad_KeyDown(code, shift);
        else if (objeto == TxtIdpais)
            TxtIdpais_KeyDown(code, shift);
        else if (objeto == TxtIdEstadoMercaderia)
            TxtIdEstadoMercaderia_KeyDown(code, shift);
        else if (objeto == LstArticulos)
            LstArticulos_KeyDown(code, shift);
        else if (objeto == lstVentajasAsociadas)
            lstVentajasAsociadas_KeyDown(code, shift);
    }
    // A key handled by either handler is consumed. Any other key goes on to the widget, since
    // QWidget::eventFilter returns false.
    return code == 0 ? true : QWidget::eventFilter(objeto, evento);
}

void FrmCatArticulos::keyPressEvent(QKeyEvent* evento) {
    // This covers keys that reach the window itself rather than one of the filtered widgets.
    int code = VbKeys::KeyCode(evento);
    Form_KeyDown(code, VbKeys::Shift(evento));
    if (code == 0) return;
    QWidget::keyPressEvent(evento);
}

void FrmCatArticulos::Descargar() {
    // Inside an MDI subwindow the frame is closed, so the frame does not stay behind empty;
    // otherwise the widget closes itself.
    QWidget* marco = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    marco->close();
}

void FrmCatArticulos::closeEvent(QCloseEvent* evento) {
    // A report that is running finishes first.
    if (ocupado_) {
        // Ignoring the event keeps the window open while ocupado_ is set.
        evento->ignore();
        return;
    }
    // Nothing is saved on closing; the store goes with the window.
    Global::gNoNavegarConFlechas = false;
    QWidget::closeEvent(evento);
}
