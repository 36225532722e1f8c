/*
 * Builds the GSD text by walking a constant table in which each entry has a kind that decides how
 * it becomes output lines. The byte counts come from the compiled project and are checked before a
 * line is produced, because the module numbers must fit two hexadecimal digits. Module count,
 * module list and slot list rest on the same rounding to 64-byte blocks and have to stay in step.
 * Directions cross on the way: the file speaks from the PROFIBUS master's side, so what the
 * converter counts as output is listed as input. The finished lines are encoded in one go and
 * passed to the shared export writer.
 */
#include "export/UProfibus_GSD.h"

#include "core/Cp1252.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"
#include "core/XmlDocument.h"
#include "export/CompiledProject.h"
#include "export/UBACnet_Objects_Map.h"

#include "BuildSettings.h"

namespace exports {

namespace {

// One line of the template. Text lines may hold {modules}, {in}, {out},
// {data} and {ident}, replaced by the file's values.
struct TemplateLine
{
    // Write_GSD_File has a case for each kind and no default, so a new kind without a case would
    // add nothing to the file and give no message. Vendor and Modules expand to several lines, the
    // other kinds to one.
    enum Kind {
        Text,     // text
        Box,      // ";* ", text filled with blanks to 81 characters, "*"
        BoxRule,  // box line of width "="
        Rule,     // ";" and width times the text's character
        Titled,   // ";==== ", text, a blank, then "=" up to width characters
        Vendor,   // the seven box lines of the maker's data
        Modules,  // the module list and the slot definitions
    } kind;
    // Rule takes only the first character, so its text may not be empty. BoxRule, Vendor and
    // Modules do not read the text.
    const char *text;
    // Read by BoxRule, Rule and Titled. For Rule it leaves out the leading semicolon, for Titled
    // it is the length of the whole line. That is why a Rule of 84 stands next to a Titled of 85:
    // both lines come out 85 characters long.
    int width;
};

using L = TemplateLine;

// The entries are written in this order. Max_Input_Len takes {out} and Max_Output_Len takes {in},
// since the master reads what the converter sends; addModules crosses the directions in the same
// way, and the two must be changed together. Names in braces are replaced in Text entries only; in
// a Box entry they would be written as they stand.
const TemplateLine Template[] = {
    {L::Text, ";", 0},
    {L::Text, ";********************** BACnet / PROFIBUS Slave - Converter *************************", 0},
    {L::BoxRule, "", 80},
    {L::Box, "", 0},
    {L::Vendor, "", 0},
    {L::Box, "", 0},
    {L::BoxRule, "", 80},
    {L::Box, "", 0},
    {L::Box, "Function:       BACnet / PROFIBUS Slave - Converter", 0},
    {L::Box, "", 0},
    {L::Box, "", 0},
    {L::Box, "Order Number : QH52326-A1", 0},
    {L::Box, "", 0},
    {L::Box, "", 0},
    {L::Rule, "*", 84},
    {L::Text, "", 0},
    {L::Text, "", 0},
    {L::Text, "#Profibus_DP", 0},
    {L::Text, "", 0},
    {L::Text, "", 0},
    {L::Rule, "=", 84},
    {L::Titled, "Prm-Text-Def-List", 85},
    {L::Rule, "=", 84},
    {L::Text, "", 0},
    {L::Text, "PrmText=1", 0},
    {L::Text, "Text(0)=\"disable\"", 0},
    {L::Text, "Text(1)=\"enable\"", 0},
    {L::Text, "EndPrmText", 0},
    {L::Text, "", 0},
    {L::Text, "PrmText  = 2", 0},
    {L::Text, "Text(0)  = \"clock up\"", 0},
    {L::Text, "Text(1)  = \"clock down\"", 0},
    {L::Text, "EndPrmText", 0},
    {L::Text, "", 0},
    {L::Text, "PrmText  = 3", 0},
    {L::Text, "Text(1)  = \"10\"", 0},
    {L::Text, "Text(2)  = \"20\"", 0},
    {L::Text, "Text(3)  = \"30\"", 0},
    {L::Text, "Text(4)  = \"40\"", 0},
    {L::Text, "Text(5)  = \"50\"", 0},
    {L::Text, "EndPrmText", 0},
    {L::Text, "", 0},
    {L::Text, "", 0},
    {L::Rule, "=", 85},
    {L::Titled, "Ext-User-Prm-Data-Def-List", 86},
    {L::Rule, "=", 85},
    {L::Text, "", 0},
    {L::Text, "ExtUserPrmData=1 \"[SlotNumber]\"", 0},
    {L::Text, "Unsigned8 0 0-32", 0},
    {L::Text, "EndExtUserPrmData", 0},
    {L::Text, "", 0},
    {L::Text, "ExtUserPrmData=2 \"Diagnostic Alarm\"", 0},
    {L::Text, "Bit(0) 0 0-1", 0},
    {L::Text, "Prm_Text_Ref=1", 0},
    {L::Text, "EndExtUserPrmData", 0},
    {L::Text, "", 0},
    {L::Text, "ExtUserPrmData=3 \"Process Alarm\"", 0},
    {L::Text, "Bit(1) 0 0-1", 0},
    {L::Text, "Prm_Text_Ref=1", 0},
    {L::Text, "EndExtUserPrmData", 0},
    {L::Text, "", 0},
    {L::Text, "ExtUserPrmData=4 \"Counter mode\"", 0},
    {L::Text, "Unsigned8 0 0-1", 0},
    {L::Text, "Prm_Text_Ref=2", 0},
    {L::Text, "EndExtUserPrmData", 0},
    {L::Text, "", 0},
    {L::Text, "ExtUserPrmData=5 \"Counter timebase (ms)\"", 0},
    {L::Text, "Unsigned8 1 1-5", 0},
    {L::Text, "Prm_Text_Ref=3", 0},
    {L::Text, "EndExtUserPrmData", 0},
    {L::Text, "", 0},
    {L::Text, "ExtUserPrmData=6 \"Counter high-limit\"", 0},
    {L::Text, "Unsigned16 65535 0-65535", 0},
    {L::Text, "EndExtUserPrmData", 0},
    {L::Text, "", 0},
    {L::Text, "ExtUserPrmData=7 \"Counter low-limit\"", 0},
    {L::Text, "Unsigned16 0 0-65535", 0},
    {L::Text, "EndExtUserPrmData", 0},
    {L::Text, "", 0},
    {L::Text, "", 0},
    {L::Rule, "=", 85},
    {L::Titled, "General DP Keywords", 86},
    {L::Rule, "=", 85},
    {L::Text, "", 0},
    {L::Text, "GSD_Revision = 5", 0},
    {L::Text, "Vendor_Name = \"Kavrel\"", 0},
    {L::Text, "Model_Name = \"QH52326\"", 0},
    {L::Text, "Revision = \"1.00\"", 0},
    {L::Text, "Ident_Number = 0x{ident}", 0},
    {L::Text, "Protocol_Ident = 0", 0},
    {L::Text, "Station_Type = 0", 0},
    {L::Text, "FMS_supp = 0", 0},
    {L::Text, "Hardware_Release = \"V1.00\"", 0},
    {L::Text, "Software_Release = \"V1.00\"", 0},
    {L::Text, "Redundancy = 0", 0},
    {L::Text, "Repeater_Ctrl_Sig = 2", 0},
    {L::Text, "24V_Pins = 0", 0},
    {L::Text, "", 0},
    {L::Text, "", 0},
    {L::Rule, "=", 78},
    {L::Titled, "Supported baudrates", 79},
    {L::Rule, "=", 78},
    {L::Text, "", 0},
    {L::Text, "9.6_supp = 1", 0},
    {L::Text, "19.2_supp = 1", 0},
    {L::Text, "45.45_supp = 1", 0},
    {L::Text, "93.75_supp = 1", 0},
    {L::Text, "187.5_supp = 1", 0},
    {L::Text, "500_supp = 1", 0},
    {L::Text, "1.5M_supp = 1", 0},
    {L::Text, "3M_supp = 1", 0},
    {L::Text, "6M_supp = 1", 0},
    {L::Text, "12M_supp = 1", 0},
    {L::Text, "", 0},
    {L::Text, "MaxTsdr_9.6=15", 0},
    {L::Text, "MaxTsdr_19.2=15", 0},
    {L::Text, "MaxTsdr_45.45=15", 0},
    {L::Text, "MaxTsdr_93.75=15", 0},
    {L::Text, "MaxTsdr_187.5=15", 0},
    {L::Text, "MaxTsdr_500=15", 0},
    {L::Text, "MaxTsdr_1.5M=20", 0},
    {L::Text, "MaxTsdr_3M=35", 0},
    {L::Text, "MaxTsdr_6M=50", 0},
    {L::Text, "MaxTsdr_12M=95", 0},
    {L::Text, "", 0},
    {L::Text, "", 0},
    {L::Rule, "=", 78},
    {L::Titled, "Slave specific values", 79},
    {L::Rule, "=", 78},
    {L::Text, "", 0},
    {L::Text, "OrderNumber=\"QH52326\"", 0},
    {L::Text, "Slave_Family = 9@Kavrel@QH52326", 0},
    {L::Text, "Implementation_Type = \"VPC3+\"", 0},
    {L::Text, "Info_Text=\"Kavrel: BACnet / PROFIBUS Slave - Converter\"", 0},
    {L::Text, "Bitmap_Device = \"DPV0_1N\"", 0},
    {L::Text, "Bitmap_SF=\"DPV0_1S\"", 0},
    {L::Text, "", 0},
    {L::Text, "Freeze_Mode_supp=1", 0},
    {L::Text, "Sync_Mode_supp=1", 0},
    {L::Text, "Fail_Safe=1", 0},
    {L::Text, "Auto_Baud_supp=1", 0},
    {L::Text, "Set_Slave_Add_supp=0", 0},
    {L::Text, "", 0},
    {L::Text, "Min_Slave_Intervall=6", 0},
    {L::Text, "", 0},
    {L::Text, "Modular_Station=1", 0},
    {L::Text, "Max_Module={modules}", 0},
    {L::Text, "Modul_Offset=1", 0},
    {L::Text, "Max_Input_Len={out}", 0},
    {L::Text, "Max_Output_Len={in}", 0},
    {L::Text, "Max_Data_Len={data}", 0},
    {L::Text, "Max_Diag_Data_Len=15", 0},
    {L::Text, "", 0},
    {L::Text, "WD_Base_1ms_supp = 1", 0},
    {L::Text, "Publisher_supp = 1", 0},
    {L::Text, "", 0},
    {L::Rule, "=", 78},
    {L::Titled, "User-Prm-Data", 79},
    {L::Rule, "=", 78},
    {L::Text, "", 0},
    {L::Text, "Max_User_Prm_Data_Len = 12", 0},
    {L::Text, "Ext_User_Prm_Data_Const(0)= 0x00,0x00,0x00", 0},
    {L::Text, "", 0},
    {L::Rule, "=", 78},
    {L::Titled, "Modulstatus", 79},
    {L::Rule, "=", 78},
    {L::Text, "", 0},
    {L::Text, "Unit_Diag_Area = 24 - 25", 0},
    {L::Text, "Value(1)= \"Slot 1: Module error\"", 0},
    {L::Text, "Value(2)= \"Slot 1: Wrong module\"", 0},
    {L::Text, "Value(3)= \"Slot 1: No module\"", 0},
    {L::Text, "Unit_Diag_Area_End", 0},
    {L::Text, "Unit_Diag_Area = 26 - 27", 0},
    {L::Text, "Value(1)= \"Slot 2: Module error\"", 0},
    {L::Text, "Value(2)= \"Slot 2: Wrong module\"", 0},
    {L::Text, "Value(3)= \"Slot 2: No module\"", 0},
    {L::Text, "Unit_Diag_Area_End", 0},
    {L::Text, "", 0},
    {L::Text, "", 0},
    {L::Rule, "=", 78},
    {L::Titled, "Module-Definition-List", 79},
    {L::Rule, "=", 78},
    {L::Text, "", 0},
    {L::Modules, "", 0},
};

// Width of a box line's text between ";* " and the closing "*".
constexpr int BoxText = 81;
// Size of a full module. Its length byte is 64 - 1, written as 3F.
constexpr int BlockBytes = 64;

// A line has 3 + 81 + 1 = 85 characters. Longer text is not cut; it moves the closing star to the
// right.
QString boxLine(const QString &text)
{
    return QStringLiteral(";* ") + text.leftJustified(BoxText, QLatin1Char(' ')) + QLatin1Char('*');
}

// Pads to two digits but does not limit the value: 10 gives "0A" and 63 gives "3F", while 256
// would give three digits. The module limit in countsFault keeps the module numbers within two.
QString hex2(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Rounds up: 64 bytes need one block, 65 need (65 + 63) / 64 = 2, and zero or a negative count
// needs none. The sum is formed in 64 bits because adding 63 to a count near the 32-bit maximum
// would overflow.
qint64 blocksOf(qint32 bytes)
{
    return bytes > 0 ? (qint64(bytes) + BlockBytes - 1) / BlockBytes : 0;
}

// The indent is as long as "Vendor:   ", ten characters, so the other fields line up under the
// company name.
void addVendor(QStringList &lines, const GsdVendor &v)
{
    const QString indent(10, QLatin1Char(' '));
    lines << boxLine(QStringLiteral("Vendor:   ") + v.company) << boxLine(indent + v.street)
          << boxLine(indent + v.town) << boxLine(indent + v.province)
          << boxLine(indent + QStringLiteral("Tel. : ") + v.telephone)
          << boxLine(indent + QStringLiteral("FAX. : ") + v.fax)
          << boxLine(indent + QStringLiteral("eMail: ") + v.email);
}

// The modules of one direction, numbered on from *m: full 64-byte blocks,
// the last one holding the rest; the second byte is the length minus one.
void addDirection(QStringList &lines, const char *name, const char *code, qint32 bytes, int &m)
{
    // With no bytes the loop does not run and m stays as it was, so the next direction carries on
    // without a gap in the numbers.
    const qint64 blocks = blocksOf(bytes);
    for (qint64 b = 0; b < blocks; ++b, ++m) {
        // For 130 bytes there are 3 blocks of 64, 64 and 130 - 128 = 2 bytes, with the length
        // bytes 3F, 3F and 01. For 128 bytes the last block is 128 - 64 = 64, a full one.
        const qint64 length = b + 1 < blocks ? BlockBytes : bytes - BlockBytes * (blocks - 1);
        // A module takes three lines: its definition, its number and the end mark. The number also
        // appears in the port name and as the last configuration byte. The first module of 130
        // output bytes reads 0x42,0x3F,0x00,0x01 after its name.
        lines << QStringLiteral("Module=\"%1  (PORT%2)    \" %3,0x%4,0x00,0x%5")
                     .arg(QLatin1String(name))
                     .arg(m)
                     .arg(QLatin1String(code), hex2(length - 1), hex2(m))
              << QString::number(m) << QStringLiteral("EndModule");
    }
}

void addModules(QStringList &lines, const GsdCounts &counts)
{
    // Numbering starts at 1, in line with Modul_Offset=1 in the template, and runs through both
    // directions. Afterwards m is one more than the last number used.
    int m = 1;
    // The converter's output bytes are the master's inputs, hence DI with nbOut and DO with nbIn.
    addDirection(lines, "DI", "0x42", counts.nbOut, m);
    addDirection(lines, "DO", "0x82", counts.nbIn, m);
    lines << QString() << QString() << QString() << QStringLiteral("SlotDefinition");
    // One slot for each module, tied to the module of the same number. The single argument fills
    // all four places, as in Slot(2) = "Slot 2" 2 2.
    for (int s = 1; s < m; ++s)
        lines << QStringLiteral("Slot(%1) = \"Slot %1\" %1 %1").arg(s);
    lines << QStringLiteral("EndSlotDefinition") << QString() << QString() << QString() << QString();
}

// Puts the project's values into a Text line. The ident number is replaced last, so its text is
// not searched for the other names; the values before it are plain numbers and cannot contain a
// brace.
QString filled(const char *text, const GsdCounts &counts, const GsdVendor &vendor)
{
    QString line = QLatin1String(text);
    if (!line.contains(QLatin1Char('{')))
        return line;
    return line.replace(QLatin1String("{modules}"), QString::number(gsdModules(counts)))
        .replace(QLatin1String("{in}"), QString::number(counts.nbIn))
        .replace(QLatin1String("{out}"), QString::number(counts.nbOut))
        .replace(QLatin1String("{data}"), QString::number(qint64(counts.nbIn) + counts.nbOut))
        .replace(QLatin1String("{ident}"), vendor.identNumber);
}

// Why the counts cannot be written, or an empty text.
QString countsFault(const GsdCounts &counts)
{
    namespace key = core::pargen;
    // Both keys are gathered first, so that one message can name the two of them when both counts
    // are negative.
    QStringList negative;
    if (counts.nbIn < 0)
        negative << QLatin1String(key::PROFIBUS_SLAVE_NB_IN);
    if (counts.nbOut < 0)
        negative << QLatin1String(key::PROFIBUS_SLAVE_NB_OUT);
    // This has to come before the module limit: blocksOf takes a negative count as no blocks, so
    // the limit alone would let it pass.
    if (!negative.isEmpty())
        return QStringLiteral("Error! %1 in ParGen.xml may not be negative: the GSD file is not written.")
            .arg(negative.join(QLatin1String(" and ")));
    // Each direction is rounded up by itself because a module carries one direction only. 16320
    // bytes one way need exactly 255 modules and are accepted; one more byte the other way makes
    // 256 and is refused.
    const qint64 modules = blocksOf(counts.nbIn) + blocksOf(counts.nbOut);
    if (modules > MaxGsdModules)
        return QStringLiteral("Error! %1 and %2 in ParGen.xml need %3 modules; the GSD file numbers at most %4: "
                              "the GSD file is not written.")
            .arg(QLatin1String(key::PROFIBUS_SLAVE_NB_OUT), QLatin1String(key::PROFIBUS_SLAVE_NB_IN))
            .arg(modules)
            .arg(MaxGsdModules);
    return QString();
}

} // namespace

// The values are assigned by position and all fields are strings, so the order here must follow
// the fields of GsdVendor; a swap would still compile. The settings have to be string literals, as
// QStringLiteral requires.
GsdVendor buildGsdVendor()
{
    return {QStringLiteral(MELVASTRIN_GSD_VENDOR_COMPANY),   QStringLiteral(MELVASTRIN_GSD_VENDOR_STREET),
            QStringLiteral(MELVASTRIN_GSD_VENDOR_TOWN),      QStringLiteral(MELVASTRIN_GSD_VENDOR_PROVINCE),
            QStringLiteral(MELVASTRIN_GSD_VENDOR_TELEPHONE), QStringLiteral(MELVASTRIN_GSD_VENDOR_FAX),
            QStringLiteral(MELVASTRIN_GSD_VENDOR_EMAIL),     QStringLiteral(MELVASTRIN_GSD_IDENT_NUMBER)};
}

// Uses the same rounding as addDirection, so Max_Module equals the number of modules listed. Two
// counts at the 32-bit maximum give about 67 million blocks, which still fits an int.
int gsdModules(const GsdCounts &counts)
{
    return int(blocksOf(counts.nbIn) + blocksOf(counts.nbOut));
}

bool Write_GSD_File(const GsdCounts &counts, const GsdVendor &vendor, QStringList &lines, QString *error)
{
    // Checked before the list is cleared, so after a refusal the caller's lines are unchanged. The
    // error pointer may be null.
    const QString fault = countsFault(counts);
    if (!fault.isEmpty()) {
        if (error)
            *error = fault;
        return false;
    }
    lines.clear();
    for (const TemplateLine &t : Template) {
        switch (t.kind) {
        case L::Text: lines << filled(t.text, counts, vendor); break;
        case L::Box: lines << boxLine(QLatin1String(t.text)); break;
        // The 80 equals signs are one short of the box's text width, so one blank stands before
        // the closing star.
        case L::BoxRule: lines << boxLine(QString(t.width, QLatin1Char('='))); break;
        case L::Rule: lines << QLatin1Char(';') + QString(t.width, QLatin1Char(t.text[0])); break;
        case L::Titled: {
            // The fill counts from the start of the line. For "Modulstatus" the head has 6 + 11 +
            // 1 = 18 characters, and 61 equals signs bring it to 79. A longer head would not be
            // cut.
            const QString head = QStringLiteral(";==== ") + QLatin1String(t.text) + QLatin1Char(' ');
            lines << head.leftJustified(t.width, QLatin1Char('='));
            break;
        }
        case L::Vendor: addVendor(lines, vendor); break;
        case L::Modules: addModules(lines, counts); break;
        }
    }
    return true;
}

std::optional<QByteArray> GSD_File_Content(const ExportJob &job, QString *error)
{
    // The byte counts the device gets: the compile's, which also refuses a
    // project it cannot build before anything is written.
    compiler::ReadFiles own;
    const compiler::ReadFiles *inputs = jobInputs(job, ExportKind::GSD_File, own, error);
    compiler::CompileResult compiled;
    // The null test comes first because the compile call dereferences the pointer.
    if (!inputs || !compileProject(job, *inputs, compiled, error))
        return std::nullopt;
    // A compile that yields no data areas falls back to a default-constructed set.
    const compiler::DataAreas areas = compiled.areas.value_or(compiler::DataAreas{});
    const GsdCounts counts{areas.nbIn, areas.nbOut};
    QStringList lines;
    // Can still refuse after a good compile, when the counts need more modules than can be
    // numbered; no bytes are returned then.
    if (!Write_GSD_File(counts, buildGsdVendor(), lines, error))
        return std::nullopt;
    return core::cp1252Lines(lines);
}

bool Build_GSD_File(const ExportJob &job, QString *error)
{
    return writeExport(job, GSD_File_Content, error);
}

} // namespace exports
