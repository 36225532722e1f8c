#include "platform/ui/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace platform {

namespace {

bool isValueControl(const QObject *o)
{
    return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o);
}

// The list or number box an event to o concerns: o itself, or the box whose
// text field o is.
QWidget *valueControl(QObject *o)
{
    if (!o->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(o);
    if (isValueControl(w))
        return w;
    QWidget *parent = w->parentWidget();
    return parent && qobject_cast<QLineEdit *>(w) && isValueControl(parent) ? parent : nullptr;
}

bool holdsFocus(const QWidget *control)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

class WheelGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // A wheel passing over would otherwise give the control the
            // focus, as a click does, just before the wheel reaches it.
            if (isValueControl(watched)) {
                auto *w = static_cast<QWidget *>(watched);
                if (w->focusPolicy() == Qt::WheelFocus)
                    w->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        case QEvent::MouseButtonPress:
            if (QWidget *control = valueControl(watched))
                m_chosen = control;
            break;
        case QEvent::FocusIn:
            if (QWidget *control = valueControl(watched))
                focusGiven(control, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::Hide:
            // A window shown again gives the focus back to the control it
            // had: that is no choice of the user's.
            if (m_chosen && watched == m_chosen->window())
                m_chosen = nullptr;
            break;
        case QEvent::Wheel:
            if (isValueControl(watched)) {
                auto *control = static_cast<QWidget *>(watched);
                if (control == m_chosen && holdsFocus(control))
                    break;
                // Ignored, the event goes on to the control's parents: the
                // page or grid that holds it scrolls.
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Losing the focus does not end a choice (a control's own list takes the
    // focus while it is open); the control takes the wheel only while it
    // holds the focus.
    void focusGiven(QWidget *control, Qt::FocusReason reason)
    {
        switch (reason) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            m_chosen = control;
            break;
        case Qt::ActiveWindowFocusReason: // back with its window
        case Qt::PopupFocusReason:        // back from its own list
            break;
        default: // given by the program, as to a grid's opened cell editor
            if (m_chosen == control)
                m_chosen = nullptr;
            break;
        }
    }

    // The last control the user gave the focus.
    QPointer<QWidget> m_chosen;
};

} // namespace

void installWheelGuard()
{
    // The application owns the filter: a later application gets its own.
    static QPointer<WheelGuard> installed;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || installed)
        return;
    installed = new WheelGuard(app);
    app->installEventFilter(installed);
}

} // namespace platform
