// Shows the M-Bus network editor on a network of 250 nodes with 40 variables
// each and presses OK, beside readMBusNetwork plus writeMBusNetwork of the
// same file, in the same run. "--smoke": 5 nodes of 4 variables, one run.

#include "../BenchTools.h"
#include "core/AppContext.h"
#include "mbus/MBusNetwork.h"
#include "mbus/ui/UMeter_Bus.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

namespace {

// The input's size: full, or small for a smoke run.
int nodeCount = 250;
int variableCount = 40;
constexpr int Model = 1;

mbus::MBusNetwork network()
{
    mbus::MBusNetwork nodes(nodeCount);
    for (int n = 0; n < nodeCount; ++n) {
        mbus::TNodo &node = nodes[size_t(n)];
        node.Enable = true;
        node.Description = QStringLiteral("Meter %1").arg(n);
        node.Node_ID_Primary = n;
        node.Node_ID_Secondary = 10000000 + n;
        node.Node_ID_Type = quint8(n % 2);
        node.MBus_Type = 1;
        node.Var_List.resize(variableCount);
        for (int v = 0; v < variableCount; ++v) {
            mbus::TVariabile &var = node.Var_List[size_t(v)];
            var.Enable = true;
            // One name per object within the 16 characters the device keeps.
            var.Description = QStringLiteral("M%1 V%2 <&>").arg(n).arg(v);
            var.Type_Of_Data = v % 26;
            var.Dimension = v % 8;
            var.Storage_Number = quint32(v);
            var.Position = quint8(v + 1);
            var.BACnet_EngUnit = 95;
        }
    }
    return nodes;
}

// Milliseconds, or -1 when the file cannot be read or written.
double readAndWrite(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    mbus::MBusNetwork nodes;
    if (mbus::readMBusNetwork(path, Model, nodes) != mbus::MBusReadStatus::Read
        || !mbus::writeMBusNetwork(path, nodes, Model))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool smoke = bench::smokeRun(argc, argv);
    if (smoke) {
        nodeCount = 5;
        variableCount = 4;
    }
    QTemporaryDir dir;
    core::AppContext ctx(Model);
    ctx.paths.Project_Dir = dir.path();
    ctx.paths.Set_Files(Model);
    if (!mbus::writeMBusNetwork(ctx.paths.File_M_Bus, network(), Model)) {
        std::fprintf(stderr, "cannot write the input file\n");
        return 1;
    }
    platform::ScriptedDialogs dialogs;

    // The machine may be shared: each figure is the best of a few runs. The
    // first show of each run builds the window's controls.
    const int runs = smoke ? 1 : 5;
    double plain = 1e9, editor = 1e9, firstShow = 1e9;
    int items = 0;
    for (int run = 0; run < runs; ++run) {
        const double readWrite = readAndWrite(ctx.paths.File_M_Bus);
        if (readWrite < 0) {
            std::fprintf(stderr, "cannot read or write %s\n", qPrintable(ctx.paths.File_M_Bus));
            return 1;
        }
        plain = qMin(plain, readWrite);

        mbus::TFMeter_Bus w(ctx);
        for (int show = 0; show < 2; ++show) {
            QElapsedTimer timer;
            timer.start();
            w.show();
            QApplication::processEvents();
            items = w.tree()->topLevelItem(0)->childCount();
            w.Btn_OKClick();
            double &best = show == 0 ? firstShow : editor;
            best = qMin(best, timer.nsecsElapsed() / 1e6);
        }
    }

    if (!bench::figuresPresent({{"first show + OK", firstShow}, {"later show + OK", editor}, {"read + write", plain}}))
        return 1;
    std::printf("M-Bus network editor, %d nodes x %d variables, best of %d\n", nodeCount, variableCount, runs);
    std::printf("  first show + OK (controls built)  %8.2f ms\n", firstShow);
    std::printf("  later show + OK                   %8.2f ms\n", editor);
    std::printf("readMBusNetwork + writeMBusNetwork  %8.2f ms\n", plain);
    std::printf("ratio (first show + OK) / (read + write): %.2f (aim: at most 3)\n", firstShow / plain);
    std::printf("ratio (later show + OK) / (read + write): %.2f\n", editor / plain);
    std::printf("nodes shown: %d, messages: %d\n", items, int(dialogs.messages.size()));
    // A message means the editor refused the network: the figures are not those of a save.
    return items == nodeCount && dialogs.messages.empty() ? 0 : 1;
}
