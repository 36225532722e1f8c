// A plain Qt program that shows a window with one label and links the Qt
// modules the configurator links (Widgets, Network, SerialPort): the start
// of any program built on them, their loading included.

#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QNetworkProxy>
#include <QSerialPortInfo>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Named, so that the modules are loaded as the configurator loads them;
    // nothing of them runs.
    QNetworkProxy (*volatile proxy)() = &QNetworkProxy::applicationProxy;
    QList<QSerialPortInfo> (*volatile ports)() = &QSerialPortInfo::availablePorts;
    (void)proxy;
    (void)ports;
    QWidget window;
    window.resize(694, 440);
    auto *label = new QLabel(QStringLiteral("Begin"), &window);
    label->adjustSize();
    FirstPaint paint(&window);
    window.show();
    return app.exec();
}
