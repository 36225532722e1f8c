// Compiles a model-12 project with 2000 BACnet objects (16-character names)
// and, in the same run, reads the same access file with the stream reader
// alone; prints both times and their ratio.

#include "compiler/CompileBanks.h"
#include "../BenchTools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace {

using bench::median;
using bench::plainRead;

const char *const kTypes[] = {"ANALOG INPUT", "ANALOG OUT", "BINARY INPUT", "BINARY OUT",
                              "ANALOG VALUE", "MULTI STATE VALUE", "INTEGER VALUE"};

QByteArray accessFile(int objects)
{
    QByteArray read, write;
    for (int i = 0; i < objects; ++i) {
        const QByteArray row = QStringLiteral("    <Row Data_Type=\"%1\" Eng_Unit=\"%2\" Position=\"%3\" Bit=\"0\" "
                                              "Length=\"2\" Mnemonic=\"Object_%4\" Swap=\"N\"/>\n")
                                   .arg(QLatin1String(kTypes[i % 7]))
                                   .arg(62 + i % 5)
                                   .arg(i * 2)
                                   .arg(i, 9, 10, QLatin1Char('0'))
                                   .toUtf8();
        (i % 4 == 3 ? write : read) += row;
    }
    return "<EtherNetIP_BACnet>\n  <BACnet_in_Read>\n" + read + "  </BACnet_in_Read>\n  <BACnet_in_Write>\n" + write
        + "  </BACnet_in_Write>\n</EtherNetIP_BACnet>\n<!--SW_VERSION = 1.004-->\n";
}



} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int objects = 2000;
    const int runs = 21;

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

    std::vector<double> compileMs, readMs;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        const compiler::CompileResult r = compiler::Compile_Banks(12, dir.path(), QString());
        compileMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!r.ok() || r.files.empty()) {
            out << "compile failed: " << r.error << "\n";
            return 1;
        }
        t.start();
        if (plainRead(accessPath) < 0)
            return 1;
        readMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double c = median(compileMs);
    const double r = median(readMs);
    out << "objects: " << objects << ", runs: " << runs << " (medians)\n";
    out << "compile model 12:           " << QString::number(c, 'f', 3) << " ms\n";
    out << "stream read of access file: " << QString::number(r, 'f', 3) << " ms\n";
    out << "ratio compile / read:       " << QString::number(c / r, 'f', 2) << " (aim: at most 2)\n";
    return 0;
}
