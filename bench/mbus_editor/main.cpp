// Shows the M-Bus network editor on a network of 250 nodes with 40 variables
// each and presses OK, beside a plain read and write of the same file with
// Qt's XML stream classes alone: every element and attribute read into
// memory, then written back into Qt's safe file. It runs in several fresh
// processes (BenchRuns.h) and prints the median of their medians with its
// range. "--smoke": 5 nodes of 4 variables, one run in one process.

#include "../WindowBench.h"
#include "core/AppContext.h"
#include "mbus/MBusNetwork.h"
#include "mbus/ui/UMeter_Bus.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cstdio>

namespace {

// The input's size: full, or small for a smoke run.
int nodeCount = 250;
int variableCount = 40;
constexpr int Model = 1;

mbus::MBusNetwork network()
{
    mbus::MBusNetwork nodes(nodeCount);
    for (int n = 0; n < nodeCount; ++n) {
        mbus::TNodo &node = nodes[size_t(n)];
        node.Enable = true;
        node.Description = QStringLiteral("Meter %1").arg(n);
        node.Node_ID_Primary = n;
        node.Node_ID_Secondary = 10000000 + n;
        node.Node_ID_Type = quint8(n % 2);
        node.MBus_Type = 1;
        node.Var_List.resize(variableCount);
        for (int v = 0; v < variableCount; ++v) {
            mbus::TVariabile &var = node.Var_List[size_t(v)];
            var.Enable = true;
            // Object names are unique within the device, within its name length.
            var.Description = QStringLiteral("M%1 V%2 <&>").arg(n).arg(v);
            var.Type_Of_Data = v % 26;
            // Type 19 takes its object from the VIFE: one that gives one.
            var.VIFE = var.Type_Of_Data == 19 ? 38 : 0;
            var.Dimension = v % 8;
            var.Storage_Number = quint32(v);
            var.Position = quint8(v + 1);
            var.BACnet_EngUnit = 95;
        }
    }
    return nodes;
}

// One item of a file as the stream reader gives it: an element's start with
// its attributes, an element's end, or a comment.
struct Token
{
    QXmlStreamReader::TokenType type;
    QString name; // or the comment's text
    QXmlStreamAttributes attributes;
};

// The plain way: the whole file read into memory, then written back as it
// came into a file that replaces the old one whole. False when it failed.
bool plainReadAndWrite(const QString &path)
{
    std::vector<Token> tokens;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&in);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            tokens.push_back({QXmlStreamReader::StartElement, reader.name().toString(), reader.attributes()});
            break;
        case QXmlStreamReader::EndElement:
            tokens.push_back({QXmlStreamReader::EndElement, {}, {}});
            break;
        case QXmlStreamReader::Comment:
            tokens.push_back({QXmlStreamReader::Comment, reader.text().toString(), {}});
            break;
        default:
            break;
        }
    }
    in.close();
    if (reader.hasError() || tokens.empty())
        return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    for (const Token &t : tokens) {
        if (t.type == QXmlStreamReader::StartElement) {
            writer.writeStartElement(t.name);
            writer.writeAttributes(t.attributes);
        } else if (t.type == QXmlStreamReader::EndElement) {
            writer.writeEndElement();
        } else {
            writer.writeComment(t.name);
        }
    }
    return !writer.hasError() && out.commit();
}

// One fresh process: runs rounds of a plain read and write, then two shows
// with OK of one editor (the first builds its controls); prints the medians
// of the three and of the rounds' ratios to the plain read and write, and
// the nodes shown.
int child(int argc, char **argv)
{
    if (bench::smokeRun(argc, argv)) {
        nodeCount = 5;
        variableCount = 4;
    }
    QTemporaryDir dir;
    core::AppContext ctx(Model);
    ctx.paths.Project_Dir = dir.path();
    ctx.paths.Set_Files(Model);
    if (!mbus::writeMBusNetwork(ctx.paths.File_M_Bus, network(), Model)) {
        std::fprintf(stderr, "cannot write the input file\n");
        return 1;
    }
    platform::ScriptedDialogs dialogs;

    const int runs = bench::smokeRun(argc, argv) ? 1 : 5;
    std::vector<double> plain, firstShow, laterShow, firstRatio, laterRatio;
    int items = 0;
    bench::ThreadTimer timer;
    for (int run = 0; run < runs; ++run) {
        timer.start();
        if (!plainReadAndWrite(ctx.paths.File_M_Bus)) {
            std::fprintf(stderr, "cannot read or write %s\n", qPrintable(ctx.paths.File_M_Bus));
            return 1;
        }
        plain.push_back(timer.msecsElapsed());

        mbus::TFMeter_Bus w(ctx);
        for (int show = 0; show < 2; ++show) {
            timer.start();
            w.show();
            QApplication::processEvents();
            items = w.tree()->topLevelItem(0)->childCount();
            w.Btn_OKClick();
            (show == 0 ? firstShow : laterShow).push_back(timer.msecsElapsed());
        }
        firstRatio.push_back(firstShow.back() / plain.back());
        laterRatio.push_back(laterShow.back() / plain.back());
    }
    for (const auto &message : dialogs.messages)
        std::fprintf(stderr, "%s: %s\n", qPrintable(message.kind), qPrintable(message.text));
    // A message means the editor refused the network: the figures are not those of a save.
    if (items != nodeCount || !dialogs.messages.empty()) {
        std::fprintf(stderr, "nodes shown: %d of %d, messages: %d\n", items, nodeCount, int(dialogs.messages.size()));
        return 1;
    }
    using bench::median;
    std::fputs(bench::numbersLine({median(firstShow), median(laterShow), median(plain), median(firstRatio),
                                   median(laterRatio)})
                   .constData(),
               stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    enum { FirstShow, LaterShow, Plain, FirstRatio, LaterRatio, Count };
    return bench::windowBenchMain(
        argc, argv, child, Count,
        {{"first show + OK", FirstShow}, {"later show + OK", LaterShow}, {"read + write", Plain}},
        [](const bench::FreshRuns &runs) {
            const auto m = [&runs](int i) { return runs.spread(i); };
            std::printf("M-Bus network editor, %d nodes x %d variables; %d fresh processes of %d runs "
                        "(medians of the thread's processor time); load average %s\n",
                        runs.smoke ? 5 : nodeCount, runs.smoke ? 4 : variableCount, runs.processes,
                        runs.smoke ? 1 : 5, qPrintable(bench::loadAverage()));
            std::printf("  first show + OK (controls built)  %8.2f ms\n", m(FirstShow).median);
            std::printf("  later show + OK                   %8.2f ms\n", m(LaterShow).median);
            std::printf("plain read + write of M_Bus.xml     %8.2f ms\n", m(Plain).median);
            std::printf("ratio (first show + OK) / (read + write): %.2f (lowest %.2f, highest %.2f; aim: at most 3)\n",
                        m(FirstRatio).median, m(FirstRatio).low, m(FirstRatio).high);
            std::printf("ratio (later show + OK) / (read + write): %.2f (lowest %.2f, highest %.2f)\n",
                        m(LaterRatio).median, m(LaterRatio).low, m(LaterRatio).high);
            return 0;
        });
}
