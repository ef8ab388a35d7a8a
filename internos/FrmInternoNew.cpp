/*
 * Lists internos from the carátula table, filtered by number prefix, client, broker and an
 * interval of creation dates, and lets the user group, sort, open, copy, delete or start an
 * interno. Only one list window exists at a time: `Mostrar` creates it inside an MDI area or as a
 * top-level window and reuses it until it is closed. `BuscarInternos` reads the filters through
 * `filtroActual`, picks how the prefix is matched with `ModoPrefijo`, builds the SQL with
 * `ConsultaBusqueda`, and turns each row read into a `FilaInterno` that it hands to
 * `InternosModelo`. Every key on the filter controls and the grid goes through `eventFilter`:
 * `Form_KeyDown` sees it first, then the control's own handler. The toolbar and double-click reach
 * the same handlers by faking Return, F6 or Delete. `EliminarInterno` takes the interno's lock,
 * empties its tables in one transaction, then removes its supplies and per-user settings.
 */
#include "internos/FrmInternoNew.h"

#include "app/Global.h"
#include "caratula/FrmListadoDespachante.h"
#include "components/ClientDirectory.h"
#include "components/OperationCopier.h"
#include "components/StoreLink.h"
#include "components/SupplyLedger.h"
#include "data/TablasDelArmado.h"
#include "data/Transaccion.h"
#include "internos/AbrirInterno.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/UserSettings.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The one list window. QPointer turns null once the window is deleted on close, so the next
// `Mostrar` builds a fresh one.
QPointer<FrmInternoNew> gLista;

// Settings key for the last prefix searched. `Form_Activate` reads it, and `BuscarInternos` writes
// it only after a search that found rows.
const QString kApp = QStringLiteral("QUENDA");
const QString kSeccion = QStringLiteral("APLICACION");
const QString kClave = QStringLiteral("INTERNO_NRO");

// The pictures of the operation type: a round mark with "I" (import) or "E" (export).
QIcon imagenTipo(const QColor& color, const QString& letra) {
    // A transparent 16x16 picture with a circle from 1 to 15, which leaves a one-pixel margin
    // around the mark. The letter is centred on the whole 16x16 square.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(color);
    g.drawEllipse(QRectF(1, 1, 14, 14));
    QFont f = g.font();
    f.setPixelSize(10);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letra);
    return QIcon(p);
}

QFont tahoma(double puntos, bool negrita) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

// A database null becomes an empty string.
QString comoTexto(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// Builds the window from top to bottom: title, toolbar, filter grid, list and a hidden progress
// bar. It then runs `Form_Load` before the window is ever shown.
FrmInternoNew::FrmInternoNew(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmInternoNew"));
    setWindowTitle(QStringLiteral(" "));
    // Within the main window's area, beside its (1, 1) corner.
    resize(776, 456);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 6);
    raiz->setSpacing(4);

    Label1 = new QLabel(QStringLiteral("OPERACIONES"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(tahoma(14, true));
    raiz->addWidget(Label1);

    TbMenu = new QToolBar(this);
    TbMenu->setObjectName(QStringLiteral("TbMenu"));
    TbMenu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TbNuevo = TbMenu->addAction(QStringLiteral("Nuevo [Insert]"));
    TbCopiar = TbMenu->addAction(QStringLiteral("Copiar [F6]"));
    TbEliminar = TbMenu->addAction(QStringLiteral("Eliminar [Delete]"));
    // The toolbar actions pass button numbers 1 to 3. `TbMenu_ButtonClick` turns 2 and 3 into F6
    // and Delete on the list.
    connect(TbNuevo, &QAction::triggered, this, [this] { TbMenu_ButtonClick(1); });
    connect(TbCopiar, &QAction::triggered, this, [this] { TbMenu_ButtonClick(2); });
    connect(TbEliminar, &QAction::triggered, this, [this] { TbMenu_ButtonClick(3); });
    raiz->addWidget(TbMenu);

    Label6 = new QLabel(QStringLiteral("Opciones de Carpetas/Internos"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setFont(tahoma(9, true));
    raiz->addWidget(Label6);

    // Grid columns: 0 holds the labels, 1 the text boxes and 2 the F6 hints. Columns 3 and 4 hold
    // the date interval and the grouping combo.
    auto* filtros = new QGridLayout();
    filtros->setHorizontalSpacing(8);
    Label5 = new QLabel(QStringLiteral("el interno empieza por...."), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    txtInterno = new QLineEdit(this);
    txtInterno->setObjectName(QStringLiteral("txtInterno"));
    filtros->addWidget(Label5, 0, 0);
    filtros->addWidget(txtInterno, 0, 1);

    Label2 = new QLabel(QStringLiteral("por Cliente"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtCliente = new QLineEdit(this);
    txtCliente->setObjectName(QStringLiteral("txtCliente"));
    Label7 = new QLabel(QStringLiteral("[F6] Seleccionar"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    filtros->addWidget(Label2, 1, 0);
    filtros->addWidget(txtCliente, 1, 1);
    filtros->addWidget(Label7, 1, 2);

    Label3 = new QLabel(QStringLiteral("por Despachante"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    txtDespachante = new QLineEdit(this);
    txtDespachante->setObjectName(QStringLiteral("txtDespachante"));
    Label = new QLabel(QStringLiteral("[F6] Seleccionar"), this);
    Label->setObjectName(QStringLiteral("Label"));
    filtros->addWidget(Label3, 2, 0);
    filtros->addWidget(txtDespachante, 2, 1);
    filtros->addWidget(Label, 2, 2);

    chkFiltroFecha = new QCheckBox(QStringLiteral("por Intervalo de apertura"), this);
    chkFiltroFecha->setObjectName(QStringLiteral("chkFiltroFecha"));
    DTP_Desde = new QDateEdit(this);
    DTP_Desde->setObjectName(QStringLiteral("DTP_Desde"));
    DTP_Hasta = new QDateEdit(this);
    DTP_Hasta->setObjectName(QStringLiteral("DTP_Hasta"));
    for (QDateEdit* d : {DTP_Desde, DTP_Hasta}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto* fechas = new QHBoxLayout();
    fechas->addWidget(DTP_Desde);
    fechas->addWidget(DTP_Hasta);
    fechas->addStretch();
    filtros->addWidget(chkFiltroFecha, 0, 3);
    filtros->addLayout(fechas, 0, 4);

    Label4 = new QLabel(QStringLiteral("Agrupado por...."), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    cboAgruparPor = new QComboBox(this);
    cboAgruparPor->setObjectName(QStringLiteral("cboAgruparPor"));
    filtros->addWidget(Label4, 1, 3);
    filtros->addWidget(cboAgruparPor, 1, 4);
    filtros->setColumnStretch(1, 2);
    filtros->setColumnStretch(4, 1);
    raiz->addLayout(filtros);

    // The model is created with the grid as its parent, so it lives and dies with the grid.
    lstInterno = new GrillaInternos(this);
    lstInterno->setObjectName(QStringLiteral("lstInterno"));
    modelo = new InternosModelo(lstInterno);
    lstInterno->setModel(modelo);
    lstInterno->setFont(tahoma(8.25, false));
    lstInterno->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstInterno->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstInterno->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstInterno->setAllColumnsShowFocus(true);
    lstInterno->setExpandsOnDoubleClick(false);
    lstInterno->setRootIsDecorated(false);
    lstInterno->setIconSize(QSize(16, 16));
    lstInterno->header()->setSectionsClickable(true);
    lstInterno->header()->setStretchLastSection(true);
    QPalette pal = lstInterno->palette();
    // The same highlight for active and inactive states keeps the selected row visible after the
    // grid loses focus.
    for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(grupo, QPalette::Highlight, QColor(201, 217, 224));
        pal.setColor(grupo, QPalette::HighlightedText, QColor(64, 64, 64));
    }
    lstInterno->setPalette(pal);
    // Image 0 is the import mark and 1 the export mark. `BuscarInternos` sets `f.imagen` to 0 or 1
    // by the row's type and leaves other rows at their default.
    modelo->setImagenes(imagenTipo(QColor(0, 128, 64), QStringLiteral("I")),
                        imagenTipo(QColor(0, 70, 170), QStringLiteral("E")));
    // A header click sorts by that column. A double click is handled as Return, which opens the
    // interno.
    connect(lstInterno->header(), &QHeaderView::sectionClicked, this, &FrmInternoNew::lstInterno_ColumnClick);
    connect(lstInterno, &QAbstractItemView::doubleClicked, this, [this] { lstInterno_DblClick(); });
    raiz->addWidget(lstInterno, 1);

    // The progress bar is shown only while `EliminarInterno` runs.
    Colb = new QWidget(this);
    Colb->setObjectName(QStringLiteral("Colb"));
    auto* barra = new QHBoxLayout(Colb);
    barra->setContentsMargins(0, 0, 0, 0);
    PB = new QProgressBar(Colb);
    PB->setObjectName(QStringLiteral("PB"));
    barra->addWidget(PB);
    Colb->hide();
    raiz->addWidget(Colb);

    // These controls get their keys through `eventFilter`, so window-wide keys such as Escape and
    // Insert work from any of them.
    for (QWidget* w : std::initializer_list<QWidget*>{txtInterno, txtCliente, txtDespachante, chkFiltroFecha,
                                                      DTP_Desde, DTP_Hasta, cboAgruparPor, lstInterno})
        w->installEventFilter(this);

    Form_Load();
}

FrmInternoNew::~FrmInternoNew() = default;

// Within a QMdiArea the window goes into a subwindow at (1, 1), and `Form_Activate` runs whenever
// that subwindow becomes active. Otherwise it becomes a top-level window owned by `parent`, and
// `event` calls `Form_Activate`.
FrmInternoNew* FrmInternoNew::Mostrar(QWidget* parent) {
    if (!gLista) {
        auto* f = new FrmInternoNew();
        // Delete-on-close on both the window and its subwindow frees them when closed, which
        // resets `gLista` to null.
        f->setAttribute(Qt::WA_DeleteOnClose);
        if (auto* area = qobject_cast<QMdiArea*>(parent)) {
            QMdiSubWindow* sub = area->addSubWindow(f);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->move(1, 1);
            connect(area, &QMdiArea::subWindowActivated, f, [f, sub](QMdiSubWindow* w) {
                if (w == sub) f->Form_Activate();
            });
        } else {
            f->setParent(parent, Qt::Window);
            f->move(1, 1);
        }
        gLista = f;
    }
    // The frame is the subwindow when there is one, so show and raise act on what the user
    // actually sees.
    QWidget* marco =
        qobject_cast<QMdiSubWindow*>(gLista->parentWidget()) ? gLista->parentWidget() : gLista.data();
    marco->show();
    marco->raise();
    gLista->activateWindow();
    return gLista;
}

void FrmInternoNew::Form_Load() {
    try {
        // The copier is created when it is first used (CopiarInterno), so a
        // workstation without it still gets the list.
        cboAgruparPor->clear();
        // Index 0 is an empty entry meaning no grouping; 1 to 4 are the groupings. With index -1
        // nothing is selected, and `BuscarInternos` treats -1 like 0.
        cboAgruparPor->addItems({QString(), QStringLiteral("Importacion / Exportacion"),
                                 QStringLiteral("Despachante"), QStringLiteral("Cliente"),
                                 QStringLiteral("Vendedor")});
        cboAgruparPor->setCurrentIndex(-1);
        const QDate hoy = QDate::currentDate();
        // The default interval is the current month: from day 1 to the first day of next month
        // minus one day, for example day 1 to day 30 in a 30-day month.
        const QDate primero(hoy.year(), hoy.month(), 1);
        DTP_Desde->setDate(primero);
        DTP_Hasta->setDate(primero.addMonths(1).addDays(-1));
        chkFiltroFecha->setChecked(false);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                       QStringLiteral(" - seccion[Form_Load.FrmInternoNew.QUENDA]::") + e.Source);
    }
}

void FrmInternoNew::Form_Activate() {
    // Each activation restores the last prefix searched.
    txtInterno->setText(UserSettings::GetSetting(kApp, kSeccion, kClave));
    txtInterno->setFocus();
    // Selected whole, so that typing replaces it: also when the box had the
    // focus already, which then gets no focus event.
    txtInterno->selectAll();
}

bool FrmInternoNew::event(QEvent* e) {
    // Only a top-level window reacts here. Inside an MDI area the `subWindowActivated` connection
    // calls `Form_Activate` instead, so it never runs twice.
    if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow*>(parentWidget())) Form_Activate();
    return QWidget::event(e);
}

void FrmInternoNew::Descargar() {
    // Closing the frame deletes the window because of its delete-on-close attribute.
    QWidget* marco = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    marco->close();
}

int FrmInternoNew::ordenColumna(int columna) const {
    // Sort state of a column: 0 unsorted, 1 ascending, 2 descending. A column outside the model's
    // range reads as 0.
    return columna >= 0 && columna < InternosModelo::kColumnas ? ordenColumna_[columna] : 0;
}

QString FrmInternoNew::getTypeOPfromSubReg(const QString& subregimen) {
    // Looks up the import/export code of a sub-regime in STA. The result is empty when `crearrs`
    // reports false.
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
    cn->Sql = QStringLiteral("select CSTAIMPEXP from STA where id = ?");
    EntityStore::Recordset rs;
    if (cn->crearrs(rs, {subregimen})) return comoTexto(rs.Fields(0));
    return QString();
}

namespace {

// The numbers that begin with a prefix, case aside, lie from the prefix
// itself up to (not including) the prefix with its last character raised
// past every case form of it, in an order that compares case-folded text by
// code point. Empty when the last character has no successor.
struct RangoDelPrefijo {
    QString desde, hasta;
    bool exacto = false; // holds those numbers and no other
};
RangoDelPrefijo rangoDelPrefijo(const QString& prefijo) {
    // The prefix must not be empty; both callers skip prefixes that are blank after trimming.
    // Example "ab": the last character is 'b' (0x62), whose upper form is 'B' (0x42). The largest,
    // 0x62, is raised to 'c', giving the range "ab" to "ac".
    const QChar ultimo = prefijo.back();
    const char16_t mayor =
        std::max({ultimo.unicode(), ultimo.toLower().unicode(), ultimo.toUpper().unicode()});
    // Surrogates and characters from 0xD7FF up get no range, so the raised character never falls
    // into the surrogate block. The empty `hasta` then makes the callers match with the pattern
    // instead.
    if (ultimo.isSurrogate() || mayor >= 0xD7FF) return {};
    RangoDelPrefijo r{prefijo, prefijo};
    r.hasta.back() = QChar(char16_t(mayor + 1));
    // Past an ASCII character the next one folds to the next code point
    // (not so past "@", whose successor "A" folds to "a").
    const QChar siguiente = r.hasta.back();
    // "ab" is exact because 'c' folds to 0x63, which is 'b' plus one. "@" is not: its range ends
    // at "A", which folds to 0x61 rather than 0x41, so other numbers also fall inside that range.
    r.exacto = ultimo.unicode() < 0x80 && siguiente.unicode() < 0x80 &&
               siguiente.toLower().unicode() == ultimo.toLower().unicode() + 1;
    return r;
}

// The search's columns, read by position.
enum ColumnaBusqueda {
    // The order of these names must match the select list in `kSelect`, because the reader takes
    // columns by position. Moving one means moving the other.
    BInterno,
    BSubRegimen,
    BVendedor,
    BDespachante,
    BCliente,
    BAduana,
    BCondVenta,
    BFob,
    BFobDivisa,
    BFlete,
    BFleteDivisa,
    BSeguro,
    BSeguroDivisa,
    BCreado,
    BTipo,
    BAduanaDesc
};

// The condition that a number begins with a prefix, its values appended.
QString condicionPrefijo(const QString& prefijo, FrmInternoNew::Prefijo modo, QVariantList& valores) {
    const RangoDelPrefijo rango = rangoDelPrefijo(prefijo);
    // A prefix with no range always falls through to the pattern, even when a range was asked for.
    if (modo == FrmInternoNew::Prefijo::PorRango && !rango.hasta.isEmpty()) {
        // A range of the number index; the engines estimate it from their
        // statistics. Where the range also holds other numbers, the pattern
        // keeps the match exact.
        valores << rango.desde << rango.hasta;
        // Example "AB1" gives the range "AB1" to "AB2", and it is exact, so no pattern is added.
        if (rango.exacto) return QStringLiteral("c.interno >= ? and c.interno < ?");
        valores << Texto::PatronLike(prefijo, Texto::Like::ComienzoLiteral);
        return QStringLiteral("c.interno >= ? and c.interno < ? and c.interno like ? escape '!'");
    }
    // Checked on each row as the order's index is walked: the same match,
    // written so that the number index is not taken for it.
    valores << Texto::PatronLike(prefijo, Texto::Like::ComienzoLiteral);
    // The pattern comes from `Texto::PatronLike` with '!' as its escape character. Lowering both
    // sides makes the match ignore case.
    return QStringLiteral("lower(c.interno) like lower(?) escape '!'");
}

// The left joins keep carátula rows whose sub-regime or customs office has no row. Their type then
// reads as null and the row is listed as "Otros". The creation date is cast to text so that both
// engines return the same form.
const QString kSelect = QStringLiteral(
    "select c.interno, c.idsubreg, c.factura2, c.factura3, c.factura7, c.idaduana, c.idcondiciondeventa, "
    "c.fobdivisas, c.fobcoddivisas, c.fletedivisas, c.fletecoddivisas, c.segurodivisas, c.segurocoddivisas, "
    "cast(c.fechaalta as text) as creado, s.cstaimpexp as tipoop, a.descripcion as aduanadesc "
    "from caratula c left join sta s on s.id = c.idsubreg left join aduana a on a.id = c.idaduana");

} // namespace

// Builds only the SQL text and its values and touches no control. Values are appended in the same
// order as their placeholders. With no filter set there is no where clause.
FrmInternoNew::Consulta FrmInternoNew::ConsultaBusqueda(const Filtro& f, bool porFechaAlta, bool todos,
                                                        Prefijo modo) {
    // The conditions, each value bound. The date interval takes in the
    // whole last day: from the first day's start to before the next day.
    Consulta c;
    QString condicion;
    auto agregar = [&](const QString& pieza) {
        // The first condition opens with " where " and each later one with " and ".
        condicion += (condicion.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + pieza;
    };
    if (!f.cuitCliente.isEmpty()) {
        agregar(QStringLiteral("c.cuitcliente = ?"));
        c.valores << f.cuitCliente;
    }
    if (!f.cuitDespachante.isEmpty()) {
        agregar(QStringLiteral("c.cuitdespaduana = ?"));
        c.valores << f.cuitDespachante;
    }
    if (f.porFecha) {
        agregar(QStringLiteral("(c.fechaalta >= ? and c.fechaalta < ?)"));
        // For an interval ending on day D, the upper bound is the start of D+1, so rows created at
        // any time on D still match.
        c.valores << f.desde.startOfDay() << f.hasta.addDays(1).startOfDay();
    }
    // A prefix of spaces only adds no condition. Any other prefix is used as typed, spaces
    // included.
    if (!f.prefijo.trimmed().isEmpty()) agregar(condicionPrefijo(f.prefijo, modo, c.valores));
    // Each order is an index's order (rows without a date go last), so the
    // engine reads the rows in order and stops at the 50th.
    c.sql = kSelect + condicion +
            (porFechaAlta ? QStringLiteral(" order by c.fechaalta is null, c.fechaalta desc, c.interno")
                          : QStringLiteral(" order by c.interno"));
    // Fifty rows unless `gOperacionesMostrarTODO` asks for all of them.
    if (!todos) c.sql += QStringLiteral(" limit 50");
    return c;
}

bool FrmInternoNew::numerosEnOrdenDeCodigo() {
    // The answer is cached in `ordenDeCodigo_` for the life of the window: -1 means not yet asked,
    // 0 no, 1 yes. Every connection other than "SQL" counts as code-point order.
    if (ordenDeCodigo_ < 0) {
        ordenDeCodigo_ = 1;
        // The embedded files compare case-folded text by code point; a
        // server database does when it was created with a code-point collation.
        if (Global::gDAM->getDataConnectionTAG(QStringLiteral("INTERNOS")) == QStringLiteral("SQL")) {
            auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
            cn->Sql = QStringLiteral("select datcollate, datlocprovider from pg_database "
                                     "where datname = current_database()");
            EntityStore::Recordset rs;
            // Starts at 0, so a failed catalog query leaves the answer at no.
            ordenDeCodigo_ = 0;
            if (cn->crearrs(rs)) {
                const QString orden = comoTexto(rs.Fields(0));
                // Yes only when PostgreSQL's collation provider is libc ("c") and the collation is
                // C, POSIX or a C.* variant.
                ordenDeCodigo_ = comoTexto(rs.Fields(1)) == QLatin1String("c") &&
                                 (orden == QLatin1String("C") || orden == QLatin1String("POSIX") ||
                                  orden.startsWith(QLatin1String("C.")));
            }
        }
    }
    return ordenDeCodigo_ == 1;
}

FrmInternoNew::Prefijo FrmInternoNew::ModoPrefijo(const Filtro& f, bool porFechaAlta) {
    // The range is used only when its bounds follow the database's own text order. Otherwise the
    // prefix is matched row by row.
    if (f.prefijo.trimmed().isEmpty() || rangoDelPrefijo(f.prefijo).hasta.isEmpty() || !numerosEnOrdenDeCodigo())
        return Prefijo::AlRecorrer;
    // The server plans each execution with its values and knows from its
    // statistics how many numbers a range holds: it picks the way itself.
    if (!porFechaAlta || Global::gDAM->getDataConnectionTAG(QStringLiteral("INTERNOS")) == QStringLiteral("SQL"))
        return Prefijo::PorRango;
    // The embedded engine by date: a prefix that names few internos is read
    // by number and sorted; one that names many is found soon enough walking
    // the date order. Counting up to the limit tells which.
    QVariantList valores;
    // The inner limit stops the count one row past `kPrefijoAcotado`, so no more rows are read
    // than needed to tell whether the bound is passed.
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select count(*) from (select 1 from caratula c where ") +
              condicionPrefijo(f.prefijo, Prefijo::PorRango, valores) +
              QStringLiteral(" limit %1) t").arg(kPrefijoAcotado + 1);
    EntityStore::Recordset rs;
    cn->crearrs(rs, valores);
    return rs.Fields(0).toInt() <= kPrefijoAcotado ? Prefijo::PorRango : Prefijo::AlRecorrer;
}

FrmInternoNew::Filtro FrmInternoNew::filtroActual() const {
    Filtro f;
    // The client and broker filters come from the controls' tags, the CUIT the pickers stored
    // there, and not from the visible names.
    f.cuitCliente = ControlTag::Tag(txtCliente);
    f.cuitDespachante = ControlTag::Tag(txtDespachante);
    f.porFecha = chkFiltroFecha->isChecked();
    f.desde = DTP_Desde->date();
    f.hasta = DTP_Hasta->date();
    f.prefijo = txtInterno->text();
    return f;
}

void FrmInternoNew::BuscarInternos() {
    // Fonts for the model's row and detail lines, passed on with `setFuentes` below.
    fuenteFila_ = tahoma(10, true);
    fuenteDetalle_ = tahoma(9, false);
    UiHost::MousePointer(UiHost::vbHourglass);
    try {
        // Both -1 (nothing selected) and 0 (empty entry) mean no grouping.
        const int opcion = cboAgruparPor->currentIndex() >= 1 ? cboAgruparPor->currentIndex() : 0;
        const Filtro filtro = filtroActual();
        // A non-zero `gListado` lists the newest internos first instead of ordering by number.
        const bool porFecha = Global::gListado != 0;
        const Consulta consulta =
            ConsultaBusqueda(filtro, porFecha, Global::gOperacionesMostrarTODO, ModoPrefijo(filtro, porFecha));

        ultimaConsulta_ = consulta;
        // The grid stays hidden while the rows are read and loaded.
        lstInterno->hide();
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = consulta.sql;
        EntityStore::Lector l = cn->abrirLector(consulta.valores);

        // The creation date as text ("yyyy-mm-dd hh:mm:ss" on both engines),
        // each day's long date worked out once.
        QHash<QStringView, QString> fechasLargas;
        // The map's keys are views into the strings kept in `dias`, so `dias` must live as long as
        // the map does. An invalid date is cached too, as an empty long date.
        std::vector<QString> dias;
        auto fechaLarga = [&](const QString& creado) -> QString {
            // The first ten characters of "yyyy-mm-dd hh:mm:ss" are the day.
            const QStringView dia = QStringView(creado).left(10);
            auto it = fechasLargas.constFind(dia);
            if (it != fechasLargas.constEnd()) return it.value();
            const QDate d = QDate::fromString(dia.toString(), Qt::ISODate);
            dias.push_back(dia.toString());
            return fechasLargas.insert(QStringView(dias.back()),
                                       d.isValid() ? VbFormat::Formato(d, QStringLiteral("Long Date"))
                                                   : QString())
                .value();
        };
        // Names and codes repeat from row to row: the rows share one copy of each.
        QSet<QString> textos;
        // `insert` returns the string already in the set when an equal one is there, so every row
        // holding that value shares one buffer.
        auto compartido = [&](int columna) -> QString { return *textos.insert(l.Texto(columna)); };
        static const QString kImportacion = QStringLiteral("Importacion");
        static const QString kExportacion = QStringLiteral("Exportacion");
        static const QString kOtros = QStringLiteral("Otros");
        // Amounts are written with the current locale's decimal separator.
        const QString separador = QLocale().decimalPoint();
        // The row's three amounts, written one after the other; the text
        // keeps its room from row to row.
        QString importes;

        std::vector<FilaInterno> filas;
        while (l.Siguiente()) {
            FilaInterno f;
            // Any type other than "I" or "E", a null one included, lists the row as "Otros" and
            // keeps its default image.
            const QString tipo = l.Texto(BTipo);
            if (tipo == QLatin1String("I")) {
                f.tipo = kImportacion;
                f.imagen = 0;
            } else if (tipo == QLatin1String("E")) {
                f.tipo = kExportacion;
                f.imagen = 1;
            } else {
                f.tipo = kOtros;
            }
            f.interno = l.Texto(BInterno);
            f.subregimen = compartido(BSubRegimen);
            f.despachante = compartido(BDespachante);
            f.cliente = compartido(BCliente);
            f.vendedor = compartido(BVendedor);

            // The three detail lines, written into one text of the right size;
            // an empty amount adds nothing.
            importes.truncate(0);
            qsizetype fin[3];
            const int columnasImporte[] = {BFob, BFlete, BSeguro};
            for (int k = 0; k < 3; ++k) {
                const QVariant v = l.Valor(columnasImporte[k]);
                if (!v.isNull()) VbFormat::AgregarDosDecimales(importes, v.toDouble(), separador);
                // Worked example with ',' as the separator: FOB 1234.5, a null freight and
                // insurance 12 give "1234,5012,00" and `fin` = {7, 7, 12`}`. So FOB is [0, 7),
                // freight [7, 7) is empty and insurance is [7, 12).
                fin[k] = importes.size();
            }
            const QStringView fob = QStringView(importes).left(fin[0]);
            const QStringView flete = QStringView(importes).mid(fin[0], fin[1] - fin[0]);
            const QStringView seguro = QStringView(importes).mid(fin[1], fin[2] - fin[1]);
            const QString aduana = l.Texto(BAduana), aduanaDesc = l.Texto(BAduanaDesc),
                          condVenta = l.Texto(BCondVenta), fobDivisa = l.Texto(BFobDivisa),
                          fleteDivisa = l.Texto(BFleteDivisa), seguroDivisa = l.Texto(BSeguroDivisa),
                          creado = fechaLarga(l.Texto(BCreado));
            // The fixed pieces of the detail text, whose two line breaks give its three lines.
            // `kLargoPiezas` adds their lengths at compile time, so the `reserve` below sizes the
            // detail exactly and the appends never reallocate.
            static constexpr QStringView kPiezas[] = {
                u"Aduana: (", u") ", u" - Cond Venta: ", u"\r\nFOB : ", u" (", u") - Flete : ",
                u" (", u") - Seguro : ", u" (", u")\r\nCreado : "};
            static constexpr qsizetype kLargoPiezas = [] {
                qsizetype n = 0;
                for (QStringView p : kPiezas)
                    n += p.size();
                return n;
            }();
            f.detalle.reserve(kLargoPiezas + importes.size() + aduana.size() + aduanaDesc.size() +
                              condVenta.size() + fobDivisa.size() + fleteDivisa.size() + seguroDivisa.size() +
                              creado.size());
            // The FOB, freight and insurance views point into `importes`, so they must be appended
            // before `importes` is truncated again on the next row.
            f.detalle.append(kPiezas[0]).append(aduana).append(kPiezas[1]).append(aduanaDesc);
            f.detalle.append(kPiezas[2]).append(condVenta).append(kPiezas[3]).append(fob);
            f.detalle.append(kPiezas[4]).append(fobDivisa).append(kPiezas[5]).append(flete);
            f.detalle.append(kPiezas[6]).append(fleteDivisa).append(kPiezas[7]).append(seguro);
            f.detalle.append(kPiezas[8]).append(seguroDivisa).append(kPiezas[9]).append(creado);
            filas.push_back(std::move(f));
        }
        // The reader is closed before the grid is touched.
        l.Cerrar();

        lstInterno->setUpdatesEnabled(false);
        // A new result comes in query order, so every column's sort state and the header's
        // indicator are cleared.
        for (int& o : ordenColumna_)
            o = 0;
        lstInterno->header()->setSortIndicatorShown(false);
        if (filas.empty()) {
            // With no rows the grid is emptied and the prefix setting is not saved.
            modelo->limpiar();
        } else {
            // Written only when it changes: each write reaches the disk.
            if (UserSettings::GetSetting(kApp, kSeccion, kClave) != txtInterno->text())
                UserSettings::SaveSetting(kApp, kSeccion, kClave, txtInterno->text());
            modelo->setFuentes(fuenteFila_, fuenteDetalle_, lstInterno->font());
            // Grouping choices 1 to 4 become model columns 3 to 6; -1 means no grouping.
            const int columnaGrupo = opcion >= 1 ? opcion + 2 : -1; // 1 -> type, 2 broker, 3 client, 4 seller
            modelo->cargar(std::move(filas), columnaGrupo);
            // The type column is shown only when grouping by import/export.
            lstInterno->setColumnHidden(InternosModelo::ColTipo, opcion != 1);
            lstInterno->setColumnHidden(InternosModelo::ColDetalle, true); // drawn under each row
            lstInterno->ajustarAlContenido();
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                           QStringLiteral(" - source ") + e.Source,
                       UiHost::vbCritical);
    }
    // The grid draws again even when nothing was found, so that an empty
    // result never leaves the previous rows on the screen.
    lstInterno->setUpdatesEnabled(true);
    lstInterno->show();
    // Focus moves to the grid, and the row the model names as first becomes current and selected,
    // but only when there are rows.
    if (modelo->rowCount() > 0) {
        lstInterno->setFocus();
        const QModelIndex primera = modelo->primera();
        lstInterno->selectionModel()->setCurrentIndex(primera, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

void FrmInternoNew::lstInterno_ColumnClick(int columna) {
    // Ignored until the model has columns, and for a column out of range.
    if (!modelo->tieneColumnas() || columna < 0 || columna >= InternosModelo::kColumnas) return;
    const int previo = ordenColumna_[columna];
    // Each click toggles the column: unsorted or descending becomes ascending, and ascending
    // becomes descending. Other columns keep their stored state until the next search, so going
    // back to a column continues its cycle.
    const int nuevo = (previo == 0 || previo == 2) ? 1 : 2;
    ordenColumna_[columna] = nuevo;
    UiHost::MousePointer(UiHost::vbHourglass);
    modelo->sort(columna, nuevo == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    lstInterno->header()->setSortIndicatorShown(true);
    lstInterno->header()->setSortIndicator(columna, nuevo == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    UiHost::MousePointer(UiHost::vbDefault);
}

// ---------------------------------------------------------------- pickers

void FrmInternoNew::SeleccionarCliente() {
    // The picker opens in selection mode. Only a non-blank CUIT changes the filter, so cancelling
    // keeps the previous client.
    try {
        ClientDirectory::Picker picker;
        picker.SetDataConnection(Global::gDAM.get());
        picker.Seleccionar = true;
        picker.OrigenQuenda = true;
        picker.MostrarListado(this);
        if (!picker.Cliente_Cuit.trimmed().isEmpty()) {
            txtCliente->setText(picker.Cliente_nombre);
            ControlTag::SetTag(txtCliente, picker.Cliente_Cuit);
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description +
                           QStringLiteral("\n\n[QUENDA.MenuP.Clientes]"),
                       UiHost::vbCritical);
    }
}

void FrmInternoNew::BuscarDespachante() {
    // The shared choice is cleared before the modal list opens, so a value left from an earlier
    // pick is never taken as this one.
    Global::gCuitDespachanteSeleccionado.clear();
    Global::gNombreDespachanteSeleccionado.clear();
    FrmListadoDespachante lista(this);
    UiHost::MostrarModal(lista);
    if (!Global::gCuitDespachanteSeleccionado.isEmpty()) {
        txtDespachante->setText(Global::gNombreDespachanteSeleccionado);
        ControlTag::SetTag(txtDespachante, Global::gCuitDespachanteSeleccionado);
    }
}

// ------------------------------------------------------------ grid actions

void FrmInternoNew::AbrirInterno(const QString& interno) {
    Global::abririnterno(interno);
}

// An optional hook called with each table's name right after that table's delete, inside the
// transaction. It does nothing unless it is assigned.
std::function<void(const QString&)> FrmInternoNew::DespuesDeBorrar;

namespace {

// The tables that hold an interno's rows, in the order they are emptied, with
// the progress bar's value after each. The assembly's links between sub-items
// (idrel) and decree flags (sysflag) go with the items they belong to. The
// header goes last: until the very end the interno still exists as its
// carátula row.
struct TablaDelInterno {
    // `progreso` is the bar's value after the table is emptied, on a scale of 0 to 20. Tables that
    // share a value leave the bar where it was.
    const char* tabla;
    int progreso;
};
constexpr TablaDelInterno kTablasDelInterno[] = {
    {"subitems", 1},    {"groupsubitems", 2}, {"item", 3},      {"liqcero", 4},   {"itemventaja", 5},
    {"itemref", 6},     {"itempresu", 7},     {"itemliq", 8},   {"iteminfo", 9},  {"idrel", 9},
    {"sysflag", 9},     {"interno", 11},      {"facturas", 12}, {"prorrateo", 16}, {"descargas", 16},
    {"hval", 16},       {"hvalexp", 16},      {"coment", 16},   {"caratula", 20},
};

// What the supplies component needs to remove one sub-item's supplies.
struct SubItemConInsumo {
    // The ids are copied out because the same recordset is then reused for the deletes.
    QString idcatalogo, idarticulo, id;
};

} // namespace

bool FrmInternoNew::EliminarInterno(QString& interno) {
    // The user is asked before anything else, even when the number is blank.
    if (UiHost::MsgBox(QStringLiteral("Confirma eliminar el interno ") + interno,
                       UiHost::vbYesNo | UiHost::vbQuestion) != UiHost::vbYes)
        return false;
    UiHost::MousePointer(UiHost::vbHourglass);
    // A blank number deletes nothing and returns false, after the question has already been
    // answered.
    if (interno.trimmed().isEmpty()) {
        UiHost::MousePointer(UiHost::vbArrow);
        return false;
    }
    auto ocultarBarra = [this] {
        Colb->hide();
        PB->setMinimum(0);
        PB->setValue(0);
    };

    std::vector<SubItemConInsumo> conInsumo;
    try {
        Colb->show();
        PB->setMinimum(0);
        PB->setValue(0);
        // The maximum of 20 matches the last `progreso` in `kTablasDelInterno`.
        PB->setMaximum(20);

        // One transaction covers every table, the value sheets' entity
        // included. It ends before the user is told anything.
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        QString abiertoPor;
        bool abiertoEnOtra = false;
        {
            // `commit` is reached only when the lock was taken and every delete ran. Leaving the
            // block in any other way leaves the transaction uncommitted.
            EntityStore::Transaccion tx(cn);

            // The deletion takes the interno's lock first (this workstation's
            // own row is taken over), so no workstation can open it meanwhile;
            // one open on another workstation (another computer, or another
            // user of this one) stays: that workstation is working on it.
            EntityStore::Recordset rs;
            // When another workstation holds the lock, `rs` holds its lock row. The workstation's
            // name is read from that row only when there is one, otherwise it stays empty.
            if (!AbrirInterno::AsegurarBloqueo(cn, interno, std::nullopt, rs)) {
                abiertoEnOtra = true;
                if (rs.RecordCount() > 0)
                    abiertoPor = AbrirInterno::NombreDelPuesto(AbrirInterno::PuestoDeLaFila(rs));
            }
            if (!abiertoEnOtra) {
                // The sub-items whose supplies were recorded; they are removed
                // from the supplies component once the rows are gone.
                cn->Sql = QStringLiteral(
                    "select cancelaciones,idcatalogo,idarticulo,id from subitems where interno = ?");
                if (cn->crearrs(rs, {interno})) {
                    for (; !rs.Eof(); rs.MoveNext()) {
                        // Only sub-items whose `cancelaciones` reads "OK" are collected.
                        if (Global::gFormat->EsNull(rs.Fields(QStringLiteral("cancelaciones"))) !=
                            QStringLiteral("OK"))
                            continue;
                        conInsumo.push_back({rs.Fields(QStringLiteral("idcatalogo")).toString(),
                                             rs.Fields(QStringLiteral("idarticulo")).toString(),
                                             rs.Fields(QStringLiteral("id")).toString()});
                    }
                }

                // The lock row goes with the rest.
                for (const TablaDelInterno& t : kTablasDelInterno) {
                    const QString tabla = QString::fromLatin1(t.tabla);
                    // The bar reaches 10 just before the lock table is emptied.
                    if (tabla == QStringLiteral("interno")) PB->setValue(10);
                    cn->Sql = QStringLiteral("delete from ") + tabla + QStringLiteral(" where ") +
                              TablasDelArmado::InternoIgual(Global::gDAM->motor(), tabla);
                    cn->Ejecutar({interno});
                    PB->setValue(t.progreso);
                    if (DespuesDeBorrar) DespuesDeBorrar(tabla);
                }
                tx.commit();
            }
        }
        // The message comes after the transaction block has closed, so no transaction is open
        // while the user reads it.
        if (abiertoEnOtra) {
            ocultarBarra();
            UiHost::MousePointer(UiHost::vbArrow);
            UiHost::MsgBox(QStringLiteral("Este interno esta abierto por la PC: ") + abiertoPor +
                               QStringLiteral("\n\nNo se puede eliminar mientras este abierto."),
                           UiHost::vbExclamation);
            return false;
        }
    } catch (const AppError& e) {
        ocultarBarra();
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(QStringLiteral("[INTERNO.EliminarInterno] ") + e.Description +
                           QStringLiteral("\n\nEl interno no fue eliminado."),
                       UiHost::vbCritical);
        return false;
    }

    // The rows are gone: the supplies of the marked sub-items follow, each
    // through a new supplies component. A failure here is reported; the
    // interno no longer exists all the same.
    try {
        // Each sub-item gets a new `SupplyLedger` engine that replaces the global one. A failure
        // stops the remaining sub-items, and the function still returns true.
        for (const SubItemConInsumo& s : conInsumo) {
            Global::go_SupplyLedger.reset();
            Global::go_SupplyLedger = std::make_unique<SupplyLedger::Engine>();
            SupplyLedger::Engine& motor = *Global::go_SupplyLedger;
            motor.Interno = interno;
            motor.CATNRO = s.idcatalogo;
            motor.PRDNRO = s.idarticulo;
            motor.SUBITEM = s.id;
            if (Global::gStoreLink) Global::gStoreLink->EstadoConexion();
            motor.setVincularDatos(Global::gStoreLink.get());
            motor.EliminarInsumo();
        }
    } catch (const AppError& e) {
        UiHost::MsgBox(QStringLiteral("[INTERNO.EliminarInterno] ") + e.Description, UiHost::vbCritical);
    }

    // The interno's per-user options; each removal is attempted on its own.
    const QString app = QStringLiteral("QUENDA");
    auto quitar = [&](const QString& seccion, const QString& clave) {
        try {
            UserSettings::DeleteSetting(app, seccion, clave);
        } catch (...) {
            // A value that cannot be removed is left behind.
        }
    };
    // These keys are the interno's "PROCESOS" entry, its eight FLAG keys (0 to 7) and COEFEXPO,
    // all stored in a section named after the interno.
    quitar(QStringLiteral("PROCESOS"), interno);
    for (int i = 0; i < 8; ++i)
        quitar(interno, QStringLiteral("FLAG") + QString::number(i));
    quitar(interno, QStringLiteral("COEFEXPO"));

    ocultarBarra();
    UiHost::MousePointer(UiHost::vbArrow);
    return true;
}

void FrmInternoNew::CopiarInterno() {
    // The copy dialog is created on first use and then reused. Each call sets the selected interno
    // and the connections before showing it.
    if (!copiador_) copiador_ = std::make_unique<OperationCopier::Dialog>();
    copiador_->Numero_Interno = modelo->interno(lstInterno->filaSeleccionada());
    copiador_->GetEntityStore(Global::gDAM.get());
    copiador_->setConexionAInternos(Global::gCnnInternos);
    copiador_->setConexionANcm(Global::gCnnNCM);
    copiador_->setFechaActualDeInternos(Global::gFechaHoyEntidad);
    copiador_->Mostrar();
}

void FrmInternoNew::BorrarSeleccionado() {
    const QModelIndex fila = lstInterno->filaSeleccionada();
    QString interno = modelo->interno(fila);
    // With no interno selected nothing happens. The row leaves the grid only when the deletion
    // returned true.
    if (interno.isEmpty()) return;
    if (EliminarInterno(interno)) modelo->quitarFila(fila);
}

// -------------------------------------------------------------------- keys

void FrmInternoNew::Form_KeyDown(int& KeyCode, int) {
    // Setting `KeyCode` to 0 marks the key as handled, so `eventFilter` stops it before the
    // control's handler.
    switch (KeyCode) {
    case VbKeys::vbKeyEscape:
        KeyCode = 0;
        Descargar();
        break;
    case VbKeys::vbKeyInsert:
        KeyCode = 0;
        NuevoInterno();
        break;
    default:
        break;
    }
}

void FrmInternoNew::txtInterno_KeyDown(int& KeyCode, int) {
    // Return in the prefix box runs the search, then moves focus to the list.
    if (KeyCode != VbKeys::vbKeyReturn) return;
    KeyCode = 0;
    BuscarInternos();
    lstInterno->setFocus();
}

void FrmInternoNew::txtCliente_KeyDown(int& KeyCode, int) {
    // F6 opens the client picker, and Delete clears both the name and the tag, which drops the
    // client filter.
    if (KeyCode == VbKeys::vbKeyF6) {
        KeyCode = 0;
        SeleccionarCliente();
    } else if (KeyCode == VbKeys::vbKeyDelete) {
        KeyCode = 0;
        txtCliente->clear();
        ControlTag::SetTag(txtCliente, QString());
    }
}

void FrmInternoNew::txtDespachante_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyF6) {
        KeyCode = 0;
        BuscarDespachante();
    } else if (KeyCode == VbKeys::vbKeyDelete) {
        KeyCode = 0;
        txtDespachante->clear();
        ControlTag::SetTag(txtDespachante, QString());
    }
}

void FrmInternoNew::cboAgruparPor_KeyDown(int& KeyCode, int) {
    // Return moves focus to the next control.
    if (KeyCode != VbKeys::vbKeyReturn) return;
    KeyCode = 0;
    focusNextChild();
}

void FrmInternoNew::lstInterno_KeyDown(int& KeyCode, int) {
    // Return opens the selected interno. The key is marked handled even when the list is empty.
    if (KeyCode == VbKeys::vbKeyReturn) {
        KeyCode = 0;
        if (modelo->rowCount() == 0) return;
        const QString interno = modelo->interno(lstInterno->filaSeleccionada());
        if (!interno.isEmpty()) AbrirInterno(interno);
        return;
    }
    if (KeyCode != VbKeys::vbKeyDelete && KeyCode != VbKeys::vbKeyF6) return;
    const int tecla = KeyCode;
    try {
        // With an empty list Delete and F6 stay unhandled and pass on to the grid.
        if (modelo->rowCount() == 0) return;
        KeyCode = 0;
        if (tecla == VbKeys::vbKeyDelete)
            BorrarSeleccionado();
        else
            CopiarInterno();
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Procedimiento(e, QStringLiteral("lstInterno_KeyDown"),
                                                  QStringLiteral("FrmInternoNew")));
    }
}

void FrmInternoNew::lstInterno_DblClick() {
    // A double click counts as Return.
    int tecla = VbKeys::vbKeyReturn;
    lstInterno_KeyDown(tecla, 0);
}

void FrmInternoNew::TbMenu_ButtonClick(int boton) {
    // Button 1 starts a new interno; 2 and 3 act as F6 (copy) and Delete on the list. Any other
    // number does nothing.
    int tecla = 0;
    switch (boton) {
    case 1:
        NuevoInterno();
        return;
    case 2:
        tecla = VbKeys::vbKeyF6;
        break;
    case 3:
        tecla = VbKeys::vbKeyDelete;
        break;
    default:
        return;
    }
    lstInterno_KeyDown(tecla, 0);
}

bool FrmInternoNew::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    int code = VbKeys::KeyCode(k);
    const int shift = VbKeys::Shift(k);
    // A key that `VbKeys::KeyCode` maps to 0 is passed on untouched.
    if (code == 0) return QWidget::eventFilter(o, e);
    // The window sees every key first, then the control's own handler.
    Form_KeyDown(code, shift);
    if (code != 0) {
        if (o == txtInterno)
            txtInterno_KeyDown(code, shift);
        else if (o == txtCliente)
            txtCliente_KeyDown(code, shift);
        else if (o == txtDespachante)
            txtDespachante_KeyDown(code, shift);
        else if (o == cboAgruparPor)
            cboAgruparPor_KeyDown(code, shift);
        else if (o == lstInterno)
            lstInterno_KeyDown(code, shift);
    }
    // A key that a handler marked as handled is consumed; any other continues to the control.
    return code == 0 ? true : QWidget::eventFilter(o, e);
}

void FrmInternoNew::keyPressEvent(QKeyEvent* e) {
    // Keys that reach the window itself rather than a filtered control also get Escape and Insert.
    int code = VbKeys::KeyCode(e);
    Form_KeyDown(code, VbKeys::Shift(e));
    if (code == 0) return;
    QWidget::keyPressEvent(e);
}
