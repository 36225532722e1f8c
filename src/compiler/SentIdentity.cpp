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
    std::optional<core::XmlDocument> document;
    try {
        document = checkedParGen(parGenPath, productType);
    } catch (const CompileError &e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
    return sentIdentity(productType, *document);
}

namespace {

// The address the model's first parameter block holds: that reader run on
// the compile's values, so the text shows the bytes the bank carries (a part
// written "0x10" reads 16) on the interface the BACnet type selects.
QString blockAddress(int productType, const core::ParGenView &values, int bacnetType)
{
    const std::vector<const ParamReader *> readers = parGenReaders(productType, bacnetType);
    if (readers.empty())
        return QString();
    ParamBlock block(QStringLiteral("parameter block"));
    readParGen(*readers.front(), values, block);
    QStringList octets;
    for (int i = 0; i < 4; ++i)
        octets << QString::number(block.at(ParamBlock::AnsweringAddress + i));
    return octets.join(QLatin1Char('.'));
}

} // namespace

SentIdentity sentIdentity(int productType, const core::XmlDocument &compiledParGen)
{
    const core::ParGenView view(compiledParGen.root());
    const AnsweringSide side = answeringSide(productType);
    const int type = view.number(QLatin1String(key::BACnet_Type), 0);
    SentIdentity sent{blockAddress(productType, view, type), side.identity, QString()};
    switch (side.identity) {
    case IdentityKind::DeviceInstance:
        sent.identity = QString::number(core::compiledDeviceInstance(view, type == 1 || type == 2));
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
