#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QFile;
class QWidget;

// One text file at a time (single-byte Latin-1 text): open in a mode, create,
// read a line or everything, write with or without a line end, close; and the
// folder chooser.
class ClassFile {
public:
    // Open modes.
    enum : long { ForReading = 1, ForWriting = 2, ForAppending = 8 };

    ClassFile();
    ~ClassFile();

    bool Archivo_Estado() const { return abierto_; }
    void Ubicacion_Archivo(const QString& ruta) { ruta_ = ruta; }
    QString Ubicacion_Archivo() const { return ruta_; }

    // Opens the file in a mode: reading (a missing file is reported), writing
    // from the start or appending (a missing file is created).
    void Abrir_Archivo(long modo);
    // Creates the file (replacing an existing one) and leaves it open for writing.
    void Crear_Archivo();
    void Cerrar_Archivo();

    // Whether the read position stands at the end of a line; false when no file is open.
    bool FindeArchivo() const;
    // The next line without its line end; the empty text when no file is open.
    QString LeerLinea();
    // Everything from the read position to the end; the empty text when no file is open.
    QString LeerTodo();
    // Writes the text without a line end.
    void EscribirLinea(const QString& texto);
    // Writes the text followed by a carriage return and a line feed.
    void EscribirCR(const QString& texto);

    // Lets the user choose a folder; its path, or the empty text when cancelled.
    QString ObtenerDirectorio(QWidget* hWndPadre, const QString& sTitulo);

private:
    void cerrar();
    void exigirLectura() const;
    void escribir(const QString& texto);

    bool abierto_ = false;
    QString ruta_;
    long modo_ = 0;
    std::unique_ptr<QFile> archivo_; // open for writing or appending
    QByteArray contenido_;           // the file read whole, for reading
    qsizetype posicion_ = 0;
};
