// Fuzz target of the wireless telegram decoder. The first input byte picks
// the radio module; the rest is one datagram, decoded twice so that both
// the new-meter and the known-meter paths run.
#include "mbus/WirelessDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const auto module = (data[0] & 1) ? mbus::rmRadioCrafts : mbus::rmTelit;
    const QByteArrayView datagram(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    static const mbus::DecodeContext ctx{QLocale::c(), QDateTime(QDate(2024, 1, 1), QTime(0, 0))};
    mbus::TSlaveWList list;
    const auto first = mbus::Decode_wMBus_Telegram(list, datagram, module, ctx);
    const auto second = mbus::Decode_wMBus_Telegram(list, datagram, module, ctx);

    // The same telegram twice is one meter.
    if (first.index != second.index || list.size() > 1 || second.isNew)
        std::abort();
    if (first.index >= 0) {
        const auto &s = list.at(first.index);
        if (mbus::Find_wSlave(list, s.ALA_Manufacturer, s.ALA_Address, s.ALA_Version, s.ALA_DeviceType)
            != first.index)
            std::abort();
        if (s.Cripted && !s.List_Var.isEmpty())
            std::abort();
    }
    return 0;
}
