// A plain Qt program that shows a window with one label: the bare start
// plus the system's fonts, which any window with text sets up.

#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(694, 440);
    auto *label = new QLabel(QStringLiteral("Begin"), &window);
    label->adjustSize();
    FirstPaint paint(&window);
    window.show();
    return app.exec();
}
