#include "export/CompiledProject.h"

namespace exports {

bool compileProject(const core::AppContext &ctx, const compiler::ReadFiles &inputs,
                    compiler::CompileResult &result, QString *error)
{
    result = compiler::compileWithReadFiles(ctx.Product_Type, ctx.paths.Project_Dir, ctx.paths.Template_Dir, inputs);
    if (result.ok())
        return true;
    if (error)
        *error = result.error;
    return false;
}

bool compileProject(const ExportJob &job, const compiler::ReadFiles &inputs, compiler::CompileResult &result,
                    QString *error)
{
    if (!job.compiled)
        return compileProject(job.ctx, inputs, result, error);
    result = *job.compiled;
    return true;
}

const std::vector<compiler::CompiledObject> &objectsOf(const compiler::CompileResult &result,
                                                       compiler::ObjectImage image)
{
    static const std::vector<compiler::CompiledObject> none;
    const std::vector<compiler::CompiledObject> *objects = result.objectsOf(image);
    return objects ? *objects : none;
}

} // namespace exports
