/*
 * Turns the BACnet objects of a compiled project into semicolon-separated text.
 * Objects_Map_Content takes the variant from the product type, gets the inputs, compiles the
 * project, selects the object list of one image and passes it through a Make function, which turns
 * objects into rows of strings, and a Write function, which turns rows into bytes.
 * Build_Objects_Map hands that content function to writeExport. A product without a map leaves
 * both paths before anything is compiled or written.
 */
#include "export/UBACnet_Objects_Map.h"

#include "access/BACnetEngUnits.h"
#include "core/BACnetObjectTypes.h"
#include "core/SaveFile.h"
#include "core/XmlDocument.h"
#include "export/CompiledProject.h"
#include "parameters/ParGenFile.h"

namespace exports {

namespace {

const QString NoUnits = QStringLiteral("no-units");

// The M-Bus map's name of an object type.
QString mbusTypeName(int type)
{
    // A type without a case still gets its row, with the number as its text: type 19 reads "Multi
    // State Value Object", type 2 reads "2".
    switch (type) {
    case 0: return QStringLiteral("Analog Input Object");
    case 40: return QStringLiteral("CharacterString Value Object");
    case 44: return QStringLiteral("DateTime Value Object");
    case 48: return QStringLiteral("Positive Integer Value Object");
    case 19: return QStringLiteral("Multi State Value Object");
    default: return QString::number(type);
    }
}

// The access map's type text: the row's Data_Type as stored.
QString accessTypeText(const compiler::CompiledObject &o)
{
    // Three sources in order: the text stored with the object, the type table's name for the code,
    // and last the code itself as a decimal number, so the column is not left empty.
    if (!o.typeText.isEmpty())
        return o.typeText;
    for (const core::BACnetObjectType &t : core::bacnetObjectTypes()) {
        if (t.code == o.type)
            return QLatin1String(t.dataType);
    }
    return QString::number(o.type);
}

QString direction(const compiler::CompiledObject &o)
{
    return o.written ? QStringLiteral("Write") : QStringLiteral("Read");
}

// The image a map describes: the classic image of models 1 and 20 (the
// first image of model 21, its combined one), the main image elsewhere.
compiler::ObjectImage describedImage(ObjectsMapVariant variant)
{
    // None would fall to Main here as well, so a caller has to sort it out first, as
    // Objects_Map_Objects does.
    return variant == ObjectsMapVariant::MBus ? compiler::ObjectImage::Classic : compiler::ObjectImage::Main;
}

} // namespace

std::optional<core::ParGenView> loadExportParGen(const core::AppContext &ctx, core::XmlDocument &doc, QString *error)
{
    std::optional<parameters::CheckedParGen> read =
            parameters::readCheckedParGen(ctx.paths.File_ParGen, ctx.Product_Type, ctx.Language_Table, error);
    if (!read)
        return std::nullopt;
    // The move comes before the view, so that the view is built on the root of the caller's doc
    // and not on that of the local result, which ends with this function.
    doc = std::move(read->document);
    return core::ParGenView(doc.root());
}

ObjectsMapVariant objectsMapVariant(int productType)
{
    // Products 2 and 4 get a value of their own, but the code below treats AccessSimple like
    // Access: same image, same columns. A product number not listed here yields no map.
    switch (productType) {
    case 1:
    case 20:
    case 21:
        return ObjectsMapVariant::MBus;
    case 0:
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
    case 16:
    case 17:
    case 18:
    case 19:
    case 2016:
        return ObjectsMapVariant::Access;
    case 2:
    case 4:
        return ObjectsMapVariant::AccessSimple;
    default:
        return ObjectsMapVariant::None;
    }
}

QString Unit_Text(int unit)
{
    // The text "unknown" is the mark of a number without a name. The number is added so that the
    // reader can still tell such units apart: 5000 would read "unknown (5000)".
    const QString name = access::Desc_Unit(unit);
    if (name == QLatin1String("unknown"))
        return QStringLiteral("unknown (%1)").arg(unit);
    return name;
}

QString MBus_ID_Node(const compiler::ObjectOrigin &origin)
{
    using Kind = compiler::ObjectOrigin::Kind;
    // Primary and secondary addresses print in decimal, wireless ones as eight hexadecimal digits
    // with leading zeros: 0xABCD gives "0000ABCD". toUpper acts on the digits alone, since the
    // prefix is joined afterwards.
    switch (origin.kind) {
    case Kind::Primary:
        return QStringLiteral("Primary ID Node - ") + QString::number(origin.address);
    case Kind::Secondary:
        return QStringLiteral("Secondary ID Node - ") + QString::number(origin.address);
    case Kind::Wireless:
        return QStringLiteral("Wireless ID Node - ")
               + QStringLiteral("%1").arg(origin.address, 8, 16, QLatin1Char('0')).toUpper();
    case Kind::None:
        break;
    }
    return QString();
}

std::vector<TBACnet_Obj_311> Make_MBus_Objects(const std::vector<compiler::CompiledObject> &objects)
{
    std::vector<TBACnet_Obj_311> rows;
    for (const compiler::CompiledObject &o : objects) {
        // The values fill TBACnet_Obj_311 by position. Its fields are all QString, so a swapped
        // pair would still compile and end up in the wrong column.
        rows.push_back({MBus_ID_Node(o.origin), o.name, QString::number(o.instance), mbusTypeName(o.type),
                        Unit_Text(o.unit), direction(o)});
    }
    return rows;
}

QByteArray Write_MBus_Objects_Map(const std::vector<TBACnet_Obj_311> &rows)
{
    CsvText text;
    text.addLine(QStringLiteral("M-Bus ID Node; Var Description; Istance; BACnet Data Type; BACnet Eng. Unit;; Read/Write;"));
    for (const TBACnet_Obj_311 &r : rows)
        text.addRow({r.ID_Node, r.Name_Var_BACnet, r.Instance, r.Type_Var, r.Unit_Var, r.Read_Write},
                    QLatin1String("; "));
    return text.bytes();
}

std::vector<TBACnet_Obj_324> Make_Access_Objects(const std::vector<compiler::CompiledObject> &objects)
{
    std::vector<TBACnet_Obj_324> rows;
    for (const compiler::CompiledObject &o : objects)
        rows.push_back({o.name, QString::number(o.instance), accessTypeText(o), Unit_Text(o.unit), direction(o)});
    return rows;
}

QByteArray Write_Access_Objects_Map(const std::vector<TBACnet_Obj_324> &rows)
{
    // Each field is paired with the separator that follows it: "; " after name, instance and type,
    // a bare ";" after unit and direction.
    const QLatin1String next("; ");
    const QLatin1String close(";");
    CsvText text;
    text.addLine(QStringLiteral("Var Description; Istance; BACnet Data Type; BACnet Eng. Unit; Read/Write"));
    // No blank before the direction.
    for (const TBACnet_Obj_324 &r : rows)
        text.addRow({{r.Name_Var_BACnet, next}, {r.Instance, next}, {r.Type_Var, next}, {r.Unit_Var, close},
                     {r.Read_Write, close}});
    return text.bytes();
}

const std::vector<compiler::CompiledObject> &Objects_Map_Objects(const compiler::CompileResult &compiled,
                                                                 int productType)
{
    // The function returns a reference, so the empty list must outlive the call. In the other case
    // the list belongs to the compile result, which the caller keeps alive while it uses the list.
    static const std::vector<compiler::CompiledObject> none;
    const ObjectsMapVariant variant = objectsMapVariant(productType);
    return variant == ObjectsMapVariant::None ? none : objectsOf(compiled, describedImage(variant));
}

std::size_t Objects_Map_Count(const compiler::CompileResult &compiled, int productType)
{
    return Objects_Map_Objects(compiled, productType).size();
}

bool Build_Objects_Map(const core::AppContext &ctx, const QString &fileName, QString *error)
{
    // The map's text carries no time, so the job gets a null QDateTime.
    return Build_Objects_Map(ExportJob{ctx, QDateTime(), fileName}, error);
}

std::optional<QByteArray> Objects_Map_Content(const ExportJob &job, QString *error)
{
    const ObjectsMapVariant variant = objectsMapVariant(job.ctx.Product_Type);
    // Empty bytes mean "no map for this product" and count as success; nullopt is kept for
    // failures, which leave a message in error.
    if (variant == ObjectsMapVariant::None)
        return QByteArray();
    // Declared in this scope because inputs may point into it and is used until the compile is
    // done.
    compiler::ReadFiles own;
    const compiler::ReadFiles *inputs = jobInputs(job, ExportKind::Objects_Map, own, error);
    compiler::CompileResult compiled;
    if (!inputs || !compileProject(job, *inputs, compiled, error))
        return std::nullopt;
    const std::vector<compiler::CompiledObject> &objects = Objects_Map_Objects(compiled, job.ctx.Product_Type);
    return variant == ObjectsMapVariant::MBus ? Write_MBus_Objects_Map(Make_MBus_Objects(objects))
                                              : Write_Access_Objects_Map(Make_Access_Objects(objects));
}

bool Build_Objects_Map(const ExportJob &job, QString *error)
{
    // Returning before writeExport keeps a file already at the target untouched. Otherwise the
    // empty content would go on to be written.
    if (objectsMapVariant(job.ctx.Product_Type) == ObjectsMapVariant::None)
        return true;
    return writeExport(job, Objects_Map_Content, error);
}

} // namespace exports
