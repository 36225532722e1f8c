#pragma once
// The moments the start-up benchmarks measure. The first paint of the
// window: once it is on screen the program prints "shown". The first input:
// the work queued behind that paint done, so that the program would answer
// a key or a click; it prints "ready" and ends at once, so that neither the
// clock nor an instruction count covers anything after it. With
// BENCH_STARTUP_STOP=paint in the environment the program ends at the first
// paint instead. Plain Qt only: the plain programs use it too.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *window) : m_stopAtPaint(qgetenv("BENCH_STARTUP_STOP") == "paint")
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued before anything the paint itself queues.
            QTimer::singleShot(0, [stop = m_stopAtPaint] { say("shown", stop); });
            // Of low priority, it comes after every event of normal priority,
            // those the paint and the work behind it queue included.
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        }
        return QObject::eventFilter(watched, event);
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            say("ready", true);
            return true;
        }
        return QObject::event(event);
    }

private:
    static void say(const char *moment, bool end)
    {
        std::puts(moment);
        std::fflush(stdout);
        if (end)
            std::_Exit(0);
    }

    bool m_stopAtPaint;
    bool m_seen = false;
};
