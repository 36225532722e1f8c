/*
 * Builds the text of an SNMP MIB module from the gateway's trap tables and turns it into file
 * bytes. MIB_File_Content drives the work: it checks the tables, runs the compile, gathers the
 * read and write rows and passes them with the build's identity to Write_MIB_File. Each refusal
 * comes before the first line is made, as Write_MIB_File reports no errors. An object's number is
 * its place in its list, so leaving out an earlier row shifts the identifiers of those after it.
 */
#include "export/USNMP_MIB.h"

#include "access/CheckedTables.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "access/SNMPTrap.h"
#include "core/ParGenView.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"
#include "export/CompiledProject.h"
#include "export/CsvText.h"

#include "BuildSettings.h"

namespace exports {

namespace {

// A double quote ends a string in MIB text, so one inside a setting would cut the ORGANIZATION or
// CONTACT-INFO string short.
QString quoteSafe(const char *setting)
{
    return QString::fromUtf8(setting).replace(QLatin1Char('"'), QLatin1Char('\''));
}

// The name of entry k: its description, or prefix + k when that is empty.
QString objectName(const MibVariable &v, const char *prefix, int k)
{
    return v.description.isEmpty() ? QLatin1String(prefix) + QString::number(k) : v.description;
}

// Makes one object definition, numbered k below parent. The third read row, of type INT and
// described as Flow, becomes object Flow with SYNTAX INTEGER at { bufferinval 3 }; without a
// description it would be called bufferinval3.
QString objectLine(const QString &name, const MibVariable &v, const char *access, const char *parent, int k)
{
    return QStringLiteral("%1 OBJECT-TYPE SYNTAX %2 MAX-ACCESS %3 STATUS current DESCRIPTION \"%4\" ::= { %5 %6 }")
        .arg(name, v.isInt ? QStringLiteral("INTEGER") : QStringLiteral("OCTET STRING"), QLatin1String(access),
             v.description, QLatin1String(parent))
        .arg(k);
}

void addBlocks(QStringList &lines, const char *name, const char *access)
{
    // The blocks take numbers 1 to 8 below their node, and Write_MIB_File puts the node for the
    // table rows at 9, so a ninth block would clash with it. For bufferin, n = 3 defines
    // bufferinblk3 as { bufferin 3 }.
    for (int n = 1; n <= 8; ++n)
        lines << QStringLiteral("%1blk%2 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS %3 STATUS current "
                                "DESCRIPTION \"data block n.%2\" ::= { %1 %2 }")
                     .arg(QLatin1String(name)).arg(n).arg(QLatin1String(access));
}

// The enabled rows of a group of the checked document, in order.
std::vector<MibVariable> readGroup(const core::XmlDocument &doc, access::SnmpTrap::Group group)
{
    std::vector<MibVariable> out;
    // The type is compared without regard to ASCII case; one other than INT makes the object an
    // OCTET STRING.
    for (const access::TakenRow &row : access::takenTrapRows(doc, group))
        out.push_back({row.element->attribute(QStringLiteral("Description")),
                       core::upperAscii(row.element->attribute(QStringLiteral("Type"))) == QLatin1String("INT")});
    return out;
}

} // namespace

MibIdentity buildMibIdentity()
{
    MibIdentity identity;
    identity.organization = quoteSafe(MELVASTRIN_MIB_ORGANIZATION);
    // The setting holds the contact lines in one text, separated by a vertical bar. Two lines are
    // filled up with two empty ones; of more than four, Write_MIB_File uses the first four.
    identity.contact = quoteSafe(MELVASTRIN_MIB_CONTACT).split(QLatin1Char('|'));
    while (identity.contact.size() < 4)
        identity.contact << QString();
    identity.enterprise = quoteSafe(MELVASTRIN_MIB_ENTERPRISE);
    return identity;
}

QStringList Write_MIB_File(const MibVariables &variables, const MibIdentity &identity)
{
    const QString pad = QStringLiteral("         ");
    QStringList lines = {QStringLiteral("GATEWAY DEFINITIONS ::= BEGIN"), QStringLiteral("IMPORTS"),
                         QStringLiteral("       MODULE-IDENTITY,OBJECT-TYPE,NOTIFICATION-TYPE"),
                         pad + QStringLiteral("FROM SNMPv2-SMI"), pad + QStringLiteral("DisplayString, TimeStamp"),
                         pad + QStringLiteral("FROM SNMPv2-TC"), pad + QStringLiteral("enterprises"),
                         pad + QStringLiteral("FROM RFC1155-SMI;"), QString(),
                         QStringLiteral("identity MODULE-IDENTITY"),
                         QStringLiteral("    LAST-UPDATED \"201701310000Z\""),
                         QStringLiteral("    ORGANIZATION \"%1\"").arg(identity.organization),
                         QStringLiteral("    CONTACT-INFO")};
    const QStringList &contact = identity.contact;
    // The contact lines form one quoted string: the quote opened here is closed after index 3, so
    // the loop's bound and that test must change together. For an index past the end value() gives
    // an empty text, so a short list still yields a closed string.
    lines << QStringLiteral("\t \"") + contact.value(0);
    for (int i = 1; i < 4; ++i)
        lines << QStringLiteral("    ") + contact.value(i) + (i == 3 ? QStringLiteral("\"") : QString());
    // These lines fix the tree for the rest: kavrel below enterprises, then gateway, application
    // and data, each numbered 1. With enterprise number E, the first read row is
    // enterprises.E.1.1.1.4.9.1 and the first write row enterprises.E.1.1.1.5.9.1.
    lines << QStringLiteral("    DESCRIPTION") << QStringLiteral("\t\"MIB objects for agent module \"")
          << QStringLiteral("    REVISION     \"201701310000Z\"") << QStringLiteral("    DESCRIPTION")
          << QStringLiteral("\t\"Corrected notification \"")
          << QStringLiteral("    REVISION     \"200202060000Z\"") << QStringLiteral("    DESCRIPTION")
          << QStringLiteral("\t\"First draft\"") << QStringLiteral("    ::= { kavrel 2 }")
          << QStringLiteral("kavrel          OBJECT IDENTIFIER ::= { enterprises %1 }").arg(identity.enterprise)
          << QStringLiteral("gateway OBJECT IDENTIFIER::= { kavrel 1 }")
          << QStringLiteral("application OBJECT IDENTIFIER::= { gateway 1 }")
          << QStringLiteral("data OBJECT IDENTIFIER::= { application 1 }")
          << QStringLiteral("hellostring OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only  STATUS current  "
                            "DESCRIPTION \"\" ::= { data 1}")
          << QStringLiteral("countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS current  "
                            "DESCRIPTION \"\" ::= { data 2}")
          << QStringLiteral("countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS current  "
                            "DESCRIPTION \"\" ::= { data 3}")
          << QStringLiteral("bufferin OBJECT IDENTIFIER::= { data 4 }");
    addBlocks(lines, "bufferin", "read-only");
    lines << QStringLiteral(" bufferinval OBJECT IDENTIFIER::= { bufferin 9 }");
    // Kept because each notification below must refer to its object by exactly the name written
    // here, whether that came from the description or the number.
    QStringList readNames;
    for (size_t i = 0; i < variables.read.size(); ++i) {
        const int k = int(i) + 1;
        readNames << objectName(variables.read[i], "bufferinval", k);
        lines << objectLine(readNames.last(), variables.read[i], "read-only", "bufferinval", k);
    }
    lines << QStringLiteral("bufferout OBJECT IDENTIFIER::= { data 5 }");
    addBlocks(lines, "bufferout", "read-write");
    lines << QStringLiteral(" bufferoutval OBJECT IDENTIFIER::= { bufferout 9 }");
    for (size_t i = 0; i < variables.write.size(); ++i) {
        const int k = int(i) + 1;
        lines << objectLine(objectName(variables.write[i], "bufferoutval", k), variables.write[i], "read-write",
                            "bufferoutval", k);
    }
    lines << QStringLiteral("traps OBJECT IDENTIFIER::= { application 2 }")
          << QStringLiteral(" trapsval OBJECT IDENTIFIER::= { traps 1 }");
    // Notification k carries read object k alone, and an empty read list gives none. For k = 2 it
    // is trapval2 at { trapsval 2 }, which is enterprises.E.1.1.2.1.2.
    for (int k = 1; k <= readNames.size(); ++k)
        lines << QStringLiteral("trapval%1 NOTIFICATION-TYPE OBJECTS { %2 } STATUS current DESCRIPTION \"%3\" "
                                "::= { trapsval %1 }")
                     .arg(k).arg(readNames.at(k - 1), variables.read[size_t(k - 1)].description);
    lines << QStringLiteral("END");
    return lines;
}

std::optional<QByteArray> MIB_File_Content(const ExportJob &job, QString *error)
{
    // The agent's tables as its editor saves them, after its check (in the
    // user's language), then the compile: a project it refuses is not described.
    const access::EditorDesc desc = access::SNMP_Trap_Desc({});
    // Stays in scope for the whole function, since the pointer from jobInputs may refer to it.
    compiler::ReadFiles own;
    const compiler::ReadFiles *inputs = jobInputs(job, ExportKind::MIB_File, own, error);
    if (!inputs)
        return std::nullopt;
    QString readError;
    const std::optional<access::CheckedTables> file =
            access::readCheckedTables(desc, job.ctx.paths, core::ParGenView(), job.ctx.Product_Type,
                                      job.ctx.Language_Table, &readError, &inputs->tables);
    if (!file) {
        if (error)
            *error = readError;
        return std::nullopt;
    }
    // Only the success of the compile counts here; its result does not enter the module.
    compiler::CompileResult compiled;
    if (!compileProject(job, *inputs, compiled, error))
        return std::nullopt;
    MibVariables variables;
    // Without the tables' file both lists stay empty, and the module still comes out with its
    // fixed part.
    if (file->exists) {
        // These pointers lead into file, so its tables must stay in place until the document is
        // built.
        QVector<const access::TableData *> tables;
        for (const access::TableData &t : file->tables)
            tables.append(&t);
        const core::XmlDocument doc = access::buildTableDocument(desc, job.ctx.Product_Type, tables);
        variables.read = readGroup(doc, access::SnmpTrap::Read);
        variables.write = readGroup(doc, access::SnmpTrap::Write);
    }
    CsvText text;
    for (const QString &line : Write_MIB_File(variables, buildMibIdentity()))
        text.addLine(line);
    return text.bytes();
}

bool Build_MIB_File(const ExportJob &job, QString *error)
{
    return writeExport(job, MIB_File_Content, error);
}

} // namespace exports
