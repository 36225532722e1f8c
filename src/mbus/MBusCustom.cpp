#include "mbus/MBusCustom.h"

#include "core/TextRules.h"

#include <optional>

namespace mbus {

namespace {

const QString Device_Start = QStringLiteral("NOME TEMPLATE =");
const QString Device_End = QStringLiteral(";;;");

// The fields of a line, each ending at the next ";"; the rest after each ";"
// is trimmed. The rest is a view into the line, so that a line is walked once.
QStringList splitFields(QStringView rest)
{
    QStringList fields;
    for (qsizetype end = rest.indexOf(QLatin1Char(';')); end >= 0; end = rest.indexOf(QLatin1Char(';'))) {
        fields.append(rest.first(end).toString());
        rest = core::trimText(rest.sliced(end + 1));
    }
    fields.append(rest.toString());
    return fields;
}

bool opensDevice(const QString &line)
{
    return core::upperAscii(line).startsWith(Device_Start);
}

// A variable line after its first character; fields the line lacks keep
// their initial values.
TMBusVariable readVariable(const QString &line)
{
    const QStringList f = splitFields(QStringView(line).sliced(qMin<qsizetype>(1, line.size())));
    const auto has = [&](int i) { return i < f.size(); };
    const auto number = [&](int i, qint32 fallback) { return core::parseInt(f.at(i), fallback); };
    TMBusVariable v;
    v.Header_Frame = core::upperAscii(f.at(0)).startsWith(QLatin1String("HEADER"));
    v.Frame = v.Header_Frame ? 0 : number(0, 0);
    if (has(1) && !v.Header_Frame)
        v.Position = number(1, 0);
    if (has(2))
        v.Dimension = number(2, 1);
    if (has(3) && v.Header_Frame)
        v.Position_Data = number(3, 0);
    if (has(4))
        v.Customer_Spec = number(4, 0) != 0;
    if (has(5))
        v.ReadWrite = number(5, 0) != 0;
    if (has(6) && v.ReadWrite)
        v.Frame_Write = f.at(6);
    if (has(7) && v.ReadWrite)
        v.FrameW_Len = number(7, 0);
    if (has(8))
        v.Dev_Instance = number(8, 0);
    if (has(9))
        v.Object_Type = number(9, 0);
    if (has(10))
        v.Object_Inst = number(10, 0);
    if (has(11))
        v.Object_Name = f.at(11);
    if (has(12))
        v.Description = f.at(12);
    if (has(13))
        v.Units = number(13, 0);
    if (has(14))
        v.Post_Ope = number(14, 0);
    return v;
}

} // namespace

QVector<TDevice_MBus> Import_Devices_Template(const QStringList &lines)
{
    QVector<TDevice_MBus> devices;
    TDevice_MBus open;
    bool isOpen = false;
    auto close = [&] {
        if (isOpen && !open.MBusVars.isEmpty())
            devices.append(open);
        open = TDevice_MBus();
        isOpen = false;
    };
    for (const QString &raw : lines) {
        const QString line = core::trimText(raw);
        if (isOpen && (line.startsWith(Device_End) || opensDevice(line)))
            close();
        if (!isOpen) {
            if (opensDevice(line)) {
                isOpen = true;
                const QString name = core::trimText(line.mid(Device_Start.size()));
                open.Description = core::trimText(name.section(QLatin1Char(';'), 0, 0));
            }
            continue;
        }
        open.MBusVars.append(readVariable(line));
    }
    close();
    return devices;
}

} // namespace mbus
