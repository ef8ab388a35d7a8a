/*
 * Runs the sub-item entry window for the interno the detail hub holds, one window at a time, kept
 * in unica. construir builds it from the kCajas, kFiltros and kPedidos tables, and Form_Load makes
 * the stock, supplies and reference-value components and fills the list. Every key reaches
 * eventFilter first, which hands it to Form_KeyDown, then to LstArticulos_KeyDown for the list,
 * then to the box's own KeyDown and KeyPress handlers through teclaEnCaja; a handler that zeroes
 * the code swallows the key. F9 switches between adding and modifying, the cmdModificar caption
 * holding the mode, and F11 or F12 saves in the current mode. Closing saves the default catalogue
 * and asks the hub to show its data again.
 */
#include "subitems/FrmSubItems.h"

#include "app/ClCntrl.h"
#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "app/clsToolTip.h"
#include "assembly/CorridaArmado.h"
#include "catalog/clArticulos.h"
#include "components/ReferenceValues.h"
#include "components/SupplyLedger.h"
#include "components/TempStock.h"
#include "components/UiKit.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "internos/FrmDetalleInterno.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "app/Mayusculas.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"
#include "subitems/ModeloSubItems.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The single open window; as a QPointer it reads null once the window is deleted, which
// WA_DeleteOnClose brings after a close, so Instancia then builds a new one.
QPointer<FrmSubItems> unica;

const QString kApp = QStringLiteral("QUENDA");
const QString kInternos = QStringLiteral("INTERNOS");
// The cmdModificar caption doubles as the mode: kAgregando is shown while adding and names the
// switch to modifying, kModificando while modifying. Form_KeyDown, Grabar and cmdModificar_Click
// compare the caption with kAgregando.
const QString kAgregando = QStringLiteral("[F9] - Modificar SubItems");
const QString kModificando = QStringLiteral("Continuar Agregando");

// The columns every list statement returns.
const QString kColumnas = QStringLiteral(
    "select interno,estadomerc,sufijos,idpais,kgneto,id,ncm,idunidad,cantidad,preciounitario,fob,idarticulo,"
    "cancelaciones, itfiller, descripcion as descr, descripcion_maria, idcatalogo, naladisa, factura_nro "
    "from subitems as a ");

// The fixed conditions of the list filters. Typed texts are bound ("?").
struct Filtro {
    const char* entrada;
    const char* condicion; // after "where a.interno = ?"
    bool soloSql;          // runs only on the shared server database
};
// A filter's number is its index here: 0 shows all and 1-17 are the menu entries. kPedidos points
// at 7, 12, 13 and 17, the conditions holding a bound "?".
const Filtro kFiltros[] = {
    {"Mostrar Todo", "", false},
    {"Con Kilos", " and (kgneto>0)", false},
    {"Sin Kilos", " and (kgneto=0)", false},
    {"Con País de Origen", " and not (idpais = '' or idpais is null)", false},
    {"Sin País de Origen", " and (idpais = '' or idpais is null)", false},
    {"Con Estado de Mercadería", " and not (estadomerc = '' or estadomerc is null)", false},
    {"Sin Estado de Mercadería", " and (estadomerc = '' or estadomerc is null)", false},
    {"Por Posición", " and ncm like ?", false},
    {"Formato NCM Incorrecto", " and length(rtrim(ncm))<>15", false},
    {"Sin sufijos cargados", " and (sufijos='' or sufijos is null)", false},
    {"Cantidad Estadística 0", " and valorrelacionestadistica = 0", false},
    {"Con algún Sufijo sin valor", " and sufijos like '%()%'", true},
    {"Por País de Origen ...", " and idpais = ?", false},
    {"Por Descripción de Artículo", " and descripcion like ?", false},
    {"Con LAPI",
     " and not exists (select 1 from ncm where ncm.\"059\" = '' and "
     "a.ncm = ncm.\"001\" || '.' || ncm.\"002\" || ncm.\"003\")",
     true},
    {"Sin LAPI",
     " and exists (select 1 from ncm where ncm.\"059\" = '' and "
     "a.ncm = ncm.\"001\" || '.' || ncm.\"002\" || ncm.\"003\")",
     true},
    {"Posiciones NCM Inexistentes",
     " and not exists (select 1 from ncm where substr(a.ncm,1,10) = ncm.\"001\" and "
     "substr(a.ncm,12,3) = ncm.\"002\" and substr(a.ncm,length(a.ncm),1) = ncm.\"003\")",
     true},
    {"Sufijos conteniendo el texto...", " and sufijos like ?", true},
};

// The filters that ask for a text.
struct Pedido {
    int filtro;
    const char* titulo;
    const char* mensaje;
    int largo;
    const char* tipo;
    int minimo;
};
// largo is the longest text the input box takes and tipo goes to ExInputBox as given. A text
// shorter than minimo drops the query to filter 0.
const Pedido kPedidos[] = {
    {7, "Filtro por Posición ...", "Ingrese la posición arancelaria (completa o incompleta) a buscar:", 15, "2", 3},
    {12, "Filtro por País de Origen...", "Ingrese el codigo Maria del Pais de Origen", 3, "1", 1},
    {13, "Filtro por Descripción de artículos...", "Ingrese el texto a buscar en descripción de articulos", 255,
     "2", 4},
    {17, "Filtro por texto de sufijos...", "Ingrese el texto a buscar en los sufijos", 255, "2", 2},
};

// The entry boxes: tab index, name, caption beside it, section number
// (0 catalogue, 1 sub-item, 2 statistics, 3 specific duty, 4 countries,
// 5 kilos, 6 goods state, 7 cancellations, -1 outside), several lines and
// how many whole lines such a box shows.
struct Caja {
    // tab is stored in tabIndex_ and read by TabIndexDe and Form_Activate; the order of kCajas,
    // not tab, sets the focus chain built in construir.
    int tab;
    QLineEdit* FrmSubItems::*miembro;
    const char* nombre;
    const char* leyenda;
    int seccion;
    CajaMultilinea* FrmSubItems::*multilinea = nullptr; // instead of `miembro` for a box of several lines
    int lineas = 2;
};
// Tab 26 is absent here: construir inserts the capital-good selector at that place in the chain,
// between TxtInsumosTemp and txtCertOrig.
const Caja kCajas[] = {
    {0, &FrmSubItems::TxtIdCatalogo, "TxtIdCatalogo", "Catálogo", 0},
    {1, &FrmSubItems::txtIdArticulo, "txtIdArticulo", "Artículo", 0},
    {2, &FrmSubItems::txtOtros, "txtOtros", "Otros", 0},
    {3, nullptr, "TxtDescArticulos", "Descripción", 0, &FrmSubItems::TxtDescArticulos},
    {4, &FrmSubItems::txtKgUnitario, "txtKgUnitario", "Kg Neto Unit", 0},
    {5, nullptr, "txtDescripcionMaria", "Descripción (DJAI) MARIA", 0, &FrmSubItems::txtDescripcionMaria},
    {6, &FrmSubItems::TxtPosicion, "TxtPosicion", "Posición", 1},
    {7, nullptr, "txtSufijos", "Sufijos", 1, &FrmSubItems::txtSufijos},
    {8, nullptr, "txtNCMDesc", "Texto de Partida", 1, &FrmSubItems::txtNCMDesc, 3},
    {9, &FrmSubItems::TxtUnidad, "TxtUnidad", "Unidad Declarada", 1},
    {10, &FrmSubItems::TxtCantidad, "TxtCantidad", "Cantidad", 1},
    {11, &FrmSubItems::TxtUnitario, "TxtUnitario", "", 1},
    {12, &FrmSubItems::TxtFobTotal, "TxtFobTotal", "", 1},
    {13, &FrmSubItems::TxtValorsobreestadistica, "TxtValorsobreestadistica", "Estadística", 2},
    {14, &FrmSubItems::TxtDerEsp, "TxtDerEsp", "", 3},
    {15, &FrmSubItems::TxtNaladisa, "TxtNaladisa", "NALADISA", 1},
    {16, &FrmSubItems::TxtCodigoEAN, "TxtCodigoEAN", "Código EAN", -1},
    {17, &FrmSubItems::TxtIdpais, "TxtIdpais", "País de Origen", 4},
    {18, &FrmSubItems::txtIdPaisProc, "txtIdPaisProc", "País de Proc", 4},
    {19, &FrmSubItems::TxtKgNeto, "TxtKgNeto", "KG Neto", 5},
    {20, &FrmSubItems::TxtKgBruto, "TxtKgBruto", "KG Bruto", 5},
    {21, &FrmSubItems::TxtIdEstadoMercaderia, "TxtIdEstadoMercaderia", "Estado Mercadería", 6},
    {22, &FrmSubItems::TxtFiller, "TxtFiller", "Filler", 1},
    {23, &FrmSubItems::TxtCodProrrateo, "TxtCodProrrateo", "", 1},
    {24, &FrmSubItems::TxtInsumCons, "TxtInsumCons", "Ins Cons", -1},
    {25, &FrmSubItems::TxtInsumosTemp, "TxtInsumosTemp", "Ins.Temp", -1},
    {27, &FrmSubItems::txtCertOrig, "txtCertOrig", "Cert Orig", -1},
    {28, &FrmSubItems::TxtCanelaciones, "TxtCanelaciones", "Canc.:", 7},
    {29, &FrmSubItems::TxtCancCantidad, "TxtCancCantidad", "Cant.:", 7},
    {30, &FrmSubItems::txtNroItem, "txtNroItem", "Nro. Item:", 7},
    {31, &FrmSubItems::TxtNroSubitem, "TxtNroSubitem", "Nro. Subitem:", 7},
};

// The boxes linked to a control behaviour, in the order they are linked.
const char* const kEnlazadas[] = {
    "txtIdArticulo", "TxtIdCatalogo", "TxtPosicion", "TxtUnidad", "TxtCantidad", "TxtUnitario",
    "TxtFobTotal", "TxtValorsobreestadistica", "TxtIdpais", "TxtIdEstadoMercaderia", "TxtCodProrrateo",
    "TxtInsumCons", "TxtInsumosTemp", "TxtCanelaciones", "TxtCancCantidad", "txtNroItem", "TxtNroSubitem",
    "TxtDerEsp", "TxtDescArticulos", "TxtKgBruto", "TxtKgNeto", "TxtFiller", "txtOtros", "TxtCodigoEAN",
    "txtKgUnitario", "txtCertOrig", "txtDescripcionMaria", "txtIdPaisProc", "TxtNaladisa"};

// List column widths, in hundredths of a millimetre.
const int kAnchos[] = {882, 3422, 1235, 1764, 2117, 3000, 0, 3422, 2540};

// With no name the label keeps an empty object name; the plain captions made from kCajas are built
// that way.
QLabel* etiqueta(QWidget* duenio, const char* nombre, const QString& texto = QString()) {
    auto* l = new QLabel(texto, duenio);
    if (nombre) l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

// A code's description beside its box: it wraps in the room its row gives
// rather than widening the window past the main window's area, where the
// boxes would be pushed over their neighbours' captions.
QLabel* descripcion(QWidget* duenio, const char* nombre) {
    QLabel* l = etiqueta(duenio, nombre);
    l->setWordWrap(true);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

QGroupBox* seccion(QWidget* duenio, const char* nombre, const QString& titulo) {
    auto* c = new QGroupBox(titulo, duenio);
    c->setObjectName(QString::fromLatin1(nombre));
    // The grid becomes the group box's own layout; construir later casts each section's layout()
    // back to QGridLayout, which relies on this.
    new QGridLayout(c);
    return c;
}

void ponerColor(QLabel* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// Unreadable text counts as 0, so an empty label or box gives 0 rather than an error.
double numeroDe(const QString& texto) {
    double n = 0;
    return ValueKit::Coercer::LeerNumero(texto, n) ? n : 0;
}

} // namespace

// The two save hooks start empty. CrearReferenceValues is called on every Form_Load and may be
// replaced to supply another Lookup.
std::function<void(FrmSubItems&, int)> FrmSubItems::AlGrabarSubItems;
std::function<void(FrmSubItems&, int)> FrmSubItems::AlModificarSubItems;
std::function<std::unique_ptr<ReferenceValues::Lookup>()> FrmSubItems::CrearReferenceValues = [] {
    return std::make_unique<ReferenceValues::Lookup>();
};

// ------------------------------------------------------------------ creation

FrmSubItems* FrmSubItems::Instancia() {
    // The interno comes from the detail hub's tag when a hub exists; with no hub the window is
    // made for an empty interno.
    if (!unica) {
        FrmDetalleInterno* hub = FrmDetalleInterno::Existente();
        unica = new FrmSubItems(hub ? ControlTag::Tag(hub) : QString());
    }
    return unica;
}

FrmSubItems* FrmSubItems::Existente() {
    return unica;
}

FrmSubItems::FrmSubItems(const QString& interno) : interno_(interno) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FrmSubItems"));
    setWindowTitle(QStringLiteral("Carga de Sub-Items"));
    construir();
    Form_Load();
}

FrmSubItems::~FrmSubItems() {
    // Clears the pointer only if it still names this window, so a newer window made after this one
    // closed is kept.
    if (unica == this) unica = nullptr;
}

void FrmSubItems::construir() {
    auto* raiz = new QVBoxLayout(this);

    // Toolbar: filters, reports and bulk changes, the filter flag and the legend.
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("TMenuSub"));
    auto boton = [&](const char* nombre, const QString& texto, const QString& tip) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setText(texto);
        b->setToolTip(tip);
        // MenuButtonPopup keeps a click on the main part apart from opening the menu; btnFiltros
        // uses that click to show everything.
        b->setPopupMode(QToolButton::MenuButtonPopup);
        b->setMenu(new QMenu(b));
        barra->addWidget(b);
        return b;
    };
    btnFiltros = boton("btnFiltros", QStringLiteral("Filtros en Subitems      "),
                       QStringLiteral("Para aplicar diversos filtros a todos los Subitems"));
    btnReportes = boton("btnReportes", QStringLiteral("Reportes de Subitems"),
                        QStringLiteral("Genera Reportes de los Subitems que ve en pantalla"));
    btnUtilidades = boton("btnUtilidades", QStringLiteral("Utilidades para Subitems"),
                          QStringLiteral("Aplica cambios masivos en los Subitems cargados"));
    for (int i = 1; i <= 17; ++i)
        mnuFiltro[static_cast<size_t>(i)] =
            btnFiltros->menu()->addAction(QString::fromUtf8(kFiltros[i].entrada), this, [this, i] { Filtrar(i); });
    mnuFiltro[18] = btnFiltros->menu()->addAction(QStringLiteral("Mostrar Todo"), this, [this] { Filtrar(0); });
    connect(btnFiltros, &QToolButton::clicked, this, [this] { Filtrar(0); });
    btnReportes->menu()->addAction(QStringLiteral("Archivo (Detallado)"));
    btnReportes->menu()->addAction(QStringLiteral("Impresora (Resumido)"));
    for (const char* e : {"Establecer Kilos en cero", "Vaciar Pais Origen", "Vaciar Filler", "Establecer Filler",
                          "Vaciar Id Prorrateo", "Convertidor de Unidades", "Establecer País de Origen",
                          "Establecer País de Procedencia"}) {
        QAction* a = btnUtilidades->menu()->addAction(QString::fromUtf8(e));
        // The converter entry is found by its text, left disabled and kept in mnuConvertidor.
        if (QByteArray(e) == "Convertidor de Unidades") {
            a->setEnabled(false);
            mnuConvertidor = a;
        }
    }
    conectarUtilidades();
    lbFiltro = etiqueta(this, "lbFiltro", QStringLiteral("Filtro Activado"));
    ponerColor(lbFiltro, Qt::red);
    lbFiltro->setVisible(false);
    Label29 = etiqueta(this, "Label29", QStringLiteral("[F9] Modificar - [F11] / [F12] Grabar"));
    auto* tira = new QHBoxLayout;
    tira->addWidget(barra);
    tira->addWidget(lbFiltro);
    tira->addStretch();
    tira->addWidget(Label29);
    raiz->addLayout(tira);

    // Sections and boxes, compact enough for the list to show inside the main window's area.
    FramCatalogo = seccion(this, "FramCatalogo", QString());
    Frame2 = seccion(this, "Frame2", QStringLiteral("Sub-Item"));
    FramEstadistica = seccion(this, "FramEstadistica", QString());
    FramDerEsp = seccion(this, "FramDerEsp", QStringLiteral("Derecho Especifco"));
    FramPais = seccion(this, "FramPais", QStringLiteral("Pais Orígen"));
    FramInsumos = seccion(this, "FramInsumos", QStringLiteral("Kilos"));
    FramestadoMercaderia = seccion(this, "FramestadoMercaderia", QStringLiteral("Estado de Mercaderia"));
    FramCanc = seccion(this, "FramCanc", QStringLiteral("Cancelaciones"));
    auto* fuera = new QWidget(this);
    auto* fueraGrid = new QGridLayout(fuera);
    // Indexed by Caja::seccion, so a box with seccion 2 goes to FramEstadistica; -1 sends it to
    // fuera.
    QGroupBox* secciones[] = {FramCatalogo, Frame2, FramEstadistica, FramDerEsp,
                              FramPais, FramInsumos, FramestadoMercaderia, FramCanc};
    // fuera is in the list so its grid gets the same tight margins and spacing as the sections.
    for (QWidget* w : {static_cast<QWidget*>(fuera), static_cast<QWidget*>(FramCatalogo),
                       static_cast<QWidget*>(Frame2), static_cast<QWidget*>(FramEstadistica),
                       static_cast<QWidget*>(FramDerEsp), static_cast<QWidget*>(FramPais),
                       static_cast<QWidget*>(FramInsumos), static_cast<QWidget*>(FramestadoMercaderia),
                       static_cast<QWidget*>(FramCanc)}) {
        auto* g = static_cast<QGridLayout*>(w->layout());
        g->setContentsMargins(4, 2, 4, 2);
        g->setVerticalSpacing(2);
    }

    // Labels beside the boxes: captions that are controls of their own, and descriptions.
    opFobUnitario = new QRadioButton(QStringLiteral("Unitario"), Frame2);
    opFobUnitario->setObjectName(QStringLiteral("opFobUnitario"));
    opFobTotal = new QRadioButton(QStringLiteral("FOB Total"), Frame2);
    opFobTotal->setObjectName(QStringLiteral("opFobTotal"));
    LbProrrateo = etiqueta(Frame2, "LbProrrateo", QStringLiteral("Id de Prorrateo"));
    LbDeresp = etiqueta(FramDerEsp, "LbDeresp", QStringLiteral("Derecho Específico"));
    LbDescCatalogo = etiqueta(FramCatalogo, "LbDescCatalogo");
    // A long catalogue description is cut at a fixed width: the window keeps its width.
    LbDescCatalogo->setMaximumWidth(LbDescCatalogo->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 16);
    LbDescUnidad = descripcion(Frame2, "LbDescUnidad");
    LbCodigoEstadistica = etiqueta(FramEstadistica, "LbCodigoEstadistica");
    LbEstadisticaDescripcion = descripcion(FramEstadistica, "LbEstadisticaDescripcion");
    LbIdDerEsp = etiqueta(FramDerEsp, "LbIdDerEsp");
    LbDerEspDesc = descripcion(FramDerEsp, "LbDerEspDesc");
    TxtdescPais = descripcion(FramPais, "TxtdescPais");
    TxtdescPaisProc = descripcion(FramPais, "TxtdescPaisProc");
    TxtDescMercaderia = descripcion(FramestadoMercaderia, "TxtDescMercaderia");
    // These boxes take a control as caption instead of a plain label. Only a QLabel caption gets
    // the box as buddy, so the two radio buttons carry none.
    const std::map<QString, QWidget*> leyendas = {{QStringLiteral("TxtUnitario"), opFobUnitario},
                                                 {QStringLiteral("TxtFobTotal"), opFobTotal},
                                                 {QStringLiteral("TxtCodProrrateo"), LbProrrateo},
                                                 {QStringLiteral("TxtDerEsp"), LbDeresp}};
    // Descriptions shown in the third cell of a box's row; statistics and specific duty show a
    // code label followed by a wrapping text.
    const std::map<QString, std::vector<QLabel*>> descripciones = {
        {QStringLiteral("TxtIdCatalogo"), {LbDescCatalogo}},
        {QStringLiteral("TxtUnidad"), {LbDescUnidad}},
        {QStringLiteral("TxtValorsobreestadistica"), {LbCodigoEstadistica, LbEstadisticaDescripcion}},
        {QStringLiteral("TxtDerEsp"), {LbIdDerEsp, LbDerEspDesc}},
        {QStringLiteral("TxtIdpais"), {TxtdescPais}},
        {QStringLiteral("txtIdPaisProc"), {TxtdescPaisProc}},
        {QStringLiteral("TxtIdEstadoMercaderia"), {TxtDescMercaderia}}};

    // Each section lays its boxes out in rows of one pair (caption, box,
    // description); the sub-item section and the boxes outside the sections
    // in rows of two and five pairs.
    std::map<QWidget*, int> puestos;
    std::vector<QWidget*> orden;
    for (const Caja& c : kCajas) {
        QWidget* duenio = c.seccion >= 0 ? static_cast<QWidget*>(secciones[c.seccion]) : fuera;
        auto* grid = static_cast<QGridLayout*>(duenio->layout());
        // Pairs per row: 2 in the sub-item section, 5 outside the sections, 1 elsewhere; each pair
        // takes three grid columns (caption, box, description).
        const int pares = duenio == Frame2 ? 2 : duenio == fuera ? 5 : 1;
        QWidget* caja;
        if (c.multilinea) {
            auto* m = new CajaMultilinea(duenio, c.lineas);
            this->*c.multilinea = m;
            caja = m;
        } else {
            auto* l = new QLineEdit(duenio);
            this->*c.miembro = l;
            caja = l;
        }
        const QString nombre = QString::fromLatin1(c.nombre);
        caja->setObjectName(nombre);
        tabIndex_[caja] = c.tab;
        const int puesto = puestos[duenio]++;
        // Example: the fourth box placed in Frame2 has puesto 3, so fila is 3/2 = 1 and columna is
        // (3%2)*3 = 3. Its caption goes in column 3, the box in 4 and its description in 5.
        const int fila = puesto / pares, columna = (puesto % pares) * 3;
        const auto ley = leyendas.find(nombre);
        QWidget* leyenda = ley != leyendas.end() ? ley->second : etiqueta(duenio, nullptr, QString::fromUtf8(c.leyenda));
        if (auto* l = qobject_cast<QLabel*>(leyenda)) l->setBuddy(caja);
        grid->addWidget(leyenda, fila, columna);
        grid->addWidget(caja, fila, columna + 1);
        const auto desc = descripciones.find(nombre);
        if (desc != descripciones.end()) {
            auto* fila2 = new QHBoxLayout;
            // A wrapping description takes the rest of the row.
            bool ocupa = false;
            for (QLabel* l : desc->second) {
                const bool envuelve = l->wordWrap();
                fila2->addWidget(l, envuelve ? 1 : 0);
                ocupa = ocupa || envuelve;
            }
            // When no label wraps, the stretch keeps the fixed-width labels at the left of the
            // cell.
            if (!ocupa) fila2->addStretch();
            grid->addLayout(fila2, fila, columna + 2);
        }
        // orden keeps kCajas order for the tab chain set below.
        orden.push_back(caja);
    }
    auto* g2 = static_cast<QGridLayout*>(Frame2->layout());
    LbLapi = etiqueta(Frame2, "LbLapi", QStringLiteral("Posee LAPI"));
    LbREINT = etiqueta(Frame2, "LbREINT", QStringLiteral("Reintegros"));
    lbSegElect = etiqueta(Frame2, "lbSegElect", QStringLiteral("Seguridad Eléctrica"));
    lbProhibicion = etiqueta(Frame2, "lbProhibicion", QStringLiteral("Prohibición"));
    auto* indicadores = new QHBoxLayout;
    // The frame's grid has no spacing; the marks shown together stay apart.
    indicadores->setSpacing(12);
    for (QLabel* l : {LbLapi, LbREINT, lbSegElect, lbProhibicion}) {
        ponerColor(l, Qt::red);
        indicadores->addWidget(l);
        l->setVisible(false);
    }
    indicadores->addStretch();
    // The marks take a new last row across six columns, the width of two caption-box-description
    // pairs.
    g2->addLayout(indicadores, g2->rowCount(), 0, 1, 6);
    cboBiendeUso = new QComboBox(fuera);
    cboBiendeUso->setObjectName(QStringLiteral("cboBiendeUso"));
    cboBiendeUso->addItems({QStringLiteral("S"), QStringLiteral("N")});
    // Starts with no choice, so neither S nor N is assumed.
    cboBiendeUso->setCurrentIndex(-1);
    {
        auto* l = etiqueta(fuera, nullptr, QStringLiteral("Bien de Uso"));
        l->setBuddy(cboBiendeUso);
        // The selector takes the next free pair in the fuera grid, after the boxes placed there,
        // in the same five-pair rows.
        const int puesto = puestos[fuera]++;
        fueraGrid->addWidget(l, puesto / 5, (puesto % 5) * 3);
        fueraGrid->addWidget(cboBiendeUso, puesto / 5, (puesto % 5) * 3 + 1);
    }
    // Index 26 of orden is txtCertOrig, so the selector is reached from TxtInsumosTemp and leads
    // on to txtCertOrig, filling the tab 26 gap in kCajas.
    orden.insert(orden.begin() + 26, cboBiendeUso);
    // Chains focus pairwise through orden, so Tab runs in kCajas order whatever the grid
    // placement.
    for (size_t i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
    // Hidden from the start; Form_Activate then hides their captions too, since each caption
    // follows its buddy's hidden state.
    for (QLineEdit* c : {TxtCanelaciones, TxtCancCantidad, txtNroItem, TxtNroSubitem}) {
        c->setVisible(false);
        c->setEnabled(false);
    }
    QPalette gris = txtNCMDesc->palette();
    gris.setColor(QPalette::Base, QColor(224, 224, 224));
    txtNCMDesc->setPalette(gris);
    // Lengths match what the boxes hold: a 15-character position like 0000.00.00.000W,
    // three-character country codes, a one-character goods state.
    TxtPosicion->setMaxLength(15);
    TxtIdpais->setMaxLength(3);
    txtIdPaisProc->setMaxLength(3);
    TxtIdEstadoMercaderia->setMaxLength(1);
    // Locked: the proration code is set with F6 and emptied with Delete only.
    TxtCodProrrateo->setReadOnly(true);
    QFont negrita = TxtPosicion->font();
    negrita.setBold(true);
    TxtPosicion->setFont(negrita);
    // A whole position shows in the box.
    TxtPosicion->setMinimumWidth(QFontMetrics(negrita).horizontalAdvance(QStringLiteral("0000.00.00.000W")) + 16);
    ControlTag::SetTag(TxtCodProrrateo, QStringLiteral("#F6"));
    ControlTag::SetTag(TxtIdpais, QStringLiteral("LL-PAIS"));
    ControlTag::SetTag(txtIdPaisProc, QStringLiteral("LL-PAIS"));
    for (QLineEdit* c : {TxtCantidad, TxtUnitario, TxtFobTotal, TxtValorsobreestadistica, TxtDerEsp, TxtKgNeto,
                         TxtKgBruto, txtKgUnitario})
        c->setAlignment(Qt::AlignRight);

    // Hidden: F9 reaches Form_KeyDown, which calls cmdModificar_Click directly.
    cmdModificar = new QPushButton(kAgregando, this);
    cmdModificar->setObjectName(QStringLiteral("cmdModificar"));
    cmdModificar->setVisible(false);
    connect(cmdModificar, &QPushButton::clicked, this, &FrmSubItems::cmdModificar_Click);
    Command1 = new QPushButton(QStringLiteral("[F11] Grabar Sin Mod. Sufijos"), FramCatalogo);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setVisible(false);
    Command2 = new QPushButton(QStringLiteral("[F12] Grabar y Mod. Sufijos"), FramCatalogo);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setVisible(false);
    // The save buttons go through Form_KeyDown as if F11 or F12 were pressed, so they keep the
    // keys' rules, such as F11 doing nothing while a row is chosen in the list.
    connect(Command1, &QPushButton::clicked, this, [this] {
        int k = VbKeys::vbKeyF11;
        Form_KeyDown(k, 0);
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        int k = VbKeys::vbKeyF12;
        Form_KeyDown(k, 0);
    });

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(FramCatalogo, 2);
    arriba->addWidget(Frame2, 3);
    raiz->addLayout(arriba);
    auto* medio = new QHBoxLayout;
    for (QGroupBox* s : {FramEstadistica, FramDerEsp, FramPais, FramInsumos, FramestadoMercaderia})
        medio->addWidget(s);
    raiz->addLayout(medio);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(fuera, 1);
    abajo->addWidget(FramCanc);
    raiz->addLayout(abajo);

    // The list: a model filled by one statement, sorted by the cells' text on a header click.
    modeloArticulos = new ModeloSubItems(this);
    ordenArticulos = new QSortFilterProxyModel(this);
    ordenArticulos->setSourceModel(modeloArticulos);
    LstArticulos = new QTreeView(this);
    LstArticulos->setObjectName(QStringLiteral("LstArticulos"));
    LstArticulos->setModel(ordenArticulos);
    LstArticulos->setRootIsDecorated(false);
    LstArticulos->setUniformRowHeights(true);
    LstArticulos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstArticulos->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstArticulos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column -1 as indicator leaves the rows in the statement's order until a header is clicked.
    LstArticulos->header()->setSortIndicator(-1, Qt::AscendingOrder);
    LstArticulos->setSortingEnabled(true);
    // Widths in hundredths of a millimetre become pixels as w * dpi / 2540; 882 at 96 dpi gives 33
    // pixels.
    const double ppp = logicalDpiX();
    for (int i = 0; i < 9; ++i)
        LstArticulos->setColumnWidth(i, static_cast<int>(kAnchos[i] * ppp / 2540.0));
    // The ordinal stays legible whatever the font.
    LstArticulos->setColumnWidth(0, std::max(LstArticulos->columnWidth(0),
                                             LstArticulos->fontMetrics().horizontalAdvance(QStringLiteral("00000"))));
    // The register column stays in the model but is not shown.
    LstArticulos->setColumnHidden(ModeloSubItems::kColumnaRegistro, true);
    // A mouse click loads the row (keyboard moves never do); a double click is Enter.
    connect(LstArticulos, &QAbstractItemView::clicked, this, [this] { LstArticulos_ItemClick(); });
    connect(LstArticulos, &QAbstractItemView::doubleClicked, this, [this] { LstArticulos_DblClick(); });
    // The list takes the window's spare height.
    raiz->addWidget(LstArticulos, 1);

    // Totals strip.
    auto* pie = new QHBoxLayout;
    LbTotal = etiqueta(this, "LbTotal");
    LbTotSubitems = etiqueta(this, "LbTotSubitems");
    lbDIF = etiqueta(this, "lbDIF");
    lbCant = etiqueta(this, "lbCant", QStringLiteral("0"));
    lbNet = etiqueta(this, "lbNet", QStringLiteral("0"));
    const std::pair<const char*, QLabel*> totales[] = {{"Carátula FOB Total:", LbTotal},
                                                       {"SubItems Cargados:", LbTotSubitems},
                                                       {"Diferencia:", lbDIF},
                                                       {"Cantidad Total:", lbCant},
                                                       {"Neto Total:", lbNet}};
    for (const auto& [leyenda, l] : totales) {
        pie->addWidget(etiqueta(this, nullptr, QString::fromUtf8(leyenda)));
        pie->addWidget(l);
    }
    pie->addStretch();
    raiz->addLayout(pie);
    // Rules are connected last, once every box and option they name exists.
    conectarReglas();
}

// ------------------------------------------------------------------ loading and activation

void FrmSubItems::Form_Load() {
    // Arrow keys move between fields again until a description box takes the focus (see alEntrar).
    Global::gNoNavegarConFlechas = false;
    // The stock, supplies and reference-value components are made anew; one
    // that cannot be made is simply absent and the Parts that use it report.
    Global::gTempStock.reset();
    Global::go_SupplyLedger.reset();
    try {
        if (Global::gCrearTempStock) Global::gTempStock = Global::gCrearTempStock();
    } catch (...) {
        Global::gTempStock.reset();
    }
    try {
        if (CorridaArmado::CrearLedger) Global::go_SupplyLedger = CorridaArmado::CrearLedger();
        // The ledger takes gRestarPerMer as it stands at load.
        if (Global::go_SupplyLedger) Global::go_SupplyLedger->Restar_PerMer = Global::gRestarPerMer;
    } catch (...) {
        Global::go_SupplyLedger.reset();
    }
    try {
        if (CrearReferenceValues) mReferenceValues = CrearReferenceValues();
        if (mReferenceValues) mReferenceValues->setDataAccess(Global::gDAM.get());
    } catch (...) {
        mReferenceValues.reset();
    }
    // paso records the last step reached; the load error message shows it to place the failure.
    int paso = 3;
    try {
        if (!mArticulos) {
            mArticulos = std::make_unique<clArticulos>();
            mArticulos->Conectar(Global::gDAM.get());
        }
        paso = 4;
        move(1, 1);
        paso = 5;
        Global::gMarcarCambiosCaratula = false;
        paso = 6;
        // Each box named in kEnlazadas gets its own ClCntrl, found by the object name construir
        // gave it, so these names must match kCajas.
        for (const char* nombre : kEnlazadas) {
            auto* o = new ClCntrl(this);
            o->sLinkText(findChild<QWidget*>(QString::fromLatin1(nombre)));
            controles_.push_back(o);
        }
        // The window sees every key before the focused control.
        for (QWidget* w : findChildren<QWidget*>())
            w->installEventFilter(this);
        paso = 7;
        Global::gIdSubItemModificar = QStringLiteral("0");
        Global::gAvisarDiferenciaSufijos = false;
        paso = 8;
        FramDerEsp->setVisible(false);
        LbDeresp->setVisible(false);
        paso = 9;
        // Mode 1 is adding, matching the kAgregando caption set in construir; cmdModificar_Click
        // sets 2 for modifying.
        mModo = 1;
        mGrabando = false;
        paso = 10;
        // Without the FOB-entry option both choices are cleared and disabled. With it, the stored
        // CARGASBTPOR flag picks unit price for "U" and FOB total for anything else, an empty
        // setting included.
        if (Global::gSbtFuncionCargaPor) {
            opFobTotal->setEnabled(true);
            opFobUnitario->setEnabled(true);
            Global::gCargaSbtPor = UserSettings::GetSetting(kApp, QStringLiteral("FLAGS"), QStringLiteral("CARGASBTPOR"));
            // Selecting an option runs its click rule, which stores the mode again.
            if (Global::gCargaSbtPor != QLatin1String("U")) {
                opFobTotal->setChecked(true);
                opFobTotal_Click();
            } else {
                opFobUnitario->setChecked(true);
                opFobUnitario_Click();
            }
        } else {
            opFobTotal->setChecked(false);
            opFobUnitario->setChecked(false);
            opFobTotal->setEnabled(false);
            opFobUnitario->setEnabled(false);
        }
        paso = 11;
        // The list is filled first, but its total is shown only after LbTotal holds the carátula
        // FOB, since MostrarTotales compares against that label.
        const double total = GetSubItemsOnListView();
        paso = 12;
        const QString catalogo = UserSettings::GetSetting(kApp, QStringLiteral("DEFAULT"), QStringLiteral("CATALOGO"));
        if (!catalogo.isEmpty()) {
            TxtIdCatalogo->setText(catalogo);
            int enter = VbKeys::vbKeyReturn;
            // A stored default catalogue is applied as if typed and confirmed with Enter; without
            // one the description box starts disabled.
            TxtIdCatalogo_KeyPress(enter);
        } else
            TxtDescArticulos->setEnabled(false);
        paso = 13;
        UiHost::MousePointer(UiHost::vbHourglass);
        paso = 14;
        auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
        cn->Sql = QStringLiteral("select idsubreg,fobdivisas,ONCCAHabilitado from caratula where interno = ?");
        EntityStore::Recordset rs;
        // With no carátula row LbTotal stays empty and reads as 0 in MostrarTotales, and
        // mEANHabilitado is not set here.
        if (cn->crearrs(rs, {interno_})) {
            LbTotal->setText(VbFormat::Formato(Global::gFormat->EsNumero(rs.Fields(QStringLiteral("fobdivisas"))),
                                               QStringLiteral("00.00")));
            auto sys = Global::gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
            sys->Sql = QStringLiteral("select item from EAN where subreg = ?");
            EntityStore::Recordset ean;
            mEANHabilitado =
                sys->crearrs(ean, {Global::gFormat->EsNull(rs.Fields(QStringLiteral("idsubreg"))).trimmed()});
        }
        paso = 15;
        MostrarTotales(total);
        paso = 17;
        // Filters marked soloSql are enabled only when the INTERNOS connection is tagged SQL.
        const bool sql = Global::gDAM->getDataConnectionTAG(kInternos) == QLatin1String("SQL");
        for (int i = 1; i <= 17; ++i)
            if (kFiltros[i].soloSql) mnuFiltro[static_cast<size_t>(i)]->setEnabled(sql);
        paso = 18;
        mEligiendoEnLista = false;
        UiHost::MousePointer(UiHost::vbArrow);
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" [Ventaja.Subitems.Load ] nro") +
                       QString::number(paso) + QStringLiteral(" ") + e.Description + QStringLiteral("\n") + e.Source);
        UiHost::MousePointer(UiHost::vbArrow);
    }
}

// The first show while the main window exists wraps the window in an MDI sub-window through
// FrmPrincipal::MostrarTarea. mostrando_ keeps a nested setVisible during that call from wrapping
// again, and once marco_ is set later shows take the plain path.
void FrmSubItems::setVisible(bool visible) {
    // Shown by the hub: inside the main window's area, at its top-left corner.
    if (visible && !mostrando_ && !marco_ && FrmPrincipal::Existente()) {
        mostrando_ = true;
        marco_ = FrmPrincipal::MostrarTarea(this);
        mostrando_ = false;
        // A framed window is activated through the MDI area rather than by WindowActivate, so
        // Form_Activate is tied to this sub-window's activation and also run once now.
        if (marco_) {
            marco_->move(0, 0);
            connect(marco_->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
                if (w && w == marco_) Form_Activate();
            });
            Form_Activate();
            return;
        }
    }
    const bool antes = isVisible();
    QWidget::setVisible(visible);
    // Unframed, Form_Activate runs when the window goes from hidden to shown; event() covers later
    // activations.
    if (visible && !antes && !marco_ && !mostrando_) Form_Activate();
}

bool FrmSubItems::event(QEvent* e) {
    // Only an unframed window reacts here; a framed one is handled by the subWindowActivated
    // connection.
    if (e->type() == QEvent::WindowActivate && !marco_) Form_Activate();
    return QWidget::event(e);
}

void FrmSubItems::Form_Activate() {
    // The carátula turns the tracking on when it is activated; edits here never mark the interno.
    Global::gMarcarCambiosCaratula = false;
    // The EAN box shows only when the sub-register query in Form_Load set mEANHabilitado.
    TxtCodigoEAN->setVisible(mEANHabilitado);
    // A caption goes with its box (the EAN box, the capital-good selector the hub may hide).
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy()) l->setVisible(!l->buddy()->isHidden());
    // The highest tab among visible boxes is worked out once; Form_Unload resets it to 0. The
    // hidden cancellation boxes (tabs 28-31) do not count, so the result is 27 while txtCertOrig
    // shows.
    if (mMaxTabIndex == 0)
        for (const auto& [caja, tab] : tabIndex_)
            if (caja->isVisibleTo(this)) mMaxTabIndex = std::max(mMaxTabIndex, tab);
}

// Boxes not in kCajas, such as the capital-good selector, give -1.
int FrmSubItems::TabIndexDe(const QWidget* caja) const {
    const auto it = tabIndex_.find(caja);
    return it == tabIndex_.end() ? -1 : it->second;
}

// ------------------------------------------------------------------ modes and keys

void FrmSubItems::cmdModificar_Click() {
    // Switching to modifying tints the list, locks catalogue and article, clears the boxes and
    // sends focus to the list so a row is chosen. Switching back clears the boxes and the marks,
    // hides the specific-duty section and returns focus to the article box, or to the position
    // when the catalogue section is hidden.
    if (cmdModificar->text() == kAgregando) {
        mModo = 2;
        cmdModificar->setText(kModificando);
        QPalette p = LstArticulos->palette();
        p.setColor(QPalette::Base, QColor(255, 224, 192));
        LstArticulos->setPalette(p);
        TxtIdCatalogo->setReadOnly(true);
        txtIdArticulo->setReadOnly(true);
        Global::HabilitarTextBoxes(this, false);
        mEligiendoEnLista = true;
        Global::LimpiarTextBoxes(this);
        txtSufijos->clear();
        mCargaDesdeInsumo = false;
        LstArticulos->setFocus();
    } else {
        mModo = 1;
        Global::LimpiarTextBoxes(this);
        txtSufijos->clear();
        for (QLabel* l : {LbLapi, LbREINT, lbSegElect, lbProhibicion})
            l->setVisible(false);
        LbIdDerEsp->clear();
        LbDerEspDesc->clear();
        FramDerEsp->setVisible(false);
        LbDeresp->setVisible(false);
        cmdModificar->setText(kAgregando);
        QPalette p = LstArticulos->palette();
        p.setColor(QPalette::Base, Qt::white);
        LstArticulos->setPalette(p);
        TxtIdCatalogo->setReadOnly(false);
        txtIdArticulo->setReadOnly(false);
        Global::HabilitarTextBoxes(this, true);
        mEligiendoEnLista = false;
        mCargaDesdeInsumo = false;
        if (FramCatalogo->isVisibleTo(this))
            txtIdArticulo->setFocus();
        else
            TxtPosicion->setFocus();
    }
}

void FrmSubItems::Form_KeyDown(int& KeyCode, int Shift) {
    // The mode is read once before any handling, so an F9 handled below changes it only for later
    // keys.
    const bool agregando = cmdModificar->text() == kAgregando;
    if (KeyCode == VbKeys::vbKeyF9) {
        mUltimaTecla = VbKeys::vbKeyF9;
        KeyCode = 0;
        cmdModificar_Click();
        return;
    }
    // This Ctrl combination opens the temporary-supplies picker only while adding; while modifying
    // it returns with the code untouched, so the key goes on to the list and box handlers.
    if (KeyCode == 73 && Shift == VbKeys::vbCtrlMask) {
        if (!agregando) return;
        KeyCode = 0;
        if (!Global::gTempStockInstalado)
            UiHost::MsgBox(QStringLiteral("INSUMOS TEMPORALES no habilitado"), UiHost::vbExclamation);
        else
            SelectINSUMOS();
        return;
    }
    // F12 saves with suffix mode 1 and F11 with mode 2; F11 is ignored while a row is being chosen
    // in the list, F12 is not.
    if (KeyCode == VbKeys::vbKeyF12 || (KeyCode == VbKeys::vbKeyF11 && !mEligiendoEnLista)) {
        const int modoSufijos = KeyCode == VbKeys::vbKeyF12 ? 1 : 2;
        KeyCode = 0;
        // mGrabando makes Grabar return at once while this save runs.
        mGrabando = true;
        if (agregando)
            GrabarSubItems(modoSufijos);
        else
            ModificarSubItems(modoSufijos);
        mGrabando = false;
        return;
    }
    // While choosing in the list only Escape acts here, going back to adding through the F9 path;
    // other keys are left to the list and box handlers.
    if (mEligiendoEnLista) {
        if (KeyCode == VbKeys::vbKeyEscape) {
            int f9 = VbKeys::vbKeyF9;
            Form_KeyDown(f9, 0);
            KeyCode = 0;
        }
        return;
    }
    switch (KeyCode) {
    case VbKeys::vbKeyUp:
        mUltimaTecla = VbKeys::vbKeyUp;
        break;
    case VbKeys::vbKeyTab:
    case VbKeys::vbKeyReturn:
    case VbKeys::vbKeyDown:
        mUltimaTecla = 0;
        break;
    case 80:
        if (Shift == VbKeys::vbAltMask) {
            KeyCode = 0;
            lpImprimir();
        }
        break;
    // Escape closes the window, asking first only while modifying; a No keeps the window, and
    // since the code is already zeroed the key is swallowed.
    case VbKeys::vbKeyEscape:
        KeyCode = 0;
        if (!agregando &&
            UiHost::MsgBox(QStringLiteral("Esta en modo edición desea salir"), UiHost::vbYesNo | UiHost::vbQuestion) !=
                UiHost::vbYes)
            return;
        mCargaDesdeInsumo = false;
        Descargar();
        break;
    default:
        break;
    }
}

// Saves with suffix mode 2, as F11 does, and does nothing while a key-driven save is running.
void FrmSubItems::Grabar() {
    if (mGrabando) return;
    if (cmdModificar->text() == kAgregando)
        GrabarSubItems(2);
    else
        ModificarSubItems(2);
}

// The tooltip object is made on first use and kept until Form_Unload deletes it; mTextoTip must
// hold the text before the call.
void FrmSubItems::MostrarTIP(QWidget* caja) {
    if (!mToolTip) mToolTip = new clsToolTip;
    if (!mToolTip->Create(this)) return;
    mToolTip->MaxTipWidth(240);
    mToolTip->DelayTime(2, 20000);
    mToolTip->AddTool(caja);
    mToolTip->ToolText(caja, mTextoTip);
}

bool FrmSubItems::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        // A key with no code of its own (punctuation) starts at 0: only a handler zeroing a code swallows it.
        const bool conCodigo = codigo != 0;
        Form_KeyDown(codigo, VbKeys::Shift(k));
        if (conCodigo && codigo == 0) return true;
        // The list's own handler sees only keys that Form_KeyDown left with a code.
        if (o == LstArticulos && codigo != 0) {
            LstArticulos_KeyDown(codigo, VbKeys::Shift(k));
            if (codigo == 0) return true;
        }
        // Last come the focused box's own KeyDown and KeyPress handlers.
        if (teclaEnCaja(w, k)) return true;
    } else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        // Focus taken by a message box, a pick list or another window is not the user moving in the window.
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) {
            // Focus the user moves onto the list puts the window into choosing mode.
            if (e->type() == QEvent::FocusIn && o == LstArticulos) mEligiendoEnLista = true;
            if (e->type() == QEvent::FocusIn) alEntrar(w);
            if (e->type() == QEvent::FocusOut) alSalir(w);
        }
    }
    return QWidget::eventFilter(o, e);
}

// ------------------------------------------------------------------ the boxes' own rules

void FrmSubItems::conectarReglas() {
    // Change rules run when the text really changes, typed or set by code; the
    // depth guard ends any chain of boxes following each other.
    auto regla = [this](QLineEdit* caja, void (FrmSubItems::*manejador)()) {
        connect(caja, &QLineEdit::textChanged, this, [this, manejador] {
            // A chain deeper than 16 rules stops: the text change is kept but its rule is skipped.
            if (reglasActivas_ > 16) return;
            ++reglasActivas_;
            (this->*manejador)();
            --reglasActivas_;
        });
    };
    regla(TxtIdCatalogo, &FrmSubItems::TxtIdCatalogo_Change);
    regla(TxtPosicion, &FrmSubItems::TxtPosicion_Change);
    regla(TxtKgNeto, &FrmSubItems::TxtKgNeto_Change);
    regla(TxtValorsobreestadistica, &FrmSubItems::TxtValorsobreestadistica_Change);
    regla(TxtDerEsp, &FrmSubItems::TxtDerEsp_Change);
    regla(TxtCantidad, &FrmSubItems::TxtCantidad_Change);
    regla(TxtFobTotal, &FrmSubItems::TxtFobTotal_Change);
    regla(TxtIdpais, &FrmSubItems::TxtIdpais_Change);
    regla(txtIdPaisProc, &FrmSubItems::txtIdPaisProc_Change);
    regla(TxtIdEstadoMercaderia, &FrmSubItems::TxtIdEstadoMercaderia_Change);
    connect(opFobTotal, &QRadioButton::clicked, this, &FrmSubItems::opFobTotal_Click);
    connect(opFobUnitario, &QRadioButton::clicked, this, &FrmSubItems::opFobUnitario_Click);
}

bool FrmSubItems::teclaEnCaja(QWidget* caja, QKeyEvent* tecla) {
    if (!caja) return false;
    using KeyDown = void (FrmSubItems::*)(int&, int);
    // Each box matches one KeyDown handler; it runs before any KeyPress handler, and a code it
    // zeroes ends the key there.
    const std::pair<QWidget*, KeyDown> bajadas[] = {
        {TxtIdCatalogo, &FrmSubItems::TxtIdCatalogo_KeyDown},
        {txtIdArticulo, &FrmSubItems::txtidarticulo_KeyDown},
        {TxtPosicion, &FrmSubItems::TxtPosicion_KeyDown},
        {TxtUnidad, &FrmSubItems::TxtUnidad_KeyDown},
        {TxtIdpais, &FrmSubItems::TxtIdpais_KeyDown},
        {txtIdPaisProc, &FrmSubItems::txtIdPaisProc_KeyDown},
        {TxtIdEstadoMercaderia, &FrmSubItems::TxtIdEstadoMercaderia_KeyDown},
        {TxtCodProrrateo, &FrmSubItems::TxtCodProrrateo_KeyDown},
        {cboBiendeUso, &FrmSubItems::cboBiendeUso_KeyDown},
    };
    int codigo = VbKeys::KeyCode(tecla);
    const bool conCodigo = codigo != 0;
    for (const auto& [control, manejador] : bajadas)
        if (control == caja) {
            (this->*manejador)(codigo, VbKeys::Shift(tecla));
            if (conCodigo && codigo == 0) return true;
        }
    // Keys that produce no character stop here and reach the box.
    int ascii = VbKeys::KeyAscii(tecla);
    if (ascii == 0) return false;
    if (caja == TxtIdCatalogo) TxtIdCatalogo_KeyPress(ascii);
    if (caja == TxtCodigoEAN) TxtCodigoEAN_KeyPress(ascii);
    if (caja == TxtPosicion) TxtPosicion_KeyPress(ascii);
    if (caja == TxtCantidad) TxtCantidad_KeyPress(ascii);
    if (caja == TxtUnitario) TxtUnitario_KeyPress(ascii);
    if (caja == TxtFobTotal) TxtFobTotal_KeyPress(ascii);
    // Enter in the window's last field saves; some fields then keep the key.
    for (QWidget* c : {static_cast<QWidget*>(TxtIdpais), static_cast<QWidget*>(TxtIdEstadoMercaderia),
                       static_cast<QWidget*>(TxtCodProrrateo)})
        if (c == caja) GrabarSiEsLaUltima(caja, ascii, false);
    for (QWidget* c : {TxtFiller, TxtKgBruto, TxtInsumCons, txtCertOrig})
        if (c == caja) GrabarSiEsLaUltima(caja, ascii, true);
    // A KeyPress handler that set ascii to 0 swallows the key.
    if (ascii == 0) return true;
    // Check letters are typed in capitals, the caret where it was.
    return caja == TxtPosicion && Global::TipearEnMayusculas(caja, tecla);
}

void FrmSubItems::alEntrar(QWidget* caja) {
    // Up and Down move between the lines of a description while it has the focus.
    if (caja == TxtDescArticulos || caja == txtDescripcionMaria) Global::gNoNavegarConFlechas = true;
}

// Leaving a box runs its LostFocus rule, if it has one, and gives the arrow keys back to field
// navigation after a description box.
void FrmSubItems::alSalir(QWidget* caja) {
    using LostFocus = void (FrmSubItems::*)();
    const std::pair<QWidget*, LostFocus> salidas[] = {
        {TxtUnidad, &FrmSubItems::TxtUnidad_LostFocus},
        {TxtValorsobreestadistica, &FrmSubItems::TxtValorsobreestadistica_LostFocus},
        {TxtCantidad, &FrmSubItems::TxtCantidad_LostFocus},
        {TxtUnitario, &FrmSubItems::TxtUnitario_LostFocus},
        {TxtFobTotal, &FrmSubItems::TxtFobTotal_LostFocus},
        {TxtNroSubitem, &FrmSubItems::TxtNroSubitem_LostFocus},
    };
    for (const auto& [control, manejador] : salidas)
        if (control == caja) (this->*manejador)();
    if (caja == TxtDescArticulos || caja == txtDescripcionMaria) Global::gNoNavegarConFlechas = false;
    // Leaving the list removes the highlight; its current row stays.
    if (caja == LstArticulos) LstArticulos->clearSelection();
}

// Restores the arrow pointer before the message; the section names the procedure under frmSubItems
// and the step reached.
void FrmSubItems::informarError(const AppError& e, const QString& procedimiento, int paso) {
    UiHost::MousePointer(UiHost::vbArrow);
    UiHost::MsgBox(ErrorReport::Seccion(e, QStringLiteral("frmSubItems.") + procedimiento, paso), UiHost::vbCritical);
}

// ------------------------------------------------------------------ closing

bool FrmSubItems::CerrarComoEscape() {
    // Escape while choosing in the list would only switch the mode: the hub
    // letting go of the interno asks to leave as Escape does in the boxes.
    QPointer<FrmSubItems> yo(this);
    // With choosing cleared, Escape takes the closing branch of Form_KeyDown rather than only
    // switching the mode back.
    const bool eligiendo = mEligiendoEnLista;
    mEligiendoEnLista = false;
    int k = VbKeys::vbKeyEscape;
    Form_KeyDown(k, 0);
    // A null yo means the window was already deleted during the Escape handling, which counts as
    // closed.
    if (!yo) return true;
    // When the user declined to leave, the choosing state is put back as it was.
    if (!descargando_) mEligiendoEnLista = eligiendo;
    // True only when Descargar ran, that is, when the window is closing.
    return descargando_;
}

void FrmSubItems::Descargar() {
    descargando_ = true;
    // A framed window closes its sub-window rather than itself.
    QWidget* w = marco_ ? static_cast<QWidget*>(marco_) : this;
    w->close();
}

// Saves the catalogue box's text as the default Form_Load reads next time, and refreshes the hub
// with its own interno.
void FrmSubItems::Form_Unload() {
    mReferenceValues.reset();
    UserSettings::SaveSetting(kApp, QStringLiteral("DEFAULT"), QStringLiteral("CATALOGO"),
                              TxtIdCatalogo->text().trimmed());
    mMaxTabIndex = 0;
    delete mToolTip;
    mToolTip = nullptr;
    if (auto* hub = FrmDetalleInterno::Existente()) hub->VerDatos(ControlTag::Tag(hub));
}

void FrmSubItems::closeEvent(QCloseEvent* e) {
    Form_Unload();
    // The pointer is dropped at close, before the deferred deletion, so Instancia makes a new
    // window even while this one is still being deleted.
    if (unica == this) unica = nullptr;
    e->accept();
}

// ------------------------------------------------------------------ list, totals and filters

void FrmSubItems::Filtrar(int numero) {
    // The choice lasts one refresh: GetRsSubtiems reads it and resets it to 0.
    mFiltroActivo = numero;
    GetSubItemsOnListView();
}

bool FrmSubItems::GetRsSubtiems(EntityStore::Recordset& rs) {
    try {
        // A number outside 1-17 means show all.
        int filtro = mFiltroActivo >= 1 && mFiltroActivo <= 17 ? mFiltroActivo : 0;
        QVariantList valores{interno_};
        for (const Pedido& p : kPedidos) {
            if (p.filtro != filtro) continue;
            QString texto = Global::gToolbox->ExInputBox(QString::fromUtf8(p.titulo), QString::fromUtf8(p.mensaje),
                                                         p.largo, QString::fromLatin1(p.tipo), QString(), false);
            // Too short a text cancels the filter: typing 84 for the position filter (minimum 3)
            // lists every sub-item and leaves the red flag hidden.
            if (texto.length() < p.minimo) {
                filtro = 0;
                break;
            }
            // Position matches from the start and description or suffix text anywhere; the country
            // code is bound as typed, with quotes turned into spaces.
            if (filtro == 7)
                valores << Texto::PatronLike(texto, Texto::Like::Comienzo);
            else if (filtro == 12)
                valores << texto.replace(QLatin1Char('\''), QLatin1Char(' '));
            else
                valores << Texto::PatronLike(texto, Texto::Like::Contiene);
        }
        lbFiltro->setVisible(filtro != 0);
        auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
        // The condition text is fixed; only the values list carries what was typed, in the order
        // of the "?" marks.
        cn->Sql = kColumnas + QStringLiteral("where a.interno = ?") + QString::fromLatin1(kFiltros[filtro].condicion) +
                  (Global::gSbtMostrarAsc ? QStringLiteral(" order by a.id desc") : QStringLiteral(" order by a.id asc"));
        const bool hay = cn->crearrs(rs, valores);
        // The filter lasts one query, so the next refresh lists everything again.
        mFiltroActivo = 0;
        return hay;
    } catch (const AppError& e) {
        // Rethrown with a fixed number and this procedure's path before the source;
        // GetSubItemsOnListView catches it.
        throw AppError(-2147210393, e.Description, QStringLiteral("QUENDA.FrmSubItems.GetSubtiems::") + e.Source);
    }
}

double FrmSubItems::GetSubItemsOnListView() {
    UiHost::MousePointer(UiHost::vbHourglass);
    // Lets the hourglass show before the query runs.
    QCoreApplication::processEvents();
    // The model is emptied and the list hidden during the load, so after an error the list shows
    // only the rows read so far.
    modeloArticulos->cargar({});
    LstArticulos->setVisible(false);
    lbCant->setText(QStringLiteral("0"));
    lbNet->setText(QStringLiteral("0"));
    std::vector<ModeloSubItems::Fila> filas;
    double total = 0;
    try {
        EntityStore::Recordset rs;
        if (GetRsSubtiems(rs)) {
            const long n = rs.RecordCount();
            filas.reserve(static_cast<size_t>(n));
            double cantidad = 0, neto = 0;
            const ValueKit::Coercer& f = *Global::gFormat;
            const QString f2 = QStringLiteral("00.00");
            for (long p = 1; !rs.Eof(); rs.MoveNext(), ++p) {
                const QVariant vCant = rs.Fields(QStringLiteral("cantidad"));
                const QVariant vUnit = rs.Fields(QStringLiteral("preciounitario"));
                const QVariant vFob = rs.Fields(QStringLiteral("fob"));
                QString fob;
                double nFob = 0;
                // A null or unreadable FOB leaves its cell blank and adds nothing to the total.
                if (!vFob.isNull() && ValueKit::Coercer::LeerNumero(vFob.toString(), nFob)) {
                    fob = VbFormat::Formato(nFob, f2);
                    // The total adds the two-decimal text, not the raw value, so it matches the
                    // sum of the cells shown.
                    total += numeroDe(fob);
                }
                ModeloSubItems::Fila fila;
                // The ordinal counts from the end when gSbtMostrarAsc is set: with 5 rows the
                // first row read shows 0005 and the last 0001; otherwise the first shows 0001.
                fila.celdas = {
                    VbFormat::Formato(static_cast<double>(Global::gSbtMostrarAsc ? n + 1 - p : p), QStringLiteral("0000")),
                    f.EsNull(rs.Fields(QStringLiteral("ncm"))),
                    f.EsNull(rs.Fields(QStringLiteral("idunidad"))),
                    vCant.isNull() ? QString() : VbFormat::Formato(f.EsNumero(vCant), f2),
                    vUnit.isNull() ? QString() : VbFormat::Formato(f.EsNumero(vUnit), QStringLiteral("00.00000")),
                    fob,
                    f.EsNull(rs.Fields(QStringLiteral("id"))).trimmed(),
                    f.EsNull(rs.Fields(QStringLiteral("idarticulo"))),
                    f.EsNull(rs.Fields(QStringLiteral("factura_nro"))),
                };
                // A sub-item counts as cancelled when its cancelaciones reads OK after trimming.
                fila.cancelada = f.EsNull(rs.Fields(QStringLiteral("cancelaciones"))).trimmed() == QLatin1String("OK");
                cantidad += f.EsNumero(vCant);
                neto += f.EsNumero(rs.Fields(QStringLiteral("kgneto")));
                filas.push_back(std::move(fila));
            }
            lbCant->setText(VbFormat::Formato(cantidad, f2));
            lbNet->setText(VbFormat::Formato(neto, f2));
            // Formatted and read back once more so the float sum carries no stray digits past two
            // decimals.
            total = numeroDe(VbFormat::Formato(total, f2));
        }
        modeloArticulos->cargar(std::move(filas));
    } catch (const AppError& e) {
        // Rows read before the error stay in the list, and the caller gets 0 as the total.
        modeloArticulos->cargar(std::move(filas));
        total = 0;
        UiHost::MousePointer(UiHost::vbArrow);
        LstArticulos->setVisible(true);
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                       QStringLiteral("seccion GetSubItemsOnListView en Formulario FrmSubItems :: ") + e.Source);
        return 0;
    }
    UiHost::MousePointer(UiHost::vbArrow);
    LstArticulos->setVisible(true);
    return total;
}

// The difference is carátula FOB minus the shown sub-item total. With 100.00 and 120.00, lbDIF
// reads -20.00 and the total turns red; a lower total shows navy, an equal one black.
void FrmSubItems::MostrarTotales(double total, const QString& formato) {
    LbTotSubitems->setText(VbFormat::Formato(total, formato));
    const double caratula = numeroDe(LbTotal->text());
    lbDIF->setText(VbFormat::Formato(caratula - numeroDe(LbTotSubitems->text()), QStringLiteral("00.00")));
    ponerColor(LbTotSubitems, total > caratula   ? QColor(255, 0, 0)
                              : total < caratula ? QColor(0, 0, 128)
                                                 : QColor(0, 0, 0));
}
