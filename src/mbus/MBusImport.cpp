#include "mbus/MBusImport.h"

#include "core/XmlDocument.h"
#include "mbus/MBusNetwork.h"

#include <QFile>
#include <QFileInfo>

namespace mbus {

ImportResult importMBusNetwork(const QString &chosen, const QString &target, int productType, QString *error)
{
    MBusNetwork nodes;
    QString why;
    const MBusReadStatus status = readMBusNetwork(chosen, productType, nodes, &why);
    if (status != MBusReadStatus::Read) {
        if (error)
            *error = status == MBusReadStatus::Missing
                         ? QStringLiteral("Error! The M-Bus network file %1 does not exist").arg(chosen)
                         : why;
        return ImportResult::Failed;
    }
    const QString targetPath = QFileInfo(target).canonicalFilePath();
    if (!targetPath.isEmpty() && QFileInfo(chosen).canonicalFilePath() == targetPath)
        return ImportResult::SameFile;
    QFile in(chosen);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Error! The M-Bus network file %1 cannot be read: %2").arg(chosen, in.errorString());
        return ImportResult::Failed;
    }
    const QByteArray bytes = in.readAll();
    // The copy is owner-only when it holds keys, whatever the project's
    // model; bytes that no longer parse are treated as holding them.
    const std::optional<core::XmlDocument> document = core::XmlDocument::parse(bytes);
    const std::optional<QFileDevice::Permissions> permissions =
        document ? mbusFilePermissions(productType, *document) : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return core::saveFileAtomically(target, bytes, error, permissions) ? ImportResult::Copied : ImportResult::Failed;
}

} // namespace mbus
