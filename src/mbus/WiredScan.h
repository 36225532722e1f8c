#pragma once
// The wired scan: puts the gateway into its analyzer mode, finds the slaves
// by primary address (0..250) or by a wildcard search of their identification
// numbers, reads their response telegrams into the scan results, and takes
// the gateway out of analyzer mode again.

#include "mbus/ScanMachine.h"
#include "mbus/ScanResults.h"

#include <QList>

#include <array>
#include <functional>

namespace mbus {

enum TScanType { saPrimaryAddress, saSecondaryAddress };

struct WiredScanConfig {
    TScanType ScanType = saPrimaryAddress;
    int Baudrate = 2400;        // 0 or below counts as 2400
    bool App_Reset = false;
    bool SND_NKE = false;
    int Cut_After = 0;          // most telegrams read from one slave; 0 and 1 read one
    bool Fix_C_Field = false;
    quint8 Fix_C_Field_Value = 0; // 0: the "0x5X" form, 1: the "0x7X" form
};

// A progress report: Kind 1 started, 2 one address or slave done, 3 ended;
// ScanKind 1 primary, 2 secondary.
struct WiredReport {
    int Kind = 0;
    quint32 ID = 0;
    int Found = 0;
    int ScanKind = 0;
    bool operator==(const WiredReport &o) const
    {
        return Kind == o.Kind && ID == o.ID && Found == o.Found && ScanKind == o.ScanKind;
    }
};

class Scan_Decode : public ScanMachine {
public:
    Scan_Decode(const WiredScanConfig &config, const ScanTimings &timings, ScanResults &results,
                std::function<DecodeContext()> context);

    int shortTimeout() const;
    int longTimeout() const;
    bool closing() const override { return m_state >= 200; }
    QList<WiredReport> takeReports();

protected:
    void run(qint64 now) override;

private:
    void startStates(qint64 now);
    void primaryStates(qint64 now);
    void secondaryStates(qint64 now);
    void levelFirst(qint64 now, int level);
    void levelSecond(qint64 now, int level);
    void readSelected(qint64 now);
    void endStates(qint64 now);
    // Adds a valid telegram to the results and notes whether more records follow.
    void addTelegram(const QByteArray &telegram);
    // The arrived answer, unless it is a telegram from another address than the one asked.
    std::optional<QByteArray> answerFrom(quint8 address);
    bool slaveDone() const;
    quint8 resetC() const;
    quint8 reqC() const;
    void report(int kind, quint32 id, int found, int scanKind);
    quint32 lastSecondaryId();

    WiredScanConfig m_cfg;
    ScanTimings m_t;
    ScanResults &m_results;
    std::function<DecodeContext()> m_context;
    KeptDecoder m_decoder; // one for the run's telegrams
    QList<WiredReport> m_reports;

    int m_idPrimary = -1;
    bool m_moreFollow = false;
    int m_numFrameRead = 0;
    int m_indexDevice = -1;
    std::array<int, 8> m_digits{};
    int m_secNextStep = 0;
    bool m_sendInLastStep = false;
    int m_typeInLastStep = 0;
};

} // namespace mbus
