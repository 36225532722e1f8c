#pragma once
// The check that OK runs over the communication fields of a model before
// ParGen.xml is written. Pure: it reads the values and names the first rule
// that fails. Qt Core only.

#include "parameters/ParGenKeys.h"

#include <QString>
#include <QVector>
#include <optional>

namespace core { class LanguageTable; }

namespace parameters {

// The entries of this check's newer rules: a text the device stores one byte
// a character holding a character above U+00FF (the key and the character
// follow), and the PROFINET gateway's data size outside its area.
constexpr int OneByteTextEntry = 1630;
constexpr int GatewaySizeEntry = 1631;
// A BACnet device's name that holds no character but blanks; a stored text
// longer than the device's field (the key and the width follow); a stored
// text holding a control character (the key and the character follow).
constexpr int DeviceNameEntry = 1660;
constexpr int TextWidthEntry = 1661;
constexpr int ControlCharacterEntry = 1662;

struct CheckFailure
{
    QString key;        // the field whose value is refused
    int entry = 0;      // language entry of the message
    QString number;     // appended after the entry, when the rule has one
    int trailingEntry = -1; // appended after the number, when the rule has one
    int limitEntry = -1;    // names the limit, appended last, when the rule has one

    // The message as shown: entry text, number, trailing entry text, limit.
    QString message(const core::LanguageTable &texts) const;
};

// The first failing rule for the model, or nothing when every rule passes.
std::optional<CheckFailure> Controllo_Dati(const ParGenValues &fields, int model);

// Every failing rule, in the order of the rules.
QVector<CheckFailure> allFailures(const ParGenValues &fields, int model);

// True when the text holds a character other than 0-9, A-Z and a-z.
bool Check_Device_Name(const QString &str);

} // namespace parameters
