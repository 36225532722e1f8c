/*
 * Produces the GSDML device description of the PROFINET converters by filling named places in one
 * fixed XML text. Parameters are read from ParGen.xml and range-checked first; then the project is
 * compiled, and the compiled data lengths, where there are any, replace the ones read. Model 1002
 * shares the text but swaps certain lines, which are found by exact comparison before the values
 * go in. The station name is escaped to plain ASCII on the way, so the bytes are the same under
 * the encodings the file names. A failure at any step yields no content.
 */
#include "export/UProfinetXML.h"

#include "access/BACnetObjects.h"
#include "core/ParGenKeyNames.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"
#include "export/CompiledProject.h"
#include "export/UBACnet_Objects_Map.h"

#include <QHash>

#include "BuildSettings.h"

namespace exports {

namespace {

// Handed to the parameter view as the fallback for both length keys.
constexpr qint32 DefaultLength = access::BACnetObj::Profinet_Area;
// The template's IOConfigData maxima.
constexpr qint32 MaxLength = 1440;

// The file as written for every model but 1002, one line per line; {Name}
// stands for a value of the export. Indentation carries no meaning.
const char kTemplate[] = R"gsdml(
<?xml version="1.0" encoding="iso-8859-1"?>
<!-- A fieldbus integration example. -->
<ISO15745Profile xmlns="http://www.profibus.com/GSDML/2003/11/DeviceProfile" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://www.profibus.com/GSDML/2003/11/DeviceProfile ..\xsd\GSDML-DeviceProfile-v2.31.xsd">
	<ProfileHeader>
		<ProfileIdentification>PROFINET Device Profile</ProfileIdentification>
		<ProfileRevision>1.00</ProfileRevision>
		<ProfileName>Device Profile for PROFINET Devices</ProfileName>
		<ProfileSource>PROFIBUS Nutzerorganisation e. V. (PNO)</ProfileSource>
		<ProfileClassID>Device</ProfileClassID>
		<ISO15745Reference>
			<ISO15745Part>4</ISO15745Part>
			<ISO15745Edition>1</ISO15745Edition>
			<ProfileTechnology>GSDML</ProfileTechnology>
		</ISO15745Reference>
	</ProfileHeader>
	<ProfileBody>
		<DeviceIdentity VendorID="{VendorID}" DeviceID="{DeviceID}">
			<InfoText TextId="IDT_INFO_Device"/>
			<VendorName Value="Kavrel"/>
		</DeviceIdentity>
		<DeviceFunction>
			<Family MainFamily="Gateway" ProductFamily="QH52329"/>
		</DeviceFunction>
		<ApplicationProcess>
			<DeviceAccessPointList>
				<DeviceAccessPointItem PNIO_Version="V2.3" RequiredSchemaVersion="V2.25" ID="IDD_1" PhysicalSlots="0..4" ModuleIdentNumber="0x00000001" MinDeviceInterval="64" ImplementationType="{Station}" DNS_CompatibleName="{Station}" FixedInSlots="0" ObjectUUID_LocalIndex="1" MultipleWriteSupported="true" MaxSupportedRecordSize="8192" ParameterizationSpeedupSupported="true" PowerOnToCommReady="350" DeviceAccessSupported="true" SharedDeviceSupported="true" CheckDeviceID_Allowed="false" NameOfStationNotTransferable="true">
					<ModuleInfo>
						<Name TextId="IDT_NAME_DAP1"/>
						<InfoText TextId="IDT_INFO_DAP1"/>
						<VendorName Value="Kavrel"/>
						<OrderNumber Value="QH52329-A1"/>
					</ModuleInfo>
					<SubslotList>
						<SubslotItem SubslotNumber="0" TextId="IDT_SUBSLOT_1"/>
						<SubslotItem SubslotNumber="32768" TextId="IDT_SUBSLOT_Interface"/>
						<SubslotItem SubslotNumber="32769" TextId="IDT_SUBSLOT_Port1"/>
						<SubslotItem SubslotNumber="32770" TextId="IDT_SUBSLOT_Port2"/>
					</SubslotList>
					<IOConfigData MaxInputLength="1440" MaxOutputLength="1440" MaxDataLength="2880"/>
					<UseableModules>
						<ModuleItemRef ModuleItemTarget="IDM_1" FixedInSlots="1"/>
					</UseableModules>
					<VirtualSubmoduleList>
						<VirtualSubmoduleItem ID="IDS_V1" SubmoduleIdentNumber="0x00000000" >
							<IOData IOPS_Length="1" IOCS_Length="1"/>
							<ModuleInfo>
								<Name TextId="IDT_NAME_VS1"/>
								<InfoText TextId="IDT_INFO_VS1"/>
							</ModuleInfo>
						</VirtualSubmoduleItem>
					</VirtualSubmoduleList>
					<SystemDefinedSubmoduleList>
						<InterfaceSubmoduleItem ID="IDS_I" SubmoduleIdentNumber="0x00000001" SubslotNumber="32768" TextId="IDT_NAME_IS" SupportedRT_Classes="RT_CLASS_1" SupportedProtocols="SNMP;LLDP" SupportedMibs="MIB2">
							<ApplicationRelations>
								<TimingProperties SendClock="32" ReductionRatio="1 2 4 8 16 32 64 128 256 512"/>
							</ApplicationRelations>
						</InterfaceSubmoduleItem>
						<PortSubmoduleItem ID="IDS_P1" SubmoduleIdentNumber="0x00000002" SubslotNumber="32769" TextId="IDT_NAME_PS1" MaxPortRxDelay="350" MaxPortTxDelay="160"/>
						<PortSubmoduleItem ID="IDS_P2" SubmoduleIdentNumber="0x00000002" SubslotNumber="32770" TextId="IDT_NAME_PS2" MaxPortRxDelay="350" MaxPortTxDelay="160"/>
					</SystemDefinedSubmoduleList>
					<!-- This element tells the engineering tool that the DAP supports fieldbus integration (slot clusters). -->
					<!-- FieldbusIntegrationSlots MaxSupported="127" Range="100..9999"/-->
				</DeviceAccessPointItem>
			</DeviceAccessPointList>
			<ModuleList>
				<!-- The "normal" module carrying the FAP. -->
				<ModuleItem ID="IDM_1" ModuleIdentNumber="0x00000001">
					<ModuleInfo>
						<Name TextId="IDT_NAME_M1"/>
						<InfoText TextId="IDT_INFO_M1"/>
						<OrderNumber Value="12345-0040-M"/>
					</ModuleInfo>
					<VirtualSubmoduleList>
						<VirtualSubmoduleItem ID="IDM_1" SubmoduleIdentNumber="0x00000001" >
							<IOData IOPS_Length="1" IOCS_Length="1" >
								<Input> <DataItem DataType="OctetString" Length="{NB_OUT}" TextId="IDT_Input_1"/> </Input>
								<Output><DataItem DataType="OctetString" Length="{NB_IN}" TextId="IDT_Output_1"/></Output>
							</IOData>
							<RecordDataList>
								<ParameterRecordDataItem Index="128" Length="2" >
									<Name TextId="IDT_NAME_M1_IDT_REF_channel"/>
									<Const ByteOffset="0" Data="0x00,0x00"/>
									<Ref TextId="IDT_REF_reaction_to_cpu_stop" Visible="true" DataType="BitArea" ByteOffset="0" BitOffset="0" BitLength="2" DefaultValue="2" AllowedValues="0..2" ValueItemTarget="IDV_reaction_to_cpu_stop" ID="IDT_REF_reaction_to_cpu_stop" />
									<MenuList>
										<MenuItem ID="IDT_NAME_M1_IDT_REF_channel">
											<Name TextId="IDT_NAME_M1_IDT_REF_channel"/>
											<MenuRef MenuTarget="IDT_NAME_M1_Base_Parameters"/>
										</MenuItem>
										<MenuItem ID="IDT_NAME_M1_Base_Parameters">
											<Name TextId="IDT_NAME_M1_Base_Parameters"/>
											<ParameterRef ParameterTarget="IDT_REF_reaction_to_cpu_stop"/>
										</MenuItem>
									</MenuList>
								</ParameterRecordDataItem>
							</RecordDataList>
							<ModuleInfo>
								<Name TextId="IDT_NAME_M1"/>
								<InfoText TextId="IDT_INFO_M1"/>
							</ModuleInfo>
						</VirtualSubmoduleItem>
					</VirtualSubmoduleList>
				</ModuleItem>
			</ModuleList>
			<ValueList>
				<ValueItem ID="IDV_reaction_to_cpu_stop">
					<Assignments>
						<Assign TextId="IDT_ASSIGN_do_set_substitude_values" Content="0"/>
						<Assign TextId="IDT_ASSIGN_do_values_will_hold" Content="1"/>
						<Assign TextId="IDT_ASSIGN_do_continue_counting" Content="2"/>
					</Assignments>
				</ValueItem>
			</ValueList>
			<CategoryList>
				<CategoryItem ID="IDC_DI" TextId="IDT_CATEGORY_DI">
					<InfoText TextId="IDT_INFO_DI"/>
				</CategoryItem>
				<CategoryItem ID="IDC_DO" TextId="IDT_CATEGORY_DO">
					<InfoText TextId="IDT_INFO_DO"/>
				</CategoryItem>
			</CategoryList>
			<ExternalTextList>
				<PrimaryLanguage>
					<Text TextId="IDT_INFO_Device" Value="Kavrel Gateways"/>
					<Text TextId="IDT_NAME_DAP1" Value="DUDezu"/>
					<Text TextId="IDT_INFO_DAP1" Value="Profinet BACNET Adapter"/>
					<Text TextId="IDT_SUBSLOT_1" Value="Subslot 1"/>
					<Text TextId="IDT_SUBSLOT_Interface" Value="Interface"/>
					<Text TextId="IDT_SUBSLOT_Port1" Value="Port 1"/>
					<Text TextId="IDT_SUBSLOT_Port2" Value="Port 2"/>
					<Text TextId="IDT_RECORD_NAME_Head" Value="Parameters of head module"/>
					<Text TextId="IDT_REF_Power" Value="Percent power"/>
					<Text TextId="IDT_NAME_VS1" Value="Submodule V1"/>
					<Text TextId="IDT_INFO_VS1" Value="Description of submodule V1"/>
					<Text TextId="IDT_NAME_IS" Value="I"/>
					<Text TextId="IDT_NAME_PS1" Value="P1"/>
					<Text TextId="IDT_NAME_PS2" Value="P2"/>
					<Text TextId="IDT_NAME_M1" Value="Module"/>
					<Text TextId="IDT_INFO_M1" Value="device BACNET"/>
					<Text TextId="IDT_NAME_FAP" Value="FAP for BACNET"/>
					<Text TextId="IDT_INFO_FAP" Value="Description of FAP for BACNET"/>
					<Text TextId="IDT_RECORD_NAME_SlotCluster" Value="Parameters of the FAP"/>
					<Text TextId="IDT_REF_SlotClusterBegin" Value="Beginning of slot cluster"/>
					<Text TextId="IDT_NAME_M_PB1" Value="BACNET"/>
					<Text TextId="IDT_INFO_M_PB1" Value="Description of BACNET"/>
					<Text TextId="IDT_NAME_S_PB1" Value="Module of a BACNET"/>
					<Text TextId="IDT_INFO_S_PB1" Value="Description of module of a BACNET"/>
					<Text TextId="IDT_PB_Input" Value="Digital input BACNET"/>
					<Text TextId="IDT_PB_InputBit0" Value="Digital input bit BACNET"/>
					<Text TextId="IDT_NAME_S1" Value="Submodule 1"/>
					<Text TextId="IDT_INFO_S1" Value="Description of submodule 1"/>
					<Text TextId="IDT_Input_1" Value="Input byte"/>
					<Text TextId="IDT_Output_1" Value="Output word"/>
					<Text TextId="IDT_CATEGORY_DI" Value="Digital Input"/>
					<Text TextId="IDT_INFO_DI" Value="Description of digital input"/>
					<Text TextId="IDT_CATEGORY_DO" Value="Digital output"/>
					<Text TextId="IDT_INFO_DO" Value="Description of digital output"/>
					<Text TextId="IDT_NAME_M1_IDT_REF_channel" Value="Canale x"/>
					<Text TextId="IDT_REF_reaction_to_cpu_stop" Value="Reaction to CPU STOP"/>
					<Text TextId="IDT_NAME_M1_Base_Parameters" Value="Base Parameters"/>
					<Text Value="Output substitute value" TextId="IDT_ASSIGN_do_set_substitude_values"/>
					<Text Value="Keep last value" TextId="IDT_ASSIGN_do_values_will_hold"/>
					<Text Value="Continue operation" TextId="IDT_ASSIGN_do_continue_counting"/>
				</PrimaryLanguage>
			</ExternalTextList>
		</ApplicationProcess>
	</ProfileBody>
</ISO15745Profile>)gsdml";

// The lines of model 1002 that differ from the template, by their text
// without indentation.
struct ChangedLine
{
    // Must equal the template line character for character, apart from the leading tabs. If the
    // two drift apart, the line is no longer found and model 1002 silently gets the common text.
    const char *converter;
    // Written in place of the whole line, behind the original tabs. It may hold names in braces,
    // because the values are filled in afterwards.
    const char *gateway;
};
// Whoever edits one of these lines in the template has to make the same edit in the first text
// here. Template lines without an entry, such as the device information text or the port names,
// are common to all models.
const ChangedLine kGatewayLines[] = {
    {R"(<Family MainFamily="Gateway" ProductFamily="QH52329"/>)",
     R"(<Family MainFamily="Gateway" ProductFamily="QH52339"/>)"},
    {R"(<OrderNumber Value="QH52329-A1"/>)", R"(<OrderNumber Value="QH52339-B2"/>)"},
    {R"(<Text TextId="IDT_NAME_DAP1" Value="DUDezu"/>)", R"(<Text TextId="IDT_NAME_DAP1" Value="RIzevidi"/>)"},
    {R"(<Text TextId="IDT_INFO_DAP1" Value="Profinet BACNET Adapter"/>)",
     R"(<Text TextId="IDT_INFO_DAP1" Value="Profinet MBUS master Adapter"/>)"},
    {R"(<Text TextId="IDT_INFO_M1" Value="device BACNET"/>)",
     R"(<Text TextId="IDT_INFO_M1" Value="dispositivo MBUS"/>)"},
    {R"(<Text TextId="IDT_NAME_FAP" Value="FAP for BACNET"/>)",
     R"(<Text TextId="IDT_NAME_FAP" Value="FAP for MBUS"/>)"},
    {R"(<Text TextId="IDT_INFO_FAP" Value="Description of FAP for BACNET"/>)",
     R"(<Text TextId="IDT_INFO_FAP" Value="Description of FAP for MBUS"/>)"},
    {R"(<Text TextId="IDT_NAME_M_PB1" Value="BACNET"/>)", R"(<Text TextId="IDT_NAME_M_PB1" Value="MBUS master "/>)"},
    {R"(<Text TextId="IDT_INFO_M_PB1" Value="Description of BACNET"/>)",
     R"(<Text TextId="IDT_INFO_M_PB1" Value="Description of MBUS master"/>)"},
    {R"(<Text TextId="IDT_NAME_S_PB1" Value="Module of a BACNET"/>)",
     R"(<Text TextId="IDT_NAME_S_PB1" Value="Module of a MBUS master"/>)"},
    {R"(<Text TextId="IDT_INFO_S_PB1" Value="Description of module of a BACNET"/>)",
     R"(<Text TextId="IDT_INFO_S_PB1" Value="Description of module of a MBUS master"/>)"},
    {R"(<Text TextId="IDT_PB_Input" Value="Digital input BACNET"/>)",
     R"(<Text TextId="IDT_PB_Input" Value="Digital input MBUS master"/>)"},
    {R"(<Text TextId="IDT_PB_InputBit0" Value="Digital input bit BACNET"/>)",
     R"(<Text TextId="IDT_PB_InputBit0" Value="Digital input bit MBUS master"/>)"},
};

// The one test for the model in this code. It decides the swapped lines, the device ID, the
// default station name and whether the input length is read or copied.
bool isGateway(int productType)
{
    return productType == 1002;
}

// A template line with model 1002's text in place of a changed line.
QString gatewayLine(const QString &line)
{
    // Only tabs count as indentation, which is what the template uses; a line indented with blanks
    // would not match an entry.
    qsizetype indent = 0;
    while (indent < line.size() && line.at(indent) == QLatin1Char('\t'))
        ++indent;
    const QStringView text = QStringView(line).mid(indent);
    for (const ChangedLine &c : kGatewayLines) {
        // The whole rest of the line has to match, including case and any blanks at its end. A
        // match keeps the tabs, so a line five tabs deep stays five tabs deep.
        if (text == QLatin1String(c.converter))
            return line.left(indent) + QLatin1String(c.gateway);
    }
    return line;
}

// Replaces each {Name} by its value in one pass, so that no value is read
// as a name.
QString fillIn(const QString &line, const QHash<QString, QString> &values)
{
    // The search runs over the template line while the result grows in a separate string. For the
    // DeviceIdentity line the loop takes two rounds, one for {VendorID} and one for {DeviceID},
    // and the third look finds no brace and appends the rest.
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = line.indexOf(QLatin1Char('{'), from);
        // An opening brace without a closing one after it ends the search, and the rest of the
        // line is copied as it is.
        const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            return out + line.mid(from);
        const QString name = line.mid(open + 1, close - open - 1);
        // A name without a value is written back with its braces, so an unknown name stays visible
        // in the file.
        out += line.mid(from, open - from) + values.value(name, line.mid(open, close - open + 1));
        // Continues behind the closing brace in the template, not in the result. A station called
        // "{NB_IN}" therefore appears under exactly that name and is not turned into a length.
        from = close + 1;
    }
}

// The characters XML 1.0 allows: tab, line feed and carriage return are the only ones below 0x20,
// and the surrogate range as well as 0xFFFE and 0xFFFF are left out. An excluded character cannot
// be written as a numeric reference either, so escaping would not help.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

std::optional<qint32> readLength(const core::ParGenView &pargen, const char *key, QString *error)
{
    // A missing key takes the default length.
    const qint32 value = pargen.number(QLatin1String(key), DefaultLength);
    // Both ends are allowed: 0 and 1440 pass, -1 and 1441 are refused. The value is not clamped,
    // since the user would then get a file with a length that differs from the setting.
    if (value >= 0 && value <= MaxLength)
        return value;
    if (error)
        *error = QStringLiteral("Error! ParGen.xml: %1 is %2; the PROFINET file takes 0 to %3 bytes. "
                                "No file was written.")
                     .arg(QLatin1String(key)).arg(value).arg(MaxLength);
    return std::nullopt;
}

} // namespace

// The values are given by position: vendor, converter device, gateway device. Exchanging the last
// two would still compile and give each model the other's device ID.
GsdmlIdentity buildGsdmlIdentity()
{
    return {QStringLiteral(MELVASTRIN_PROFINET_VENDOR_ID), QStringLiteral(MELVASTRIN_PROFINET_CONVERTER_DEVICE_ID),
            QStringLiteral(MELVASTRIN_PROFINET_GATEWAY_DEVICE_ID)};
}

std::optional<GsdmlParameters> readGsdmlParameters(const core::ParGenView &pargen, int productType,
                                                   QString *error)
{
    namespace key = core::pargen;
    GsdmlParameters p;
    // Read before the input length because model 1002 takes this value for both directions.
    const std::optional<qint32> out = readLength(pargen, key::PROFINET_NB_OUT, error);
    if (!out)
        return std::nullopt;
    p.NB_OUT = *out;
    // For model 1002 the input length key is not read at all, so an out-of-range value there does
    // not stop the export. The copied value holds only until the compile supplies its own lengths.
    if (isGateway(productType)) {
        p.NB_IN = p.NB_OUT;
    } else {
        const std::optional<qint32> in = readLength(pargen, key::PROFINET_NB_IN, error);
        if (!in)
            return std::nullopt;
        p.NB_IN = *in;
    }
    // Outer blanks of a station name are kept; a blank name takes the default.
    p.stationName = pargen.text(QLatin1String(key::PROFINET_NAME_STA), QString());
    // A missing key arrives here as an empty text and so takes the default as well. Trimming
    // serves the test alone; a name such as " A " is stored with its blanks.
    if (core::trimText(p.stationName).isEmpty())
        p.stationName = isGateway(productType) ? QStringLiteral("disptornavela") : QStringLiteral("DNSLAVE");
    return p;
}

// Makes a text fit for a double-quoted attribute in pure ASCII, or gives nothing when a character
// is not allowed in XML. Characters above 0x7F become decimal references, so "Büro" turns into
// "B&#252;ro" and does not depend on the encoding a reader assumes.
std::optional<QString> xmlAsciiAttribute(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A character outside the basic plane takes two UTF-16 units, which must be joined into
        // one reference: the pair for U+1F600 becomes &#128512;. The extra step of the index keeps
        // the second half from being read again.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        // This also catches half of a surrogate pair standing alone, because it was not joined
        // above and its value lies in the excluded range. The whole text is refused, not just the
        // one character.
        if (!isXmlChar(c))
            return std::nullopt;
        switch (c) {
        // The ampersand is escaped like the other markup characters while the source is read once,
        // so the ampersands of references already in the result are not escaped again.
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default:
            // Tab and line ends would read back as blanks in an attribute.
            if (c < 0x20 || c > 0x7F)
                out += QStringLiteral("&#%1;").arg(uint(c));
            else
                out += QChar(char16_t(c));
        }
    }
    return out;
}

std::optional<QStringList> gsdmlLines(const GsdmlParameters &parameters, int productType,
                                      const GsdmlIdentity &identity, QString *error)
{
    // Done before the template is touched, so a refused name costs no further work and the message
    // can name the key at fault.
    const std::optional<QString> station = xmlAsciiAttribute(parameters.stationName);
    if (!station) {
        if (error)
            *error = QStringLiteral("Error! The station name (PROFINET_NAME_STA) holds a character that XML "
                                    "cannot hold. No file was written.");
        return std::nullopt;
    }
    // The keys are the names in braces of the template, and the spelling must match exactly.
    // NB_OUT fills the Input item and NB_IN the Output item, because GSDML describes the data from
    // the controller's side. Only the station name is escaped; the IDs of the build go in as they
    // stand and have to be plain attribute text.
    const QHash<QString, QString> values = {
        {QStringLiteral("VendorID"), identity.vendorId},
        {QStringLiteral("DeviceID"), isGateway(productType) ? identity.gatewayDeviceId : identity.converterDeviceId},
        {QStringLiteral("Station"), *station},
        {QStringLiteral("NB_OUT"), QString::number(parameters.NB_OUT)},
        {QStringLiteral("NB_IN"), QString::number(parameters.NB_IN)},
    };
    // The raw string starts and ends with a line end.
    QStringList lines = core::trimText(QString::fromUtf8(kTemplate)).split(QLatin1Char('\n'));
    // The lines of model 1002 are exchanged first and filled second, since the comparison works on
    // the raw template text. The trim above has removed the line end in front of the XML
    // declaration, which must be the first thing in the document.
    for (QString &line : lines)
        line = fillIn(isGateway(productType) ? gatewayLine(line) : line, values);
    return lines;
}

std::optional<QByteArray> GSDML_File_Content(const ExportJob &job, QString *error)
{
    compiler::ReadFiles own;
    const compiler::ReadFiles *inputs = jobInputs(job, ExportKind::GSDML_File, own, error);
    // Has to be tested here already, because the parameters are read from these inputs before the
    // compile.
    if (!inputs)
        return std::nullopt;
    // Read before the compile, so a length outside the range is reported with its own key. The
    // station name comes from here in every case, as the compile step below replaces only the
    // lengths.
    std::optional<GsdmlParameters> parameters =
            readGsdmlParameters(core::ParGenView(inputs->parGen->root()), job.ctx.Product_Type, error);
    if (!parameters)
        return std::nullopt;
    // The lengths the device gets: the compile's, which also refuses a
    // project it cannot build before anything is written.
    compiler::CompileResult compiled;
    // Runs even though the parameters are complete, so a project that fails to compile gets no
    // device description.
    if (!compileProject(job, *inputs, compiled, error))
        return std::nullopt;
    // When the compile has areas, both lengths are replaced together, for model 1002 too, where
    // the input length was a copy until now. Without areas the values read from ParGen.xml stay in
    // force.
    if (compiled.areas) {
        parameters->NB_IN = compiled.areas->nbIn;
        parameters->NB_OUT = compiled.areas->nbOut;
    }
    // Both device IDs are passed on; gsdmlLines picks the one that fits the model.
    const std::optional<QStringList> lines =
        gsdmlLines(*parameters, job.ctx.Product_Type, buildGsdmlIdentity(), error);
    if (!lines)
        return std::nullopt;
    // UTF-8 with its byte-order mark; the declaration names iso-8859-1 all the
    // same, which the ASCII content satisfies.
    QByteArray bytes("\xEF\xBB\xBF");
    // The last line gets its CR LF like the others, so the file ends with a line end.
    for (const QString &line : *lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

bool Write_GSDML_File(const ExportJob &job, QString *error)
{
    // Passes the function instead of finished bytes, so the content and its error message come
    // from the same path whether the caller wants bytes or a file.
    return writeExport(job, GSDML_File_Content, error);
}

} // namespace exports
