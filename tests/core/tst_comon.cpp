#include "core/BACnetUnits.h"
#include "core/ModelTable.h"
#include "core/ProjectPaths.h"
#include "core/Settings.h"
#include "core/UComon.h"
#include "core/XmlDocument.h"

#include <QtTest>

using namespace core;

class TestComon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitIpAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QList<int>>("bytes"); // after starting from 9.9.9.9

        QTest::newRow("valid") << "192.168.1.125" << false << QList<int>{192, 168, 1, 125};
        QTest::newRow("last too large") << "192.168.1.256" << true << QList<int>{192, 168, 1, 0};
        QTest::newRow("empty changes nothing") << "" << true << QList<int>{9, 9, 9, 9};
        QTest::newRow("three parts") << "1.2.3" << true << QList<int>{1, 2, 0, 3};
        QTest::newRow("five parts") << "1.2.3.4.5" << true << QList<int>{1, 2, 3, 0};
        QTest::newRow("letters") << "a.b.c.d" << true << QList<int>{0, 0, 0, 0};
        QTest::newRow("trailing blank") << "10.0.0.1 " << true << QList<int>{10, 0, 0, 0};
        QTest::newRow("hex parts") << "0x7f.0.0.1" << false << QList<int>{127, 0, 0, 1};
    }

    void splitIpAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, invalid);
        QFETCH(QList<int>, bytes);
        quint8 b[4] = {9, 9, 9, 9};
        QCOMPARE(Split_IP_Address(text, b[0], b[1], b[2], b[3]), invalid);
        QCOMPARE((QList<int>{b[0], b[1], b[2], b[3]}), bytes);
    }

    void knxAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("allowZero");
        QTest::addColumn<int>("result");

        QTest::newRow("ind max") << "15.15.255" << false << false << 0;
        QTest::newRow("ind area too large") << "16.0.1" << false << false << 1;
        QTest::newRow("ind device too large") << "1.2.256" << false << false << 1;
        QTest::newRow("ind zero") << "0.0.0" << false << false << 1;
        QTest::newRow("ind zero allowed") << "0.0.0" << false << true << 0;
        QTest::newRow("ind two parts") << "1.2" << false << false << 1;
        QTest::newRow("ind four parts") << "1.2.3.4" << false << false << 1;
        QTest::newRow("ind number") << "4660" << false << false << 0;
        QTest::newRow("ind number zero") << "0" << false << false << 1;
        QTest::newRow("ind number too large") << "65536" << false << false << 1;
        QTest::newRow("ind slash") << "1/2/3" << false << false << 1;
        QTest::newRow("ind blanks in parts") << " 1 . 2 . 3 " << false << false << 0;
        QTest::newRow("grp three levels max") << "31/7/255" << true << false << 0;
        QTest::newRow("grp two levels max") << "31/2047" << true << false << 0;
        QTest::newRow("grp main too large") << "32/0/1" << true << false << 1;
        QTest::newRow("grp middle too large") << "1/8/0" << true << false << 1;
        QTest::newRow("grp sub too large") << "1/2048" << true << false << 1;
        QTest::newRow("grp zero three") << "0/0/0" << true << true << 1;
        QTest::newRow("grp zero two") << "0/0" << true << true << 1;
        QTest::newRow("grp dots") << "1.2.3" << true << false << 1;
        QTest::newRow("grp four levels") << "1/2/3/4" << true << false << 1;
        QTest::newRow("grp number") << "1234" << true << false << 0;
    }

    void knxAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, group);
        QFETCH(bool, allowZero);
        QFETCH(int, result);
        QCOMPARE(Check_KNX_Address(text, group, allowZero), result);
    }

    void knxGroupForm()
    {
        QVERIFY(Is_KNX_Group_Address(QStringLiteral("1/2/3")));
        QVERIFY(Is_KNX_Group_Address(QStringLiteral("1234")));
        QVERIFY(Is_KNX_Group_Address(QString()));
        QVERIFY(!Is_KNX_Group_Address(QStringLiteral("1.2.3")));
    }

    void oid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::newRow("valid") << "1.3.6.1.2.1.1.1.0" << 0;
        QTest::newRow("leading dot") << ".1.3" << 3;
        QTest::newRow("trailing dot") << "1.3." << 4;
        QTest::newRow("double dot") << "1..3" << 5;
        QTest::newRow("arc too large") << "1.65536" << 6;
        QTest::newRow("letter") << "1.a" << 2;
        QTest::newRow("too long with letter") << QString(62, QLatin1Char('1')) + "a" << 1;
        QTest::newRow("62 characters") << QString("1.").repeated(30) + "11" << 0;
        QTest::newRow("62 characters, one above U+FFFF") << QString("1.").repeated(30) + "1\U0001F600" << 2;
        QTest::newRow("empty") << "" << 6;
        QTest::newRow("very long arc") << "1.99999999999" << 6;
    }

    void oid()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QCOMPARE(Check_OID(text), result);
    }

    void snmpv3Strings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isUser");
        QTest::addColumn<int>("result");
        QTest::newRow("empty user") << "" << true << 2;
        QTest::newRow("user") << "admin" << true << 0;
        QTest::newRow("short pass") << "abcdefg" << false << 2;
        QTest::newRow("pass with hyphen") << "abc-1234" << false << 3;
        QTest::newRow("16 letters") << "abcdefghijklmnop" << false << 1;
        QTest::newRow("pass ok") << "abcd1234" << false << 0;
        QTest::newRow("non-ascii letter") << QString::fromUtf8("abcd123\u00e9") << false << 3;
        // Lengths count characters: one above U+FFFF is one.
        QTest::newRow("15 characters, one above U+FFFF") << QString(14, 'a') + "\U0001F600" << false << 3;
        QTest::newRow("7 characters, one above U+FFFF") << QString(6, 'a') + "\U0001F600" << false << 2;
    }

    void snmpv3Strings()
    {
        QFETCH(QString, text);
        QFETCH(bool, isUser);
        QFETCH(int, result);
        QCOMPARE(Check_SNMPv3_String(text, isUser), result);
    }

    void optionWords()
    {
        QCOMPARE(Str_To_ReadWrite("write"), 128);
        QCOMPARE(Str_To_ReadWrite("Read"), 0);
        QCOMPARE(Str_To_ReadWrite("64"), 64);
        QCOMPARE(Str_To_ReadWrite("abc"), 0);
        QCOMPARE(Str_To_ReadWrite(" WRITE"), 0); // untrimmed
        QCOMPARE(Str_To_KNX_Priority("low"), 3);
        QCOMPARE(Str_To_KNX_Priority("System"), 0);
        QCOMPARE(Str_To_KNX_Priority(""), 2);
        QCOMPARE(Str_To_Swap_Code("float16 to int * 100"), 0x9000);
        QCOMPARE(Str_To_Swap_Code("swap all"), 0x3000);
        QCOMPARE(Str_To_Swap_Code("SWAP16 "), 0);
        QCOMPARE(Str_To_SNMP_Security(" auth priv "), 2);
        QCOMPARE(Str_To_SNMP_Security("Auth NoPriv"), 1);
        QCOMPARE(Str_To_SNMP_Security("NoAuth NoPriv"), 0);
        QCOMPARE(Str_To_SNMP_Security_Bits("  auth priv \t"), 3);
        QCOMPARE(Str_To_SNMP_Security_Bits(""), -1);
        QCOMPARE(Str_To_SNMP_Security_Bits("   "), -1);
        QCOMPARE(Str_To_SNMP_Security_Bits("NoAuth NoPriv"), 0);
        QVERIFY(Is_SHA(" sha "));
        QVERIFY(!Is_SHA(QString::fromUtf8("\u017Fha")));
        QVERIFY(Is_AES("Aes"));
        QCOMPARE(Str_To_SNMP_Auth(" md5"), 1);
        QCOMPARE(Str_To_SNMP_Auth("sha"), 2);
        QCOMPARE(Str_To_SNMP_Priv("des "), 1);
        QCOMPARE(Str_To_SNMP_Priv("AES"), 2);
        QCOMPARE(Str_To_SNMP_Priv("3DES"), 0);
        QCOMPARE(Str_To_Float_Conversion(" float * 10 "), 2);
        QCOMPARE(Str_To_Float_Conversion("Float * 100"), 3);
        QCOMPARE(Str_To_Float_Conversion("FLOAT"), 1);
        QCOMPARE(Str_To_Float_Conversion("None"), 0);
        QCOMPARE(Str_To_Float_Conversion("Float*10"), 0);
    }

    void objectCountersPerInstance()
    {
        Object_Type_Counters a;
        Object_Type_Counters b;
        a.Clear_Object_Counters();
        a.Count_Object_Type(2);
        a.Count_Object_Type(2);
        a.Count_Object_Type(8);
        a.Count_Object_Type(48);
        QCOMPARE(a.Get_Object_Type_Count(2), 2);
        QCOMPARE(a.Get_Object_Type_Count(8), 0);
        QCOMPARE(a.Get_Object_Type_Count(48), 1);
        QCOMPARE(b.Get_Object_Type_Count(2), 0);
        a.Clear_Object_Counters();
        QCOMPARE(a.Get_Object_Type_Count(2), 0);
    }

    void unitMapping_data()
    {
        QTest::addColumn<int>("typeOfData");
        QTest::addColumn<int>("vife");
        QTest::addColumn<int>("unit");
        QTest::newRow("energy") << 0 << 0 << 18;
        QTest::newRow("13") << 13 << 0 << 62;
        QTest::newRow("16") << 16 << 0 << 55;
        QTest::newRow("4 unmapped") << 4 << 0 << 95;
        QTest::newRow("17 unmapped") << 17 << 0 << 95;
        QTest::newRow("negative") << -1 << 0 << 95;
        QTest::newRow("19 by vife 38") << 19 << 38 << 5;
        QTest::newRow("19 by vife 65") << 19 << 65 << 64;
        QTest::newRow("19 by vife 71") << 19 << 71 << 100;
        QTest::newRow("19 other vife") << 19 << 62 << 95;
        QTest::newRow("vife ignored elsewhere") << 1 << 38 << 16;
    }

    void unitMapping()
    {
        QFETCH(int, typeOfData);
        QFETCH(int, vife);
        QFETCH(int, unit);
        QCOMPARE(Found_BACnet_EngUnits(typeOfData, vife), unit);
        QCOMPARE(MBus_ToD_To_BACnet_Unit(typeOfData, vife), unit);
    }

    void scanCodes()
    {
        QCOMPARE(Get_XML_Code_Dev(1), 6);
        QCOMPARE(Get_XML_Code_Dev(21), 12);
        QCOMPARE(Get_XML_Code_Dev(20), 0);
        QCOMPARE(Is_Wireless_Product(21), 1);
        QCOMPARE(Is_Wireless_Product(1), 0);
    }

    void modelTable()
    {
        QCOMPARE(core::modelTable().size(), 25);
        QVERIFY(!findModel(5));
        const ModelInfo &m12 = model(12);
        QCOMPARE(m12.description, QStringLiteral("BACnet / EtherNet/IP - Converter"));
        QCOMPARE(m12.softwareCode, QStringLiteral("QS52332"));
        QCOMPARE(m12.version, QStringLiteral("1.004"));
        QCOMPARE(m12.manualCode, QStringLiteral("QM52332"));
        QCOMPARE(m12.windowTitle, QStringLiteral("Kavrel - Melvastrin QS52332 - BACnet / EtherNet/IP "));
        QCOMPARE(model(20).version, QStringLiteral("2.001"));
        QCOMPARE(model(20).comparedVersion, QStringLiteral("1.101"));
        QVERIFY(model(1002).windowTitle.contains(QStringLiteral("QH52339 PROFINET")));
        QCOMPARE(model(2016).anchor, model(0).anchor);
        for (const ModelInfo &m : core::modelTable()) {
            QVERIFY(m.windowTitle.endsWith(QLatin1Char(' ')));
            QCOMPARE(m.version.size(), 5);
        }
    }

    // The columns derived from the software code follow the same rules in
    // every row; models 20 and 2016 are the exceptions.
    void modelTableDerivedColumns()
    {
        const QString model0Anchor = model(0).hardwareCode;
        for (const ModelInfo &m : core::modelTable()) {
            const int t = m.productType;
            const QString digits = m.softwareCode.mid(2);
            if (t == 20) {
                QCOMPARE(m.hardwareCode, QStringLiteral("XDV001"));
                QCOMPARE(m.anchor, model0Anchor);
            } else if (t == 2016) {
                QCOMPARE(m.hardwareCode, m.softwareCode);
                QCOMPARE(m.anchor, model0Anchor);
            } else {
                QVERIFY2(m.softwareCode.startsWith(QLatin1String("QS")), qPrintable(m.softwareCode));
                QCOMPARE(m.hardwareCode, QStringLiteral("QH") + digits);
                QCOMPARE(m.anchor, m.hardwareCode);
            }
            if (t != 2016)
                QCOMPARE(m.manualCode, QStringLiteral("QM") + digits);
            QCOMPARE(m.comparedVersion, t == 20 ? QStringLiteral("1.101") : m.version);
            const QString titleStart = t == 2016 ? QStringLiteral("Pralvo - Melvastrin ") + m.softwareCode + " - "
                                       : t >= 1001 ? QStringLiteral("Kavrel - Melvastrin ") + m.hardwareCode + " "
                                                   : QStringLiteral("Kavrel - Melvastrin ") + m.softwareCode + " - ";
            QVERIFY2(m.windowTitle.startsWith(titleStart), qPrintable(m.windowTitle));
        }
    }

    void projectPaths()
    {
        ProjectPaths p;
        p.Set_Files(12);
        QVERIFY(p.File_ParGen.isEmpty()); // no configuration open

        p.Project_Dir = QStringLiteral("/x/PROJECTS/Plant A");
        p.Set_Files(18);
        QCOMPARE(p.File_ParGen, QStringLiteral("/x/PROJECTS/Plant A/ParGen.xml"));
        QCOMPARE(p.File_BACnet_SetAccess, QStringLiteral("/x/PROJECTS/Plant A/SNMP_BACnet_SetAccess.xml"));
        QCOMPARE(p.File_BACnet_SetAccess_2, p.File_BACnet_SetAccess);
        QCOMPARE(p.File_DMX_Default_Values, QStringLiteral("/x/PROJECTS/Plant A/DMX_Default_Values.xml"));
        QVERIFY(p.File_M_Bus.isEmpty());

        p.Set_Files(1002);
        QVERIFY(p.File_BACnet_SetAccess.isEmpty());
        QVERIFY(p.File_DMX_Default_Values.isEmpty());
        QCOMPARE(p.File_M_Bus_Custom_DV, QStringLiteral("/x/PROJECTS/Plant A/M_Bus_Custom_DV.xml"));
        QCOMPARE(p.File_BACnet_BDT, QStringLiteral("/x/PROJECTS/Plant A/BACnet_BDT.xml"));
    }

    void settingsDefaultsAndOptions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(Settings::fileName());
        Settings missing = Settings::read(path);
        QCOMPARE(missing.Last_IP_Address, QStringLiteral("192.168.2.205"));
        QCOMPARE(missing.Language_Name, QStringLiteral("English"));
        QVERIFY(!missing.Enable_Internet);
        QCOMPARE(missing.SNMP_Community_Words, (QStringList{"Vendax", "Kestrum"}));

        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<Conf_Settings><lastipadd/><lastlang><language></language></lastlang>"
                "<lastinternet><enable_internet>1</enable_internet><enable_update> 1</enable_update>"
                "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
        f.close();
        const Settings s = Settings::read(path);
        QCOMPARE(s.Last_IP_Address, QStringLiteral("192.168.2.205"));
        QCOMPARE(s.Language_Name, QString());
        QVERIFY(s.Enable_Internet);
        QVERIFY(!s.Enable_Update);
        QVERIFY(!s.Enable_Jump_Field_Tables);
        QVERIFY(s.Double_Click_Auto_Size);

        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<Conf_Settings><broken>");
        f.close();
        QCOMPARE(Settings::read(path).Language_Name, QStringLiteral("English"));
    }

    void settingsRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(Settings::fileName());
        Settings s;
        s.Project_Name = QString::fromUtf8("Anlage M\u00fcller ");
        s.Enable_Update = true;
        s.SNMP_Community_Words = {QStringLiteral("site1"), QStringLiteral("Vendax")};
        QVERIFY(s.write(path));
        const Settings back = Settings::read(path);
        QCOMPARE(back.Project_Name, s.Project_Name);
        QCOMPARE(back.SNMP_Community_Words, s.SNMP_Community_Words);
        QVERIFY(back.Enable_Update);
        QVERIFY(!back.Enable_Internet);

        XmlDocument doc;
        QCOMPARE(XmlDocument::load(path, doc), XmlDocument::LoadStatus::Ok);
        QStringList order;
        for (const XmlElement &g : doc.root().children())
            for (const XmlElement &k : g.children())
                order << k.name();
        QCOMPARE(order, (QStringList{"projectname", "ipaddress", "language", "enable_internet", "enable_update",
                                     "enable_jump_field_tables", "Double_Click_Auto_Size", "community_words"}));
        QVERIFY(!doc.trailingComment());
    }
};

QTEST_APPLESS_MAIN(TestComon)
#include "tst_comon.moc"
