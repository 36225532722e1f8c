#pragma once
// Layout of the communication editor as data: the 25 group boxes, every
// control inside them with its design place, and one pure function that
// places boxes and controls for a model and the editor's current choices.
// Qt Core only, so the geometry is tested without a window.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace parameters {

// The group boxes, in the order of their fold flags.
enum Box {
    GB_BACnet, GB_BACnet_Serial, GB_BACnet_Type, GB_Modbus_Master, GB_Modbus_Slave,
    GB_Modbus_TCP_Master, GB_Modbus_TCP_Slave, GB_DNET_Master, GB_PROFIBUS_Slave, GB_CAN,
    GB_CANopen, GB_PROFINET, GB_DNET_Slave, GB_EtherNetIP, GB_J1939, GB_NMEA2000, GB_Ethernet,
    GB_MBus, GB_KNX, GB_DMX, GB_SNMP_Manager, GB_wMBus, GB_Sel_Dev_Wire_Present, GB_SNMP, GB_Eth2,
    BoxCount
};

struct BoxSpec
{
    QString name;          // "GB_BACnet"
    int captionEntry;      // language entry, or -1 for fixedCaption
    QString fixedCaption;
    QStringList foldHides; // controls hidden while the box is folded
    bool hasHint;          // fold buttons carry the "Collapse"/"Expand" hints
    // Names of the two fold buttons ("Btn_BACnet_Collapse", "Btn_BACnet_Expande").
    QString collapseButton() const;
    QString expandButton() const;
};

enum class ControlType { Label, Edit, List, Check, Dot };

struct ControlSpec
{
    QString name;          // empty for the "." labels between octet fields
    Box box = GB_BACnet;
    ControlType type = ControlType::Label;
    int x = 0, y = 0, width = 0, height = 0;
    int entry = -1;        // language entry of its text, or -1
    QString fixedText;     // text when entry is -1
    QString key;           // ParGen.xml key (or field name) of an edit, list or switch
    int maxLength = 0;     // typing limit of an edit: its key's textWidth, 0 none
    bool disabled = false;
    bool masked = false;   // pass phrases
    bool lowerCase = false;// typed letters become lower case
    bool octet = false;    // one of the 84 address octet fields
};

const QVector<BoxSpec> &boxTable();
// Every control of the 25 boxes with its design place and visibility.
const QVector<ControlSpec> &controlTable();
// Index of a named control in controlTable(), or -1.
int controlIndex(const QString &name);
// Index of the control that edits a key (or field name), or -1.
int controlForKey(const QString &key);

// Constant geometry of the window.
inline constexpr int ClientWidth = 312;
inline constexpr int FirstBoxTop = 70;
inline constexpr int BoxLeft = 8;
inline constexpr int BoxWidth = 296;
inline constexpr int FoldedHeight = 26;
inline constexpr int BoxGap = 6;
inline constexpr int ButtonGap = 13;
inline constexpr int ClientBelowBox = 54;

// What the layout depends on besides the model.
struct LayoutState
{
    int model = 12;
    int bacnetType = 0;          // index of CB_BACnet_Type
    int wirePresent = 0;         // index of CB_SD_Wire_Present_MBus
    bool snmpVersion3 = false;   // CB_PROFI_SNMP_Ver3
    int snmpSecurityLevel = 0;   // index of CB_PROFI_SNMP_Secure_Lev
    std::array<bool, BoxCount> unfolded;
    bool typeBoxFoldedOnce = false; // GB_BACnet_Type is 57 high after its first unfold
    LayoutState() { unfolded.fill(true); }
};

struct BoxPlacement
{
    bool visible = false;
    int top = 0;
    int height = 0;
};

struct ControlPlacement
{
    bool visible = true;
    int x = 0;
    int y = 0;
};

struct Layout
{
    std::array<BoxPlacement, BoxCount> boxes;
    QVector<ControlPlacement> controls; // parallel to controlTable()
    QVector<Box> order;                 // visible boxes from top to bottom
    int bacnetCaptionEntry = 128;       // 127 " Ethernet Update " in MS/TP layouts
    int buttonsTop = 0;
    int clientHeight = 0;
    int clientWidth = ClientWidth;
};

// The layout for a state; a pure function of its argument.
Layout computeLayout(const LayoutState &state);

// The field that a "." typed in an octet field moves to on this model, or an
// empty text when the field is the end of its chain or has no chain.
QString nextOctetField(int model, const QString &field);

// Keys whose field some layout of the model shows (every box unfolded, every
// BACnet type, wire selection and SNMPv3 setting).
QSet<QString> shownKeys(int model);

} // namespace parameters
