#include "compiler/EthernetUpdate.h"
#include "compiler/CompileBanks.h"
#include "compiler/ProjectValues.h"
#include "compiler/SentIdentity.h"
#include "core/OneOf.h"

#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "mbus/DeviceList.h"

#include <QDir>
#include <QFileInfo>

#include <initializer_list>
#include <utility>

namespace compiler {

using core::oneOf;

namespace {

// "The update was not started: the device list names a converter outside its list ... "
constexpr int ConverterOutsideEntry = 1587;

bool byteValue(const QString &part, int &value)
{
    const auto n = core::tryParseInt(core::trimText(part));
    if (!n || *n < 0 || *n > 255)
        return false;
    value = *n;
    return true;
}

// Text before the first "." and the rest; false when there is no ".".
bool splitDot(const QString &text, QString &head, QString &rest)
{
    const int at = text.indexOf(QLatin1Char('.'));
    if (at < 0)
        return false;
    head = core::trimText(text.left(at));
    rest = core::trimText(text.mid(at + 1));
    return true;
}

// The twenty elements of one operation, in file order.
const char *const kOperationElements[] = {
    "Ope_Protection_Enabled", "Ope_GoToBoot_Before", "Ope_GoToApp_Before", "Ope_IP_Address",
    "Ope_Port", "Ope_Port_Sec", "Ope_Erase_Memory", "Ope_FileName", "Ope_Start_Address",
    "Ope_Memory_Type", "Ope_Bank_Type", "Ope_Read_Back", "Ope_Write_CSS", "Ope_Address_CSS",
    "Ope_Command_CSS", "Ope_Write_Internal_Data", "Ope_WID_Address", "Ope_WID_Command",
    "Ope_WID_Data", "Ope_GoToApp_After"};

// One operation: the values of column F, changed where the operation differs.
struct Operation
{
    QString values[20] = {QString(), "0", "0", QString(), "2008", "2007", "0", QString(), "0x8000",
                          "0", "1", "0", "1", "0x78100", "0x0B", "0", "0x78200", "0x0B", QString(), "0"};
    bool hasPortSec = true;

    Operation &set(const char *element, const QString &value)
    {
        for (int i = 0; i < 20; ++i) {
            if (qstrcmp(kOperationElements[i], element) == 0)
                values[i] = value;
        }
        return *this;
    }

    void addTo(core::XmlElement &operations) const
    {
        core::XmlElement &op = operations.addChild(QStringLiteral("Operation"));
        for (int i = 0; i < 20; ++i) {
            if (i == 5 && !hasPortSec)
                continue;
            op.addTextChild(QString::fromLatin1(kOperationElements[i]), values[i]);
        }
    }
};

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QString imagePath(const core::ProjectPaths &paths, const QString &number)
{
    return paths.Master_Dir + QStringLiteral("/sim") + number + QStringLiteral(".sim");
}

// Model 1's two images: its first hardware's, then the R508 hardware's.
QStringList model1Images(const core::ProjectPaths &paths)
{
    return {paths.Master_Dir + QStringLiteral("/sim52311.sim"), paths.Master_Dir + QStringLiteral("/Sim52311_R508.sim")};
}

QString binPath(const core::ProjectPaths &paths, const char *file)
{
    return paths.Project_Dir + QStringLiteral("/bin/") + QLatin1String(file);
}

// The root of a project file, or nothing when it is missing or broken: the
// parameter file is written in every case.
std::optional<core::XmlDocument> forgivingLoad(const QString &path)
{
    core::XmlDocument doc;
    if (path.isEmpty() || core::XmlDocument::load(path, doc) != core::XmlDocument::LoadStatus::Ok)
        return std::nullopt;
    return doc;
}

// The converter the gateway edition's device list stores, read once as the
// configuration window reads it; the first converter when the list is
// missing or cannot be read.
mbus::StoredConverter listedConverter(const core::ProjectPaths &paths)
{
    const auto doc = forgivingLoad(paths.File_M_Bus_Custom_DV);
    return doc ? mbus::storedConverter(doc->root()) : mbus::StoredConverter();
}

// converterIndex: the gateway edition's converter, 0..4.
QStringList protectionCodes(int productType, int bacnetType, int converterIndex)
{
    const bool mstp = bacnetType == 1;
    switch (productType) {
    case 0: return {mstp ? "0xE5" : "0x84"};
    case 2: return {mstp ? "0xEF" : "0x86"};
    case 4: return {mstp ? "0x15C" : "0x88"};
    case 6: return {mstp ? "0x178" : "0x89"};
    case 7: return {mstp ? "0xE9" : "0x8A"};
    case 12: return {mstp ? "0xED" : "0x8F"};
    case 17: return {mstp ? "0x11C" : "0x11B"};
    case 19: return {mstp ? "0x13F" : "0x13E"};
    case 21: return {"0x17E", "0x17F", "0x180", "0x181"};
    case 1001:
    case 1002:
    case 1003: {
        static const char *const codes[3][5] = {{"0x14D", "0x183", "0x184", "0x185", "0x186"},
                                                {"0x1A4", "0x1A5", "0x1A6", "0x1A7", "0x1A8"},
                                                {"0x1CA", "0x1CB", "0x1CC", "0x1CD", "0x1CE"}};
        return {QString::fromLatin1(codes[productType - 1001][converterIndex])};
    }
    default:
        // No device-kind code is known for model 20: one element without text.
        return {QString()};
    }
}

QString title(int productType)
{
    switch (productType) {
    case 0: return QStringLiteral("Kavrel - QS52322 Ethernet Update");
    case 2: return QStringLiteral("Kavrel - QS52323 Ethernet Update");
    case 4: return QStringLiteral("Kavrel - QS52325 Ethernet Update");
    case 6: return QStringLiteral("Kavrel - QS52326 Ethernet Update");
    case 7: return QStringLiteral("Kavrel - QS52327 Ethernet Update");
    case 12: return QStringLiteral("Kavrel - QS52332 Ethernet Update");
    case 17: return QStringLiteral("Kavrel - QS52336 Ethernet Update");
    case 19: return QStringLiteral("Kavrel - QS52316 Ethernet Update");
    case 20: return QStringLiteral("Kavrel - QSXDV001 Ethernet Update");
    case 21: return QStringLiteral("Kavrel - QS52313 Ethernet Update");
    case 1001: return QStringLiteral("Kavrel - QS52337 Ethernet Update");
    case 1002: return QStringLiteral("Kavrel - QS52339 Ethernet Update");
    case 1003: return QStringLiteral("Kavrel - QS52338 Ethernet Update");
    default: return QStringLiteral("Kavrel - Ethernet Update");
    }
}

// The address the converter answers at once the banks are written: the one
// its parameter block stores and the question before sending names
// (sentIdentity), from ParGen.xml as the compile reads it. A file the
// editor refuses throws CompileError with the editor's message.
QString answeringAddress(int productType, const core::ProjectPaths &paths)
{
    return sentIdentity(productType, checkedParGen(paths.File_ParGen, productType)).address;
}

core::XmlDocument header(const QString &titleText, const QString &address, const char *bootPort,
                         const char *bootPortSec, const char *addressProtection, const QStringList &protections)
{
    core::XmlDocument doc(QStringLiteral("Ethernet_Update"));
    core::XmlElement &root = doc.root();
    root.addTextChild(QStringLiteral("Version"), QStringLiteral("1000"));
    root.addTextChild(QStringLiteral("Title"), titleText);
    root.addTextChild(QStringLiteral("IP_Address_Dev"), address);
    root.addTextChild(QStringLiteral("Application_Port"), QStringLiteral("10000"));
    root.addTextChild(QStringLiteral("Boot_Port"), QString::fromLatin1(bootPort));
    if (bootPortSec)
        root.addTextChild(QStringLiteral("Boot_Port_Sec"), QString::fromLatin1(bootPortSec));
    root.addTextChild(QStringLiteral("Address_Protection"), QString::fromLatin1(addressProtection));
    core::XmlElement &list = root.addChild(QStringLiteral("Protections"));
    for (const QString &p : protections)
        list.addTextChild(QStringLiteral("Protection"), p);
    root.addChild(QStringLiteral("Operations"));
    return doc;
}

} // namespace

bool Valid_IP(const QString &IP, QString &ip1, QString &ip2, QString &ip3, QString &ip4)
{
    QString rest;
    QString rest2;
    QString rest3;
    if (!splitDot(core::trimText(IP), ip1, rest) || !splitDot(rest, ip2, rest2) || !splitDot(rest2, ip3, rest3))
        return false;
    ip4 = rest3;
    int v = 0;
    return byteValue(ip1, v) && byteValue(ip2, v) && byteValue(ip3, v) && byteValue(ip4, v);
}

std::optional<QString> normalisedAddress(const QString &ip1, const QString &ip2, const QString &ip3,
                                         const QString &ip4)
{
    int a = 0, b = 0, c = 0, d = 0;
    if (!byteValue(ip1, a) || !byteValue(ip2, b) || !byteValue(ip3, c) || !byteValue(ip4, d))
        return std::nullopt;
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

QStringList optionWords(const UpdateOptions &options)
{
    return {options.firmware ? QStringLiteral("FW") : QStringLiteral("NO"),
            options.readFirmware ? QStringLiteral("FR") : QStringLiteral("NO"),
            options.configuration ? QStringLiteral("PW") : QStringLiteral("NO"),
            options.readConfiguration ? QStringLiteral("PR") : QStringLiteral("NO")};
}

UpdatePath updatePath(int productType)
{
    if (oneOf(productType, {0, 2, 4, 6, 7, 12, 17, 19, 20, 21, 1001, 1002, 1003}))
        return UpdatePath::ParameterFile;
    if (productType == 1)
        return UpdatePath::ParameterFile311;
    if (oneOf(productType, {3, 8, 9, 16, 18, 2016}))
        return UpdatePath::CommandLineBank;
    if (oneOf(productType, {10, 11, 13, 14, 15}))
        return UpdatePath::CommandLineBinDir;
    return UpdatePath::None;
}

QString firmwareNumber(int productType)
{
    switch (productType) {
    case 0: return QStringLiteral("52322");
    case 1: case 20: return QStringLiteral("52311");
    case 2: return QStringLiteral("52323");
    case 3: return QStringLiteral("52324");
    case 4: return QStringLiteral("52325");
    case 6: return QStringLiteral("52326");
    case 7: return QStringLiteral("52327");
    case 8: return QStringLiteral("52328");
    case 9: return QStringLiteral("52329");
    case 10: return QStringLiteral("52330");
    case 11: return QStringLiteral("52331");
    case 12: return QStringLiteral("52332");
    case 13: return QStringLiteral("52333");
    case 14: return QStringLiteral("52334");
    case 15: return QStringLiteral("52335");
    case 16: case 2016: return QStringLiteral("52341");
    case 17: return QStringLiteral("52336");
    case 18: return QStringLiteral("52321");
    case 19: return QStringLiteral("52316");
    case 21: return QStringLiteral("52313");
    case 1001: return QStringLiteral("52337");
    case 1002: return QStringLiteral("52339");
    case 1003: return QStringLiteral("52338");
    default: return QString();
    }
}

QString updaterProgram(int productType, const QString &exeDir)
{
    switch (updatePath(productType)) {
    case UpdatePath::None:
        return QString();
    case UpdatePath::ParameterFile:
    case UpdatePath::ParameterFile311:
        return exeDir + QStringLiteral("/Ethernet_Update.exe");
    default:
        break;
    }
    if (productType == 2016)
        return exeDir + QStringLiteral("/TCP_52341_Pralvo_Update.exe");
    return exeDir + QStringLiteral("/TCP_") + firmwareNumber(productType) + QStringLiteral("_Update.exe");
}

UpdateOptions sentOptions(int productType, const UpdateOptions &options)
{
    UpdateOptions sent = options;
    if (hasNoCompilePath(productType))
        sent.configuration = sent.readConfiguration = false;
    return sent;
}

bool writesSomething(int productType, const UpdateOptions &options)
{
    const UpdateOptions sent = sentOptions(productType, options);
    return sent.firmware || sent.configuration;
}

QStringList firmwareImages(int productType, const UpdateOptions &options, const core::ProjectPaths &paths)
{
    if (!options.firmware)
        return {};
    switch (updatePath(productType)) {
    case UpdatePath::None:
        return {};
    case UpdatePath::ParameterFile311:
        return model1Images(paths);
    default:
        return {imagePath(paths, firmwareNumber(productType))};
    }
}

QString missingImagesMessage(const QString &lead, const QStringList &images)
{
    QStringList missing;
    for (const QString &image : images) {
        if (!QFileInfo(image).isFile())
            missing << image;
    }
    return missing.isEmpty() ? QString() : lead + QLatin1Char('\n') + missing.join(QLatin1Char('\n'));
}

QStringList updaterArguments(int productType, int bacnetType, const QString &address,
                             const UpdateOptions &options, const core::ProjectPaths &paths)
{
    const UpdatePath path = updatePath(productType);
    if (path != UpdatePath::CommandLineBank && path != UpdatePath::CommandLineBinDir)
        return {};
    QStringList args{address, QStringLiteral("2007")};
    // The bin directory keeps its place in the command line; without a
    // compile path the option words tell the updater to leave it alone.
    args << optionWords(sentOptions(productType, options)) << imagePath(paths, firmwareNumber(productType));
    if (path == UpdatePath::CommandLineBank)
        args << binPath(paths, "bank1.bin") << QString::number(bacnetType);
    else
        args << paths.Project_Dir + QStringLiteral("/bin");
    return args;
}

QString parameterFilePath(const QString &exeDir)
{
    return exeDir + QStringLiteral("/Ethernet_Update.xml");
}

std::optional<core::XmlDocument> Compile_XML_Parameter(int productType, int bacnetType, const QString &address,
                                                       const UpdateOptions &options, const core::ProjectPaths &paths,
                                                       const core::LanguageTable &lang, QString *refusal)
{
    const bool edition = oneOf(productType, {20, 1001, 1002, 1003});
    // The gateway edition sends the code of the converter its list names;
    // a converter outside the list has none.
    const mbus::StoredConverter converter =
            oneOf(productType, {1001, 1002, 1003}) ? listedConverter(paths) : mbus::StoredConverter();
    if (converter.index == mbus::No_Converter) {
        if (refusal)
            *refusal = lang.text(ConverterOutsideEntry) + core::quotedValue(converter.text);
        return std::nullopt;
    }
    core::XmlDocument doc = header(title(productType), address, "2008", "2007", edition ? "0x50000" : "0x78000",
                                   protectionCodes(productType, bacnetType, converter.index));
    core::XmlElement &operations = *doc.root().child(QStringLiteral("Operations"));
    const QString rf = flag(options.readFirmware);
    const QString rc = flag(options.readConfiguration);
    const QString af = options.configuration ? QStringLiteral("0") : QStringLiteral("1");
    const QString image = imagePath(paths, firmwareNumber(productType));

    if (!edition) {
        if (options.firmware)
            Operation().set("Ope_FileName", image).set("Ope_Read_Back", rf).set("Ope_GoToApp_After", af).addTo(operations);
        if (options.configuration)
            Operation()
                .set("Ope_FileName", binPath(paths, "bank1.bin"))
                .set("Ope_Start_Address", oneOf(productType, {17, 19}) ? QStringLiteral("0x57800") : QStringLiteral("0x4F800"))
                .set("Ope_Bank_Type", QStringLiteral("2"))
                .set("Ope_Read_Back", rc)
                .set("Ope_Write_CSS", QStringLiteral("0"))
                .set("Ope_Address_CSS", QStringLiteral("0x50100"))
                .set("Ope_Write_Internal_Data", flag(productType == 21))
                .set("Ope_WID_Data", QStringLiteral("0x00, 0x00, 0x00, 0x01"))
                .set("Ope_GoToApp_After", QStringLiteral("1"))
                .addTo(operations);
        return doc;
    }

    if (options.firmware)
        Operation()
            .set("Ope_FileName", image)
            .set("Ope_Read_Back", rf)
            .set("Ope_Address_CSS", QStringLiteral("0x50100"))
            .set("Ope_GoToApp_After", af)
            .addTo(operations);
    if (options.configuration) {
        Operation()
            .set("Ope_FileName", binPath(paths, "bank3.bin"))
            .set("Ope_Start_Address", QStringLiteral("0x50800"))
            .set("Ope_Bank_Type", QStringLiteral("2"))
            .set("Ope_Read_Back", rc)
            .set("Ope_Write_CSS", QStringLiteral("0"))
            .set("Ope_Address_CSS", QStringLiteral("0x50100"))
            .set("Ope_GoToApp_After", flag(productType != 1001))
            .addTo(operations);
        if (productType == 1001) {
            Operation e4;
            e4.hasPortSec = false;
            e4.set("Ope_GoToApp_Before", QStringLiteral("1"))
                .set("Ope_IP_Address", answeringAddress(productType, paths))
                .set("Ope_Port", QStringLiteral("10000"))
                .set("Ope_FileName", binPath(paths, "bank4.bin"))
                .set("Ope_Start_Address", QStringLiteral("0x400"))
                .set("Ope_Memory_Type", QStringLiteral("2"))
                .set("Ope_Bank_Type", QStringLiteral("2"))
                .set("Ope_Read_Back", rc)
                .set("Ope_Write_CSS", QStringLiteral("0"))
                .set("Ope_Address_CSS", QStringLiteral("0x50100"))
                .set("Ope_GoToApp_After", QStringLiteral("0"))
                .addTo(operations);
        }
    }
    return doc;
}

core::XmlDocument Compile_XML_Parameter_311(const QString &address, const UpdateOptions &options,
                                            const core::ProjectPaths &paths)
{
    core::XmlDocument doc = header(QStringLiteral("Kavrel - QS52311 Ethernet Update"), address, "2007", nullptr,
                                   "0x78000", {QStringLiteral("0x85"), QStringLiteral("0x198"), QStringLiteral("0x199")});
    core::XmlElement &operations = *doc.root().child(QStringLiteral("Operations"));
    const QString rf = flag(options.readFirmware);
    const QString rc = flag(options.readConfiguration);
    const QString af = options.configuration ? QStringLiteral("0") : QStringLiteral("1");
    const QString r508 = QStringLiteral("0x198, 0x199");

    if (options.firmware) {
        Operation()
            .set("Ope_Protection_Enabled", QStringLiteral("0x85"))
            .set("Ope_FileName", model1Images(paths).at(0))
            .set("Ope_Read_Back", rf)
            .set("Ope_GoToApp_After", af)
            .addTo(operations);
        Operation()
            .set("Ope_Protection_Enabled", r508)
            .set("Ope_FileName", model1Images(paths).at(1))
            .set("Ope_Read_Back", rf)
            .set("Ope_WID_Address", QStringLiteral("0x78300"))
            .set("Ope_GoToApp_After", af)
            .addTo(operations);
    }
    if (options.configuration) {
        const struct { const char *protection; const char *file; const char *start; const char *after; } banks[] = {
            {"0x85", "bank1.bin", "0x50000", "0"},
            {"0x85", "bank2.bin", "0x60000", "1"},
            {"0x198, 0x199", "bank3.bin", "0x4F800", "1"},
        };
        for (const auto &b : banks)
            Operation()
                .set("Ope_Protection_Enabled", QString::fromLatin1(b.protection))
                .set("Ope_FileName", binPath(paths, b.file))
                .set("Ope_Start_Address", QString::fromLatin1(b.start))
                .set("Ope_Bank_Type", QStringLiteral("2"))
                .set("Ope_Read_Back", rc)
                .set("Ope_Write_CSS", QStringLiteral("0"))
                .set("Ope_Address_CSS", QStringLiteral("0x50100"))
                .set("Ope_WID_Address", QStringLiteral("0x78300"))
                .set("Ope_GoToApp_After", QString::fromLatin1(b.after))
                .addTo(operations);
    }
    return doc;
}

} // namespace compiler
