#include "mbus/DeviceTemplate.h"

#include "core/TextRules.h"
#include "mbus/TemplateTables.h"

#include <QDir>
#include <QFileInfo>

namespace mbus {

namespace {

const QString Marker_Xx = QStringLiteral("xx'");
const QString Marker_Yy = QStringLiteral("yy'");
const QString Marker_Zzz = QStringLiteral("zzz'");

// Cuts text at the first marker: the trimmed text before it, and the trimmed
// rest from the marker's apostrophe on. Nothing when the marker is missing.
std::optional<std::pair<QString, QString>> cutAt(const QString &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    const qsizetype apostrophe = at + marker.size() - 1;
    return std::make_pair(core::trimText(text.left(at)), core::trimText(text.mid(apostrophe)));
}

qint32 number(const core::XmlElement &parent, const QString &name, qint32 fallback)
{
    return core::parseInt(parent.childText(name), fallback);
}

// The write frame as display text: each byte as upper-case hexadecimal of at
// least two digits followed by a blank.
QString frameText(const core::XmlElement *frame)
{
    QString text;
    if (!frame)
        return text;
    for (const core::XmlElement &byte : frame->children()) {
        if (byte.name() != QLatin1String("Byte_Frame"))
            continue;
        const qint32 value = core::parseInt(byte.text(), 0);
        text += core::upperAscii(QString::number(value, 16)).rightJustified(2, QLatin1Char('0'))
                + QLatin1Char(' ');
    }
    return text;
}

} // namespace

TemplateVar readTemplateVar(const core::XmlElement &var)
{
    TemplateVar v;
    v.Frame_Num = number(var, QStringLiteral("FrameNumber"), 1);
    v.Position = number(var, QStringLiteral("PositionInFrame"), 1);
    v.Object_Type = number(var, QStringLiteral("ObjectType"), 0);
    v.Post_Ope = number(var, QStringLiteral("PostOperation"), 0);
    v.Units = number(var, QStringLiteral("Units"), Empty_Unit);
    v.Frame = frameText(var.child(QStringLiteral("Frame")));
    v.Name.ON_Split1 = var.childText(QStringLiteral("ON_Split1"));
    v.Name.ON_Split2 = var.childText(QStringLiteral("ON_Split2"));
    v.Name.ON_Split3 = var.childText(QStringLiteral("ON_Split3"));
    v.Name.ON_Split4 = var.childText(QStringLiteral("ON_Split4"));
    v.Description = var.childText(QStringLiteral("Description"));
    return v;
}

bool isStatusRow(const core::XmlElement &var)
{
    // The status rows are marked by the text "0" exactly; "00" is a variable.
    return var.childText(QStringLiteral("FrameNumber")) == QLatin1String("0");
}

namespace {

void addNumber(core::XmlElement &parent, const char *name, qint32 value)
{
    parent.addTextChild(QLatin1String(name), QString::number(value));
}

// A Frame element with one Byte_Frame per byte; no children for no bytes.
core::XmlElement frameElement(const QByteArray &bytes)
{
    core::XmlElement frame(QStringLiteral("Frame"));
    for (char b : bytes)
        addNumber(frame, "Byte_Frame", quint8(b));
    return frame;
}

core::XmlElement objectElement(const TStruct_BACnet &o)
{
    core::XmlElement var(QStringLiteral("Var"));
    addNumber(var, "FrameNumber", o.FrameNumber);
    addNumber(var, "PositionInFrame", o.PositionInFrame);
    addNumber(var, "Dimension", o.Dimension);
    addNumber(var, "UsedInMoreVars", o.UsedInMoreVars);
    addNumber(var, "ObjectType", o.ObjectType);
    addNumber(var, "PostOperation", o.PostOperation);
    addNumber(var, "LengthWriteFrame", o.LengthWriteFrame);
    var.children().push_back(frameElement(o.WriteFrame));
    addNumber(var, "Units", o.Units);
    addNumber(var, "Options", o.Options);
    var.addTextChild(QStringLiteral("ObjectName"), o.ObjectName);
    var.addTextChild(QStringLiteral("ON_Split1"), o.Split.ON_Split1);
    var.addTextChild(QStringLiteral("ON_Split2"), o.Split.ON_Split2);
    var.addTextChild(QStringLiteral("ON_Split3"), o.Split.ON_Split3);
    var.addTextChild(QStringLiteral("ON_Split4"), o.Split.ON_Split4);
    var.addTextChild(QStringLiteral("Description"), o.Description);
    return var;
}

core::XmlElement requestElement(const TStruct_MBus &r)
{
    core::XmlElement request(QStringLiteral("Request"));
    addNumber(request, "Step", r.Step);
    addNumber(request, "FrameNumber", r.FrameNumber);
    addNumber(request, "FrameLength", r.FrameLength);
    request.children().push_back(frameElement(r.Frame));
    addNumber(request, "ByteToChange", r.ByteToChange);
    addNumber(request, "Reply", r.Reply);
    addNumber(request, "NextStep", r.NextStep);
    addNumber(request, "VariablesForFrame", r.VariablesForFrame);
    return request;
}

} // namespace

NameSplit splitObjectName(const QString &pattern)
{
    NameSplit split;
    const auto first = cutAt(core::trimText(pattern), Marker_Xx);
    if (!first) {
        split.missing = NameMarker::Xx;
        return split;
    }
    const auto second = cutAt(first->second, Marker_Yy);
    if (!second) {
        split.missing = NameMarker::Yy;
        return split;
    }
    const auto third = cutAt(second->second, Marker_Zzz);
    if (!third) {
        split.missing = NameMarker::Zzz;
        return split;
    }
    split.parts = {first->first, second->first, third->first, third->second};
    return split;
}

QString objectNamePattern(const ObjectNameParts &parts)
{
    // Each marker without its apostrophe, which begins the next part.
    return parts.ON_Split1 + Marker_Xx.chopped(1) + parts.ON_Split2 + Marker_Yy.chopped(1) + parts.ON_Split3
            + Marker_Zzz.chopped(1) + parts.ON_Split4;
}

QString composeObjectName(const ObjectNameParts &parts, const QString &msb, const QString &sst,
                          const QString &thirdField)
{
    const QChar zero(QLatin1Char('0'));
    return parts.ON_Split1 + msb.rightJustified(2, zero) + parts.ON_Split2 + sst.rightJustified(2, zero)
            + parts.ON_Split3 + thirdField.rightJustified(3, zero) + parts.ON_Split4;
}

QString templatePath(const QString &templateDir, const QString &name)
{
    if (templateDir.isEmpty() || !core::isPlainName(name))
        return QString();
    const QString path = QDir(templateDir).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

DeviceTemplate readDeviceTemplate(const core::XmlElement &root)
{
    DeviceTemplate t;
    if (const core::XmlElement *type = root.child(QStringLiteral("Device_Type")))
        t.Device_Type = number(*type, QStringLiteral("Type"), 0);
    const core::XmlElement *variables = root.child(QStringLiteral("List_Variables"));
    if (!variables)
        return t;
    for (const core::XmlElement &var : variables->children()) {
        if (var.name() != QLatin1String("Var"))
            continue;
        if (isStatusRow(var)) {
            const TemplateVar status = readTemplateVar(var);
            t.StatusNames.append(status.Name);
            t.StatusDescriptions.append(status.Description);
        }
        else
            t.Variables.append(readTemplateVar(var));
    }
    return t;
}

std::optional<DeviceTemplate> loadDeviceTemplate(const QString &templateDir, const QString &name,
                                                 std::optional<access::CheckError> *fault)
{
    const auto refused = [fault](access::CheckError error) -> std::optional<DeviceTemplate> {
        if (fault)
            *fault = std::move(error);
        return std::nullopt;
    };
    if (fault)
        fault->reset();
    const QString path = templatePath(templateDir, name);
    if (path.isEmpty())
        return std::nullopt;
    core::XmlDocument document;
    core::XmlError xmlError;
    if (core::XmlDocument::load(path, document, &xmlError) != core::XmlDocument::LoadStatus::Ok) {
        access::CheckError error;
        error.suffix = xmlError.describe();
        return refused(error);
    }
    // The template editor's check, as the compile's reading runs it.
    if (const TemplateCheck check = checkTemplateFile(document.root()); check.error)
        return refused(*check.error);
    return readDeviceTemplate(document.root());
}

core::XmlDocument templateDocument(const QVector<TStruct_BACnet> &objects, const QVector<TStruct_MBus> &requests)
{
    core::XmlDocument document(QStringLiteral("Template"));
    core::XmlElement variables(QStringLiteral("List_Variables"));
    for (const TStruct_BACnet &o : objects)
        variables.children().push_back(objectElement(o));
    core::XmlElement script(QStringLiteral("List_Requests"));
    for (const TStruct_MBus &r : requests)
        script.children().push_back(requestElement(r));
    core::XmlElement type(QStringLiteral("Device_Type"));
    type.addTextChild(QStringLiteral("Type"), QStringLiteral("0"));

    auto &children = document.root().children();
    children.push_back(std::move(variables));
    children.push_back(std::move(script));
    children.push_back(std::move(type));
    return document;
}

bool Create_Template_XML_File(const QString &path, const QVector<TStruct_BACnet> &objects,
                              const QVector<TStruct_MBus> &requests, QString *error)
{
    return templateDocument(objects, requests).save(path, error);
}

} // namespace mbus
