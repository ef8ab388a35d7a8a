#pragma once
#include "components/Companion.h"
#include "data/Broker.h"

#include <QString>

// The operation copier: copies an interno into a new one. It is a companion
// component that is not part of this system; this stand-in records the calls
// its callers make and tells the user that it is not installed.
namespace OperationCopier {

class Dialog {
public:
    // The interno to copy.
    Companion::Propiedad<QString> Numero_Interno{"OperationCopier.Dialog", "Numero_Interno"};

    void GetEntityStore(EntityStore::Broker* broker);
    void setConexionAInternos(const EntityStore::ConnectionPtr& cnn);
    void setConexionANcm(const EntityStore::ConnectionPtr& cnn);
    void setFechaActualDeInternos(const QString& fecha);
    void Mostrar();
};

} // namespace OperationCopier
