// Start-up time: from process start until the main window is shown with all
// windows created, beside a bare Qt program that shows one empty window and
// one that shows a window with a line of text (which sets up the system's
// fonts, as any window with text must). All run as child processes of this
// program in the same run; each is started several times and the median is
// printed.
//
//   bench_startup [runs] [model]
//   bench_startup --smoke      one start of each, model 12

#include "core/AppContext.h"
#include "../BenchTools.h"
#include "core/ModelTable.h"
#include "shell/ui/Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::median;

// Child: shows its window, prints once the window is on screen, and quits.
int runChild(int argc, char *argv[], const QByteArray &kind, int model, const QString &exeDir)
{
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    core::AppContext ctx(model);
    if (kind == "full") {
        window = shell::ui::startProgram(ctx, exeDir);
    } else {
        window = std::make_unique<QWidget>();
        window->resize(694, 440);
        if (kind == "text") {
            auto *label = new QLabel(QStringLiteral("Begin"), window.get());
            label->adjustSize();
        }
    }
    window->show();
    QTimer::singleShot(0, &app, [&app] {
        std::puts("shown");
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}


// Milliseconds until the child said its window is shown; -1 when it never
// did or did not end well.
double timeChild(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    bool shown = false;
    while (!shown && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(10);
        shown = p.readAll().contains("shown");
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return shown ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 5 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, argv[2], atoi(argv[3]), QString::fromLocal8Bit(argv[4]));

    QCoreApplication app(argc, argv);
    const bool smoke = bench::smokeRun(argc, argv);
    const int runs = smoke ? 1 : argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const int model = !smoke && argc > 2 ? atoi(argv[2]) : 12;
    if (!core::findModel(model)) {
        std::fprintf(stderr, "model %d is not in the model table\n", model);
        return 1;
    }
    QTemporaryDir dir;
    // The children keep their settings and data in the temporary folder, not in the user's.
    qputenv("MELVASTRIN_CONFIG_DIR", QFile::encodeName(dir.path()));
    qputenv("MELVASTRIN_DATA_DIR", QFile::encodeName(dir.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> bare, text, full;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(timeChild(self, {"--child", "bare", QString::number(model), dir.path()}));
        text.push_back(timeChild(self, {"--child", "text", QString::number(model), dir.path()}));
        full.push_back(timeChild(self, {"--child", "full", QString::number(model), dir.path()}));
    }
    // A start that failed fails the run: its time is no figure.
    const auto failed = [](const std::vector<double> &v) {
        return std::any_of(v.begin(), v.end(), [](double ms) { return ms < 0; });
    };
    if (failed(bare) || failed(text) || failed(full)) {
        std::fprintf(stderr, "a start did not show its window or did not end well\n");
        return 1;
    }
    const double b = median(bare);
    const double t = median(text);
    const double f = median(full);
    if (!bench::figuresPresent({{"bare Qt window", b}, {"Qt window with text", t}, {"configurator", f}}))
        return 1;
    std::printf("start-up, model %d, median of %d runs (platform %s)\n", model, runs,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  bare Qt window:                  %8.1f ms\n", b);
    std::printf("  Qt window with a line of text:   %8.1f ms\n", t);
    std::printf("  configurator, 41 windows shown:  %8.1f ms\n", f);
    std::printf("  ratio:                           %8.2f (aim: at most 1.5)\n", b > 0 ? f / b : 0.0);
    std::printf("  ratio to the window with text:   %8.2f (the font set-up taken out)\n", t > 0 ? f / t : 0.0);
    return 0;
}
