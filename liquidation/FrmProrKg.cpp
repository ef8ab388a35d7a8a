/*
 * Builds the proration dialog and runs one proration of an item's net kilos for each press of
 * "Procesar". CmdPror_Click checks and reformats the typed value, sets enCurso_ so that Escape,
 * the close box and a second press do nothing, and hands the value to Prorratear_ItemEx.
 * Prorratear_ItemEx runs prorratear under a catch and shows the outcome only after the transaction
 * has ended. prorratear picks the unit case from the item's kilogram groups and refuses a value
 * not above the kilos already entered. It then writes the item total, the item's quantity, each
 * group's share and a rounding remainder before one commit, while paso moves the second bar and
 * calls AlAvanzar at each step.
 */
#include "liquidation/FrmProrKg.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "app/ModGif.h"
#include "data/Recordset.h"
#include "data/Transaccion.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"
#include "platform/VbKeys.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The entity name both picks the database connection in prorratear and is passed to
// FormatearNumeroSQL for the rounded shares.
const QString kEntidad = QStringLiteral("INTERNOS");

// The columns and conditions of one unit case: which groups count as the
// case's kilogram groups, which of them still have no quantity, the column
// that leads (the quantity the kilos are read from) and the columns that copy it.
struct Caso {
    // 1, 2 or 3 as built by casoDe; 0 only in the default-built Caso, whose strings are all empty.
    int numero = 0;
    QString kilos;      // the case's kilogram groups (and the item's own units)
    QString sinCantidad;
    QString conCantidad;
    QString principal;  // the lead quantity column
    QStringList copias; // the group columns that take the lead quantity too
    QStringList delItem; // the item's quantity columns
};

// Case 1 is estadistica '01' alone, case 2 deresp '01' alone and case 3 both. The lead column is
// valorrelacionestadistica except in case 2, and kgneto always takes the lead value too. Any other
// number yields the empty Caso, which prorratear never turns into SQL because it uses the columns
// only when the case is not 0.
Caso casoDe(int numero) {
    const QString ue = QStringLiteral("valorrelacionestadistica");
    const QString ude = QStringLiteral("valorderesp");
    const QString kg = QStringLiteral("kgneto");
    switch (numero) {
    case 1:
        return {1, QStringLiteral("estadistica = '01'"), ue + QStringLiteral(" = 0"), ue + QStringLiteral(" > 0"),
                ue, {kg}, {ue}};
    case 2:
        return {2, QStringLiteral("deresp = '01'"), ude + QStringLiteral(" = 0"), ude + QStringLiteral(" > 0"),
                ude, {kg}, {ude}};
    case 3:
        return {3, QStringLiteral("estadistica = '01' and deresp = '01'"),
                ue + QStringLiteral(" = 0 and ") + ude + QStringLiteral(" = 0"),
                ue + QStringLiteral(" > 0 and ") + ude + QStringLiteral(" > 0"), ue, {ude, kg}, {ue, ude}};
    default:
        return {};
    }
}

double r2(double v) {
    return VbFormat::Redondear(v, 2);
}

double numero(const QVariant& v) {
    return Global::gFormat->EsNumero(v);
}

// A number in the system's plain text ("60,5", "100").
QString textoPlano(double v) {
    return Global::gFormat->EsNull(QVariant(v));
}

// The share `expresion` rounded to two decimals by the database.
QString dosDecimales(const QString& expresion) {
    return ModGif::FormatearNumeroSQL(kEntidad, expresion, QStringLiteral("00.00"));
}

// Each query goes through the connection's shared Sql field, so the text is set just before
// crearrs; the `?` markers take `valores` in order.
EntityStore::Recordset leer(EntityStore::Connection& cn, const QString& sql, const QVariantList& valores) {
    cn.Sql = sql;
    EntityStore::Recordset rs;
    cn.crearrs(rs, valores);
    return rs;
}

// Returns what Ejecutar gives back; prorratear reads a result above 0 as the item row having been
// updated.
long ejecutar(EntityStore::Connection& cn, const QString& sql, const QVariantList& valores) {
    cn.Sql = sql;
    return cn.Ejecutar(valores);
}

// The grouped sums of the item's kilogram groups whose quantity meets `cantidad`,
// one row per unit combination, in a defined order (nulls last on both engines).
QString sumasPorUnidad(const QString& cantidad) {
    // The quantity condition is wrapped in parentheses because it holds an `or`: without them `a
    // and b or c` would drop the unit filter for its second half. The bound values are interno
    // then id, in that order.
    return QStringLiteral("select sum(fob) as total, sum(valorrelacionestadistica) as ue, "
                          "sum(valorderesp) as ude, estadistica, deresp from groupsubitems "
                          "where (estadistica = '01' or deresp = '01') and (") +
           cantidad +
           QStringLiteral(") and interno = ? and id = ? group by estadistica, deresp "
                          "order by (estadistica is null), estadistica, (deresp is null), deresp");
}

} // namespace

// Completo unless prorratear stops early; mensaje is filled only for Rechazado and SinCampos.
struct FrmProrKg::Resultado {
    enum Tipo { Completo, Rechazado, SinCampos, SinFilas } tipo = Completo;
    QString mensaje;
};

FrmProrKg::FrmProrKg(const QString& delInterno, QWidget* parent) : QDialog(parent), interno(delInterno) {
    setObjectName(QStringLiteral("FrmProrKg"));
    setWindowTitle(QStringLiteral("Porrateo Total Kg Total Neto"));
    auto* raiz = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Item Nro.:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    LbItem = new QLabel(this);
    LbItem->setObjectName(QStringLiteral("LbItem"));
    LbItem->setMinimumWidth(60);
    LbItem->setFrameShape(QFrame::Panel);
    LbItem->setFrameShadow(QFrame::Sunken);
    fila->addWidget(Label1);
    fila->addWidget(LbItem);
    fila->addStretch(1);
    raiz->addLayout(fila);

    Frame1 = new QGroupBox(QStringLiteral("Nuevo Valor de Prorrateo"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* marco = new QGridLayout(Frame1);
    Label2 = new QLabel(QStringLiteral("Total Kg Neto a Prorratear:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    TxtValor = new QLineEdit(Frame1);
    TxtValor->setObjectName(QStringLiteral("TxtValor"));
    TxtValor->setAlignment(Qt::AlignRight);
    CmdPror = new QPushButton(QStringLiteral("Procesar"), Frame1);
    CmdPror->setObjectName(QStringLiteral("CmdPror"));
    marco->addWidget(Label2, 0, 0);
    marco->addWidget(TxtValor, 0, 1);
    marco->addWidget(CmdPror, 0, 2);
    raiz->addWidget(Frame1);

    Label3 = new QLabel(QStringLiteral("Progreso General"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Pb1 = new QProgressBar(this);
    Pb1->setObjectName(QStringLiteral("Pb1"));
    Label4 = new QLabel(QStringLiteral("Prorrateos"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Pb2 = new QProgressBar(this);
    Pb2->setObjectName(QStringLiteral("Pb2"));
    // Both bars run from 0 to 100, and paso's values are percentages of the run.
    for (QProgressBar* b : {Pb1, Pb2}) {
        b->setRange(0, 100);
        b->setValue(0);
    }
    raiz->addWidget(Label3);
    raiz->addWidget(Pb1);
    raiz->addWidget(Label4);
    raiz->addWidget(Pb2);
    setTabOrder(TxtValor, CmdPror);
    resize(420, 230);

    connect(CmdPror, &QPushButton::clicked, this, [this] { CmdPror_Click(); });
    // Runs last so that TxtValor and CmdPror exist when the controller links the box and the
    // filters are installed.
    Form_Load();
}

FrmProrKg::~FrmProrKg() = default;

// The dialog is a local of this call, so it exists only until MostrarModal returns.
void FrmProrKg::Mostrar(QWidget* ventanaItem, const QString& interno, int item, QLineEdit* totalKgNeto) {
    FrmProrKg frm(interno, ventanaItem);
    frm.LbItem->setText(QString::number(item));
    frm.FijarTotalKgNeto(totalKgNeto);
    UiHost::MostrarModal(frm);
}

void FrmProrKg::Form_Load() {
    // Created only on the first load and parented to the dialog, so a second Form_Load reuses it.
    if (!oCtrl_) oCtrl_ = new ClCntrl(this);
    oCtrl_->sLinkText(TxtValor);
    // The window sees the keys of its controls first (Escape).
    TxtValor->installEventFilter(this);
    CmdPror->installEventFilter(this);
}

void FrmProrKg::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != VbKeys::vbKeyEscape) return;
    // Zeroing KeyCode marks the key as taken even while a run keeps the window from closing.
    KeyCode = 0;
    if (enCurso_) return;
    Global::CerrarVentana(this);
}

void FrmProrKg::reject() {
    if (enCurso_) return;
    QDialog::reject();
}

// Refusing the event keeps the window open while prorratear still drives its bars and writes.
void FrmProrKg::closeEvent(QCloseEvent* e) {
    if (enCurso_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Installed on TxtValor and CmdPror. Escape is consumed whether or not the window closes, so
// neither control acts on it; any other key passes on.
bool FrmProrKg::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        int codigo = VbKeys::KeyCode(static_cast<QKeyEvent*>(e));
        if (codigo == VbKeys::vbKeyEscape) {
            Form_KeyDown(codigo, VbKeys::Shift(static_cast<QKeyEvent*>(e)));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmProrKg::keyPressEvent(QKeyEvent* e) {
    int codigo = VbKeys::KeyCode(e);
    // Escape on the dialog itself takes the same path instead of QDialog's own Escape handling.
    if (codigo == VbKeys::vbKeyEscape) {
        Form_KeyDown(codigo, VbKeys::Shift(e));
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmProrKg::paso(int valor) {
    Pb2->setValue(valor);
    // The hook gets every value, repeats included: a run with no unit case reports 90 twice. At
    // 100 no event processing follows.
    if (AlAvanzar) AlAvanzar(valor);
    // The bars repaint; no input of the user runs meanwhile.
    if (valor < 100) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmProrKg::fijarTotal(const QString& texto) {
    // TxtTotKgNeto_ is a QPointer, null when never set or when the field has been destroyed, and
    // then nothing is written.
    if (TxtTotKgNeto_) TxtTotKgNeto_->setText(texto);
}

void FrmProrKg::CmdPror_Click() {
    if (enCurso_) return;
    Pb1->setValue(50);
    double valor = 0;
    // On text that is not a number both bars go back to 0 and nothing is written.
    if (!ValueKit::Coercer::LeerNumero(TxtValor->text(), valor)) {
        Pb1->setValue(0);
        Pb2->setValue(0);
        UiHost::MsgBox(QStringLiteral("El valor a prorratear debe ser numerico"), UiHost::vbExclamation);
        return;
    }
    // The value is written back in the "00.00" pattern and read again, so the number prorated is
    // the one the box shows, not the raw typed one.
    TxtValor->setText(VbFormat::Formato(valor, QStringLiteral("00.00")));
    // The item comes from LbItem as Mostrar set it; toInt gives 0 for text that is not a number.
    const int item = LbItem->text().trimmed().toInt();
    ValueKit::Coercer::LeerNumero(TxtValor->text(), valor);
    // While enCurso_ is true, a click, Escape or close arriving during paso's event processing
    // does nothing; the flag and the button are reset when Prorratear_ItemEx returns.
    enCurso_ = true;
    CmdPror->setEnabled(false);
    Prorratear_ItemEx(item, valor);
    enCurso_ = false;
    CmdPror->setEnabled(true);
    Pb1->setValue(100);
}

void FrmProrKg::Prorratear_ItemEx(const int& item, const double& valor) {
    Resultado r;
    try {
        // When prorratear throws, its Transaccion has already been destroyed uncommitted on the
        // way out, so the error is shown after the writes are undone.
        r = prorratear(item, valor);
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::NumeroBarraDescripcion(e, QStringLiteral(" Seccion [Prorratear ItemEx]")),
                       UiHost::vbCritical);
        return;
    }
    // The messages come after the transaction has ended.
    switch (r.tipo) {
    case Resultado::Rechazado:
        UiHost::MsgBox(r.mensaje, UiHost::vbExclamation);
        break;
    // Only SinCampos resets both bars before its message.
    case Resultado::SinCampos:
        Pb1->setValue(0);
        Pb2->setValue(0);
        UiHost::MsgBox(r.mensaje, UiHost::vbExclamation);
        UiHost::MousePointer(UiHost::vbArrow);
        break;
    case Resultado::SinFilas:
        // SinFilas ends before any write. The item window's field receives the value in plain text
        // such as 60,5, while Completo passes the box's "00.00" text.
        fijarTotal(textoPlano(valor));
        UiHost::MousePointer(UiHost::vbArrow);
        break;
    case Resultado::Completo:
        fijarTotal(TxtValor->text());
        break;
    }
}

// One press is one transaction: leaving it without reaching the commit (a
// refusal, an error) undoes every write of the press.
FrmProrKg::Resultado FrmProrKg::prorratear(int item, double valor) {
    // Every read and write below goes through this one connection and its transaction, so the
    // early returns with Rechazado, SinCampos or SinFilas also discard an item total already
    // written.
    auto cn = Global::gDAM->getDataConnectionByEntity(kEntidad);
    EntityStore::Transaccion tx(cn);
    Resultado r;
    paso(10);
    paso(20);

    // The unit case and the kilos already entered, from the first unit
    // combination of the item's kilogram groups.
    int numeroCaso = 0;
    double yaIngresados = 0;
    // Reads only the current row, the first unit combination in the query's order. Estadistica
    // '01' without deresp '01' gives case 1 and its ue sum; estadistica other than '01' with
    // deresp '01' gives case 2 and the ude sum; both '01' gives case 3 with the ue sum.
    // Estadistica null with deresp '01' matches no branch and leaves case 0.
    auto leerCaso = [&](EntityStore::Recordset& rs) {
        const QVariant e = rs.Fields(QStringLiteral("estadistica"));
        const bool e01 = !e.isNull() && e.toString() == QStringLiteral("01");
        const bool eOtra = !e.isNull() && e.toString() != QStringLiteral("01");
        const bool d01 = Global::gFormat->EsNull(rs.Fields(QStringLiteral("deresp"))) == QStringLiteral("01");
        if (e01 && !d01) {
            numeroCaso = 1;
            yaIngresados = numero(rs.Fields(QStringLiteral("ue")));
        } else if (eOtra && d01) {
            numeroCaso = 2;
            yaIngresados = numero(rs.Fields(QStringLiteral("ude")));
        } else if (e01 && d01) {
            numeroCaso = 3;
            yaIngresados = numero(rs.Fields(QStringLiteral("ue")));
        }
    };
    // Groups with a quantity in either column come first. If any exist, the new total must exceed
    // the kilos they already hold: with 40 entered, a value of 40 is refused and 40.01 goes on.
    EntityStore::Recordset rs =
        leer(*cn, sumasPorUnidad(QStringLiteral("valorrelacionestadistica > 0 or valorderesp > 0")), {interno, item});
    if (rs.RecordCount() > 0) {
        leerCaso(rs);
        paso(30);
        if (!(valor > yaIngresados)) {
            r.tipo = Resultado::Rechazado;
            r.mensaje = QStringLiteral("Item: ") + QString::number(item) +
                        QStringLiteral("\n\nEl valor ingresado a Prorratear (") + textoPlano(valor) +
                        QStringLiteral(") es menor o igual\n\nal total de Kg ingresados en Subitem's (") +
                        textoPlano(yaIngresados) + QStringLiteral(")");
            return r;
        }
    } else {
        // No group has a quantity yet, so the case comes from the groups with a zero quantity; no
        // row at all leaves case 0, and only the item total is stored.
        rs = leer(*cn, sumasPorUnidad(QStringLiteral("valorrelacionestadistica = 0 or valorderesp = 0")),
                  {interno, item});
        if (rs.RecordCount() > 0) leerCaso(rs);
    }

    paso(40);
    // The kilos still to spread: a value of 100 with 40 already entered leaves 60.
    const double resto = r2(valor - yaIngresados);
    paso(50);
    const Caso caso = casoDe(numeroCaso);
    // Ends in " and " so that a quantity condition can follow; with delItem the bound values are
    // item then interno, the reverse of sumasPorUnidad.
    const QString deLosGrupos =
        QStringLiteral("select sum(fob) as total from groupsubitems where ") + caso.kilos + QStringLiteral(" and ");
    const QString delItem = QStringLiteral(" and id = ? and interno = ?");

    double fobSinCantidad = 0;
    if (numeroCaso != 0) {
        rs = leer(*cn, deLosGrupos + caso.sinCantidad + delItem, {item, interno});
        // No row for the groups without quantity ends the run with SinFilas before anything is
        // written.
        if (rs.RecordCount() == 0) {
            r.tipo = Resultado::SinFilas;
            return r;
        }
        fobSinCantidad = numero(rs.Fields(QStringLiteral("total")));
    }
    paso(60);

    auto guardarTotal = [&] {
        ejecutar(*cn, QStringLiteral("update item set totalkneto = ? where id = ? and interno = ?"),
                 {r2(valor), item, interno});
    };
    const auto sinCampos = [&r] {
        r.tipo = Resultado::SinCampos;
        r.mensaje = QStringLiteral("En los subitem's no se encontro campos para prorratear");
        return r;
    };
    // Without a unit case nothing is spread: only the total is stored and committed.
    if (numeroCaso == 0) {
        guardarTotal();
        paso(90);
        paso(90);
    } else {
        // Checked before guardarTotal, so a zero FOB refuses the run before any write.
        if (!(fobSinCantidad > 0)) return sinCampos();
        guardarTotal();

        // The base: the FOB of the kilogram groups less that of the groups that have a quantity.
        rs = leer(*cn, deLosGrupos + caso.conCantidad + delItem, {item, interno});
        const double fobConCantidad = numero(rs.Fields(QStringLiteral("total")));
        paso(60);
        // Only the first unit combination's FOB is read, in the same order as sumasPorUnidad. With
        // 1000 there and 400 in groups with a quantity, the base is 600; a base of 0 or less
        // returns SinCampos, and the rollback drops the total just stored.
        rs = leer(*cn,
                  QStringLiteral("select sum(fob) as total from groupsubitems where (estadistica = '01' or "
                                 "deresp = '01') and interno = ? and id = ? group by estadistica, deresp "
                                 "order by (estadistica is null), estadistica, (deresp is null), deresp"),
                  {interno, item});
        const double fobKilos = rs.RecordCount() > 0 ? numero(rs.Fields(QStringLiteral("total"))) : 0;
        paso(80);
        const double base = fobKilos - fobConCantidad;
        if (!(base > 0)) return sinCampos();

        // The item's quantity, only when its own is 0.
        paso(90);
        // Each assigned column adds two markers, so resto and base are appended per column: case 3
        // binds resto, base, resto, base, item, interno. With fobtotal 600, resto 60 and base 600
        // the item gets 60.00.
        const QString cuotaItem = dosDecimales(QStringLiteral("((fobtotal * ?) / ?)"));
        QStringList asignaciones;
        QVariantList valores;
        for (const QString& c : caso.delItem) {
            asignaciones << c + QStringLiteral(" = ") + cuotaItem;
            valores << resto << base;
        }
        valores << item << interno;
        // A result above 0 means an item row matched; the remainder step below runs only then.
        const bool itemActualizado =
            ejecutar(*cn,
                     QStringLiteral("update item set ") + asignaciones.join(QStringLiteral(", ")) +
                         QStringLiteral(" where ") + caso.kilos + QStringLiteral(" and ") + caso.sinCantidad +
                         delItem,
                     valores) > 0;

        // Each kilogram group without quantity takes its share of the rest by its FOB.
        paso(90);
        // Every group column gets the same share. Groups with FOB 200 and 400, with resto 60 and
        // base 600, take 20.00 and 40.00, and in case 1 kgneto equals valorrelacionestadistica.
        const QString cuotaGrupo = dosDecimales(QStringLiteral("((fob * ?) / ?)"));
        asignaciones.clear();
        valores.clear();
        for (const QString& c : QStringList{caso.principal} + caso.copias) {
            asignaciones << c + QStringLiteral(" = ") + cuotaGrupo;
            valores << resto << base;
        }
        valores << item << interno;
        ejecutar(*cn,
                 QStringLiteral("update groupsubitems set ") + asignaciones.join(QStringLiteral(", ")) +
                     QStringLiteral(" where ") + caso.kilos + QStringLiteral(" and ") + caso.sinCantidad + delItem,
                 valores);

        // The remainder: the kilogram groups add up to the item's total.
        if (itemActualizado) {
            // The total just stored is read back and compared with the sum of the lead column over
            // all the case's kilogram groups, whether or not they had a quantity before this run.
            rs = leer(*cn, QStringLiteral("select totalkneto from item where interno = ? and id = ?"),
                      {interno, item});
            const double total = r2(numero(rs.Fields(QStringLiteral("totalkneto"))));
            rs = leer(*cn,
                      QStringLiteral("select sum(") + caso.principal +
                          QStringLiteral(") as totalA from groupsubitems where interno = ? and id = ? and ") +
                          caso.kilos,
                      {interno, item});
            // For example, a total of 100 and groups summing to 99.99 leave 0.01 to add to one
            // group.
            const double diferencia = r2(total - numero(rs.Fields(QStringLiteral("totalA"))));
            if (diferencia != 0) {
                // Of the groups whose lead quantity is above the difference, ordered by idsub and
                // clave, the last one takes it. A negative difference such as -0.01 lets every
                // group with a quantity of 0 or more qualify.
                rs = leer(*cn,
                          QStringLiteral("select clave, ") + caso.principal +
                              QStringLiteral(" as cantidad from groupsubitems where interno = ? and id = ? and ") +
                              caso.kilos + QStringLiteral(" and ") + caso.principal +
                              QStringLiteral(" > ? order by idsub, clave"),
                          {interno, item, diferencia});
                // No group above the difference: reading the last row fails, as the press does.
                rs.MoveLast();
                // The chosen group's lead quantity plus the difference, for example 20.00 + 0.01 =
                // 20.01, goes to the lead column and its copies in the row with that clave.
                const double nueva = r2(numero(rs.Fields(QStringLiteral("cantidad"))) + diferencia);
                asignaciones.clear();
                valores.clear();
                for (const QString& c : QStringList{caso.principal} + caso.copias) {
                    asignaciones << c + QStringLiteral(" = ?");
                    valores << nueva;
                }
                valores << rs.Fields(QStringLiteral("clave"));
                ejecutar(*cn,
                         QStringLiteral("update groupsubitems set ") + asignaciones.join(QStringLiteral(", ")) +
                             QStringLiteral(" where clave = ?"),
                         valores);
            }
        }
    }
    paso(95);
    // The one commit: only here do the total, the shares and the remainder become stored, after
    // which the bar reaches 100.
    tx.commit();
    paso(100);
    return r;
}
