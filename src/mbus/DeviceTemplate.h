#pragma once
// Device templates of the M-Bus gateway edition: one XML file per kind of
// device in the template directory, holding the data points that the gateway
// builds from a device's answers and the request script that reads it; and
// the object-name pattern whose markers xx' yy' zzz' take a device's fields.

#include "access/EditorDesc.h"
#include "core/XmlDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace mbus {

// The parts of an object-name pattern around its three markers; every part
// after the first begins with the apostrophe of the marker before it.
struct ObjectNameParts
{
    QString ON_Split1;
    QString ON_Split2;
    QString ON_Split3;
    QString ON_Split4;

    bool operator==(const ObjectNameParts &o) const
    {
        return ON_Split1 == o.ON_Split1 && ON_Split2 == o.ON_Split2 && ON_Split3 == o.ON_Split3
                && ON_Split4 == o.ON_Split4;
    }
};

// The first marker that a pattern lacks, in the order xx', yy', zzz'.
enum class NameMarker { None, Xx, Yy, Zzz };

struct NameSplit
{
    ObjectNameParts parts;
    NameMarker missing = NameMarker::None;
};

// Splits the trimmed pattern at its first "xx'", the first "yy'" after it and
// the first "zzz'" after that (case-sensitive); each part is trimmed, so
// blanks next to a marker are lost. The parts are only valid when no marker
// is missing.
NameSplit splitObjectName(const QString &pattern);

// The pattern that splits into the parts: each marker's letters put back
// before the apostrophe that begins the part after it. A template's stored
// parts give the pattern the template editor shows and checks.
QString objectNamePattern(const ObjectNameParts &parts);

// A device's object name: the parts with MSB and SST padded on the left with
// "0" to 2 characters and the third field to 3; a longer text is used whole.
QString composeObjectName(const ObjectNameParts &parts, const QString &msb, const QString &sst,
                          const QString &thirdField);

// Characters of a gateway object's name in the bank.
constexpr int GatewayNameLength = 64;
// A gateway object's name as every gateway check compares it (templates, the
// device list, the compile): access::objectNameKey in GatewayNameLength
// characters, so "Flow" and "Flow " followed by a no-break space are one name.
QString gatewayNameKey(const QString &name);

// The file of a stored template name, the one way from a name to a file: a
// plain name (no path) of the template directory at which something is
// (XmlDocument::exists: also what cannot be read, which the loader refuses
// with its reason). Empty when the name names no template: the template
// list leaves it out, the loader takes it as missing, a new template may
// take the name.
QString templatePath(const QString &templateDir, const QString &name);

// The unit of a template row whose Unit cell was left empty.
constexpr qint32 Empty_Unit = 95;

// One Var row of a template's List_Variables, as the template editor's check
// accepted it.
struct GatewayVar
{
    int row = 0;                // place in List_Variables, from 1
    bool statusRow = false;     // FrameNumber is exactly "0"
    qint32 FrameNumber = 1;
    qint32 PositionInFrame = 0;
    qint32 Dimension = 1;
    qint32 UsedInMoreVars = 0;
    qint32 ObjectType = 0;
    qint32 PostOperation = 0;
    qint32 LengthWriteFrame = 0;
    QVector<qint32> Frame;      // one value per Byte_Frame
    qint32 Units = Empty_Unit;
    qint32 Options = 0;
    ObjectNameParts Name;       // the stored parts, as every reader composes names
    QString Description;        // as stored
};

// One step of a template's request script.
struct GatewayRequest
{
    int row = 0;                // place in List_Requests, from 1
    qint32 Step = 1;
    qint32 FrameNumber = 0;
    qint32 FrameLength = 0;
    QVector<qint32> Frame;
    qint32 ByteToChange = 0;
    qint32 Reply = 0;
    qint32 NextStep = 0;
    qint32 VariablesForFrame = 0;
};

// What a template gives every device built on it.
struct GatewayTemplate
{
    QString name;               // the file name as the devices store it
    qint32 Device_Type = 0;
    QVector<GatewayVar> Variables;   // status rows and data rows, in file order
    QVector<GatewayRequest> Requests;

    // The status rows (the Node State's, then the Identification Number's).
    qsizetype statusRows() const;
};

// The write frame as display text: each byte as upper-case hexadecimal of
// two digits followed by a blank ("68 0B " for the bytes 104 and 11).
QString frameText(const QVector<qint32> &bytes);

// The one reader of a template file, for the configuration window, the
// compile and through it every export and the communication editor's byte
// count. Null when nothing is there under the name. Null, with the fault,
// when the file cannot be read (a directory, a link that leads nowhere) or is
// not well-formed (the parser's message as
// the suffix) or the template editor's check refuses it (checkTemplateFile:
// the row and rule, its layout included): what the check accepts is what
// every reader gets. The fault does not name the template.
std::shared_ptr<const GatewayTemplate> loadDeviceTemplate(const QString &templateDir, const QString &name,
                                                          std::optional<access::CheckError> *fault = nullptr);

// One validated row of the template editor's objects table.
struct TStruct_BACnet
{
    qint32 FrameNumber = 0;
    qint32 PositionInFrame = 0;
    qint32 Dimension = 0;
    qint32 UsedInMoreVars = 0;
    qint32 ObjectType = 0;
    qint32 PostOperation = 0;
    qint32 LengthWriteFrame = 0;
    QByteArray WriteFrame;
    qint32 Units = 0;
    qint32 Options = 0;
    QString ObjectName;     // the pattern as typed (trimmed)
    ObjectNameParts Split;
    QString Description;
};

// One validated row of the template editor's requests table.
struct TStruct_MBus
{
    qint32 Step = 0;
    qint32 FrameNumber = 0;
    qint32 FrameLength = 0;
    QByteArray Frame;
    qint32 ByteToChange = 0;
    qint32 Reply = 0;
    qint32 NextStep = 0;
    qint32 VariablesForFrame = 0;
};

// The template file: root Template with List_Variables, List_Requests and
// Device_Type/Type "0", every element of every row written, numbers in
// decimal, one Byte_Frame per byte; no comment.
core::XmlDocument templateDocument(const QVector<TStruct_BACnet> &objects, const QVector<TStruct_MBus> &requests);

// Writes the template file; false with a message naming the file on failure.
bool Create_Template_XML_File(const QString &path, const QVector<TStruct_BACnet> &objects,
                              const QVector<TStruct_MBus> &requests, QString *error = nullptr);

} // namespace mbus
