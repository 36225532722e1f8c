// Opens the BACnet object table editor (2000 rows, 8 columns) on a file of
// 2000 objects, shows it and saves it, and times each step beside a plain
// write of the same rows, held in memory, with Qt's XML stream writer into
// Qt's safe file (written whole or not at all), as any Qt program saves. It
// runs in several fresh processes (BenchRuns.h) and prints the median of
// their medians with its range, the page faults per save and per plain
// write, and with "--callgrind" the instructions of a save over those of a
// plain write. "--smoke": 40 rows, one run in one process.

#include "../WindowBench.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UBACnetSetAccess_ModSlave.h"
#include "core/AppContext.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <array>
#include <cstdio>
#include <optional>

namespace {

const char *const kAttributes[] = {"Data_Type", "Eng_Unit", "Position", "Bit", "Length", "Swap", "Mnemonic"};
using Row = std::array<QString, 7>;

std::vector<Row> makeRows(int count)
{
    std::vector<Row> rows;
    rows.reserve(std::size_t(count));
    for (int r = 0; r < count; ++r) {
        rows.push_back({QStringLiteral("Analog Value"), QString::number(r % 237), QString::number((r * 4) % 240),
                        QStringLiteral("0"), QStringLiteral("4"), r % 2 ? QStringLiteral("Y") : QStringLiteral("N"),
                        QStringLiteral("Object_%1 <&>").arg(r)});
    }
    return rows;
}

// The plain way: the rows as they are, one element each, into a file that
// replaces the old one whole. False when it was not written.
bool plainWrite(const QString &path, const std::vector<Row> &rows)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("BACnet_to_Modbus"));
    w.writeStartElement(QStringLiteral("BACnet_in_Read"));
    for (const Row &row : rows) {
        w.writeStartElement(QStringLiteral("row"));
        for (std::size_t a = 0; a < row.size(); ++a)
            w.writeAttribute(QLatin1String(kAttributes[a]), row[a]);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("BACnet_in_Write"));
    w.writeEndElement();
    w.writeComment(QStringLiteral("SW_VERSION = 1.202"));
    return !w.hasError() && f.commit();
}

// One fresh process: runs rounds of create, show and save beside a plain
// write, after one round that is not counted; prints the medians of create,
// show, save and plain write and of the rounds' ratios save / plain and
// (create + show + save) / plain, and the page faults per save and per
// plain write. With "--count", under callgrind, it counts one save and one
// plain write instead.
int child(int argc, char **argv)
{
    const bool smoke = bench::smokeRun(argc, argv);
    QTemporaryDir dir;
    core::AppContext ctx(6); // PROFIBUS slave: the Swap column is shown
    ctx.paths.Project_Dir = dir.path();
    ctx.paths.Set_Files(ctx.Product_Type);
    const QString file = ctx.paths.File_BACnet_SetAccess_2;
    const QString plainOut = dir.path() + QStringLiteral("/Plain.xml");
    const int rows = smoke ? 40 : 2000;
    const std::vector<Row> data = makeRows(rows);
    if (!plainWrite(file, data)) {
        std::fprintf(stderr, "cannot write the input file\n");
        return 1;
    }
    platform::ScriptedDialogs dialogs;

    if (bench::hasArgument(argc, argv, "--count")) {
        // A save of an editor opened anew each time, beside a plain write.
        std::optional<access::TFBACnetSetAccess_ModSlave> editor;
        const auto open = [&] {
            editor.reset();
            editor.emplace(ctx);
            editor->show();
            QApplication::processEvents();
            return editor->isVisible();
        };
        const auto save = [&] {
            editor->Btn_OKClick();
            return dialogs.messages.empty();
        };
        return bench::countBatches(1, save, [&] { return plainWrite(plainOut, data); }, open) ? 0 : 1;
    }

    const int runs = smoke ? 1 : 5;
    std::vector<double> create, show, save, plain, ratio, totalRatio;
    long saveFaults = 0, plainFaults = 0;
    bench::ThreadTimer timer;
    // Round -1 is not counted: it loads what a process loads once and takes
    // the memory that later saves use again.
    for (int run = -1; run < runs; ++run) {
        long faults = bench::minorFaults();
        timer.start();
        if (!plainWrite(plainOut, data)) {
            std::fprintf(stderr, "plain write failed\n");
            return 1;
        }
        plain.push_back(timer.msecsElapsed());
        plainFaults += bench::minorFaults() - faults;

        timer.start();
        access::TFBACnetSetAccess_ModSlave editor(ctx);
        create.push_back(timer.msecsElapsed());
        timer.start();
        editor.show(); // the show event loads the file, as every opening does
        QApplication::processEvents();
        show.push_back(timer.msecsElapsed());
        faults = bench::minorFaults();
        timer.start();
        editor.Btn_OKClick();
        save.push_back(timer.msecsElapsed());
        saveFaults += bench::minorFaults() - faults;
        ratio.push_back(save.back() / plain.back());
        totalRatio.push_back((create.back() + show.back() + save.back()) / plain.back());

        // Every row saved and no message: otherwise the save refused the
        // table and the figures are not those of a save.
        const int saved = editor.grid(0)->table().rowsToFirstEmptyKey(1);
        if (saved != rows || !dialogs.messages.empty()) {
            std::fprintf(stderr, "rows written: %d of %d, messages: %d\n", saved, rows, int(dialogs.messages.size()));
            return 1;
        }
        if (run < 0) {
            for (std::vector<double> *figures : {&create, &show, &save, &plain, &ratio, &totalRatio})
                figures->clear();
            saveFaults = plainFaults = 0;
        }
    }
    using bench::median;
    std::fputs(bench::numbersLine({median(create), median(show), median(save), median(plain), median(ratio),
                                   median(totalRatio),
                                   double(saveFaults) / runs, double(plainFaults) / runs})
                   .constData(),
               stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    enum { Create, Show, Save, Plain, Ratio, TotalRatio, SaveFaults, PlainFaults, Count };
    return bench::windowBenchMain(
        argc, argv, child, Count, {{"save", Save}, {"plain", Plain}, {"ratio", Ratio}},
        [argc, argv](const bench::FreshRuns &runs) {
            const auto m = [&runs](int i) { return runs.spread(i); };
            std::printf("BACnet object table editor, %d rows x 8 columns; %d fresh processes of %d runs "
                        "(medians of the thread's processor time); load average %s\n",
                        runs.smoke ? 40 : 2000, runs.processes, runs.smoke ? 1 : 5,
                        qPrintable(bench::loadAverage()));
            std::printf("  create                   %8.2f ms\n", m(Create).median);
            std::printf("  show (load, paint)       %8.2f ms\n", m(Show).median);
            std::printf("  save (check + write)     %8.2f ms\n", m(Save).median);
            std::printf("plain write of the rows    %8.2f ms\n", m(Plain).median);
            std::printf("page faults per save: %.1f (lowest %.1f, highest %.1f; aim: at most 2), per plain write: "
                        "%.1f\n",
                        m(SaveFaults).median, m(SaveFaults).low, m(SaveFaults).high, m(PlainFaults).median);
            std::printf("ratio save / plain: %.2f (lowest %.2f, highest %.2f; aim: at most 1.2)\n", m(Ratio).median,
                        m(Ratio).low, m(Ratio).high);
            std::printf("ratio (create + show + save) / plain: %.2f (lowest %.2f, highest %.2f)\n",
                        m(TotalRatio).median, m(TotalRatio).low, m(TotalRatio).high);
            const bool count = bench::hasArgument(argc, argv, "--callgrind");
            QStringList arguments = {QStringLiteral("--child"), QStringLiteral("--count")};
            if (runs.smoke)
                arguments << QStringLiteral("--smoke");
            const std::optional<double> instructions = count ? bench::instructionRatio(arguments) : std::nullopt;
            std::printf("instructions save / plain write: %s\n",
                        instructions ? qPrintable(QString::number(*instructions, 'f', 2))
                        : count      ? "failed"
                                     : "n/a (--callgrind)");
            return count && !instructions ? 1 : 0;
        });
}
