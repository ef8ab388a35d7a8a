#pragma once
#include "data/Broker.h"

#include <QString>
#include <QStringList>

// The operation copier: copies an interno into a new one. It is a companion
// component that is not part of this system; this stand-in keeps the calls
// its callers make (tests read them) and tells the user that the component
// is not installed on this workstation.
namespace OperationCopier {

class Dialog {
public:
    // The interno to copy.
    QString Numero_Interno;

    void GetEntityStore(EntityStore::Broker* broker);
    void setConexionAInternos(const EntityStore::ConnectionPtr& cnn);
    void setConexionANcm(const EntityStore::ConnectionPtr& cnn);
    void setFechaActualDeInternos(const QString& fecha);
    void Mostrar();

    // The calls received, in order ("Mostrar:<interno>" for the last one).
    QStringList llamadas;

private:
    EntityStore::Broker* broker_ = nullptr;
    EntityStore::ConnectionPtr internos_;
    EntityStore::ConnectionPtr ncm_;
    QString fecha_;
};

} // namespace OperationCopier
