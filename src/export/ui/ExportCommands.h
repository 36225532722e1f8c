#pragma once
// The export commands of the main window: each runs its save dialog, turns
// the chosen name into the output name, asks before replacing a file and
// calls its writer. The main window owns one ExportCommands, hands it the
// writers and calls the command of the button pressed.

#include "core/AppContext.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace exports {

// Writes one output file whole; false with a message when it cannot. The
// file name is final: the command has already asked about replacing it.
using FileWriter = std::function<bool(const core::AppContext &ctx, const QString &fileName, QString *error)>;

// The writers that the commands call besides the objects map. A command whose
// writer is not set says so in an error box after its dialogs.
struct ExportWriters
{
    FileWriter Build_EDE_File;       // BACnet EDE file
    FileWriter Write_Register_Map;   // register map of the gateway edition
    FileWriter Write_EDS_File;       // CANopen EDS file
    FileWriter Write_GSD_File;       // PROFIBUS GSD file; reads ParGen.xml itself
    FileWriter Write_GSDML_File;     // PROFINET GSDML file, template by model
    FileWriter Write_MIB_File;       // SNMP MIB file with its trap descriptions
    // The GSDML file-name dialog: the bare file name on OK, nothing otherwise.
    std::function<std::optional<QString>(QWidget *parent)> Ask_GSDML_File_Name;
};

class ExportCommands
{
public:
    explicit ExportCommands(core::AppContext &ctx) : m_ctx(ctx) {}

    ExportWriters writers;

    // CSV exports: save dialog, ".csv" rule, Yes/No/Cancel question.
    void BACnet_Objects_Map(QWidget *parent);
    void BACnet_EDE_File(QWidget *parent);
    void PROFINET_Map_339(QWidget *parent);
    // EDS: the name as chosen, no question.
    void Build_EDS_File(QWidget *parent);
    // GSD: needs ParGen.xml; ".gsd" rule; Yes/No question.
    void Build_GSD_File(QWidget *parent);
    // GSDML: file-name dialog, then Build_GSDML_File.
    void PROFINET_XML(QWidget *parent);
    void Build_GSDML_File(QWidget *parent, const QString &Name_File_XML);
    // MIB: the name as chosen; Yes/No question.
    void Build_MIB_File(QWidget *parent);

private:
    bool projectOpen(QWidget *parent) const;
    // The project is open and the export's writer is built; says why not.
    bool canExport(QWidget *parent, bool writerPresent) const;
    // The save dialog starts in the project directory with the last name chosen.
    QString askSaveName(QWidget *parent, QString &lastName, const QString &filter,
                        const QString &defaultSuffix = QString()) const;
    void csvExport(QWidget *parent, const FileWriter &writer);
    void runWriter(QWidget *parent, const FileWriter &writer, const QString &fileName) const;

    core::AppContext &m_ctx;
    // The last name chosen in each of the main window's save dialogs.
    QString m_SD1_FileName;
    QString m_SaveEDS_FileName;
    QString m_SaveMIB_FileName;
};

} // namespace exports
