/*
 * Turns the compiled main image of a project into a semicolon-separated table that tells where
 * each value lies in the converter's output data. One filter picks the objects for both the row
 * count and the text, so the two agree. The text is built in memory after a successful compile,
 * and the write function hands the content function to the shared export writer.
 */
#include "export/UPROFINET_Map_File_339.h"

#include "core/XmlDocument.h"
#include "export/CsvText.h"
#include "export/CompiledProject.h"
#include "mbus/DeviceList.h"

#include <algorithm>

namespace exports {

namespace {

QString accessText(int options)
{
    if (options == 1)
        return QStringLiteral("Read/Write");
    if (options == 3)
        return QStringLiteral("Read/Write*");
    // Options other than 1 and 3, such as 0 or 2, end here.
    return QStringLiteral("Read Only");
}

// The block of a value at a byte position of the data array: registers of
// 2 bytes (Modbus TCP, 2 per value) or bytes (PROFINET, 4 per value).
QString blockOf(int productType, quint32 position)
{
    // The position is in bytes. Position 8 gives "4-5" for model 1003, because 8 / 2 = 4 and a
    // value of 4 bytes fills two registers; for other models it gives "8-11".
    const quint32 unit = productType == 1003 ? 2 : 1;
    const quint32 first = position / unit;
    return QStringLiteral("%1-%2").arg(first).arg(first + mbus::OutputValueBytes / unit - 1);
}

// The device's status objects and the data points that take output bytes.
bool listed(const compiler::CompiledObject &o)
{
    switch (o.role) {
    case compiler::ObjectRole::NodeState:
    case compiler::ObjectRole::IdentNumber:
        return true;
    case compiler::ObjectRole::Point:
        return mbus::takesOutputBytes(o.type);
    case compiler::ObjectRole::Command:
        break;
    }
    return false;
}

} // namespace

std::size_t Register_Map_Count(const compiler::CompileResult &compiled, int)
{
    // The heading line of the text is not counted.
    const auto &objects = objectsOf(compiled, compiler::ObjectImage::Main);
    return std::size_t(std::count_if(objects.begin(), objects.end(), listed));
}

bool Register_Map_Text(const core::AppContext &ctx, QByteArray &text, QString *error)
{
    return Register_Map_Text(ExportJob{ctx, QDateTime(), QString()}, text, error);
}

bool Register_Map_Text(const ExportJob &job, QByteArray &text, QString *error)
{
    const core::AppContext &ctx = job.ctx;
    // The inputs pointer may refer to this object, so it has to live until the compile is done.
    compiler::ReadFiles own;
    const compiler::ReadFiles *inputs = jobInputs(job, ExportKind::Register_Map, own, error);
    compiler::CompileResult compiled;
    if (!inputs || !compileProject(job, *inputs, compiled, error))
        return false;
    CsvText csv;
    csv.addLine(QStringLiteral("Registers; ID Type; ID; Description;ReadWrite;"));
    const QLatin1String sep(";");
    // The listed objects, as the compile builds them, each at its place in
    // the bank.
    for (const compiler::CompiledObject &o : objectsOf(compiled, compiler::ObjectImage::Main)) {
        if (!listed(o))
            continue;
        QString description;
        // Node State and Identification Number rows keep this text; a data point replaces it with
        // the one for its option.
        QString access = QStringLiteral("Read Only");
        switch (o.role) {
        case compiler::ObjectRole::NodeState:
            description = QStringLiteral("Node State");
            break;
        case compiler::ObjectRole::IdentNumber:
            description = QStringLiteral("Identification Number");
            break;
        case compiler::ObjectRole::Point:
            description = o.fullName + QStringLiteral(", ") + o.description;
            access = accessText(o.option);
            break;
        case compiler::ObjectRole::Command:
            break;
        }
        const bool primary = o.origin.kind == compiler::ObjectOrigin::Kind::Primary;
        csv.addRow({blockOf(ctx.Product_Type, o.position),
                    primary ? QStringLiteral("Primary") : QStringLiteral("Secondary"),
                    QString::number(o.origin.address), description, access},
                   sep);
    }
    // The caller's text is assigned only here, so a failed read or compile leaves it unchanged.
    text = csv.bytes();
    return true;
}

std::optional<QByteArray> Register_Map_Content(const ExportJob &job, QString *error)
{
    QByteArray text;
    if (!Register_Map_Text(job, text, error))
        return std::nullopt;
    return text;
}

bool Write_Register_Map(const ExportJob &job, QString *error)
{
    return writeExport(job, Register_Map_Content, error);
}

} // namespace exports
