#pragma once
// What the Ethernet update hands the external updater: the parameter file
// Ethernet_Update.xml for the models whose updater reads one, or the
// argument list of the model's own "TCP_" updater.

#include "core/ProjectPaths.h"
#include "core/XmlDocument.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace core { class LanguageTable; }

namespace compiler {

struct UpdateOptions
{
    bool firmware = true;          // CB_Firmware
    bool readFirmware = true;      // CB_Read_Firm
    bool configuration = true;     // CB_Conf
    bool readConfiguration = true; // CB_Read_Conf
};

// Splits a dotted address into four parts (each trimmed); true when there
// are four parts and each is an integer 0..255.
bool Valid_IP(const QString &IP, QString &ip1, QString &ip2, QString &ip3, QString &ip4);

// The address of four parts as "a.b.c.d" in decimal, nothing when a part is
// not an integer 0..255.
std::optional<QString> normalisedAddress(const QString &ip1, const QString &ip2, const QString &ip3,
                                         const QString &ip4);

// The four option words: FW/NO, FR/NO, PW/NO, PR/NO.
QStringList optionWords(const UpdateOptions &options);

enum class UpdatePath {
    None,               // the model has no updater
    ParameterFile,      // Ethernet_Update.xml, then Ethernet_Update.exe
    ParameterFile311,   // the model-1 form of the file, then Ethernet_Update.exe
    CommandLineBank,    // the model's TCP_ updater with image, bank1.bin and BACnet type
    CommandLineBinDir,  // the model's TCP_ updater with image and the bin directory
};

UpdatePath updatePath(int productType);

// The five-digit number in the model's firmware image and updater names.
QString firmwareNumber(int productType);

// Where the updater lies: Exe_Dir/Ethernet_Update.exe or Exe_Dir/TCP_..._Update.exe;
// empty for a model without one.
QString updaterProgram(int productType, const QString &exeDir);

// The arguments of a TCP_ updater: the address, "2007", the four option
// words, the firmware image, bank1.bin (or the bin directory) and, with the
// bank, the BACnet type. Empty for the parameter-file models.
QStringList updaterArguments(int productType, int bacnetType, const QString &address,
                             const UpdateOptions &options, const core::ProjectPaths &paths);

// The options as sent: a model whose configuration is not compiled here
// (no compile path) sends no configuration and reads none back.
UpdateOptions sentOptions(int productType, const UpdateOptions &options);

// True when the update writes something to the device (firmware, or a
// configuration the model compiles); an update that writes nothing starts
// no updater.
bool writesSomething(int productType, const UpdateOptions &options);

// The firmware images that an Ethernet update with these options hands the
// updater (none without the firmware option).
QStringList firmwareImages(int productType, const UpdateOptions &options, const core::ProjectPaths &paths);

// The refusal of an update whose firmware images are not all there: the
// lead text, then each missing image on a line of its own; empty when every
// image is there.
QString missingImagesMessage(const QString &lead, const QStringList &images);

// The parameter file's path: Exe_Dir/Ethernet_Update.xml.
QString parameterFilePath(const QString &exeDir);

// Compile_XML_Parameter and Compile_XML_Parameter_311: the parameter file's
// document for the model (reads ParGen.xml and M_Bus_Custom_DV.xml where the
// model needs them; missing or broken values of the device list give their
// defaults). ParGen.xml is read as the compile reads it (checkedParGen): a
// file the communication editor refuses throws CompileError. The gateway
// edition (models 1001 to 1003) sends the protection code of the converter
// its device list stores, read once as the configuration window reads it
// (mbus::storedConverter; a missing or unreadable list gives the first
// converter's code); an index outside 0..4 gives no file and the refusal:
// entry 1587, then the stored index in quotes.
std::optional<core::XmlDocument> Compile_XML_Parameter(int productType, int bacnetType, const QString &address,
                                                       const UpdateOptions &options, const core::ProjectPaths &paths,
                                                       const core::LanguageTable &lang, QString *refusal = nullptr);
core::XmlDocument Compile_XML_Parameter_311(const QString &address, const UpdateOptions &options,
                                            const core::ProjectPaths &paths);

} // namespace compiler
