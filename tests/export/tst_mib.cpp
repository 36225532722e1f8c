// The SNMP agent's MIB file: written from SNMP_Trap.xml and read back by
// smilint, the independent MIB reader.

#include "export/ExportRegistry.h"
#include "export/USNMP_MIB.h"

#include "export_fixtures.h"

#include <QProcess>

namespace {

// A read row the agent's editor accepts, with its enable box, type and description.
QByteArray readRow(const char *enable, const char *type, const QByteArray &description)
{
    // The description is put into the attribute unescaped, so callers must not pass quotes,
    // ampersands or angle brackets.
    return "<row Enable=\"" + QByteArray(enable) + "\" Community_Name=\"c1\" Type=\"" + type
        + "\" On_Timer=\"N\" Position=\"0\" Bit=\"0\" NumBits=\"8\" Description=\"" + description
        + "\" IP_Address=\"127.0.0.1\"/>";
}

// Four read rows, of which the second is switched off, so three variables are expected. "y" and
// "int" in lower case show that upper and lower case are treated alike. The third row has no
// description and must get a made-up name.
const QByteArray kTrap =
    "<SNMP_Trap><SNMP_Trap_Read>" + readRow("y", "int", "temperature") + readRow("N", "Int", "skipped")
    + readRow("Y", "String", "") + readRow("Y", "String", "label")
    + "</SNMP_Trap_Read><SNMP_Trap_Write>"
      "<row Enable=\"Y\" Community_Name=\"c2\" Type=\"Int\" Position=\"0\" Bit=\"0\" NumBits=\"8\" "
      "Description=\"setpoint\"/>"
      "<row Enable=\"Y\" Community_Name=\"c2\" Type=\"String\" Position=\"0\" Bit=\"0\" NumBits=\"8\" "
      "Description=\"mode\"/>"
      "</SNMP_Trap_Write></SNMP_Trap>";

QDateTime fixedTime() { return QDateTime(QDate(2024, 5, 1), QTime(12, 0)); }

bool writeMib(ExportProject &p, const QString &out, QString *error)
{
    const exports::ExportJob job{p.ctx, fixedTime(), out};
    return exports::registeredWriter(exports::ExportKind::MIB_File)(job, error);
}

// smilint's findings on the file (empty when it reads it cleanly); it exits
// 0 even on errors, so only its output counts.
void lintClean(const QString &path)
{
    QProcess lint;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // smilint looks up the modules a MIB imports along SMIPATH. Pointing it to the fixtures makes
    // the result independent of the MIBs installed on the machine.
    env.insert(QStringLiteral("SMIPATH"), QStringLiteral(MELVASTRIN_FIXTURES "/mib"));
    lint.setProcessEnvironment(env);
    lint.start(QStringLiteral("smilint"), {QStringLiteral("-l"), QStringLiteral("3"), QStringLiteral("-s"), path});
    QVERIFY2(lint.waitForStarted(10000), "smilint (Debian package smitools) is not installed");
    QVERIFY(lint.waitForFinished(30000));
    // Both channels are joined, so a finding counts wherever it is printed.
    const QByteArray out = lint.readAllStandardOutput() + lint.readAllStandardError();
    QVERIFY2(lint.exitStatus() == QProcess::NormalExit && out.isEmpty(), out.constData());
}

} // namespace

class tst_mib : public QObject
{
    Q_OBJECT
private slots:
    void variablesPassSmilint()
    {
        ExportProject p(17);
        ExportProject::write(p.ctx.paths.File_SNMP_Trap, kTrap);
        const QString out = p.path(QStringLiteral("agent.mib"));
        QString error;
        QVERIFY2(writeMib(p, out, &error), qPrintable(error));
        const QByteArray bytes = ExportProject::read(out);
        QVERIFY(bytes.endsWith("END\r\n"));
        const QList<QByteArray> lines = bytes.split('\n');
        // Splitting at LF leaves the CR on each line, so it is added to the wanted text. This
        // matches whole lines, not parts of them.
        const auto has = [&](const QByteArray &line) { return lines.contains(line + '\r'); };
        QVERIFY(has("temperature OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current "
                    "DESCRIPTION \"temperature\" ::= { bufferinval 1 }"));
        // This is the third row of the table but variable 2, because the disabled row takes no
        // number. With an empty description the name is formed from bufferinval and that number.
        QVERIFY(has("bufferinval2 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current "
                    "DESCRIPTION \"\" ::= { bufferinval 2 }"));
        QVERIFY(has("trapval2 NOTIFICATION-TYPE OBJECTS { bufferinval2 } STATUS current DESCRIPTION \"\" "
                    "::= { trapsval 2 }"));
        // Write rows are numbered from 1 again in their own branch, so the second one is
        // bufferoutval 2, and their access is read-write.
        QVERIFY(has("mode OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current "
                    "DESCRIPTION \"mode\" ::= { bufferoutval 2 }"));
        QVERIFY(!bytes.contains("skipped"));
        QVERIFY(!bytes.contains("trapval4")); // write rows give no notification
        // One notification for each enabled read row: temperature, the unnamed one and label.
        QCOMPARE(bytes.count("NOTIFICATION-TYPE OBJECTS"), 3);
        lintClean(out);
    }

    void fixedPartAloneWithoutTable()
    {
        ExportProject p(17);
        // No SNMP_Trap.xml is written here. The export must still succeed, with the template and
        // no variables.
        const QString out = p.path(QStringLiteral("agent.mib"));
        QString error;
        QVERIFY2(writeMib(p, out, &error), qPrintable(error));
        const QByteArray bytes = ExportProject::read(out);
        QVERIFY(!bytes.contains("trapval"));
        // The two lines must follow each other directly, which shows that nothing, not even a
        // blank line, is left where the variables would go.
        QVERIFY(bytes.contains(" bufferoutval OBJECT IDENTIFIER::= { bufferout 9 }\r\ntraps OBJECT IDENTIFIER"));
        lintClean(out);
    }

    void refusedDescriptionsStop_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QString>("message");
        // The message is text 2060, the row number and the text of the reason run together: "Error
        // row " + 1 + "2077" reads "Error row 12077".
        QTest::newRow("blank inside") << QByteArray("Temp 1") << "Error row 1" + QStringLiteral("%1").arg(2077);
        // "data" has no bad character; it is refused for another reason, text 1498, since the name
        // is already taken in the module.
        QTest::newRow("name of the module") << QByteArray("data") << "Error row 1" + QStringLiteral("%1").arg(1498);
    }
    void refusedDescriptionsStop()
    {
        QFETCH(QByteArray, description);
        QFETCH(QString, message);
        ExportProject p(17);
        // The texts are set by the test, so the expected message does not depend on the wording of
        // a language table.
        p.ctx.Language_Table.setText(2060, QStringLiteral("Error row "));
        p.ctx.Language_Table.setText(2077, QStringLiteral("2077"));
        p.ctx.Language_Table.setText(1498, QStringLiteral("1498"));
        ExportProject::write(p.ctx.paths.File_SNMP_Trap,
                             "<SNMP_Trap><SNMP_Trap_Read>" + readRow("Y", "Int", description)
                                 + "</SNMP_Trap_Read></SNMP_Trap>");
        const QString out = p.path(QStringLiteral("agent.mib"));
        QString error;
        QVERIFY(!writeMib(p, out, &error));
        // The prefix names file, group, row and attribute, with rows counted from 1, so the user
        // can find the entry.
        QCOMPARE(error, "SNMP_Trap.xml, group SNMP_Trap_Read, row 1, attribute Description: " + message);
        // No earlier file was placed here, so a refusal must not leave even an empty one behind.
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_MAIN(tst_mib)
#include "tst_mib.moc"
