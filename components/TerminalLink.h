#pragma once
#include "data/Broker.h"

#include <QString>

// The cargo terminal's import and export forms (companion components of
// another product; stand-ins here).
namespace TerminalLink {

class Formulario {
public:
    virtual ~Formulario() = default;
    void setQuendaConn(const EntityStore::ConnectionPtr& conexion);
    void ConectarDB();
    void Mostrar();

protected:
    explicit Formulario(QString nombre) : nombre_(std::move(nombre)) {}

private:
    QString nombre_;
};

class ImportForm : public Formulario {
public:
    ImportForm() : Formulario(QStringLiteral("TerminalLink.ImportForm")) {}
};

class ExportForm : public Formulario {
public:
    ExportForm() : Formulario(QStringLiteral("TerminalLink.ExportForm")) {}
};

} // namespace TerminalLink
