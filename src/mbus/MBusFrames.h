#pragma once
// The link-layer frames that the wired scan sends through the gateway, the
// tests of its answers, and the gateway's own ASCII commands and replies.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <array>

namespace mbus {

constexpr quint8 AddrSelected = 253;
constexpr quint8 AddrBroadcast = 255;

QByteArray Frame_SND_NKE(quint8 address);
QByteArray Frame_REQ_UD2(quint8 c, quint8 address);
QByteArray Frame_App_Reset(quint8 c, quint8 address);
// Selection by identification number: digits[0] is the most significant;
// a digit of -1 is a wildcard, sent as the nibble 0xF.
QByteArray Frame_Select(quint8 c, const std::array<int, 8> &digits);

bool Is_Single_Char(QByteArrayView answer);
bool Is_No_Slave(QByteArrayView answer);
// 0x68 L L 0x68 ... CS 0x16, more than 21 bytes, CS over bytes 4 to the third-last.
bool Is_Valid_Telegram(QByteArrayView answer);

// A gateway command and its confirmation (LF CR text LF CR).
QByteArray Gateway_Reply(const char *text);
extern const char *const Cmd_Enable_Analyzer;
extern const char *const Cmd_Disable_Analyzer;
extern const char *const Cmd_Enable_Configuration;
extern const char *const Cmd_Type_Radio_Module;
extern const char *const Cmd_Disable_Configuration;
extern const char *const Reply_Analyzer_Enabled;
extern const char *const Reply_Analyzer_Disabled;
extern const char *const Reply_Configuration_Enabled;
extern const char *const Reply_Configuration_Disabled;
extern const char *const Reply_Telit;
extern const char *const Reply_RadioCrafts;

// Most bytes of one answer; a longer datagram is dropped whole.
constexpr int MaxAnswerBytes = 2051;

} // namespace mbus
