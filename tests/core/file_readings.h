#pragma once
// Counts the openings of the files of one directory, as the kernel reports
// them (inotify), so that a test sees how often the code really reads a file,
// whatever reader it goes through.

#include <QMap>
#include <QString>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

class FileReadings
{
public:
    explicit FileReadings(const QString &dir)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0 && inotify_add_watch(m_fd, dir.toLocal8Bit().constData(), IN_OPEN) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileReadings()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileReadings(const FileReadings &) = delete;
    FileReadings &operator=(const FileReadings &) = delete;

    bool watching() const { return m_fd >= 0; }

    // The openings of each file since the last call, by file name.
    QMap<QString, int> take()
    {
        QMap<QString, int> opened;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    ++opened[QString::fromLocal8Bit(event->name)];
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return opened;
    }

private:
    int m_fd = -1;
};
