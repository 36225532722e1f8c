#pragma once
// The export commands of the main window: each runs the compile and makes
// the file's bytes first (a project the compile or an input refuses, or one
// without the objects the file lists, is said so before any dialog), then
// its save dialog, turns the chosen name into the output name, asks before
// replacing a file and calls its writer with the local time, that compile
// and those bytes. The writers come from the export
// registry (export/ExportRegistry.h); the main window only runs a command by
// name and hands over the GSDML file-name dialog, which is one of its windows.

#include "compiler/CompileBanks.h"
#include "core/AppContext.h"
#include "export/ExportRegistry.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

class QWidget;

namespace exports {

class ExportCommands
{
public:
    explicit ExportCommands(core::AppContext &ctx);

    // The writer of each kind, taken from the registry; tests replace them.
    // A command whose writer is empty says so in an error box before its dialogs.
    std::map<ExportKind, FileWriter> writers;
    // The time handed to the writers.
    Clock clock = localTime;
    // The GSDML file-name dialog: the bare file name on OK, nothing otherwise.
    std::function<std::optional<QString>(QWidget *parent)> Ask_GSDML_File_Name;

    // Runs the command of that name (a command of the registry); false when
    // there is none.
    bool run(const QString &command, QWidget *parent);

    // CSV exports: save dialog, ".csv" rule, Yes/No/Cancel question.
    void BACnet_Objects_Map(QWidget *parent);
    void BACnet_EDE_File(QWidget *parent);
    void PROFINET_Map_339(QWidget *parent);
    // EDS: the name as chosen; Yes/No question.
    void Build_EDS_File(QWidget *parent);
    // GSD: needs ParGen.xml; ".gsd" rule; Yes/No question.
    void Build_GSD_File(QWidget *parent);
    // GSDML: file-name dialog, then the save dialog.
    void PROFINET_XML(QWidget *parent);
    // MIB: the name as chosen; Yes/No question.
    void Build_MIB_File(QWidget *parent);

private:
    bool projectOpen(QWidget *parent) const;
    bool hasWriter(ExportKind kind) const;
    // The project is open and the export's writer (and hook) are there; says why not.
    bool canExport(QWidget *parent, ExportKind kind, bool hookPresent = true) const;
    // What an export has before its name is asked: its inputs as read once,
    // the compile on them, the file's bytes and the time they carry.
    struct Prepared;
    // Reads the writer's own inputs, compiles the project as "Update
    // Device" does and makes the file's bytes; nothing, after saying why,
    // when an input or the compile refuses the project or the file would
    // list no object.
    std::optional<Prepared> compileFirst(QWidget *parent, ExportKind kind) const;
    void Build_GSDML_File(QWidget *parent, const QString &Name_File_XML, const Prepared &prepared);
    // The save dialog starts in the project directory with the last name chosen.
    QString askSaveName(QWidget *parent, QString &lastName, const QString &filter,
                        const QString &defaultSuffix = QString()) const;
    void csvExport(QWidget *parent, ExportKind kind);
    // No file is replaced unasked: true when the file is not there or the
    // user answers Yes to the question (a language entry). No, which keeps
    // the file, is the default button and Escape's answer.
    bool mayWrite(QWidget *parent, const QString &fileName, int question) const;
    void runWriter(QWidget *parent, ExportKind kind, const QString &fileName, const Prepared &prepared) const;

    core::AppContext &m_ctx;
    // The last name chosen in each of the main window's save dialogs.
    QString m_SD1_FileName;
    QString m_SaveEDS_FileName;
    QString m_SaveMIB_FileName;
};

} // namespace exports
