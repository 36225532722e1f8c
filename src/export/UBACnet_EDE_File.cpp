#include "export/UBACnet_EDE_File.h"

#include "core/ModelTable.h"
#include "core/SaveFile.h"
#include "compiler/SentIdentity.h"
#include "export/CompiledProject.h"
#include "export/CsvText.h"
#include "export/UBACnet_Objects_Map.h"

namespace exports {

namespace {

// The image an EDE file describes: models 1 and 20 send a classic and a
// combined image; the file describes the combined one, as model 21's.
compiler::ObjectImage describedImage(EdeVariant variant)
{
    return variant == EdeVariant::MBus ? compiler::ObjectImage::Combined : compiler::ObjectImage::Main;
}

} // namespace

EdeVariant edeVariant(int productType)
{
    switch (productType) {
    case 1:
    case 20:
    case 21:
        return EdeVariant::MBus;
    case 1001:
        return EdeVariant::Edition;
    default:
        return EdeVariant::Access;
    }
}

QString Hardware_Code(int productType)
{
    // The gateway editions and model 2016 write no code here.
    if (productType >= 1001)
        return QString();
    return core::model(productType).hardwareCode;
}

QString EDE_Timestamp(const QDateTime &now)
{
    return now.toString(QStringLiteral("hh:mm:ss dd/MM/yyyy"));
}

QString EDE_Node_Key(const compiler::ObjectOrigin &origin)
{
    using Kind = compiler::ObjectOrigin::Kind;
    switch (origin.kind) {
    case Kind::Wireless:
        return QStringLiteral("W-") + QStringLiteral("%1").arg(origin.address, 8, 16, QLatin1Char('0')).toUpper();
    case Kind::Secondary:
        return QStringLiteral("S-") + QString::number(origin.address);
    case Kind::Primary:
        return QStringLiteral("P-") + QString::number(origin.address);
    case Kind::None:
        break;
    }
    return QString();
}

const std::vector<compiler::CompiledObject> &EDE_Objects(const compiler::CompileResult &compiled, int productType)
{
    return objectsOf(compiled, describedImage(edeVariant(productType)));
}

std::size_t EDE_Object_Count(const compiler::CompileResult &compiled, int productType)
{
    return EDE_Objects(compiled, productType).size();
}

std::vector<TBACnet_EDE_Obj> Make_EDE_Objects(const std::vector<compiler::CompiledObject> &objects,
                                              const EdeParameters &params, EdeVariant variant)
{
    std::vector<TBACnet_EDE_Obj> rows;
    const QString &dev = params.deviceInstance;
    const QLatin1Char sep('_');
    for (const compiler::CompiledObject &o : objects) {
        const QString i = QString::number(o.instance);
        // The key names an access object by its whole mnemonic, the gateway's
        // reset object by its description, every other object by its name.
        QString keyText = variant == EdeVariant::Access ? o.fullName : o.name;
        if (o.role == compiler::ObjectRole::Command && !o.description.isEmpty())
            keyText = o.description;
        const QString nodeKey = EDE_Node_Key(o.origin);
        const QString key = dev + sep + (nodeKey.isEmpty() ? QString() : nodeKey + sep) + keyText + sep + i;
        const QString description = o.description.isEmpty() ? o.name : o.description;
        rows.push_back({key, dev, o.name, QString::number(o.type), i, description, QString::number(o.unit)});
    }
    return rows;
}

QByteArray Write_EDE_File(int productType, const QString &projectName, const QDateTime &now,
                          const std::vector<TBACnet_EDE_Obj> &rows)
{
    CsvText text;
    text.addLine(QStringLiteral("PROJECT_NAME; Kavrel-") + Hardware_Code(productType) + QLatin1Char('-')
                 + csvValue(projectName) + QStringLiteral(";;;;;;"));
    text.addLine(QStringLiteral("VERSION_OF_REFERENCEFILE;1.0;;;;;;"));
    text.addLine(QStringLiteral("TIMESTAMP_OF_LAST_CHANGE;") + EDE_Timestamp(now) + QStringLiteral(";;;;;;"));
    text.addLine(QStringLiteral("AUTHOR_OF_LAST_CHANGE;Kavrel;;;;;;"));
    text.addLine(QStringLiteral("VERSION_OF_LAYOUT;2;;;;;;"));
    text.addLine(QStringLiteral("# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;"));
    text.addLine(QStringLiteral(
        "# keyname;device obj.-instance;object-name;object-type;object-instance;description;unit-code;"));
    for (const TBACnet_EDE_Obj &o : rows)
        text.addRow({o.Keyname, o.DevObjInstance, o.ObjectName, o.ObjectType, o.ObjectInstance, o.Description,
                     o.UnitCode},
                    QLatin1String(";"));
    return text.bytes();
}

std::optional<QByteArray> EDE_File_Content(const ExportJob &job, QString *error)
{
    const core::AppContext &ctx = job.ctx;
    const EdeVariant variant = edeVariant(ctx.Product_Type);
    compiler::ReadFiles own;
    const compiler::ReadFiles *inputs = jobInputs(job, ExportKind::EDE_File, own, error);
    compiler::CompileResult compiled;
    if (!inputs || !compileProject(job, *inputs, compiled, error))
        return std::nullopt;
    // The instance the device answers as; a converter whose blocks store
    // none is no BACnet device, as Update Device's question says.
    const std::optional<quint32> instance = compiler::storedDeviceInstance(ctx.Product_Type, *inputs->parGen);
    if (!instance) {
        if (error)
            *error = ctx.Language_Table.textOr(NoBACnetDeviceEntry,
                                               QStringLiteral("The EDE file was not written: the converter has no "
                                                              "BACnet device (its parameters store no device "
                                                              "instance)"));
        return std::nullopt;
    }
    const EdeParameters params{QString::number(*instance)};
    const auto rows = Make_EDE_Objects(EDE_Objects(compiled, ctx.Product_Type), params, variant);
    return Write_EDE_File(ctx.Product_Type, ctx.settings.Project_Name, job.now, rows);
}

bool Build_EDE_File(const ExportJob &job, QString *error)
{
    return writeExport(job, EDE_File_Content, error);
}

} // namespace exports
