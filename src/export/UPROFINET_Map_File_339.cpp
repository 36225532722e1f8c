#include "export/UPROFINET_Map_File_339.h"

#include "core/XmlDocument.h"
#include "export/CsvText.h"
#include "mbus/DeviceList.h"
#include "mbus/GatewayDevices.h"

namespace exports {

namespace {

QString accessText(const QString &options)
{
    if (options == QLatin1String("1"))
        return QStringLiteral("Read/Write");
    if (options == QLatin1String("3"))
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

bool Register_Map_Text(const core::AppContext &ctx, QByteArray &text, QString *error)
{
    QVector<mbus::GatewayDevice> devices;
    if (!mbus::readGatewayDevices(ctx.paths.File_M_Bus_Custom_DV, ctx.paths.Template_Dir, devices, error))
        return false;
    CsvText csv;
    csv.addLine(QStringLiteral("Registers; ID Type; ID; Description;ReadWrite;"));
    Blocks blocks(ctx.Product_Type);
    const QLatin1String sep(";");
    for (const mbus::GatewayDevice &d : devices) {
        const QString idType = d.ID_Type == 0 ? QStringLiteral("Primary") : QStringLiteral("Secondary");
        if (d.Node_State == 1)
            csv.addRow({blocks.next(), idType, d.ID_MBus, QStringLiteral("Node State"), QStringLiteral("Read Only")}, sep);
        if (d.Identification_Number == 1)
            csv.addRow({blocks.next(), idType, d.ID_MBus, QStringLiteral("Identification Number"),
                        QStringLiteral("Read Only")}, sep);
        for (const mbus::GatewayVar &v : d.tpl->Variables) {
            if (v.statusRow || !mbus::takesOutputBytes(v.ObjectType))
                continue;
            csv.addRow({blocks.next(), idType, d.ID_MBus, d.objectName(v) + QStringLiteral(", ") + v.Description,
                        accessText(v.OptionsText)}, sep);
        }
    }
    text = csv.bytes();
    return true;
}

bool Write_Register_Map(const ExportJob &job, QString *error)
{
    QByteArray text;
    return Register_Map_Text(job.ctx, text, error) && core::saveFileAtomically(job.fileName, text, error);
}

} // namespace exports
