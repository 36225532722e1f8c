// A plain Qt program that shows a window with one label: the bare start
// plus the system's fonts, which any window with text sets up. Built with
// LINK_MODULES it also links the Qt modules the configurator links
// (Network, SerialPort): the start of any program built on them.

#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#ifdef LINK_MODULES
#include <QNetworkProxy>
#include <QSerialPortInfo>
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef LINK_MODULES
    // Named, so that the modules are loaded as the configurator loads them;
    // nothing of them runs.
    QNetworkProxy (*volatile proxy)() = &QNetworkProxy::applicationProxy;
    QList<QSerialPortInfo> (*volatile ports)() = &QSerialPortInfo::availablePorts;
    (void)proxy;
    (void)ports;
#endif
    QWidget window;
    window.resize(694, 440);
    auto *label = new QLabel(QStringLiteral("Begin"), &window);
    label->adjustSize();
    FirstPaint paint(&window);
    window.show();
    return app.exec();
}
