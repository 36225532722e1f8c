#pragma once
// The one list of exports: each kind, the main window's command that runs it
// and its writer. Adding an export is a writer in a file pair of its own and
// its function in the kind's row of ExportRegistry.cpp; the commands in
// export/ui find it there.

#include "core/AppContext.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace compiler {
struct CompileResult;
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
};

// Writes one output file whole; false with a message when it cannot.
using FileWriter = std::function<bool(const ExportJob &job, QString *error)>;
// Gives the time handed to the writers; the commands use the local time.
using Clock = std::function<QDateTime()>;
QDateTime localTime();

struct ExportEntry
{
    ExportKind kind;
    const char *command;                          // the main window's command name
    bool (*write)(const ExportJob &, QString *);  // null while the writer is not built
    // How many objects the file lists of that compile; null for a file that
    // lists no objects. A project with none is not exported.
    std::size_t (*describedObjects)(const compiler::CompileResult &, int productType);
    // Reads what the writer reads besides the compile, as the writer reads
    // it; false with the writer's message. Null when it reads nothing else.
    bool (*readsInputs)(const core::AppContext &, QString *error);
};

// Every kind once, in the order of the enumeration.
const std::vector<ExportEntry> &exportEntries();
const ExportEntry &exportEntry(ExportKind kind);
// The writer of a kind; empty while it is not built.
FileWriter registeredWriter(ExportKind kind);

} // namespace exports
