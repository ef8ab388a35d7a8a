#pragma once
#include <QString>

namespace EntityStore {
class Broker;
}

// What the checker tells of a tariff position: under the automatic licence
// regime (LAPI, column "059" of ncm) and needing revenue stamps ("041"), each
// when the column holds "*" (blanks trimmed).
struct RegistroPosicion {
    bool LAPI = false;
    bool Estampillas = false;
};

// The suffix and position checker, bound to the data-access component at
// start-up (unbound, it uses the program's shared one).
class clVerificadorSufijos {
public:
    virtual ~clVerificadorSufijos() = default;
    void VincularDatos(EntityStore::Broker* broker) { broker_ = broker; }
    EntityStore::Broker* Datos() const { return broker_; }

    // Answers whether a suffix string agrees with the suffix groups of a position:
    //  0 it agrees; 1 the position is not in the nomenclature; 2 it does not agree.
    // A 15-character position is looked up with its check letter, a shorter one
    // without. A position without groups agrees with "" or "SIN SUFIJOS". Otherwise
    // the string is pieces separated by "-" (a final "-" optional, any order),
    // each group code of the position exactly once and no other: an option group
    // as one of its options or its code followed by "00"; a free-value group as
    // code(value), the value not blank, at most 40 characters of "/", ".", ",",
    // "#", "&", digits, "A"-"Z", "Ñ" and blanks, and for a "Z" group a whole
    // number of at least six digits. Database errors reach the caller (AppError).
    virtual short CompararSufijos(const QString& posicion, const QString& sufijos);

    // Fills the record of a position, looked up as CompararSufijos looks it up;
    // a position not in the nomenclature has neither mark. Database errors
    // reach the caller (AppError).
    virtual void LlenarRegistroPosicion(const QString& posicion, RegistroPosicion& registro);

private:
    EntityStore::Broker* broker_ = nullptr;
};
