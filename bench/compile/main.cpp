// Compiles a model-12 project with 2000 BACnet objects (16-character names)
// and, in the same run, reads the same access file with the stream reader
// alone; prints both times and their ratio. Every row is one the object
// editor accepts: its group's type, inside its group's byte area, a name of
// its own. "--smoke": 40 objects, one run.

#include "compiler/CompileBanks.h"
#include "../BenchTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const bool smoke = bench::smokeRun(argc, argv);
    const int objects = smoke ? 40 : 2000;
    const int runs = smoke ? 1 : 21;

    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("EtherNetIP_BACnet_SetAccess.xml")));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(accessFile(objects));
        QFile p(dir.filePath(QStringLiteral("ParGen.xml")));
        if (!p.open(QIODevice::WriteOnly))
            return 1;
        p.write("<Par_Gen><BACnet_Type>0</BACnet_Type><BACnet_Desc_Chars_Limit>0</BACnet_Desc_Chars_Limit></Par_Gen>\n");
    }
    const QString accessPath = dir.filePath(QStringLiteral("EtherNetIP_BACnet_SetAccess.xml"));

    std::vector<double> compileMs, readMs, ratios;
    bench::ThreadTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        const compiler::CompileResult r = compiler::Compile_Banks(12, dir.path(), QString());
        compileMs.push_back(t.msecsElapsed());
        if (!r.ok() || r.files.empty()) {
            out << "compile failed: " << r.error << "\n";
            return 1;
        }
        t.start();
        if (plainRead(accessPath) <= 0) {
            out << "cannot read " << accessPath << "\n";
            return 1;
        }
        readMs.push_back(t.msecsElapsed());
        ratios.push_back(compileMs.back() / readMs.back());
    }
    const double c = median(compileMs);
    const double r = median(readMs);
    // Each compile beside the read that follows it, so that a change in the
    // machine's speed during the run touches both alike.
    const double ratio = median(ratios);
    if (!bench::figuresPresent({{"compile", c}, {"read", r}, {"ratio", ratio}}))
        return 1;
    out << "objects: " << objects << ", runs: " << runs << " (medians of the thread's processor time)\n";
    out << "compile model 12:           " << QString::number(c, 'f', 3) << " ms\n";
    out << "stream read of access file: " << QString::number(r, 'f', 3) << " ms\n";
    out << "ratio compile / read:       " << QString::number(ratio, 'f', 2) << " (median of the runs' ratios; aim: at most 2)\n";
    return 0;
}
