#pragma once
// The BACnet objects a compile places in an image, as the description files
// list them, and what "Update Device" must say about a compile that
// succeeded. The compile paths fill them while they build the images, so an
// export never derives the objects by rules of its own.

#include "core/LanguageTable.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace compiler {

// The meter an object reads, for the node keys of the description files.
struct ObjectOrigin
{
    enum class Kind { None, Primary, Secondary, Wireless };
    Kind kind = Kind::None;
    quint32 address = 0;   // primary, secondary or wireless address
};

enum class ObjectRole { Point, NodeState, IdentNumber, Command };

struct CompiledObject
{
    int type = 0;            // BACnet object type number (0 analog input, 48 positive integer value...)
    quint32 instance = 0;    // rank among the image's objects of that type
    QString name;            // the bytes the image stores, one character each
    QString fullName;        // as the project gives it, before the cut
    QString typeText;        // an access row's Data_Type as stored; empty elsewhere
    QString description;     // the gateway edition's description; empty elsewhere
    quint16 unit = 95;
    bool written = false;    // written by BACnet
    quint8 option = 0;       // the gateway edition's Options
    quint32 position = 0;    // the gateway edition's place in its data array, in bytes
    ObjectRole role = ObjectRole::Point;
    ObjectOrigin origin;
};

// Which image of an update the objects belong to: the one image of most
// models, or the combined and the classic image of models 1 and 20.
enum class ObjectImage { Main, Combined, Classic };

struct ImageObjects
{
    ObjectImage image = ObjectImage::Main;
    std::vector<CompiledObject> objects;   // in the image's record order

    ImageObjects() = default;
    ImageObjects(const ImageObjects &) = default;
    ImageObjects(ImageObjects &&) = default;
    ImageObjects &operator=(const ImageObjects &) = default;
    ImageObjects &operator=(ImageObjects &&) = default;
    // Hands the list's memory on to the next compile (KeptMemory.h).
    ~ImageObjects();
};

// Something a compile that succeeded must tell the user: the language entry
// of the text and the value that follows it.
struct CompileNotice
{
    int entry = 0;
    QString value;
    QString fallback = {};   // the entry's English text while the entry is blank

    // The notice as shown: the entry's text, then the value.
    QString text(const core::LanguageTable &lang) const
    {
        return (fallback.isEmpty() ? lang.text(entry) : lang.textOr(entry, fallback)) + value;
    }
};

// The byte counts of the data areas the field-bus side exchanges, as the
// compile writes them into the parameter block: the values of the model's
// NB_IN and NB_OUT parameters, which the GSD and GSDML files state.
struct DataAreas
{
    qint32 nbIn = 0;
    qint32 nbOut = 0;
};

// The tables of a project that banks hold beside the objects.
enum class ProjectTable {
    ModbusRequests,     // the Modbus master's requests on the serial line
    ModbusTcpRequests,  // the Modbus TCP master's requests
    CanReceivedFrames,
    CanSentFrames,
    BroadcastTable,     // the BACnet broadcast distribution table
    SdoServer,
    SdoClient,
    Pdo,
    KnxTelegrams,
    DmxDefaults,        // the DMX channels' default values
    SnmpTraps,          // the SNMP agent's read and write objects
    SnmpRequests,       // the SNMP manager's requests
    GatewayDevices,     // the gateway edition's M-Bus devices
};

// A table the banks hold and the rows they got from it.
struct HeldTable
{
    ProjectTable table;
    int rows = 0;
};

struct CompileReport
{
    std::vector<ImageObjects> images;
    std::vector<CompileNotice> notices;
    std::optional<DataAreas> areas;
    std::vector<HeldTable> tables;
};

} // namespace compiler
