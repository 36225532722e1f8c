#include "platform/ui/DeclaredFields.h"

#include <QMetaObject>
#include <QObject>

namespace platform {

bool declaresField(const QObject *window, const char *name)
{
    if (!window)
        return false;
    if (window->metaObject()->indexOfProperty(name) >= 0)
        return true;
    const auto *standIn = dynamic_cast<const StandInFields *>(window);
    return standIn && standIn->declaresField(name);
}

bool setField(QObject *window, const char *name, const QVariant &value)
{
    if (!declaresField(window, name)) {
        qWarning("%s declares no field %s", window ? qPrintable(window->objectName()) : "(none)", name);
        return false;
    }
    window->setProperty(name, value);
    return true;
}

QVariant field(const QObject *window, const char *name)
{
    return declaresField(window, name) ? window->property(name) : QVariant();
}

} // namespace platform
