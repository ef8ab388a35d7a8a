#pragma once
#include <QString>

namespace EntityStore {
class Broker;
}

// The code-description service: descriptions of the customs code tables and
// the ONCCA (meat) code lists. A description member answers the empty text for
// an empty or unknown code; a list member shows its list in the generic pick
// list and answers the chosen code, or the empty text when none was chosen.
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
    // Packaging codes (`codemb`), package types (`tipoemb`) and transport modes (`via`).
    QString getCodigoEmbarqueDescripcion(const QString& codigo) const;
    QString getTipoEmbarqueDescripcion(const QString& codigo) const;
    QString getVIADescripcion(const QString& codigo) const;

    // Shows the list of advantage codes (table `ventajas`) and returns the
    // chosen code; the empty text when none was chosen.
    QString getVentajasListado() const;

    // ---- ONCCA code lists (table `codigos_oncca`)
    QString getONCCAAcuerdoListado() const;
    QString getONCCACategoriaListado() const;
    // The callers pass an empty text: the list holds every cut.
    QString getONCCACortesListado(const QString& filtro) const;
    QString getONCCAElaboradorListado() const;
    QString getONCCAEspecieListado() const;
    QString getONCCAFaneadorListado() const;
    QString getONCCAMecoorgbioListado() const;
    QString getONCCAres3106Listado() const;
    QString getONCCASisProListado() const;

    QString getONCCAAcuerdo(const QString& codigo) const;
    QString getONCCACategoria(const QString& codigo) const;
    // The callers pass an empty second text: a cut's code names it in every list.
    QString getONCCACortes(const QString& codigo, const QString& filtro) const;
    QString getONCCAElaborador(const QString& codigo) const;
    QString getONCCAEspecie(const QString& codigo) const;
    QString getONCCAFaneador(const QString& codigo) const;
    QString getONCCAMecoorgbio(const QString& codigo) const;
    QString getONCCAres3106(const QString& codigo) const;
    QString getONCCASisPro(const QString& codigo) const;

private:
    QString oncca(const char* lista, const QString& codigo) const;
    static QString onccaListado(const char* lista);

    EntityStore::Broker* broker_ = nullptr;
};
} // namespace CodeBook
