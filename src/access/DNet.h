#pragma once
// The DeviceNet network table (DNETM_Net.xml): up to 64 slaves, each with its
// node ID, the bytes it sends (IN) and receives (OUT) and a mnemonic. The
// offsets editor reads the same file through readDNetNetwork, under the same
// rules.

#include "access/EditorDesc.h"

namespace access {

namespace DNet {
enum Column { Col_N = 0, Col_ID = 1, Col_NB_IN = 2, Col_NB_OUT = 3, Col_Mnemonic = 4 };
constexpr int Rows = 64;
}

// The editor's description (window, grid, file layout, version rule, check).
const EditorDesc &DNet_Desc();

// Rows up to the first empty ID (a cell of blanks is a row): ID 0..63,
// N BYTE IN and N BYTE OUT 0..65535.
std::optional<CheckError> Check_DNet(const CheckInput &input);

// DNETM_Net.xml as the windows that follow the network read it: the cell
// texts of each row (ID, NB_IN, NB_OUT, Mnemonic), or the reason the file
// cannot serve.
struct DNetNetwork
{
    QVector<QStringList> rows;
    QString failure; // empty: the rows are usable
};

// A missing file gives no rows. The file must read, hold at most 64 rows and
// every row must pass the table's check; otherwise failure names the file
// and the first fault, with the table's own message.
DNetNetwork readDNetNetwork(const QString &path, const core::LanguageTable &lang);

} // namespace access
