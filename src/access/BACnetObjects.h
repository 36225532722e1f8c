#pragma once
// The BACnet object tables ("BACnet in Read" and "BACnet in Write"): the
// editor of the models with a BACnet object table other than the Modbus
// masters, and the editor of the Modbus master models 0 and 3.

#include "access/EditorDesc.h"
#include "core/ParGenView.h"

namespace access {

namespace BACnetObj {
enum Column { Col_N = 0, Col_Data_Type = 1, Col_Eng_Unit = 2, Col_Position = 3, Col_Bit = 4,
              Col_Length = 5 };
// The Swap column exists only in the editor of the other models; Mnemonic follows it.
constexpr int Col_Swap = 6;
enum Grid { Read = 0, Write = 1 };
constexpr int Rows = 2000;
constexpr int Rows_Short = 1000; // "BACnet description up to 32 chars"
constexpr int ModbusM_Area = 1439;
// A PROFINET data area, each direction: 1 to this many bytes (the converter
// of models 9 and 1002; the gateway's automatic count fills at most this).
constexpr int Profinet_Area = 1439;
}

// Characters of an object name in the converter: 32 with "BACnet description
// up to 32 chars" (long names), else 16. Longer names are cut.
int objectNameLength(bool longNames);
// The same as a reading of ParGen.xml chooses it.
int objectNameLength(const core::ParGenView &pargen);
// An object name as the converter stores it: its first nameLength
// characters, each as its low byte. Names that differ only beyond the cut or
// above U+00FF are one name in the device.
QByteArray storedObjectName(const QString &name, int nameLength);
// The same name as text (each character one of U+0000..U+00FF): equal
// exactly when the stored names are; a name the device stores as typed is
// shared, not copied.
QString storedObjectNameText(const QString &name, int nameLength);
// An object name as a client that trims sees it in the device: the name
// stored in nameLength characters (storedObjectNameText) without the blanks
// and no-break spaces around it (core::nameKey). Two names of one key are one
// name; an empty key is no name. Every check that compares object names
// (the object tables, the M-Bus network, the gateway) compares these keys.
QString objectNameKey(const QString &name, int nameLength);

// True for the models whose object table shows the Swap column.
bool Has_Swap_Column(int productType);

// Object types offered in the type column.
QStringList Read_Object_Types(int productType);
QStringList Write_Object_Types(int productType);

// Editor of the models other than 0 and 3 (file side + "_BACnet_SetAccess.xml").
EditorDesc BACnet_SetAccess_ModSlave_Desc(int productType);
// Editor of the Modbus master models 0 and 3.
EditorDesc BACnet_SetAccess_ModbusM_Desc();

// The byte areas of the two directions (objects read, objects written): from
// ParGen.xml where the model reads them, 1439 for the others. pargen comes
// from the one reader of that file, which holds every key the model reads
// (a missing key: the editor's default); a value that the editor shows but
// its check refuses counts as the area's largest size, which is also the
// editor's default.
struct ObjectAreas
{
    int read = BACnetObj::ModbusM_Area;
    int write = BACnetObj::ModbusM_Area;
};
ObjectAreas BACnet_Object_Areas(const core::ParGenView &pargen, int productType);

// The last byte that an object takes: a bit row its position's byte, any
// other row its Length bytes from its position.
qint64 objectLastByte(qint64 position, qint64 length, bool bitRow);

// Area sizes, table size and shape at opening, from ParGen.xml where the
// model reads it (pargen: as the one reader of that file gives it).
void Prepare_BACnet_ModSlave(const core::ParGenView &pargen, int productType, OpenSetup &setup);
void Prepare_BACnet_ModbusM(const core::ParGenView &pargen, int productType, OpenSetup &setup);

// Each also refuses a name (Mnemonic) that the converter does not store as
// typed (core::unstorableNameCharacter), and an object name (as the
// converter holds it) that another object of either table already has.
std::optional<CheckError> Check_BACnet_ModSlave(const CheckInput &input);
std::optional<CheckError> Check_BACnet_ModbusM(const CheckInput &input);

// Every table holds a row's Length to its type's lengths, one table of
// types for both editors' checks (and so for the compile) and the automatic
// length; a bit row (binary types) is placed by its start bit.

// Length that an object type must have in the Modbus masters' write table:
// its automatic length (4, 8 or 1 by type), -1 for a string type (1 to 50
// bytes), 0 for any other text.
int CheckLengthData(const QString &BACnet_Object_Type);

// Length set when an object type is picked in the write table (one of the
// type's lengths); nothing for a type without an automatic length.
std::optional<QString> Auto_Length(const QString &objectType, bool characterString);

} // namespace access
