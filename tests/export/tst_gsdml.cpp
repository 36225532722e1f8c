// The PROFINET GSDML file and its file-name dialog: names by model and date,
// refused user parts, the file's bytes, lengths and station name, read back
// by xmllint, the independent XML reader.

#include "export/ExportRegistry.h"
#include "export/UProfinetXML.h"
#include "export/ui/UProfinetFileName.h"
#include "platform/ui/DialogService.h"

#include "../mbus/xmllint_check.h"
#include "export_fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

namespace {

// local-name() matches the element whatever its namespace, so no prefix has to be registered with
// the reader.
const QString kDap = QStringLiteral("//*[local-name()='DeviceAccessPointItem']");

// Takes raw bytes, so a row can hold UTF-8 sequences as they stand in the file, and a result can
// be cut at a byte position.
QByteArray parGen(const QByteArray &keys)
{
    return "<Par_Gen>" + keys + "</Par_Gen>";
}

// xmllint --noout: the file is well-formed XML.
void xmllintAccepts(const QString &file)
{
    // A failing QVERIFY in a helper returns from the helper alone. The test is marked as failed,
    // but the calling method goes on with its next line.
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    // Waiting for the start separately keeps a missing program apart from a file that xmllint
    // refuses.
    QVERIFY2(lint.waitForStarted(10000), "xmllint (libxml2-utils, scripts/install-deps.sh) is not installed");
    QVERIFY(lint.waitForFinished(30000));
    // The exit code means nothing after a crash, so the exit status is tested along with it.
    QVERIFY2(lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0,
             lint.readAllStandardError().constData());
}

QString xpath(const QString &file, const QString &expression)
{
    // string() turns the match into its text: for several nodes it takes the first, and for none
    // it gives an empty string. A wrong path therefore shows up as an empty value in the caller's
    // comparison, and a reader error is also logged as a warning.
    QString error;
    const QString value = mbus_test::xmllintXPath(file, QStringLiteral("string(%1)").arg(expression), &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return value;
}

bool writeGsdml(ExportProject &p, const QString &out, QString *error)
{
    const exports::ExportJob job{p.ctx, QDateTime(QDate(2024, 1, 31), QTime(12, 0)), out};
    return exports::registeredWriter(exports::ExportKind::GSDML_File)(job, error);
}

} // namespace

// The file writer is tested through the registry and through its line builder, the file name
// through the real dialog. Slots ending in _data supply the rows for the slot of the same name.
class tst_gsdml : public QObject
{
    Q_OBJECT
private slots:
    void fileName_data();
    void fileName();
    void writesFile_data();
    void writesFile();
    void parGenStops_data();
    void parGenStops();
    void stationNameAsAscii_data();
    void stationNameAsAscii();
    void gatewayTemplateLines();
    void keysActAsButtons();
};

void tst_gsdml::fileName_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected"); // empty: refused
    // The fixed part is 26 characters long and the date with its extension 13. fileName() cuts the
    // expected name at these widths to check the dialog's two labels, so a change of prefix must
    // be carried over there.
    const QString fix9 = QStringLiteral("GSDML-V2.31-Kavrel-QH52329");
    const QString fix1002 = QStringLiteral("GSDML-V2.31-Kavrel-QH52339");
    const QString date = QStringLiteral("-20240131.xml");
    // The two models differ in the product code alone, so the same cases run for both, with the
    // model number in front to keep the row names distinct.
    for (int model : {9, 1002}) {
        const QString fix = model == 9 ? fix9 : fix1002;
        const QByteArray m = QByteArray::number(model);
        QTest::newRow((m + " empty").constData()) << model << QString() << fix + date;
        QTest::newRow((m + " plant").constData()) << model << QStringLiteral("plant") << fix + "_plant" + date;
        // An underscore the user has already typed is not doubled: "plant" and "_plant" give the
        // same name.
        QTest::newRow((m + " _plant").constData()) << model << QStringLiteral("_plant") << fix + "_plant" + date;
        // A part made of blanks alone counts as empty and adds no underscore.
        QTest::newRow((m + " blanks").constData()) << model << QStringLiteral("   ") << fix + date;
        QTest::newRow((m + " slash").constData()) << model << QStringLiteral("a/b") << QString();
        QTest::newRow((m + " backslash").constData()) << model << QStringLiteral("a\\b") << QString();
        QTest::newRow((m + " tab").constData()) << model << QStringLiteral("a\tb") << QString();
    }
    // Blanks around other text are kept, so " x " becomes "_ x " in the name.
    QTest::newRow("9 untrimmed") << 9 << QStringLiteral(" x ") << fix9 + "_ x " + date;
}

void tst_gsdml::fileName()
{
    QFETCH(int, model);
    QFETCH(QString, user);
    QFETCH(QString, expected);
    ExportProject p(model);
    platform::ScriptedDialogs dialogs;
    // Created before midnight, used after it: the date stays that of creation.
    int reads = 0;
    // Each reading moves the clock on by a day: the first gives 31 January, the second 1 February.
    // The expected names hold 20240131, so a dialog that took its date from a later reading would
    // fail. The counter is captured by reference and is declared before the dialog, so it outlives
    // it.
    const exports::Clock clock = [&] {
        return QDateTime(QDate(2024, 1, 31).addDays(reads++), QTime(23, 59));
    };
    exports::TFProfinetFileName dialog(p.ctx, nullptr, clock);
    // A marker value, so the refused rows can show that the name is left as it was.
    dialog.Name_File_XML = QStringLiteral("before");
    dialog.show();
    // The children are found by object name, and findChild returns null for an unknown one.
    // Renaming a widget therefore crashes this test instead of failing a comparison.
    dialog.findChild<QLineEdit *>(QStringLiteral("E_XML_User"))->setText(user);
    dialog.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();

    // Read through the property system and not from the member, so the test also needs the
    // property to be declared; without it the result would be an empty string.
    const QString name = dialog.property("Name_File_XML").toString();
    if (expected.isEmpty()) {
        // The list is compared as a whole: exactly one message must have been shown. The dialog
        // then stays open, so the user can correct the entry.
        QCOMPARE(dialogs.texts(QStringLiteral("error")),
                 QStringList{QStringLiteral("Error!! The User Part may not hold / or \\ or control characters")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(name, QStringLiteral("before"));
    } else {
        QVERIFY(dialogs.messages.empty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(name, expected);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("L_XML_Fix1"))->text(), expected.left(26));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("L_XML_Fix2"))->text(), expected.right(13));
        // The typed part stays for the next use.
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("E_XML_User"))->text(), user);
    }
}

void tst_gsdml::writesFile_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("keys"); // "missing": no ParGen.xml
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QByteArray>("stationBytes"); // as written in the attribute
    // Different values for the two keys show which one lands where. For model 9 they cross over:
    // the input length takes the 200 of NB_OUT and the output length the 100 of NB_IN.
    const QByteArray lengths = "<PROFINET_NB_IN>100</PROFINET_NB_IN><PROFINET_NB_OUT>200</PROFINET_NB_OUT>";
    // A missing station name is the editor's default, the name the compile stores.
    QTest::newRow("9 lengths swap") << 9 << lengths << 200 << 100 << QStringLiteral("devicename2")
                                    << QByteArray("devicename2");
    // Model 1002 takes both lengths from NB_OUT, so the 100 of NB_IN appears in neither.
    QTest::newRow("1002 both NB_OUT") << 1002 << lengths << 200 << 200 << QStringLiteral("devicename2")
                                      << QByteArray("devicename2");
    // Without ParGen.xml the device gets the editor's defaults, and so the file states them.
    QTest::newRow("9 no ParGen.xml") << 9 << QByteArray("missing") << 1439 << 1439 << QStringLiteral("devicename2")
                                     << QByteArray("devicename2");
    // For this model an NB_IN that is no number does not stop the export. The 0 of NB_OUT, the
    // lower end of the range, ends up in both lengths.
    QTest::newRow("1002 not a number, bounds")
        << 1002 << QByteArray("<PROFINET_NB_IN>x</PROFINET_NB_IN><PROFINET_NB_OUT>0</PROFINET_NB_OUT>") << 0 << 0
        << QStringLiteral("devicename2") << QByteArray("devicename2");
    // Model 1002 replaces a blank name by a fixed one, whereas the same entry stops the export for
    // model 9 (see parGenStops_data).
    QTest::newRow("1002 blank name") << 1002 << QByteArray("<PROFINET_NAME_STA>   </PROFINET_NAME_STA>") << 1439
                                     << 1439 << QStringLiteral("disptornavela") << QByteArray("disptornavela");
    QTest::newRow("outer blanks kept") << 1002 << QByteArray("<PROFINET_NAME_STA> st </PROFINET_NAME_STA>") << 1439
                                       << 1439 << QStringLiteral(" st ") << QByteArray(" st ");
    // The name is unescaped on reading ParGen.xml and escaped again on writing, hence the two
    // expected values: the text itself and its bytes in the attribute.
    QTest::newRow("ampersand") << 1002 << QByteArray("<PROFINET_NAME_STA>a&amp;b</PROFINET_NAME_STA>") << 1439 << 1439
                               << QStringLiteral("a&b") << QByteArray("a&amp;b");
    // The two UTF-8 bytes are one character, U+00E9, and it must come out as one decimal
    // reference, 233, not as one for each byte.
    QTest::newRow("e acute") << 1002 << QByteArray("<PROFINET_NAME_STA>\xC3\xA9</PROFINET_NAME_STA>") << 1439 << 1439
                             << QStringLiteral("\u00E9") << QByteArray("&#233;");
    QTest::newRow("quote and brackets")
        << 1002 << QByteArray("<PROFINET_NAME_STA>&lt;\"x\"&gt;</PROFINET_NAME_STA>") << 1439 << 1439 << QStringLiteral("<\"x\">")
        << QByteArray("&lt;&quot;x&quot;&gt;");
}

void tst_gsdml::writesFile()
{
    QFETCH(int, model);
    QFETCH(QByteArray, keys);
    QFETCH(int, input);
    QFETCH(int, output);
    QFETCH(QString, station);
    QFETCH(QByteArray, stationBytes);
    ExportProject p(model);
    // "missing" is a marker and no XML: the file is then not created at all, which is a different
    // case from a file without the keys.
    if (keys != "missing")
        ExportProject::write(p.ctx.paths.File_ParGen, parGen(keys));
    const QString out = p.path(QStringLiteral("device.xml"));
    QString error;
    QVERIFY2(writeGsdml(p, out, &error), qPrintable(error));

    const QByteArray bytes = ExportProject::read(out);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"));
    QVERIFY(bytes.endsWith("</ISO15745Profile>\r\n"));
    // Equal counts mean that each LF belongs to a CR LF; the next line shows the same for each CR.
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
    QCOMPARE(bytes.count("\r"), bytes.count("\r\n"));
    // The number of lines is the same for both models and all values, so a line added to or taken
    // from the template has to be counted here.
    QCOMPARE(bytes.count("\r\n"), 167);
    // The loop starts behind the three-byte mark checked above. Pure ASCII reads the same in UTF-8
    // and in ISO-8859-1, so the text does not depend on which of the two a reader assumes.
    for (int i = 3; i < bytes.size(); ++i)
        QVERIFY2(uchar(bytes.at(i)) < 0x80, "a byte beyond ASCII");
    // The raw bytes are searched here because a parser would undo the escaping; the XPath checks
    // below then compare the decoded name.
    QVERIFY(bytes.contains("ImplementationType=\"" + stationBytes + "\" DNS_CompatibleName=\"" + stationBytes
                           + "\" FixedInSlots"));
    // These limits are part of the template: they stay at 1440 and their sum 2880 whatever lengths
    // the row asks for.
    QVERIFY(bytes.contains("<IOConfigData MaxInputLength=\"1440\" MaxOutputLength=\"1440\" MaxDataLength=\"2880\"/>"));
    // Model 1002 carries the gateway's device id, the other model the converter's. Taking the ids
    // from buildGsdmlIdentity() and not from literals keeps the test valid when they change.
    const QByteArray id = model == 1002 ? exports::buildGsdmlIdentity().gatewayDeviceId.toLatin1()
                                        : exports::buildGsdmlIdentity().converterDeviceId.toLatin1();
    QVERIFY(bytes.contains("<DeviceIdentity VendorID=\"" + exports::buildGsdmlIdentity().vendorId.toLatin1()
                           + "\" DeviceID=\"" + id + "\">"));

    xmllintAccepts(out);
    // Bracketed, since the reader's output loses outer blanks.
    const QString bracketed = QLatin1Char('[') + station + QLatin1Char(']');
    QCOMPARE(xpath(out, "concat('[', " + kDap + "/@ImplementationType, ']')"), bracketed);
    QCOMPARE(xpath(out, "concat('[', " + kDap + "/@DNS_CompatibleName, ']')"), bracketed);
    QCOMPARE(xpath(out, "//*[local-name()='Input']/*/@Length"), QString::number(input));
    QCOMPARE(xpath(out, "//*[local-name()='Output']/*/@Length"), QString::number(output));
}

// A length out of range, or a ParGen.xml that cannot be read, stops the
// export; nothing is written.
void tst_gsdml::parGenStops_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("file");
    // A text the error must contain: just the key in some rows, the full message in others where
    // the wording matters too.
    QTest::addColumn<QString>("key");
    QTest::newRow("9 IN 1441") << 9 << parGen("<PROFINET_NB_IN>1441</PROFINET_NB_IN>") << QStringLiteral("PROFINET_NB_IN");
    QTest::newRow("9 OUT -1") << 9 << parGen("<PROFINET_NB_OUT>-1</PROFINET_NB_OUT>") << QStringLiteral("PROFINET_NB_OUT");
    // What the communication editor refuses stops the export with its message.
    QTest::newRow("9 IN 1440") << 9 << parGen("<PROFINET_NB_IN>1440</PROFINET_NB_IN>") << QStringLiteral("PROFINET_NB_IN");
    // A blank name is an error for model 9, with no replacement as for model 1002.
    QTest::newRow("9 blank name") << 9 << parGen("<PROFINET_NAME_STA>   </PROFINET_NAME_STA>")
                                  << QStringLiteral("PROFINET_NAME_STA");
    // The file states the name the device holds: one wider than its field stops the export.
    QTest::newRow("9 name of 17") << 9 << parGen("<PROFINET_NAME_STA>abcdefghijklmnopq</PROFINET_NAME_STA>")
                                  << QStringLiteral("PROFINET_NAME_STA: Error!! The text is longer than its field in the "
                                                    "device: PROFINET_NAME_STA, at most 16");
    // The limit of 16 characters holds for both models: 17 letters are refused above, 20 here.
    QTest::newRow("1002 name of 20") << 1002 << parGen("<PROFINET_NAME_STA>abcdefghijklmnopqrst</PROFINET_NAME_STA>")
                                     << QStringLiteral("PROFINET_NAME_STA, at most 16");
    QTest::newRow("1002 OUT 1441") << 1002 << parGen("<PROFINET_NB_OUT>1441</PROFINET_NB_OUT>")
                                   << QStringLiteral("PROFINET_NB_OUT");
    // The gateway's data area is the converter's: the editor refuses what the device cannot take.
    QTest::newRow("1002 OUT 1440") << 1002 << parGen("<PROFINET_NB_OUT>1440</PROFINET_NB_OUT>")
                                   << QStringLiteral("PROFINET_NB_OUT: Error PROFINET!! Number Byte Output must be between 0 and 1439");
    QTest::newRow("1002 OUT -1") << 1002 << parGen("<PROFINET_NB_OUT>-1</PROFINET_NB_OUT>")
                                 << QStringLiteral("PROFINET_NB_OUT: Error PROFINET!! Number Byte Output must be between 0 and 1439");
    // The cuts below fall inside tags: 40 bytes end within the closing tag of the first key, 60
    // within the opening tag of the name. Neither piece is well-formed, although the second still
    // holds a complete length.
    const QByteArray whole = parGen("<PROFINET_NB_IN>100</PROFINET_NB_IN><PROFINET_NAME_STA>st</PROFINET_NAME_STA>");
    QTest::newRow("9 truncated") << 9 << whole.left(40) << QStringLiteral("line 1");
    QTest::newRow("1002 truncated") << 1002 << whole.left(60) << QStringLiteral("ParGen.xml");
}

void tst_gsdml::parGenStops()
{
    QFETCH(int, model);
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    ExportProject p(model);
    ExportProject::write(p.ctx.paths.File_ParGen, file);
    const QString out = p.path(QStringLiteral("device.xml"));
    // The earlier content must survive a refused export, so the file may not be opened for writing
    // before the values have been checked.
    ExportProject::write(out, "old");
    QString error;
    QVERIFY(!writeGsdml(p, out, &error));
    QVERIFY2(error.contains(key), qPrintable(error));
    QCOMPARE(ExportProject::read(out), QByteArray("old"));
}

void tst_gsdml::stationNameAsAscii_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written"); // empty: refused
    // The apostrophe stays as it is, since the attribute is enclosed in double quotes.
    QTest::newRow("escapes") << QStringLiteral("a&b<c>\"d'") << QStringLiteral("a&amp;b&lt;c&gt;&quot;d'");
    // The last character lies beyond U+FFFF and is held as two UTF-16 units. It must give one
    // reference, 128512, and not one for each surrogate.
    QTest::newRow("beyond ASCII") << QStringLiteral("\u00E9\u20AC\U0001F600") << QStringLiteral("&#233;&#8364;&#128512;");
    // A reader turns raw tabs and line ends in an attribute into blanks. Written as references 9,
    // 13 and 10, they keep their value.
    QTest::newRow("tab and line ends") << QStringLiteral("a\tb\r\nc") << QStringLiteral("a&#9;b&#13;&#10;c");
    // XML 1.0 does not allow U+0001 even as a reference, so the only way out is to refuse the
    // name.
    QTest::newRow("control character") << QStringLiteral("a\x01") << QString();
    // Half a surrogate pair stands for no character and so has no valid reference.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QLatin1Char('a') << QString();
}

void tst_gsdml::stationNameAsAscii()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    // A refusal comes back as an empty optional. value_or maps it to the empty string, which is
    // the table's mark for refused.
    QCOMPARE(exports::xmlAsciiAttribute(name).value_or(QString()), written);
    // A name that cannot be written stops the file.
    QString error;
    const auto lines = exports::gsdmlLines({1, 2, name}, 9, exports::buildGsdmlIdentity(), &error);
    // Lines and error exclude each other: a refused name gives no lines and a message, a good one
    // gives lines and leaves the message empty.
    QCOMPARE(bool(lines), !written.isEmpty());
    QCOMPARE(error.isEmpty(), !written.isEmpty());
}

void tst_gsdml::gatewayTemplateLines()
{
    // With the same values, model 1002's file differs from the others' in
    // exactly these lines.
    const exports::GsdmlIdentity ids{"0x1234", "0x0A0B", "0x0C0D"};
    const exports::GsdmlParameters values{10, 20, QStringLiteral("st")};
    // The result is dereferenced without a check, so these values have to stay valid. No error
    // text is wanted, hence the null pointer.
    const QStringList converter = *exports::gsdmlLines(values, 9, ids, nullptr);
    const QStringList gateway = *exports::gsdmlLines(values, 1002, ids, nullptr);
    QCOMPARE(*exports::gsdmlLines(values, 6, ids, nullptr), converter);
    // The loop compares by index and would run past the shorter list; equal sizes must hold first.
    QCOMPARE(gateway.size(), converter.size());
    QStringList changed;
    for (int i = 0; i < converter.size(); ++i) {
        if (gateway[i] != converter[i])
            changed << gateway[i].trimmed();
    }
    // The lines are listed in file order and without their indentation, which trimmed() has
    // removed. A new difference between the models must be entered at its place in this list.
    QCOMPARE(changed, (QStringList{
        R"(<DeviceIdentity VendorID="0x1234" DeviceID="0x0C0D">)",
        R"(<Family MainFamily="Gateway" ProductFamily="QH52339"/>)",
        R"(<OrderNumber Value="QH52339-B2"/>)",
        R"(<Text TextId="IDT_NAME_DAP1" Value="RIzevidi"/>)",
        R"(<Text TextId="IDT_INFO_DAP1" Value="Profinet MBUS master Adapter"/>)",
        R"(<Text TextId="IDT_INFO_M1" Value="dispositivo MBUS"/>)",
        R"(<Text TextId="IDT_NAME_FAP" Value="FAP for MBUS"/>)",
        R"(<Text TextId="IDT_INFO_FAP" Value="Description of FAP for MBUS"/>)",
        R"(<Text TextId="IDT_NAME_M_PB1" Value="MBUS master "/>)",
        R"(<Text TextId="IDT_INFO_M_PB1" Value="Description of MBUS master"/>)",
        R"(<Text TextId="IDT_NAME_S_PB1" Value="Module of a MBUS master"/>)",
        R"(<Text TextId="IDT_INFO_S_PB1" Value="Description of module of a MBUS master"/>)",
        R"(<Text TextId="IDT_PB_Input" Value="Digital input MBUS master"/>)",
        R"(<Text TextId="IDT_PB_InputBit0" Value="Digital input bit MBUS master"/>)",
    }));
    QVERIFY(converter.contains(QStringLiteral("\t\t<DeviceIdentity VendorID=\"0x1234\" DeviceID=\"0x0A0B\">")));
}

void tst_gsdml::keysActAsButtons()
{
    // Enter in the name field acts as OK, also for a name OK refuses;
    // Escape as Cancel.
    ExportProject p(9);
    platform::ScriptedDialogs dialogs;
    const exports::Clock clock = [] { return QDateTime(QDate(2024, 1, 31), QTime(12, 0)); };
    exports::TFProfinetFileName dialog(p.ctx, nullptr, clock);
    dialog.show();
    // Key events go to the field that has the focus, so the window has to be on screen before the
    // focus is set.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *user = dialog.findChild<QLineEdit *>(QStringLiteral("E_XML_User"));
    user->setFocus();
    user->setText(QStringLiteral("a/b"));
    // Key_Return is the main key and Key_Enter the one on the number pad; the refused and the
    // accepted name use one each, so both are covered.
    QTest::keyClick(user, Qt::Key_Return);
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(dialog.isVisible());

    user->setText(QStringLiteral("plant"));
    QTest::keyClick(user, Qt::Key_Enter);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Name_File_XML, QStringLiteral("GSDML-V2.31-Kavrel-QH52329_plant-20240131.xml"));

    // The same dialog is shown again after OK. Rejected has the value 0, which a dialog without a
    // result also has, so the test checks as well that Escape has closed it.
    dialog.show();
    QTest::keyClick(user, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

// The dialogs are widgets and need a full application object, which this macro creates.
QTEST_MAIN(tst_gsdml)
#include "tst_gsdml.moc"
