// Compiles a model-1 project with an M-Bus network of 250 nodes and 2000
// variables (2029 objects) against a plain read of the same M_Bus.xml with
// the stream reader alone. It runs in several fresh processes (BenchRuns.h);
// printed are the median of their medians with its range, the page faults
// per compile and, with "--callgrind", the instructions of a compile over
// those of a read, each against its aim (met or not met). "--smoke": 10
// nodes, 40 variables, one run in one process.

#include "compiler/CompileBanks.h"
#include "../BenchRuns.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace {

using bench::plainRead;

// The aims at 250 nodes and 2000 variables: the compile at most these times
// the read, by instructions and in time, and at most this many page faults
// per compile.
constexpr double MaxInstructionRatio = 1.25;
constexpr double MaxTimeRatio = 1.3;
constexpr double MaxFaults = 3;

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

// One fresh process: "--child nodes" with "--variables", "--runs" and
// "--batch" prints its figures; with "--count" instead, under callgrind, it
// counts one batch.
int child(int argc, char **argv)
{
    const int nodes = bench::argumentValue(argc, argv, "--child", 0);
    const int variables = bench::argumentValue(argc, argv, "--variables", 0);
    const int batch = bench::argumentValue(argc, argv, "--batch", 1);
    QTemporaryDir dir;
    const QString mbusPath = dir.filePath(QStringLiteral("M_Bus.xml"));
    QFile f(mbusPath);
    QFile p(dir.filePath(QStringLiteral("ParGen.xml")));
    if (nodes <= 0 || !f.open(QIODevice::WriteOnly) || f.write(network(nodes, variables)) <= 0
        || !p.open(QIODevice::WriteOnly)
        || p.write("<Par_Gen><BACnet_Type>0</BACnet_Type><Meter_Baud>3</Meter_Baud></Par_Gen>\n") <= 0) {
        std::fprintf(stderr, "cannot write the project\n");
        return 1;
    }
    f.close();
    p.close();
    const auto compile = [&] {
        const compiler::CompileResult r = compiler::Compile_Banks(1, dir.path(), QString());
        if (r.ok() && !r.files.empty())
            return true;
        std::fprintf(stderr, "compile failed: %s\n", qPrintable(r.error));
        return false;
    };
    const auto read = [&] { return plainRead(mbusPath) > 0; };
    return bench::childFigures(argc, argv, batch, compile, read);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (bench::hasArgument(argc, argv, "--child"))
        return child(argc, argv);
    QTextStream out(stdout);
    const bool smoke = bench::smokeRun(argc, argv);
    const int nodes = smoke ? 10 : 250;
    const int variables = smoke ? 40 : 2000;
    const int processes = smoke ? 1 : bench::argumentValue(argc, argv, "--processes", 9);
    const int runs = smoke ? 1 : 15;
    const QStringList arguments = {QStringLiteral("--child"), QString::number(nodes), QStringLiteral("--variables"),
                                   QString::number(variables), QStringLiteral("--batch"), QStringLiteral("1")};

    std::vector<double> compileMs, readMs, ratios, compileFaults, readFaults;
    for (int i = 0; i < processes; ++i) {
        const std::optional<bench::ProcessFigures> f =
            bench::freshProcess(QStringList(arguments) << QStringLiteral("--runs") << QString::number(runs));
        if (!f || !bench::figuresPresent({{"compile", f->stepMs}, {"read", f->baseMs}, {"ratio", f->ratio}}))
            return 1;
        compileMs.push_back(f->stepMs);
        readMs.push_back(f->baseMs);
        ratios.push_back(f->ratio);
        compileFaults.push_back(f->stepFaults);
        readFaults.push_back(f->baseFaults);
    }
    const bool count = bench::hasArgument(argc, argv, "--callgrind");
    const std::optional<double> instructions =
        count ? bench::instructionRatio(QStringList(arguments) << QStringLiteral("--count")) : std::nullopt;

    const bench::Spread ratio = bench::spreadOf(ratios);
    const double faults = bench::spreadOf(compileFaults).median;
    const auto verdict = [smoke](bool met) {
        if (smoke)
            return QStringLiteral("not judged (smoke run)");
        return met ? QStringLiteral("met") : QStringLiteral("not met");
    };
    out << "nodes: " << nodes << ", variables: " << variables << "; " << processes << " fresh processes, " << runs
        << " timed runs in each (thread processor time); load average " << bench::loadAverage() << "\n";
    out << "compile model 1 (combined and classic): " << QString::number(bench::spreadOf(compileMs).median, 'f', 3)
        << " ms\n";
    out << "stream read of M_Bus.xml:               " << QString::number(bench::spreadOf(readMs).median, 'f', 3)
        << " ms\n";
    out << "ratio compile / read:                   " << QString::number(ratio.median, 'f', 2) << " (lowest "
        << QString::number(ratio.low, 'f', 2) << ", highest " << QString::number(ratio.high, 'f', 2)
        << "; aim: at most " << MaxTimeRatio << "): " << verdict(ratio.median <= MaxTimeRatio) << "\n";
    out << "page faults per compile / read:         " << QString::number(faults, 'f', 1) << " / "
        << QString::number(bench::spreadOf(readFaults).median, 'f', 1) << " (aim: at most " << MaxFaults
        << " per compile): " << verdict(faults <= MaxFaults) << "\n";
    QString instructionFigure = count ? QStringLiteral("failed") : QStringLiteral("n/a (--callgrind)");
    if (const double r = instructions.value_or(0); instructions)
        instructionFigure = QString::number(r, 'f', 3) + QStringLiteral(" (aim: at most ")
                            + QString::number(MaxInstructionRatio) + QStringLiteral("): ")
                            + verdict(r <= MaxInstructionRatio);
    out << "instructions compile / read:            " << instructionFigure << "\n";
    return count && !instructions ? 1 : 0;
}
