// Decodes a set of wired response frames many times and prints the time per
// frame and per record.
#include "mbus/RecordDecoder.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <cstdio>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

int main()
{
    // Whole frames: 68 L L 68 C A CI, fixed header, records, CS, 16.
    const QList<QByteArray> frames = {
        hex("68 20 20 68 08 FD 72 78 56 34 12 93 15 33 03 2A 00 00 00 0C 14 27 04 85 02 04 6D 32 37 1F 15 "
            "02 FD 17 00 00 89 16"),
        hex("68 4D 4D 68 08 01 72 45 23 01 00 42 04 01 07 11 00 00 00 04 13 39 30 00 00 84 10 13 10 27 00 "
            "00 02 FD 48 01 09 02 FD C8 FC 01 01 09 0D FC 02 4B 5A 80 03 03 41 42 43 06 6D 05 04 CD 1F 15 "
            "00 0E 2B 21 43 65 87 09 21 05 2B 00 00 C0 3F 0D 13 C3 45 23 01 02 5A 2C 01 02 5E F4 00 1F 00 "
            "16"),
        hex("68 1A 1A 68 08 02 72 11 11 11 11 42 04 01 04 12 00 00 00 04 06 10 27 00 00 04 2B 64 00 00 00 "
            "02 59 C4 09 02 5D 20 03 00 16"),
    };
    const int firstDif = 19;
    const mbus::DecodeContext ctx{QLocale::system(), QDateTime::currentDateTime()};

    long long records = 0;
    for (const QByteArray &f : frames) {
        mbus::TVariableList list;
        mbus::Decode_Records(list, int(f.size()) - 3 - firstDif, QByteArrayView(f).sliced(firstDif), ctx,
                             mbus::Fillers::Skip);
        records += list.size();
    }

    const int rounds = 20000;
    QElapsedTimer timer;
    timer.start();
    long long decoded = 0;
    for (int i = 0; i < rounds; ++i) {
        for (const QByteArray &f : frames) {
            mbus::TVariableList list;
            mbus::Decode_Records(list, int(f.size()) - 3 - firstDif, QByteArrayView(f).sliced(firstDif), ctx,
                                 mbus::Fillers::Skip);
            decoded += list.size();
        }
    }
    const double ns = double(timer.nsecsElapsed());
    const double frameCount = double(rounds) * double(frames.size());
    std::printf("mbus_decode: %d frames x %d rounds, %lld records per round\n", int(frames.size()), rounds,
                records);
    std::printf("  %.0f ns per frame\n", ns / frameCount);
    std::printf("  %.0f ns per record\n", decoded ? ns / double(decoded) : 0.0);
    return 0;
}
