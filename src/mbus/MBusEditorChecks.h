#pragma once
// What the M-Bus network editor checks and stores, without its window: the
// node and variable pages as entered texts and picks, the checks over them
// and the network, and the records made from them.

#include "core/LanguageTable.h"
#include "mbus/MBusNetwork.h"

#include <QString>
#include <array>
#include <optional>
#include <tuple>

namespace mbus {

// The tree's selection as positions: a node, a variable of a node, or
// nothing (the root): -1 for none.
struct MBusSelection
{
    int node = -1;
    int var = -1;
};

// The "Nodes" page. List picks are positions, -1 for no pick.
struct NodeEntry
{
    bool enable = true;
    QString description;
    QString primary = QStringLiteral("1");
    QString secondary = QStringLiteral("1");
    bool secondaryChosen = false;
    // Wired fields.
    bool nodeState = false;
    int nsVarType = 0;
    bool identNum = false;
    int swap = 0;
    bool bcdToIntIn = false;
    bool sendSnk = false;
    bool resetApp = false;
    int varListType = 0;
    int cutAfter = 0;
    // Model 21: the M-Bus Type list and the wireless panel.
    int mbusType = 0;
    QString manId;
    QString address;
    QString version;
    QString devType;
    bool keyEnable = false;
    std::array<QString, 16> keys;
    bool wNodeState = false;
    int wNsVarType = 0;
    bool wIdentNum = false;
    bool wBcdToIntIn = false;
    int wSwap = 0;
    int wVarListType = 0;

    bool isWireless(int productType) const { return productType == 21 && mbusType == 0; }

    // Every field above: a page is compared whole with what it showed.
    auto tied() const
    {
        return std::tie(enable, description, primary, secondary, secondaryChosen, nodeState, nsVarType, identNum,
                        swap, bcdToIntIn, sendSnk, resetApp, varListType, cutAfter, mbusType, manId, address,
                        version, devType, keyEnable, keys, wNodeState, wNsVarType, wIdentNum, wBcdToIntIn, wSwap,
                        wVarListType);
    }
    bool operator==(const NodeEntry &o) const { return tied() == o.tied(); }
    bool operator!=(const NodeEntry &o) const { return !(*this == o); }
};

// The "Variables" page. List picks are positions, -1 for no pick.
struct VarEntry
{
    bool enable = true;
    QString description;
    int typeOfData = 0;
    QString vifAscii;
    int functionField = 0;
    int dimension = 0;
    QString length = QStringLiteral("0");
    int unit = 0;
    QString storageNumber = QStringLiteral("0");
    QString tariff = QStringLiteral("0");
    int vife = 0;
    bool bcdToInt = false;
    QString position = QStringLiteral("1");
    QString engUnit = QStringLiteral("95");
    int dataType = 0;
    int postOperation = 0;

    // Every field above: a page is compared whole with what it showed.
    auto tied() const
    {
        return std::tie(enable, description, typeOfData, vifAscii, functionField, dimension, length, unit,
                        storageNumber, tariff, vife, bcdToInt, position, engUnit, dataType, postOperation);
    }
    bool operator==(const VarEntry &o) const { return tied() == o.tied(); }
    bool operator!=(const VarEntry &o) const { return !(*this == o); }
};

// A node with Enable cleared passes unchecked. A wireless node of model 21:
// manufacturer 1257, address 1258, version 1259, device type 1260, and with
// Key Enable the key bytes 1261..1276. A wired node: the chosen address
// (336, 337). With Node State or Identification Number ticked, the
// description (which names those objects) holds only characters the device
// stores as typed (core::ObjectNameEntry). Then Check_Node_ID with the node
// the page makes. Returns the entry of the first failure; conflict, when
// given, receives the position of the node that reads the same meter (else
// -1).
std::optional<int> Controllo_Dati_New_Nodo(int productType, const NodeEntry &entry,
                                           const MBusNetwork &nodes, const MBusSelection &selection,
                                           int *conflict = nullptr);

// The node page's own fields, without the duplicate test: the first
// failing entry of Controllo_Dati_New_Nodo; last a list value none of its
// list offers (nodeFieldFault over the node the page makes).
std::optional<int> Check_Node_Fields(int productType, const NodeEntry &entry);

// The editor's duplicate test: every node that reads the candidate's meter
// (sameMeter). The selected node is skipped while it is modified and
// compared (339) while one of its variables is selected; any other gives 340.
// conflict, when given, receives the node's position (else -1).
std::optional<int> Check_Node_ID(int productType, const TNodo &candidate, const MBusNetwork &nodes,
                                 const MBusSelection &selection, int *conflict = nullptr);

// The new-node dialog's duplicate test, by the same rule: a node that reads
// the pasted node's meter gives 338 (conflict as above).
std::optional<int> Check_Node_ID2(int productType, const TNodo &candidate, const MBusNetwork &nodes,
                                  int *conflict = nullptr);

// A node as messages name it, numbered from 1 as the file holds it: "node 2
// (ID 5 - Heat)", with a note when given ("node 2 (ID 1 - Heat; <note>)").
QString nodePlace(int productType, const MBusNetwork &nodes, int node, const QString &note = {});
// The same of a node at position node, as record holds it.
QString nodePlace(int productType, int node, const TNodo &record, const QString &note = {});
// A duplicate test's refusal (338, 339, 340) naming the node in conflict, as
// the editor's OK names both: "<entry>: node 1 (ID 5 - A)". Under the
// either-address rule that node may show another number than the one typed.
QString nodeConflictMessage(const core::LanguageTable &lang, int entry, int productType, const MBusNetwork &nodes,
                            int conflict);

// A pasted node: the copy with the new-node dialog's addresses (the two
// address edits as they stand, by addressFromText, and the address type)
// and, for a wireless copy, its wireless address.
TNodo pastedNode(const TNodo &copy, bool wireless, bool secondaryChosen, const QString &primary,
                 const QString &secondary, const QString &wirelessAddress);

// A place in a network: a node (the meter it reads), or where an object
// lies: a node's variable, its node state or identification number, or the
// converter's own command objects.
struct ObjectPlace
{
    enum Kind { Node, Variable, NodeState, IdentNumber, Command };
    Kind kind = Variable;
    int node = -1;  // positions in the network and in the node's variables
    int var = -1;
};

// What the editor's OK refuses in a network: a node or variable its page
// refuses (entry is the page's message, the place in first), two enabled
// nodes reading one meter (SameMeterEntry, the nodes in first and second) or
// two objects with one name as the device stores it (SameObjectNameEntry).
constexpr int SameMeterEntry = 1560;
constexpr int SameObjectNameEntry = 1561;
// Two devices of the gateway edition reading one meter.
constexpr int SameDeviceEntry = 1567;
struct NetworkFault
{
    int entry = SameMeterEntry;
    ObjectPlace first;
    ObjectPlace second;
    QString name;  // the repeated name as stored; for a page's refusal the description it checked

    // The entry's text followed by the places ("node 2 (ID 5 - Heat),
    // variable 3"), numbered from 1 as the file holds them; a page's
    // refusal gives the place, then the page's message with its limit.
    // A node with a text in nodeNotes (by node) is named with it, for
    // example how its address was read from a file.
    QString message(const core::LanguageTable &lang, int productType, const MBusNetwork &nodes,
                    const QStringList &nodeNotes = {}) const;
};

// First every wired node, enabled or not, whose polled address the file holds
// as a text that is no number (UnreadAddresses; 336, 337), the message naming
// the node with the text and how it was read ("ID_Primary "abc" is no number,
// read as 1"). Then each enabled wired node as the node page checks it (Check_Node_Fields), the
// description of each enabled wireless node as its page does, its stored
// manufacturer, address, version and device type as numbers of their fields
// (1257..1260; read as the compile reads them, wirelessField: older scans'
// signed addresses pass, and an empty text is the default 0), its key use 0 or 1
// (KeyUseEntry) and its key bytes while key use is on, then each enabled
// node's stored list values (nodeFieldFault: Node_State and Ident_Num 0 or
// 1, Node_ID_Type, Var_List_Type, MBus_Type of their lists), and each of its
// enabled variables as the variable page does (Controllo_Dati_New_Var's
// rules under the node's Var_List_Type): the first refusal in file order.
std::optional<NetworkFault> Check_Network_Rows(int productType, const MBusNetwork &nodes);
// The rows (Check_Network_Rows), then enabled nodes that read one meter,
// the first pair in file order.
std::optional<NetworkFault> Check_Network_Nodes(int productType, const MBusNetwork &nodes);
// Object names that repeat, compared as a client that trims sees them stored
// in nameLength characters (objectNameKey: "Energy" and "Energy " are one
// name): every name an object of the network
// may take (an enabled node with an enabled variable gives "NS_" and "IN_"
// plus its description when its Node_State or Ident_Num is 1 or 129, the
// values the compile serves, and each enabled variable its description) and
// the command objects' names. Names of an empty key are not compared. A name with a
// character the device does not store as typed is refused first
// (core::ObjectNameEntry, the place and the name).
std::optional<NetworkFault> Check_Object_Names(const MBusNetwork &nodes, int nameLength);
// The editor's OK over the network: the nodes, then the names. The compile
// runs it too, so a file the editor would refuse never reaches the device.
std::optional<NetworkFault> Check_Network(int productType, const MBusNetwork &nodes, int nameLength);

// The entry refusing a wireless node's stored key use other than 0 or 1.
constexpr int KeyUseEntry = 1643;

// The entry refusing a VIF text longer than MaxVifAsciiLength.
constexpr int VifAsciiTooLong = 1520;
// The subunit a variable record holds (one byte), and the entry refusing a
// higher one (a record of nine or more DIFEs).
constexpr int MaxSubunit = 255;
constexpr int SubunitTooHigh = 1595;
// The Dimension a record of no data (data field 0) is stored with, and the
// entry refusing it enabled: the converter would ask the meter for a value
// it does not send.
constexpr int NoDataDimension = 255;
constexpr int NoDataEnabled = 1597;

// The variable check under the node's Var_List_Type (selectsByPosition):
// entries 327 to 335, VifAsciiTooLong for a longer text of Type of Data
// "VIF is in ASCII" and VifTextCharacterEntry for one holding a character
// above U+00FF, SubunitTooHigh and NoDataEnabled; a description (the
// object's name) with a character the device does not store as typed,
// core::ObjectNameEntry, and an enabled variable's blank one,
// core::NamelessObjectEntry. The position is checked only where it is shown, in
// the "By Position" layout. Then a list value none of its list offers
// (variableFieldFault over the record the page makes), and last an enabled
// variable that gives no object in an image of the model's compile
// (variableWithoutObject). Picks of -1 are resolved first (resolveVarPicks).
std::optional<int> Controllo_Dati_New_Var(int productType, const VarEntry &entry, int varListType);

// The variable page's fields as the check reads them: its texts as whole
// numbers (nothing for a text that holds none), its picks as positions. The
// page parses its texts into these; a stored variable gives its numbers as
// they stand.
struct VarValues
{
    QString description;
    bool enable = true;
    qint64 unit = 0;
    int typeOfData = 0;
    qsizetype vifAsciiLength = 0;
    bool vifAsciiWide = false; // a character above U+00FF
    int dimension = 0;
    int vife = 0;
    int dataType = 0;
    int postOperation = 0;
    std::optional<qint64> storageNumber;
    std::optional<qint64> tariff;
    std::optional<qint64> length;
    std::optional<qint64> position;
    std::optional<qint64> engUnit;
};
VarValues varValues(const VarEntry &entry);
VarValues varValues(const TVariabile &var);
// The rules of Controllo_Dati_New_Var over those values: the one rule for
// the page, and for the network's check over the stored variables.
std::optional<int> Check_Var_Values(const VarValues &values, int varListType);
// A page's refusal as the window shows it: the entry's text, and for
// core::ObjectNameEntry the description and its character.
QString pageMessage(const core::LanguageTable &lang, int entry, const QString &description);

// VIFE positions for which Type of Data 19 allows a post operation.
bool Check_VIFE_PostOpe(int vife);

// Replaces each -1 pick by the stored value (stored may be null: 0), so a
// value outside its list (a scanned Type 65535, VIFE 137 or subunit 12) is
// kept when the user picked nothing there.
void resolveVarPicks(VarEntry &entry, const TVariabile *stored);
// The same for the node page's lists, from the node it shows.
void resolveNodePicks(NodeEntry &entry, const TNodo *shown);

// The records made from checked (and resolved) pages. A node keeps base's
// variables when base is given; an address edit that no check covers keeps
// its text when it is no number (addressFromText). A page shows a node's
// address texts as stored.
TNodo nodeFromEntry(int productType, const NodeEntry &entry, const TNodo *base = nullptr);
TVariabile variableFromEntry(const VarEntry &entry);
// The pages showing a record.
NodeEntry entryFromNode(const TNodo &node);
VarEntry entryFromVariable(const TVariabile &var);

// A wireless meter's address and manufacturer as the scan list and the EDE
// file show them: the address as eight hexadecimal digits ("12345678" for
// 305419896), the manufacturer as its three letters ("ELS" for 5523). A
// stored address that is no number is shown as stored; a manufacturer that is
// none shows nothing.
QString wirelessAddressText(const QString &stored);
QString wirelessManufacturerText(const QString &stored);

// Tree texts. A node shows the given address text (the chosen edit as typed)
// or, for a wireless node of model 21, its meter's address and manufacturer
// as the scan list shows them.
QString nodeTreeText(int productType, const TNodo &node, const QString &addressText);
QString nodeTreeText(int productType, const TNodo &node);
QString variableTreeText(const TVariabile &var);

} // namespace mbus
