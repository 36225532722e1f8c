#include "platform/SerialPorts.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>
#include <tuple>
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

// Orders ports by name and then by the number at the end of the name, so
// that ttyUSB2 comes before ttyUSB10.
bool portBefore(const QString &a, const QString &b)
{
    const auto split = [](const QString &path) {
        int i = path.size();
        while (i > 0 && path.at(i - 1).unicode() >= '0' && path.at(i - 1).unicode() <= '9')
            --i;
        const QString digits = path.mid(i);
        // Leading zeros do not change the number; the digit count orders
        // numbers of any length.
        int z = 0;
        while (z + 1 < digits.size() && digits.at(z) == QLatin1Char('0'))
            ++z;
        return std::make_tuple(path.left(i), digits.size() - z, digits.mid(z));
    };
    return split(a) < split(b);
}

} // namespace

QStringList Enum_COM_Ports(const QStringList &candidates)
{
    QStringList paths = candidates;
    if (paths.isEmpty()) {
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            paths.append(info.systemLocation());
    }
    std::stable_sort(paths.begin(), paths.end(), portBefore);
    QStringList found;
    for (const QString &path : paths) {
        if (portExists(path))
            found.append(path);
    }
    return found;
}

} // namespace platform
