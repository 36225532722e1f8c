/*
 * Tests the BACnet object tables from the editor window through the saved XML file to the compile.
 * One group feeds rows straight to the editor's check and, for many of them, writes the same
 * tables to a file and compiles it, so that both sides accept and refuse alike. The other group
 * drives the real editor windows with scripted dialogs and reads back widgets and files. Models 0
 * and 3 take the masters' editor, whose rows have no Swap cell; the other models tested take the
 * second editor, so most tests branch on the model first.
 */
#include <QtTest>

#include "access/BACnetObjects.h"
#include "access/TableData.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UBACnetSetAccess.h"
#include "access/ui/UBACnetSetAccess_ModSlave.h"
#include "access/ui/UBACnet_Eng_Unit.h"
#include "access/TableFile.h"
#include "compiler/BacnetObjects.h"
#include "compiler/CompileError.h"
#include "compiler/ProjectValues.h"
#include "parameters/ParGenFile.h"
#include "core/ProjectPaths.h"
#include "core/XmlDocument.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QFileInfo>
#include <QTabWidget>

using namespace access;
using namespace access::BACnetObj;
using Answer = platform::DialogService::Answer;

namespace {

// The keys are pasted in as they are, without escaping, so a caller hands over complete XML
// elements.
QByteArray parGen(const QByteArray &keys)
{
    return "<ParGen>" + keys + "</ParGen>\n";
}

// The check's input for a model as the editor prepares it (no ParGen.xml:
// the communication editor's defaults).
struct CheckCase
{
    // The input points to the case's own two tables, so a test can fill them after construction
    // and the check sees the change. For the same reason a case is handed on by reference: the
    // pointers in a copy would still lead to the first one's tables.
    explicit CheckCase(int model, int rows = 20) : read(rows, 8), write(rows, 8)
    {
        OpenSetup setup;
        // The document stays in a local variable for as long as the view made from its root is in
        // use.
        const core::XmlDocument defaults = parameters::shownParGen(QString(), model);
        const core::ParGenView pargen(defaults.root());
        if (model == 0 || model == 3)
            Prepare_BACnet_ModbusM(pargen, model, setup);
        else
            Prepare_BACnet_ModSlave(pargen, model, setup);
        input.Product_Type = model;
        // The limits come from the same preparation the editor runs. A position or length is thus
        // judged against the area sizes of this model and not against numbers repeated here.
        input.limits = setup.limits;
        input.tables = {&read, &write};
    }
    TableData read;
    TableData write;
    CheckInput input;
};

// The project paths of a model in a folder.
core::ProjectPaths projectPaths(const QTemporaryDir &dir, int model)
{
    // Set_Files is handed only the model, so the folder is put into Project_Dir beforehand.
    core::ProjectPaths paths;
    paths.Project_Dir = dir.path();
    paths.Set_Files(model);
    return paths;
}

// Picks the check by the model stored in the input. An empty result means that the tables pass;
// otherwise it holds the first refusal the check reports.
std::optional<CheckError> check(CheckCase &c)
{
    return c.input.Product_Type == 0 || c.input.Product_Type == 3 ? Check_BACnet_ModbusM(c.input)
                                                                  : Check_BACnet_ModSlave(c.input);
}

// A row of type, unit, position, bit and length given a name, so that its
// other rules speak; a row that brings its own name is kept.
QStringList named(QStringList row, int model)
{
    // Five texts mark a row without a name. The masters' row gets one more text, the others' two,
    // because there the Swap cell stands before the name. For model 12 a row ending in length "2"
    // becomes "2", "N", "obj"; for model 0 it becomes "2", "obj".
    if (row.size() == 5)
        row << (model == 0 || model == 3 ? QStringList{"obj"} : QStringList{"N", "obj"});
    return row;
}

// The compile's objects from the case's tables, written as their editor
// saves them; the compile's refusal is thrown (compiler::CompileError).
std::vector<compiler::BacnetObject> compiledObjects(const CheckCase &c)
{
    // Takes the long way on purpose: the tables are saved with the editor's own description and
    // writer and then loaded by the compile, so a mismatch between the two formats shows up too.
    const int model = c.input.Product_Type;
    const bool masters = model == 0 || model == 3;
    // The folder and the file in it vanish when this function returns. The objects are therefore
    // returned by value.
    QTemporaryDir dir;
    const core::ProjectPaths paths = projectPaths(dir, model);
    const EditorDesc desc = masters ? BACnet_SetAccess_ModbusM_Desc() : BACnet_SetAccess_ModSlave_Desc(model);
    // A failed write is raised as the compile's own error type, so the catch blocks of the callers
    // report it with its message.
    if (!writeTableFile(desc, model, desc.path(paths), {&c.read, &c.write}))
        throw compiler::CompileError(QStringLiteral("the table file was not written"));
    compiler::BacnetObjectTable objects(model, false);
    // The new folder holds no ParGen.xml, so the compile works from the same starting point as
    // CheckCase, which asks for the defaults with an empty path.
    const core::XmlDocument pargen = compiler::checkedParGen(paths.File_ParGen, model);
    objects.load(paths, core::ParGenView(pargen.root()));
    return objects.records();
}

// The editor's check refuses the row with message, and the compile of the
// file the editor writes stops with the same message naming the attribute.
void stopsOkAndCompile(int model, int grid, const QStringList &row, const QString &attribute, const QString &message)
{
    // QVERIFY, QCOMPARE and QFAIL leave only the function they stand in. A failure here returns to
    // the calling test, which is why the callers have this call as their last statement.
    CheckCase c(model);
    (grid == Read ? c.read : c.write).setRowTexts(1, row);
    const std::optional<CheckError> error = check(c);
    QVERIFY(error);
    // The messages are compared as text, so the table is loaded with the English entries first.
    core::LanguageTable texts;
    texts.Load_English_Texts();
    QCOMPARE(error->message(texts), message);
    try {
        compiledObjects(c);
        QFAIL("the compile took the row");
    } catch (const compiler::CompileError &e) {
        // Only the end of the compile's message is compared. What stands before the attribute is
        // left open here; repeatedNames looks at the file name, group and row of such a message.
        QVERIFY2(e.message().endsWith(QStringLiteral("attribute ") + attribute + QStringLiteral(": ") + message),
                 qPrintable(e.message()));
    }
}

// Returns the entries of a column's drop-down list in order. A column without a list gives an
// empty result, because the loop condition tests the pointer before each use.
QStringList listItems(const TableModel *model, int col)
{
    QStringList items;
    const QAbstractItemModel *list = model->listModel(col);
    for (int r = 0; list && r < list->rowCount(); ++r)
        items << list->index(r, 0).data().toString();
    return items;
}

// Keeps the order of the attributes, so comparing the result also fails when the file has the
// right attributes in another order.
QStringList attributeNames(const core::XmlElement &e)
{
    QStringList names;
    for (const auto &a : e.attributes())
        names << a.first;
    return names;
}

} // namespace

class tst_BACnetObjects : public QObject
{
    Q_OBJECT
private slots:
    // Each line gives the row under test, the language entry of the rule that must refuse it and
    // the text appended to that rule. Where a rule has a limit, the lines often come in pairs, one
    // on the limit and one just past it.
    void rules_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QStringList>("row"); // type, unit, position, bit, length[, swap, name]
        QTest::addColumn<int>("entry");       // 0: passes
        QTest::addColumn<QString>("suffix");
        // The test table checks the type of each value against its column. The grid column is
        // declared as int, so the two grid numbers are held as int.
        const int R = Read, W = Write;
        const QString readWidth = QStringLiteral("!! [BACnet in Read] Length must be between 0 and 255");
        // Editor of the other models (entry 464 "Error row ").
        QTest::newRow("binary input without start bit") << 12 << R << QStringList{"Binary Input", "95", "10", "", "4"} << 470 << "";
        // With its length counted from 495 the row would end at byte 593, far past 495. It still
        // passes, because a binary object is placed by its start bit and the length does not move
        // its end.
        QTest::newRow("binary input: length ignored") << 12 << R << QStringList{"Binary Input", "95", "495", "3", "99"} << 0 << "";
        // The read area has 496 bytes, so 495 is the last position. The suffix names that highest
        // position, not the size.
        QTest::newRow("read position past the area") << 12 << R << QStringList{"Binary Input", "0", "496", "3", ""} << 466 << "495";
        QTest::newRow("integer value, empty length") << 12 << R << QStringList{"Integer Value", "0", "0", "", ""} << 1641 << "4";
        QTest::newRow("analog input length 5") << 12 << R << QStringList{"Analog Input", "0", "0", "", "5"} << 467 << "";
        QTest::newRow("large analog at the end") << 12 << R << QStringList{"Large Analog Value", "0", "488", "", "8"} << 0 << "";
        QTest::newRow("large analog past the end") << 12 << R << QStringList{"Large Analog Value", "0", "489", "", "8"} << 471 << " (bytes 0 to 495)";
        QTest::newRow("life safety point length 3") << 12 << R << QStringList{"Life Safety Point", "0", "0", "", "3"} << 934 << "";
        // Units run up to 65535. A text that is no number gets the same rule, while the
        // hexadecimal 0x2000 is read as 8192 and passes.
        QTest::newRow("unit too large") << 12 << R << QStringList{"Analog Input", "65536", "0", "", "2"} << 465 << "";
        QTest::newRow("unit no integer") << 12 << R << QStringList{"Analog Input", "abc", "0", "", "2"} << 465 << "";
        QTest::newRow("unit hexadecimal") << 12 << R << QStringList{"Analog Input", "0x2000", "0", "", "2"} << 0 << "";
        // The write area of this model has 500 bytes, four more than the read area: 496 + 4 - 1 =
        // 499 is its last byte, and starting at 497 the object would reach byte 500.
        QTest::newRow("write at the end of the area") << 12 << W << QStringList{"Analog Out", "0", "496", "", "4"} << 0 << "";
        QTest::newRow("write past the end of the area") << 12 << W << QStringList{"Analog Out", "0", "497", "", "4"} << 475 << " (bytes 0 to 499)";
        // 2147483647 is the largest int, so position plus length would overflow. The expected
        // entry is that of the length rule, which shows that the length is refused by itself and
        // not through a wrapped end position. The other huge lengths below serve the same purpose.
        QTest::newRow("integer value, huge length") << 12 << R << QStringList{"Integer Value", "0", "5", "", "2147483647"} << 1641 << "4";
        QTest::newRow("model 16: huge write length") << 16 << W << QStringList{"Analog Out", "0", "5", "", "2147483647"} << 1288 << "";
        QTest::newRow("model 16: huge octet string") << 16 << W << QStringList{"Octet String", "0", "5", "", "2147483647"} << 1943 << "";
        // No rule ties the length of a binary type to the type, but the value must still lie
        // between 0 and 255. This refusal has no language entry: the entry is -1 and the suffix
        // carries the whole text.
        QTest::newRow("binary input, huge length") << 12 << R << QStringList{"Binary Input", "0", "5", "1", "2147483647"} << -1 << readWidth;
        QTest::newRow("model 12: write length rule") << 12 << W << QStringList{"Large Analog Value", "0", "0", "", "9"} << 1291 << "";
        QTest::newRow("model 18: write length rule") << 18 << W << QStringList{"Large Analog Value", "0", "0", "", "9"} << 1291 << "";
        // The same row is used for models 19 and 18. Model 19 offers the type, so its length 51 is
        // refused; model 18 does not offer it, so the type is refused before the length matters.
        QTest::newRow("model 19: octet string 51") << 19 << W << QStringList{"Octet String", "0", "0", "", "51"} << 1943 << "";
        QTest::newRow("model 18: octet string is no type of its list") << 18 << W << QStringList{"Octet String", "0", "0", "", "51"} << 1541 << "";
        // A type must match an entry of its own grid's list exactly. A leading blank, a plural, a
        // type of the other grid and, further down, another case are each refused as unknown.
        QTest::newRow("type with a leading blank") << 12 << R << QStringList{" Analog Input", "0", "0", "", "2"} << 1541 << "";
        QTest::newRow("type in the plural") << 12 << W << QStringList{"Analog Inputs", "0", "0", "", "2"} << 1541 << "";
        QTest::newRow("read type in the write table") << 12 << W << QStringList{"Analog Input", "0", "0", "", "2"} << 1541 << "";
        QTest::newRow("binary out without start bit") << 2 << W << QStringList{"Binary Out", "0", "0", "", "1"} << 474 << "";
        // The area of model 2 has 1439 bytes, which makes 1438 the last position. Length 4 would
        // not fit there either, but the position is reported first.
        QTest::newRow("write position 1439") << 2 << W << QStringList{"Analog Out", "0", "1439", "", "4"} << 473 << "1438";
        QTest::newRow("model 6 area 244") << 6 << R << QStringList{"Analog Input", "0", "244", "", "1"} << 466 << "243";
        // Here the area is one byte larger than that of model 2, so position 1439 is the last byte
        // and passes with length 1.
        QTest::newRow("model 19 area 1440") << 19 << R << QStringList{"Analog Input", "0", "1439", "", "1"} << 0 << "";
        // Editor of the Modbus masters (entry 373 "Error row ").
        QTest::newRow("M: large analog length 4") << 0 << W << QStringList{"Large Analog Value", "0", "0", "", "4"} << 1931 << "8";
        QTest::newRow("M: large analog length 8") << 0 << W << QStringList{"Large Analog Value", "0", "0", "", "8"} << 0 << "";
        QTest::newRow("M: octet string 60") << 3 << W << QStringList{"Octet String", "0", "0", "", "60"} << 1932 << "";
        // 1389 + 50 - 1 = 1438 is the last byte of the masters' area. The next line starts one
        // byte later and ends at 1439. Length 50 itself is still allowed, so only the end of the
        // area is at stake.
        QTest::newRow("M: octet string 50 at the end") << 3 << W << QStringList{"Octet String", "0", "1389", "", "50"} << 0 << "";
        QTest::newRow("M: octet string 50 past the end") << 3 << W << QStringList{"Octet String", "0", "1390", "", "50"} << 381 << " (bytes 0 to 1438)";
        QTest::newRow("M: binary out without start bit") << 0 << W << QStringList{"Binary Out", "0", "0", "", "1"} << 380 << "";
        // An unknown type is named before its length is looked at: neither the 0 here nor the
        // empty length in the next line changes the reported rule.
        QTest::newRow("M: unknown type, length 0") << 0 << W << QStringList{"Foo", "0", "1438", "", "0"} << 1541 << "";
        QTest::newRow("M: unknown type, empty length") << 0 << W << QStringList{"Foo", "0", "0", "", ""} << 1541 << "";
        QTest::newRow("M: read position 1439") << 0 << R << QStringList{"Analog Input", "0", "1439", "", "1"} << 375 << "1438";
        QTest::newRow("M: write position 1439") << 3 << W << QStringList{"Analog Out", "0", "1439", "", "4"} << 379 << "1438";
        QTest::newRow("M: read analog input 5") << 0 << R << QStringList{"Analog Input", "0", "0", "", "5"} << 1028 << "";
        // The read table reports the type's longest length, 50, and not the end of the area,
        // although position 5 plus this length lies far past it.
        QTest::newRow("M: read octet string huge length") << 0 << R << QStringList{"Octet String", "0", "5", "", "2147483647"} << 1641 << "50";
        QTest::newRow("M: read octet string 50 past the end") << 0 << R << QStringList{"Octet String", "0", "1390", "", "50"} << 377 << " (bytes 0 to 1438)";
        QTest::newRow("M: write octet string, other case") << 3 << W << QStringList{"octet string", "0", "5", "", "2147483647"} << 1541 << "";
        QTest::newRow("M: read octet string 51") << 0 << R << QStringList{"Octet String", "0", "0", "", "51"} << 1641 << "50";
    }
    void rules()
    {
        QFETCH(int, model);
        QFETCH(int, grid);
        QFETCH(QStringList, row);
        QFETCH(int, entry);
        QFETCH(QString, suffix);
        CheckCase c(model);
        TableData &t = grid == Read ? c.read : c.write;
        // A good row stands before the tested one. The expected row number 2 then proves that the
        // check walks on past it and counts from 1. Its name differs from the "obj" given to the
        // tested row, so the rule on repeated names stays silent.
        t.setRowTexts(1, {"Analog Value", "95", "0", "", "4", "N", "first"});
        const bool master = model == 0 || model == 3;
        t.setRowTexts(2, named(row, model));
        const std::optional<CheckError> error = check(c);
        if (entry == 0) {
            // The reported entry is printed on failure, so that the log tells which rule refused a
            // row that should pass.
            QVERIFY2(!error, error ? qPrintable(QString::number(error->ruleEntry)) : "");
        } else {
            QVERIFY(error);
            // The two editors have their own language entries for the start of the message, so the
            // entry also shows that the right check ran.
            const int errorRow = master ? 373 : 464;
            QCOMPARE(error->errorRowEntry, errorRow);
            QCOMPARE(error->row, 2);
            QCOMPARE(error->ruleEntry, entry);
            QCOMPARE(error->suffix, suffix);
        }
    }

    // A row the editor accepts compiles to the values it shows; a row it
    // refuses is named with its rule. Every type as the editor fills it, then
    // the rows that once passed the editor and failed or were cut in the compile.
    void editorAndCompilerAgree_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QStringList>("row"); // type, unit, position, bit, length[, swap, name]
        QTest::addColumn<int>("entry");       // 0: passes; -1: the Length width
        QTest::addColumn<int>("length");      // compiled Length of a passing row
        // Together these models cover the three type lists and both editors: 16 offers both string
        // types, 0 stands for the masters with one of them, and 2 and 12 have the base lists.
        for (int model : {16, 0, 2, 12}) {
            const EditorDesc desc = model == 0 ? BACnet_SetAccess_ModbusM_Desc() : BACnet_SetAccess_ModSlave_Desc(model);
            for (int g : {Read, Write}) {
                // The types are read from the editor's description instead of being listed here,
                // so a type added there is tested without a change to this loop.
                for (const QString &type : desc.grids[g].columns[Col_Data_Type].items) {
                    // A binary row needs a start bit and gets 7, the highest allowed; the other
                    // types leave it empty.
                    const bool bitRow = type.startsWith(QLatin1String("Binary"));
                    // Types without an automatic length are filled with 1, the smallest length
                    // their rule allows. The same number is expected from the compile.
                    const QString length = Auto_Length(type, true).value_or(QStringLiteral("1"));
                    QTest::addRow("%d %d %s", model, g, qPrintable(type))
                        << model << g << QStringList{type, "95", "4", bitRow ? "7" : "", length} << 0 << length.toInt();
                }
            }
        }
        const int R = Read, W = Write;
        // An empty length is accepted for binary types only, and the compile then stores 1 for it.
        // The other types below are refused, each with the rule of its own grid and type.
        QTest::newRow("binary input, empty length") << 12 << R << QStringList{"Binary Input", "0", "0", "3", ""} << 0 << 1;
        QTest::newRow("binary value, empty length") << 12 << W << QStringList{"Binary Value", "0", "0", "3", ""} << 0 << 1;
        QTest::newRow("M: binary input, empty length") << 0 << R << QStringList{"Binary Input", "0", "0", "0", ""} << 0 << 1;
        QTest::newRow("integer value, empty length") << 12 << W << QStringList{"Integer Value", "0", "0", "", ""} << 1292 << 0;
        QTest::newRow("octet string, empty length") << 16 << R << QStringList{"Octet String", "0", "0", "", ""} << 1641 << 0;
        QTest::newRow("character string, empty length") << 16 << W << QStringList{"CharacterString Value", "0", "0", "", ""} << 1642 << 0;
        QTest::newRow("M: octet string, empty length") << 0 << R << QStringList{"Octet String", "0", "0", "", ""} << 1641 << 0;
        QTest::newRow("integer value, length 4") << 17 << R << QStringList{"Integer Value", "0", "0", "", "4"} << 0 << 4;
        // The string types reach up to 50, so 50 must arrive in the compiled object uncut.
        QTest::newRow("octet string, length 50") << 16 << R << QStringList{"Octet String", "0", "0", "", "50"} << 0 << 50;
        QTest::newRow("character string, length 50") << 16 << W << QStringList{"CharacterString Value", "0", "0", "", "50"} << 0 << 50;
        // 300 does not fit the range 0 to 255. For an integer value the type's own limit speaks
        // first; for the binary input in the next line no such limit exists, so the range of the
        // Length value itself is reported.
        QTest::newRow("length 300") << 17 << R << QStringList{"Integer Value", "0", "0", "", "300"} << 1641 << 0;
        QTest::newRow("binary length 300") << 12 << R << QStringList{"Binary Input", "0", "0", "1", "300"} << -1 << 0;
        QTest::newRow("M: octet string 300") << 0 << R << QStringList{"Octet String", "0", "0", "", "300"} << 1641 << 0;
        // Start bits run from 0 to 7. The lines try 8, 9 and -1, and each grid of each editor
        // answers with its own entry.
        QTest::newRow("start bit 9") << 12 << R << QStringList{"Binary Input", "0", "0", "9", "1"} << 470 << 0;
        QTest::newRow("start bit -1") << 12 << W << QStringList{"Binary Out", "0", "0", "-1", "1"} << 474 << 0;
        QTest::newRow("M: start bit 8") << 0 << R << QStringList{"Binary Value", "0", "0", "8", "1"} << 376 << 0;
        QTest::newRow("M: write start bit 9") << 3 << W << QStringList{"Binary Out", "0", "0", "9", "1"} << 380 << 0;
    }
    void editorAndCompilerAgree()
    {
        QFETCH(int, model);
        QFETCH(int, grid);
        QFETCH(QStringList, row);
        QFETCH(int, entry);
        QFETCH(int, length);
        CheckCase c(model);
        (grid == Read ? c.read : c.write).setRowTexts(1, named(row, model));
        const std::optional<CheckError> error = check(c);
        // For a refused row only the editor's check is asked, and the test ends here. That the
        // compile refuses such rows with the same text is shown by stopsOkAndCompile.
        if (entry != 0) {
            QVERIFY(error);
            QCOMPARE(error->row, 1);
            QCOMPARE(error->ruleEntry, entry);
            core::LanguageTable texts;
            texts.Load_English_Texts();
            QVERIFY(error->message(texts).startsWith(QLatin1String("Error row 1!! [BACnet in ")));
            return;
        }
        QVERIFY2(!error, error ? qPrintable(QString::number(error->ruleEntry)) : "");
        // The list is declared outside the try block so that the comparisons below can still use
        // it.
        std::vector<compiler::BacnetObject> objects;
        try {
            objects = compiledObjects(c);
        } catch (const compiler::CompileError &e) {
            QFAIL(qPrintable(e.message()));
        }
        // The table has 20 rows and one is filled. Exactly one object shows that empty rows are
        // neither written nor compiled.
        QCOMPARE(objects.size(), size_t(1));
        const compiler::BacnetObject &o = objects.front();
        // QCOMPARE wants the same type on both sides, so the object's fields are converted to int
        // before the comparison.
        QCOMPARE(int(o.length), length);
        // An empty bit cell is stored as 0.
        QCOMPARE(int(o.bit), row[3].isEmpty() ? 0 : row[3].toInt());
        QCOMPARE(int(o.position), row[2].toInt());
    }

    // Every Length is held to its type's lengths, in the window (model 16's
    // editable write Length) and in files (the write Length other models
    // show read-only): the editor's OK and the compile stop with one message.
    void lengthsStopOkAndCompile_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("message");
        const int R = Read, W = Write;
        // Only the beginning is kept here; each line below adds its type's longest length, "4" for
        // the integer value and "50" for the strings.
        const QString readFits = QStringLiteral("Error row 1!! [BACnet in Read] Length with this variable type must be between 1 and ");
        const QString writeFits = QStringLiteral("Error row 1!! [BACnet in Write] Length with this variable type must be between 1 and ");
        // Some write types have a message that names the type, others share the general text
        // above. Both wordings appear in this list.
        const QString analogOut = QStringLiteral("Error row 1!! [BACnet in Write] Length with variable \"Analog Out\" must be between 1 and 4");
        QTest::newRow("16 analog out 0") << 16 << W << "Analog Out" << "0" << analogOut;
        QTest::newRow("16 analog out 255") << 16 << W << "Analog Out" << "255" << analogOut;
        // Model 2 shows this column read-only, so such a length can come only from the file. It is
        // refused with the same words as for model 16, where the user can type it.
        QTest::newRow("2 analog out 0") << 2 << W << "Analog Out" << "0" << analogOut;
        QTest::newRow("12 large analog 255") << 12 << W << "Large Analog Value" << "255"
            << "Error row 1!! [BACnet in Write] Length with variable \"Large Analog Value\" must be between 1 and 8";
        QTest::newRow("12 read integer 0") << 12 << R << "Integer Value" << "0" << readFits + "4";
        QTest::newRow("12 read integer 255") << 12 << R << "Integer Value" << "255" << readFits + "4";
        QTest::newRow("2 read integer 5") << 2 << R << "Integer Value" << "5" << readFits + "4";
        QTest::newRow("16 read octet string 51") << 16 << R << "Octet String" << "51" << readFits + "50";
        QTest::newRow("16 read character string 0") << 16 << R << "CharacterString Value" << "0" << readFits + "50";
        QTest::newRow("16 write character string 255") << 16 << W << "CharacterString Value" << "255" << writeFits + "50";
        QTest::newRow("16 write octet string 0") << 16 << W << "Octet String" << "0"
            << "Error row 1!! [BACnet in Write] Length with variable \"Octet String\" must be between 1 and 50";
        QTest::newRow("masters read integer 0") << 0 << R << "Integer Value" << "0"
            << "Error row 1!! [BACnet in Read] Length with this variable type must be between 1 and 4";
        QTest::newRow("masters read octet string 255") << 3 << R << "Octet String" << "255"
            << "Error row 1!! [BACnet in Read] Length with this variable type must be between 1 and 50";
    }
    void lengthsStopOkAndCompile()
    {
        QFETCH(int, model);
        QFETCH(int, grid);
        QFETCH(QString, type);
        QFETCH(QString, length);
        QFETCH(QString, message);
        // The row is written in the seven-text form with Swap. For the masters, whose name is the
        // sixth text, the "N" takes that place, so the row has a name in both editors and only the
        // length is wrong.
        stopsOkAndCompile(model, grid, {type, "95", "4", "", length, "N", "name"}, QStringLiteral("Length"), message);
    }

    // An object without a name (empty or blanks) is refused by the editor's
    // OK and by the compile of a file holding it.
    void namelessRowsStopOkAndCompile_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("message");
        // The rule's text is the same for both grids and both editors. It names no grid, unlike
        // the messages about lengths and positions.
        const QString nameless = QStringLiteral("!! A BACnet object needs a name: give the enabled variable a "
                                                "Description, the table row a Mnemonic");
        QTest::newRow("12 read, empty") << 12 << int(Read) << QStringList{"Analog Input", "0", "0", "", "2", "N", ""}
                                        << "Error row 1" + nameless;
        // Two blanks count as no name, just like an empty cell. Otherwise the object would have a
        // name that nobody can see.
        QTest::newRow("2 write, blanks") << 2 << int(Write) << QStringList{"Analog Out", "0", "0", "", "4", "N", "  "}
                                         << "Error row 1" + nameless;
        QTest::newRow("masters write, empty") << 3 << int(Write) << QStringList{"Analog Out", "0", "0", "", "4", ""}
                                              << "Error row 1" + nameless;
        // U+00A0 is the no-break space. It looks like a blank and is treated as one, so a name
        // made only of it is empty as well.
        QTest::newRow("9 read, a lone no-break space") << 9 << int(Read)
                                                       << QStringList{"Analog Input", "0", "0", "", "2", "N", "\u00A0"}
                                                       << "Error row 1" + nameless;
        // The row has six texts because the masters' table has no Swap. Blank, no-break space and
        // tab are mixed to show that they are stripped together.
        QTest::newRow("masters read, blanks and no-break spaces")
            << 0 << int(Read) << QStringList{"Analog Input", "0", "0", "", "2", " \u00A0\t"} << "Error row 1" + nameless;
    }
    void namelessRowsStopOkAndCompile()
    {
        QFETCH(int, model);
        QFETCH(int, grid);
        QFETCH(QStringList, row);
        QFETCH(QString, message);
        stopsOkAndCompile(model, grid, row, QStringLiteral("Mnemonic"), message);
    }

    // Object names are unique across both tables, compared as the converter
    // holds them (cut to 16 or 32 characters); the editor refuses the row
    // that repeats one, and the compile stops on it in a file edited by hand.
    void repeatedNames_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("longNames");
        QTest::addColumn<QStringList>("readNames");
        QTest::addColumn<QStringList>("writeNames");
        QTest::addColumn<int>("grid");     // of the refused row
        QTest::addColumn<int>("row");      // 0: accepted
        QTest::addColumn<QString>("name"); // as the message names it
        // Exactly 16 characters, the length to which short names are cut. With one more letter
        // appended, two names differ only in the part that is cut off.
        const QString sixteen = QStringLiteral("abcdefghijklmnop");
        QTest::newRow("read and write object share a name") << 12 << false << QStringList{"temp", "flow"}
                                                            << QStringList{"temp"} << int(Write) << 1 << "temp";
        // The refused row is the later one, 3, and not row 1 that had the name first.
        QTest::newRow("two read objects") << 16 << false << QStringList{"a", "b", "a"} << QStringList{} << int(Read)
                                          << 3 << "a";
        // Upper and lower case make different names, so all three are accepted, also across the
        // tables.
        QTest::newRow("case counts") << 12 << false << QStringList{"Temp", "temp"} << QStringList{"TEMP"} << 0 << 0 << "";
        // A client that trims sees the names without the blanks around them.
        QTest::newRow("trailing blank") << 12 << false << QStringList{"Energy", "Energy "} << QStringList{} << int(Read)
                                        << 2 << "Energy ";
        QTest::newRow("leading blank, other table") << 16 << false << QStringList{"Energy"} << QStringList{" Energy"}
                                                    << int(Write) << 1 << " Energy";
        // One name has the no-break space in front and the other behind; without it both are
        // "flow". The q in the first write row shows that the counting goes on to row 2.
        QTest::newRow("no-break space around") << 0 << false << QStringList{"\u00A0flow"} << QStringList{"q", "flow\u00A0"}
                                               << int(Write) << 2 << "flow\u00A0";
        // Only the ends are trimmed. A blank within the name is kept, so "t 1" and "t1" are two
        // names.
        QTest::newRow("blank inside counts") << 12 << false << QStringList{"t 1", "t1"} << QStringList{} << 0 << 0 << "";
        // Both names are cut to the same 16 letters, and the message shows this cut name because
        // it is what the objects would be called.
        QTest::newRow("same first 16 characters") << 12 << false << QStringList{sixteen + "X"}
                                                  << QStringList{sixteen + "Y"} << int(Write) << 1 << sixteen;
        // The same two names as above, now with the limit of 32 characters: the seventeenth letter
        // is kept and tells them apart.
        QTest::newRow("long names tell them apart") << 12 << true << QStringList{sixteen + "X"}
                                                    << QStringList{sixteen + "Y"} << 0 << 0 << "";
        // The converter stores one byte per character: a Latin-1 letter is its own byte.
        QTest::newRow("Latin-1 names compared as stored") << 12 << false << QStringList{QStringLiteral("W\u00E4rme")}
                                                          << QStringList{QStringLiteral("W\u00E4rme")} << int(Write)
                                                          << 1 << QStringLiteral("W\u00E4rme");
        QTest::newRow("M: read and write object share a name") << 0 << false << QStringList{"p"} << QStringList{"q", "p"}
                                                               << int(Write) << 2 << "p";
    }
    void repeatedNames()
    {
        QFETCH(int, model);
        QFETCH(bool, longNames);
        QFETCH(QStringList, readNames);
        QFETCH(QStringList, writeNames);
        QFETCH(int, grid);
        QFETCH(int, row);
        QFETCH(QString, name);
        const bool masters = model == 0 || model == 3;
        CheckCase c(model);
        // The setting for long names has to agree in three places: in the limits of the check
        // here, in ParGen.xml and in the constructor of the compile's table below. If one
        // differed, the two sides would cut the names at different lengths.
        c.input.limits.Desc_Lenght = longNames;
        // Fills rows from 1 on with valid objects that differ in name and position. At four bytes
        // each, row 1 starts at 4 and row 2 at 8, so the objects of one table do not overlap and
        // only the names can cause a refusal.
        const auto fill = [&](TableData &t, const QStringList &names) {
            for (int r = 1; r <= names.size(); ++r) {
                QStringList cells = {"Analog Value", "95", QString::number(4 * r), "", "4"};
                if (!masters)
                    cells << "N";
                t.setRowTexts(r, cells << names[r - 1]);
            }
        };
        fill(c.read, readNames);
        fill(c.write, writeNames);
        const std::optional<CheckError> error = check(c);
        QTemporaryDir dir;
        const core::ProjectPaths paths = projectPaths(dir, model);
        // Without long names no file is written and the default applies, as in CheckCase.
        if (longNames)
            tables_test::Project::write(paths.File_ParGen, parGen("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>"));
        const EditorDesc desc = masters ? BACnet_SetAccess_ModbusM_Desc() : BACnet_SetAccess_ModSlave_Desc(model);
        // The tables are written even when the check has refused them, as a file edited by hand
        // would look. The compile has to find the repeated name by itself.
        QVERIFY(writeTableFile(desc, model, desc.path(paths), {&c.read, &c.write}));
        compiler::BacnetObjectTable objects(model, longNames);
        // Stays empty when the compile accepts the file. The error is kept as text because it is
        // judged together with the editor's result below.
        QString compileError;
        try {
            const core::XmlDocument pargen = compiler::checkedParGen(paths.File_ParGen, model);
            objects.load(paths, core::ParGenView(pargen.root()));
        } catch (const compiler::CompileError &e) {
            compileError = e.message();
        }
        if (row == 0) {
            QVERIFY2(!error, error ? qPrintable(QString::number(error->ruleEntry)) : "");
            QVERIFY2(compileError.isEmpty(), qPrintable(compileError));
            return;
        }
        QVERIFY(error);
        // The whole error is compared at once: start of the message, row, rule and name. The extra
        // parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(*error, (CheckError{masters ? 373 : 464, row, 1511, name}));
        core::LanguageTable texts;
        texts.Load_English_Texts();
        QCOMPARE(error->message(texts),
                 QStringLiteral("Error row %1!! The object name is already used by another object: %2").arg(row).arg(name));
        // The compile's message names the group of the XML file, since its reader looks at the
        // file and not at the editor's tabs.
        const QString group = grid == Read ? QStringLiteral("BACnet_in_Read") : QStringLiteral("BACnet_in_Write");
        // The wording is left free, but each detail needed to find the row must appear: file,
        // group, row number and name.
        for (const QString &m : {QFileInfo(desc.path(paths)).fileName(), group, QStringLiteral("row %1").arg(row), name})
            QVERIFY2(compileError.contains(m), qPrintable(compileError + QStringLiteral(" lacks ") + m));
    }

    // Per model: the file's name, its comment and the object types offered, in order.
    void modelFiles_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("comment"); // empty: none
        QTest::addColumn<int>("extras");      // 0: base lists, 1: + "Octet String", 2: + "CharacterString Value"
        QTest::newRow("2") << 2 << "ModbusS_BACnet_SetAccess.xml" << "SW_VERSION = 1.301" << 0;
        QTest::newRow("4") << 4 << "ModbusTCPS_BACnet_SetAccess.xml" << "SW_VERSION = 1.101" << 0;
        QTest::newRow("6") << 6 << "PROFIBUSs_BACnet_SetAccess.xml" << "SW_VERSION = 1.202" << 0;
        QTest::newRow("7") << 7 << "CAN_BACnet_SetAccess.xml" << "SW_VERSION = 1.200" << 0;
        QTest::newRow("8") << 8 << "CANopen_BACnet_SetAccess.xml" << "SW_VERSION = 1.000" << 0;
        QTest::newRow("9") << 9 << "PROFINET_BACnet_SetAccess.xml" << "SW_VERSION = 1.301" << 0;
        QTest::newRow("10") << 10 << "DeviceNetM_BACnet_SetAccess.xml" << "SW_VERSION = 1.000" << 0;
        QTest::newRow("11") << 11 << "DeviceNetS_BACnet_SetAccess.xml" << "SW_VERSION = 1.000" << 0;
        QTest::newRow("12") << 12 << "EtherNetIP_BACnet_SetAccess.xml" << "SW_VERSION = 1.004" << 0;
        QTest::newRow("13") << 13 << "J1939_BACnet_SetAccess.xml" << "SW_VERSION = 1.000" << 0;
        QTest::newRow("14") << 14 << "NMEA_BACnet_SetAccess.xml" << "SW_VERSION = 1.000" << 0;
        QTest::newRow("15") << 15 << "Ethernet_BACnet_SetAccess.xml" << "SW_VERSION = 1.000" << 0;
        QTest::newRow("16") << 16 << "KNX_BACnet_SetAccess.xml" << "SW_VERSION = 1.009" << 2;
        // Shares file name and comment with 16 but offers only the base types, so the type list
        // cannot be derived from the file.
        QTest::newRow("2016") << 2016 << "KNX_BACnet_SetAccess.xml" << "SW_VERSION = 1.009" << 0;
        // Models 17, 18 and 19 write the same file name. They differ in the version comment, and
        // 19 also in the types it offers.
        QTest::newRow("17") << 17 << "SNMP_BACnet_SetAccess.xml" << "SW_VERSION = 1.301" << 0;
        QTest::newRow("18") << 18 << "SNMP_BACnet_SetAccess.xml" << "SW_VERSION = 1.003" << 0;
        QTest::newRow("19") << 19 << "SNMP_BACnet_SetAccess.xml" << "SW_VERSION = 1.200" << 1;
        QTest::newRow("masters 0") << 0 << "ModbusM_BACnet_SetAccess.xml" << "SW_VERSION = 1.701" << 1;
        QTest::newRow("masters 3") << 3 << "ModbusTCPM_BACnet_SetAccess.xml" << "SW_VERSION = 1.401" << 1;
    }
    void modelFiles()
    {
        QFETCH(int, model);
        QFETCH(QString, fileName);
        QFETCH(QString, comment);
        QFETCH(int, extras);
        // The order is part of the test, as the drop-down list shows the types in this order. The
        // string types of some models follow at the end.
        const QStringList baseRead = {
            "Analog Input", "Analog Value", "Binary Input", "Binary Value", "Positive Integer Value",
            "Large Analog Value", "Integer Value", "Multi State Input", "Multi State Value",
            "Life Safety Point", "Life Safety Zone", "Access Door", "Accumulator"};
        const QStringList baseWrite = {
            "Analog Out", "Analog Value", "Binary Out", "Binary Value", "Positive Integer Value",
            "Large Analog Value", "Integer Value", "Multi State Output", "Multi State Value", "Access Door"};
        // mid(0, extras) takes the first entries: 0 gives none, 1 the octet string alone, 2 both.
        const QStringList added = QStringList{"Octet String", "CharacterString Value"}.mid(0, extras);

        tables_test::Project p(model);
        // Answers message boxes and dialogs from a script, so no test waits for a user. It is not
        // passed to the editor and is therefore created before it, here and in the tests below.
        platform::ScriptedDialogs dialogs;
        std::unique_ptr<BACnetObjectEditor> editor;
        if (model == 0 || model == 3)
            editor = std::make_unique<TFBACnetSetAccess>(p.ctx);
        else
            editor = std::make_unique<TFBACnetSetAccess_ModSlave>(p.ctx);
        editor->FormShow();
        QCOMPARE(listItems(editor->ACG_BACnet_in_Read()->tableModel(), Col_Data_Type),
                 baseRead + added);
        QCOMPARE(listItems(editor->ACG_BACnet_in_Write()->tableModel(), Col_Data_Type),
                 baseWrite + added);
        // OK on a newly opened editor, without any object, still writes the file and closes the
        // window as accepted.
        editor->Btn_OKClick();
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QCOMPARE(QFileInfo(editor->filePath()).fileName(), fileName);
        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(editor->filePath(), doc), core::XmlDocument::LoadStatus::Ok);
        // The root element has the same name for every model, whatever the file is called.
        QCOMPARE(doc.root().name(), QStringLiteral("BACnet_to_Modbus"));
        // A missing comment is treated as an empty text, which is how the data column describes a
        // file without one.
        QCOMPARE(doc.trailingComment().value_or(QString()), comment);
    }

    // Caption, description, tabs and headers come from each editor's own entries.
    void texts_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("caption");
        QTest::addColumn<int>("readTab");
        QTest::addColumn<int>("readHeader");  // first of seven, "N" to "Mnemonic"
        QTest::addColumn<int>("writeHeader");
        // The numbers are positions in the language table, and each block is continuous: for model
        // 12 the window uses 442 to 447, the tabs 448 and 449, the read headers 450 to 456 and the
        // write headers 457 to 463.
        QTest::newRow("others") << 12 << 442 << 448 << 450 << 457;
        QTest::newRow("masters") << 0 << 351 << 357 << 359 << 366;
    }
    void texts()
    {
        QFETCH(int, model);
        QFETCH(int, caption);
        QFETCH(int, readTab);
        QFETCH(int, readHeader);
        QFETCH(int, writeHeader);
        tables_test::Project p(model);
        // Each entry is replaced by its own number before the editor is built. A widget then shows
        // which entry it took its text from, and two entries with the same wording cannot be
        // confused.
        for (int n = 340; n < 470; ++n)
            p.ctx.Language_Table.setText(n, QStringLiteral("#%1").arg(n));
        platform::ScriptedDialogs dialogs;
        std::unique_ptr<BACnetObjectEditor> editor;
        if (model == 0 || model == 3)
            editor = std::make_unique<TFBACnetSetAccess>(p.ctx);
        else
            editor = std::make_unique<TFBACnetSetAccess_ModSlave>(p.ctx);
        editor->ensureBuilt();
        const auto entry = [](int n) { return QStringLiteral("#%1").arg(n); };
        QCOMPARE(editor->windowTitle(), entry(caption));
        // The entries follow one another: the description is next to the caption, then come the
        // four buttons in the order of the array. With caption 442 the OK button has 444 and the
        // insert button 447.
        QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("L_SW_Desc"))->text(), entry(caption + 1));
        const char *const buttons[] = {"Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(editor->findChild<QPushButton *>(QLatin1String(buttons[i]))->text(), entry(caption + 2 + i));
        QCOMPARE(editor->pageControl()->tabText(Read), entry(readTab));
        QCOMPARE(editor->pageControl()->tabText(Write), entry(readTab + 1));
        const bool masters = model == 0 || model == 3;
        for (int g = 0; g < 2; ++g) {
            const int first = g == Read ? readHeader : writeHeader;
            QStringList expected;
            for (int i = 0; i < 7; ++i)
                expected << entry(first + i);
            // Swap has no language entry: its header is fixed text that stands between Length and
            // Mnemonic. The seven entries therefore become eight headers for the second editor,
            // and the masters keep seven.
            if (!masters)
                expected.insert(Col_Swap, QStringLiteral("Swap"));
            // Hidden columns are counted as well, so for model 12 Swap is expected here although
            // the window does not show it.
            QAbstractItemModel *m = editor->grid(g)->model();
            QStringList headers;
            for (int c = 0; c < m->columnCount(); ++c)
                headers << m->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(headers, expected);
        }
    }

    // Every column fits the window's width, the Swap column included where
    // shown, and the type column shows every type's whole name.
    void columnsFit_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("6 with Swap") << 6;
        QTest::newRow("12 without Swap") << 12;
        QTest::newRow("16 with Swap and CharacterString") << 16;
        QTest::newRow("masters") << 0;
    }
    void columnsFit()
    {
        QFETCH(int, model);
        tables_test::Project p(model);
        platform::ScriptedDialogs dialogs;
        std::unique_ptr<BACnetObjectEditor> editor;
        if (model == 0 || model == 3)
            editor = std::make_unique<TFBACnetSetAccess>(p.ctx);
        else
            editor = std::make_unique<TFBACnetSetAccess_ModSlave>(p.ctx);
        // The window is really shown, because column widths and scroll bars get their final values
        // only with the layout.
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        for (int g = 0; g < 2; ++g) {
            // Only the current tab is laid out to its full size, so each grid is brought to the
            // front and pending events are handled before measuring.
            editor->pageControl()->setCurrentIndex(g);
            QCoreApplication::processEvents();
            // A maximum of 0 means that there is nothing to scroll, so the columns fit the visible
            // width.
            QCOMPARE(editor->grid(g)->horizontalScrollBar()->maximum(), 0);
            // The view's own measure of each type name, put in the first row.
            AccessGrid *grid = editor->grid(g);
            // The reference to the base class is needed: QTableView declares sizeHintForColumn
            // protected, while it is public in QAbstractItemView.
            const QAbstractItemView &measure = *grid;
            for (const QString &type : listItems(grid->tableModel(), Col_Data_Type)) {
                grid->tableModel()->setCell(1, Col_Data_Type, type);
                QVERIFY2(grid->columnWidth(Col_Data_Type) >= measure.sizeHintForColumn(Col_Data_Type),
                         qPrintable(type));
            }
        }
    }

    void requestLimit_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("shortDesc");
        QTest::addColumn<int>("readRows");
        QTest::addColumn<int>("writeRows");
        QTest::addColumn<QString>("limit"); // empty: passes
        // The limit applies to the sum of both tables: 1100 + 900 = 2000 is still allowed, 1200 +
        // 900 = 2100 is not, although either table alone would pass.
        QTest::newRow("2000 in both tabs") << 2 << false << 1100 << 900 << "";
        QTest::newRow("2100 in both tabs") << 2 << false << 1200 << 900 << "2000";
        // The limit of 32 characters per name halves the number of objects: 600 + 400 = 1000
        // passes and one more is refused.
        QTest::newRow("32 chars: 1000") << 2 << true << 600 << 400 << "";
        QTest::newRow("32 chars: 1001") << 2 << true << 600 << 401 << "1000";
        QTest::newRow("masters: 2001") << 0 << false << 2000 << 1 << "2000";
    }
    void requestLimit()
    {
        QFETCH(int, model);
        QFETCH(bool, shortDesc);
        QFETCH(int, readRows);
        QFETCH(int, writeRows);
        QFETCH(QString, limit);
        // The tables get the full number of rows here, since up to 2000 of them are filled; the
        // usual 20 would not do.
        CheckCase c(model, Rows);
        c.input.limits.Desc_Lenght = shortDesc;
        // Every object has a name of its own.
        const auto cells = [model](const QString &name) {
            QStringList row = {"Analog Value", "95", "0", "", "4"};
            if (model != 0 && model != 3)
                row << "N";
            return row << name;
        };
        // The prefixes r and w keep the names apart across both tables too. A repeated name would
        // otherwise be refused in place of the limit.
        for (int r = 1; r <= readRows; ++r)
            c.read.setRowTexts(r, cells(QStringLiteral("r%1").arg(r)));
        for (int r = 1; r <= writeRows; ++r)
            c.write.setRowTexts(r, cells(QStringLiteral("w%1").arg(r)));
        const std::optional<CheckError> error = check(c);
        if (limit.isEmpty()) {
            QVERIFY(!error);
        } else {
            QVERIFY(error);
            // Too many objects are not the error of a single row. The entry for the start of the
            // message is therefore -1 and the row 0, and the text begins with "Error!!" without a
            // row number.
            QCOMPARE(*error, (CheckError{-1, 0, 1154, limit}));
            core::LanguageTable lang;
            lang.Load_English_Texts();
            QCOMPARE(error->message(lang), QStringLiteral("Error!! Too many Requests. Max requests ") + limit);
        }
    }

    void openingShape_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("pargen"); // empty: no ParGen.xml
        QTest::addColumn<int>("readPositions");
        QTest::addColumn<int>("writePositions");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("lengthEditable");
        // The sizes from ParGen.xml become the number of positions offered: 100 bytes give 100
        // entries.
        QTest::newRow("12 from ParGen") << 12 << parGen("<EtherNetIP_NB_IN>100</EtherNetIP_NB_IN><EtherNetIP_NB_OUT>20</EtherNetIP_NB_OUT>") << 100 << 20 << 2000 << false;
        // A number that is too large and a text that is no number both fall back to the model's
        // default, 496 for reading and 500 for writing.
        QTest::newRow("12 out of range: default") << 12 << parGen("<EtherNetIP_NB_IN>99999</EtherNetIP_NB_IN><EtherNetIP_NB_OUT>x</EtherNetIP_NB_OUT>") << 496 << 500 << 2000 << false;
        QTest::newRow("6 without ParGen") << 6 << QByteArray() << 244 << 244 << 2000 << false;
        QTest::newRow("6 from ParGen") << 6 << parGen("<PROFIBUS_SLAVE_NB_IN>10</PROFIBUS_SLAVE_NB_IN><PROFIBUS_SLAVE_NB_OUT>20</PROFIBUS_SLAVE_NB_OUT>") << 10 << 20 << 2000 << false;
        // 23 channels are one too few, so the default 512 is used, while the 30 further down is
        // taken as it is. Both directions share this one value.
        QTest::newRow("18 channels under 24: default") << 18 << parGen("<DMX_Num_Channels>23</DMX_Num_Channels>") << 512 << 512 << 2000 << true;
        QTest::newRow("9 from ParGen") << 9 << parGen("<PROFINET_NB_IN>10</PROFINET_NB_IN><PROFINET_NB_OUT>20</PROFINET_NB_OUT>") << 10 << 20 << 2000 << false;
        // 0 and 1440 lie just outside the accepted sizes, and each is replaced by 1439.
        QTest::newRow("9 refused size: default") << 9 << parGen("<PROFINET_NB_IN>0</PROFINET_NB_IN><PROFINET_NB_OUT>1440</PROFINET_NB_OUT>") << 1439 << 1439 << 2000 << false;
        // Hexadecimal sizes are read, 0x10 being 16. The size for the other direction is missing
        // from the file and takes its default of 455.
        QTest::newRow("11 from ParGen") << 11 << parGen("<DNETS_NB_IN>0x10</DNETS_NB_IN>") << 16 << 455 << 2000 << false;
        QTest::newRow("17") << 17 << QByteArray() << 1024 << 1024 << 2000 << false;
        QTest::newRow("18 channels") << 18 << parGen("<DMX_Num_Channels>30</DMX_Num_Channels>") << 30 << 30 << 2000 << true;
        QTest::newRow("19") << 19 << QByteArray() << 1440 << 1440 << 2000 << true;
        QTest::newRow("16 short descriptions") << 16 << parGen("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>") << 1439 << 1439 << 1000 << true;
        // The switch must be exactly "1". With a blank in front it counts as off, so the table
        // keeps 2000 rows; the line above shows the 1000 rows of a switch that is on.
        QTest::newRow("2 switch not exactly 1") << 2 << parGen("<BACnet_Desc_Chars_Limit> 1</BACnet_Desc_Chars_Limit>") << 1439 << 1439 << 2000 << false;
    }
    void openingShape()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, pargen);
        QFETCH(int, readPositions);
        QFETCH(int, writePositions);
        QFETCH(int, rows);
        QFETCH(bool, lengthEditable);
        tables_test::Project p(model);
        // The file has to exist before the editor opens, because the sizes are taken from it then.
        // An empty value leaves it out, so the defaults are tested.
        if (!pargen.isEmpty())
            tables_test::Project::write(p.ctx.paths.File_ParGen, pargen);
        platform::ScriptedDialogs dialogs;
        TFBACnetSetAccess_ModSlave editor(p.ctx);
        editor.FormShow();
        TableModel *read = editor.ACG_BACnet_in_Read()->tableModel();
        TableModel *write = editor.ACG_BACnet_in_Write()->tableModel();
        QCOMPARE(read->listModel(Col_Position)->rowCount(), readPositions);
        QCOMPARE(write->listModel(Col_Position)->rowCount(), writePositions);
        // One entry for each bit of a byte, independent of the model.
        QCOMPARE(read->listModel(Col_Bit)->rowCount(), 8);
        QCOMPARE(read->gridRowCount(), rows);
        QCOMPARE(write->gridRowCount(), rows);
        // Column 0 holds the row number. The last row showing its own number proves that the
        // numbering goes through to the end.
        QCOMPARE(read->cell(rows, 0), QString::number(rows));
        // The read length can be edited in each of these models; only the write length depends on
        // the model.
        QVERIFY(!read->columnReadOnly(Col_Length));
        QCOMPARE(!write->columnReadOnly(Col_Length), lengthEditable);
        // The models that show the Swap column. The others keep the column in the table and hide
        // it, and the window is 40 pixels narrower for them.
        const bool swap = model == 6 || model == 9 || model == 16 || model == 18;
        QCOMPARE(editor.ACG_BACnet_in_Read()->isColumnHidden(Col_Swap), !swap);
        QCOMPARE(editor.width(), swap ? 804 : 764);
        // 13 base types for reading, plus two string types for model 16 and one for model 19.
        QCOMPARE(read->listModel(Col_Data_Type)->rowCount(), model == 16 ? 15 : model == 19 ? 14 : 13);
        QCOMPARE(editor.pageControl()->currentIndex(), model == 18 ? 1 : 0); // 18: DMX_DMX 1 by default
    }

    void dmxDirectionTabs_data()
    {
        // Exactly one tab is visible for this model: 0 shows reading, 1 writing. Without
        // ParGen.xml the default is writing.
        QTest::addColumn<QByteArray>("pargen");
        QTest::addColumn<bool>("readShown");
        QTest::newRow("DMX_DMX 0") << parGen("<DMX_DMX>0</DMX_DMX>") << true;
        QTest::newRow("DMX_DMX 1") << parGen("<DMX_DMX>1</DMX_DMX>") << false;
        QTest::newRow("no ParGen") << QByteArray() << false;
    }
    void dmxDirectionTabs()
    {
        QFETCH(QByteArray, pargen);
        QFETCH(bool, readShown);
        tables_test::Project p(18);
        if (!pargen.isEmpty())
            tables_test::Project::write(p.ctx.paths.File_ParGen, pargen);
        platform::ScriptedDialogs dialogs;
        TFBACnetSetAccess_ModSlave editor(p.ctx);
        editor.FormShow();
        QTabWidget *tabs = editor.pageControl();
        QCOMPARE(tabs->isTabVisible(Read), readShown);
        QCOMPARE(tabs->isTabVisible(Write), !readShown);
        // The current tab has to follow the visible one, or the window would open on a hidden
        // page.
        QCOMPARE(tabs->currentIndex(), readShown ? int(Read) : int(Write));
        editor.Btn_OKClick();
        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(p.ctx.paths.File_BACnet_SetAccess_2, doc), core::XmlDocument::LoadStatus::Ok);
        QVERIFY(doc.root().child(QStringLiteral("BACnet_in_Read")));
        QVERIFY(doc.root().child(QStringLiteral("BACnet_in_Write"))); // written although hidden
        QCOMPARE(*doc.trailingComment(), QStringLiteral("SW_VERSION = 1.003"));
    }

    // Model 18 checks only the grid that its DMX direction shows: a read row
    // left over from 512 channels neither blocks OK while writing is shown nor
    // is lost; shown, it is refused.
    void dmxHiddenGrid_data()
    {
        QTest::addColumn<int>("direction"); // DMX_DMX
        QTest::addColumn<bool>("accepted");
        QTest::newRow("read grid hidden") << 1 << true;
        QTest::newRow("read grid shown") << 0 << false;
    }
    void dmxHiddenGrid()
    {
        QFETCH(int, direction);
        QFETCH(bool, accepted);
        tables_test::Project p(18);
        // 30 channels allow the positions 0 to 29. The file below has a read object at 500, which
        // is out of range, and a write object at 8 with four bytes, which ends at 11 and fits.
        tables_test::Project::write(p.ctx.paths.File_ParGen,
                                    parGen("<DMX_DMX>" + QByteArray::number(direction)
                                           + "</DMX_DMX><DMX_Num_Channels>30</DMX_Num_Channels>"));
        const QByteArray file = "<BACnet_to_Modbus><BACnet_in_Read>"
                                "<row Data_Type=\"Analog Input\" Eng_Unit=\"95\" Position=\"500\" Bit=\"\" "
                                "Length=\"2\" Swap=\"N\" Mnemonic=\"old\"/></BACnet_in_Read><BACnet_in_Write>"
                                "<row Data_Type=\"Analog Out\" Eng_Unit=\"95\" Position=\"8\" Bit=\"\" Length=\"4\" "
                                "Swap=\"N\" Mnemonic=\"new\"/></BACnet_in_Write></BACnet_to_Modbus>";
        tables_test::Project::write(p.ctx.paths.File_BACnet_SetAccess_2, file);
        platform::ScriptedDialogs dialogs;
        TFBACnetSetAccess_ModSlave editor(p.ctx);
        editor.FormShow();
        editor.Btn_OKClick();
        // An error message appears exactly when the row is refused.
        QCOMPARE(dialogs.texts(QStringLiteral("error")).isEmpty(), accepted);
        const QByteArray saved = tables_test::Project::read(p.ctx.paths.File_BACnet_SetAccess_2);
        // The old row must be in the file in both cases: after a refusal because nothing was
        // written, after an accepted OK because the hidden grid is saved too.
        QVERIFY(saved.contains("Position=\"500\""));
        // A refusal leaves the file unchanged byte for byte. An accepted OK rewrites it, and the
        // new file differs at least by the version comment at its end.
        QCOMPARE(saved == file, !accepted);
    }

    // Picking a type in the write grid sets the length, also in a read-only column.
    void automaticLength_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("length");
        QTest::newRow("12 large analog") << 12 << "Large Analog Value" << "8";
        // String types have no fixed length and start at 1, the smallest allowed. Types with a
        // fixed size get that size, for example 8 for the large analog value.
        QTest::newRow("16 character string") << 16 << "CharacterString Value" << "1";
        QTest::newRow("12 binary out") << 12 << "Binary Out" << "1";
        QTest::newRow("masters octet string") << 0 << "Octet String" << "1";
        QTest::newRow("masters analog out") << 3 << "Analog Out" << "4";
    }
    void automaticLength()
    {
        QFETCH(int, model);
        QFETCH(QString, type);
        QFETCH(QString, length);
        tables_test::Project p(model);
        platform::ScriptedDialogs dialogs;
        std::unique_ptr<BACnetObjectEditor> editor;
        if (model == 0 || model == 3)
            editor = std::make_unique<TFBACnetSetAccess>(p.ctx);
        else
            editor = std::make_unique<TFBACnetSetAccess_ModSlave>(p.ctx);
        editor->FormShow();
        editor->show();
        AccessGrid *write = editor->ACG_BACnet_in_Write();
        editor->pageControl()->setCurrentIndex(Write);
        // 77 is no automatic length of any type used here. If the cell still holds it at the end,
        // the length was not set.
        write->tableModel()->setCell(3, Col_Length, QStringLiteral("77"));
        // modelRow turns the table's row number into the row of the Qt model, which counts from 0
        // while the table's objects start at row 1.
        const QModelIndex cell = write->model()->index(TableModel::modelRow(3), Col_Data_Type);
        write->setCurrentIndex(cell);
        // Opens the cell's editor, which the view then hands out as the index widget. It has to be
        // a combo box for the type column.
        write->edit(cell);
        auto *combo = qobject_cast<QComboBox *>(write->indexWidget(cell));
        QVERIFY(combo);
        combo->setCurrentIndex(combo->findText(type));
        // setCurrentIndex does not emit activated, as Qt reserves this signal for a choice made by
        // the user. It is emitted by hand so that the grid reacts as to a real selection.
        emit combo->activated(combo->currentIndex());
        QCOMPARE(write->table().cell(3, Col_Data_Type), type);
        QCOMPARE(write->table().cell(3, Col_Length), length);

        // The read grid has no automatic length.
        AccessGrid *read = editor->ACG_BACnet_in_Read();
        read->tableModel()->setCell(1, Col_Length, QStringLiteral("77"));
        // The change is reported directly, without opening a combo box. The read grid must leave
        // the 77 alone even when it hears of the new type.
        read->notifyComboChange(1, Col_Data_Type, QStringLiteral("Analog Value"));
        QCOMPARE(read->table().cell(1, Col_Length), QStringLiteral("77"));
        const bool readOnly = model != 16 && model != 0 && model != 3;
        // The flags of a cell tell whether the user may edit it. The length was set above in
        // either case, so read-only stops typing but not the automatic value.
        QCOMPARE(bool(write->model()->flags(write->model()->index(2, Col_Length)) & Qt::ItemIsEditable), !readOnly);
    }

    // A double click on the unit cell opens the picker, not the cell editor.
    void unitPicker()
    {
        tables_test::Project p(12);
        platform::ScriptedDialogs dialogs;
        TFBACnetSetAccess_ModSlave editor(p.ctx);
        TFBACnet_Eng_Unit picker(p.ctx);
        // The editor gets the picker from outside, so the test can look into the picker's fields
        // while it is open.
        editor.setUnitPicker(&picker);
        editor.FormShow();
        editor.show();
        AccessGrid *read = editor.ACG_BACnet_in_Read();
        read->tableModel()->setCell(1, Col_Eng_Unit, QStringLiteral("95"));
        QString label, handedIn;
        // Runs in place of the modal loop. It first notes what the picker shows on opening and
        // then enters the new unit. Only the picker is accepted; any other dialog would be
        // cancelled and leave the cell unchanged.
        dialogs.onExec = [&](QDialog *d) -> int {
            label = picker.Label5->text();
            handedIn = picker.E_Selected_EU->text();
            picker.E_Selected_EU->setText(QStringLiteral("62"));
            return d == &picker ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        // Row 0 of the Qt model is row 1 of the table, where the unit 95 was put.
        const QModelIndex cell = read->model()->index(0, Col_Eng_Unit);
        const QRect rect = read->visualRect(cell);
        QTest::mouseClick(read->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(read->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(handedIn, QStringLiteral("95"));
        // The label already has the name of the handed-in unit, so the picker looks it up on
        // opening and not only after a choice.
        QCOMPARE(label, QStringLiteral("-> no-units"));
        QCOMPARE(read->table().cell(1, Col_Eng_Unit), QStringLiteral("62"));
        QVERIFY(!read->indexWidget(cell)); // no cell editor opened

        // Cancel keeps the cell; another column never opens the picker.
        dialogs.onExec = [](QDialog *) { return int(QDialog::Rejected); };
        QTest::mouseDClick(read->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(read->table().cell(1, Col_Eng_Unit), QStringLiteral("62"));
        label.clear();
        const QRect mnemonic = read->visualRect(read->model()->index(0, 7));
        QTest::mouseDClick(read->viewport(), Qt::LeftButton, {}, mnemonic.center());
        QVERIFY(label.isEmpty());
    }

    // Without the Swap column shown, deleting a row moves its hidden Swap cell
    // and the mnemonic with it, and the file keeps each with its object.
    void deleteWithHiddenSwap()
    {
        // Sets the text of entry 476, so that the question before deleting can be compared word
        // for word below.
        tables_test::Project p(2, {{476, "Delete row "}});
        platform::ScriptedDialogs dialogs;
        TFBACnetSetAccess_ModSlave editor(p.ctx);
        editor.FormShow();
        AccessGrid *read = editor.ACG_BACnet_in_Read();
        QVERIFY(read->isColumnHidden(Col_Swap));
        TableData &t = read->tableModel()->table();
        // Odd rows get "Y" and even rows "N", and position and name follow the row number. After
        // the deletion each cell tells which row it came from.
        for (int r = 1; r <= 5; ++r)
            t.setRowTexts(r, {"Analog Value", "95", QString::number(r * 4), "", "4", r % 2 ? "Y" : "N",
                              QStringLiteral("obj%1").arg(r)});
        // The row of the current cell is the one deleted. Rows are counted as in the table, from
        // 1.
        read->setCurrentCell(3, 2);
        editor.Btn_DelRowClick();
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList{"Delete row 3"});
        // Row 4 has moved up to row 3 as a whole: position 4 * 4 = 16, "N" and obj4 stay together.
        // If the hidden cell had been left behind, row 3 would still show "Y".
        QCOMPARE(t.rowTexts(3), (QStringList{"Analog Value", "95", "16", "", "4", "N", "obj4"}));
        QCOMPARE(t.rowTexts(4), (QStringList{"Analog Value", "95", "20", "", "4", "Y", "obj5"}));
        editor.Btn_OKClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));

        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(p.ctx.paths.File_BACnet_SetAccess_2, doc), core::XmlDocument::LoadStatus::Ok);
        QCOMPARE(doc.root().name(), QStringLiteral("BACnet_to_Modbus"));
        QCOMPARE(*doc.trailingComment(), QStringLiteral("SW_VERSION = 1.301"));
        QCOMPARE(int(doc.root().children().size()), 2);
        QCOMPARE(doc.root().children().at(0).name(), QStringLiteral("BACnet_in_Read"));
        QCOMPARE(doc.root().children().at(1).name(), QStringLiteral("BACnet_in_Write"));
        const auto &rows = doc.root().children().at(0).children();
        // Five rows less the deleted one. The empty rows of the grid are not written.
        QCOMPARE(int(rows.size()), 4);
        // Swap is saved although the user does not see it, so an object keeps its value when the
        // table is written again.
        QCOMPARE(attributeNames(rows.at(0)),
                 (QStringList{"Data_Type", "Eng_Unit", "Position", "Bit", "Length", "Swap", "Mnemonic"}));
        // The list counts from 0, so index 2 is the third object, the one that moved up.
        QCOMPARE(rows.at(2).attribute(QStringLiteral("Mnemonic")), QStringLiteral("obj4"));
        QCOMPARE(rows.at(2).attribute(QStringLiteral("Swap")), QStringLiteral("N"));
        QCOMPARE(rows.at(3).attribute(QStringLiteral("Swap")), QStringLiteral("Y"));
    }

    // The masters' file has six attributes and its own comment; a file row
    // without Swap opens with "N" in the other editor.
    void mastersFileAndMissingSwap()
    {
        tables_test::Project p(3);
        platform::ScriptedDialogs dialogs;
        TFBACnetSetAccess editor(p.ctx);
        editor.FormShow();
        // The six cells of a master's object and the column with the row number.
        QCOMPARE(editor.ACG_BACnet_in_Read()->ColCount(), 7);
        editor.ACG_BACnet_in_Write()->tableModel()->table().setRowTexts(
                1, {"Analog Out", "95", "0", "", "4", "w"});
        editor.Btn_OKClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QVERIFY(p.ctx.paths.File_BACnet_SetAccess.endsWith(QLatin1String("ModbusTCPM_BACnet_SetAccess.xml")));
        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(p.ctx.paths.File_BACnet_SetAccess, doc), core::XmlDocument::LoadStatus::Ok);
        QCOMPARE(*doc.trailingComment(), QStringLiteral("SW_VERSION = 1.401"));
        const core::XmlElement *write = doc.root().child(QStringLiteral("BACnet_in_Write"));
        QVERIFY(write);
        QCOMPARE(attributeNames(write->children().front()),
                 (QStringList{"Data_Type", "Eng_Unit", "Position", "Bit", "Length", "Mnemonic"}));

        // The second half uses its own project of model 6, the editor with Swap. Its file holds a
        // row without that attribute, as the masters' rows are written.
        tables_test::Project q(6);
        tables_test::Project::write(q.ctx.paths.File_BACnet_SetAccess_2,
                                    "<BACnet_to_Modbus><BACnet_in_Read><row Data_Type=\"Analog Input\" Eng_Unit=\"95\" "
                                    "Position=\"0\" Bit=\"\" Length=\"2\" Mnemonic=\"m\"/></BACnet_in_Read></BACnet_to_Modbus>");
        TFBACnetSetAccess_ModSlave other(q.ctx);
        other.FormShow();
        // The "N" is put in its own place, and the name still lands in the last cell instead of
        // moving into Swap.
        QCOMPARE(other.ACG_BACnet_in_Read()->table().rowTexts(1),
                 (QStringList{"Analog Input", "95", "0", "", "2", "N", "m"}));
    }

    // Ticking "up to 32 chars" halves the table: objects 1001 on are not
    // dropped silently.
    void halvedTableSaysSo()
    {
        tables_test::Project p(2);
        // With the switch on, the table has 1000 rows instead of 2000.
        tables_test::Project::write(p.ctx.paths.File_ParGen, parGen("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>"));
        QByteArray rows;
        // 1500 objects, so that 500 of them no longer fit. Their names o0 to o1499 are all
        // different.
        for (int i = 0; i < 1500; ++i)
            rows += "<row Data_Type=\"Analog Value\" Eng_Unit=\"95\" Position=\"0\" Bit=\"\" Length=\"4\" Swap=\"N\" Mnemonic=\"o"
                + QByteArray::number(i) + "\"/>";
        const QByteArray bytes = "<BACnet_to_Modbus><BACnet_in_Read>" + rows + "</BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus>";
        tables_test::Project::write(p.ctx.paths.File_BACnet_SetAccess_2, bytes);
        platform::ScriptedDialogs dialogs;
        TFBACnetSetAccess_ModSlave editor(p.ctx);
        editor.FormShow();
        const QStringList notes = dialogs.texts(QStringLiteral("information"));
        QCOMPARE(notes.size(), 1);
        // The message must give both numbers, the 500 objects left out and the 1000 that fit, so
        // the user sees how much is at stake.
        QVERIFY2(notes.first().contains(QLatin1String("500")) && notes.first().contains(QLatin1String("1000")),
                 qPrintable(notes.first()));
        // The answer is queued before OK is clicked, because the question is asked during that
        // call.
        dialogs.answers.push_back(Answer::No);
        editor.Btn_OKClick();
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")).size(), 1);
        // After "No" the file still has all 1500 objects, byte for byte. Opening the editor has
        // not changed it either.
        QCOMPARE(tables_test::Project::read(p.ctx.paths.File_BACnet_SetAccess_2), bytes);
    }
};

// The windows need a full QApplication, which this macro creates. The class is declared in a
// source file, so its generated meta-object code is included after it.
QTEST_MAIN(tst_BACnetObjects)
#include "tst_BACnetObjects.moc"
