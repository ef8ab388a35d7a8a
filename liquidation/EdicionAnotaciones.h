#pragma once
#include <QString>

class AppError;
class QLabel;
class QListWidget;
class QTableWidget;
class QWidget;

// The bodies of the item window's information and advantage buttons (and of
// F6 and Delete in its grid and list): the code picker, the value prompt, the
// messages, and the grid and list changed in place after the write. The item
// is the one shown (the scroll bar's value).
namespace EdicionAnotaciones {

void AgregarInformacion(QWidget* ventanaItem, const QString& interno, int item, QTableWidget* GridInf);
void AgregarVentaja(QWidget* ventanaItem, const QString& interno, int item, QListWidget* LstVentajas,
                    QLabel* lbAutoliq);
void EliminarInformacion(const QString& interno, int item, QTableWidget* GridInf);
void EliminarVentaja(const QString& interno, int item, QListWidget* LstVentajas, QLabel* lbAutoliq);

// A failed edit of the item window: one report naming the procedure, the arrow pointer.
void InformarFalla(const AppError& e, const char* procedimiento);

} // namespace EdicionAnotaciones
