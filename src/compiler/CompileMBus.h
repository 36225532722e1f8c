#pragma once
// Compile paths of the M-Bus converters: models 1 and 20 (the combined
// image, then the classic image) and model 21 (the combined image).

#include "compiler/BacnetObjects.h"
#include "compiler/CompilePath.h"
#include "compiler/MBusTables.h"

namespace compiler {

// Object records per image (the reset objects included), by name length.
inline int mbusObjectLimit(bool longNames) { return longNames ? 1024 : 2048; }

// Build_MBus_Objects: the objects of the lists' nodes, each group going
// through the lists in order, then the four reset objects; kind chooses the
// rules (Combined serves VIFE 126 to 146). Stops the compile when the records
// do not fit the table.
void Build_MBus_Objects(BacnetObjectTable &objects, const std::vector<const MBusNodeList *> &lists,
                        MBusReaderKind kind);

// Count_MBus_Objects: analog, date and time, integer and text objects of the
// lists, not held to any limit.
int Count_MBus_Objects(const std::vector<const MBusNodeList *> &lists, MBusReaderKind kind);

// The MS/TP bank's line parameters (models 1 and 20 on MS/TP) as rules; the
// node count (8) and the object counts (10 to 41, 62) follow them.
const ParamReader &mstpLineReader();

// The parameter readers of models 1 and 20 (block D, the wired trailer, then
// block A on BACnet/IP or the MS/TP line parameters) and of model 21 (block
// D, the wired trailer).
std::vector<const ParamReader *> mbusReaders(int productType, int bacnetType);

// Compile_MBus_Classic: bank1.bin (classic bank 1 or the MS/TP bank), for
// BACnet/IP bank2.bin (the object bank) and for model 20 bank3.bin (the
// merged bank).
std::vector<BankFile> Compile_MBus_Classic(const CompileJob &job);

// The combined wired and wireless image, and the wireless table block it
// holds (bank2.bin of model 20 on MS/TP).
struct CombinedImage
{
    QByteArray image;
    QByteArray wirelessBlock;
};

// Compile_wMBus: objects, wireless table, device table, block D and wired
// table at their fixed offsets. A table beyond its block stops the compile
// with the converter's own text, the wireless one first.
CombinedImage Compile_wMBus(const CompileJob &job);

// Compile_MBus, models 1 and 20: the combined image as bank3.bin unless the
// merged bank takes its place, then the classic image.
std::vector<BankFile> Compile_MBus(const CompileJob &job);

// Model 21: the combined image as bank1.bin, and bank_T.bin.
std::vector<BankFile> Compile_wMBus_Banks(const CompileJob &job);

// Merge_Banks_20: classic bank 1, 0 bytes up to 0xF800, the object bank.
QByteArray Merge_Banks_20(const QByteArray &bank1, const QByteArray &objectBank);

} // namespace compiler
