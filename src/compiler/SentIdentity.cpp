#include "compiler/SentIdentity.h"

#include "compiler/CompileError.h"
#include "compiler/CompilePath.h"
#include "compiler/ParamBlock.h"
#include "compiler/ProjectValues.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"

#include <QStringList>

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

// The address the model's first parameter block holds: that reader run on
// the compile's values, so the text shows the bytes the bank carries (a part
// written "0x10" reads 16) on the interface the BACnet type selects.
QString blockAddress(int productType, const core::ParGenView &values, int bacnetType)
{
    const std::vector<const ParamReader *> readers = parGenReaders(productType, bacnetType);
    if (readers.empty())
        return QString();
    const ParamBlock block = filledBlock(*readers.front(), values);
    QStringList octets;
    for (int i = 0; i < 4; ++i)
        octets << QString::number(block.at(ParamBlock::AnsweringAddress + i));
    return octets.join(QLatin1Char('.'));
}

// The device instance as the first of the model's blocks that stores one
// holds it for the BACnet type (the key differs by model and type); nothing
// when none stores one.
std::optional<quint32> blockDeviceInstance(int productType, const core::ParGenView &values, int bacnetType)
{
    for (const ParamReader *reader : parGenReaders(productType, bacnetType)) {
        if (const std::optional<int> offset = deviceInstanceOffset(*reader, bacnetType))
            return filledBlock(*reader, values).readU32(*offset);
    }
    return std::nullopt;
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
