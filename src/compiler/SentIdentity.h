#pragma once
// The side on which a converter answers on Ethernet and what names it there,
// and what a compile sends for it: the address and the identity (a BACnet
// device instance, a PROFINET station name, or nothing), read from the
// compile's own reading of ParGen.xml.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace core { class XmlDocument; }

namespace compiler {

enum class IdentityKind { DeviceInstance, StationName, None };

// The model's answering side: the ParGen.xml address group of the interface
// (core::pargen::address) and the kind of identity it carries; the gateway
// edition's general block reads its interface from the same group.
struct AnsweringSide
{
    const char *addressGroup;
    IdentityKind identity;
};
AnsweringSide answeringSide(int productType);

struct SentIdentity
{
    QString address;            // dotted, as the bank holds it
    IdentityKind kind = IdentityKind::None;
    QString identity;           // instance number or station name; empty for None
};

// What the compile writes for the answering side, from ParGen.xml at that
// path as the compile reads it (checkedParGen: a missing file or key is the
// communication editor's default). The address and the device instance are
// the fields the model's blocks store through the rules marked so
// (ParamRule::Mark), read by their own readers for the BACnet type: on
// MS/TP some models answer on another interface, whose address it then is,
// and the instance's key differs by model and type; where no block stores
// an instance, the kind is None.
// Nothing, with the compile's message, when that reading or a block's
// reader refuses the file; it never throws.
std::optional<SentIdentity> sentIdentity(int productType, const QString &parGenPath, QString *error = nullptr);
// The same from the compile's own reading (CompileResult::parGen).
SentIdentity sentIdentity(int productType, const core::XmlDocument &compiledParGen);
// The BACnet device instance the model's blocks store for the BACnet type
// ParGen.xml selects; nothing when none stores one.
std::optional<quint32> storedDeviceInstance(int productType, const core::XmlDocument &compiledParGen);

} // namespace compiler
