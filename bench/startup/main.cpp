// Start-up: from process start until the first window's first paint is on
// screen, for the configurator and for two plain Qt programs built apart
// from it (bench_startup_bare: an empty window; bench_startup_label: a
// window with one label, which also sets up the system's fonts). The three
// are started in turn, each at least 21 times; the medians, their ranges and
// the ratios are printed. Where valgrind is at hand, each is also run once
// under callgrind and its instruction count to that paint is printed: a
// figure that the machine's load does not move.
//
//   bench_startup [runs] [model]
//   bench_startup --smoke      one start of each, model 12, no callgrind

#include "FirstPaint.h"
#include "../BenchTools.h"
#include "core/AppContext.h"
#include "core/ModelTable.h"
#include "shell/ui/Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::median;

constexpr int MinRuns = 21;

// Child: the configurator's start, as the program's main does it.
int runChild(int argc, char *argv[], int model, const QString &exeDir)
{
    QApplication app(argc, argv);
    core::AppContext ctx(model);
    auto window = shell::ui::startProgram(ctx, exeDir);
    FirstPaint paint(window.get());
    window->show();
    return app.exec();
}

struct Program
{
    const char *name;
    QString path;
    QStringList args;
    std::vector<double> ms;
    qint64 instructions = 0;
};

// Milliseconds until the child said its window is painted; -1 when it
// never did or did not end well.
double timeChild(const Program &program)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program.path, program.args);
    if (!p.waitForStarted(10000))
        return -1;
    bool shown = false;
    double ms = -1;
    while (!shown && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(5);
        shown = p.readAll().contains("shown");
        ms = t.nsecsElapsed() / 1e6;
    }
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return shown ? ms : -1;
}

// Instructions the child runs until its first paint, as callgrind counts
// them; 0 when the run fails.
qint64 countInstructions(const QString &valgrind, const Program &program)
{
    QProcess p;
    p.start(valgrind, QStringList{"--tool=callgrind", "--callgrind-out-file=/dev/null", program.path} + program.args);
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        return 0;
    const QRegularExpression collected(QStringLiteral("Collected : (\\d+)"));
    const QRegularExpressionMatch m = collected.match(QString::fromLocal8Bit(p.readAllStandardError()));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

void printTimes(const Program &p)
{
    const auto [low, high] = std::minmax_element(p.ms.begin(), p.ms.end());
    std::printf("  %-34s %8.1f ms  (%.1f .. %.1f)\n", p.name, median(p.ms), *low, *high);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, atoi(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    const bool smoke = bench::smokeRun(argc, argv);
    const int runs = smoke ? 1 : argc > 1 ? std::max(MinRuns, atoi(argv[1])) : MinRuns;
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

    const QString here = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    std::vector<Program> programs = {
        {"bare Qt window", here + QStringLiteral("bench_startup_bare"), {}, {}},
        {"Qt window with one label", here + QStringLiteral("bench_startup_label"), {}, {}},
        {"configurator, first window", QCoreApplication::applicationFilePath(),
         {QStringLiteral("--child"), QString::number(model), dir.path()}, {}},
    };
    // In turn, so that a change of the machine's load falls on all three alike.
    for (int i = 0; i < runs; ++i) {
        for (Program &p : programs)
            p.ms.push_back(timeChild(p));
    }
    for (const Program &p : programs) {
        if (std::any_of(p.ms.begin(), p.ms.end(), [](double ms) { return ms < 0; })) {
            std::fprintf(stderr, "%s: a start did not paint its window or did not end well\n", p.name);
            return 1;
        }
    }
    const double bare = median(programs[0].ms);
    const double label = median(programs[1].ms);
    const double full = median(programs[2].ms);
    if (!bench::figuresPresent({{"bare Qt window", bare}, {"Qt window with one label", label}, {"configurator", full}}))
        return 1;
    std::printf("start-up to the first paint, model %d, median of %d interleaved starts (range) (platform %s)\n",
                model, runs,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData());
    for (const Program &p : programs)
        printTimes(p);
    std::printf("  ratio to the window with one label: %6.2f (aim: at most 1.3)\n", full / label);
    std::printf("  ratio to the bare window:           %6.2f\n", full / bare);

    const QString valgrind = smoke ? QString() : QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        std::printf("  instructions: not counted (%s)\n", smoke ? "smoke run" : "no valgrind");
        return 0;
    }
    for (Program &p : programs)
        p.instructions = countInstructions(valgrind, p);
    if (!bench::figuresPresent({{"bare instructions", double(programs[0].instructions)},
                                {"label instructions", double(programs[1].instructions)},
                                {"configurator instructions", double(programs[2].instructions)}}))
        return 1;
    std::printf("instructions to the first paint (callgrind)\n");
    for (const Program &p : programs)
        std::printf("  %-34s %12lld\n", p.name, static_cast<long long>(p.instructions));
    std::printf("  ratio to the window with one label: %6.2f (aim: at most 1.3)\n",
                double(programs[2].instructions) / double(programs[1].instructions));
    return 0;
}
