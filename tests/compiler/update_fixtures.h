#pragma once
// The update dialogs during an updater's run: a stand-in updater that counts
// its runs and takes a while, and a press of "Execute" with more clicks
// queued through the window system while the updater runs.

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "../platform/window_fixtures.h"

namespace update_test {

// Adds a line to runs.txt beside itself, then sleeps a second.
inline const char kSlowUpdater[] = "#!/bin/sh\n"
                                   "echo run >> \"$(dirname \"$0\")/runs.txt\"\n"
                                   "sleep 1\n";

inline int runsBeside(const QString &dir)
{
    QFile f(dir + QStringLiteral("/runs.txt"));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

struct DuringTheRun
{
    bool queued = false;       // both clicks went into the window system's queue
    QStringList enabled;       // shown buttons and boxes that took input meanwhile
};

// Presses `update` of the shown dialog; while the updater runs, two more
// clicks on it are queued through the window system.
inline DuringTheRun pressWithClicksQueued(QDialog *dialog, QPushButton *update)
{
    DuringTheRun seen;
    QTimer::singleShot(300, dialog, [&] {
        for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
            if (b->isVisibleTo(dialog) && b->isEnabled())
                seen.enabled << b->objectName();
        }
        seen.queued = window_fixtures::queueWindowSystemClick(update) && window_fixtures::queueWindowSystemClick(update);
    });
    update->click();
    return seen;
}

} // namespace update_test
