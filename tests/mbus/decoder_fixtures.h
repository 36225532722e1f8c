#pragma once
// Helpers of the decoder tests: hex blocks, a pinned locale and clock, a
// one-line summary of a record, and a small AES-128-CBC decryption for the
// public encrypted example telegram.

#include "mbus/RecordDecoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace decoder_fixtures {

inline QByteArray hex(QByteArray text)
{
    return QByteArray::fromHex(text.replace(' ', ""));
}

inline mbus::DecodeContext pinnedContext()
{
    return {QLocale::c(), QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7))};
}

// "type code description = value", "[error]" when the record is faulty,
// "filler" for an idle filler.
inline QString summary(const mbus::TVariable_MBus &r)
{
    if (!r.Real_Wireless_Var)
        return QStringLiteral("filler");
    QString s = QStringLiteral("%1 %2 %3 = %4")
                        .arg(r.type_data)
                        .arg(r.Type_Data_Vife)
                        .arg(r.Desc_Type_Data, r.ValueStr);
    if (r.errata)
        s += QStringLiteral(" [%1]").arg(r.sterror);
    return s;
}

inline QStringList summaries(const mbus::TVariableList &list)
{
    QStringList out;
    for (const auto &r : list)
        out << summary(r);
    return out;
}

// AES-128 decryption (FIPS-197 inverse cipher) in CBC mode.
class Aes128 {
public:
    explicit Aes128(const QByteArray &key)
    {
        for (int x = 0; x < 256; ++x)
            inv[sbox(quint8(x))] = quint8(x);
        for (int i = 0; i < 16; ++i)
            w[size_t(i)] = quint8(key.at(i));
        quint8 rcon = 1;
        for (int i = 16; i < 176; i += 4) {
            quint8 t[4] = {w[size_t(i - 4)], w[size_t(i - 3)], w[size_t(i - 2)], w[size_t(i - 1)]};
            if (i % 16 == 0) {
                const quint8 first = t[0];
                t[0] = quint8(sbox(t[1]) ^ rcon);
                t[1] = sbox(t[2]);
                t[2] = sbox(t[3]);
                t[3] = sbox(first);
                rcon = xtime(rcon);
            }
            for (int j = 0; j < 4; ++j)
                w[size_t(i + j)] = quint8(w[size_t(i + j - 16)] ^ t[j]);
        }
    }

    QByteArray decryptCbc(const QByteArray &data, const QByteArray &iv) const
    {
        QByteArray out;
        QByteArray prev = iv;
        for (int off = 0; off + 16 <= data.size(); off += 16) {
            std::array<quint8, 16> s{};
            for (int i = 0; i < 16; ++i)
                s[size_t(i)] = quint8(data.at(off + i));
            decryptBlock(s);
            for (int i = 0; i < 16; ++i)
                out.append(char(s[size_t(i)] ^ quint8(prev.at(i))));
            prev = data.mid(off, 16);
        }
        return out;
    }

    QByteArray decryptBlockForTest(const QByteArray &block) const
    {
        std::array<quint8, 16> s{};
        for (int i = 0; i < 16; ++i)
            s[size_t(i)] = quint8(block.at(i));
        decryptBlock(s);
        return QByteArray(reinterpret_cast<const char *>(s.data()), 16);
    }

private:
    std::array<quint8, 176> w{};
    std::array<quint8, 256> inv{};

    static quint8 xtime(quint8 x) { return quint8((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }
    static quint8 mul(quint8 a, quint8 b)
    {
        quint8 p = 0;
        for (; b; b >>= 1, a = xtime(a))
            if (b & 1)
                p ^= a;
        return p;
    }
    static quint8 inverse(quint8 x)
    {
        if (!x)
            return 0;
        quint8 r = 1; // x^254
        for (int i = 0; i < 254; ++i)
            r = mul(r, x);
        return r;
    }
    static quint8 sbox(quint8 x)
    {
        const quint8 b = inverse(x);
        auto rot = [](quint8 v, int n) { return quint8((v << n) | (v >> (8 - n))); };
        return quint8(b ^ rot(b, 1) ^ rot(b, 2) ^ rot(b, 3) ^ rot(b, 4) ^ 0x63);
    }
    void addRoundKey(std::array<quint8, 16> &s, int round) const
    {
        for (int i = 0; i < 16; ++i)
            s[size_t(i)] ^= w[size_t(round * 16 + i)];
    }
    void decryptBlock(std::array<quint8, 16> &s) const
    {
        addRoundKey(s, 10);
        for (int round = 9; round >= 0; --round) {
            // inverse shift rows (state is column-major: s[c*4 + r])
            std::array<quint8, 16> t = s;
            for (int r = 1; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    s[size_t(((c + r) % 4) * 4 + r)] = t[size_t(c * 4 + r)];
            for (auto &b : s)
                b = inv[b];
            addRoundKey(s, round);
            if (round == 0)
                break;
            for (int c = 0; c < 4; ++c) {
                const quint8 a0 = s[size_t(c * 4)], a1 = s[size_t(c * 4 + 1)], a2 = s[size_t(c * 4 + 2)],
                             a3 = s[size_t(c * 4 + 3)];
                s[size_t(c * 4)] = quint8(mul(a0, 14) ^ mul(a1, 11) ^ mul(a2, 13) ^ mul(a3, 9));
                s[size_t(c * 4 + 1)] = quint8(mul(a0, 9) ^ mul(a1, 14) ^ mul(a2, 11) ^ mul(a3, 13));
                s[size_t(c * 4 + 2)] = quint8(mul(a0, 13) ^ mul(a1, 9) ^ mul(a2, 14) ^ mul(a3, 11));
                s[size_t(c * 4 + 3)] = quint8(mul(a0, 11) ^ mul(a1, 13) ^ mul(a2, 9) ^ mul(a3, 14));
            }
        }
    }
};

// The public encrypted example telegram of a wireless meter (security mode 5).
inline QByteArray omsExample()
{
    return hex("2E 44 93 15 78 56 34 12 33 03 7A 2A 00 20 25 59 23 C9 5A AA 26 D1 B2 E7 49 3B 01 "
               "3E C4 A6 F6 D3 52 9B 52 0E DF F0 EA 6D EF C9 9D 6D 69 EB F3");
}

// The example as the radio module delivers it once it holds the meter's key.
inline QByteArray omsExampleDecrypted()
{
    const Aes128 aes(hex("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 11"));
    QByteArray t = omsExample();
    t.replace(15, 32, aes.decryptCbc(t.mid(15, 32), t.mid(2, 8) + QByteArray(8, char(0x2A))));
    return t;
}

} // namespace decoder_fixtures
