#include "export/CompiledProject.h"

namespace exports {

bool compileProject(const core::AppContext &ctx, compiler::CompileResult &result, QString *error,
                    std::vector<compiler::CompileNotice> *notices)
{
    result = compiler::Compile_Banks(ctx.Product_Type, ctx.paths.Project_Dir, ctx.paths.Template_Dir);
    if (result.ok()) {
        if (notices)
            *notices = result.notices;
        return true;
    }
    if (error)
        *error = result.error;
    return false;
}

const std::vector<compiler::CompiledObject> &objectsOf(const compiler::CompileResult &result,
                                                       compiler::ObjectImage image)
{
    static const std::vector<compiler::CompiledObject> none;
    const std::vector<compiler::CompiledObject> *objects = result.objectsOf(image);
    return objects ? *objects : none;
}

} // namespace exports
