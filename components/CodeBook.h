#pragma once
#include <QString>

namespace EntityStore {
class Broker;
}

// The code-description service: descriptions of the customs code tables.
namespace CodeBook {
class Describer {
public:
    virtual ~Describer() = default;
    // Binds the service to the data-access component.
    void SetDataAccess(EntityStore::Broker* broker) { broker_ = broker; }
    EntityStore::Broker* DataAccess() const { return broker_; }
    // The description of a sub-regime code (table `sta`); empty when unknown.
    QString getSubRegimen(const QString& codigo) const;
    // The description of a customs-office code (table `aduana`); empty when unknown.
    QString getAduanaDescripcion(const QString& codigo) const;
    // The descriptions of a unit, a country and a goods-state code (tables
    // `UNIDADES`, `PAIS`, `ESTADOMERCADERIA`); empty for an unknown or empty code.
    QString getUnidadesDescripcion(const QString& codigo) const;
    QString getPaisDescripcion(const QString& codigo) const;
    QString getEstadoMercaderiaDescripcion(const QString& codigo) const;

    // Shows the list of advantage codes (table `ventajas`) and returns the
    // chosen code; the empty text when none was chosen.
    QString getVentajasListado() const;

private:
    EntityStore::Broker* broker_ = nullptr;
};
} // namespace CodeBook
