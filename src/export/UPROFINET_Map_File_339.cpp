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
    return QStringLiteral("Read Only");
}

// Blocks of registers (Modbus TCP, 2 per value) or bytes (PROFINET, 4).
class Blocks
{
public:
    explicit Blocks(int productType) : m_size(productType == 1003 ? 2 : 4) {}
    QString next()
    {
        const QString text = QStringLiteral("%1-%2").arg(m_next).arg(m_next + m_size - 1);
        m_next += m_size;
        return text;
    }

private:
    int m_size;
    int m_next = 0;
};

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
    compiler::CompileResult compiled;
    if (!compileProject(job, compiled, error))
        return false;
    CsvText csv;
    csv.addLine(QStringLiteral("Registers; ID Type; ID; Description;ReadWrite;"));
    Blocks blocks(ctx.Product_Type);
    const QLatin1String sep(";");
    // The listed objects, as the compile builds them.
    for (const compiler::CompiledObject &o : objectsOf(compiled, compiler::ObjectImage::Main)) {
        if (!listed(o))
            continue;
        QString description;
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
        csv.addRow({blocks.next(), primary ? QStringLiteral("Primary") : QStringLiteral("Secondary"),
                    QString::number(o.origin.address), description, access},
                   sep);
    }
    text = csv.bytes();
    return true;
}

bool Write_Register_Map(const ExportJob &job, QString *error)
{
    QByteArray text;
    return Register_Map_Text(job, text, error) && core::saveFileAtomically(job.fileName, text, error);
}

} // namespace exports
