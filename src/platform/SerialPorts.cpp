#include "platform/SerialPorts.h"

#include <QSerialPortInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

bool portExists(const QString &path)
{
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // The port exists but another program holds it or we may not open it.
    return errno == EACCES || errno == EBUSY;
}

} // namespace

QStringList Enum_COM_Ports(const QStringList &candidates)
{
    QStringList paths = candidates;
    if (paths.isEmpty()) {
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            paths.append(info.systemLocation());
        paths.sort();
    }
    QStringList found;
    for (const QString &path : paths) {
        if (portExists(path))
            found.append(path);
    }
    return found;
}

} // namespace platform
