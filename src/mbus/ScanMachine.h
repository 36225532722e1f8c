#pragma once
// What the two scan machines share: one step at a time, given the time and
// the answer that arrived since the last step (if any), a step tells the
// worker what to send and when to step again. Nothing here sleeps or touches
// a socket, so the machines' rules are tested over a fake clock.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace mbus {

// Durations of the machines, in milliseconds. The defaults are the real ones;
// tests scale them down.
struct ScanTimings {
    int stepMs = 40;            // between two steps of a running machine
    int commandMs = 1000;       // reply to a gateway or radio-module command
    int pauseMs = 500;          // before each wired request to a primary address
    int shortNumerator = 330000; // wired short time-out: this div baud + extraMs
    int longNumerator = 3245000; // wired long time-out: this div baud + extraMs
    int extraMs = 450;
    int moduleShortMs = 500;    // RadioCrafts configuration frame
    int moduleTinyMs = 100;     // RadioCrafts key-table position
};

// The outcome of a run, as the scan window reads it.
enum ScanResult { ResultNeverStarted = -1, ResultOk = 1, ResultNoGateway = 2 };

struct StepOutput {
    QByteArray send;        // one datagram for the gateway; empty: nothing
    qint64 wakeAt = -1;     // step again at this time unless an answer comes first; -1: after stepMs
    bool finished = false;  // the run ended: close the endpoint, clear InScan
};

class ScanMachine {
public:
    virtual ~ScanMachine() = default;

    StepOutput step(qint64 now, const std::optional<QByteArray> &answer)
    {
        if (answer) {
            m_answer = *answer;
            m_answerArrived = true;
        }
        m_out = StepOutput();
        run(now);
        return m_out;
    }

    int state() const { return m_state; }
    int result() const { return m_result; }
    void requestStop() { m_stop = true; }
    void requestAbort() { m_abort = true; }
    // The run is in its closing states (it ends within three command time-outs).
    virtual bool closing() const = 0;

protected:
    virtual void run(qint64 now) = 0;

    // Sends a request and starts its time-out; a pending answer is forgotten.
    void send(const QByteArray &bytes, qint64 now, int timeoutMs)
    {
        m_out.send = bytes;
        m_answerArrived = false;
        m_startSend = now;
        m_timeoutMs = timeoutMs;
    }
    bool expired(qint64 now) const { return now > m_startSend + m_timeoutMs; }
    // Keeps waiting: step again when the time-out has run out.
    void wait() { m_out.wakeAt = m_startSend + m_timeoutMs + 1; }
    // Takes the arrived answer, if any.
    std::optional<QByteArray> takeAnswer()
    {
        if (!m_answerArrived)
            return std::nullopt;
        m_answerArrived = false;
        return m_answer;
    }
    // A pause before a request: false while it runs (the step comes back at its end).
    bool paused(qint64 now, int ms)
    {
        if (!m_pauseUntil) {
            m_pauseUntil = now + ms;
        }
        if (now < *m_pauseUntil) {
            m_out.wakeAt = *m_pauseUntil;
            return true;
        }
        m_pauseUntil.reset();
        return false;
    }

    // The closing states first..first+2: the gateway's closing command, tried
    // up to three times. True once the run may end (state first+3).
    bool closeGateway(qint64 now, int first, const char *command, const QByteArray &confirmation,
                      int commandMs)
    {
        const int step = m_state - first;
        if (step == 0) {
            m_countDisable = 0;
            m_abort = false;
            m_state = first + 1;
        }
        if (step <= 1) {
            if (m_countDisable >= 3) {
                m_state = first + 3;
                return false;
            }
            ++m_countDisable;
            send(command, now, commandMs);
            m_state = first + 2;
        } else if (step == 2) {
            if (auto a = takeAnswer())
                m_state = *a == confirmation ? first + 3 : first + 1;
            else if (expired(now))
                m_state = first + 1;
            else
                wait();
        } else {
            m_out.finished = true;
            return true;
        }
        return false;
    }

    int m_state = 0;
    int m_result = ResultNeverStarted;
    bool m_stop = false;
    bool m_abort = false;
    StepOutput m_out;

private:
    QByteArray m_answer;
    bool m_answerArrived = false;
    qint64 m_startSend = 0;
    int m_timeoutMs = 0;
    std::optional<qint64> m_pauseUntil;
    int m_countDisable = 0;
};

} // namespace mbus
