// Fuzz target of the data record decoder. The first input byte picks the
// filler treatment and moves the block's last index around the end of the
// bytes, so both bounds (last index and the bytes given) are exercised.
#include "mbus/RecordDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const auto *block = reinterpret_cast<const char *>(data + 1);
    const int n = int(size - 1);
    const int lastIndex = n - 1 + int(int8_t(control & 0xFE)) / 16;

    static const mbus::DecodeContext ctx{QLocale::c(), QDateTime(QDate(2024, 1, 1), QTime(0, 0))};
    mbus::TVariableList list;
    mbus::Decode_Records(list, lastIndex, QByteArrayView(block, n), ctx,
                         (control & 1) ? mbus::Fillers::AsRecords : mbus::Fillers::Skip);

    // The BCD reader on its own, over the whole block: any length, any nibbles.
    (void)mbus::BCD_To_Int64(QByteArrayView(block, n), n);

    for (const auto &r : list) {
        if (!r.Real_Wireless_Var)
            continue;
        // A record never holds more data than the block gave.
        if (r.nbyte < 0 || r.nbyte > n || r.totdati.size() != 2 * r.nbyte || r.numdife > mbus::MaxDife)
            std::abort();
    }
    return 0;
}
