#include "export/UPROFINET_Map_File_339.h"

#include "core/XmlDocument.h"
#include "export/CsvText.h"
#include "export/CompiledProject.h"
#include "mbus/DeviceList.h"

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

} // namespace

bool Register_Map_Text(const core::AppContext &ctx, QByteArray &text, QString *error,
                       std::vector<compiler::CompileNotice> *notices)
{
    compiler::CompileResult compiled;
    if (!compileProject(ctx, compiled, error, notices))
        return false;
    CsvText csv;
    csv.addLine(QStringLiteral("Registers; ID Type; ID; Description;ReadWrite;"));
    Blocks blocks(ctx.Product_Type);
    const QLatin1String sep(";");
    // The device's status objects and the data points that take output
    // bytes, as the compile builds them.
    for (const compiler::CompiledObject &o : objectsOf(compiled, compiler::ObjectImage::Main)) {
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
            if (!mbus::takesOutputBytes(o.type))
                continue;
            description = o.fullName + QStringLiteral(", ") + o.description;
            access = accessText(o.option);
            break;
        case compiler::ObjectRole::Command:
            continue;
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
    return Register_Map_Text(job.ctx, text, error, job.notices) && core::saveFileAtomically(job.fileName, text, error);
}

} // namespace exports
