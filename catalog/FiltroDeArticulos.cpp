/*
 * Builds the shared filter dialog and runs its search. The combo position picks a column through
 * Columna. CmdBuscar_Click binds the catalogue and, for a field search, the value wrapped in
 * percent signs. It then refills the opener's FilasModelo with one row per record built by the
 * subclass's Celdas, using the statement text from SentenciaTodo or SentenciaCampo. Keys on the
 * combo, the value box and the button pass through eventFilter to Form_KeyDown, where Escape
 * rejects the dialog.
 */
#include "catalog/FiltroDeArticulos.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "catalog/FilasModelo.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FiltroDeArticulos::FiltroDeArticulos(const QString& catalogo, FilasModelo* destino, QWidget* parent)
    : QDialog(parent), catalogo_(catalogo), destino_(destino) {
    setWindowTitle(QStringLiteral("Artículos"));
    Label1 = new QLabel(QStringLiteral("Seleccione un Campo"), this);
    CboCampo = new QComboBox(this);
    CboCampo->setObjectName(QStringLiteral("CboCampo"));
    TxtValor = new QLineEdit(this);
    TxtValor->setObjectName(QStringLiteral("TxtValor"));
    CmdBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    CmdBuscar->setObjectName(QStringLiteral("CmdBuscar"));
    // Without auto-default, the button does not become the dialog's default button when it gets
    // focus.
    CmdBuscar->setAutoDefault(false);
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0);
    g->addWidget(CboCampo, 0, 1);
    g->addWidget(TxtValor, 1, 0, 1, 2);
    g->addWidget(CmdBuscar, 2, 1);
    resize(360, 120);

    // Both signals are connected before Form_Load. The items added there and setCurrentIndex(1)
    // therefore already show or hide the value box.
    connect(CboCampo, qOverload<int>(&QComboBox::activated), this, [this](int) { CboCampo_Click(); });
    connect(CboCampo, &QComboBox::currentIndexChanged, this, [this](int) { CboCampo_Click(); });
    connect(CmdBuscar, &QPushButton::clicked, this, [this] { CmdBuscar_Click(); });
    Form_Load();
    // The filters go on after Form_Load, so keys typed in any of the three widgets reach
    // Form_KeyDown.
    for (QWidget* w : std::initializer_list<QWidget*>{CboCampo, TxtValor, CmdBuscar})
        w->installEventFilter(this);
}

void FiltroDeArticulos::Form_Load() {
    CboCampo->addItems({QStringLiteral("MOSTRAR TODO"), QStringLiteral("ARTICULO"), QStringLiteral("DESCRIPCIÓN"),
                        QStringLiteral("POSICIÓN")});
    // The dialog opens on ARTICULO, which searches idarticulo.
    CboCampo->setCurrentIndex(1);
    auto* c = new ClCntrl(this);
    c->sLinkText(TxtValor);
}

QString FiltroDeArticulos::Columna(int posicion) {
    switch (posicion) {
    case 1:
        return QStringLiteral("idarticulo");
    case 2:
        return QStringLiteral("descripcion");
    case 3:
        return QStringLiteral("ncm");
    default:
        return {};
    }
}

void FiltroDeArticulos::CboCampo_Click() {
    TxtValor->setVisible(CboCampo->currentIndex() != 0);
}

QString FiltroDeArticulos::Importe(const QVariant& valor) {
    // A null or invalid value gives an empty cell. Any other value goes through EsNumero before it
    // is formatted.
    if (valor.isNull() || !valor.isValid()) return {};
    return VbFormat::Formato(Global::gFormat->EsNumero(valor), QStringLiteral("00.00"));
}

void FiltroDeArticulos::CmdBuscar_Click() {
    const int posicion = CboCampo->currentIndex();
    QString valor = TxtValor->text();
    if (Texto::Trim(valor).isEmpty() && posicion != 0) return;
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("CATALOGOS"));
        // The catalogue is always the first bound value, matching the first "?" of both
        // statements.
        QVariantList parametros{catalogo_};
        // Zero or less also covers -1, the position of a combo with no current item.
        if (posicion <= 0) {
            cn->Sql = SentenciaTodo() + QStringLiteral(" order by idarticulo");
        } else {
            // The column comes from the fixed map; the value is bound as typed
            // ("%" and "_" keep their meaning), a position's points matching any run.
            if (posicion == 3) valor.replace(QLatin1Char('.'), QLatin1Char('%'));
            cn->Sql = SentenciaCampo() + QStringLiteral(" and ") + Columna(posicion) +
                      QStringLiteral(" like ? order by idarticulo");
            // Example: position 8471.30 is bound as %8471%30%.
            parametros << (QStringLiteral("%") + valor + QStringLiteral("%"));
        }
        EntityStore::Recordset rs;
        cn->crearrs(rs, parametros);
        // The list is emptied only after crearrs has returned. A failing statement therefore
        // leaves the previous rows in place.
        destino_->limpiar();
        std::vector<QStringList> filas;
        // RecordCount is used only to reserve room. The loop reads until Eof.
        filas.reserve(static_cast<size_t>(rs.RecordCount()));
        for (; !rs.Eof(); rs.MoveNext())
            filas.push_back(Celdas(rs));
        destino_->cargar(std::move(filas));
        rs.Close();
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::ConEtiqueta(QStringLiteral("[ARTICULOS.BUSCAR] "), e), UiHost::vbOKOnly);
    }
    // The arrow pointer comes back both after a search and after a reported error.
    UiHost::MousePointer(UiHost::vbArrow);
}

void FiltroDeArticulos::Form_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode == VbKeys::vbKeyEscape) {
        // A zero KeyCode tells eventFilter and keyPressEvent that the key was handled, so they
        // swallow it.
        KeyCode = 0;
        reject();
    }
}

bool FiltroDeArticulos::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        int code = VbKeys::KeyCode(static_cast<QKeyEvent*>(evento));
        Form_KeyDown(code, VbKeys::Shift(static_cast<QKeyEvent*>(evento)));
        // Returning true stops the Escape key from reaching the child widget.
        if (code == 0) return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void FiltroDeArticulos::keyPressEvent(QKeyEvent* evento) {
    int code = VbKeys::KeyCode(evento);
    Form_KeyDown(code, VbKeys::Shift(evento));
    if (code == 0) return;
    QDialog::keyPressEvent(evento);
}
