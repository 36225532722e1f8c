#pragma once
// The check that an editor's OK runs, over its file in a test project, for
// the compiler tests that hold a compile's outcome against the editor's.
// Apart from compiler_fixtures.h: the access namespace must not meet the
// POSIX access() that some compiler tests include.

#include "access/EditorDesc.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "compiler_fixtures.h"
#include "core/ParGenView.h"
#include "core/ProjectPaths.h"
#include "parameters/ParGenFile.h"

namespace compiler_test {

// The check that the editor's OK runs, over its file as the editor opens it
// in the project: the rule entry of the first failure, 0 when it accepts.
inline int editorCheck(const access::EditorDesc &desc, int model, const TempProject &project)
{
    core::ProjectPaths paths;
    paths.Project_Dir = project.path();
    paths.Set_Files(model);
    const core::XmlDocument parGen = parameters::shownParGen(paths.File_ParGen, model);
    const access::OpenSetup setup = access::openSetup(desc, core::ParGenView(parGen.root()), model);
    QVector<access::TableData> tables;
    for (int g = 0; g < desc.grids.size(); ++g)
        tables.append(access::openTable(desc.grids[g], setup.rows.value(g)));
    QVector<access::TableData *> targets;
    QVector<const access::TableData *> checked;
    for (access::TableData &t : tables) {
        targets.append(&t);
        checked.append(&t);
    }
    access::readTableFile(desc, desc.path(paths), targets);
    const auto error = desc.check ? desc.check(access::checkInputOf(setup, model, checked)) : std::nullopt;
    return error ? error->ruleEntry : 0;
}

} // namespace compiler_test
