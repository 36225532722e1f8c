#pragma once
// Counts the openings of the files of one directory, as the kernel reports
// them (inotify), so that a test sees how often the code really reads a file,
// whatever reader it goes through. Closings are watched too: the kernel
// merges an event with an identical one still unread, so two openings in a
// row would count once.

#include <QFile>
#include <QMap>
#include <QString>
#include <QtTest>

#include <sys/inotify.h>

class FileReadings
{
public:
    // The descriptor goes to a QFile that closes it (unistd.h is kept out:
    // its access() would clash with the namespace of that name).
    explicit FileReadings(const QString &dir)
    {
        const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0 && m_events.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
            m_watching = inotify_add_watch(fd, dir.toLocal8Bit().constData(), IN_OPEN | IN_CLOSE) >= 0;
    }
    FileReadings(const FileReadings &) = delete;
    FileReadings &operator=(const FileReadings &) = delete;

    bool watching() const { return m_watching; }

    // The openings of each file since the last call, by file name.
    QMap<QString, int> take()
    {
        QMap<QString, int> opened;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const qint64 n = m_events.read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (qint64 at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && (event->mask & IN_OPEN) && !(event->mask & IN_ISDIR))
                    ++opened[QString::fromLocal8Bit(event->name)];
                at += qint64(sizeof(inotify_event) + event->len);
            }
        }
        return opened;
    }

private:
    QFile m_events;
    bool m_watching = false;
};
