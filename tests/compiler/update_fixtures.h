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

// Presses `update` of the shown dialog and, while the updater runs, queues
// two more clicks on it through the window system: no control takes input
// during the run, and the updater ran once, also after the events that
// follow the run were handled.
inline void checkOneClickOneRun(QDialog *dialog, QPushButton *update, const QString &updaterDir)
{
    bool queued = false;
    QStringList enabled; // shown buttons and boxes that took input meanwhile
    QTimer::singleShot(300, dialog, [&] {
        for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
            if (b->isVisibleTo(dialog) && b->isEnabled())
                enabled << b->objectName();
        }
        queued = window_fixtures::queueWindowSystemClick(update) && window_fixtures::queueWindowSystemClick(update);
    });
    update->click();
    QVERIFY(queued);
    QCOMPARE(enabled, QStringList());
    QTest::qWait(300); // where queued clicks would be delivered
    QCOMPARE(runsBeside(updaterDir), 1);
    QVERIFY(update->isEnabled());
}

} // namespace update_test
