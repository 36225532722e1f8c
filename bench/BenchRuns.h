#pragma once
// Figures taken over several fresh processes. A figure of one process
// depends on where its heap happens to lie and on which pages it has already
// touched; the median of several processes, each with its own median, does
// not. The program runs itself as a child once per process (with the
// arguments it is given), each child times batches of a step against batches
// of its baseline, interleaved, and prints one line of figures that the
// parent gathers.
//
// Instructions: with "--callgrind" one more child per size runs under
// callgrind and counts the instructions of a batch of each; without it (or
// without valgrind) the count is not known, as this kind of machine often
// has no hardware counter a program may read.

#include "BenchTools.h"
#include "CallgrindCosts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <functional>
#include <optional>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_HAS_CALLGRIND 1
#else
#define BENCH_HAS_CALLGRIND 0
#endif

namespace bench {

// True when argument name is among the arguments.
inline bool hasArgument(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

// The argument that follows name, or fallback.
inline int argumentValue(int argc, char **argv, const char *name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    }
    return fallback;
}

// Minor page faults of the calling thread so far: each is a page of memory
// the process takes (again) from the kernel.
inline long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The system's load averages (1, 5, 15 minutes) as text, to print beside
// figures taken on a shared machine.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() >= 3 ? QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2])
                             : QStringLiteral("unknown");
}

// One process's figures: medians of its batches, per step.
struct ProcessFigures
{
    double stepMs = 0;
    double baseMs = 0;
    double ratio = 0;      // median of the batches' step / base
    double stepFaults = 0; // minor page faults per step, over all batches
    double baseFaults = 0;

    QByteArray line() const
    {
        return "figures " + QByteArray::number(stepMs, 'g', 9) + ' ' + QByteArray::number(baseMs, 'g', 9) + ' '
            + QByteArray::number(ratio, 'g', 9) + ' ' + QByteArray::number(stepFaults, 'g', 9) + ' '
            + QByteArray::number(baseFaults, 'g', 9) + '\n';
    }
    static std::optional<ProcessFigures> parse(const QByteArray &output)
    {
        for (const QByteArray &l : output.split('\n')) {
            const QList<QByteArray> p = l.trimmed().split(' ');
            if (p.size() == 6 && p[0] == "figures")
                return ProcessFigures{p[1].toDouble(), p[2].toDouble(), p[3].toDouble(), p[4].toDouble(),
                                      p[5].toDouble()};
        }
        return std::nullopt;
    }
};

// Times runs batches of batch steps, each followed by a batch of as many
// baseline steps; a step returns false when it failed. Nothing when a step
// failed. A first step and baseline, untimed, load what a process loads once.
inline std::optional<ProcessFigures> timeBatches(int runs, int batch, const std::function<bool()> &step,
                                                 const std::function<bool()> &base)
{
    if (!step() || !base())
        return std::nullopt;
    std::vector<double> stepMs, baseMs, ratios;
    long stepFaults = 0, baseFaults = 0;
    ThreadTimer t;
    for (int run = 0; run < runs; ++run) {
        long faults = minorFaults();
        t.start();
        for (int i = 0; i < batch; ++i) {
            if (!step())
                return std::nullopt;
        }
        stepMs.push_back(t.msecsElapsed() / batch);
        stepFaults += minorFaults() - faults;
        faults = minorFaults();
        t.start();
        for (int i = 0; i < batch; ++i) {
            if (!base())
                return std::nullopt;
        }
        baseMs.push_back(t.msecsElapsed() / batch);
        baseFaults += minorFaults() - faults;
        ratios.push_back(stepMs.back() / baseMs.back());
    }
    const double steps = double(runs) * batch;
    return ProcessFigures{median(stepMs), median(baseMs), median(ratios), stepFaults / steps, baseFaults / steps};
}

// Under callgrind started with "--collect-atstart=no": counts one batch of
// steps and one of baselines, each in a dump of its own ("step", "base");
// prepare, when given, runs before each step and is not counted. False when
// a step failed.
inline bool countBatches(int batch, const std::function<bool()> &step, const std::function<bool()> &base,
                         const std::function<bool()> &prepare = {})
{
    if ((prepare && !prepare()) || !step() || !base())
        return false;
    bool ok = true;
#if BENCH_HAS_CALLGRIND
    for (int i = 0; i < batch; ++i) {
        ok = (!prepare || prepare()) && ok;
        CALLGRIND_TOGGLE_COLLECT;
        ok = step() && ok;
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_DUMP_STATS_AT("step");
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < batch; ++i)
        ok = base() && ok;
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("base");
#else
    (void)batch;
#endif
    return ok;
}

// Median of a figure over processes, with its lowest and highest value.
struct Spread
{
    double median = 0;
    double low = 0;
    double high = 0;
};

inline Spread spreadOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// Runs this program again with the arguments and returns its standard
// output; nothing, with its standard error on ours, when it failed.
inline std::optional<QByteArray> runChild(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "child run failed: %s %s\n%s", qPrintable(program), qPrintable(arguments.join(' ')),
                     child.readAllStandardOutput().constData());
        return std::nullopt;
    }
    return child.readAllStandardOutput();
}

// Runs this program as a child once: its figures, or nothing when it failed.
inline std::optional<ProcessFigures> freshProcess(const QStringList &childArguments)
{
    const std::optional<QByteArray> out = runChild(QCoreApplication::applicationFilePath(), childArguments);
    if (!out)
        return std::nullopt;
    std::optional<ProcessFigures> f = ProcessFigures::parse(*out);
    if (!f)
        std::fprintf(stderr, "child printed no figures: %s\n", out->constData());
    return f;
}

// A child's figures in any number: one line "figures a b c ...".
inline QByteArray numbersLine(const std::vector<double> &numbers)
{
    QByteArray line = "figures";
    for (double n : numbers)
        line += ' ' + QByteArray::number(n, 'g', 9);
    return line + '\n';
}

// Runs this program as a child once: the count figures of its line, or
// nothing when it failed or printed no such line.
inline std::optional<std::vector<double>> freshNumbers(const QStringList &childArguments, int count)
{
    const std::optional<QByteArray> out = runChild(QCoreApplication::applicationFilePath(), childArguments);
    if (!out)
        return std::nullopt;
    for (const QByteArray &l : out->split('\n')) {
        const QList<QByteArray> p = l.trimmed().split(' ');
        if (p.size() == count + 1 && p[0] == "figures") {
            std::vector<double> numbers;
            for (int i = 1; i <= count; ++i)
                numbers.push_back(p[i].toDouble());
            return numbers;
        }
    }
    std::fprintf(stderr, "child printed no figures: %s\n", out->constData());
    return std::nullopt;
}

// A child's answer: with "--count" the instructions of a batch of steps and
// a batch of baselines (for instructionRatio), else the figures of timed
// batches ("--runs" of them) on standard output. The child's exit code.
inline int childFigures(int argc, char **argv, int batch, const std::function<bool()> &step,
                        const std::function<bool()> &base)
{
    if (hasArgument(argc, argv, "--count"))
        return countBatches(batch, step, base) ? 0 : 1;
    const std::optional<ProcessFigures> f = timeBatches(argumentValue(argc, argv, "--runs", 1), batch, step, base);
    if (!f)
        return 1;
    std::fputs(f->line().constData(), stdout);
    return 0;
}

// The numbers of fresh child processes, each number over the processes.
struct FreshRuns
{
    bool smoke = false;
    int processes = 0;
    std::vector<std::vector<double>> numbers; // per number, one value a process

    Spread spread(int number) const { return spreadOf(numbers[std::size_t(number)]); }
};

// A figure a child must give: its name and its place among the numbers.
struct Required
{
    const char *name;
    int number;
};

// Runs this program as a child ("--child", and "--smoke" on a smoke run) in
// "--processes" fresh processes (one on a smoke run) that print count
// numbers each; nothing when a child failed or left out a required figure.
inline std::optional<FreshRuns> gatherFreshRuns(int argc, char **argv, int count, int defaultProcesses,
                                                std::initializer_list<Required> required)
{
    FreshRuns runs;
    runs.smoke = smokeRun(argc, argv);
    runs.processes = runs.smoke ? 1 : argumentValue(argc, argv, "--processes", defaultProcesses);
    QStringList arguments = {QStringLiteral("--child")};
    if (runs.smoke)
        arguments << QStringLiteral("--smoke");
    runs.numbers.resize(std::size_t(count));
    for (int p = 0; p < runs.processes; ++p) {
        const std::optional<std::vector<double>> f = freshNumbers(arguments, count);
        if (!f)
            return std::nullopt;
        bool present = true;
        for (const Required &r : required)
            present = figuresPresent({{r.name, (*f)[std::size_t(r.number)]}}) && present;
        if (!present)
            return std::nullopt;
        for (int i = 0; i < count; ++i)
            runs.numbers[std::size_t(i)].push_back((*f)[std::size_t(i)]);
    }
    return runs;
}

// The counts of a child that calls countBatches, run under callgrind with
// childArguments: per dump ("step", "base") its costs, with those of the
// asked functions (CallgrindCosts.h); nothing when valgrind is missing or
// the run failed.
struct BatchCounts
{
    CallgrindCosts step;
    CallgrindCosts base;

    double ratio() const { return step.total / base.total; }
};

inline std::optional<BatchCounts> instructionCounts(const QStringList &childArguments, const QStringList &asked = {})
{
    if (!BENCH_HAS_CALLGRIND)
        return std::nullopt;
    QTemporaryDir dir;
    const QString outFile = dir.filePath(QStringLiteral("counts"));
    QStringList arguments = {QStringLiteral("--tool=callgrind"), QStringLiteral("--collect-atstart=no"),
                             QStringLiteral("-q"), QStringLiteral("--callgrind-out-file=") + outFile,
                             QCoreApplication::applicationFilePath()};
    arguments += childArguments;
    if (!runChild(QStringLiteral("valgrind"), arguments))
        return std::nullopt;
    // Each dump is a file of its own, its trigger and total named in it.
    BatchCounts counts;
    const QFileInfoList dumps = QDir(dir.path()).entryInfoList(QDir::Files);
    for (const QFileInfo &info : dumps) {
        std::optional<CallgrindCosts> costs = readCallgrindCosts(info.filePath(), asked);
        if (costs && costs->trigger == "Client Request: step")
            counts.step = std::move(*costs);
        else if (costs && costs->trigger == "Client Request: base")
            counts.base = std::move(*costs);
    }
    if (counts.step.total <= 0 || counts.base.total <= 0) {
        std::fprintf(stderr, "callgrind gave no counts\n");
        return std::nullopt;
    }
    return counts;
}

// Instructions of a batch of steps over those of a batch of baselines, as
// instructionCounts counts them.
inline std::optional<double> instructionRatio(const QStringList &childArguments)
{
    const std::optional<BatchCounts> counts = instructionCounts(childArguments);
    return counts ? std::optional<double>(counts->ratio()) : std::nullopt;
}

} // namespace bench
