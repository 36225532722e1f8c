// Fuzz target of the wired scan machine's answer handling. The first input
// byte picks the scan's settings; the rest is a sequence of answers, each a
// length byte and that many bytes (a length of 0 lets the time-out expire
// instead). When the input is used up, the machine runs to its end on
// time-outs alone.
#include "mbus/MBusFrames.h"
#include "mbus/WiredScan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    mbus::WiredScanConfig c;
    c.ScanType = (data[0] & 1) ? mbus::saSecondaryAddress : mbus::saPrimaryAddress;
    c.App_Reset = data[0] & 2;
    c.SND_NKE = data[0] & 4;
    c.Fix_C_Field = data[0] & 8;
    c.Fix_C_Field_Value = (data[0] >> 4) & 1;
    c.Cut_After = (data[0] >> 5) & 3;

    static const mbus::DecodeContext ctx{QLocale::c(), QDateTime(QDate(2024, 1, 1), QTime(0, 0))};
    mbus::ScanResults results;
    mbus::Scan_Decode m(c, mbus::ScanTimings(), results, [] { return ctx; });

    size_t pos = 1;
    qint64 now = 0;
    int disables = 0;
    bool first = true;
    for (int steps = 0; steps < 200000; ++steps) {
        std::optional<QByteArray> answer;
        if (!first && pos < size) {
            const size_t length = data[pos++];
            const size_t n = std::min<size_t>(length, size - pos);
            if (n > 0)
                answer = QByteArray(reinterpret_cast<const char *>(data + pos), qsizetype(n));
            pos += n;
        }
        // The first answer is the gateway's confirmation, so that the scan runs.
        if (first && m.state() == 1) {
            answer = mbus::Gateway_Reply(mbus::Reply_Analyzer_Enabled);
            first = false;
        }
        const mbus::StepOutput out = m.step(now, answer);
        m.takeReports();
        if (out.send == mbus::Cmd_Disable_Analyzer && ++disables > 3)
            std::abort();
        if (out.finished) {
            if (m.result() != mbus::ResultOk && m.result() != mbus::ResultNoGateway)
                std::abort();
            return 0;
        }
        now = answer ? now + 1 : (out.wakeAt >= 0 ? out.wakeAt : now + 40);
    }
    std::abort(); // the machine did not end
}
