// A plain Qt program that shows one empty window of the main window's size:
// the floor of any start-up.

#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(694, 440);
    FirstPaint paint(&window);
    window.show();
    return app.exec();
}
