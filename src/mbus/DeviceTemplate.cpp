/*
 * Reads device templates from XML, writes them, and handles the object name patterns they hold.
 * loadDeviceTemplate finds the file, loads it and has it checked before readTemplate turns the
 * elements into rows; the result is shared as const, so its users cannot alter it through that
 * pointer. Writing goes the other way, from the object and request structures through
 * templateDocument to a saved file. A name pattern is split at three markers into four parts, and
 * composeObjectName later fills the gaps with a device's numbers.
 */
#include "mbus/DeviceTemplate.h"

#include "access/BACnetObjects.h"
#include "core/TextRules.h"
#include "mbus/TemplateTables.h"

#include <QDir>
#include <algorithm>

namespace mbus {

namespace {

// The apostrophe belongs to the search text, so "xx" without one is not taken as a marker. It is
// not consumed with the marker but opens the next name part.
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
    // In "A-xx'b" the marker starts at 2 and is 3 long, so the apostrophe is at 4: the parts are
    // "A-" and "'b".
    const qsizetype apostrophe = at + marker.size() - 1;
    return std::make_pair(core::trimText(text.left(at)), core::trimText(text.mid(apostrophe)));
}

qint32 number(const core::XmlElement &parent, const char *name, qint32 fallback)
{
    return core::parseInt(parent.childText(QLatin1String(name)), fallback);
}

// A byte that cannot be read becomes 0 instead of being dropped, so the bytes after it keep their
// positions. Without a Frame element the list is empty.
QVector<qint32> frameValues(const core::XmlElement &row)
{
    QVector<qint32> bytes;
    if (const core::XmlElement *frame = row.child(QStringLiteral("Frame"))) {
        for (const core::XmlElement &byte : frame->children())
            bytes.append(core::parseInt(byte.text(), 0));
    }
    return bytes;
}

GatewayVar readVar(const core::XmlElement &e, int row)
{
    GatewayVar v;
    v.row = row;
    const QString frameNumber = e.childText(QStringLiteral("FrameNumber"));
    // The status rows are marked by the text "0" exactly; "00" is a variable.
    v.statusRow = frameNumber == QLatin1String("0");
    // The fallback is 1 and not 0, so a number that cannot be read does not look like that of a
    // status row.
    v.FrameNumber = core::parseInt(frameNumber, 1);
    v.PositionInFrame = number(e, "PositionInFrame", 0);
    v.Dimension = number(e, "Dimension", 1);
    v.UsedInMoreVars = number(e, "UsedInMoreVars", 0);
    v.ObjectType = number(e, "ObjectType", 0);
    v.PostOperation = number(e, "PostOperation", 0);
    v.LengthWriteFrame = number(e, "LengthWriteFrame", 0);
    v.Frame = frameValues(e);
    v.Units = number(e, "Units", Empty_Unit);
    v.Options = number(e, "Options", 0);
    // The name comes from the four split parts; the ObjectName element that objectElement also
    // writes is not read here.
    v.Name = {e.childText(QStringLiteral("ON_Split1")), e.childText(QStringLiteral("ON_Split2")),
              e.childText(QStringLiteral("ON_Split3")), e.childText(QStringLiteral("ON_Split4"))};
    v.Description = e.childText(QStringLiteral("Description"));
    return v;
}

GatewayRequest readRequest(const core::XmlElement &e, int row)
{
    GatewayRequest r;
    r.row = row;
    r.Step = number(e, "Step", 1);
    r.FrameNumber = number(e, "FrameNumber", 0);
    r.FrameLength = number(e, "FrameLength", 0);
    r.Frame = frameValues(e);
    r.ByteToChange = number(e, "ByteToChange", 0);
    r.Reply = number(e, "Reply", 0);
    r.NextStep = number(e, "NextStep", 0);
    r.VariablesForFrame = number(e, "VariablesForFrame", 0);
    return r;
}

// The template's values; the check has found every element in its place.
std::shared_ptr<const GatewayTemplate> readTemplate(const core::XmlElement &root, const QString &name)
{
    auto t = std::make_shared<GatewayTemplate>();
    t->name = name;
    t->Device_Type = number(*root.child(QStringLiteral("Device_Type")), "Type", 0);
    // Pre-increment numbers the rows from 1, and the reset below gives the requests their own
    // count from 1.
    int row = 0;
    for (const core::XmlElement &var : root.child(QStringLiteral("List_Variables"))->children())
        t->Variables.append(readVar(var, ++row));
    row = 0;
    for (const core::XmlElement &request : root.child(QStringLiteral("List_Requests"))->children())
        t->Requests.append(readRequest(request, ++row));
    return t;
}

} // namespace

// Counts status rows wherever they stand in the list; deviceStatus uses the count to decide which
// ticked boxes have a row behind them.
qsizetype GatewayTemplate::statusRows() const
{
    return std::count_if(Variables.begin(), Variables.end(), [](const GatewayVar &v) { return v.statusRow; });
}

// Each value takes at least two hex digits and a space, also after the last one: 16, 91 and 5 give
// "10 5B 05 ". A value above 255 is not cut and takes more digits.
QString frameText(const QVector<qint32> &bytes)
{
    QString text;
    for (qint32 value : bytes)
        text += core::upperAscii(QString::number(value, 16)).rightJustified(2, QLatin1Char('0')) + QLatin1Char(' ');
    return text;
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
    // The cast matters where char is signed: without it the byte 0xE5 would be written as -27
    // instead of 229.
    for (char b : bytes)
        addNumber(frame, "Byte_Frame", quint8(b));
    return frame;
}

// The element names are the ones readVar looks up, so a name changed here must change there too.
// The exception is WriteFrame, whose element is called Frame. LengthWriteFrame is written as given
// and not taken from the number of bytes.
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

// The counterpart of readRequest, with the same element names. FrameLength is likewise the stored
// field, not the size of Frame.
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

// Each marker is searched only in the rest after the one before, so they must come in the order
// xx', yy', zzz'. "Mxx'Dyy'Tzzz'V" gives "M", "'D", "'T" and "'V". In "yy'xx'zzz'" the yy' stands
// before the cut and is reported as missing.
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
    // The parts are filled only once all three markers are found; on an early return they are
    // untouched and missing names the first marker not found.
    split.parts = {first->first, second->first, third->first, third->second};
    return split;
}

// Reverses splitObjectName: "M", "'D", "'T" and "'V" give "Mxx'Dyy'Tzzz'V" again. Spaces trimmed
// around the parts do not come back.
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
    // Pads but never cuts: "7" becomes "07" or, as third field, "007", an empty text becomes all
    // zeros, and an MSB of "123" keeps its three characters. With the parts "M", "'D", "'T", "'V"
    // and the values 1, 2, 3 the name is "M01'D02'T003'V".
    return parts.ON_Split1 + msb.rightJustified(2, zero) + parts.ON_Split2 + sst.rightJustified(2, zero)
            + parts.ON_Split3 + thirdField.rightJustified(3, zero) + parts.ON_Split4;
}

QString gatewayNameKey(const QString &name)
{
    return access::objectNameKey(name, GatewayNameLength);
}

QString templatePath(const QString &templateDir, const QString &name)
{
    // An empty folder must stop here, as QDir takes an empty path for the current directory and
    // the name would be looked up there. A name with a path in it is treated like a template that
    // does not exist.
    if (templateDir.isEmpty() || !core::isPlainName(name))
        return QString();
    const QString path = QDir(templateDir).filePath(name);
    return core::XmlDocument::exists(path) ? path : QString();
}

// Null means missing or refused, and only fault tells them apart: it stays empty for a missing
// template and holds the error for a refused one. A caller that passes no fault cannot see the
// difference.
std::shared_ptr<const GatewayTemplate> loadDeviceTemplate(const QString &templateDir, const QString &name,
                                                          std::optional<access::CheckError> *fault)
{
    const auto refused = [fault](access::CheckError error) -> std::shared_ptr<const GatewayTemplate> {
        if (fault)
            *fault = std::move(error);
        return nullptr;
    };
    // Clears what an earlier call left, so a caller reusing one variable over several devices does
    // not take an old error for this template's.
    if (fault)
        fault->reset();
    // Only a template that is not there is missing; one that is there and
    // cannot be read (a directory, a link that leads nowhere) is refused.
    const QString path = templatePath(templateDir, name);
    if (path.isEmpty())
        return nullptr;
    core::XmlDocument document;
    core::XmlError xmlError;
    if (core::XmlDocument::load(path, document, &xmlError, core::XmlContent::Plain, templateGuard())
        != core::XmlDocument::LoadStatus::Ok) {
        access::CheckError error;
        error.suffix = xmlError.describe();
        return refused(error);
    }
    // What the template editor's check refuses, no reader takes.
    if (const TemplateCheck check = checkTemplateFile(document.root()); check.error)
        return refused(*check.error);
    return readTemplate(document.root(), name);
}

// Rows are written in the order of the vectors, and that order gives their row numbers when the
// file is read back.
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
    // The type is fixed, so a template written here reads back with Device_Type 0.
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
