// Opens the DeviceNet offsets window on 64 slaves of 2,000 IN and 2,000 OUT
// bytes, selects each slave in turn and presses OK, beside a plain parse of
// the two files and write of the offsets with Qt's XML stream classes, in the
// same run. "--smoke": 4 slaves of 100 bytes, one run.

#include "../BenchTools.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UDefOffset.h"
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

// The input's size: full, or small for a smoke run.
int slaveCount = 64;
int byteCount = 2000;
constexpr int PlacedOut = 90; // OUT bytes per slave with an offset of their own

void writeNetwork(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("DNET_Net"));
    for (int k = 0; k < slaveCount; ++k) {
        w.writeStartElement(QStringLiteral("row"));
        w.writeAttribute(QStringLiteral("ID"), QString::number(k));
        w.writeAttribute(QStringLiteral("NB_IN"), QString::number(byteCount));
        w.writeAttribute(QStringLiteral("NB_OUT"), QString::number(byteCount));
        w.writeAttribute(QStringLiteral("Mnemonic"), QStringLiteral("Slave %1").arg(k));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeComment(QStringLiteral("SW_VERSION = 1.000"));
}

// The offsets: IN bytes spread over the image (shared), the first OUT bytes
// of each slave on positions of their own, the others "None".
void writeOffsets(QXmlStreamWriter &w, const std::function<QString(int k, bool out, int j)> &offset)
{
    w.writeStartElement(QStringLiteral("Define_Offset"));
    for (int k = 0; k < slaveCount; ++k) {
        w.writeStartElement(QStringLiteral("Nodo_DNET"));
        for (bool out : {false, true}) {
            w.writeStartElement(out ? QStringLiteral("ByteOUT") : QStringLiteral("ByteIN"));
            for (int j = 0; j < byteCount; ++j) {
                w.writeStartElement(QStringLiteral("row"));
                w.writeAttribute(QStringLiteral("Offset"), offset(k, out, j));
                w.writeAttribute(QStringLiteral("Mnemonic"), QStringLiteral("b%1").arg(j));
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeComment(QStringLiteral("SW_VERSION = 1.000"));
}

QString inputOffset(int k, bool out, int j)
{
    if (!out)
        return QString::number((k * byteCount + j) % 6000);
    return j < PlacedOut ? QString::number(k * PlacedOut + j) : QStringLiteral("None");
}

void writeInput(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    writeOffsets(w, inputOffset);
}

// The plain way: read both files' attributes into memory and write the
// offsets back. Milliseconds, or -1 when a file was not read or written whole.
double plainParseAndWrite(const QString &net, const QString &in, const QString &out)
{
    QElapsedTimer timer;
    timer.start();
    QVector<QXmlStreamAttributes> slaves;
    QVector<QXmlStreamAttributes> rows;
    for (auto [path, list] : {std::pair{net, &slaves}, std::pair{in, &rows}}) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader r(&f);
        while (!r.atEnd()) {
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("row"))
                list->append(r.attributes());
        }
    }
    QFile o(out);
    if (slaves.size() != slaveCount || rows.size() != slaveCount * byteCount * 2 || !o.open(QIODevice::WriteOnly))
        return -1;
    QXmlStreamWriter w(&o);
    w.setAutoFormatting(true);
    writeOffsets(w, [&rows](int k, bool isOut, int j) {
        const QXmlStreamAttributes &a = rows.at((k * 2 + (isOut ? 1 : 0)) * byteCount + j);
        return a.value(QStringLiteral("Offset")).toString();
    });
    return w.hasError() ? -1 : timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    const bool smoke = bench::smokeRun(argc, argv);
    if (smoke) {
        slaveCount = 4;
        byteCount = 100;
    }
    QTemporaryDir dir;
    core::AppContext ctx(10);
    ctx.Language_Table.Load_English_Texts();
    ctx.paths.Project_Dir = dir.path();
    ctx.paths.Set_Files(ctx.Product_Type);
    const QString plainOut = dir.path() + QStringLiteral("/Plain.xml");
    writeNetwork(ctx.paths.File_DNETM_Net);
    writeInput(ctx.paths.File_DNETM_DefOff);

    platform::ScriptedDialogs dialogs;

    const int Runs = smoke ? 1 : 5;
    std::vector<double> plain, open, select, save, total;
    int shownRows = 0;
    for (int run = 0; run < Runs; ++run) {
        const double p = plainParseAndWrite(ctx.paths.File_DNETM_Net, ctx.paths.File_DNETM_DefOff, plainOut);
        if (p < 0) {
            std::fprintf(stderr, "plain parse and write failed\n");
            return 1;
        }
        plain.push_back(p);

        access::TFDefOffset window(ctx);
        QElapsedTimer timer;
        timer.start();
        window.show(); // the show event reads both files, as every opening does
        QApplication::processEvents();
        const double o = timer.nsecsElapsed() / 1e6;

        timer.restart();
        for (int row = 1; row <= slaveCount; ++row) {
            window.ACG_DN_SlavesClick(row);
            QApplication::processEvents();
        }
        const double s = timer.nsecsElapsed() / 1e6;

        timer.restart();
        window.Btn_OKClick();
        const double w = timer.nsecsElapsed() / 1e6;

        open.push_back(o);
        select.push_back(s);
        save.push_back(w);
        total.push_back(o + s + w);
        shownRows = window.ACG_ByteOUT()->tableModel()->gridRowCount();
    }

    const double t = bench::median(total);
    const double p = bench::median(plain);
    if (!bench::figuresPresent({{"open", bench::median(open)}, {"select", bench::median(select)},
                                {"OK", bench::median(save)}, {"plain", p}}))
        return 1;
    std::printf("DeviceNet offsets window, %d slaves x %d IN + %d OUT bytes, median of %d runs\n", slaveCount,
                byteCount, byteCount, Runs);
    std::printf("  open (read both files, show)   %8.2f ms\n", bench::median(open));
    std::printf("  select each slave              %8.2f ms\n", bench::median(select));
    std::printf("  OK (check + write)             %8.2f ms\n", bench::median(save));
    std::printf("  total                          %8.2f ms\n", t);
    std::printf("plain stream parse + write       %8.2f ms\n", p);
    std::printf("ratio total / plain: %.2f (aim: at most 3)\n", t / p);
    std::printf("rows shown last: %d, messages: %d\n", shownRows, int(dialogs.messages.size()));
    // A message means the window refused the input: the figures are not those of a save.
    return shownRows == byteCount && dialogs.messages.empty() ? 0 : 1;
}
