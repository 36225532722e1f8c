#include "mbus/GatewayDevices.h"

#include "access/CheckedTables.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"
#include "mbus/TemplateTables.h"

#include <QFileInfo>
#include <map>

namespace mbus {

namespace {

// Stops the reading; caught by readGatewayDevices.
struct ReadStop
{
    QString message;
};

// An element's children looked up strictly: a missing one stops the reading
// with the place of the parent.
class Strict
{
public:
    Strict(const core::XmlElement &element, const QString &place) : m_element(element), m_place(place) {}

    const core::XmlElement &child(const QString &name) const
    {
        if (const core::XmlElement *c = m_element.child(name))
            return *c;
        throw ReadStop{QStringLiteral("%1: the element %2 is missing.").arg(m_place, name)};
    }
    QString text(const QString &name) const { return child(name).text(); }
    qint32 number(const QString &name, qint32 fallback) const { return core::parseInt(text(name), fallback); }
    QVector<qint32> frame() const
    {
        QVector<qint32> bytes;
        for (const core::XmlElement &b : child(QStringLiteral("Frame")).children())
            bytes.append(core::parseInt(b.text(), 0));
        return bytes;
    }

private:
    const core::XmlElement &m_element;
    QString m_place;
};

core::XmlDocument loadOrStop(const QString &path)
{
    core::XmlDocument document;
    core::XmlError xmlError;
    if (core::XmlDocument::load(path, document, &xmlError) != core::XmlDocument::LoadStatus::Ok)
        throw ReadStop{QFileInfo(path).fileName() + QStringLiteral(": ")
                       + (xmlError.message.isEmpty() ? QStringLiteral("the file cannot be read") : xmlError.describe())};
    return document;
}

GatewayVar readVar(const core::XmlElement &element, int row, const QString &place)
{
    const Strict e(element, QStringLiteral("%1, Var %2").arg(place).arg(row));
    GatewayVar v;
    v.row = row;
    const QString frameNumber = e.text(QStringLiteral("FrameNumber"));
    v.statusRow = frameNumber == QLatin1String("0");
    v.FrameNumber = core::parseInt(frameNumber, 1);
    v.PositionInFrame = e.number(QStringLiteral("PositionInFrame"), 0);
    v.Dimension = e.number(QStringLiteral("Dimension"), 1);
    v.UsedInMoreVars = e.number(QStringLiteral("UsedInMoreVars"), 0);
    v.ObjectType = e.number(QStringLiteral("ObjectType"), 0);
    v.PostOperation = e.number(QStringLiteral("PostOperation"), 0);
    v.LengthWriteFrame = e.number(QStringLiteral("LengthWriteFrame"), 0);
    v.Frame = e.frame();
    v.Units = e.number(QStringLiteral("Units"), Empty_Unit);
    v.OptionsText = e.text(QStringLiteral("Options"));
    v.Options = core::parseInt(v.OptionsText, 0);
    v.Name = {e.text(QStringLiteral("ON_Split1")), e.text(QStringLiteral("ON_Split2")),
              e.text(QStringLiteral("ON_Split3")), e.text(QStringLiteral("ON_Split4"))};
    v.Description = e.text(QStringLiteral("Description"));
    return v;
}

GatewayRequest readRequest(const core::XmlElement &element, int row, const QString &place)
{
    const Strict e(element, QStringLiteral("%1, request %2").arg(place).arg(row));
    GatewayRequest r;
    r.row = row;
    r.Step = e.number(QStringLiteral("Step"), 1);
    r.FrameNumber = e.number(QStringLiteral("FrameNumber"), 0);
    r.FrameLength = e.number(QStringLiteral("FrameLength"), 0);
    r.Frame = e.frame();
    r.ByteToChange = e.number(QStringLiteral("ByteToChange"), 0);
    r.Reply = e.number(QStringLiteral("Reply"), 0);
    r.NextStep = e.number(QStringLiteral("NextStep"), 0);
    r.VariablesForFrame = e.number(QStringLiteral("VariablesForFrame"), 0);
    return r;
}

std::shared_ptr<GatewayTemplate> readTemplate(const QString &path, const QString &name, const QString &devicePlace)
{
    const core::XmlDocument document = loadOrStop(path);
    const QString place = QStringLiteral("%1 (%2)").arg(name, devicePlace);
    const Strict root(document.root(), place);
    auto t = std::make_shared<GatewayTemplate>();
    t->name = name;
    t->Device_Type = Strict(root.child(QStringLiteral("Device_Type")), place).number(QStringLiteral("Type"), 0);
    int row = 0;
    for (const core::XmlElement &var : root.child(QStringLiteral("List_Variables")).children())
        t->Variables.append(readVar(var, ++row, place));
    row = 0;
    for (const core::XmlElement &request : root.child(QStringLiteral("List_Requests")).children())
        t->Requests.append(readRequest(request, ++row, place));
    // What the template editor would refuse stops the reading with its message.
    if (const TemplateCheck check = checkTemplateFile(document.root()); check.error)
        throw ReadStop{place + QStringLiteral(": ") + check.error->message(access::builtInTexts())};
    return t;
}

// The device's fields; its List_Vars gives one Enable per data row.
GatewayDevice readDevice(const core::XmlElement &element, GatewayDevice d, const QString &place)
{
    const Strict e(element, place);
    d.ID_Type = e.number(QStringLiteral("ID_Type"), 0);
    d.ID_MBus = e.text(QStringLiteral("ID_MBus"));
    d.Node_State = storedSwitch(e.text(QStringLiteral("Node_State")));
    d.Identification_Number = storedSwitch(e.text(QStringLiteral("Identification_Number")));
    d.MSB = e.text(QStringLiteral("MSB"));
    d.SST = e.text(QStringLiteral("SST"));
    d.Third_Field = e.text(QStringLiteral("Third_Field"));
    const std::vector<core::XmlElement> &vars = e.child(QStringLiteral("List_Vars")).children();
    std::size_t k = 0;
    for (const GatewayVar &v : d.tpl->Variables) {
        if (v.statusRow)
            continue;
        if (k >= vars.size())
            throw ReadStop{QStringLiteral("%1: List_Vars holds %2 entries; the template has more data rows.")
                               .arg(place).arg(vars.size())};
        const Strict var(vars[k], QStringLiteral("%1, List_Vars entry %2").arg(place).arg(k + 1));
        d.Enabled.append(storedSwitch(var.text(QStringLiteral("Enable"))));
        ++k;
    }
    return d;
}

} // namespace

StatusObjects GatewayDevice::status() const
{
    qsizetype statusRows = 0;
    for (const GatewayVar &v : tpl->Variables)
        statusRows += qsizetype(v.statusRow);
    return statusObjects(statusRows, Node_State, Identification_Number);
}

QString devicePlace(const GatewayDevice &device)
{
    return QStringLiteral("device %1 (%2)").arg(device.position).arg(device.Template);
}

bool readGatewayDevices(const QString &customPath, const QString &templateDir, GatewayDeviceList &list,
                        QString *error)
{
    list = GatewayDeviceList();
    if (!QFileInfo::exists(customPath))
        return true;
    try {
        const core::XmlDocument document = loadOrStop(customPath);
        const QString file = QFileInfo(customPath).fileName();
        list.converterIndex = storedConverter(document.root()).index;
        std::map<QString, std::shared_ptr<const GatewayTemplate>> templates;
        int position = 0;
        for (const core::XmlElement &element : Strict(document.root(), file).child(QStringLiteral("List_Devices")).children()) {
            GatewayDevice d;
            d.position = ++position;
            list.listed = position;
            d.Template = Strict(element, QStringLiteral("%1, device %2").arg(file).arg(position))
                                 .text(QStringLiteral("Template"));
            const QString place = QStringLiteral("%1, %2").arg(file, devicePlace(d));
            const QString path = templatePath(templateDir, d.Template);
            if (path.isEmpty())
                continue;
            auto &tpl = templates[d.Template];
            if (!tpl)
                tpl = readTemplate(path, d.Template, devicePlace(d));
            d.tpl = tpl;
            list.devices.append(readDevice(element, d, place));
        }
    } catch (const ReadStop &stop) {
        list = GatewayDeviceList();
        if (error)
            *error = stop.message;
        return false;
    }
    return true;
}

int usedBytes(const QVector<GatewayDevice> &devices)
{
    int bytes = 0;
    for (const GatewayDevice &d : devices) {
        QVector<qint32> enabledTypes;
        qsizetype dataRow = 0;
        for (const GatewayVar &v : d.tpl->Variables) {
            if (!v.statusRow && d.Enabled.at(dataRow++))
                enabledTypes.append(v.ObjectType);
        }
        bytes += deviceOutputBytes(d.status(), enabledTypes);
    }
    return bytes;
}

} // namespace mbus
