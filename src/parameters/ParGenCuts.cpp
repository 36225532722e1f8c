/*
 * Compares the sizes that a set of edited fields would set with the files already stored, so that
 * what no longer fits can be named before saving. For objects, the stored parameters and the
 * edited ones are both turned into documents, and the object table is checked under the areas of
 * each. For DMX, the row count of the defaults file is compared with the new channel count, and a
 * shortened document is handed back to the caller. The question text depends on which of the two
 * findings apply.
 */
#include "parameters/ParGenCuts.h"

#include "access/BACnetObjects.h"
#include "access/CheckedTables.h"
#include "access/DMXDefVal.h"
#include "access/TableFile.h"
#include "core/LanguageTable.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"
#include "parameters/ParGenFile.h"

namespace parameters {

std::optional<QString> firstObjectOutside(const core::ProjectPaths &paths, int model, const ParGenValues &fields,
                                          const core::LanguageTable &lang)
{
    // Only an area made smaller can leave out an object that fits today.
    const core::XmlDocument stored = shownParGen(paths.File_ParGen, model);
    const core::XmlDocument next = buildParGen(fields, model);
    const access::ObjectAreas before = access::BACnet_Object_Areas(core::ParGenView(stored.root()), model);
    const access::ObjectAreas after = access::BACnet_Object_Areas(core::ParGenView(next.root()), model);
    // One smaller area is enough to go on: read 100 to 120 with write 100 to 80 is still checked.
    if (after.read >= before.read && after.write >= before.write)
        return std::nullopt;
    const access::EditorDesc desc = access::BACnet_SetAccess_ModSlave_Desc(model);
    const QString path = desc.path(paths);
    QString error;
    // The table as its editor opens it with the file on disk.
    access::OpenSetup setup = access::openSetup(desc, core::ParGenView(stored.root()), model);
    // First pass, under the stored areas. A table refused here already had its fault, so the new
    // parameters must not be blamed for it.
    const std::optional<access::CheckedTables> read = access::checkedTables(desc, path, setup, model, lang, &error);
    if (!read || !read->exists)
        return std::nullopt;
    // Between the passes the code changes just these two limits, so a refusal in the second pass
    // comes from the smaller areas.
    setup.limits.NByte_IN = after.read;
    setup.limits.NByte_OUT = after.write;
    if (access::checkedTables(desc, path, setup, model, lang, &error))
        return std::nullopt;
    return error;
}

std::optional<DmxDefaultsCut> dmxDefaultsBeyond(const core::ProjectPaths &paths, int model,
                                                const ParGenValues &fields)
{
    if (model != 18)
        return std::nullopt;
    const access::EditorDesc &desc = access::DMX_DefVal_Desc();
    const int channels = core::parseInt(fields.value(QLatin1String(core::pargen::DMX_Num_Channels)), 0);
    // Zero also stands for a count that is no number, so such a field reports no cut.
    if (channels <= 0)
        return std::nullopt;
    access::TableData table = access::openTable(desc.grids.first(), channels);
    const access::TableReadResult read = access::readTableFile(desc, desc.path(paths), {&table});
    const int stored = read.rowsInFile.value(0);
    // With 512 rows stored and 100 channels the result is {512, 100, document}; 512 rows against
    // 512 channels cut nothing.
    if (read.status != core::XmlDocument::LoadStatus::Ok || stored <= channels)
        return std::nullopt;
    return DmxDefaultsCut{stored, channels, access::buildTableDocument(desc, model, {&table})};
}

QString leftOutQuestion(const core::LanguageTable &lang, bool objectOutside, bool dmxCut)
{
    // Call this with at least one flag set: with both false the object question at the end would
    // be returned.
    if (objectOutside && dmxCut)
        return lang.text(1608);
    if (dmxCut)
        return lang.textOr(1658, QStringLiteral("These communication parameters leave out what is named below: DMX "
                                                "channel defaults beyond the channel count are removed. Save them "
                                                "all the same?"));
    return lang.textOr(1657, QStringLiteral("These communication parameters leave out what is named below: an object "
                                            "outside its data area stops Update Device until it is moved. Save "
                                            "them all the same?"));
}

} // namespace parameters
