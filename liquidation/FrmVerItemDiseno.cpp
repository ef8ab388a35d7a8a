// The item window's make-up: every control under its name, captions as the
// window has always shown them.
#include "liquidation/FrmVerItem.h"

#include "platform/ControlTag.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Creates a label owned by duenio. A null nombre leaves the object name unset; the form uses that
// for captions that no code looks up by name.
QLabel* etiqueta(QWidget* duenio, const char* nombre, const QString& texto = QString()) {
    auto* l = new QLabel(texto, duenio);
    if (nombre) l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

// A zero or negative ancho leaves the box's width uncapped; a positive one is its maximum width in
// pixels.
QLineEdit* caja(QWidget* duenio, const char* nombre, int ancho = 0) {
    auto* c = new QLineEdit(duenio);
    c->setObjectName(QString::fromLatin1(nombre));
    if (ancho > 0) c->setMaximumWidth(ancho);
    return c;
}

QPushButton* boton(QWidget* duenio, const char* nombre, const QString& texto) {
    // Auto-default is turned off, so focusing this button does not make it the one that Enter
    // presses in a dialog.
    auto* b = new QPushButton(texto, duenio);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoDefault(false);
    return b;
}

// A label that shows a value: sunken, so an empty value still shows its place.
QLabel* valor(QWidget* duenio, const char* nombre, int minimo = 72) {
    // Builds on etiqueta, so a value label also carries its object name.
    QLabel* l = etiqueta(duenio, nombre);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(minimo);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Makes a bold label in red, for flags that are hidden until the item carries them. It copies the
// label's palette and font, changes the copies and sets them back, because palette() and font()
// return copies.
QLabel* marca(QWidget* duenio, const char* nombre, const QString& texto) {
    QLabel* l = etiqueta(duenio, nombre, texto);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// Creates every control the other methods reach through members and places it in the window's
// layout. The run in VerDetalleITEM reads sTab, GrdLiq, lstVCancel, lbTipo and the other members
// set here, so they must exist before a run starts.
void FrmVerItem::construir() {
    setObjectName(QStringLiteral("FrmVerItem"));
    setWindowTitle(QStringLiteral("Item's"));
    // Laid out to show whole in the main window's area: no scrolling.
    QWidget* w = this;
    // The root layout is installed on the window itself; the header, the fields and values, and
    // the tab pages stack in it from top to bottom.
    auto* raiz = new QVBoxLayout(w);
    raiz->setContentsMargins(4, 2, 4, 4);
    raiz->setSpacing(3);

    // ---- header: the item shown, the picker, the printout, the navigation
    auto* cabecera = new QHBoxLayout;
    Label10 = etiqueta(w, "Label10", QStringLiteral("ITEM"));
    TxtItem = caja(w, "TxtItem", 50);
    Label38 = etiqueta(w, "Label38", QStringLiteral("de"));
    lbTotItems = etiqueta(w, "lbTotItems");
    lbTotItems->setMinimumWidth(30);
    cmdBuscarItem = boton(w, "cmdBuscarItem", QStringLiteral("Buscar"));
    CmdPrint = boton(w, "CmdPrint", QStringLiteral("Imprimir"));
    // The navigation group holds the scroll bar between its two captions, with the position label
    // at the end.
    Frame3 = new QGroupBox(QStringLiteral("ITEM's"), w);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* navegacion = new QHBoxLayout(Frame3);
    navegacion->setContentsMargins(4, 2, 4, 2);
    Label26 = etiqueta(Frame3, "Label26", QStringLiteral("Re Pag"));
    Scr = new QScrollBar(Qt::Horizontal, Frame3);
    Scr->setObjectName(QStringLiteral("Scr"));
    Scr->setMinimumWidth(160);
    // Single and page steps of 1 mean each arrow click or trough click moves exactly one item.
    Scr->setSingleStep(1);
    Scr->setPageStep(1);
    // A drag moves once, when the slider is let go.
    Scr->setTracking(false);
    Label27 = etiqueta(Frame3, "Label27", QStringLiteral("Av Pag"));
    LbPos = etiqueta(Frame3, "LbPos");
    LbPos->setMinimumWidth(50);
    navegacion->addWidget(Label26);
    navegacion->addWidget(Scr, 1);
    navegacion->addWidget(Label27);
    navegacion->addWidget(LbPos);
    // The three marks are children of the window, not of the group. DetalleInicio hides LbLapi and
    // lbEstampilla again at the start of each run, but not lbAutoliq.
    lbAutoliq = marca(w, "lbAutoliq", QStringLiteral("AutoLiq."));
    LbLapi = marca(w, "LbLapi", QStringLiteral("posee LAPI"));
    lbEstampilla = marca(w, "lbEstampilla", QStringLiteral("Estampilla"));
    // The marks show only when the item shown carries them.
    for (QLabel* l : {lbAutoliq, LbLapi, lbEstampilla})
        l->setVisible(false);
    // The explicit initializer_list type is needed because the braced list mixes QLabel*,
    // QLineEdit* and QPushButton*, and a range-for cannot deduce one element type from that.
    for (QWidget* c : std::initializer_list<QWidget*>{Label10, TxtItem, Label38, lbTotItems, cmdBuscarItem,
                                                      CmdPrint})
        cabecera->addWidget(c);
    // Only the navigation group gets stretch factor 1, so the header's spare width goes to the
    // scroll bar's group.
    cabecera->addWidget(Frame3, 1);
    for (QWidget* c : std::initializer_list<QWidget*>{lbAutoliq, LbLapi, lbEstampilla})
        cabecera->addWidget(c);
    raiz->addLayout(cabecera);

    // ---- the item's fields (left) and its values (right)
    auto* medio = new QHBoxLayout;
    raiz->addLayout(medio);
    // The fields grid takes three parts of the middle row's width and the values grid takes two.
    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(4);
    campos->setVerticalSpacing(2);
    medio->addLayout(campos, 3);

    // The NCM position is a framed label rather than a box, so it cannot be typed into.
    lbNCM = etiqueta(w, "lbNCM");
    lbNCM->setFrameShape(QFrame::StyledPanel);
    txtTipoItem = caja(w, "txtTipoItem", 40);
    TxtNaladisa = caja(w, "TxtNaladisa");
    TxtLista = caja(w, "TxtLista");
    TxtEstadoMerc = caja(w, "TxtEstadoMerc", 50);
    LbEstMerc = etiqueta(w, "LbEstMerc");
    TxtIdpais = caja(w, "TxtIdpais", 50);
    LbDescPais = etiqueta(w, "LbDescPais");
    TxtIdproc = caja(w, "TxtIdproc", 50);
    LbDest = etiqueta(w, "LbDest");
    TxtReg = caja(w, "TxtReg", 30);
    TxtStan = caja(w, "TxtStan", 30);
    TxtCodPror = caja(w, "TxtCodPror", 60);
    TxtKgBruto = caja(w, "TxtKgBruto");
    TxtTotKgNeto = caja(w, "TxtTotKgNeto");
    LbDeresp = etiqueta(w, "LbDeresp", QStringLiteral("Derecho Especifico"));
    TxtDerEsp = caja(w, "TxtDerEsp", 40);
    TxtValorDerEsp = caja(w, "TxtValorDerEsp");
    lbDerEspDescripcion = etiqueta(w, "lbDerEspDescripcion");
    lbUnidEStad = etiqueta(w, "lbUnidEStad", QStringLiteral("Unidad Estadistica"));
    TxtUnidEst = caja(w, "TxtUnidEst", 40);
    TxtCantidad = caja(w, "TxtCantidad");
    lbUnidadEstDescripcion = etiqueta(w, "lbUnidadEstDescripcion");
    lbCantidadDeclaradaTitulo = etiqueta(w, "lbCantidadDeclaradaTitulo", QStringLiteral("Cantidad Declarada Total"));
    lbItemCantidadDeclarada = etiqueta(w, "lbItemCantidadDeclarada");
    lbItemIdUnidad = etiqueta(w, "lbItemIdUnidad");
    txtItComExt = caja(w, "txtItComExt");
    OLDTxtInsCons = caja(w, "OLDTxtInsCons");
    txtConsumo = caja(w, "txtConsumo");
    TxtCOEF = caja(w, "TxtCOEF");
    TxtAjusteInc = caja(w, "TxtAjusteInc");
    txtAjusteDed = caja(w, "txtAjusteDed");
    txtItemAsociado = caja(w, "txtItemAsociado");
    // Beside its check box the box keeps room for a four-digit item.
    txtItemAsociado->setMinimumWidth(txtItemAsociado->fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 12);
    chkMineria = new QCheckBox(QStringLiteral("Regimen Minería"), w);
    chkMineria->setObjectName(QStringLiteral("chkMineria"));
    cboOpcionIVA = new QComboBox(w);
    cboOpcionIVA->setObjectName(QStringLiteral("cboOpcionIVA"));
    cboOpcionesGanancias = new QComboBox(w);
    cboOpcionesGanancias->setObjectName(QStringLiteral("cboOpcionesGanancias"));
    // The lists open as wide as their texts; closed, they take the cell they are given.
    for (QComboBox* c : {cboOpcionIVA, cboOpcionesGanancias}) {
        // Each list's closed width is based on at least 14 characters, whatever its entries are.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(14);
    }

    // Four columns: caption, box, caption, box; a code and its description
    // share a box's cell, and short boxes share a cell with their captions.
    int fila = 0;
    // Lays several controls into one grid cell. Only the control at index estirado gets stretch 1.
    // For example, enCelda({txtTipoItem, caption, TxtLista}, 2) widens only TxtLista. With the
    // default of -1 no control stretches, and a trailing stretch packs them to the left.
    auto enCelda = [&](std::initializer_list<QWidget*> controles, int estirado = -1) {
        auto* celda = new QHBoxLayout;
        celda->setSpacing(3);
        int i = 0;
        for (QWidget* c : controles)
            celda->addWidget(c, i++ == estirado ? 1 : 0);
        if (estirado < 0) celda->addStretch();
        return celda;
    };
    // fila is captured by reference, so each helper places its widgets on the row that the latest
    // ++fila reached.
    auto titulo = [&](int columna, const QString& texto) {
        campos->addWidget(etiqueta(w, nullptr, texto), fila, columna);
    };
    auto par = [&](int columna, const QString& texto, QWidget* control) {
        titulo(columna, texto);
        campos->addWidget(control, fila, columna + 1);
    };
    // ancho is the number of grid columns the cell spans, starting at the box column to the right
    // of the caption.
    auto parCelda = [&](int columna, const QString& texto, QHBoxLayout* celda, int ancho = 1) {
        titulo(columna, texto);
        campos->addLayout(celda, fila, columna + 1, 1, ancho);
    };
    par(0, QStringLiteral("Posición SIM/DC"), lbNCM);
    parCelda(2, QStringLiteral("Tipo"),
             enCelda({txtTipoItem, etiqueta(w, nullptr, QStringLiteral("Lista")), TxtLista}, 2));
    ++fila;
    par(0, QStringLiteral("NALADISA/GATT"), TxtNaladisa);
    parCelda(2, QStringLiteral("Regalías"),
             enCelda({TxtReg, etiqueta(w, nullptr, QStringLiteral("Standard")), TxtStan}));
    ++fila;
    parCelda(0, QStringLiteral("Estado Mercadería"), enCelda({TxtEstadoMerc, LbEstMerc}, 1));
    par(2, QStringLiteral("Código Prorrateo"), TxtCodPror);
    ++fila;
    parCelda(0, QStringLiteral("País Origen/ Prov"), enCelda({TxtIdpais, LbDescPais}, 1));
    parCelda(2, QStringLiteral("País Destino/Proc"), enCelda({TxtIdproc, LbDest}, 1));
    ++fila;
    par(0, QStringLiteral("Kg Bruto"), TxtKgBruto);
    par(2, QStringLiteral("Kg Neto"), TxtTotKgNeto);
    ++fila;
    // These rows have their own caption widgets in column 0, and their cell spans columns 1 to 3
    // because three controls share it.
    campos->addWidget(LbDeresp, fila, 0);
    campos->addLayout(enCelda({TxtDerEsp, TxtValorDerEsp, lbDerEspDescripcion}, 2), fila, 1, 1, 3);
    ++fila;
    campos->addWidget(lbUnidEStad, fila, 0);
    campos->addLayout(enCelda({TxtUnidEst, TxtCantidad, lbUnidadEstDescripcion}, 2), fila, 1, 1, 3);
    ++fila;
    campos->addWidget(lbCantidadDeclaradaTitulo, fila, 0);
    // Only the declared quantity sits in a single column here; the associated item and the mining
    // check box take columns 2 and 3.
    campos->addLayout(enCelda({lbItemCantidadDeclarada, lbItemIdUnidad}, 1), fila, 1);
    parCelda(2, QStringLiteral("Item Asoc"), enCelda({txtItemAsociado, chkMineria}));
    ++fila;
    par(0, QStringLiteral("Comisiones al Exter"), txtItComExt);
    par(2, QStringLiteral("Coeficiente"), TxtCOEF);
    ++fila;
    par(0, QStringLiteral("Insumos Temporal"), OLDTxtInsCons);
    par(2, QStringLiteral("Insumos Consumo"), txtConsumo);
    ++fila;
    par(0, QStringLiteral("Ajuste a Incluir"), TxtAjusteInc);
    par(2, QStringLiteral("Ajuste a Deducir"), txtAjusteDed);
    ++fila;
    par(0, QStringLiteral("Opciones de IVA"), cboOpcionIVA);
    par(2, QStringLiteral("Opciones de Ganancias"), cboOpcionesGanancias);
    ++fila;
    // Spare width goes to the two box columns, so the caption columns stay as narrow as their
    // texts.
    campos->setColumnStretch(1, 1);
    campos->setColumnStretch(3, 1);
    // The stretch goes on the empty row after the last field, so the rows stay packed at the top
    // when the page area is taller.
    campos->setRowStretch(fila, 1);

    // Values of the item shown, in the carátula currencies and in dollars.
    auto* valores = new QGridLayout;
    valores->setHorizontalSpacing(4);
    valores->setVerticalSpacing(2);
    medio->addLayout(valores, 2);
    LbFOB = valor(w, "LbFOB");
    LbFlete = valor(w, "LbFlete");
    LbSeguro = valor(w, "LbSeguro");
    lbIdDivisasFOB = etiqueta(w, "lbIdDivisasFOB");
    lbIdDivisasFlete = etiqueta(w, "lbIdDivisasFlete");
    lbIdDivisasSeguro = etiqueta(w, "lbIdDivisasSeguro");
    LbFobUs = valor(w, "LbFobUs");
    LbFleteUs = valor(w, "LbFleteUs");
    LbSeguroUS = valor(w, "LbSeguroUS");
    LbAjusteIncUs = valor(w, "LbAjusteIncUs");
    LbAjusteDedUs = valor(w, "LbAjusteDedUs");
    LbBaseImp = valor(w, "LbBaseImp");
    LbBaseIVA = valor(w, "LbBaseIVA");
    lbTOTALG = valor(w, "lbTOTALG");
    lbTOTGAR = valor(w, "lbTOTGAR");
    lbTOTCOB = valor(w, "lbTOTCOB");
    // Row 0 heads the currency columns 1 and 2 (amount and code) and the dollar columns 3 and 4
    // (amount and the U$S caption).
    valores->addWidget(etiqueta(w, nullptr, QStringLiteral("en DIVISAS")), 0, 1, 1, 2);
    valores->addWidget(etiqueta(w, nullptr, QStringLiteral("en DOLARES")), 0, 3, 1, 2);
    // Each entry places one amount on rows 1 to 3: caption in column 0, carátula-currency amount
    // in column 1, the code label that DetalleCaratula fills in column 2, dollars in column 3.
    const struct {
        const char* titulo;
        QLabel* divisas;
        QLabel* moneda;
        QLabel* dolares;
    } importes[] = {{"FOB:", LbFOB, lbIdDivisasFOB, LbFobUs},
                    {"FLETE:", LbFlete, lbIdDivisasFlete, LbFleteUs},
                    {"SEGURO:", LbSeguro, lbIdDivisasSeguro, LbSeguroUS}};
    int v = 1;
    for (const auto& i : importes) {
        // fromUtf8 reads the byte literal as UTF-8, which keeps accented captions intact.
        valores->addWidget(etiqueta(w, nullptr, QString::fromUtf8(i.titulo)), v, 0);
        valores->addWidget(i.divisas, v, 1);
        valores->addWidget(i.moneda, v, 2);
        valores->addWidget(i.dolares, v, 3);
        valores->addWidget(etiqueta(w, nullptr, QStringLiteral("U$S")), v, 4);
        ++v;
    }
    // These seven dollar-only values follow on rows 4 to 10. Each caption spans columns 0 to 2,
    // aligned right, and its value sits in the dollar column 3.
    const std::pair<const char*, QLabel*> sueltos[] = {
        {"Ajuste a Incluir U$S", LbAjusteIncUs}, {"Ajuste a Deducir U$S", LbAjusteDedUs},
        {"Valor en Aduana", LbBaseImp},          {"Base IVA", LbBaseIVA},
        {"Total Pagar:", lbTOTALG},              {"Total Garantizar:", lbTOTGAR},
        {"Total a Cobrar:", lbTOTCOB}};
    for (const auto& [titulo, l] : sueltos) {
        valores->addWidget(etiqueta(w, nullptr, QString::fromUtf8(titulo)), v, 0, 1, 3, Qt::AlignRight);
        valores->addWidget(l, v, 3);
        ++v;
    }
    // With 3 amount rows and 7 single rows, v is 11 here: the title goes on row 11, the list on
    // row 12, and the stretch on row 13.
    valores->addWidget(etiqueta(w, nullptr, QStringLiteral("Cert de Origen del Item")), v, 0, 1, 5);
    ++v;
    lstCertOrig = new QListWidget(w);
    lstCertOrig->setObjectName(QStringLiteral("lstCertOrig"));
    // The certificate list is capped at 60 pixels high, so the values block does not push the
    // pages down.
    lstCertOrig->setMaximumHeight(60);
    valores->addWidget(lstCertOrig, v, 0, 1, 5);
    valores->setRowStretch(v + 1, 1);

    // ---- the six pages
    sTab = new QTabWidget(w);
    sTab->setObjectName(QStringLiteral("sTab"));
    raiz->addWidget(sTab, 1);
    // The pages take the room under the fields; their grids show as many rows as fit.
    auto pagina = [](QBoxLayout* capa) {
        capa->setContentsMargins(2, 2, 2, 2);
        capa->setSpacing(2);
    };
    auto filasCompactas = [](QAbstractItemView* grilla, QHeaderView* filas) {
        // Row height is the font height plus 4 pixels, and the minimum is the font height plus 2.
        filas->setDefaultSectionSize(grilla->fontMetrics().height() + 4);
        filas->setMinimumSectionSize(grilla->fontMetrics().height() + 2);
    };

    auto* informacion = new QWidget(sTab);
    auto* capaInf = new QVBoxLayout(informacion);
    pagina(capaInf);
    // The grid is created with one row and then emptied, so it starts with its two headed columns
    // and no rows.
    GridInf = new QTableWidget(1, 2, informacion);
    GridInf->setObjectName(QStringLiteral("GridInf"));
    GridInf->setHorizontalHeaderLabels({QStringLiteral("Info"), QStringLiteral("Valor")});
    GridInf->setRowCount(0);
    filasCompactas(GridInf, GridInf->verticalHeader());
    capaInf->addWidget(GridInf, 1);
    auto* botonesInf = new QHBoxLayout;
    CmdAgregarInf = boton(informacion, "CmdAgregarInf", QStringLiteral("(F6) - Agregar"));
    CmdEliminarInf = boton(informacion, "CmdEliminarInf", QStringLiteral("(DELETE) - Eliminar"));
    botonesInf->addWidget(CmdAgregarInf);
    botonesInf->addWidget(CmdEliminarInf);
    botonesInf->addStretch();
    capaInf->addLayout(botonesInf);
    sTab->addTab(informacion, QStringLiteral("F1 - Información Adicional"));

    auto* ventajas = new QWidget(sTab);
    auto* capaVen = new QVBoxLayout(ventajas);
    pagina(capaVen);
    LstVentajas = new QListWidget(ventajas);
    LstVentajas->setObjectName(QStringLiteral("LstVentajas"));
    capaVen->addWidget(LstVentajas, 1);
    auto* botonesVen = new QHBoxLayout;
    CmdAgregarVen = boton(ventajas, "CmdAgregarVen", QStringLiteral("(F6) - Agregar"));
    CmdEliminarVen = boton(ventajas, "CmdEliminarVen", QStringLiteral("(DELETE) - Eliminar"));
    botonesVen->addWidget(CmdAgregarVen);
    botonesVen->addWidget(CmdEliminarVen);
    botonesVen->addStretch();
    capaVen->addLayout(botonesVen);
    sTab->addTab(ventajas, QStringLiteral("F2 - Ventajas"));

    auto* subitems = new QWidget(sTab);
    auto* capaSub = new QVBoxLayout(subitems);
    pagina(capaSub);
    // No model is set on the sub-items view here, and roots carry no expand decoration.
    LstV = new QTreeView(subitems);
    LstV->setObjectName(QStringLiteral("LstV"));
    LstV->setRootIsDecorated(false);
    capaSub->addWidget(LstV);
    sTab->addTab(subitems, QStringLiteral("F3 - Subitems"));

    auto* liquidacion = new QWidget(sTab);
    auto* capaLiq = new QVBoxLayout(liquidacion);
    pagina(capaLiq);
    // Seven columns, headed in the order set on the next line.
    GrdLiq = new QTableWidget(0, 7, liquidacion);
    GrdLiq->setObjectName(QStringLiteral("GrdLiq"));
    GrdLiq->setHorizontalHeaderLabels({QStringLiteral("Nro"), QStringLiteral("Concepto"), QStringLiteral("Porc. %"),
                                       QStringLiteral("Base Imp."), QStringLiteral("Total"), QStringLiteral("PGC"),
                                       QStringLiteral("Motivo")});
    // A right-click emits customContextMenuRequested instead of showing Qt's built-in menu.
    // mnuMain, built below, belongs to this grid.
    GrdLiq->setContextMenuPolicy(Qt::CustomContextMenu);
    filasCompactas(GrdLiq, GrdLiq->verticalHeader());
    capaLiq->addWidget(GrdLiq, 1);
    Txt = caja(liquidacion, "Txt");
    // The box is part of the page's layout but starts hidden.
    Txt->setVisible(false);
    capaLiq->addWidget(Txt);
    sTab->addTab(liquidacion, QStringLiteral("F4 - Liquidación"));

    auto* cancelaciones = new QWidget(sTab);
    auto* capaCanc = new QVBoxLayout(cancelaciones);
    pagina(capaCanc);
    lstVCancel = new QTreeWidget(cancelaciones);
    lstVCancel->setObjectName(QStringLiteral("lstVCancel"));
    lstVCancel->setRootIsDecorated(false);
    // The six headers must stay in the order that agregarDescargas builds each row: declaration,
    // NCM, item, sub-item, quantity, file.
    lstVCancel->setHeaderLabels({QStringLiteral("Declaración"), QStringLiteral("NCM"), QStringLiteral("Item"),
                                 QStringLiteral("Sub"), QStringLiteral("Cantidad"), QStringLiteral("Expediente")});
    capaCanc->addWidget(lstVCancel, 1);
    auto* pieCanc = new QHBoxLayout;
    // lbTipo sits left of the key legend. DetalleInicio empties it and hides it at the start of
    // each run.
    lbTipo = etiqueta(cancelaciones, "lbTipo");
    pieCanc->addWidget(lbTipo);
    // The legend takes stretch 1, so lbTipo keeps only the width of its text.
    pieCanc->addWidget(etiqueta(cancelaciones, nullptr,
                                QStringLiteral("INS [Agregar desde Stock] - ENT [Modificar] - DEL [Borrar] - "
                                               "ALT+P  [Imprimir]")),
                       1);
    capaCanc->addLayout(pieCanc);
    sTab->addTab(cancelaciones, QStringLiteral("F5 - Cancelaciones"));

    auto* oncca = new QWidget(sTab);
    auto* capaOncca = new QVBoxLayout(oncca);
    pagina(capaOncca);
    auto* carnes = new QGroupBox(QStringLiteral("Seccion ONCCA - CARNES"), oncca);
    carnes->setObjectName(QStringLiteral("FrameONCCA"));
    auto* rejilla = new QGridLayout(carnes);
    rejilla->setVerticalSpacing(2);
    // Each entry holds the addresses of a member box and a member button, so the loop below
    // assigns the window's own members while it creates them.
    const struct {
        const char* caja;
        QLineEdit** texto;
        const char* boton;
        QPushButton** lista;
        const char* titulo;
    } codigos[] = {
        {"txtElaborador", &txtElaborador, "cmdListaElaborador", &cmdListaElaborador, "Elaborador"},
        {"txtFaneador", &txtFaneador, "cmdListaFaneador", &cmdListaFaneador, "Faneador"},
        {"txtMatadero", &txtMatadero, "cmdMatadero", &cmdMatadero, "Matadero / Faneador"},
        {"txtEspecie", &txtEspecie, "cmdExpecie", &cmdExpecie, "Especie"},
        {"txtSisProd", &txtSisProd, "cmdSisProd", &cmdSisProd, "Sistema de producción"},
        {"txtAcuerdo", &txtAcuerdo, "cmdAcuerdo", &cmdAcuerdo, "Acuerdo"},
        {"txtEOC", &txtEOC, "cmdEOB", &cmdEOB, "Ecologico-Organico o Biologico"},
        {"txtRes3106", &txtRes3106, "cmdRes3106", &cmdRes3106, "RES31/06MEYP"},
        {"txtCategoria", &txtCategoria, "cmdCategoria", &cmdCategoria, "Categoria"},
        {"txtCorte", &txtCorte, "cmdCorte", &cmdCorte, "Corte"},
    };
    int o = 0;
    for (const auto& c : codigos) {
        *c.texto = caja(carnes, c.caja);
        // The box shows the chosen code's description; only its button changes it.
        (*c.texto)->setReadOnly(true);
        *c.lista = boton(carnes, c.boton, QStringLiteral("..."));
        (*c.lista)->setMaximumWidth(30);
        // Codes go two to a row. An even o uses columns 0 to 2 and an odd o uses columns 3 to 5,
        // on row o/2. For example, o = 3 (Especie) lands on row 1, columns 3 to 5. The ten entries
        // fill five rows.
        const int columna = (o % 2) * 3;
        rejilla->addWidget(etiqueta(carnes, nullptr, QString::fromUtf8(c.titulo)), o / 2, columna);
        rejilla->addWidget(*c.texto, o / 2, columna + 1);
        rejilla->addWidget(*c.lista, o / 2, columna + 2);
        ++o;
    }
    capaOncca->addWidget(carnes);
    // The stretch under the group keeps the ONCCA fields at the top of the page.
    capaOncca->addStretch();
    sTab->addTab(oncca, QStringLiteral("F7 - ONCCA"));

    // ---- the liquidation grid's pop-up menu
    mnuMain = new QMenu(QStringLiteral("Main"), this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    mnuestado = mnuMain->addMenu(QStringLiteral("Estado"));
    mnuestado->setObjectName(QStringLiteral("mnuestado"));
    mnuestadoPagar = mnuestado->addAction(QStringLiteral("a Pagar"));
    mnuestadoGarantizar = mnuestado->addAction(QStringLiteral("a Garantizar"));
    mnuestadoCobrar = mnuestado->addAction(QStringLiteral("a Cobrar"));
    MnuEliminar = mnuMain->addAction(QStringLiteral("Eliminar"));
    MnuEliminar->setObjectName(QStringLiteral("MnuEliminar"));

    // Tags the linked boxes read: F6 opens a picker in these two, the country list in the third.
    ControlTag::SetTag(TxtTotKgNeto, QStringLiteral("#F6"));
    ControlTag::SetTag(TxtLista, QStringLiteral("#F6"));
    ControlTag::SetTag(TxtIdpais, QStringLiteral("LL-PAIS"));
}
