/*
 * Implements the shared name-list window. The constructor lays out a label, a text box, the list
 * and three help lines, and installs the window as event filter on the text box and the list. Keys
 * pressed in those two widgets go through teclaDeControl, which runs the window-level Form_KeyDown
 * first and then the list's or the text box's own handling. Reading, matching, inserting and
 * deleting all use the INTERNOS connection, with SQL built from the table and column the subclass
 * gives. mIngreso marks entry mode: EntrarIngreso turns it on, and SalirIngreso turns it off,
 * which the subclass also calls after a save.
 */
#include "output/ListaDeNombres.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "platform/AppError.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
const QString kInternos = QStringLiteral("INTERNOS");
}

ListaDeNombres::ListaDeNombres(const QString& objeto, const QString& titulo, const QString& leyenda, Tabla tabla,
                               const char* nombreTexto, const char* nombreLista, QWidget* parent)
    : QDialog(parent), tabla_(tabla) {
    setObjectName(objeto);
    setWindowTitle(titulo);
    auto* raiz = new QVBoxLayout(this);
    Label1 = new QLabel(leyenda, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    texto_ = new QLineEdit(this);
    texto_->setObjectName(QString::fromLatin1(nombreTexto));
    lista_ = new QListWidget(this);
    lista_->setObjectName(QString::fromLatin1(nombreLista));
    Lb1 = new QLabel(QStringLiteral("INSERT para Agregar"), this);
    Lb1->setObjectName(QStringLiteral("Lb1"));
    Lb2 = new QLabel(QStringLiteral("DELETE para Eliminar"), this);
    Lb2->setObjectName(QStringLiteral("Lb2"));
    LbMensaje = new QLabel(QStringLiteral("ENTER para Guardar ESCAPE para Cancelar"), this);
    LbMensaje->setObjectName(QStringLiteral("LbMensaje"));
    raiz->addWidget(Label1);
    raiz->addWidget(texto_);
    raiz->addWidget(lista_, 1);
    raiz->addWidget(Lb1);
    raiz->addWidget(Lb2);
    raiz->addWidget(LbMensaje);
    for (QWidget* w : {static_cast<QWidget*>(texto_), static_cast<QWidget*>(lista_)})
        w->installEventFilter(this);
    resize(380, 360);
}

void ListaDeNombres::Form_Load() {
    Cargar();
    // The text box stays disabled outside entry mode, so typing reaches it only after Insert.
    texto_->setEnabled(false);
    LbMensaje->setVisible(false);
    mIngreso = false;
    if (lista_->count() > 0) lista_->setCurrentRow(0);
}

void ListaDeNombres::Cargar() {
    lista_->clear();
    auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
    const QString columna = QString::fromLatin1(tabla_.columna);
    // The database sorts the names; they are then trimmed and upper-cased for display only, and
    // the stored spelling is unchanged.
    cn->Sql = QStringLiteral("select ") + columna + QStringLiteral(" from ") + QString::fromLatin1(tabla_.nombre) +
              QStringLiteral(" order by ") + columna;
    EntityStore::Lector l = cn->abrirLector();
    QStringList nombres;
    while (l.Siguiente())
        nombres << Texto::Trim(l.Texto(0)).toUpper();
    lista_->addItems(nombres);
}

QStringList ListaDeNombres::Guardados(const QString& nombre) {
    auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
    // There is no where clause: every row is read and matched here, so a stored name differing
    // only in case or surrounding spaces is still found.
    cn->Sql = QStringLiteral("select ") + QString::fromLatin1(tabla_.columna) + QStringLiteral(" from ") +
              QString::fromLatin1(tabla_.nombre);
    EntityStore::Lector l = cn->abrirLector();
    QStringList iguales;
    const QString buscado = Texto::Trim(nombre);
    while (l.Siguiente()) {
        const QString guardado = l.Texto(0);
        // The stored spelling is returned as read, untrimmed, so the delete in Borrar can match it
        // exactly.
        if (Texto::Trim(guardado).compare(buscado, Qt::CaseInsensitive) == 0) iguales << guardado;
    }
    return iguales;
}

void ListaDeNombres::Insertar(const QString& nombre) {
    auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
    cn->Sql = QStringLiteral("insert into ") + QString::fromLatin1(tabla_.nombre) + QStringLiteral(" (") +
              QString::fromLatin1(tabla_.columna) + QStringLiteral(") values (?)");
    // The name is bound as a parameter exactly as the caller gives it; the subclass decides
    // trimming and case.
    cn->Ejecutar({nombre});
}

void ListaDeNombres::EntrarIngreso() {
    mIngreso = true;
    texto_->setEnabled(true);
    lista_->setEnabled(false);
    LbMensaje->setVisible(true);
    if (OcultarAyudaAlIngresar()) {
        Lb1->setVisible(false);
        Lb2->setVisible(false);
    }
    texto_->setFocus();
}

void ListaDeNombres::SalirIngreso() {
    texto_->clear();
    texto_->setEnabled(false);
    lista_->setEnabled(true);
    LbMensaje->setVisible(false);
    Lb1->setVisible(true);
    Lb2->setVisible(true);
    // Leaving entry mode clears the typed text and reselects the first row, whatever row was
    // chosen before.
    if (lista_->count() > 0) lista_->setCurrentRow(0);
    lista_->setFocus();
    mIngreso = false;
}

// Every stored spelling of the selected name goes, so the name leaves the list.
void ListaDeNombres::Borrar() {
    UiHost::MousePointer(UiHost::vbHourglass);
    long borradas = 0;
    auto cn = Global::gDAM->getDataConnectionByEntity(kInternos);
    cn->Sql = QStringLiteral("delete from ") + QString::fromLatin1(tabla_.nombre) + QStringLiteral(" where ") +
              QString::fromLatin1(tabla_.columna) + QStringLiteral(" = ?");
    // currentItem is not checked here; ListaKeyDown calls Borrar only when the list has a current
    // item.
    for (const QString& guardado : Guardados(lista_->currentItem()->text()))
        borradas += cn->Ejecutar({guardado});
    if (borradas > 0) {
        Cargar();
        if (lista_->count() > 0) lista_->setCurrentRow(0);
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

void ListaDeNombres::Form_KeyDown(int& KeyCode, int) {
    // Insert counts at this level only when the subclass allows it; otherwise it falls through to
    // ListaKeyDown when the list has focus.
    if (KeyCode == VbKeys::vbKeyInsert && InsertarDesdeCualquierParte()) {
        KeyCode = 0;
        EntrarIngreso();
    } else if (KeyCode == VbKeys::vbKeyEscape) {
        KeyCode = 0;
        if (mIngreso)
            SalirIngreso();
        else
            reject();
    }
}

void ListaDeNombres::ListaKeyDown(int& KeyCode) {
    if (KeyCode == VbKeys::vbKeyInsert) {
        KeyCode = 0;
        EntrarIngreso();
        return;
    }
    // Delete and Enter need a selected row, while Insert above works even on an empty list.
    if (lista_->count() == 0 || !lista_->currentItem()) return;
    if (KeyCode == VbKeys::vbKeyDelete) {
        KeyCode = 0;
        Borrar();
    } else if (KeyCode == VbKeys::vbKeyReturn) {
        KeyCode = 0;
        Global::gConceptoSeleccionado = lista_->currentItem()->text();
        accept();
    }
}

// A database failure is reported and the window goes on.
bool ListaDeNombres::teclaDeControl(QObject* o, int& codigo, int shift) {
    // A key whose code is already 0 is never reported as handled.
    const bool conCodigo = codigo != 0;
    try {
        Form_KeyDown(codigo, shift);
        // When Form_KeyDown has consumed the key, neither the list nor the text box handles it.
        if (conCodigo && codigo == 0) return true;
        if (o == lista_) ListaKeyDown(codigo);
        if (o == texto_ && codigo == VbKeys::vbKeyReturn) {
            codigo = 0;
            Guardar();
        }
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(e.Description, UiHost::vbCritical);
        codigo = 0;
    }
    // A true result tells eventFilter to swallow the event, because one of the handlers consumed
    // the key.
    return conCodigo && codigo == 0;
}

bool ListaDeNombres::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int codigo = VbKeys::KeyCode(k);
        if (teclaDeControl(o, codigo, VbKeys::Shift(k))) return true;
    }
    return QDialog::eventFilter(o, e);
}

void ListaDeNombres::keyPressEvent(QKeyEvent* e) {
    int codigo = VbKeys::KeyCode(e);
    Form_KeyDown(codigo, VbKeys::Shift(e));
    // Enter never presses a default button here.
    if (codigo == 0 || codigo == VbKeys::vbKeyReturn) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
