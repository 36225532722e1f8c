#pragma once
// A folder that the user may not enter, for tests that run as root (who
// enters every folder): while it lives, every path that leads into the
// folder, links followed, fails its lookup with EACCES as it would for a
// user without search permission on it.

#include "core/FileReach.h"

#include <QFileInfo>
#include <QString>

#include <cerrno>

class LockedFolder
{
public:
    explicit LockedFolder(const QString &folder)
        : m_refusal([inside = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/')](const QString &path) {
              return QFileInfo(path).canonicalFilePath().startsWith(inside) ? EACCES : 0;
          })
    {
    }

private:
    core::ScopedReachRefusal m_refusal;
};
