#pragma once
#include <QString>
#include <exception>
#include <string>

// The error object every trap receives: a number, a description and the
// source that raised it, as the error reports show them.
class AppError : public std::exception {
public:
    AppError(long number, QString description, QString source = QString());

    long Number = 0;
    QString Description;
    QString Source;

    const char* what() const noexcept override { return what_.c_str(); }

    // The runtime's own errors, as arithmetic and conversions raise them.
    static AppError Desbordamiento(const QString& fuente);   // 6: a result too large
    static AppError DivisionPorCero(const QString& fuente);  // 11
    static AppError TiposNoCoinciden(const QString& fuente); // 13: a text that is not a number
    static AppError ObjetoNoEstablecido(const QString& fuente); // 91: an absent object was used

    // Error numbers the program relies on.
    static constexpr long TablaInexistente = -2147217865;    // table or view not found
    static constexpr long ViolacionIntegridad = -2147217873; // unique key or constraint
    static constexpr long ErrorSintaxis = -2147217900;       // statement the engine refused
    static constexpr long ErrorProveedor = -2147467259;      // any other database failure
    // The server's database refused the connection, or this account cannot write the database files.
    static constexpr long BaseInaccesible = -2147217843;
    static constexpr long ItemNoEncontrado = 3265;           // field name not in the recordset
    static constexpr long SinRegistroActual = 3021;          // EOF or BOF while reading a field
    static constexpr long ErrorInterno = 51;                 // a failure that carries no number of its own

private:
    std::string what_;
};
