// Opens the BACnet object table editor (2000 rows, 8 columns) on a file of
// 2000 objects, shows it and saves it, and times each step beside a plain
// parse and write of the same file with Qt's XML stream classes, in the same run.
// "--smoke": 40 rows, one run.

#include "../BenchTools.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UBACnetSetAccess_ModSlave.h"
#include "core/AppContext.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdio>

namespace {

void writeInput(const QString &path, int rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("BACnet_to_Modbus"));
    w.writeStartElement(QStringLiteral("BACnet_in_Read"));
    for (int r = 0; r < rows; ++r) {
        w.writeStartElement(QStringLiteral("row"));
        w.writeAttribute(QStringLiteral("Data_Type"), QStringLiteral("Analog Value"));
        w.writeAttribute(QStringLiteral("Eng_Unit"), QString::number(r % 237));
        w.writeAttribute(QStringLiteral("Position"), QString::number((r * 4) % 240));
        w.writeAttribute(QStringLiteral("Bit"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("Length"), QStringLiteral("4"));
        w.writeAttribute(QStringLiteral("Swap"), r % 2 ? QStringLiteral("Y") : QStringLiteral("N"));
        w.writeAttribute(QStringLiteral("Mnemonic"), QStringLiteral("Object_%1 <&>").arg(r));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("BACnet_in_Write"));
    w.writeEndElement();
    w.writeComment(QStringLiteral("SW_VERSION = 1.202"));
}

// The plain way: read every row's attributes into memory and write them back.
// Milliseconds, or -1 when the file was not read or written whole.
double plainParseAndWrite(const QString &in, const QString &out, int expectedRows)
{
    QElapsedTimer timer;
    timer.start();
    QVector<QXmlStreamAttributes> rows;
    QFile f(in);
    if (f.open(QIODevice::ReadOnly)) {
        QXmlStreamReader r(&f);
        while (!r.atEnd()) {
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("row"))
                rows.append(r.attributes());
        }
    }
    QFile o(out);
    if (rows.size() != expectedRows || !o.open(QIODevice::WriteOnly))
        return -1;
    QXmlStreamWriter w(&o);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("BACnet_to_Modbus"));
    w.writeStartElement(QStringLiteral("BACnet_in_Read"));
    for (const QXmlStreamAttributes &a : rows) {
        w.writeStartElement(QStringLiteral("row"));
        w.writeAttributes(a);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("BACnet_in_Write"));
    w.writeEndElement();
    w.writeComment(QStringLiteral("SW_VERSION = 1.202"));
    return w.hasError() ? -1 : timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    core::AppContext ctx(6); // PROFIBUS slave: the Swap column is shown
    ctx.paths.Project_Dir = dir.path();
    ctx.paths.Set_Files(ctx.Product_Type);
    const QString file = ctx.paths.File_BACnet_SetAccess_2;
    const QString plainOut = dir.path() + QStringLiteral("/Plain.xml");
    const bool smoke = bench::smokeRun(argc, argv);
    const int rows = smoke ? 40 : 2000;
    writeInput(file, rows);

    platform::ScriptedDialogs dialogs;

    // The machine may be shared: each figure is the best of a few runs.
    const int runs = smoke ? 1 : 5;
    double plain = 1e9, open = 1e9, show = 1e9, save = 1e9, total = 1e9;
    int saved = 0, columns = 0, gridRows = 0;
    for (int run = 0; run < runs; ++run) {
        const double p = plainParseAndWrite(file, plainOut, rows);
        if (p < 0) {
            std::fprintf(stderr, "plain parse and write failed\n");
            return 1;
        }
        plain = qMin(plain, p);

        QElapsedTimer timer;
        timer.start();
        access::TFBACnetSetAccess_ModSlave editor(ctx);
        const double o = timer.nsecsElapsed() / 1e6;

        timer.restart();
        editor.show(); // the show event loads the file, as every opening does
        QApplication::processEvents();
        const double sh = timer.nsecsElapsed() / 1e6;

        timer.restart();
        editor.Btn_OKClick();
        const double sa = timer.nsecsElapsed() / 1e6;

        open = qMin(open, o);
        show = qMin(show, sh);
        save = qMin(save, sa);
        total = qMin(total, o + sh + sa);
        saved = editor.grid(0)->table().rowsToFirstEmptyKey(1);
        columns = editor.grid(0)->ColCount();
        gridRows = editor.grid(0)->tableModel()->gridRowCount();
    }

    if (!bench::figuresPresent({{"create", open}, {"show", show}, {"save", save}, {"plain", plain}}))
        return 1;
    std::printf("BACnet object table editor, %d rows x %d columns (file: %d objects), best of %d\n",
                gridRows, columns, rows, runs);
    std::printf("  create                   %8.2f ms\n", open);
    std::printf("  show (load, paint)       %8.2f ms\n", show);
    std::printf("  save (check + write)     %8.2f ms\n", save);
    std::printf("plain stream parse + write %8.2f ms\n", plain);
    std::printf("ratio save / plain: %.2f (aim: at most 1.3)\n", save / plain);
    std::printf("ratio (create + show + save) / plain: %.2f (aim: at most 3)\n", total / plain);
    std::printf("rows written: %d, messages: %d\n", saved, int(dialogs.messages.size()));
    // Every row saved and no message: otherwise the save refused the table
    // and the figures are not those of a save.
    return saved == rows && dialogs.messages.empty() ? 0 : 1;
}
