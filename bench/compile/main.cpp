// Compiles a model-12 project with 2000 BACnet objects (16-character names)
// against a plain read of the same access file with the stream reader alone;
// the same for 125 and 500 objects (1/16 and 1/4 of the table), so that the
// fixed cost of a small project shows, and the time per object, which stays
// flat while the compile grows linearly. Every row is one the object editor
// accepts: its group's type, inside its group's byte area, a name of its own.
// Each size runs in several fresh processes (BenchRuns.h); printed are the
// median of their medians with its range, the page faults per compile and,
// with "--callgrind", the instructions of a compile over those of a read,
// judged against its aim, and where they go.
// "--smoke": each size once, in one process.

#include "compiler/CompileBanks.h"
#include "../BenchRuns.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using bench::plainRead;

// Types of each group as the editor lists them; the binary ones address a bit.
const char *const kReadTypes[] = {"Analog Input", "Analog Value", "Binary Input", "Positive Integer Value",
                                  "Multi State Input", "Integer Value", "Accumulator"};
const char *const kWriteTypes[] = {"Analog Out", "Analog Value", "Binary Out", "Multi State Output",
                                   "Integer Value"};
// The model's byte areas without ParGen.xml keys: 496 bytes read, 500 written.
constexpr int ReadArea = 496;
constexpr int WriteArea = 500;

QByteArray row(const char *type, int unit, int position, int index)
{
    return QStringLiteral("    <Row Data_Type=\"%1\" Eng_Unit=\"%2\" Position=\"%3\" Bit=\"%4\" "
                          "Length=\"2\" Mnemonic=\"Object_%5\" Swap=\"N\"/>\n")
        .arg(QLatin1String(type))
        .arg(unit)
        .arg(position)
        .arg(index % 8)
        .arg(index, 9, 10, QLatin1Char('0'))
        .toUtf8();
}

// The k-th of count two-byte objects, spread over the area from its first
// byte to its last, so that a small input reaches the area's end as well.
int spread(int k, int count, int area)
{
    return count > 1 ? int(qint64(k) * (area - 2) / (count - 1)) : 0;
}

// Three of four objects are read, one written.
QByteArray accessFile(int objects)
{
    const int writeCount = (objects + 1) / 4;
    const int readCount = objects - writeCount;
    QByteArray read, write;
    int reads = 0, writes = 0;
    for (int i = 0; i < objects; ++i) {
        if (i % 4 == 3) {
            write += row(kWriteTypes[writes % 5], 62 + i % 5, spread(writes, writeCount, WriteArea), i);
            ++writes;
        } else {
            read += row(kReadTypes[reads % 7], 62 + i % 5, spread(reads, readCount, ReadArea), i);
            ++reads;
        }
    }
    return "<EtherNetIP_BACnet>\n  <BACnet_in_Read>\n" + read + "  </BACnet_in_Read>\n  <BACnet_in_Write>\n" + write
        + "  </BACnet_in_Write>\n</EtherNetIP_BACnet>\n<!--SW_VERSION = 1.004-->\n";
}

// A project of that many objects in dir; false when it cannot be written.
bool writeProject(const QTemporaryDir &dir, int objects)
{
    QFile f(dir.filePath(QStringLiteral("EtherNetIP_BACnet_SetAccess.xml")));
    QFile p(dir.filePath(QStringLiteral("ParGen.xml")));
    return f.open(QIODevice::WriteOnly) && f.write(accessFile(objects)) > 0 && p.open(QIODevice::WriteOnly)
        && p.write("<Par_Gen><BACnet_Type>0</BACnet_Type><BACnet_Desc_Chars_Limit>0</BACnet_Desc_Chars_Limit>"
                   "</Par_Gen>\n") > 0;
}

// One fresh process: "--child objects" with "--runs" and "--batch" prints
// its figures; with "--count" instead, under callgrind, it counts one batch.
int child(int argc, char **argv)
{
    const int objects = bench::argumentValue(argc, argv, "--child", 0);
    const int batch = bench::argumentValue(argc, argv, "--batch", 1);
    QTemporaryDir dir;
    if (objects <= 0 || !writeProject(dir, objects)) {
        std::fprintf(stderr, "cannot write a project of %d objects\n", objects);
        return 1;
    }
    const QString accessPath = dir.filePath(QStringLiteral("EtherNetIP_BACnet_SetAccess.xml"));
    const auto compile = [&] {
        const compiler::CompileResult r = compiler::Compile_Banks(12, dir.path(), QString());
        if (r.ok() && !r.files.empty() && !r.objects.empty() && r.objects.front().objects.size() == std::size_t(objects))
            return true;
        std::fprintf(stderr, "compile of %d objects failed: %s\n", objects, qPrintable(r.error));
        return false;
    };
    const auto read = [&] { return plainRead(accessPath) > 0; };
    return bench::childFigures(argc, argv, batch, compile, read);
}

// Where a compile's instructions go, as the functions that do each part
// count them with their callees; a part is the difference of two.
const QStringList PartFunctions = {QStringLiteral("QXmlStreamReader::readNext("), QStringLiteral("QIODevice::read("),
                                   QStringLiteral("access::readTableFile("),
                                   QStringLiteral("access::readCheckedTables("),
                                   QStringLiteral("compiler::BacnetObjectTable::load(")};

struct Part
{
    const char *name;
    double instructions;
};

// The parts of a dump: the stream reader's parse, its reads from the device
// (the file, and for the compile the document's guard over it), filling the
// tables, the editor's check, building the objects, the rest (ParGen.xml,
// block A, the image, the result); the read has the first two and a rest.
std::vector<Part> partsOf(const bench::CallgrindCosts &c)
{
    const double parse = c.function(PartFunctions[0]);
    const double device = c.function(PartFunctions[1]);
    const double tables = c.function(PartFunctions[2]);
    const double checked = c.function(PartFunctions[3]);
    const double objects = c.function(PartFunctions[4]);
    if (objects <= 0)
        return {{"parse", parse - device}, {"device reads", device}, {"rest", c.total - parse}};
    return {{"parse", parse - device},      {"device reads", device},     {"tables", tables - parse},
            {"check", checked - tables},    {"objects", objects - checked}, {"rest", c.total - objects}};
}

// The parts, each per the read's instructions.
QString partsText(const bench::CallgrindCosts &costs, double read)
{
    QStringList parts;
    for (const Part &p : partsOf(costs))
        parts << QStringLiteral("%1 %2").arg(QLatin1String(p.name)).arg(p.instructions / read, 0, 'f', 2);
    return parts.join(QStringLiteral(", "));
}

struct Size
{
    int objects;
    double aim; // instructions of a compile over those of a read, at most
    std::vector<bench::ProcessFigures> processes = {};
    std::optional<bench::BatchCounts> counts = {};

    // Small projects compile in a fraction of a millisecond: each timing
    // takes a batch of about 2000 objects' worth, so that the clock's grain
    // and a single page fault do not make the figure.
    int batch(bool smoke) const { return smoke ? 1 : qMax(1, 2000 / objects); }
    QStringList childArguments(bool smoke) const
    {
        return {QStringLiteral("--child"), QString::number(objects), QStringLiteral("--batch"),
                QString::number(batch(smoke))};
    }
    bench::Spread spread(double bench::ProcessFigures::*figure) const
    {
        std::vector<double> v;
        for (const bench::ProcessFigures &p : processes)
            v.push_back(p.*figure);
        return bench::spreadOf(v);
    }
    QString instructionsText(bool count) const
    {
        if (!counts)
            return QStringLiteral("%1 (aim: at most %2)")
                .arg(count ? QStringLiteral("failed") : QStringLiteral("n/a, --callgrind counts"))
                .arg(aim);
        return QStringLiteral("%1 (aim: at most %2, %3)")
            .arg(counts->ratio(), 0, 'f', 2)
            .arg(aim)
            .arg(QLatin1String(bench::verdict(counts->ratio(), aim)));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (bench::hasArgument(argc, argv, "--child"))
        return child(argc, argv);
    QTextStream out(stdout);
    const bool smoke = bench::smokeRun(argc, argv);
    const int processes = smoke ? 1 : bench::argumentValue(argc, argv, "--processes", 9);
    const int runs = smoke ? 1 : 15;
    constexpr double MaxFaults = 2;
    std::vector<Size> sizes = {{125, 2}, {500, 2}, {2000, 1.3}};

    // Process by process, each size in turn, so that a change in the
    // machine's load touches every size alike.
    for (int p = 0; p < processes; ++p) {
        for (Size &size : sizes) {
            const std::optional<bench::ProcessFigures> f =
                bench::freshProcess(size.childArguments(smoke) << QStringLiteral("--runs") << QString::number(runs));
            if (!f || !bench::figuresPresent({{"compile", f->stepMs}, {"read", f->baseMs}, {"ratio", f->ratio}}))
                return 1;
            size.processes.push_back(*f);
        }
    }
    const bool count = bench::hasArgument(argc, argv, "--callgrind");
    if (count) {
        for (Size &size : sizes)
            size.counts = bench::instructionCounts(size.childArguments(smoke) << QStringLiteral("--count"), PartFunctions);
    }

    using F = bench::ProcessFigures;
    out << "model 12: " << processes << " fresh processes per size, " << runs
        << " timed batches in each (thread processor time); load average " << bench::loadAverage() << "\n";
    out << "  objects  batch  compile ms  read ms  ratio compile / read (lowest-highest)"
           "  faults per compile (lowest-highest) / read  instructions compile / read\n";
    double mostFaults = 0;
    for (const Size &size : sizes) {
        const bench::Spread ratio = size.spread(&F::ratio);
        out << QStringLiteral("  %1  %2  %3  %4  %5 (%6-%7)").arg(size.objects, 7).arg(size.batch(smoke), 5)
                   .arg(size.spread(&F::stepMs).median, 10, 'f', 3).arg(size.spread(&F::baseMs).median, 7, 'f', 3)
                   .arg(ratio.median, 6, 'f', 2).arg(ratio.low, 0, 'f', 2).arg(ratio.high, 0, 'f', 2);
        const bench::Spread faults = size.spread(&F::stepFaults);
        mostFaults = qMax(mostFaults, faults.high);
        out << QStringLiteral("  %1 (%2-%3) / %4").arg(faults.median, 0, 'f', 1).arg(faults.low, 0, 'f', 1)
                   .arg(faults.high, 0, 'f', 1).arg(size.spread(&F::baseFaults).median, 0, 'f', 1);
        out << "  " << size.instructionsText(count) << "\n";
    }
    out << "faults per compile: at most " << mostFaults << " in a process (aim: at most " << MaxFaults
        << " in every process, " << bench::verdict(mostFaults, MaxFaults) << ")\n";
    // Linear: 16 times the objects take at most 16 times as long; a fixed
    // cost makes the small project dearer per object, never the large one.
    const double perObjectGrowth = (sizes.back().spread(&F::stepMs).median / sizes.back().objects)
        / (sizes.front().spread(&F::stepMs).median / sizes.front().objects);
    out << "compile time per object, 2000 objects against 125: " << QString::number(perObjectGrowth, 'f', 2)
        << " (aim: at most 1, linear, " << bench::verdict(perObjectGrowth, 1) << ")\n";
    if (std::any_of(sizes.begin(), sizes.end(), [](const Size &s) { return s.counts.has_value(); })) {
        out << "where the instructions go, per instruction of the read (parse: the stream reader's own; device "
               "reads: the file, and the compile's document guard; tables: filling them; check: the editor's; "
               "objects: building them; rest: ParGen.xml, block A, the image, the result):\n";
        for (const Size &size : sizes) {
            if (!size.counts)
                continue;
            out << QStringLiteral("  %1  compile: %2\n  %3  read: %4\n")
                       .arg(size.objects, 7)
                       .arg(partsText(size.counts->step, size.counts->base.total))
                       .arg(QString(), 7)
                       .arg(partsText(size.counts->base, size.counts->base.total));
        }
    }
    return count && !(sizes.front().counts && sizes.back().counts) ? 1 : 0;
}
