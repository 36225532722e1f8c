#include "platform/ui/DeclaredFields.h"

#include <QMetaObject>
#include <QObject>

namespace platform {

bool declaresField(const QObject *window, const char *name)
{
    return window && window->metaObject()->indexOfProperty(name) >= 0;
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
