#pragma once
// Small helpers for the communication editor tests.

#include "core/AppContext.h"

#include <QDir>
#include <QString>
#include <memory>

namespace pargen_test {

// A context for a model whose language entry n reads "#n", so that tests see
// which entry a text came from.
inline std::unique_ptr<core::AppContext> context(int model, const QString &projectDir = QString())
{
    auto ctx = std::make_unique<core::AppContext>(model);
    for (int n = 0; n < core::LanguageTable::Size; ++n)
        ctx->Language_Table.setText(n, QStringLiteral("#") + QString::number(n));
    if (!projectDir.isEmpty()) {
        ctx->paths.Project_Dir = projectDir;
        ctx->paths.Template_Dir = QDir(projectDir).filePath(QStringLiteral("TEMPLATE"));
        ctx->paths.Set_Files(model);
    }
    return ctx;
}

} // namespace pargen_test
