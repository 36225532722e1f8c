// Compiles a model-1 project with an M-Bus network of 250 nodes and 2000
// variables (2029 objects) and, in the same run, reads the same M_Bus.xml with the stream
// reader alone; prints both times and their ratio. "--smoke": 10 nodes,
// 40 variables, one run.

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

QByteArray network(int nodes, int variables)
{
    QByteArray xml = "<M_Bus>\n";
    int made = 0;
    for (int n = 0; n < nodes; ++n) {
        xml += QStringLiteral("  <Nodo Enable_Node=\"1\" Node_ID_Type=\"1\" ID_Primary=\"%1\" ID_Secondary=\"%2\" "
                              "Send_SND_NKE=\"1\" Node_State=\"%3\" NS_VarType=\"%4\" Ident_Num=\"0\" Var_List_Type=\"0\" "
                              "Cut_After=\"2\" Descrizione=\"Meter %1\">\n")
                   .arg(n + 1).arg(10000000 + n).arg(n % 10 == 0 ? 1 : 0).arg(n % 2)
                   .toUtf8();
        const int here = (variables - made) / (nodes - n);
        for (int v = 0; v < here; ++v, ++made) {
            xml += QStringLiteral("    <Variabile Enable=\"1\" Type=\"%1\" Fun_Field=\"%2\" Dim=\"2\" Unit=\"%3\" "
                                  "StoNumber=\"0\" Tariff=\"0\" VIFE=\"0\" BCDtoINT=\"0\" VIF_ASCII=\"\" Length=\"0\" "
                                  "Position=\"1\" BACnet_EngUnits=\"95\" BACnet_DataType=\"0\" Post_Operation=\"0\" "
                                  "Desc=\"N%4_V%5\"/>\n")
                       .arg(v % 19).arg(v % 4).arg(v % 8).arg(n).arg(v)
                       .toUtf8();
        }
        xml += "  </Nodo>\n";
    }
    return xml + "</M_Bus>\n<!--SW_VERSION = 1.004-->\n";
}



} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const bool smoke = bench::smokeRun(argc, argv);
    const int nodes = smoke ? 10 : 250;
    const int variables = smoke ? 40 : 2000;
    const int runs = smoke ? 1 : 21;

    QTemporaryDir dir;
    const QString mbusPath = dir.filePath(QStringLiteral("M_Bus.xml"));
    {
        QFile f(mbusPath);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(network(nodes, variables));
        QFile p(dir.filePath(QStringLiteral("ParGen.xml")));
        if (!p.open(QIODevice::WriteOnly))
            return 1;
        p.write("<Par_Gen><BACnet_Type>0</BACnet_Type><Meter_Baud>3</Meter_Baud></Par_Gen>\n");
    }

    std::vector<double> compileMs, readMs, ratios;
    bench::ThreadTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        const compiler::CompileResult r = compiler::Compile_Banks(1, dir.path(), QString());
        compileMs.push_back(t.msecsElapsed());
        if (!r.ok() || r.files.empty()) {
            out << "compile failed: " << r.error << "\n";
            return 1;
        }
        t.start();
        if (plainRead(mbusPath) <= 0) {
            out << "cannot read " << mbusPath << "\n";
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
    out << "nodes: " << nodes << ", variables: " << variables << ", runs: " << runs << " (medians of the thread's processor time)\n";
    out << "compile model 1 (combined and classic): " << QString::number(c, 'f', 3) << " ms\n";
    out << "stream read of M_Bus.xml:               " << QString::number(r, 'f', 3) << " ms\n";
    out << "ratio compile / read:                   " << QString::number(ratio, 'f', 2) << " (median of the runs' ratios; aim: at most 1.3)\n";
    return 0;
}
