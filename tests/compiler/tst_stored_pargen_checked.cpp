// Every ParGen.xml value a model's compile stores is held by the
// communication editor's check to what its field in the bank holds, for
// every BACnet type: the keys come from the compile's own reader tables, so
// a key a reader gains joins the table. A value outside the field stops the
// editor's OK, and the compile stops with the same words.

#include "access/CheckedTables.h"
#include "compiler/SentIdentity.h"
#include "compiler/StoredParGen.h"
#include "compiler_fixtures.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"
#include "parameters/ParGenCheck.h"
#include "parameters/ParGenFile.h"
#include "parameters/ParGenLayout.h"

#include <QSet>
#include <QtTest>

using namespace compiler_test;
using parameters::ParGenValues;

namespace {

// The BACnet type indexes a model offers.
QVector<int> typesOf(int model)
{
    const QString typeKey = QStringLiteral("BACnet_Type");
    if (const std::optional<QString> fixed = parameters::fixedValue(typeKey, model))
        return {fixed->toInt()};
    if (!parameters::hasBACnetType(model))
        return {0};
    QVector<int> types;
    for (int type = 0; type < parameters::choiceItems(typeKey, model).size(); ++type)
        types << type;
    return types;
}

// Values a stored field cannot hold: for a text also one character past
// its field's width, and its full width ending in a character above U+FFFF
// (one character, two UTF-16 units).
QStringList outside(const compiler::StoredField &field)
{
    if (field.holds == compiler::StoredField::Holds::Text)
        return {QStringLiteral("dev\u0141x"), QString(field.width + 1, QLatin1Char('a')),
                QString(field.width - 1, QLatin1Char('a')) + QStringLiteral("\U0001F600")};
    return {QString::number(field.low - 1), QString::number(field.high + 1)};
}

void addColumns()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("enabledBy"); // settings under which the value is stored
}

void addRow(int model, int type, const QString &key, const QString &value, const QStringList &enabledBy = {})
{
    QTest::addRow("%d type %d %s=%s", model, type, qPrintable(key), qPrintable(value))
        << model << type << key << value << enabledBy;
}

// The editor's defaults, with SNMPv3 texts that pass once version 3 is
// ticked, so that a row that ticks it is refused only for its own key.
ParGenValues baseFields(int model, int type, const QStringList &enabledBy)
{
    ParGenValues fields = parameters::editorDefaults(model);
    if (model == 17) {
        fields.set(QStringLiteral("SNMP_VER3_USER"), QStringLiteral("user1"));
        fields.set(QStringLiteral("SNMP_VER3_AUTHORITY"), QStringLiteral("authpass1"));
        fields.set(QStringLiteral("SNMP_VER3_PRIVACY"), QStringLiteral("privpass1"));
    }
    if (parameters::hasBACnetType(model))
        fields.set(QStringLiteral("BACnet_Type"), QString::number(type));
    for (const QString &setting : enabledBy)
        fields.set(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    return fields;
}

// The compile of the fields as OK writes them, with key's stored text and
// the settings under which it is stored.
compiler::CompileResult compileWith(const ParGenValues &fields, int model, const QString &key, const QString &value,
                                    const QStringList &enabledBy, const TempProject &project = TempProject())
{
    core::XmlDocument document = parameters::buildParGen(fields, model);
    document.root().setChildText(key, value);
    for (const QString &setting : enabledBy)
        document.root().setChildText(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    if (!document.save(project.file(QStringLiteral("ParGen.xml")))) {
        compiler::CompileResult failed;
        failed.error = QStringLiteral("ParGen.xml not written");
        return failed;
    }
    return compiler::Compile_Banks(model, project.path(), QString());
}

QByteArray allBytes(const compiler::CompileResult &result)
{
    QByteArray bytes;
    for (const compiler::BankFile &f : result.files)
        bytes += f.name.toLatin1() + '=' + f.bytes.toHex() + ' ';
    return bytes;
}

// The model's stored fields of the Text kind, each key once per BACnet type
// (a fixed value is never read).
template <typename Visit>
void forEachStoredField(Visit visit)
{
    for (const int model : parameters::allModels()) {
        if (compiler::hasNoCompilePath(model))
            continue;
        for (const int type : typesOf(model)) {
            QSet<QString> seen;
            for (const compiler::StoredField &field : compiler::storedParGenFields(model, type)) {
                const parameters::KeyInfo *info = parameters::findKey(field.key);
                QVERIFY2(info, qPrintable(field.key));
                // A choice or switch holds only its list's entries.
                if (info->kind != parameters::Kind::Text || parameters::fixedValue(field.key, model)
                    || seen.contains(field.key))
                    continue;
                seen.insert(field.key);
                visit(model, type, field);
            }
        }
    }
}

} // namespace

class TestStoredParGenChecked : public QObject
{
    Q_OBJECT

private slots:
    void valueOutsideItsFieldIsRefused_data();
    void valueOutsideItsFieldIsRefused();
    void blanksAroundReadAlike_data();
    void blanksAroundReadAlike();
};

void TestStoredParGenChecked::valueOutsideItsFieldIsRefused_data()
{
    addColumns();

    forEachStoredField([](int model, int type, const compiler::StoredField &field) {
        for (const QString &value : outside(field))
            addRow(model, type, field.key, value, field.enabledBy);
        // A BACnet device needs a name, wherever one is stored.
        if (field.key == QLatin1String("BACnet_NAME_STA") || field.key == QLatin1String("BACnet_Ser_NAME_STA")) {
            for (const QString &nameless : {QString(), QStringLiteral("   "), QStringLiteral("\u00A0")})
                addRow(model, type, field.key, nameless, field.enabledBy);
        }
    });
    // Bounds narrower than the field: the device's data area and names.
    for (const int model : {0, 2, 3, 4, 6, 7, 8, 9, 16, 2016, 17, 18})
        addRow(model, 1, QStringLiteral("BACnet_IP1"), QStringLiteral("300"));
    for (const char *size : {"2000", "1440", "-1"})
        addRow(1002, 0, QStringLiteral("PROFINET_NB_OUT"), QLatin1String(size));
    addRow(21, 1, QStringLiteral("BACnet_Ser_NAME_STA"), QStringLiteral("Dev\u20ACx"));
    addRow(17, 0, QStringLiteral("SNMP_Name_of_Station"), QStringLiteral("Ha\u0142e7"));
    addRow(17, 1, QStringLiteral("SNMP_Contact"), QStringLiteral("\u0141ukasz"));
    addRow(17, 0, QStringLiteral("SNMP_Location"), QStringLiteral("Gda\u0144sk"));
    // Control characters, as in object names.
    addRow(17, 0, QStringLiteral("SNMP_Contact"), QStringLiteral("a\tb"));
    addRow(17, 1, QStringLiteral("SNMP_Name_of_Station"), QStringLiteral("dev\u0085"));
    addRow(1002, 0, QStringLiteral("PROFINET_NAME_STA"), QStringLiteral("dev\u007F"));
    addRow(8, 0, QStringLiteral("CANopen_Delay"), QStringLiteral("4294968"));
}

void TestStoredParGenChecked::valueOutsideItsFieldIsRefused()
{
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, enabledBy);

    ParGenValues fields = baseFields(model, type, enabledBy);
    fields.set(key, value);

    // The editor's OK stops at this key.
    const std::optional<parameters::CheckFailure> failure = parameters::Controllo_Dati(fields, model);
    QVERIFY2(failure, "the editor's check accepts it");
    QCOMPARE(failure->key, key);

    // A text that fits its width in characters is refused for what it holds, never its length.
    if (parameters::textWidth(key) > 0 && core::characterCount(value) <= parameters::textWidth(key))
        QVERIFY2(failure->entry != parameters::TextWidthEntry, qPrintable(failure->message(access::builtInTexts())));

    // The compile of a file holding it stops with the same words; a key that
    // no layout of the model shows opens at its default, which the compile takes.
    const TempProject project;
    const compiler::CompileResult result = compileWith(fields, model, key, value, enabledBy, project);
    if (!parameters::shownKeys(model).contains(key)) {
        QVERIFY2(result.ok(), qPrintable(result.error));
        return;
    }
    QVERIFY(!result.ok());
    QCOMPARE(result.error, QStringLiteral("ParGen.xml, ") + key + QStringLiteral(": ")
                               + failure->message(access::builtInTexts()));
    // What Update Device names as sent is nothing, with that message.
    QString why;
    QVERIFY(!compiler::sentIdentity(model, project.file(QStringLiteral("ParGen.xml")), &why));
    QCOMPARE(why, result.error);
}

void TestStoredParGenChecked::blanksAroundReadAlike_data()
{
    addColumns();

    forEachStoredField([](int model, int type, const compiler::StoredField &field) {
        const QString value = baseFields(model, type, field.enabledBy).value(field.key);
        addRow(model, type, field.key, QLatin1Char('\t') + value + QLatin1Char(' '), field.enabledBy);
    });
}

// A stored value with blanks around it is read alike by the check and the
// compile: refused by both with the same words, or taken by both, a number
// (an address) then as the same number as without the blanks.
void TestStoredParGenChecked::blanksAroundReadAlike()
{
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, enabledBy);

    ParGenValues fields = baseFields(model, type, enabledBy);
    const QString plain = fields.value(key);
    fields.set(key, value);
    const std::optional<parameters::CheckFailure> failure = parameters::Controllo_Dati(fields, model);
    const compiler::CompileResult result = compileWith(fields, model, key, value, enabledBy);
    if (failure && parameters::shownKeys(model).contains(key)) {
        QCOMPARE(failure->key, key);
        QCOMPARE(result.error, QStringLiteral("ParGen.xml, ") + key + QStringLiteral(": ")
                                   + failure->message(access::builtInTexts()));
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.error));
    if (parameters::textWidth(key) > 0)
        return; // a text is stored as typed, its blanks included
    const compiler::CompileResult without = compileWith(fields, model, key, plain, enabledBy);
    QVERIFY2(without.ok(), qPrintable(without.error));
    QCOMPARE(allBytes(result), allBytes(without));
}

QTEST_GUILESS_MAIN(TestStoredParGenChecked)
#include "tst_stored_pargen_checked.moc"
