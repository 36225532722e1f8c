// Decodes a set of wired response frames many times and prints the time per
// frame and per record, beside a plain walk over the same records' DIF, DIFE,
// VIF, VIFE and data bytes in the same run; then the path the scan takes per
// telegram (the user's locale and the present moment, then the decoder), with
// the decoder kept for the run and with one made per telegram, for the wired
// frames and for the same records in wireless telegrams. The scan path with
// the decoder kept is also timed in turn with the decoder made once, block by
// block, for their ratio. "--smoke": a few rounds.
#include "../BenchTools.h"
#include "mbus/RecordDecoder.h"
#include "mbus/WirelessDecoder.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Frames a block's records without decoding them: the number of records.
// With `out`, also appends one record per data record holding only its DIF
// and VIF, as the floor of any decoder that returns records.
int walk(const quint8 *d, int last, mbus::TVariableList *out = nullptr)
{
    static const int sizes[16] = {0, 1, 2, 3, 4, 4, 6, 8, 0, 1, 2, 3, 4, 0, 6, 0};
    int records = 0;
    int p = 0;
    while (p <= last) {
        const quint8 dif = d[p++];
        if (dif == 0x0F || dif == 0x1F)
            break;
        if (dif == 0x2F)
            continue;
        bool more = dif & 0x80;
        while (more && p <= last)
            more = d[p++] & 0x80;
        if (p > last)
            break;
        const quint8 vif = d[p++];
        if ((vif & 0x7F) == 0x7C && p <= last)
            p += 1 + d[p];
        more = vif & 0x80;
        while (more && p <= last)
            more = d[p++] & 0x80;
        int n = sizes[dif & 0x0F];
        if ((dif & 0x0F) == 0x0D && p <= last) {
            const int lvar = d[p++];
            n = lvar < 0xC0 ? lvar : lvar < 0xE0 ? (lvar & 0x0F) : lvar < 0xF0 ? lvar - 0xE0 : 0;
        }
        if (p + n - 1 > last)
            break;
        p += n;
        if ((dif & 0x0F) != 0x0F) {
            ++records;
            if (out) {
                mbus::TVariable_MBus r;
                r.dimension = quint8(dif & 0x0F);
                r.VIF = vif;
                out->append(std::move(r));
            }
        }
    }
    return records;
}

} // namespace

int main(int argc, char **argv)
{
    const bool smoke = bench::smokeRun(argc, argv);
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
    const mbus::RecordDecoder decoder(ctx);
    const int rounds = smoke ? 10 : 20000;
    const double frameCount = double(rounds) * double(frames.size());

    // Runs `one` over every frame `rounds` times: ns per frame, and the records made.
    using One = std::function<long long(const QByteArray &)>;
    auto timeOver = [&](const QList<QByteArray> &set, const One &one, long long &records, int times = 0) {
        times = times > 0 ? times : rounds;
        records = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < times; ++i)
            for (const QByteArray &f : set)
                records += one(f);
        return double(timer.nsecsElapsed()) / (double(times) * double(set.size()));
    };
    auto time = [&](const One &one, long long &records) { return timeOver(frames, one, records); };
    auto block = [&](const QByteArray &f) { return QByteArrayView(f).sliced(firstDif); };
    auto last = [&](const QByteArray &f) { return int(f.size()) - 3 - firstDif; };

    long long walked = 0;
    long long bare = 0;
    long long decoded = 0;
    long long perCall = 0;
    const double walkNs = time(
            [&](const QByteArray &f) {
                return walk(reinterpret_cast<const quint8 *>(block(f).data()), last(f));
            },
            walked);
    const double bareNs = time(
            [&](const QByteArray &f) {
                mbus::TVariableList list;
                return walk(reinterpret_cast<const quint8 *>(block(f).data()), last(f), &list);
            },
            bare);
    const double decodeNs = time(
            [&](const QByteArray &f) {
                mbus::TVariableList list;
                decoder.decode(list, last(f), block(f), mbus::Fillers::Skip);
                return list.size();
            },
            decoded);
    const double perCallNs = time(
            [&](const QByteArray &f) {
                mbus::TVariableList list;
                mbus::Decode_Records(list, last(f), block(f), ctx, mbus::Fillers::Skip);
                return list.size();
            },
            perCall);

    // The scan path: a context per telegram, the decoder kept or made anew.
    mbus::KeptDecoder kept;
    long long scanKept = 0;
    long long scanMade = 0;
    const double scanKeptNs = time(
            [&](const QByteArray &f) {
                mbus::TVariableList list;
                kept(mbus::systemDecodeContext()).decode(list, last(f), block(f), mbus::Fillers::Skip);
                return list.size();
            },
            scanKept);
    const double scanMadeNs = time(
            [&](const QByteArray &f) {
                mbus::TVariableList list;
                mbus::Decode_Records(list, last(f), block(f), mbus::systemDecodeContext(), mbus::Fillers::Skip);
                return list.size();
            },
            scanMade);

    // The same records in clear wireless telegrams as the radio module
    // delivers them (L field, telegram, two-byte trailer), one meter each.
    QList<QByteArray> datagrams;
    for (const QByteArray &f : frames) {
        QByteArray t = hex("44 93 15 78 56 34 12 33 03 7A 2A 00 00 00");
        t[5] = f[5]; // one meter per frame
        t += block(f).first(last(f) + 1).toByteArray();
        datagrams.append(char(t.size()) + t + hex("00 50"));
    }
    mbus::TSlaveWList meters;
    long long wirelessKept = 0;
    long long wirelessMade = 0;
    const double wirelessKeptNs = timeOver(
            datagrams,
            [&](const QByteArray &d) {
                const auto out = mbus::Decode_wMBus_Telegram(meters, d, mbus::rmTelit, mbus::systemDecodeContext(),
                                                             kept);
                return meters.at(out.index).List_Var.size();
            },
            wirelessKept);
    const double wirelessMadeNs = timeOver(
            datagrams,
            [&](const QByteArray &d) {
                const auto out = mbus::Decode_wMBus_Telegram(meters, d, mbus::rmTelit, mbus::systemDecodeContext());
                return meters.at(out.index).List_Var.size();
            },
            wirelessMade);

    // The scan path beside the decoder made once, timed in turn block by
    // block so that a change in the machine's load touches both alike: the
    // median of the blocks' ratios.
    const int blocks = smoke ? 2 : 40;
    std::vector<double> pairRatios;
    long long pairedKept = 0;
    long long pairedOnce = 0;
    for (int b = 0; b < blocks; ++b) {
        long long k = 0;
        long long o = 0;
        const double keptNs = timeOver(
                frames,
                [&](const QByteArray &f) {
                    mbus::TVariableList list;
                    kept(mbus::systemDecodeContext()).decode(list, last(f), block(f), mbus::Fillers::Skip);
                    return list.size();
                },
                k, rounds / 10 + 1);
        const double onceNs = timeOver(
                frames,
                [&](const QByteArray &f) {
                    mbus::TVariableList list;
                    decoder.decode(list, last(f), block(f), mbus::Fillers::Skip);
                    return list.size();
                },
                o, rounds / 10 + 1);
        pairRatios.push_back(keptNs / onceNs);
        pairedKept += k;
        pairedOnce += o;
    }
    const double scanRatio = bench::median(pairRatios);

    if (!bench::figuresPresent({{"walk", walkNs}, {"bare", bareNs}, {"decoder made once", decodeNs},
                                {"Decode_Records", perCallNs}, {"scan path, wired, kept", scanKeptNs},
                                {"scan path, wired, per frame", scanMadeNs},
                                {"scan path, wireless, kept", wirelessKeptNs},
                                {"scan path, wireless, per one", wirelessMadeNs}, {"scan / decoder", scanRatio}}))
        return 1;
    // Every wired path decodes the records the walk frames, and the wireless
    // ones decode records too; otherwise the times are not comparable.
    bool same = decoded > 0 && wirelessKept > 0 && wirelessMade == wirelessKept && pairedKept == pairedOnce;
    for (const long long n : {walked, bare, perCall, scanKept, scanMade})
        same = same && n == decoded;
    if (!same) {
        std::fprintf(stderr, "the paths decoded different numbers of records\n");
        return 1;
    }

    std::printf("mbus_decode: %d frames x %d rounds, %lld records per round (walk: %lld)\n", int(frames.size()),
                rounds, decoded / rounds, walked / rounds);
    std::printf("  walk over DIF/VIF/data:        %8.0f ns per frame\n", walkNs);
    std::printf("  walk, one bare record each:    %8.0f ns per frame\n", bareNs);
    std::printf("  decoder made once:             %8.0f ns per frame, %6.0f ns per record, %.1f times the walk, %.1f times the walk with bare records\n",
                decodeNs, decoded ? decodeNs * frameCount / double(decoded) : 0.0, decodeNs / walkNs,
                decodeNs / bareNs);
    std::printf("  Decode_Records, context per call: %5.0f ns per frame\n", perCallNs);
    std::printf("  scan path, wired, decoder kept:        %8.0f ns per frame\n", scanKeptNs);
    std::printf("  scan path, wired, decoder per frame:   %8.0f ns per frame\n", scanMadeNs);
    std::printf("  scan path, wireless, decoder kept:     %8.0f ns per telegram\n", wirelessKeptNs);
    std::printf("  scan path, wireless, decoder per one:  %8.0f ns per telegram\n", wirelessMadeNs);
    std::printf("ratio scan path (decoder kept) / decoder made once: %.2f, median of %d blocks (aim: at most 1.10)\n",
                scanRatio, blocks);
    return 0;
}
