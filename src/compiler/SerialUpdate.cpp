#include "compiler/SerialUpdate.h"

namespace compiler {

QString serialUpdaterProgram(const QString &exeDir)
{
    return exeDir + QStringLiteral("/Ser_52311_Update.exe");
}

QString serialFirmwareImage(const core::ProjectPaths &paths)
{
    return paths.Master_Dir + QStringLiteral("/sim52311_Ser.sim");
}

std::optional<QStringList> serialUpdaterArguments(int productType, const QString &portPath,
                                                  const UpdateOptions &options, const core::ProjectPaths &paths)
{
    // Model 20 uses the serial image and updater of model 1.
    if (productType != 1 && productType != 20)
        return std::nullopt;
    QStringList args{portPath};
    args << optionWords(options) << serialFirmwareImage(paths)
         << paths.Project_Dir + QStringLiteral("/bin/bank1.bin");
    return args;
}

} // namespace compiler
