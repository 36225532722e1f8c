#pragma once
// What a compile path works on and returns. Each path is a plain function of
// a job; the registry in CompileBanks.cpp names the path of every model.

#include "compiler/ByteImage.h"
#include "compiler/CompileBanks.h"
#include "compiler/CompiledObjects.h"
#include "core/ProjectPaths.h"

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

    void describe(ObjectImage image, std::vector<CompiledObject> objects) const
    {
        if (report)
            report->images.push_back({image, std::move(objects)});
    }
    void notice(int entry, const QString &value) const
    {
        if (report)
            report->notices.push_back({entry, value});
    }
    void dataAreas(const DataAreas &areas) const
    {
        if (report)
            report->areas = areas;
    }
};

// A compile path: the bank files of the job, or CompileError.
using CompilePath = std::vector<BankFile> (*)(const CompileJob &);

// The image's first length() bytes as a bank file.
inline BankFile bankFile(const QString &name, const ByteImage &image)
{
    return BankFile{name, image.result()};
}

} // namespace compiler
