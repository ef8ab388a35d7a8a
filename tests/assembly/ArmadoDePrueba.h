#pragma once
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "assembly/CorridaArmado.h"
#include "components/SupplyLedger.h"
#include "platform/ScriptedUiHost.h"

#include <QCoreApplication>
#include <vector>

// The rows of a query on the interno (bound wherever "?" stands) as "a b c"
// joined by "|" (Null as "null", numbers as written by Qt).
inline QString FilasDeConsulta(const QString& sql, const QString& interno) {
    QStringList r;
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = sql;
    EntityStore::Recordset rs;
    if (cn->crearrs(rs, QVariantList(sql.count(QLatin1Char('?')), interno)))
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList c;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const QVariant v = rs.Fields(i);
                c << (v.isNull() ? QStringLiteral("null")
                      : v.typeId() == QMetaType::Double ? QString::number(v.toDouble())
                                                        : v.toString());
            }
            r << c.join(QLatin1Char(' '));
        }
    return r.join(QLatin1Char('|'));
}

// A progress display that records every marker change.
class ProgresoGrabado : public ProgresoArmado {
public:
    std::vector<std::pair<int, Marca>> marcas;
    QStringList textos;
    bool insumos = false;
    void Texto(const QString& control, const QString& texto) override { textos << control + "=" + texto; }
    void Barra(const QString&, int, int) override {}
    void MostrarInsumos() override { insumos = true; }

protected:
    void PonerMarca(int fila, Marca marca) override { marcas.emplace_back(fila, marca); }
    void ProcesarEventos() override {}
};

// Database tests of the assembly run with steps of their own: each step
// writes item rows of the interno "A-1", so what a run keeps or undoes shows
// in the table. Before the run the interno has the items 1 and 2.
class ArmadoDePrueba : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        Global::gResultadoArmado = QStringLiteral("SI");
        base().cargar(QStringLiteral("INTERNOS"),
                      QStringLiteral("insert into item (interno, id) values ('A-1', 1);\n"
                                     "insert into item (interno, id) values ('A-1', 2);\n"
                                     "insert into item (interno, id) values ('B-9', 1);"));
        CorridaArmado::CrearLedger = [] { return std::make_unique<SupplyLedger::Engine>(); };
    }
    void TearDown() override {
        CorridaArmado::ListaDePasos = PasosArmado::Lista;
        CorridaArmado::CrearLedger = [] { return std::make_unique<SupplyLedger::Engine>(); };
        Global::go_SupplyLedger.reset();
        PruebaConBase::TearDown();
    }

    // The interno's item ids, in order, as one text ("1,2").
    QString items(const QString& interno = QStringLiteral("A-1")) {
        QStringList ids;
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select id from item where interno = ? order by id");
        EntityStore::Recordset rs;
        if (cn->crearrs(rs, {interno}))
            for (; !rs.Eof(); rs.MoveNext())
                ids << rs.Fields(QStringLiteral("id")).toString();
        return ids.join(QLatin1Char(','));
    }

    QString filasDe(const QString& sql, const QString& interno) { return FilasDeConsulta(sql, interno); }

    // Steps for the tests.
    static PasoArmado Reemplazar(int numero) {
        return {numero, QStringLiteral("reemplazar los items"), [](ValoresArmado& v) {
                    v.cn->Sql = QStringLiteral("delete from item where interno = ?");
                    v.cn->Ejecutar({v.interno});
                },
                {},
                {}};
    }
    static PasoArmado Agregar(int numero, int item) {
        return {numero, QStringLiteral("agregar un item"), [item](ValoresArmado& v) {
                    v.cn->Sql = QStringLiteral("insert into item (interno, id) values (?, ?)");
                    v.cn->Ejecutar({v.interno, item});
                },
                {},
                {}};
    }
    static PasoArmado Paso(int numero, std::function<void(ValoresArmado&)> cuerpo) {
        return {numero, QStringLiteral("paso de prueba"), std::move(cuerpo), {}, {}};
    }
    // Stops the run in the orderly way ("NO", nothing kept), recording that the run got there.
    static PasoArmado Detener(int numero, bool* llegado = nullptr) {
        return {numero, QStringLiteral("detener la prueba"), [llegado](ValoresArmado& v) {
                    if (llegado) *llegado = true;
                    v.Detener(QStringLiteral("NO"));
                },
                {},
                {}};
    }
};
