#pragma once
// Events that the window system sends to a window, for window tests.

#include <QApplication>
#include <QCoreApplication>
#include <QHideEvent>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <QtTest/qtestkeyboard.h>
#include <QPointF>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <qpa/qwindowsysteminterface.h>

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

// Queues a left click on the middle of a shown widget as the window system
// queues the user's clicks: delivered the next time the window system's
// events are processed, not now.
inline bool queueWindowSystemClick(QWidget *w)
{
    QWidget *top = w->window();
    QWindow *window = top->windowHandle();
    if (!window)
        return false;
    const QPointF local = w->mapTo(top, w->rect().center());
    const QPointF global = top->mapToGlobal(local);
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    const auto send = [&](Qt::MouseButtons state, QEvent::Type type) {
        return QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, state, Qt::LeftButton, type,
                                                                Qt::NoModifier, Qt::MouseEventNotSynthesized);
    };
    return send(Qt::LeftButton, QEvent::MouseButtonPress) && send(Qt::NoButton, QEvent::MouseButtonRelease);
}

// Turns the mouse wheel by notches (120ths of a turn each; negative turns
// down) over the middle of a shown widget, as the window system delivers
// it: to the widget under the pointer, then to its parents while none takes
// it. Delivered before this returns.
inline bool wheelOver(QWidget *w, int notches)
{
    QWidget *top = w->window();
    QWindow *window = top->windowHandle();
    if (!window)
        return false;
    const QPointF local = w->mapTo(top, QPointF(w->rect().center()));
    const QPointF global = top->mapToGlobal(local);
    if (!QWindowSystemInterface::handleWheelEvent(window, local, global, QPoint(), QPoint(0, 120 * notches)))
        return false;
    QWindowSystemInterface::flushWindowSystemEvents();
    return true;
}

// Answers the next message box of the real dialog service with one key, as
// the user's keyboard does: the key goes to the box's focused control through
// its window. Keeps the box's text and whether one opened.
class KeyOnNextBox
{
public:
    explicit KeyOnNextBox(Qt::Key key)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, key] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->windowHandle())
                return;
            m_poll.stop();
            text = box->text();
            opened = true;
            QTest::keyClick(box->windowHandle(), key);
        });
        m_poll.start(10);
    }

    QString text;
    bool opened = false;

private:
    QTimer m_poll;
};

} // namespace window_fixtures
