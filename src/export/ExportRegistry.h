#pragma once
// The one list of exports: each kind, the main window's command that runs it
// and its writer. Adding an export is a writer in a file pair of its own and
// its function in the kind's row of ExportRegistry.cpp; the commands in
// export/ui find it there.

#include "core/AppContext.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace compiler {
struct CompileResult;
struct ReadFiles;
}

namespace exports {

enum class ExportKind {
    Objects_Map,   // BACnet objects map
    EDE_File,      // BACnet EDE file
    Register_Map,  // register map of the gateway edition
    EDS_File,      // CANopen EDS file
    GSD_File,      // PROFIBUS GSD file
    GSDML_File,    // PROFINET GSDML file
    MIB_File,      // SNMP MIB file
};

// What a writer is handed. Writers never read the clock: files that carry a
// date take it from now, so that a test can fix it.
struct ExportJob
{
    const core::AppContext &ctx;
    QDateTime now;      // local time of the export
    QString fileName;   // final: the command has already asked about replacing it
    // The compile the command ran before asking for the name; null: the
    // writer compiles the project itself.
    const compiler::CompileResult *compiled = nullptr;
    // The file's bytes the command made before asking for the name; null:
    // the writer makes them.
    const QByteArray *content = nullptr;
    // The writer's inputs as the command read them (readsInputs), which the
    // compile shared; null: the writer reads them.
    const compiler::ReadFiles *inputs = nullptr;
};

// Writes one output file whole; false with a message when it cannot.
using FileWriter = std::function<bool(const ExportJob &job, QString *error)>;
// The bytes of one output file, made from everything of the job but its
// file name; nothing, with a message, when an input or the compile refuses
// the project.
using ContentMaker = std::optional<QByteArray> (*)(const ExportJob &job, QString *error);
// Writes the job's content, or the bytes make gives, to the job's file,
// replacing it whole; on failure the old file stays as it was.
bool writeExport(const ExportJob &job, ContentMaker make, QString *error);
// Gives the time handed to the writers; the commands use the local time.
using Clock = std::function<QDateTime()>;
QDateTime localTime();

struct ExportEntry
{
    ExportKind kind;
    const char *command;                          // the main window's command name
    bool (*write)(const ExportJob &, QString *);  // null while the writer is not built
    ContentMaker content;                         // the writer's bytes; null with it
    // How many objects the file lists of that compile; null for a file that
    // lists no objects. A project with none is not exported.
    std::size_t (*describedObjects)(const compiler::CompileResult &, int productType);
    // Reads what the writer reads besides the compile, as the writer reads
    // it, into the files the compile then takes; false with the writer's
    // message. Null when it reads nothing else.
    bool (*readsInputs)(const core::AppContext &, compiler::ReadFiles &inputs, QString *error);
};

// Every kind once, in the order of the enumeration.
const std::vector<ExportEntry> &exportEntries();
const ExportEntry &exportEntry(ExportKind kind);
// The inputs of the job's writer of that kind: those the job carries, else
// read now into own; null, with the message, when they cannot be read.
const compiler::ReadFiles *jobInputs(const ExportJob &job, ExportKind kind, compiler::ReadFiles &own,
                                     QString *error);
// The writer of a kind; empty while it is not built.
FileWriter registeredWriter(ExportKind kind);

} // namespace exports
