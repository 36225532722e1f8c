// Turns the build's model into the program's model and starts the program.

#include "core/AppContext.h"
#include "shell/ui/Program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Melvastrin"));

    static_assert(MELVASTRIN_PRODUCT_TYPE >= 0, "PRODUCT_TYPE is checked at configure time");
    core::AppContext context(MELVASTRIN_PRODUCT_TYPE);

    auto mainWindow = shell::ui::startProgram(context, QCoreApplication::applicationDirPath());
    const auto ends = shell::ui::endBySignals(*mainWindow);
    mainWindow->show();
    return app.exec();
}
