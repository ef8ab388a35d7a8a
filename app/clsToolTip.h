#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QWidget;

// Tooltips for the controls of one window: each control added as a tool shows
// its text when the mouse rests on it, with the colours, delays, margins and
// maximum width set here. Nothing happens before `Create`.
class clsToolTip : public QObject {
public:
    clsToolTip();
    ~clsToolTip() override;

    // Starts the tooltips of the window; true when they exist.
    bool Create(QWidget* frm);
    // Adds a control as a tool; false when it already has one.
    bool AddTool(QWidget* ctrl, const QString& strText = QString());
    bool RemoveTool(QWidget* ctrl);

    // Colours as 0x00BBGGRR values.
    long BackColor() const;
    void BackColor(long clr);
    long ForeColor() const;
    void ForeColor(long clr);
    // Delay types: 0 automatic, 1 reshow, 2 how long a tip stays, 3 initial;
    // only the two low bits of the type count.
    long DelayTime(long dwType) const;
    void DelayTime(long dwType, long dwMilliSecs);
    // Sides: 0 left, 1 top, 2 right, 3 bottom.
    long Margin(long dwType) const;
    void Margin(long dwType, long cPixels);
    // -1 means no limit.
    long MaxTipWidth() const;
    void MaxTipWidth(long lngWidth);
    long ToolCount() const;
    QString ToolText(QWidget* ctrl) const;
    void ToolText(QWidget* ctrl, const QString& strText);

    long hwnd() const;
    long ToolTipHandle() const { return hwnd(); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Herramienta {
        QPointer<QWidget> control;
        QString texto;
    };
    Herramienta* buscar(const QWidget* ctrl);
    const Herramienta* buscar(const QWidget* ctrl) const;
    QString textoMostrado(const QString& texto) const;

    QPointer<QWidget> ventana_;
    bool creado_ = false;
    std::vector<Herramienta> herramientas_;
    long fondo_ = -1, letra_ = -1; // -1: the platform's tooltip colours
    long retardoInicial_ = 500, retardoRepeticion_ = 100, permanencia_ = 5000;
    long margenes_[4] = {0, 0, 0, 0};
    long anchoMaximo_ = -1;
};
