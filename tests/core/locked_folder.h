#pragma once
// A folder that the user may not enter, for tests that run as root (who
// enters every folder): while it lives, every lookup of a name in the
// folder (a path's last name or a folder on its way), and of a link that
// leads into it, fails with EACCES as it would for a user without search
// permission on it.

#include "core/FileReach.h"

#include <QFileInfo>
#include <QString>

#include <cerrno>

class LockedFolder
{
public:
    explicit LockedFolder(const QString &folder)
        : m_refusal([inside = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/')](const QString &name) {
              const QFileInfo info(name);
              const QString in = QFileInfo(info.absolutePath()).canonicalFilePath() + QLatin1Char('/');
              const QString target = info.canonicalFilePath();
              return in.startsWith(inside) || (!target.isEmpty() && target.startsWith(inside)) ? EACCES : 0;
          })
    {
    }

private:
    core::ScopedReachRefusal m_refusal;
};
