// Opens a table editor on a 2000-row, 8-column file, shows it and saves it,
// and times each step beside a plain parse and write of the same file with
// Qt's XML stream classes, in the same run.

#include "access/TableLayout.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/TableEditor.h"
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

constexpr int Rows = 2000;
const char *const Attributes[] = {"Data_Type", "Eng_Unit", "Position", "Bit", "Length", "Swap",
                                  "Mnemonic", "Note"};

access::EditorDesc benchDesc(const QString &path)
{
    access::EditorDesc d;
    d.width = 804;
    d.buttonEntries = {1, 2, 3, 4};
    access::GridDesc g;
    g.objectName = QStringLiteral("ACG_Bench");
    g.rows = Rows;
    g.keyColumn = 1;
    g.group = QStringLiteral("Group");
    access::ColumnDesc number;
    number.kind = access::CellKind::Number;
    g.columns.append(number);
    for (const char *name : Attributes) {
        access::ColumnDesc c;
        c.attribute = QString::fromLatin1(name);
        c.fixedHeader = c.attribute;
        if (c.attribute == QLatin1String("Position")) {
            c.kind = access::CellKind::List;
            c.numberItems = 1439;
        } else if (c.attribute == QLatin1String("Swap")) {
            c.kind = access::CellKind::CheckBox;
        }
        g.columns.append(c);
    }
    d.grids = {g};
    d.root = QStringLiteral("Bench");
    d.otherVersion = QStringLiteral("1.000");
    d.path = [path](const core::ProjectPaths &) { return path; };
    return d;
}

void writeInput(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("Bench"));
    w.writeStartElement(QStringLiteral("Group"));
    for (int r = 0; r < Rows; ++r) {
        w.writeStartElement(QStringLiteral("row"));
        w.writeAttribute(QStringLiteral("Data_Type"), QStringLiteral("Analog Value"));
        w.writeAttribute(QStringLiteral("Eng_Unit"), QString::number(r % 237));
        w.writeAttribute(QStringLiteral("Position"), QString::number((r * 4) % 1439));
        w.writeAttribute(QStringLiteral("Bit"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("Length"), QStringLiteral("4"));
        w.writeAttribute(QStringLiteral("Swap"), r % 2 ? QStringLiteral("Y") : QStringLiteral("N"));
        w.writeAttribute(QStringLiteral("Mnemonic"), QStringLiteral("Object_%1 <&>").arg(r));
        w.writeAttribute(QStringLiteral("Note"), QStringLiteral("0x2000"));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeComment(QStringLiteral("SW_VERSION = 1.000"));
}

// The plain way: read every row's attributes into memory and write them back.
double plainParseAndWrite(const QString &in, const QString &out)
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
    if (o.open(QIODevice::WriteOnly)) {
        QXmlStreamWriter w(&o);
        w.setAutoFormatting(true);
        w.writeStartElement(QStringLiteral("Bench"));
        w.writeStartElement(QStringLiteral("Group"));
        for (const QXmlStreamAttributes &a : rows) {
            w.writeStartElement(QStringLiteral("row"));
            w.writeAttributes(a);
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
        w.writeComment(QStringLiteral("SW_VERSION = 1.000"));
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Bench.xml");
    const QString plainOut = dir.path() + QStringLiteral("/Plain.xml");
    writeInput(file);

    platform::ScriptedDialogs dialogs;
    core::AppContext ctx(12);

    const double plain = plainParseAndWrite(file, plainOut);

    QElapsedTimer timer;
    timer.start();
    access::TableEditor editor(ctx, benchDesc(file));
    editor.FormShow();
    const double open = timer.nsecsElapsed() / 1e6;

    timer.restart();
    editor.setAttribute(Qt::WA_DontShowOnScreen, false);
    editor.show(); // runs FormShow again, as every opening does
    QApplication::processEvents();
    const double show = timer.nsecsElapsed() / 1e6;

    timer.restart();
    editor.Btn_OKClick();
    const double save = timer.nsecsElapsed() / 1e6;

    const double plainAgain = plainParseAndWrite(file, plainOut);
    const double plainBest = qMin(plain, plainAgain);
    const int saved = editor.grid(0)->table().rowsToFirstEmptyKey(1);

    std::printf("table editor, %d rows x %d columns\n", Rows, int(std::size(Attributes)));
    std::printf("  open (create + load)    %8.2f ms\n", open);
    std::printf("  show (load again, paint)%8.2f ms\n", show);
    std::printf("  save (check + write)    %8.2f ms\n", save);
    std::printf("  open + save             %8.2f ms\n", open + save);
    std::printf("plain stream parse+write  %8.2f ms (runs: %.2f, %.2f)\n", plainBest, plain, plainAgain);
    std::printf("ratio (open + save) / plain: %.2f (aim: at most 3)\n", (open + save) / plainBest);
    std::printf("ratio (open + show + save) / plain: %.2f\n", (open + show + save) / plainBest);
    std::printf("rows written: %d, messages: %d\n", saved, int(dialogs.messages.size()));
    return 0;
}
