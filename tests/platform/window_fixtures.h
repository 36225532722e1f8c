#pragma once
// Events that the window system sends to a window, for window tests.

#include <QCoreApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace window_fixtures {

// What the window system sends when a minimised window is restored (notify
// keeps the spontaneous flag that sendEvent would clear).
inline void reshowFromWindowSystem(QWidget *w)
{
    QHideEvent hide;
    QSpontaneKeyEvent::setSpontaneous(&hide);
    QCoreApplication::instance()->notify(w, &hide);
    QShowEvent show;
    QSpontaneKeyEvent::setSpontaneous(&show);
    QCoreApplication::instance()->notify(w, &show);
}

} // namespace window_fixtures
