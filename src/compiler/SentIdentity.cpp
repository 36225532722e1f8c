#include "compiler/SentIdentity.h"

#include "compiler/CompileError.h"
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

SentIdentity sentIdentity(int productType, const core::XmlDocument &compiledParGen)
{
    const core::ParGenView view(compiledParGen.root());
    const AnsweringSide side = answeringSide(productType);
    QStringList octets;
    for (int i = 1; i <= 4; ++i)
        octets << view.text(QLatin1String(side.addressGroup) + QStringLiteral("IP%1").arg(i), QString());
    SentIdentity sent{octets.join(QLatin1Char('.')), side.identity, QString()};
    switch (side.identity) {
    case IdentityKind::DeviceInstance: {
        const int type = view.number(QLatin1String(key::BACnet_Type), 0);
        sent.identity = QString::number(core::compiledDeviceInstance(view, type == 1 || type == 2));
        break;
    }
    case IdentityKind::StationName:
        sent.identity = view.text(QLatin1String(key::PROFINET_NAME_STA), QString());
        break;
    case IdentityKind::None:
        break;
    }
    return sent;
}

} // namespace compiler
