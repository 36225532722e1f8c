#pragma once
// The signals by which the system or the session ends the program (SIGTERM
// at a logout or a shutdown, SIGHUP when its terminal goes): each becomes a
// Qt signal on the main thread, so that the program ends as after its own
// close, with what it must keep written. The handler does no more than write
// one byte to a socket pair, the one thing a signal handler may safely do.

#include <QObject>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; one object at a time.
    explicit TerminationSignals(QObject *parent = nullptr);
    // Puts the system's default handlers back.
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
