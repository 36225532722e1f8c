// Turns the build's model into the program's model and starts the program.

#include "core/AppContext.h"
#include "core/ModelTable.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Melvastrin"));

    static_assert(MELVASTRIN_PRODUCT_TYPE >= 0, "PRODUCT_TYPE is checked at configure time");
    core::AppContext context(MELVASTRIN_PRODUCT_TYPE);

    QMainWindow window;
    window.setWindowTitle(context.modelInfo().windowTitle);
    window.show();
    return app.exec();
}
