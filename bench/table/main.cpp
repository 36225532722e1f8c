// Opens the BACnet object table editor (2000 rows, 8 columns) on a file of
// 2000 objects, shows it and saves it, and times each step beside a plain
// write of the same rows, held in memory, with Qt's XML stream writer into
// Qt's safe file (written whole or not at all), as any Qt program saves. It
// runs in several fresh processes (BenchRuns.h) and prints the median of
// their medians with its range. "--smoke": 40 rows, one run in one process.

#include "../BenchRuns.h"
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
// write; prints the medians of create, show, save and plain write and of the
// rounds' ratios save / plain and (create + show + save) / plain, and the
// page faults per save and per plain write.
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

    const int runs = smoke ? 1 : 5;
    std::vector<double> create, show, save, plain, ratio, totalRatio;
    long saveFaults = 0, plainFaults = 0;
    bench::ThreadTimer timer;
    for (int run = 0; run < runs; ++run) {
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (bench::hasArgument(argc, argv, "--child"))
        return child(argc, argv);
    enum { Create, Show, Save, Plain, Ratio, TotalRatio, SaveFaults, PlainFaults, Count };
    const std::optional<bench::FreshRuns> runs =
        bench::gatherFreshRuns(argc, argv, Count, 7, {{"save", Save}, {"plain", Plain}, {"ratio", Ratio}});
    if (!runs)
        return 1;
    const bool smoke = runs->smoke;
    const int processes = runs->processes;
    const auto m = [&runs](int i) { return runs->spread(i); };
    std::printf("BACnet object table editor, %d rows x 8 columns; %d fresh processes of %d runs "
                "(medians of the thread's processor time); load average %s\n",
                smoke ? 40 : 2000, processes, smoke ? 1 : 5, qPrintable(bench::loadAverage()));
    std::printf("  create                   %8.2f ms\n", m(Create).median);
    std::printf("  show (load, paint)       %8.2f ms\n", m(Show).median);
    std::printf("  save (check + write)     %8.2f ms\n", m(Save).median);
    std::printf("plain write of the rows    %8.2f ms\n", m(Plain).median);
    std::printf("page faults per save / plain write: %.1f / %.1f\n", m(SaveFaults).median, m(PlainFaults).median);
    std::printf("ratio save / plain: %.2f (lowest %.2f, highest %.2f; aim: at most 1.3)\n", m(Ratio).median,
                m(Ratio).low, m(Ratio).high);
    std::printf("ratio (create + show + save) / plain: %.2f (lowest %.2f, highest %.2f)\n", m(TotalRatio).median,
                m(TotalRatio).low, m(TotalRatio).high);
    return 0;
}
