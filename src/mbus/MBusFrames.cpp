#include "mbus/MBusFrames.h"

namespace mbus {

const char *const Cmd_Enable_Analyzer = "Kavrel_Enable_Analyzer_Mode";
const char *const Cmd_Disable_Analyzer = "Kavrel_Disable_Analyzer_Mode";
const char *const Cmd_Enable_Configuration = "Kavrel_Enable_Configuration_Mode";
const char *const Cmd_Type_Radio_Module = "Kavrel_Type_Radio_Module";
const char *const Cmd_Disable_Configuration = "Kavrel_Disable_Configuration_Mode";
const char *const Reply_Analyzer_Enabled = "Analyzer_Mode Enabled!";
const char *const Reply_Analyzer_Disabled = "Analyzer_Mode Disabled!";
const char *const Reply_Configuration_Enabled = "Configuration_Mode Enabled!";
const char *const Reply_Configuration_Disabled = "Configuration_Mode Disabled!";
const char *const Reply_Telit = "TELIT";
const char *const Reply_RadioCrafts = "RADIOCRAFTS";

namespace {

quint8 sum(QByteArrayView bytes)
{
    quint8 s = 0;
    for (char b : bytes)
        s = quint8(s + quint8(b));
    return s;
}

QByteArray shortFrame(quint8 c, quint8 address)
{
    QByteArray f;
    f.append(char(0x10)).append(char(c)).append(char(address));
    f.append(char(quint8(c + address))).append(char(0x16));
    return f;
}

QByteArray longFrame(const QByteArray &body)
{
    QByteArray f;
    f.append(char(0x68)).append(char(body.size())).append(char(body.size())).append(char(0x68));
    f.append(body).append(char(sum(body))).append(char(0x16));
    return f;
}

} // namespace

QByteArray Frame_SND_NKE(quint8 address)
{
    return shortFrame(0x40, address);
}

QByteArray Frame_REQ_UD2(quint8 c, quint8 address)
{
    return shortFrame(c, address);
}

QByteArray Frame_App_Reset(quint8 c, quint8 address)
{
    QByteArray body;
    body.append(char(c)).append(char(address)).append(char(0x50));
    return longFrame(body);
}

QByteArray Frame_Select(quint8 c, const std::array<int, 8> &digits)
{
    auto nibble = [&](int i) { return digits[size_t(i)] < 0 ? 0xF : digits[size_t(i)] & 0xF; };
    QByteArray body;
    body.append(char(c)).append(char(AddrSelected)).append(char(0x52));
    for (int hi = 6; hi >= 0; hi -= 2)
        body.append(char(nibble(hi) << 4 | nibble(hi + 1)));
    body.append(QByteArray(4, char(0xFF)));
    return longFrame(body);
}

bool Is_Single_Char(QByteArrayView answer)
{
    return answer.size() == 1 && quint8(answer[0]) == 0xE5;
}

bool Is_No_Slave(QByteArrayView answer)
{
    return answer == QByteArrayView("NO_SLAVE\n\r");
}

bool Is_Valid_Telegram(QByteArrayView a)
{
    const qsizetype n = a.size();
    return n > 21 && quint8(a[0]) == 0x68 && quint8(a[3]) == 0x68 && a[1] == a[2]
           && quint8(a[n - 1]) == 0x16 && quint8(a[n - 2]) == sum(a.sliced(4, n - 6));
}

QByteArray Gateway_Reply(const char *text)
{
    return QByteArray("\n\r") + text + "\n\r";
}

} // namespace mbus
