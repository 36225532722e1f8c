// Every ParGen.xml value a model's compile stores is held by the
// communication editor's check to what its field in the bank holds, for
// every BACnet type: the keys come from the compile's own reader tables, so
// a key a reader gains joins the table. A value outside the field stops the
// editor's OK, and the compile stops with the same words.

#include "access/CheckedTables.h"
#include "compiler/StoredParGen.h"
#include "compiler_fixtures.h"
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

// Values a stored field cannot hold.
QStringList outside(const compiler::StoredField &field)
{
    if (field.holds == compiler::StoredField::Holds::Text)
        return {QStringLiteral("dev\u0141x")};
    return {QString::number(field.low - 1), QString::number(field.high + 1)};
}

void addRow(int model, int type, const QString &key, const QString &value, const QString &enabledBy = QString())
{
    QTest::addRow("%d type %d %s=%s", model, type, qPrintable(key), qPrintable(value))
        << model << type << key << value << enabledBy;
}

} // namespace

class TestStoredParGenChecked : public QObject
{
    Q_OBJECT

private slots:
    void valueOutsideItsFieldIsRefused_data();
    void valueOutsideItsFieldIsRefused();
};

void TestStoredParGenChecked::valueOutsideItsFieldIsRefused_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("enabledBy"); // a switch ticked so that the value is stored

    for (const int model : parameters::allModels()) {
        if (compiler::hasNoCompilePath(model))
            continue;
        for (const int type : typesOf(model)) {
            QSet<QString> seen;
            for (const compiler::StoredField &field : compiler::storedParGenFields(model, type)) {
                const parameters::KeyInfo *info = parameters::findKey(field.key);
                QVERIFY2(info, qPrintable(field.key));
                // A choice or switch holds only its list's entries; a fixed value is never read.
                if (info->kind != parameters::Kind::Text || parameters::fixedValue(field.key, model)
                    || seen.contains(field.key))
                    continue;
                seen.insert(field.key);
                for (const QString &value : outside(field))
                    addRow(model, type, field.key, value, field.enabledBy);
            }
        }
    }
    // Bounds narrower than the field: the device's data area and names.
    for (const int model : {0, 2, 3, 4, 6, 7, 8, 9, 16, 2016, 17, 18})
        addRow(model, 1, QStringLiteral("BACnet_IP1"), QStringLiteral("300"));
    for (const char *size : {"2000", "1440", "-1"})
        addRow(1002, 0, QStringLiteral("PROFINET_NB_OUT"), QLatin1String(size));
    addRow(21, 1, QStringLiteral("BACnet_Ser_NAME_STA"), QStringLiteral("Dev\u20ACx"));
    addRow(17, 0, QStringLiteral("SNMP_Name_of_Station"), QStringLiteral("Ha\u0142e7"));
    addRow(17, 1, QStringLiteral("SNMP_Contact"), QStringLiteral("\u0141ukasz"));
    addRow(17, 0, QStringLiteral("SNMP_Location"), QStringLiteral("Gda\u0144sk"));
    addRow(8, 0, QStringLiteral("CANopen_Delay"), QStringLiteral("4294968"));
}

void TestStoredParGenChecked::valueOutsideItsFieldIsRefused()
{
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, enabledBy);

    ParGenValues fields = parameters::editorDefaults(model);
    if (parameters::hasBACnetType(model))
        fields.set(QStringLiteral("BACnet_Type"), QString::number(type));
    if (!enabledBy.isEmpty())
        fields.set(enabledBy, QStringLiteral("1"));
    fields.set(key, value);

    // The editor's OK stops at this key.
    const std::optional<parameters::CheckFailure> failure = parameters::Controllo_Dati(fields, model);
    QVERIFY2(failure, "the editor's check accepts it");
    QCOMPARE(failure->key, key);

    // The compile of a file holding it stops with the same words; a key that
    // no layout of the model shows opens at its default, which the compile takes.
    TempProject project;
    core::XmlDocument document = parameters::buildParGen(fields, model);
    document.root().setChildText(key, value);
    if (!enabledBy.isEmpty())
        document.root().setChildText(enabledBy, QStringLiteral("1"));
    QVERIFY(document.save(project.file(QStringLiteral("ParGen.xml"))));
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    if (!parameters::shownKeys(model).contains(key)) {
        QVERIFY2(result.ok(), qPrintable(result.error));
        return;
    }
    QVERIFY(!result.ok());
    QCOMPARE(result.error, QStringLiteral("ParGen.xml, ") + key + QStringLiteral(": ")
                               + failure->message(access::builtInTexts()));
}

QTEST_GUILESS_MAIN(TestStoredParGenChecked)
#include "tst_stored_pargen_checked.moc"
