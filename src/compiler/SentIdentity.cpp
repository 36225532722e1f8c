#include "compiler/SentIdentity.h"

#include "compiler/CompileError.h"
#include "compiler/CompilePath.h"
#include "compiler/ParamBlock.h"
#include "compiler/ProjectValues.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"

#include <QStringList>

#include <utility>

namespace compiler {

namespace key = core::pargen;
namespace group = core::pargen::address;

AnsweringSide answeringSide(int productType)
{
    switch (productType) {
    case 1002: return {group::PROFINET, IdentityKind::StationName};
    case 1003: return {group::Modbus_TCP_Slave, IdentityKind::None};
    default: return {group::BACnet, IdentityKind::DeviceInstance};
    }
}

std::optional<SentIdentity> sentIdentity(int productType, const QString &parGenPath, QString *error)
{
    // The blocks' readers may stop as the compile stops (a value the check
    // let pass that a field cannot hold): that is a refusal too.
    try {
        return sentIdentity(productType, checkedParGen(parGenPath, productType));
    } catch (const CompileError &e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

namespace {

ParamBlock filledBlock(const ParamReader &reader, const core::ParGenView &values)
{
    ParamBlock block(QStringLiteral("parameter block"));
    readParGen(reader, values, block);
    return block;
}

// The first of the model's blocks that stores the marked field for the
// BACnet type, filled by its reader on the compile's values, and the
// field's offset; nothing when no block stores it.
std::optional<std::pair<ParamBlock, int>> markedField(int productType, const core::ParGenView &values,
                                                      int bacnetType, ParamRule::Mark mark)
{
    for (const ParamReader *reader : parGenReaders(productType, bacnetType)) {
        if (const std::optional<int> offset = markedOffset(*reader, bacnetType, mark))
            return std::make_pair(filledBlock(*reader, values), *offset);
    }
    return std::nullopt;
}

// The address the block stores for the interface the converter answers at
// on the BACnet type's side, as the text of the bytes the bank carries (a
// part written "0x10" reads 16).
QString blockAddress(int productType, const core::ParGenView &values, int bacnetType)
{
    const auto field = markedField(productType, values, bacnetType, ParamRule::Mark::AnsweringAddress);
    if (!field)
        return QString();
    QStringList octets;
    for (int i = 0; i < 4; ++i)
        octets << QString::number(field->first.at(field->second + i));
    return octets.join(QLatin1Char('.'));
}

// The device instance the blocks store for the BACnet type (the key differs
// by model and type); nothing when none stores one.
std::optional<quint32> blockDeviceInstance(int productType, const core::ParGenView &values, int bacnetType)
{
    const auto field = markedField(productType, values, bacnetType, ParamRule::Mark::DeviceInstance);
    return field ? std::optional<quint32>(field->first.readU32(field->second)) : std::nullopt;
}

} // namespace

std::optional<quint32> storedDeviceInstance(int productType, const core::XmlDocument &compiledParGen)
{
    const core::ParGenView view(compiledParGen.root());
    return blockDeviceInstance(productType, view, view.number(QLatin1String(key::BACnet_Type), 0));
}

SentIdentity sentIdentity(int productType, const core::XmlDocument &compiledParGen)
{
    const core::ParGenView view(compiledParGen.root());
    const AnsweringSide side = answeringSide(productType);
    const int type = view.number(QLatin1String(key::BACnet_Type), 0);
    SentIdentity sent{blockAddress(productType, view, type), side.identity, QString()};
    switch (side.identity) {
    case IdentityKind::DeviceInstance:
        if (const std::optional<quint32> instance = blockDeviceInstance(productType, view, type))
            sent.identity = QString::number(*instance);
        else
            sent.kind = IdentityKind::None;
        break;
    case IdentityKind::StationName:
        sent.identity = view.text(QLatin1String(key::PROFINET_NAME_STA), QString());
        break;
    case IdentityKind::None:
        break;
    }
    return sent;
}

} // namespace compiler
