#pragma once
// What new communication parameters leave outside the sizes they set, found
// before OK saves them: the first object of the object table outside a
// lowered data area, and the DMX channel defaults beyond a lowered channel
// count. Qt Core only.

#include "core/XmlDocument.h"
#include "parameters/ParGenKeys.h"

#include <optional>

namespace core {
class LanguageTable;
struct ProjectPaths;
}

namespace parameters {

// The object check's message (file, group, row, attribute, then its text in
// lang) for the first object that the areas of fields put outside, when the
// object table passes with the areas of the ParGen.xml on disk. Nothing when
// no object leaves its area, the model takes no area from the parameters, or
// the table is refused already (its own editor says why).
std::optional<QString> firstObjectOutside(const core::ProjectPaths &paths, int model, const ParGenValues &fields,
                                          const core::LanguageTable &lang);

// The DMX defaults file cut to the channel count of fields, when it holds
// more rows than that: the rows it holds, and the document the DMX editor
// would save with the first count rows.
struct DmxDefaultsCut
{
    int storedRows = 0;
    int channels = 0;
    core::XmlDocument document;
};
std::optional<DmxDefaultsCut> dmxDefaultsBeyond(const core::ProjectPaths &paths, int model,
                                                const ParGenValues &fields);

// The question OK asks before saving sizes that leave something out: it
// names only what is left out (an object outside its area, DMX defaults
// beyond the channel count, or both).
QString leftOutQuestion(const core::LanguageTable &lang, bool objectOutside, bool dmxCut);

} // namespace parameters
