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
// not move. The configurator's count is judged against its aim, and where
// its instructions go beside the plain program's is printed.
//
//   bench_startup [runs] [model]
//   bench_startup --smoke      one start of each, model 12, no callgrind

#include "FirstPaint.h"
#include "../BenchRuns.h"
#include "../CallgrindCosts.h"
#include "core/AppContext.h"
#include "core/ModelTable.h"
#include "shell/ui/Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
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
    std::optional<bench::CallgrindCosts> paintCounts = {};
    std::optional<bench::CallgrindCosts> inputCounts = {};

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

// The functions whose instructions split a start into its phases: before
// main the program is loaded and linked; main makes the Qt application,
// builds and shows the first window, and runs the event loop, which paints
// it and (to the first input) does the work queued behind the paint.
const QStringList PhaseFunctions = {QStringLiteral("main"), QStringLiteral("QApplication::QApplication("),
                                    QStringLiteral("QApplication::exec(")};

// Work on the window's text and looks, each function with what it calls, so
// that one figure may hold part of another: loading the fonts' engines (the
// font database's setup included), loading glyphs (hinting their outlines
// for their advances, rendering them to draw), shaping text (the advances'
// glyph loads included) and painting the labels and the buttons.
const std::pair<const char *, QString> WorkFunctions[] = {
    {"font engines loaded", QStringLiteral("QFontDatabasePrivate::load(")},
    {"glyphs loaded", QStringLiteral("QFontEngineFT::loadGlyph(")},
    {"text shaped", QStringLiteral("QTextEngine::shapeText(")},
    {"labels painted", QStringLiteral("QLabel::paintEvent(")},
    {"buttons painted", QStringLiteral("QPushButton::paintEvent(")},
};

QStringList askedFunctions()
{
    QStringList asked = PhaseFunctions;
    for (const auto &work : WorkFunctions)
        asked << work.second;
    return asked;
}

// Where the child's instructions ran until the moment (BENCH_STARTUP_STOP=
// paint: its first paint, else its first input), as callgrind counts them;
// nothing when the run fails.
std::optional<bench::CallgrindCosts> countInstructions(const QString &valgrind, const Program &program, bool toPaint)
{
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (toPaint)
        env.insert(QStringLiteral("BENCH_STARTUP_STOP"), QStringLiteral("paint"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(valgrind, QStringList{"--tool=callgrind", "-q", "--callgrind-out-file=" + dir.filePath("counts.%p"),
                                  program.path}
                          + program.args);
    // The program's own count, by its process id: on a desktop Qt may fork
    // a helper (the session bus's autolaunch), which writes the counts it
    // inherited under its own.
    const qint64 pid = p.processId();
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return std::nullopt;
    std::optional<bench::CallgrindCosts> costs =
        bench::readCallgrindCosts(dir.filePath(QStringLiteral("counts.%1").arg(pid)), askedFunctions());
    return costs && costs->total > 0 ? costs : std::nullopt;
}

// A start's phases, in instructions: loading and linking before main, the Qt
// application, the first window built and shown, the event loop to the
// moment.
std::vector<double> phasesOf(const bench::CallgrindCosts &c)
{
    const double main = c.function(PhaseFunctions[0]);
    const double application = c.function(PhaseFunctions[1]);
    const double loop = c.function(PhaseFunctions[2]);
    return {c.total - main, application, main - application - loop, loop};
}

std::vector<double> workOf(const bench::CallgrindCosts &c)
{
    std::vector<double> work;
    for (const auto &w : WorkFunctions)
        work.push_back(c.function(w.second));
    return work;
}

// The code the instructions ran in, in groups of object files.
struct CodeGroup
{
    const char *name;
    QStringList files; // parts of the object files' names; none: the program itself
};
const CodeGroup CodeGroups[] = {
    {"the dynamic linker", {"/ld-linux"}},
    {"fonts and text", {"libfontconfig", "libfreetype", "libharfbuzz", "libexpat", "libpng", "libgraphite2",
                        "libbrotli", "libbz2"}},
    {"Qt", {"libQt6", "/qt6/plugins/"}},
    {"C and C++ libraries", {"/libc.so", "/libm.so", "/libstdc++", "/libgcc_s"}},
    {"the program's own code", {}},
};

std::vector<double> codeGroupsOf(const bench::CallgrindCosts &c, const QString &programPath)
{
    std::vector<double> groups(std::size(CodeGroups) + 1); // the last: any other library
    for (const auto &[file, instructions] : c.objects) {
        std::size_t g = 0;
        for (; g < std::size(CodeGroups); ++g) {
            const QStringList &parts = CodeGroups[g].files;
            if (parts.isEmpty() ? file == programPath
                                : std::any_of(parts.begin(), parts.end(), [&](const QString &part) { return file.contains(part); }))
                break;
        }
        groups[g] += instructions;
    }
    return groups;
}

// "name a / b / +d" per figure, in millions: the configurator's, the plain
// program's and the difference.
QString compared(const QStringList &names, const std::vector<double> &full, const std::vector<double> &plain)
{
    QStringList parts;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const double a = full[std::size_t(i)] / 1e6;
        const double b = plain[std::size_t(i)] / 1e6;
        parts << QStringLiteral("%1 %2 / %3 / %4%5")
                     .arg(names.at(i))
                     .arg(a, 0, 'f', 2)
                     .arg(b, 0, 'f', 2)
                     .arg(a >= b ? "+" : "")
                     .arg(a - b, 0, 'f', 2);
    }
    return parts.join(QStringLiteral("; "));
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

// Where the configurator's instructions go against those of the plain
// program, to either moment: by phase of the start and by the code they ran
// in, in millions, with the difference.
void printWhere(const Program &full, const Program &plain)
{
    const QStringList phases = {QStringLiteral("before main (loading, linking)"), QStringLiteral("Qt application"),
                                QStringLiteral("first window built and shown"), QStringLiteral("event loop")};
    QStringList groups;
    for (const CodeGroup &g : CodeGroups)
        groups << QLatin1String(g.name);
    groups << QStringLiteral("other libraries");
    QStringList work;
    for (const auto &w : WorkFunctions)
        work << QLatin1String(w.first);
    std::printf("where the instructions go, millions (configurator / %s / difference):\n", plain.name);
    const std::pair<const char *, std::optional<bench::CallgrindCosts> Program::*> moments[] = {
        {"first paint", &Program::paintCounts}, {"first input", &Program::inputCounts}};
    for (const auto &[moment, counts] : moments) {
        const bench::CallgrindCosts &a = *(full.*counts);
        const bench::CallgrindCosts &b = *(plain.*counts);
        std::printf("  %s, by phase: %s\n", moment, qPrintable(compared(phases, phasesOf(a), phasesOf(b))));
        std::printf("  %s, by code: %s\n", moment,
                    qPrintable(compared(groups, codeGroupsOf(a, full.path), codeGroupsOf(b, plain.path))));
        std::printf("  %s, text and painting (each with what it calls): %s\n", moment,
                    qPrintable(compared(work, workOf(a), workOf(b))));
    }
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
            p.paintCounts = countInstructions(valgrind, p, true);
            p.inputCounts = countInstructions(valgrind, p, false);
            if (!bench::figuresPresent({{p.name, p.paintCounts ? p.paintCounts->total : 0},
                                        {p.name, p.inputCounts ? p.inputCounts->total : 0}}))
                return 1;
        }
    }
    const auto total = [](const std::optional<bench::CallgrindCosts> &c) { return c ? c->total : 0.0; };
    const auto instructionRatio = [&](std::optional<bench::CallgrindCosts> Program::*counts, int plain) {
        return valgrind.isEmpty() ? std::optional<double>()
                                  : std::optional<double>(total(programs[Full].*counts) / total(programs[plain].*counts));
    };
    const auto ratioText = [&](std::optional<bench::CallgrindCosts> Program::*counts, int plain) {
        const std::optional<double> r = instructionRatio(counts, plain);
        return r ? QString::number(*r, 'f', 2)
                 : QStringLiteral("not counted (%1)").arg(smoke ? "smoke run" : "no valgrind");
    };
    // The aim: the configurator's instructions over those of the one-label
    // program with the same Qt modules, to either moment.
    constexpr double Aim = 1.2;
    const auto aimText = [&](std::optional<bench::CallgrindCosts> Program::*counts) {
        const std::optional<double> r = instructionRatio(counts, Modules);
        return QStringLiteral("aim: at most %1%2").arg(Aim).arg(r ? QStringLiteral(", ") + bench::verdict(*r, Aim) : QString());
    };

    const QByteArray platform = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        ? qgetenv("QT_QPA_PLATFORM")
        : "default, display " + qgetenv("DISPLAY");
    std::printf("start-up, model %d, median of %d interleaved starts (range), platform %s; load average %s\n", model,
                runs, platform.constData(), qPrintable(bench::loadAverage()));
    std::printf("  %-32s %-24s %-24s %s\n", "", "first paint ms", "first input ms", "instructions paint / input");
    for (const Program &p : programs) {
        std::printf("  %-32s %-24s %-24s %.0f / %.0f\n", p.name, qPrintable(spreadText(p.times(&Moments::paint))),
                    qPrintable(spreadText(p.times(&Moments::input))), total(p.paintCounts), total(p.inputCounts));
    }
    std::printf("ratio to the one-label program with the same Qt modules: %s, instructions %s (%s)\n",
                qPrintable(spreadText(ratios(programs[Full], programs[Modules], &Moments::paint))),
                qPrintable(ratioText(&Program::paintCounts, Modules)), qPrintable(aimText(&Program::paintCounts)));
    std::printf("first input, ratio to the one-label program with the same Qt modules: %s, instructions %s (%s)\n",
                qPrintable(spreadText(ratios(programs[Full], programs[Modules], &Moments::input))),
                qPrintable(ratioText(&Program::inputCounts, Modules)), qPrintable(aimText(&Program::inputCounts)));
    std::printf("ratio to the window with one label: %s, instructions %s\n",
                qPrintable(spreadText(ratios(programs[Full], programs[Label], &Moments::paint))),
                qPrintable(ratioText(&Program::paintCounts, Label)));
    std::printf("ratio to the bare window: %s, instructions %s\n",
                qPrintable(spreadText(ratios(programs[Full], programs[Bare], &Moments::paint))),
                qPrintable(ratioText(&Program::paintCounts, Bare)));
    if (!valgrind.isEmpty())
        printWhere(programs[Full], programs[Modules]);
    return 0;
}
