#include "ArmadoDePrueba.h"

#include "assembly/FrmArmarItem.h"
#include "platform/ControlTag.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

class FrmArmarItemTest : public ArmadoDePrueba {
protected:
    // Shows the window as the hub does; `durante` runs once the run has had its chance to start.
    void mostrar(FrmArmarItem& w, std::function<void(QDialog&)> durante = {}) {
        host.modales.push_back([&w, durante](QDialog& d) {
            for (int i = 0; i < 5 && ControlTag::Tag(&w) == QStringLiteral("0"); ++i)
                QCoreApplication::processEvents();
            if (durante) durante(d);
        });
        UiHost::MostrarModal(w);
    }
    static int marca(QLabel* l) { return l->property("marca").toInt(); }
    // What the screen shows of the window, grabbed while the run works (no event is let through first), and
    // whether it shows each step name and each marker as the window draws them now: the names, the marks of
    // the steps done and of the step under way. Answers the rows that show as drawn.
    static QStringList FilasEnPantalla(FrmArmarItem& w) {
        const QImage pantalla = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage dibujo = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QStringList filas;
        for (QLabel* l : w.findChildren<QLabel*>()) {
            if (!l->isVisibleTo(&w)) continue;
            const QRect r(l->mapTo(&w, QPoint(0, 0)), l->size());
            if (pantalla.copy(r) == dibujo.copy(r))
                filas << l->objectName() + QLatin1Char('=') + (l->pixmap().isNull() ? l->text() : QString::number(marca(l)));
        }
        filas.sort();
        return filas;
    }
    UiHost::ScriptedHost host;
};
QUENDA_EN_AMBOS_MOTORES(FrmArmarItemTest);

// The run starts by itself once the window shows, and a complete run closes it; the checklist is laid out
// under its names, the supplies row hidden.
TEST_P(FrmArmarItemTest, CorridaCompletaCierraLaVentana) {
    CorridaArmado::ListaDePasos = [] { return std::vector<PasoArmado>{Reemplazar(1), Agregar(2, 7)}; };
    FrmArmarItem w(QStringLiteral("A-1"), {});
    EXPECT_EQ(ControlTag::Tag(&w), QStringLiteral("0"));
    EXPECT_TRUE(w.windowTitle().isEmpty());
    EXPECT_EQ(w.Label8->text(), QStringLiteral("Revalidando sufijos..."));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Armar Registros de Liquidación"));
    EXPECT_EQ(w.Label->text(), QStringLiteral("Verificando Marcas de NCM"));
    bool visibleAlTerminar = true;
    mostrar(w, [&](QDialog& d) { visibleAlTerminar = d.isVisible(); });
    EXPECT_FALSE(visibleAlTerminar);
    EXPECT_EQ(ControlTag::Tag(&w), QStringLiteral("1"));
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("SI"));
    EXPECT_EQ(items(), QStringLiteral("7"));
    EXPECT_FALSE(w.lbInsumos->isVisibleTo(&w));
    EXPECT_EQ(host.puntero, UiHost::vbDefault);
}

// After an error the window stays open with its markers as they were; becoming active again starts no second
// run; Escape then closes it.
TEST_P(FrmArmarItemTest, ErrorDejaLaVentanaAbiertaHastaEscape) {
    int corridas = 0;
    CorridaArmado::ListaDePasos = [&] {
        return std::vector<PasoArmado>{Paso(1, [&](ValoresArmado&) { ++corridas; }), Reemplazar(2),
                                       Paso(3, [](ValoresArmado&) {
                                           throw AppError(3021, QStringLiteral("Sin registro"), QStringLiteral("F"));
                                       })};
    };
    FrmArmarItem w(QStringLiteral("A-1"), {});
    mostrar(w, [&](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(marca(w.Image8), int(ProgresoArmado::Marca::EnCurso));
        EXPECT_EQ(marca(w.Image1), int(ProgresoArmado::Marca::Vacia));
        EXPECT_EQ(host.textos(), QStringList{QStringLiteral("3021 - Sin registro [ArmarItem.Generar]:300 : F")});
        w.Form_Activate();
        QEvent activar(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&w, &activar);
        QCoreApplication::processEvents();
        EXPECT_EQ(corridas, 1);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
    EXPECT_EQ(items(), QStringLiteral("1,2"));
    EXPECT_EQ(host.puntero, UiHost::vbDefault);
}

// While the run works the window ignores Escape, its close box and clicks; a message box a step shows does
// not start the run again; an orderly stop closes the window.
TEST_P(FrmArmarItemTest, DuranteLaCorridaNoSeCierraNiSeRepite) {
    FrmArmarItem* ventana = nullptr;
    int corridas = 0;
    bool abiertaDespues = false;
    CorridaArmado::ListaDePasos = [&] {
        return std::vector<PasoArmado>{Paso(1,
                                            [&](ValoresArmado&) {
                                                ++corridas;
                                                QTest::keyClick(ventana, Qt::Key_Escape);
                                                ventana->close();
                                                UiHost::MsgBox(QStringLiteral("aviso"));
                                                QEvent activar(QEvent::WindowActivate);
                                                QCoreApplication::sendEvent(ventana, &activar);
                                                QCoreApplication::processEvents();
                                            }),
                                       Paso(2,
                                            [&](ValoresArmado& v) {
                                                abiertaDespues = ventana->isVisible();
                                                v.Detener(QStringLiteral("No"));
                                            })};
    };
    FrmArmarItem w(QStringLiteral("A-1"), {});
    ventana = &w;
    bool visible = true;
    mostrar(w, [&](QDialog& d) { visible = d.isVisible(); });
    EXPECT_EQ(corridas, 1);
    EXPECT_TRUE(abiertaDespues);
    EXPECT_FALSE(visible);
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("No"));
    EXPECT_EQ(host.textos(), QStringList{QStringLiteral("aviso")});
}

// Every new window runs again; a window closed before its run began reports "NO".
TEST_P(FrmArmarItemTest, NuevaVentanaCorreDeNuevo) {
    int corridas = 0;
    CorridaArmado::ListaDePasos = [&] {
        return std::vector<PasoArmado>{Paso(1, [&](ValoresArmado&) { ++corridas; })};
    };
    for (int i = 0; i < 2; ++i) {
        FrmArmarItem w(QStringLiteral("A-1"), {});
        mostrar(w);
    }
    EXPECT_EQ(corridas, 2);
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("SI"));
    {
        FrmArmarItem w(QStringLiteral("A-1"), {});
        UiHost::MostrarModal(w); // no script: closed before the run could start
    }
    EXPECT_EQ(corridas, 2);
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
}

// The steps' progress reaches the window: markers, the labels and the supplies row.
TEST_P(FrmArmarItemTest, ProgresoEnLaVentana) {
    CorridaArmado::ListaDePasos = [&] {
        std::vector<PasoArmado> pasos = PasosArmado::Lista();
        pasos.resize(10);
        for (auto& p : pasos)
            p.cuerpo = [](ValoresArmado&) {};
        pasos[5].cuerpo = [](ValoresArmado& v) {
            v.progreso->Texto(QStringLiteral("lbITM"), QStringLiteral("Creando liquidación Item: 3"));
            v.progreso->Barra(QStringLiteral("Pb1"), 2, 4);
            v.progreso->MostrarInsumos();
        };
        pasos.push_back(Detener(11));
        return pasos;
    };
    FrmArmarItem w(QStringLiteral("A-1"), {});
    mostrar(w);
    EXPECT_EQ(marca(w.Image8), int(ProgresoArmado::Marca::Hecha));
    EXPECT_EQ(marca(w.Image1), int(ProgresoArmado::Marca::EnCurso));
    EXPECT_EQ(w.lbITM->text(), QStringLiteral("Creando liquidación Item: 3"));
    EXPECT_EQ(w.Pb1->value(), 2);
    EXPECT_TRUE(w.lbInsumos->isVisibleTo(&w));
    EXPECT_TRUE(host.textos().isEmpty());
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
}

// The window is painted as the run goes: a grab of the screen during a run, after a few steps, shows the
// step names and the marks of the steps done and under way; so does a grab taken while a step's message box
// waits for its answer.
TEST_P(FrmArmarItemTest, PantallaMuestraLosPasosDuranteLaCorrida) {
    FrmArmarItem w(QStringLiteral("A-1"), {});
    QStringList aLosDocePasos, conMensaje;
    CorridaArmado::ListaDePasos = [&] {
        std::vector<PasoArmado> pasos = PasosArmado::Lista();
        for (auto& p : pasos)
            p.cuerpo = [](ValoresArmado&) {};
        pasos[11].cuerpo = [&](ValoresArmado&) { aLosDocePasos = FilasEnPantalla(w); };
        pasos[25].cuerpo = [&](ValoresArmado&) {
            // A real message box of the desktop's host, answered once the screen has been grabbed.
            UiHost::Instalar(nullptr);
            QTimer::singleShot(0, [&] {
                conMensaje = FilasEnPantalla(w);
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
            });
            UiHost::MsgBox(QStringLiteral("aviso del paso"));
            UiHost::Instalar(&host);
        };
        pasos.resize(26);
        pasos.push_back(Detener(27));
        return pasos;
    };
    mostrar(w);
    // Names of the checklist, then markers: at step 12 suffixes done and grouping under way; at step 26 five
    // rows done and the liquidation rows under way.
    const QStringList nombres = {QStringLiteral("Label8=Revalidando sufijos..."), QStringLiteral("Label1=Agrupar SubItem's"),
                                 QStringLiteral("Label4=Armar Registros de Liquidación"),
                                 QStringLiteral("Label6=Verificando Integridad")};
    for (const QString& n : nombres) {
        EXPECT_TRUE(aLosDocePasos.contains(n)) << n.toStdString() << ": " << aLosDocePasos.join('|').toStdString();
        EXPECT_TRUE(conMensaje.contains(n)) << n.toStdString() << ": " << conMensaje.join('|').toStdString();
    }
    const auto marcas = [](const QStringList& filas) {
        QStringList r;
        for (const QString& f : filas)
            if (f.startsWith(QStringLiteral("Image")) && !f.endsWith(QLatin1Char('='))) r << f;
        return r;
    };
    EXPECT_EQ(marcas(aLosDocePasos), (QStringList{"Image1=1", "Image8=2"})) << aLosDocePasos.join('|').toStdString();
    EXPECT_EQ(marcas(conMensaje), (QStringList{"Image1=2", "Image2=2", "Image3=2", "Image4=2", "Image5=1", "Image8=2"}))
        << conMensaje.join('|').toStdString();
    EXPECT_EQ(Global::gResultadoArmado, QStringLiteral("NO"));
}
