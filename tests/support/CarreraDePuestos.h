#pragma once
// Several workstations racing on one database, each a process of its own:
// they open internos, switch the hub from one to another, reopen their own,
// close with Escape and delete internos, all at random and at once. Each
// checks after every step that its hub still has its own lock row.
//
// The driver starts the workstations as copies of the running program with
// QUENDA_PUESTO set; the program's main hands them to CorrerPuesto().
//
// A guided workstation (PuestoGuiado) is such a process too, with a user's
// name of its own, that takes one step at a time from the test.
#include "data/Broker.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace CarreraDePuestos {

struct Carrera {
    EntityStore::Perfil perfil; // the shared database
    QString carpeta;            // where each workstation keeps its per-user store
    int puestos = 4;
    int rondas = 30; // steps per workstation
    QStringList internos{QStringLiteral("C-1"), QStringLiteral("C-2"), QStringLiteral("C-3")};
    quint32 semilla = 1;
};

struct Resultado {
    int procesos = 0;           // workstations that ended normally and reported
    int rondas = 0;             // steps taken, all workstations together
    int aperturas = 0;          // internos opened (the hub moved to them)
    int cambios = 0;            // of which from another interno
    int reaperturas = 0;        // own interno opened again
    int rechazos = 0;           // openings refused: another workstation has it
    int borrados = 0;           // internos deleted
    int borradosRechazados = 0; // deletions refused: another workstation has it open
    int abiertosBorrados = 0;   // opened just after its deletion: the hub says it has no header
    int sinFila = 0;            // a hub found without its own lock row (must stay 0)
    int errores = 0;            // error reports of any kind (must stay 0)
    QStringList detalles;       // what went wrong, as the workstations told it
    QString Resumen() const;
};

// Runs the race: creates the internos, starts the workstations, waits for
// them and adds up what they report.
Resultado Correr(const Carrera& carrera);

// One workstation as a process of its own, on the race's database, with the
// computer's and the session user's names it is given; it does one step at a
// time, as the test tells it, and reports what its user read.
class PuestoGuiado {
public:
    PuestoGuiado(const Carrera& carrera, const QString& maquina, const QString& usuario);
    // Ends the process as Terminar does, when it is still running.
    ~PuestoGuiado();

    // Opens an interno as the internos list does; the messages shown.
    QStringList Abrir(const QString& interno);
    // Escape in the hub; the messages shown.
    QStringList Escape();
    // The interno the hub holds (empty without a hub).
    QString Hub();
    // The program ends without closing the hub with Escape, as when the
    // system ends it; true when the process ended normally.
    bool Terminar();

private:
    QStringList orden(const QString& linea);
    QProcess proceso_;
    QString hub_;
};

// Whether this process is one of the workstations of a race.
bool EsPuesto();
// The workstation's work; returns the process's exit code.
int CorrerPuesto();

} // namespace CarreraDePuestos
