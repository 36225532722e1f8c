#pragma once
// What the M-Bus network editor checks and stores, without its window: the
// node and variable pages as entered texts and picks, the checks over them
// and the network, and the records made from them.

#include "mbus/MBusNetwork.h"

#include <QString>
#include <array>
#include <optional>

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
};

// A node with Enable cleared passes unchecked. A wireless node of model 21:
// manufacturer 1257, address 1258, version 1259, device type 1260, and with
// Key Enable the key bytes 1261..1276. Otherwise the chosen address (336,
// 337), then Check_Node_ID. Returns the entry of the first failure.
std::optional<int> Controllo_Dati_New_Nodo(int productType, const NodeEntry &entry,
                                           const MBusNetwork &nodes, const MBusSelection &selection);

// The editor's duplicate test, blind to the address type: every node's
// identifying address (secondary when its Node_ID_Type is 1, else primary),
// model 21's wireless nodes skipped. The selected node is skipped while it is
// modified and compared (339) while one of its variables is selected; any
// other equal node gives 340.
std::optional<int> Check_Node_ID(int productType, qint64 id, const MBusNetwork &nodes,
                                 const MBusSelection &selection);

// The new-node dialog's duplicate test: a node whose identifying address
// equals id and whose Node_ID_Type equals idType gives 338; model 21's
// wireless nodes are skipped, as Check_Node_ID skips them.
std::optional<int> Check_Node_ID2(int productType, qint64 id, int idType, const MBusNetwork &nodes);

// The entry refusing a VIF text longer than MaxVifAsciiLength.
constexpr int VifAsciiTooLong = 1520;

// The variable check under the node's Var_List_Type (selectsByPosition):
// entries 327 to 335, and VifAsciiTooLong for a longer text of Type of Data
// "VIF is in ASCII". The position is checked only where it is shown, in the
// "By Position" layout. Picks of -1 are resolved first (resolveVarPicks).
std::optional<int> Controllo_Dati_New_Var(const VarEntry &entry, int varListType);

// VIFE positions for which Type of Data 19 allows a post operation.
bool Check_VIFE_PostOpe(int vife);

// An address edit that no check covers: its number when it holds an
// integer, else 1 (the reader's default).
qint32 uncheckedAddress(const QString &text);

// Replaces each -1 pick by the stored value (stored may be null: 0), so a
// value outside its list (a scanned Type 65535, VIFE 137 or subunit 12) is
// kept when the user picked nothing there.
void resolveVarPicks(VarEntry &entry, const TVariabile *stored);
// The same for the node page's lists, from the node it shows.
void resolveNodePicks(NodeEntry &entry, const TNodo *shown);

// The records made from checked (and resolved) pages. A node keeps base's
// variables when base is given.
TNodo nodeFromEntry(int productType, const NodeEntry &entry, const TNodo *base = nullptr);
TVariabile variableFromEntry(const VarEntry &entry);
// The pages showing a record.
NodeEntry entryFromNode(const TNodo &node);
VarEntry entryFromVariable(const TVariabile &var);

// Tree texts. A node shows the given address text (the chosen edit as typed)
// or, for a wireless node of model 21, its wireless address.
QString nodeTreeText(int productType, const TNodo &node, const QString &addressText);
QString nodeTreeText(int productType, const TNodo &node);
QString variableTreeText(const TVariabile &var);

} // namespace mbus
