// Start-up: from process start until the first window's first paint is on
// screen, and until its first input (the work queued behind that paint
// done), for the configurator and for three plain Qt programs built apart
// from it (bench_startup_bare: an empty window; bench_startup_label: a
// window with one label, which also sets up the system's fonts;
// bench_startup_modules: the same window in a program that links the Qt
// modules the configurator links). They are started in turn, each at least
// 21 times; the medians, their ranges and the ratios are printed. Where
// valgrind is at hand, each is also run under callgrind to each moment and
// its instruction count is printed: a figure that the machine's load does
// not move.
//
//   bench_startup [runs] [model]
//   bench_startup --smoke      one start of each, model 12, no callgrind

#include "FirstPaint.h"
#include "../BenchRuns.h"
#include "core/AppContext.h"
#include "core/ModelTable.h"
#include "shell/ui/Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {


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

struct Moments
{
    double paint = -1; // milliseconds to the first paint
    double input = -1; // to the first input
};

struct Program
{
    const char *name;
    QString path;
    QStringList args;
    std::vector<Moments> starts = {};
    qint64 paintInstructions = 0;
    qint64 inputInstructions = 0;

    std::vector<double> times(double Moments::*moment) const
    {
        std::vector<double> v;
        for (const Moments &m : starts)
            v.push_back(m.*moment);
        return v;
    }
};

// Milliseconds until the child said its window is painted and until it
// said it is ready for input; -1 for a moment it never told or when it did
// not end well.
Moments timeChild(const Program &program)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program.path, program.args);
    if (!p.waitForStarted(10000))
        return {};
    Moments m;
    QByteArray said;
    while (m.input < 0 && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(5);
        said += p.readAll();
        const double ms = t.nsecsElapsed() / 1e6;
        if (m.paint < 0 && said.contains("shown"))
            m.paint = ms;
        if (said.contains("ready"))
            m.input = ms;
    }
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return m;
}

// Instructions the child runs until the moment (BENCH_STARTUP_STOP=paint:
// its first paint, else its first input), as callgrind counts them; 0 when
// the run fails.
qint64 countInstructions(const QString &valgrind, const Program &program, bool toPaint)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (toPaint)
        env.insert(QStringLiteral("BENCH_STARTUP_STOP"), QStringLiteral("paint"));
    p.setProcessEnvironment(env);
    p.start(valgrind, QStringList{"--tool=callgrind", "--callgrind-out-file=/dev/null", program.path} + program.args);
    // The program's own count, by its process id: on a desktop Qt may fork
    // a helper (the session bus's autolaunch), whose copy of the counts up
    // to the fork is printed too, and often first.
    const qint64 pid = p.processId();
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return 0;
    const QRegularExpression collected(QStringLiteral("==%1== Collected : (\\d+)").arg(pid));
    const QRegularExpressionMatch m = collected.match(QString::fromLocal8Bit(p.readAllStandardError()));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

QString spreadText(const std::vector<double> &v)
{
    const bench::Spread s = bench::spreadOf(v);
    return QStringLiteral("%1 (%2 .. %3)").arg(s.median, 0, 'f', 2).arg(s.low, 0, 'f', 2).arg(s.high, 0, 'f', 2);
}

// Each start's time of the configurator over that of the plain program
// started beside it.
std::vector<double> ratios(const Program &full, const Program &plain, double Moments::*moment)
{
    std::vector<double> v;
    for (std::size_t i = 0; i < full.starts.size(); ++i)
        v.push_back(full.starts[i].*moment / plain.starts[i].*moment);
    return v;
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
    bench::offscreenWithoutDisplay();

    const QString here = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    enum { Bare, Label, Modules, Full };
    std::vector<Program> programs = {
        {"bare Qt window", here + QStringLiteral("bench_startup_bare"), {}},
        {"Qt window with one label", here + QStringLiteral("bench_startup_label"), {}},
        {"one label, the same Qt modules", here + QStringLiteral("bench_startup_modules"), {}},
        {"configurator, first window", QCoreApplication::applicationFilePath(),
         {QStringLiteral("--child"), QString::number(model), dir.path()}},
    };
    // In turn, so that a change of the machine's load falls on all alike.
    for (int i = 0; i < runs; ++i) {
        for (Program &p : programs)
            p.starts.push_back(timeChild(p));
    }
    for (const Program &p : programs) {
        if (std::any_of(p.starts.begin(), p.starts.end(), [](const Moments &m) { return m.paint < 0 || m.input < 0; })) {
            std::fprintf(stderr, "%s: a start did not paint its window, was not ready or did not end well\n", p.name);
            return 1;
        }
    }

    const QString valgrind = smoke ? QString() : QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    for (Program &p : programs) {
        if (!valgrind.isEmpty()) {
            p.paintInstructions = countInstructions(valgrind, p, true);
            p.inputInstructions = countInstructions(valgrind, p, false);
            if (!bench::figuresPresent({{p.name, double(p.paintInstructions)}, {p.name, double(p.inputInstructions)}}))
                return 1;
        }
    }
    const auto instructionRatio = [&](qint64 Program::*count, int plain) {
        return valgrind.isEmpty()
            ? QStringLiteral("not counted (%1)").arg(smoke ? "smoke run" : "no valgrind")
            : QString::number(double(programs[Full].*count) / double(programs[plain].*count), 'f', 2);
    };

    const QByteArray platform = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        ? qgetenv("QT_QPA_PLATFORM")
        : "default, display " + qgetenv("DISPLAY");
    std::printf("start-up, model %d, median of %d interleaved starts (range), platform %s; load average %s\n", model,
                runs, platform.constData(), qPrintable(bench::loadAverage()));
    std::printf("  %-32s %-24s %-24s %s\n", "", "first paint ms", "first input ms", "instructions paint / input");
    for (const Program &p : programs) {
        std::printf("  %-32s %-24s %-24s %lld / %lld\n", p.name, qPrintable(spreadText(p.times(&Moments::paint))),
                    qPrintable(spreadText(p.times(&Moments::input))), static_cast<long long>(p.paintInstructions),
                    static_cast<long long>(p.inputInstructions));
    }
    std::printf("ratio to the one-label program with the same Qt modules: %s, instructions %s (aim: at most 1.3)\n",
                qPrintable(spreadText(ratios(programs[Full], programs[Modules], &Moments::paint))),
                qPrintable(instructionRatio(&Program::paintInstructions, Modules)));
    std::printf("first input, ratio to the one-label program with the same Qt modules: %s, instructions %s "
                "(aim: at most 1.3)\n",
                qPrintable(spreadText(ratios(programs[Full], programs[Modules], &Moments::input))),
                qPrintable(instructionRatio(&Program::inputInstructions, Modules)));
    std::printf("ratio to the window with one label: %s, instructions %s\n",
                qPrintable(spreadText(ratios(programs[Full], programs[Label], &Moments::paint))),
                qPrintable(instructionRatio(&Program::paintInstructions, Label)));
    std::printf("ratio to the bare window: %s, instructions %s\n",
                qPrintable(spreadText(ratios(programs[Full], programs[Bare], &Moments::paint))),
                qPrintable(instructionRatio(&Program::paintInstructions, Bare)));
    return 0;
}
