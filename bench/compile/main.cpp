// Compiles a model-12 project with 2000 BACnet objects (16-character names)
// and, in the same run, reads the same access file with the stream reader
// alone; prints both times and their ratio. The same for 125 and 500
// objects (1/16 and 1/4 of the table), so that the fixed cost of a small
// project shows, and the time per object at each size, which stays flat
// while the compile grows linearly. Every row is one the object editor
// accepts: its group's type, inside its group's byte area, a name of its
// own. "--smoke": each size once.

#include "compiler/CompileBanks.h"
#include "../BenchTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using bench::median;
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

struct Figures
{
    double compileMs = 0;
    double readMs = 0;
    double ratio = 0;
};

// Median times of runs compiles of a project of that many objects, each
// beside a plain read of its access file; nothing when a step fails.
std::optional<Figures> measure(int objects, int runs, QTextStream &out)
{
    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("EtherNetIP_BACnet_SetAccess.xml")));
        if (!f.open(QIODevice::WriteOnly))
            return std::nullopt;
        f.write(accessFile(objects));
        QFile p(dir.filePath(QStringLiteral("ParGen.xml")));
        if (!p.open(QIODevice::WriteOnly))
            return std::nullopt;
        p.write("<Par_Gen><BACnet_Type>0</BACnet_Type><BACnet_Desc_Chars_Limit>0</BACnet_Desc_Chars_Limit></Par_Gen>\n");
    }
    const QString accessPath = dir.filePath(QStringLiteral("EtherNetIP_BACnet_SetAccess.xml"));

    std::vector<double> compileMs, readMs, ratios;
    bench::ThreadTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        const compiler::CompileResult r = compiler::Compile_Banks(12, dir.path(), QString());
        compileMs.push_back(t.msecsElapsed());
        if (!r.ok() || r.files.empty() || r.objects.empty() || r.objects.front().objects.size() != std::size_t(objects)) {
            out << "compile of " << objects << " objects failed: " << r.error << "\n";
            return std::nullopt;
        }
        t.start();
        if (plainRead(accessPath) <= 0) {
            out << "cannot read " << accessPath << "\n";
            return std::nullopt;
        }
        readMs.push_back(t.msecsElapsed());
        ratios.push_back(compileMs.back() / readMs.back());
    }
    // Each compile beside the read that follows it, so that a change in the
    // machine's speed during the run touches both alike.
    return Figures{median(compileMs), median(readMs), median(ratios)};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const bool smoke = bench::smokeRun(argc, argv);
    const int runs = smoke ? 1 : 21;
    struct Size
    {
        int objects;
        double aim; // at most this ratio; 0: none
    };
    const Size sizes[] = {{125, 2}, {500, 0}, {2000, 1.5}};

    std::vector<Figures> figures;
    for (const Size &size : sizes) {
        const std::optional<Figures> f = measure(size.objects, runs, out);
        if (!f || !bench::figuresPresent({{"compile", f->compileMs}, {"read", f->readMs}, {"ratio", f->ratio}}))
            return 1;
        figures.push_back(*f);
    }
    out << "model 12, runs: " << runs << " per size (medians of the thread's processor time)\n";
    out << "  objects  compile ms  read ms  ratio compile / read\n";
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figures &f = figures[i];
        out << QStringLiteral("  %1  %2  %3  %4").arg(sizes[i].objects, 7).arg(f.compileMs, 10, 'f', 3).arg(f.readMs, 7, 'f', 3)
                   .arg(f.ratio, 6, 'f', 2);
        if (sizes[i].aim > 0)
            out << " (aim: at most " << sizes[i].aim << ")";
        out << "\n";
    }
    // Linear: 16 times the objects take at most 16 times as long; a fixed
    // cost makes the small project dearer per object, never the large one.
    const double perObjectGrowth = (figures.back().compileMs / sizes[2].objects) / (figures.front().compileMs / sizes[0].objects);
    out << "compile time per object, 2000 objects against 125: " << QString::number(perObjectGrowth, 'f', 2)
        << " (aim: at most 1, linear)\n";
    return 0;
}
