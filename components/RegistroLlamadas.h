#pragma once
#include <QString>
#include <QStringList>

// What the companion components of other products were asked to do. They are
// not installed with this program: each call is written down here (so that
// tests can see what a window handed them) and the action calls tell the user
// that the component is missing.
namespace RegistroLlamadas {

// Every call since the last `Limpiar`, as "Component.Member=value" (or
// "Component.Member" for a call without arguments), in the order made.
QStringList& Llamadas();
void Limpiar();
void Registrar(const QString& componente, const QString& miembro, const QString& valor = QString());
// Tells the user that the component is not installed on this workstation.
void AvisarNoInstalado(const QString& componente);

// A settable value of a component whose assignments are recorded.
template <class T> class Propiedad {
public:
    Propiedad(const char* componente, const char* miembro, T inicial = T())
        : componente_(QString::fromLatin1(componente)), miembro_(QString::fromLatin1(miembro)),
          valor_(inicial) {}
    Propiedad& operator=(const T& v) {
        valor_ = v;
        Registrar(componente_, miembro_, comoTexto(v));
        return *this;
    }
    operator const T&() const { return valor_; }
    const T& valor() const { return valor_; }

private:
    static QString comoTexto(const QString& v) { return v; }
    static QString comoTexto(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
    static QString comoTexto(int v) { return QString::number(v); }
    QString componente_, miembro_;
    T valor_;
};

} // namespace RegistroLlamadas
