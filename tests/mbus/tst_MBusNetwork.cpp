#include "mbus/MBusNetwork.h"
#include "mbus/MBusRecordFields.h"
#include "mbus/MBusImport.h"
#include "mbus/ScanSave.h"
#include "core/LanguageTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using mbus::MBusNetwork;
using mbus::MBusReadStatus;
using mbus::TNodo;
using mbus::TVariabile;

namespace {

// A variable element with the three required attributes and the given extra ones.
QString variable(const QString &extra = QString())
{
    return QStringLiteral("<Variabile Type=\"0\" Fun_Field=\"0\" Dim=\"2\" %1/>").arg(extra);
}

MBusNetwork parse(const QString &xml, int productType = 1, QString *error = nullptr)
{
    const auto doc = core::XmlDocument::parse(xml.toUtf8());
    if (!doc)
        qFatal("fixture is not well-formed");
    MBusNetwork nodes;
    QString message;
    if (!mbus::parseMBusNetwork(*doc, productType, nodes, &message) && !error)
        qFatal("unexpected read failure: %s", qPrintable(message));
    if (error)
        *error = message;
    return nodes;
}

TNodo sampleNode(int productType)
{
    TNodo n;
    n.Enable = true;
    n.Description = QString::fromUtf8("Heat <meter> & \"é\"");
    n.Node_ID_Primary = 5;
    n.Node_ID_Secondary = 12345678;
    n.Send_SNK = 1;
    n.Node_State = 1;
    n.NS_VarType = 1;
    n.Var_List_Type = 1;
    n.Cut_After = 249;
    n.MBus_Type = 1;
    if (productType == 21) {
        n.MBus_Type = 0;
        n.wMBus_ManID = QStringLiteral("0x2C2D");
        n.wMBus_Add = QStringLiteral("$1234ABCD");
        n.wMBus_Ver = QStringLiteral("1");
        n.wMBus_DevType = QStringLiteral("7");
        n.wMBus_En_Key = 1;
        for (int i = 0; i < 16; ++i)
            n.wMBus_Key[size_t(i)] = QString::number(i * 16);
    }
    TVariabile v;
    v.Enable = true;
    v.Description = QStringLiteral("Energy");
    v.Type_Of_Data = 19;
    v.Function_Field = 2;
    v.Dimension = 7;
    v.Unita = 10;
    v.Storage_Number = 4294967295u;
    v.Tariff = 0xFFFFF;
    v.VIFE = 125;
    v.BCDtoINT = true;
    v.Length = 191;
    v.VIF_ASCII = QStringLiteral(" kWh ");
    v.Position = 100;
    v.BACnet_EngUnit = 65535;
    v.BACnet_DataType = 3;
    v.Post_Operation = 12;
    n.Var_List.push_back(v);
    n.Var_List.push_back(TVariabile{});
    n.Var_List.back().Position = 1;
    return n;
}

} // namespace

using mbus::FieldKind;
using mbus::FieldRule;
using mbus::widthHigh;

class tst_MBusNetwork : public QObject
{
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void enableRules_data();
    void enableRules();
    void values_data();
    void values();
    void requiredAttribute_data();
    void requiredAttribute();
    void nodeAttributeRefused_data();
    void nodeAttributeRefused();
    void recordsDeclaredWhole();
    void declaredAttributesReadAndWritten_data();
    void declaredAttributesReadAndWritten();
    void numbersReadAsDeclared_data();
    void numbersReadAsDeclared();
    void unreadAddressesKept();
    void givenNamesSkipATakenKey_data();
    void givenNamesSkipATakenKey();
    void writtenBytes();
    void roundTrip_data();
    void roundTrip();
    void wirelessOnlyForModel21();
    void attributeOrder();
    void files();
    void foreignElementStopsTheReading_data();
    void foreignElementStopsTheReading();
};

void tst_MBusNetwork::addresses_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("secondary");
    QTest::newRow("old ID, secondary") << "ID=\"17\" Node_ID_Type=\"1\"" << 1 << 17;
    QTest::newRow("old ID, type missing") << "ID=\"17\"" << 17 << 1;
    QTest::newRow("old ID wins") << "ID=\"$11\" ID_Primary=\"3\" ID_Secondary=\"4\"" << 17 << 1;
    QTest::newRow("old ID not a number") << "ID=\"x\" ID_Primary=\"3\" ID_Secondary=\"4\"" << 3 << 4;
    QTest::newRow("defaults") << "ID_Primary=\"\"" << 1 << 1;
    QTest::newRow("new form") << "ID_Primary=\"255\" ID_Secondary=\"99999999\"" << 255 << 99999999;
}

void tst_MBusNetwork::addresses()
{
    QFETCH(QString, attributes);
    const auto nodes = parse(QStringLiteral("<M-Bus_Network><Nodo %1/></M-Bus_Network>").arg(attributes));
    QCOMPARE(nodes.size(), size_t(1));
    QFETCH(int, primary);
    QCOMPARE(nodes[0].Node_ID_Primary, primary);
    QFETCH(int, secondary);
    QCOMPARE(nodes[0].Node_ID_Secondary, secondary);
}

void tst_MBusNetwork::enableRules_data()
{
    QTest::addColumn<QString>("nodeAttr");
    QTest::addColumn<QString>("varAttr");
    QTest::addColumn<bool>("nodeOn");
    QTest::addColumn<bool>("varOn");
    QTest::addColumn<bool>("bcd");
    QTest::newRow("words") << "Enable_Node=\"false\"" << "Enable=\"true\" BCDtoINT=\"true\"" << true << false << false;
    QTest::newRow("missing") << "" << "" << true << false << false;
    QTest::newRow("zero and one") << "Enable_Node=\"0\"" << "Enable=\"1\" BCDtoINT=\"1\"" << false << true << true;
    QTest::newRow("one with blank") << "Enable_Node=\" 0\"" << "Enable=\"1 \" BCDtoINT=\"01\"" << true << false << false;
}

void tst_MBusNetwork::enableRules()
{
    QFETCH(QString, nodeAttr);
    QFETCH(QString, varAttr);
    const auto nodes = parse(QStringLiteral("<M-Bus_Network><Nodo %1>%2</Nodo></M-Bus_Network>")
                                 .arg(nodeAttr, variable(varAttr)));
    QFETCH(bool, nodeOn);
    QCOMPARE(nodes[0].Enable, nodeOn);
    QFETCH(bool, varOn);
    QCOMPARE(nodes[0].Var_List[0].Enable, varOn);
    QFETCH(bool, bcd);
    QCOMPARE(nodes[0].Var_List[0].BCDtoINT, bcd);
}

void tst_MBusNetwork::values_data()
{
    // Variable attributes, then the expected engineering unit, storage number,
    // VIFE, position and unit number.
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("unit");
    QTest::addColumn<qint64>("storage");
    QTest::addColumn<int>("vife");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("unita");
    QTest::newRow("unit from type 19, VIFE 39") << "Type=\"19\" Fun_Field=\"0\" Dim=\"0\" VIFE=\"39\"" << 3 << 0LL << 39 << 1 << 0;
    QTest::newRow("unit from type 4") << "Type=\"4\" Fun_Field=\"0\" Dim=\"0\"" << 95 << 0LL << 0 << 1 << 0;
    QTest::newRow("unit stored") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" BACnet_EngUnits=\"0x3e\"" << 62 << 0LL << 0 << 1 << 0;
    QTest::newRow("storage max") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" StoNumber=\"4294967295\"" << 18 << 4294967295LL << 0 << 1 << 0;
    QTest::newRow("storage hex") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" StoNumber=\"$FFFFFFFF\"" << 18 << 4294967295LL << 0 << 1 << 0;
    // The decoder's VIFE codes go on past the editor's list: they are kept, and
    // the unit follows the VIFE as read.
    QTest::newRow("VIFE 137, reactive energy") << "Type=\"19\" Fun_Field=\"0\" Dim=\"0\" VIFE=\"137\"" << 95 << 0LL << 137 << 1 << 0;
    QTest::newRow("VIFE 255") << "Type=\"19\" Fun_Field=\"0\" Dim=\"0\" VIFE=\"255\"" << 95 << 0LL << 255 << 1 << 0;
    QTest::newRow("position") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" Position=\" 42\"" << 18 << 0LL << 0 << 42 << 0;
    QTest::newRow("unit number") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" Unit=\"10\"" << 18 << 0LL << 0 << 1 << 10;
    // The subunit goes on past the editor's list "0".."10" up to what ten DIFEs carry.
    QTest::newRow("subunit 12") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" Unit=\"12\"" << 18 << 0LL << 0 << 1 << 12;
    QTest::newRow("subunit 1023") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" Unit=\"1023\"" << 18 << 0LL << 0 << 1 << 1023;
}

void tst_MBusNetwork::values()
{
    QFETCH(QString, attributes);
    const auto nodes = parse(
        QStringLiteral("<M-Bus_Network><Nodo><Variabile %1/></Nodo></M-Bus_Network>").arg(attributes));
    const TVariabile &v = nodes[0].Var_List[0];
    QFETCH(int, unit);
    QCOMPARE(int(v.BACnet_EngUnit), unit);
    QFETCH(qint64, storage);
    QCOMPARE(qint64(v.Storage_Number), storage);
    QFETCH(int, vife);
    QCOMPARE(int(v.VIFE), vife);
    QFETCH(int, position);
    QCOMPARE(int(v.Position), position);
    QFETCH(int, unita);
    QCOMPARE(v.Unita, unita);
}

void tst_MBusNetwork::requiredAttribute_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("culprit");
    QTest::newRow("Type missing") << "Fun_Field=\"0\" Dim=\"0\"" << "\"Type\"";
    QTest::newRow("Fun_Field not a number") << "Type=\"0\" Fun_Field=\"min\" Dim=\"0\"" << "\"Fun_Field\"";
    QTest::newRow("Dim empty") << "Type=\"0\" Fun_Field=\"0\" Dim=\"\"" << "\"Dim\"";
    // Numbers the variable page refuses are refused, not read as defaults.
    QTest::newRow("storage too big") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" StoNumber=\"4294967296\""
                                     << "\"StoNumber\": Error!! Storage Number";
    QTest::newRow("storage negative") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" StoNumber=\"-1\"" << "\"StoNumber\"";
    QTest::newRow("unit beyond 16 bits") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" BACnet_EngUnits=\"65536\""
                                         << "\"BACnet_EngUnits\": Error!! Variable BACnet Engineering Units";
    // A number attribute the file holds is read as it stands or refused:
    // neither cut to its record's field nor read as the default.
    QTest::newRow("unit not a number") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" BACnet_EngUnits=\"W\""
                                       << "\"BACnet_EngUnits\": Error!! Variable BACnet Engineering Units";
    QTest::newRow("storage not a number") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" StoNumber=\"x\""
                                          << "\"StoNumber\": Error!! Storage Number";
    // Each field's range across the compile, Import and the editor: tst_compile_mbus's storedFieldsRefusedAlike.
    QTest::newRow("unit -1") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" Unit=\"-1\""
                             << "the attribute \"Unit\" holds \"-1\", no whole number from 0 to 1023";
    QTest::newRow("length empty") << "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" Length=\"\""
                                  << "the attribute \"Length\" holds \"\", no whole number";
}

void tst_MBusNetwork::requiredAttribute()
{
    QFETCH(QString, attributes);
    QString error;
    const auto nodes = parse(QStringLiteral("<M-Bus_Network><Nodo>%1</Nodo><Nodo>%1<Variabile %2/></Nodo>"
                                            "</M-Bus_Network>")
                                 .arg(variable(), attributes),
                             1, &error);
    QVERIFY(nodes.empty());
    QFETCH(QString, culprit);
    QVERIFY2(error.contains(culprit), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("node 2, variable 2")), qPrintable(error));
}

void tst_MBusNetwork::nodeAttributeRefused_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("error");
    const QString place = QStringLiteral("Error! M-Bus network file: node 2: the attribute ");
    // Node_State 256 and Cut_After 300 across the routes: tst_compile_mbus's storedFieldsRefusedAlike.
    QTest::newRow("cut after 250") << "Cut_After=\"250\""
                                   << place + "\"Cut_After\" holds \"250\", no whole number from 0 to 249";
    QTest::newRow("swap not a number") << "Swap_IN=\"x\"" << place + "\"Swap_IN\" holds \"x\", no whole number from 0 to 255";
    QTest::newRow("send SND_NKE empty") << "Send_SND_NKE=\"\""
                                        << place + "\"Send_SND_NKE\" holds \"\", no whole number from 0 to 255";
}

void tst_MBusNetwork::nodeAttributeRefused()
{
    QFETCH(QString, attributes);
    QFETCH(QString, error);
    QString why;
    const auto nodes = parse(QStringLiteral("<M-Bus_Network><Nodo/><Nodo %1>%2</Nodo></M-Bus_Network>")
                                 .arg(attributes, variable()),
                             1, &why);
    QVERIFY(nodes.empty());
    QCOMPARE(why, error);
}

namespace {

// The bytes of a record its declared fields cover, each once; false with the
// first byte written twice.
template <typename Fields>
bool tiles(const Fields &fields, int size, QString *why)
{
    QVector<int> covered(size, 0);
    for (const auto &f : fields) {
        if (f.offset < 0)
            continue;
        for (int b = f.offset; b < f.offset + f.width; ++b) {
            if (b >= size || ++covered[b] > 1) {
                *why = QStringLiteral("byte %1").arg(b);
                return false;
            }
        }
        // What the check accepts fits the bytes the record gives it.
        const bool bounded = f.rule == FieldRule::Range || f.rule == FieldRule::List;
        if (bounded && (f.low < 0 || f.high > widthHigh(f.width) || f.extra > widthHigh(f.width))) {
            *why = QLatin1String(f.attribute);
            return false;
        }
    }
    if (covered.contains(0)) {
        *why = QStringLiteral("byte %1 unwritten").arg(covered.indexOf(0));
        return false;
    }
    return true;
}

} // namespace

// The node and variable records are declared whole: every byte written by
// one field, and no field accepted beyond its bytes.
void tst_MBusNetwork::recordsDeclaredWhole()
{
    QString why;
    QVERIFY2(tiles(mbus::nodeFields(), mbus::NodeRecordSize, &why), qPrintable(why));
    QVERIFY2(tiles(mbus::variableFields(), mbus::VarRecordSize, &why), qPrintable(why));
}

namespace {

// A text for every attribute of a declaration that the reader takes as it
// stands, none its fallback: a number row its last value the reading takes
// (its first where that is the fallback), a flag the digit that turns it, a
// text or an address one of its own. The older ID and fixed rows are not
// given.
template <typename Fields>
QMap<QString, QString> givenAttributes(const Fields &fields)
{
    QMap<QString, QString> given;
    for (std::size_t key = 0; key < fields.size(); ++key) {
        const auto &f = fields[key];
        const QString name = QLatin1String(f.attribute);
        switch (f.kind) {
        case FieldKind::Number:
        case FieldKind::Required:
        case FieldKind::Lenient:
            given[name] = QString::number(f.readHigh != f.fallback ? f.readHigh : f.readLow);
            break;
        case FieldKind::Flag:
            given[name] = f.fallback ? QStringLiteral("0") : QStringLiteral("1");
            break;
        case FieldKind::Text:
            given[name] = QStringLiteral("t%1").arg(key);
            break;
        case FieldKind::Address:
            given[name] = QString::number(key + 2);
            break;
        case FieldKind::Older:
        case FieldKind::Fixed:
        case FieldKind::Computed:
            break;
        }
    }
    return given;
}

QString attributeList(const QMap<QString, QString> &attributes)
{
    QString list;
    for (auto a = attributes.cbegin(); a != attributes.cend(); ++a)
        list += QStringLiteral(" %1=\"%2\"").arg(a.key(), a.value());
    return list;
}

// The attributes a writer wrote, as "name=value", against those of every
// row the declaration has written for the model: each given one as given, a
// fixed one as its fallback; no attribute beyond them.
template <typename Fields>
void compareWritten(const core::XmlElement &written, const Fields &fields, const QMap<QString, QString> &given,
                    int productType)
{
    QStringList expected;
    for (const auto &f : fields) {
        const bool writtenRow = f.kind != FieldKind::Older && f.kind != FieldKind::Computed;
        if (!writtenRow || (f.wirelessModel && productType != 21))
            continue;
        const QString name = QLatin1String(f.attribute);
        expected << name + QLatin1Char('=')
                        + (f.kind == FieldKind::Fixed ? QString::number(f.fallback) : given.value(name));
    }
    QStringList actual;
    for (const auto &a : written.attributes())
        actual << a.first + QLatin1Char('=') + a.second;
    QCOMPARE(actual, expected);
}

} // namespace

void tst_MBusNetwork::declaredAttributesReadAndWritten_data()
{
    QTest::addColumn<int>("productType");
    QTest::newRow("model 1") << 1;
    QTest::newRow("model 20") << 20;
    QTest::newRow("model 21") << 21;
}

// Every attribute the declaration lists is read into its member and written
// back by the editor's writer as it was, in the declaration's order, with
// nothing the declaration does not list: a field added to it is read and
// written with no line of its own.
void tst_MBusNetwork::declaredAttributesReadAndWritten()
{
    QFETCH(int, productType);
    auto nodeGiven = givenAttributes(mbus::nodeFields());
    const auto varGiven = givenAttributes(mbus::variableFields());
    // A wired model reads a node that carries MBus_Type only as a wired meter.
    if (productType != 21)
        nodeGiven[QStringLiteral("MBus_Type")] = QStringLiteral("1");
    const auto nodes = parse(QStringLiteral("<M-Bus_Network><Nodo%1><Variabile%2/></Nodo></M-Bus_Network>")
                                 .arg(attributeList(nodeGiven), attributeList(varGiven)),
                             productType);
    const core::XmlDocument written = mbus::mbusNetworkDocument(nodes, productType);
    const core::XmlElement &node = written.root().children().at(0);
    compareWritten(node, mbus::nodeFields(), nodeGiven, productType);
    compareWritten(node.children().at(0), mbus::variableFields(), varGiven, productType);
}

void tst_MBusNetwork::numbersReadAsDeclared_data()
{
    QTest::addColumn<bool>("variable");
    QTest::addColumn<int>("key");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("read");
    // Every number attribute the reader takes: its last values are read as
    // they stand, the next ones refused naming it.
    const auto rows = [](bool variable, const auto &fields) {
        for (std::size_t key = 0; key < fields.size(); ++key) {
            const auto &f = fields[key];
            if (f.kind != FieldKind::Number && f.kind != FieldKind::Required)
                continue;
            const QString name = QLatin1String(f.attribute);
            QTest::addRow("%s %lld", qPrintable(name), f.readHigh) << variable << int(key) << f.readHigh << true;
            QTest::addRow("%s %lld", qPrintable(name), f.readHigh + 1) << variable << int(key) << f.readHigh + 1 << false;
            QTest::addRow("%s %lld", qPrintable(name), f.readLow) << variable << int(key) << f.readLow << true;
            QTest::addRow("%s %lld", qPrintable(name), f.readLow - 1) << variable << int(key) << f.readLow - 1 << false;
        }
    };
    rows(false, mbus::nodeFields());
    rows(true, mbus::variableFields());
}

void tst_MBusNetwork::numbersReadAsDeclared()
{
    QFETCH(bool, variable);
    QFETCH(int, key);
    QFETCH(qint64, value);
    QFETCH(bool, read);
    const char *name = variable ? mbus::variableFields().at(std::size_t(key)).attribute
                                : mbus::nodeFields().at(std::size_t(key)).attribute;
    const QString attribute = QStringLiteral("%1=\"%2\"").arg(QLatin1String(name)).arg(value);
    QString required;
    for (const char *r : {"Type", "Fun_Field", "Dim"}) {
        if (!variable || qstrcmp(r, name) != 0)
            required += QStringLiteral(" %1=\"0\"").arg(QLatin1String(r));
    }
    const QString xml = variable ? QStringLiteral("<M-Bus_Network><Nodo><Variabile%1 %2/></Nodo></M-Bus_Network>")
                                       .arg(required, attribute)
                                 : QStringLiteral("<M-Bus_Network><Nodo %1><Variabile%2/></Nodo></M-Bus_Network>")
                                       .arg(attribute, required);
    QString error;
    // Model 21 reads every node attribute.
    const auto nodes = parse(xml, 21, &error);
    if (!read) {
        QVERIFY(nodes.empty());
        QVERIFY2(error.contains(QStringLiteral("\"%1\"").arg(QLatin1String(name))), qPrintable(error));
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const qint64 stored = variable ? mbus::variableFields().at(std::size_t(key)).stored(nodes.at(0).Var_List.at(0))
                                   : mbus::nodeFields().at(std::size_t(key)).stored(nodes.at(0));
    QCOMPARE(stored, value);
}

// An address text that is no number reads as 1 and is written back as the
// file held it: a save never turns it into "1".
void tst_MBusNetwork::unreadAddressesKept()
{
    const auto nodes = parse(QStringLiteral("<M-Bus_Network><Nodo ID_Primary=\"abc\" ID_Secondary=\"99999999999\"/>"
                                            "<Nodo ID_Primary=\"7\"/></M-Bus_Network>"));
    QCOMPARE(nodes[0].Node_ID_Primary, 1);
    QCOMPARE(nodes[0].Node_ID_Secondary, 1);
    QCOMPARE(nodes[0].Unread.primary, std::optional<QString>(QStringLiteral("abc")));
    QVERIFY(!nodes[1].Unread.primary && !nodes[1].Unread.secondary);
    const core::XmlDocument written = mbus::mbusNetworkDocument(nodes, 1);
    const core::XmlElement &first = written.root().children().front();
    QCOMPARE(first.attribute(QStringLiteral("ID_Primary")), QStringLiteral("abc"));
    QCOMPARE(first.attribute(QStringLiteral("ID_Secondary")), QStringLiteral("99999999999"));
    QCOMPARE(written.root().children().back().attribute(QStringLiteral("ID_Primary")), QStringLiteral("7"));
}

void tst_MBusNetwork::givenNamesSkipATakenKey_data()
{
    QTest::addColumn<QString>("stored");
    // "Energy (U0S0T0) " is the name a trimming client sees as "Energy (U0S0T0)".
    QTest::newRow("a blank after it") << QStringLiteral("Energy (U0S0T0) ");
    // Stored in 16 characters it is "Energy (U0S0T", in 32 "Energy (U0S0T0)".
    QTest::newRow("two blanks before it, taken in 32 characters") << QStringLiteral("  Energy (U0S0T0)");
}

// A description of a lone no-break space is no name, and the name given is
// past a stored name of the same key in either name length.
void tst_MBusNetwork::givenNamesSkipATakenKey()
{
    QFETCH(QString, stored);
    const auto nodes = parse(QStringLiteral("<M-Bus_Network><Nodo>%1%2</Nodo></M-Bus_Network>")
                                 .arg(variable(QStringLiteral("Enable=\"1\" Desc=\"%1\"").arg(stored)),
                                      variable(QStringLiteral("Enable=\"1\" Desc=\"\u00A0\""))));
    QCOMPARE(nodes[0].Var_List[1].Description, QStringLiteral("Energ (U0S0T0)#2"));
}

void tst_MBusNetwork::writtenBytes()
{
    TNodo n;
    n.Enable = true;
    n.Description = QStringLiteral("A");
    n.Node_ID_Primary = 5;
    n.Node_ID_Secondary = 1;
    n.MBus_Type = 1;
    TVariabile v;
    v.Enable = true;
    v.Type_Of_Data = 4;
    v.Position = 1;
    v.BACnet_EngUnit = 95;
    n.Var_List.push_back(v);
    const QByteArray expected =
        "<M-Bus_Network>\n"
        "  <Nodo Enable_Node=\"1\" ID_Primary=\"5\" ID_Secondary=\"1\" Descrizione=\"A\" Send_SND_NKE=\"0\""
        " Reset_App=\"0\" Node_State=\"0\" Ident_Num=\"0\" BCDtoINT_IN=\"0\" Swap_IN=\"0\" Node_ID_Type=\"0\""
        " Var_List_Type=\"0\" Cut_After=\"0\" NS_VarType=\"0\" IN_VarType=\"0\">\n"
        "    <Variabile Enable=\"1\" Desc=\"\" Type=\"4\" Fun_Field=\"0\" Dim=\"0\" Unit=\"0\" StoNumber=\"0\""
        " Tariff=\"0\" VIFE=\"0\" BCDtoINT=\"0\" VIF_ASCII=\"\" Length=\"0\" Position=\"1\""
        " BACnet_EngUnits=\"95\" BACnet_DataType=\"0\" Post_Operation=\"0\"/>\n"
        "  </Nodo>\n"
        "</M-Bus_Network>\n"
        "<!--SW_VERSION = 1.508-->\n";
    QCOMPARE(mbus::mbusNetworkDocument({n}, 20).toBytes(), expected);
    QCOMPARE(mbus::mbusNetworkDocument({}, 21).toBytes(), QByteArray("<M-Bus_Network/>\n<!--SW_VERSION = 1.004-->\n"));

    // Model 21: the wireless attributes follow IN_VarType, in their order.
    TNodo w;
    w.Enable = true;
    w.Node_ID_Primary = 1;
    w.Node_ID_Secondary = 1;
    w.MBus_Type = 0;
    w.wMBus_ManID = QStringLiteral("0x2C2D");
    w.wMBus_Add = QStringLiteral("12345678");
    w.wMBus_Ver = QStringLiteral("3");
    w.wMBus_DevType = QStringLiteral("7");
    w.wMBus_En_Key = 1;
    for (int i = 0; i < 16; ++i)
        w.wMBus_Key[size_t(i)] = QString::number(i + 1);
    const QByteArray wireless =
        "<M-Bus_Network>\n"
        "  <Nodo Enable_Node=\"1\" ID_Primary=\"1\" ID_Secondary=\"1\" Descrizione=\"\" Send_SND_NKE=\"0\""
        " Reset_App=\"0\" Node_State=\"0\" Ident_Num=\"0\" BCDtoINT_IN=\"0\" Swap_IN=\"0\" Node_ID_Type=\"0\""
        " Var_List_Type=\"0\" Cut_After=\"0\" NS_VarType=\"0\" IN_VarType=\"0\" MBus_Type=\"0\""
        " wMBus_ManID=\"0x2C2D\" wMBus_Add=\"12345678\" wMBus_Ver=\"3\" wMBus_DevType=\"7\" wMBus_En_Key=\"1\""
        " wMBus_Key_1=\"1\" wMBus_Key_2=\"2\" wMBus_Key_3=\"3\" wMBus_Key_4=\"4\" wMBus_Key_5=\"5\""
        " wMBus_Key_6=\"6\" wMBus_Key_7=\"7\" wMBus_Key_8=\"8\" wMBus_Key_9=\"9\" wMBus_Key_10=\"10\""
        " wMBus_Key_11=\"11\" wMBus_Key_12=\"12\" wMBus_Key_13=\"13\" wMBus_Key_14=\"14\" wMBus_Key_15=\"15\""
        " wMBus_Key_16=\"16\"/>\n"
        "</M-Bus_Network>\n"
        "<!--SW_VERSION = 1.004-->\n";
    QCOMPARE(mbus::mbusNetworkDocument({w}, 21).toBytes(), wireless);
}

void tst_MBusNetwork::roundTrip_data()
{
    QTest::addColumn<int>("productType");
    QTest::newRow("model 1") << 1;
    QTest::newRow("model 21") << 21;
}

void tst_MBusNetwork::roundTrip()
{
    QFETCH(int, productType);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M_Bus.xml"));
    const MBusNetwork written{sampleNode(productType), TNodo{}};
    QString error;
    QVERIFY2(mbus::writeMBusNetwork(path, written, productType, &error), qPrintable(error));
    QFile first(path);
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    first.close();
    if (productType == 21) {
        // The wireless keys are in the file: nobody but the owner reads it.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                | QFileDevice::WriteOther;
        QCOMPARE(int(QFileInfo(path).permissions() & others), 0);
    }

    MBusNetwork read;
    QCOMPARE(mbus::readMBusNetwork(path, productType, read, &error), MBusReadStatus::Read);
    QCOMPARE(read.size(), size_t(2));
    const TNodo &n = read[0];
    QCOMPARE(n.Description, written[0].Description);
    QCOMPARE(n.Cut_After, quint8(249));
    QCOMPARE(n.NS_VarType, 1);
    QCOMPARE(n.MBus_Type, written[0].MBus_Type);
    QCOMPARE(n.wMBus_Add, written[0].wMBus_Add);
    QCOMPARE(n.wMBus_Key[15], written[0].wMBus_Key[15]);
    QCOMPARE(n.Var_List.size(), size_t(2));
    const TVariabile &v = n.Var_List[0];
    QCOMPARE(v.Storage_Number, 4294967295u);
    QCOMPARE(v.VIF_ASCII, QStringLiteral(" kWh "));
    QCOMPARE(int(v.BACnet_EngUnit), 65535);
    QCOMPARE(int(v.Post_Operation), 12);
    QCOMPARE(v.Tariff, 0xFFFFF);

    QCOMPARE(mbus::mbusNetworkDocument(read, productType).toBytes(), bytes);
}

void tst_MBusNetwork::wirelessOnlyForModel21()
{
    // A wired node of model 21 keeps no wireless fields in a wired model.
    TNodo wired = sampleNode(21);
    wired.MBus_Type = 1;
    const QByteArray model21 = mbus::mbusNetworkDocument({wired}, 21).toBytes();
    QVERIFY(model21.contains("wMBus_Key_16=\"240\""));
    const auto doc = core::XmlDocument::parse(model21);
    MBusNetwork nodes;
    QVERIFY(mbus::parseMBusNetwork(*doc, 20, nodes));
    QCOMPARE(nodes[0].MBus_Type, quint8(1));
    QVERIFY(nodes[0].wMBus_ManID.isEmpty());
    QCOMPARE(nodes[0].wMBus_En_Key, quint8(0));
    const QByteArray back = mbus::mbusNetworkDocument(nodes, 20).toBytes();
    QVERIFY(!back.contains("MBus_Type"));
    QVERIFY(!back.contains("wMBus"));

    // A wireless meter is refused, never read as a wired one at address 1;
    // model 21 reads it.
    TNodo radio = sampleNode(21);
    radio.Description = QStringLiteral("Radio");
    const auto withRadio = core::XmlDocument::parse(mbus::mbusNetworkDocument({wired, radio}, 21).toBytes());
    QString error;
    QVERIFY(!mbus::parseMBusNetwork(*withRadio, 20, nodes, &error));
    QVERIFY(nodes.empty());
    QCOMPARE(error, QStringLiteral("Error! M-Bus network file: this converter reads every node as a wired meter, and "
                                   "these nodes are wireless meters: node 2 (wM-Bus Node - Address 1234ABCD (KAM) - Radio)")
                        + mbus::wirelessNodesWayOn());
    QVERIFY(mbus::parseMBusNetwork(*withRadio, 21, nodes));
    QCOMPARE(nodes.size(), size_t(2));
}

// The same element with its attributes in reverse order and one the reader
// does not take among them.
core::XmlElement &reversedCopy(core::XmlElement &parent, const core::XmlElement &from)
{
    core::XmlElement &to = parent.addChild(from.name());
    const auto &attributes = from.attributes();
    for (auto a = attributes.crbegin(); a != attributes.crend(); ++a) {
        to.setAttribute(a->first, a->second);
        if (a == attributes.crbegin())
            to.setAttribute(QStringLiteral("Unknown_Attribute"), QStringLiteral("7"));
    }
    for (const core::XmlElement &child : from.children())
        reversedCopy(to, child);
    return to;
}

void tst_MBusNetwork::attributeOrder()
{
    // Every attribute is found by its name, in any order, by both readers.
    const QByteArray written = mbus::mbusNetworkDocument({sampleNode(21), sampleNode(1)}, 21).toBytes();
    const auto doc = core::XmlDocument::parse(written);
    QVERIFY(doc);
    core::XmlDocument reversed(doc->root().name());
    for (const core::XmlElement &node : doc->root().children())
        reversedCopy(reversed.root(), node);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M_Bus.xml"));
    QString error;
    QVERIFY2(reversed.save(path, &error), qPrintable(error));

    MBusNetwork fromFile;
    QCOMPARE(mbus::readMBusNetwork(path, 21, fromFile, &error), MBusReadStatus::Read);
    MBusNetwork fromDocument;
    QVERIFY(mbus::parseMBusNetwork(reversed, 21, fromDocument, &error));
    QCOMPARE(mbus::mbusNetworkDocument(fromFile, 21).toBytes(), written);
    QCOMPARE(mbus::mbusNetworkDocument(fromDocument, 21).toBytes(), written);
}

void tst_MBusNetwork::files()
{
    QTemporaryDir dir;
    MBusNetwork nodes{TNodo{}};
    QString error;
    QCOMPARE(mbus::readMBusNetwork(dir.filePath(QStringLiteral("none.xml")), 1, nodes, &error),
             MBusReadStatus::Missing);
    QVERIFY(nodes.empty());

    const QString bad = dir.filePath(QStringLiteral("bad.xml"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<M-Bus_Network><Nodo></M-Bus_Network>");
    f.close();
    QCOMPARE(mbus::readMBusNetwork(bad, 1, nodes, &error), MBusReadStatus::Failed);
    QVERIFY(!error.isEmpty());

    // A directory where the file should be: the read fails, and so does a
    // write, which leaves what was there.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("M_Bus.xml")));
    const QString path = dir.filePath(QStringLiteral("M_Bus.xml"));
    error.clear();
    QCOMPARE(mbus::readMBusNetwork(path, 1, nodes, &error), MBusReadStatus::Failed);
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!mbus::writeMBusNetwork(path, {sampleNode(1)}, 1, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(path).isDir());
}

QTEST_GUILESS_MAIN(tst_MBusNetwork)
#include "tst_MBusNetwork.moc"

// An element under the root that is no node, or under a node that is no
// variable, stops the reading where it is, named by its line and column in
// a file and by its place in a tree: it is never read as a node or variable.
void tst_MBusNetwork::foreignElementStopsTheReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("inFile");
    QTest::addColumn<QString>("inTree");
    QTest::addColumn<QString>("imported"); // Import Network's refusal
    const QString notNode = QStringLiteral("Error! M-Bus network file: %1: the element <%2> is not a node (Nodo)");
    const QString notVariable =
            QStringLiteral("Error! M-Bus network file: %1: the element <%2> is not a variable (Variabile)");
    QTest::newRow("unknown element after a node")
            << QByteArray("<M-Bus_Network>\n<Nodo/>\n<x/>\n<Nodo/>\n</M-Bus_Network>")
            << notNode.arg(QStringLiteral("line 3, column 4"), QStringLiteral("x"))
            << notNode.arg(QStringLiteral("element 2 under the root"), QStringLiteral("x"))
            << notNode.arg(QStringLiteral("line 3, column 4"), QStringLiteral("x"));
    // Another gateway's scan writes wired nodes under a group: no node here.
    QTest::newRow("a group of nodes")
            << QByteArray("<M-Bus_Network><Group Baudrate=\"2\"><Nodo/></Group></M-Bus_Network>")
            << notNode.arg(QStringLiteral("line 1, column 35"), QStringLiteral("Group"))
            << notNode.arg(QStringLiteral("element 1 under the root"), QStringLiteral("Group"))
            << QStringLiteral("<M-Bus_Network> with <Group>");
    QTest::newRow("unknown element in a node")
            << ("<M-Bus_Network><Nodo>\n" + variable().toUtf8() + "\n<Var/></Nodo></M-Bus_Network>")
            << notVariable.arg(QStringLiteral("line 3, column 6"), QStringLiteral("Var"))
            << notVariable.arg(QStringLiteral("element 2 of node 1"), QStringLiteral("Var"))
            << notVariable.arg(QStringLiteral("line 3, column 6"), QStringLiteral("Var"));
    // Nothing belongs inside a variable: any number of elements there would
    // each be built into a tree before being passed over.
    const QString inVariable = QStringLiteral("Error! M-Bus network file: %1: the element <x> stands inside a "
                                              "variable, where no element belongs");
    QByteArray openVariable = variable().toUtf8();
    openVariable.replace("/>", ">");
    QTest::newRow("100,000 elements in a variable")
            << "<M-Bus_Network><Nodo>\n" + openVariable + QByteArray("<x/>").repeated(100000)
                       + "</Variabile></Nodo></M-Bus_Network>"
            << inVariable.arg(QStringLiteral("line 2, column %1").arg(openVariable.size() + 4))
            << inVariable.arg(QStringLiteral("an element of variable 1 of node 1"))
            << inVariable.arg(QStringLiteral("line 2, column %1").arg(openVariable.size() + 4));
    // Read as nodes, they took minutes and a gigabyte before a refusal.
    QTest::newRow("100,000 unknown elements")
            << "<M-Bus_Network>" + QByteArray("<x/>").repeated(100000) + "</M-Bus_Network>"
            << notNode.arg(QStringLiteral("line 1, column 19"), QStringLiteral("x"))
            << notNode.arg(QStringLiteral("element 1 under the root"), QStringLiteral("x"))
            << QStringLiteral("<M-Bus_Network> with <x>");
}

void tst_MBusNetwork::foreignElementStopsTheReading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, inFile);
    QFETCH(QString, inTree);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M_Bus.xml"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();
    MBusNetwork nodes{TNodo{}};
    QString error;
    QCOMPARE(mbus::readMBusNetwork(path, 1, nodes, &error), MBusReadStatus::Failed);
    QCOMPARE(error, inFile);
    QVERIFY(nodes.empty());
    const auto doc = core::XmlDocument::parse(bytes);
    QVERIFY(doc);
    QVERIFY(!mbus::parseMBusNetwork(*doc, 1, nodes, &error));
    QCOMPARE(error, inTree);
    QVERIFY(nodes.empty());
    // Import and the scan results' add read the elements as they come, and
    // stop where the file does.
    QFETCH(QString, imported);
    core::LanguageTable english;
    english.Load_English_Texts();
    error.clear();
    QVERIFY(mbus::importMBusNetwork(path, dir.filePath(QStringLiteral("copy.xml")), 1, 16, english, &error)
            != mbus::ImportResult::Copied);
    QCOMPARE(error, imported);
    const mbus::NetworkFile file = mbus::readNetworkFile(path, 1);
    QVERIFY(!file.document && !file.network);
    QCOMPARE(file.error, inFile);
}
