#pragma once
// What a compile path works on and returns. Each path is a plain function of
// a job; the registry in CompileBanks.cpp names the path of every model.

#include "compiler/ByteImage.h"
#include "compiler/CompileBanks.h"
#include "compiler/ReadFiles.h"
#include "compiler/CompiledObjects.h"
#include "compiler/ParamRules.h"
#include "compiler/ProjectValues.h"
#include "core/ProjectPaths.h"

#include <optional>
#include <vector>

namespace compiler {

// One compile's inputs, made afresh for every compile.
struct CompileJob
{
    CompileJob(int model, const QString &projectDir, const QString &templateDir = QString()) : productType(model)
    {
        paths.Project_Dir = projectDir;
        paths.Template_Dir = templateDir;
        paths.Set_Files(model);
    }

    int productType;
    core::ProjectPaths paths;
    // Where the path reports the objects of its images and its notices;
    // none: nobody asks.
    CompileReport *report = nullptr;
    // Files the caller read already; none: every file is read here.
    const ReadFiles *read = nullptr;
    // The access files read already, for readCheckedTables; none.
    const access::TableReadings *tableReadings() const { return read ? &read->tables : nullptr; }

    void describe(ObjectImage image, std::vector<CompiledObject> objects) const
    {
        if (report)
            report->images.push_back({image, std::move(objects)});
    }
    void notice(int entry, const QString &value, const QString &fallback = QString()) const
    {
        if (report)
            report->notices.push_back({entry, value, fallback});
    }
    void dataAreas(const DataAreas &areas) const
    {
        if (report)
            report->areas = areas;
    }
    // Rows of a table the banks hold beside the objects; none is not told.
    void holds(ProjectTable table, int rows) const
    {
        if (report && rows > 0)
            report->tables.push_back({table, rows});
    }

    // ParGen.xml as the communication editor reads and checks it
    // (checkedParGen): the caller's reading, else read at the first call;
    // shared by every reader of this compile: the parameter block, the
    // object table's sizes, the DMX channel count. A file the editor
    // refuses throws CompileError.
    const core::XmlDocument &parGen() const;
    ProjectValues parGenValues() const { return ProjectValues(parGen().root()); }

    // The i-th parameter reader that the registry names for the model and
    // the BACnet type of parGen(): a path takes its readers only here, so
    // the registry's list is the list of what a compile stores.
    const ParamReader &reader(std::size_t i) const;

private:
    mutable std::optional<core::XmlDocument> m_parGen;
};

// A compile path: the bank files of the job, or CompileError.
using CompilePath = std::vector<BankFile> (*)(const CompileJob &);

// The parameter readers of a model's path for a BACnet type, in the order
// the path takes them (CompileJob::reader).
using ParGenReaders = std::vector<const ParamReader *> (*)(int productType, int bacnetType);

// The registry's readers of a model; empty for a model without a path.
std::vector<const ParamReader *> parGenReaders(int productType, int bacnetType);

// The image's first length() bytes as a bank file.
inline BankFile bankFile(const QString &name, const ByteImage &image)
{
    return BankFile{name, image.result()};
}

} // namespace compiler
