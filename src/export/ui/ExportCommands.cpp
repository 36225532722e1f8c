/*
 * Takes the export commands along one shared path: canExport, compileFirst, a name from the user,
 * mayWrite and runWriter, with an early return wherever a step fails or is cancelled. The commands
 * differ in how the name is obtained and adjusted and in the question asked before replacing a
 * file. compileFirst gathers inputs, compile result, bytes and time in one Prepared, and runWriter
 * hands those same objects to the writer, so the writer works from what was checked before the
 * dialogs.
 */
#include "export/ui/ExportCommands.h"

#include "compiler/ReadFiles.h"
#include "core/TextRules.h"
#include "export/CompiledProject.h"
#include "export/ExportRules.h"
#include "export/UBACnet_Objects_Map.h"
#include "platform/ui/DialogService.h"

#include <QFileInfo>
#include <map>

namespace exports {

// ExportJob receives pointers to these members, so a Prepared has to outlive the writer's call;
// the commands keep it as a local until then.
struct ExportCommands::Prepared
{
    compiler::ReadFiles inputs;
    compiler::CompileResult compiled;
    // Stays empty for a kind whose registry entry has no content function.
    QByteArray content;
    QDateTime now;
};

namespace {

platform::DialogService &dialogs()
{
    return platform::DialogService::instance();
}

} // namespace

ExportCommands::ExportCommands(core::AppContext &ctx) : m_ctx(ctx)
{
    // An empty function stored here counts as no writer, just as a missing entry does; hasWriter
    // tests both.
    for (const ExportEntry &e : exportEntries())
        writers[e.kind] = registeredWriter(e.kind);
}

bool ExportCommands::run(const QString &command, QWidget *parent)
{
    using Command = void (ExportCommands::*)(QWidget *);
    // Each kind in the registry needs a line here: at() below throws std::out_of_range for a kind
    // the map lacks.
    static const std::map<ExportKind, Command> commands = {
        {ExportKind::Objects_Map, &ExportCommands::BACnet_Objects_Map},
        {ExportKind::EDE_File, &ExportCommands::BACnet_EDE_File},
        {ExportKind::Register_Map, &ExportCommands::PROFINET_Map_339},
        {ExportKind::EDS_File, &ExportCommands::Build_EDS_File},
        {ExportKind::GSD_File, &ExportCommands::Build_GSD_File},
        {ExportKind::GSDML_File, &ExportCommands::PROFINET_XML},
        {ExportKind::MIB_File, &ExportCommands::Build_MIB_File},
    };
    for (const ExportEntry &e : exportEntries()) {
        if (command == QLatin1String(e.command)) {
            (this->*commands.at(e.kind))(parent);
            return true;
        }
    }
    return false;
}

bool ExportCommands::hasWriter(ExportKind kind) const
{
    const auto it = writers.find(kind);
    return it != writers.end() && it->second;
}

bool ExportCommands::projectOpen(QWidget *parent) const
{
    if (m_ctx.paths.isProjectOpen())
        return true;
    dialogs().error(parent, m_ctx.noConfigurationOpen());
    return false;
}

QString ExportCommands::askSaveName(QWidget *parent, QString &lastName, const QString &filter,
                                    const QString &defaultSuffix) const
{
    // Only the file name of the last choice is reused, not its folder: after D:/out/a.csv, with
    // the project in C:/p, the dialog starts at C:/p/a.csv. A cancelled dialog gives an empty text
    // and leaves lastName as it was.
    QString start = m_ctx.paths.Project_Dir;
    if (!lastName.isEmpty())
        start += QLatin1Char('/') + QFileInfo(lastName).fileName();
    const QString chosen = dialogs().saveFileName(parent, QString(), start, filter, defaultSuffix);
    if (!chosen.isEmpty())
        lastName = chosen;
    return chosen;
}

bool ExportCommands::canExport(QWidget *parent, ExportKind kind, bool hookPresent) const
{
    if (!projectOpen(parent))
        return false;
    // Say so before any dialog rather than after the user has chosen a file.
    const bool present = hasWriter(kind) && hookPresent;
    if (!present)
        dialogs().error(parent, QStringLiteral("Error! This export is not available in this build."));
    return present;
}

bool ExportCommands::mayWrite(QWidget *parent, const QString &fileName, int question) const
{
    if (!QFileInfo::exists(fileName))
        return true;
    // Yes replaces a file the user may have edited: a habitual Return or
    // Escape keeps it.
    return dialogs().confirmDrop(parent, m_ctx.lang(question));
}

std::optional<ExportCommands::Prepared> ExportCommands::compileFirst(QWidget *parent, ExportKind kind) const
{
    const ExportEntry &entry = exportEntry(kind);
    Prepared prepared;
    // Read once, so that the bytes made here and the writer's job carry the same time.
    prepared.now = clock();
    QString error;
    // The inputs come first because the compile works on them; if reading them fails, the compile
    // is not run and the message shown is the reader's. A kind without readsInputs compiles with
    // the inputs as constructed.
    if ((entry.readsInputs && !entry.readsInputs(m_ctx, prepared.inputs, &error))
        || !compileProject(m_ctx, prepared.inputs, prepared.compiled, &error)) {
        dialogs().error(parent, error);
        return std::nullopt;
    }
    // A count of 0 is told as information, not as an error; a kind without this function is not
    // tested.
    if (entry.describedObjects && entry.describedObjects(prepared.compiled, m_ctx.Product_Type) == 0) {
        dialogs().information(parent, m_ctx.lang(1618));
        return std::nullopt;
    }
    // Every other input the file needs refuses it now too, not after the name.
    if (entry.content) {
        // The file name is still empty here because the user has not been asked yet, so a content
        // function must not depend on it.
        std::optional<QByteArray> content =
                entry.content(ExportJob{m_ctx, prepared.now, QString(), &prepared.compiled, nullptr, &prepared.inputs},
                              &error);
        if (!content) {
            dialogs().error(parent, error);
            return std::nullopt;
        }
        prepared.content = std::move(*content);
    }
    return prepared;
}

void ExportCommands::runWriter(QWidget *parent, ExportKind kind, const QString &fileName,
                               const Prepared &prepared) const
{
    QString error;
    // Null tells the writer that no bytes were prepared, which an empty array could not tell apart
    // from an empty file.
    const QByteArray *content = exportEntry(kind).content ? &prepared.content : nullptr;
    // at() throws for a kind without an entry; the commands pass canExport first, which checks for
    // the writer.
    if (!writers.at(kind)(ExportJob{m_ctx, prepared.now, fileName, &prepared.compiled, content, &prepared.inputs},
                          &error)) {
        dialogs().error(parent, error);
        return;
    }
    // What the compile told, as "Update Device" tells it.
    for (const compiler::CompileNotice &notice : prepared.compiled.notices)
        dialogs().information(parent, notice.text(m_ctx.Language_Table));
}

void ExportCommands::csvExport(QWidget *parent, ExportKind kind)
{
    const std::optional<Prepared> prepared = compileFirst(parent, kind);
    if (!prepared)
        return;
    // The three CSV commands share this remembered name, so a name chosen in one is offered by the
    // next. It is kept as chosen, before csvExportFileName applies its rule.
    const QString chosen = askSaveName(parent, m_SD1_FileName, csvFilter());
    if (chosen.isEmpty())
        return;
    const QString fileName = csvExportFileName(chosen);
    // The question concerns the final name: where the rule changes the chosen one, the save dialog
    // has not seen the file that would be replaced.
    if (mayWrite(parent, fileName, 21))
        runWriter(parent, kind, fileName, *prepared);
}

void ExportCommands::BACnet_Objects_Map(QWidget *parent)
{
    if (!canExport(parent, ExportKind::Objects_Map))
        return;
    // Some models have no objects map: say so rather than ask and write nothing.
    if (objectsMapVariant(m_ctx.Product_Type) == ObjectsMapVariant::None) {
        dialogs().information(parent, m_ctx.lang(1568));
        return;
    }
    csvExport(parent, ExportKind::Objects_Map);
}

void ExportCommands::BACnet_EDE_File(QWidget *parent)
{
    if (canExport(parent, ExportKind::EDE_File))
        csvExport(parent, ExportKind::EDE_File);
}

void ExportCommands::PROFINET_Map_339(QWidget *parent)
{
    if (canExport(parent, ExportKind::Register_Map))
        csvExport(parent, ExportKind::Register_Map);
}

void ExportCommands::Build_EDS_File(QWidget *parent)
{
    if (!canExport(parent, ExportKind::EDS_File))
        return;
    const std::optional<Prepared> prepared = compileFirst(parent, ExportKind::EDS_File);
    if (!prepared)
        return;
    // The dialog is given the suffix, and the name it returns is used as it is, with no rule
    // applied afterwards.
    const QString chosen = askSaveName(parent, m_SaveEDS_FileName, edsFilter(), QStringLiteral("eds"));
    if (!chosen.isEmpty() && mayWrite(parent, chosen, 534))
        runWriter(parent, ExportKind::EDS_File, chosen, *prepared);
}

void ExportCommands::Build_GSD_File(QWidget *parent)
{
    if (!canExport(parent, ExportKind::GSD_File))
        return;
    const std::optional<Prepared> prepared = compileFirst(parent, ExportKind::GSD_File);
    if (!prepared)
        return;
    // A new dialog each time: no name is remembered.
    const QString chosen = dialogs().saveFileName(parent, QString(), m_ctx.paths.Project_Dir, gsdFilter());
    if (chosen.isEmpty())
        return;
    const QString fileName = gsdExportFileName(chosen);
    if (mayWrite(parent, fileName, 534))
        runWriter(parent, ExportKind::GSD_File, fileName, *prepared);
}

void ExportCommands::PROFINET_XML(QWidget *parent)
{
    // Calling an empty std::function throws std::bad_function_call, so the hook is tested here,
    // before the compile and the call below.
    if (!canExport(parent, ExportKind::GSDML_File, bool(Ask_GSDML_File_Name)))
        return;
    const std::optional<Prepared> prepared = compileFirst(parent, ExportKind::GSDML_File);
    if (!prepared)
        return;
    if (const std::optional<QString> bare = Ask_GSDML_File_Name(parent))
        Build_GSDML_File(parent, *bare, *prepared);
}

void ExportCommands::Build_GSDML_File(QWidget *parent, const QString &Name_File_XML, const Prepared &prepared)
{
    // The name, partly typed by the user, becomes the file's name in the
    // chosen directory: it must not lead elsewhere.
    if (!core::isPlainName(Name_File_XML)) {
        dialogs().error(parent, QStringLiteral("Error! File name not valid: %1").arg(Name_File_XML));
        return;
    }
    // The name follows the format's naming rule: only the folder is asked,
    // and the dialog shows the name written there.
    const QString folder = dialogs().folderName(
            parent, m_ctx.Language_Table.textOr(1652, QStringLiteral("Choose the folder for ")) + Name_File_XML,
            m_ctx.paths.Project_Dir);
    if (folder.isEmpty())
        return;
    // The user picked only a folder, so an existing file of this name first comes to light in
    // mayWrite, which needs the joined path.
    const QString fileName = gsdmlExportPath(folder, Name_File_XML);
    if (mayWrite(parent, fileName, 790))
        runWriter(parent, ExportKind::GSDML_File, fileName, prepared);
}

void ExportCommands::Build_MIB_File(QWidget *parent)
{
    if (!canExport(parent, ExportKind::MIB_File))
        return;
    const std::optional<Prepared> prepared = compileFirst(parent, ExportKind::MIB_File);
    if (!prepared)
        return;
    // This remembered name is separate from those of the CSV and EDS commands, so a name chosen
    // for one format is not offered for another.
    const QString chosen = askSaveName(parent, m_SaveMIB_FileName, mibFilter(), QStringLiteral("mib"));
    if (!chosen.isEmpty() && mayWrite(parent, chosen, 1916))
        runWriter(parent, ExportKind::MIB_File, chosen, *prepared);
}

} // namespace exports
